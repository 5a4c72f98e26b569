// The announcement list headless: its texts (shortened titles, news times, kinds, bodies,
// tokens), the reply read into entries, its rows, "暂无信息", the click that opens a page.
#include <cstring>

#include "AnnounceReport.h"
#include "PanelTestSupport.h"
#include "TestQuoteSys.h"
#include "BrowserRecorder.h"

namespace {

using namespace paneltest;
using namespace quoteboard::marketinfo;

// 6 pixels a byte: 12 a Chinese character
int ByteWidth(std::string_view text) { return int(text.size()) * 6; }

TEST(AnnounceTextTest, FitTextToWidthKeepsWholeCharactersAndEndsWithDots)
{
    const std::pair<int, const char*> cases[] = {
        {200, "浦发银行公告"}, {72, "浦发银行公告"}, {71, "浦发银行..."}, {53, "浦发..."}, {30, "浦..."}, {29, "..."}, {0, "..."}};
    for (const auto& [width, expected] : cases)
        EXPECT_EQ(FitTextToWidth("浦发银行公告", width, &ByteWidth), expected) << width;
    EXPECT_EQ(FitTextToWidth("ab浦发", 35, &ByteWidth), "ab..."); // 18 for "...", 12 for "ab", no half character
}

TEST(AnnounceTextTest, NewsTimesAgainstToday)
{
    const std::pair<const char*, const char*> cases[] = {
        {"2024-05-10 09:30:15", "09:30"}, {"2024-03-02 18:00:00", "03-02"}, {"2023-12-30 08:00:00", "23-12"},
        {"2024-06-01 00:00:00", "2024-06-01"}, {"2024-05-10", ""}, {"", ""}};
    for (const auto& [time, shown] : cases)
        EXPECT_EQ(FormatNewsTime(time, "2024-05-10"), shown) << time;
}

TEST(AnnounceTextTest, KindsBodiesAndTokens)
{
    EXPECT_EQ(ListKindOfCaption("个股新闻:Quoteboard.DiagramAnnounceReport"), 1);
    EXPECT_EQ(ListKindOfCaption("个股公告"), 2);
    EXPECT_EQ(ListKindOfCaption("个股研报:x"), 3);
    EXPECT_EQ(ListKindOfCaption("公告:Quoteboard.DiagramAnnounceReport"), 0);
    EXPECT_EQ(AnnounceBody(stock("600000"), 2),
              R"({"stockCode":"600000.SH","pageIndex": "1","pageSize": "50","type": "2"})");
    EXPECT_EQ(AnnounceBody(stock("60\"0\\"), 1).find(R"("stockCode":"60\"0\\.SH")"), 1u);

    const std::vector<std::string> hosts = {"info.example.com"};
    struct Case {
        const char* link;
        const char* token;
        const char* opened;
    };
    const Case cases[] = {
        {"https://info.example.com/page?id=5", "T", "https://info.example.com/page?id=5&token=T"},
        {"http://INFO.example.com:8080/page", "T", "http://INFO.example.com:8080/page?token=T"},
        {"https://info.example.com/page", "", "https://info.example.com/page?token="},
        {"https://other.example.com/page?id=5", "T", "https://other.example.com/page?id=5"},
        {"https://info.example.com@evil.example.com/", "T", "https://info.example.com@evil.example.com/"},
        {"https://info.example.com.evil.example.com/", "T", "https://info.example.com.evil.example.com/"},
        {"file:///etc/passwd", "T", ""},
        {"javascript:alert(1)", "T", ""},
        {"?id=5", "T", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LinkWithToken(c.link, c.token, hosts), c.opened) << c.link;
}

TEST(AnnounceTextTest, ReplyForTheShownSecurityOnly)
{
    const std::string reply =
        R"({"code":0,"stockCode":"600000.SH","result":[)"
        R"({"title":"\u4e00","info_publ_date":"2024-05-10 09:30:00","url":"https://a/1","media":"\u4e0a\u4ea4\u6240"},)"
        R"({"title":"b","info_publ_date":"2024","media":5},7]})";
    const auto news = ParseAnnouncements(reply, 1, "600000", &ByteWidth);
    ASSERT_TRUE(news.has_value());
    ASSERT_EQ(news->entries.size(), 2u);
    EXPECT_EQ(news->entries[0].title, "一");
    EXPECT_EQ(news->entries[0].date, "2024-05-10");
    EXPECT_EQ(news->entries[0].marker, "·");
    EXPECT_EQ(news->entries[1].date, "2024");
    const auto notices = ParseAnnouncements(reply, 2, "600000", &ByteWidth);
    ASSERT_TRUE(notices.has_value());
    EXPECT_EQ(notices->entries[0].marker, "[上交所]");
    EXPECT_EQ(notices->entries[1].marker, ""); // media that is not a text
    EXPECT_EQ(notices->widestMarker, 48);
    EXPECT_FALSE(ParseAnnouncements(reply, 2, "000001", &ByteWidth).has_value());
    for (const char* bad : {R"({"code":0,"result":[]})", R"({"code":1,"stockCode":"600000.SH"})",
                            R"({"code":0,"stockCode":"600000.SH")", R"({"code":0,"stockCode":600000})"})
        EXPECT_FALSE(ParseAnnouncements(bad, 2, "600000", &ByteWidth).has_value()) << bad;
}


class AnnounceListPanelTest : public PanelFixture {
protected:
    std::unique_ptr<CAnnounceReport> makePanel(const char* caption)
    {
        auto panel = std::make_unique<CAnnounceReport>(&system);
        panel->SetStrAttr(std::string(caption) + ":Quoteboard.DiagramAnnounceReport");
        panel->SetRegionNode(&region);
        panel->SetRect(RECT{0, 0, 400, 200});
        return panel;
    }
    static AnnounceList list(int count, const char* marker)
    {
        AnnounceList l;
        for (int i = 0; i < count; ++i)
            l.entries.push_back({"浦发银行关于第" + std::to_string(i + 1) + "期优先股股息发放的实施公告", "2024-05-10",
                                 marker, "https://info.example.com/n/" + std::to_string(i)});
        l.widestMarker = float(ScreenTextWidth(marker));
        return l;
    }
    // The holder's steps for a new security, then its first refresh applied: a list shown by
    // hand afterwards is not rebuilt under the test's reads by that refresh.
    void chooseSettled(CAnnounceReport& panel, const common::CodeID& code)
    {
        choose(panel, code);
        EXPECT_TRUE(panel.WaitRefreshes(1, 10000)) << "the first refresh never came";
    }
    marketinfotest::BrowserRecorder browser;
    TestQuoteSys system;
    TestRegion region;
};

TEST_F(AnnounceListPanelTest, MarkerColumnFollowsTheKind)
{
    auto news = makePanel("个股新闻");
    chooseSettled(*news, stock("600000"));
    EXPECT_EQ(news->Kind(), 1);
    news->ShowList(list(3, "·"));
    ItemConstructionStruct item;
    ASSERT_TRUE(news->GetItemStyle(0, 0, item));
    EXPECT_DOUBLE_EQ(item.dRatio, 0.05);
    auto notices = makePanel("个股公告");
    chooseSettled(*notices, stock("600000"));
    AnnounceList l = list(3, "[证券时报]");
    l.widestMarker = 60;
    notices->ShowList(l);
    ASSERT_TRUE(notices->GetItemStyle(0, 0, item));
    EXPECT_DOUBLE_EQ(item.dRatio, 60 / 200.0 + 0.01);
    ASSERT_TRUE(notices->GetItemStyle(0, 2, item));
    const double date = item.dRatio; // what the date needs in a column of 200 pixels
    ASSERT_TRUE(notices->GetItemStyle(0, 1, item));
    EXPECT_DOUBLE_EQ(item.dRatio, 1.0 - date - (60 / 200.0 + 0.01));
    EXPECT_EQ(std::string(item.szText).substr(std::strlen(item.szText) - 3), "...");
    EXPECT_TRUE(notices->GetItemStyle(2, 2, item)); // one cell an entry: marker, title, date
    EXPECT_EQ(std::string(item.szText), "2024-05-10");
    EXPECT_FALSE(notices->GetItemStyle(3, 0, item));
}

// The information list (one column over the whole width, as the 行情 page's 个股公告 tab): the
// bracketed media column is sized after the widest marker over the list's own width, not over
// half of it as for side-by-side columns (it took twice its room and cut every title short).
TEST_F(AnnounceListPanelTest, OneColumnListSizesItsMarkerOverTheWholeWidth)
{
    CDrawInfo info(&system);
    info.SetStrAttr("个股公告:Quoteboard.DiagramInfo");
    info.SetRegionNode(&region);
    info.SetRect(RECT{0, 0, 400, 200});
    chooseSettled(info, stock("600000"));
    EXPECT_EQ(info.Kind(), 2);
    AnnounceList l = list(3, "[证券时报]");
    l.widestMarker = 60;
    info.ShowList(l);
    ItemConstructionStruct item;
    ASSERT_TRUE(info.GetItemStyle(0, 0, item));
    EXPECT_DOUBLE_EQ(item.dRatio, 60 / 400.0 + 0.01);
    ASSERT_TRUE(info.GetItemStyle(0, 1, item));
    EXPECT_DOUBLE_EQ(item.dRatio, 1.0 - 0.22 - (60 / 400.0 + 0.01));
    ASSERT_TRUE(info.GetItemStyle(0, 2, item));
    EXPECT_DOUBLE_EQ(item.dRatio, 0.22);
}

// The date item of side-by-side columns keeps 0.15 of its column where that holds the date, and
// takes what the date needs (besides the table's 10-pixel inset of a right-aligned item) where
// it does not: with the shipped 14-pixel field-name font a stock page's column of some 500
// pixels showed "2026-12...".
TEST_F(AnnounceListPanelTest, SideBySideColumnsHoldTheWholeDate)
{
    HFONT shipped = CreateFont(-14, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
    HFONT kept = fonts.m_main;
    fonts.m_main = shipped;
    HDC screen = GetDC(nullptr);
    HGDIOBJ old = SelectObject(screen, shipped);
    SIZE date{0, 0};
    ASSERT_TRUE(GetTextExtentPoint32(screen, "2024-05-10", 10, &date));
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    const int narrowest = (date.cx + 10) * 100 / 15; // columns below this cannot hold it in 0.15
    for (const int column : {narrowest / 2, narrowest - 40, narrowest + 200}) {
        auto panel = makePanel("个股新闻");
        panel->SetRect(RECT{0, 0, 2 * column, 200});
        chooseSettled(*panel, stock("600000"));
        panel->ShowList(list(3, "·"));
        ItemConstructionStruct item;
        ASSERT_TRUE(panel->GetItemStyle(0, 2, item));
        EXPECT_EQ(std::string(item.szText), "2024-05-10");
        EXPECT_GE(item.dRatio * column - 10, date.cx) << "a column of " << column << " pixels";
        if (column > narrowest) {
            EXPECT_DOUBLE_EQ(item.dRatio, 0.15) << "a column of " << column << " pixels";
        }
        const double dateShare = item.dRatio;
        ASSERT_TRUE(panel->GetItemStyle(0, 1, item));
        EXPECT_DOUBLE_EQ(item.dRatio, 1.0 - dateShare - 0.05) << "the title takes the rest";
    }
    fonts.m_main = kept;
    DeleteObject(shipped);
}

TEST_F(AnnounceListPanelTest, ClickOpensTheItemsPageUnderTheCaption)
{
    auto panel = makePanel("个股公告");
    chooseSettled(*panel, stock("600000"));
    AnnounceList l = list(3, "[上交所]");
    l.entries[2].url = "file:///etc/passwd";
    panel->ShowList(l);
    paintOnce(400, 200, [&](HDC dc) { panel->Draw(dc); });
    EXPECT_EQ(panel->MouseDown(MK_LBUTTON, POINT{100, 22 + 11}, nullptr), 0);
    ASSERT_EQ(browser.opened.size(), 1u);
    EXPECT_EQ(browser.opened[0].first, "个股公告");
    EXPECT_EQ(browser.opened[0].second, "https://info.example.com/n/1");
    panel->MouseDown(MK_LBUTTON, POINT{100, 44 + 11}, nullptr); // not a web page
    panel->MouseDown(MK_LBUTTON, POINT{100, 150}, nullptr);     // below the items
    EXPECT_EQ(browser.opened.size(), 1u);
}

TEST_F(AnnounceListPanelTest, GoldenListAndEmptyList)
{
    auto panel = makePanel("个股公告");
    expectGolden("announce_empty", 400, 200, [&](HDC dc) { EXPECT_EQ(panel->Draw(dc), 0); });
    panel->SetRect(RECT{0, 0, 1000, 200});
    chooseSettled(*panel, stock("600000"));
    panel->ShowList(list(14, "[上交所]")); // more than one column holds
    expectGolden("announce_list", 1000, 200, [&](HDC dc) { EXPECT_EQ(panel->Draw(dc), 1); });
}

} // namespace
