// The instrument title: the watch-list colour of the name by the first group and by code
// identity, the mark icon and its tip, the date of history mode, and golden pictures.
#include "DrawRStockTitle.h"
#include "PanelTestSupport.h"
#include "platform/headless.h"

#include <chrono>

namespace {

using namespace paneltest;

// Each test sets up marks, watch-list groups or a date in state shared with the title, chooses a
// code, paints and then checks what the title reports. The titles get the addresses of that shared
// state, so one title can be led through several codes in turn.
class InstrumentTitleTest : public PanelFixture {
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        colours.set(9, RGB(255, 160, 0)); // name of a watch-list security
        // 60000B gets no record here: it only stands in a watch-list group and is never chosen.
        stores.add(stock("60000A"), "字母代码");
    }
    std::unique_ptr<CDrawRStockTitle> makeTitle(int history = 0)
    {
        auto title = std::make_unique<CDrawRStockTitle>(&marks, &colours, &fonts, &language);
        CDrawBaseParam param;
        // Set before Create, which takes the parameters; 1 puts the title in history mode.
        param.SetInt("RectOfHistory", history);
        title->Create(&param);
        title->SetRegionNode(&region);
        title->SetRect(RECT{0, 0, 300, 28});
        return title;
    }
    void mark(const common::CodeID& code, int type, const std::string& text)
    {
        MxCodeMark m;
        m.type = type;
        // The mark is keyed by the text form of the whole code, market included; snprintf cuts it
        // to the array and always ends it with a zero.
        std::snprintf(m.code, sizeof m.code, "%s", CodeIdToString(code).c_str());
        m.text = text;
        marks.SetMark(m);
    }
    // A fixture member outlives the titles, which are locals of the test bodies and hold its
    // address.
    TestRegion region;
};

TEST_F(InstrumentTitleTest, TheFirstWatchListGroupColoursTheNameByCodeIdentity)
{
    watchLists.groups = {{"自选股", {stock("600000"), stock("60000B")}}, {"第二组", {stock("000001", 1)}}};
    struct Case {
        common::CodeID code;
        bool watched;
    };
    // atoi stops at the letter and gives 60000 for both 60000A and 60000B, so a numeric comparison
    // would take the unlisted 60000A for the listed 60000B.
    const Case cases[] = {
        {stock("600000"), true},
        {stock("000001", 1), false}, // only in the second group
        {stock("60000A"), false},    // atoi keys of 60000A and 60000B were one
    };
    auto title = makeTitle();
    // One title serves all cases, so the true of the first must give way to false in the second.
    for (const Case& c : cases) {
        choose(*title, c.code);
        paintOnce(300, 28, [&](HDC dc) { title->Draw(dc); });
        EXPECT_EQ(title->NameInWatchList(), c.watched) << c.code.code;
    }
    // With no groups at all there is no first one to look in, and 600000, watched a moment ago,
    // must lose its state.
    watchLists.groups.clear();
    choose(*title, stock("600000"));
    paintOnce(300, 28, [&](HDC dc) { title->Draw(dc); });
    EXPECT_FALSE(title->NameInWatchList());
}

TEST_F(InstrumentTitleTest, TheMarkIconAndTheTipOfATextMark)
{
    mark(stock("600000"), -1, "关注分红");
    mark(stock("000001", 1), 3, "");
    struct Case {
        common::CodeID code;
        int icon;
        std::string tip;
    };
    const Case cases[] = {{stock("600000"), 10, "关注分红"}, {stock("000001", 1), 2, ""}};
    auto title = makeTitle();
    for (const Case& c : cases) {
        choose(*title, c.code);
        paintOnce(300, 28, [&](HDC dc) { title->Draw(dc); });
        EXPECT_EQ(title->MarkIcon(), c.icon) << c.code.code;
        EXPECT_EQ(title->GetTipText(0, 0), c.tip) << c.code.code;
        const RECT at = title->MarkRect();
        EXPECT_EQ(at.right - at.left, 16);
        // The icon starts a quarter of the way down the title: 28 / 4 = 7.
        EXPECT_EQ(at.top, 28 / 4);
    }
    // An unmarked code after a marked one must clear icon 2 rather than keep it.
    choose(*title, stock("60000A"));
    paintOnce(300, 28, [&](HDC dc) { title->Draw(dc); });
    EXPECT_EQ(title->MarkIcon(), -1);
    EXPECT_EQ(title->GetTipText(0, 0), "");
}

TEST_F(InstrumentTitleTest, TheTipOfATextMarkUnderThePointer)
{
    mark(stock("600000"), -1, "关注分红");
    // Declared before the title, so it is destroyed after it.
    chartbase_test::TestRegionNode host(300, 90);
    auto title = std::make_unique<CDrawRStockTitle>(&marks, &colours, &fonts, &language);
    CDrawBaseParam param;
    title->Create(&param);
    host.Host(title.get());
    title->SetRect(RECT{0, 0, 300, 90});
    choose(*title, stock("600000"));
    paintOnce(300, 90, [&](HDC dc) { title->Draw(dc); });
    // The pointer rests over the title: the table's tip timer shows the mark's text.
    SetCursorPos(60, 20);
    title->MouseMove(0, POINT{60, 20}, nullptr);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The tip's timer only fires while messages are pumped. The loop ends at the flag or after ten
    // seconds, and the assertion below tells the two apart.
    while (!(title->GetDrawOper() & CDrawTableBase::OPER_TIP_SHOWN) && std::chrono::steady_clock::now() < deadline)
        platform::pumpMessages();
    ASSERT_TRUE(title->GetDrawOper() & CDrawTableBase::OPER_TIP_SHOWN);
    EXPECT_EQ(title->GetTipText(title->GetNowCellID(), 0), "关注分红");
    expectGolden("title_tip", 300, 90, [&](HDC dc) { title->Draw(dc); });
}

TEST_F(InstrumentTitleTest, HistoryModeShowsTheDateOfTheDay)
{
    auto title = makeTitle(1);
    EXPECT_TRUE(title->HistoryMode());
    // Only the length can be checked, as today's date changes from run to run. Today is
    // zero-padded to ten characters, while the given day 20240105 reads 2024/1/5.
    EXPECT_EQ(title->DateText().size(), 10u); // today as yyyy/mm/dd
    CDrawBaseParam day;
    day.SetInt("Date", 20240105);
    // Counted just before the notification, so a higher count afterwards shows that the new date
    // asked for a repaint.
    const int before = region.invalidations();
    title->OnLayoutNotify(1014, &day);
    EXPECT_EQ(title->DateText(), "2024/1/5");
    EXPECT_GT(region.invalidations(), before);
    common::CodeID none;
    EXPECT_EQ(title->GetRequestData(nullptr, &none, 0), 0);
    choose(*title, stock("600000"));
    EXPECT_EQ(title->GetCellCount(), 1);
    EXPECT_EQ(title->GetCellType(0), 0x100u);
}

TEST_F(InstrumentTitleTest, GoldenMarksAndHistoryMode)
{
    mark(stock("600000"), -1, "关注分红");
    mark(stock("000001", 1), 3, "");
    // 000001 is both marked and watched, 600000 only marked, so the two pictures differ in name
    // colour as well as icon.
    watchLists.groups = {{"自选股", {stock("000001", 1)}}};
    auto title = makeTitle();
    choose(*title, stock("600000"));
    expectGolden("title_text_mark", 300, 28, [&](HDC dc) { title->Draw(dc); });
    choose(*title, stock("000001", 1));
    expectGolden("title_mark_watched", 300, 28, [&](HDC dc) { title->Draw(dc); });
    auto history = makeTitle(1);
    CDrawBaseParam day;
    // A fixed day keeps the picture the same on every run; without it the title would show today's
    // date.
    day.SetInt("Date", 20240105);
    history->OnLayoutNotify(1014, &day);
    choose(*history, stock("600000"));
    expectGolden("title_history", 300, 28, [&](HDC dc) { history->Draw(dc); });
}

} // namespace
