// The watch-list news tabs against a scripted news service: each tab copies its list, times as
// the lists show them, a tab chosen while a copy runs wins, the click opens the page with the
// token only for the service's own hosts, and golden pictures.
#include "AnnounceReport.h"
#include "AnnounceReportSelf.h"
#include "PanelTestSupport.h"
#include "TestQuoteSys.h"
#include "BrowserRecorder.h"

namespace {

using namespace paneltest;
using namespace quoteboard::marketinfo;

// Drives the watch-list news panel from a scripted service whose three lists stand for the panel's
// tabs: 0 hotspot, 1 brief, 2 the user's own group. The fixture fills the lists, makePanel builds
// a panel over them, and GetRequestData, a tab click or the timer starts a copy. Copies end
// asynchronously, so a test calls WaitRefreshes with the running total of copies before it reads
// Items. Clicked pages go to the browser recorder instead of a real browser.
class ScriptedNews : public INews {
public:
    common::Result reserved1(int) override { return common::Result::ok(); }
    common::Result getSelfGroupNews(std::vector<NewsItem>& out) override { return copy(2, out); }
    common::Result reserved3(int, int) override { return common::Result::ok(); }
    common::Result getHotspotInformation(std::vector<NewsItem>& out) override { return copy(0, out); }
    // Both brief calls serve list 1, so the result is the same whichever of them the panel uses.
    common::Result getBriefNews(std::vector<NewsItem>& out) override { return copy(1, out); }
    common::Result getSecondBriefNews(std::vector<NewsItem>& out) override { return copy(1, out); }
    common::Result reserved7(int, int) override { return common::Result::ok(); }
    common::Result reserved8(int, int) override { return common::Result::ok(); }
    common::Result reserved9(int, int) override { return common::Result::ok(); }
    common::Result updateNewsFromServer() override { return common::Result::ok(); }
    common::Result copy(int list, std::vector<NewsItem>& out)
    {
        // A copy may run on another thread than the test, so the lists are read under the lock.
        // The assignment replaces what the caller's vector held, so repeated refreshes do not pile
        // up items.
        std::lock_guard<std::mutex> guard(lock);
        out = lists[list];
        return common::Result::ok();
    }
    std::mutex lock;
    std::vector<NewsItem> lists[3];
};


class NewsSystem : public TestQuoteSys {
public:
    // The host given here is the one that earns a token when a page opens; the fixture's first
    // three items of each list share it and the fourth does not.
    std::string GetNewsUrl() override { return "https://news.example.com/news"; }
};

class WatchNewsTest : public PanelFixture {
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        // The order matches the list indexes of ScriptedNews, so the prefix of a title tells which
        // list was copied.
        const char* names[3] = {"热点", "简报", "自选"};
        for (int list = 0; list < 3; ++list)
            for (int i = 0; i < 4; ++i)
                news.lists[list].push_back({"600000", std::string(names[list]) + "：第" + std::to_string(i + 1) + "条消息",
                                            i == 3 ? "https://other.example.com/n?id=3"
                                                   : "https://news.example.com/n/" + std::to_string(i),
                                            "2020-01-02 09:30:00"});
    }
    void TearDown() override
    {
        PanelFixture::TearDown();
    }
    // The panel keeps working with the fixture's system, news and region, so it must go before
    // they do; as a local of the test body it is destroyed ahead of the fixture's members.
    std::unique_ptr<CAnnounceReportSelf> makePanel()
    {
        auto panel = std::make_unique<CAnnounceReportSelf>(&system, &news);
        CDrawBaseParam param;
        // "title" is the caption of tab 2, not of the tab shown first: after the first refresh the
        // caption is the one given as "hotinformation".
        param.SetString("title", "自选股新闻");
        param.SetString("shortmessage", "简报资讯");
        param.SetString("hotinformation", "热点情报");
        panel->Create(&param);
        panel->SetRegionNode(&region);
        panel->SetRect(RECT{0, 0, 500, 200});
        return panel;
    }
    ScriptedNews news;
    marketinfotest::BrowserRecorder browser;
    NewsSystem system;
    TestRegion region;
};

TEST_F(WatchNewsTest, EachTabCopiesItsList)
{
    auto panel = makePanel();
    panel->GetRequestData(nullptr, nullptr, 0);
    // The number is a total since the panel was made, not a count of new refreshes, which is why
    // the later waits ask for 2 and 3.
    ASSERT_TRUE(panel->WaitRefreshes(1, 20000));
    ASSERT_EQ(panel->Items().size(), 4u);
    EXPECT_EQ(panel->Items()[0].title, "热点：第1条消息");
    EXPECT_EQ(panel->Items()[0].releaseTime, "20-01"); // an earlier year shows year and month
    EXPECT_EQ(panel->Caption(), "热点情报");
    EXPECT_NE(panel->TimerId(), 0u);
    panel->OnTitleBtnClick(2);
    ASSERT_TRUE(panel->WaitRefreshes(2, 20000));
    EXPECT_EQ(panel->Items()[0].title, "自选：第1条消息");
    EXPECT_EQ(panel->Caption(), "自选股新闻");
    panel->OnTitleBtnClick(2); // the tab shown: nothing asked
    // Calls the timer procedure directly with the panel's own id, so the test need not wait for
    // the interval; the refresh must copy the tab now chosen, not the first one.
    CTimedRefreshPanel::OnTimer(nullptr, WM_TIMER, panel->TimerId(), 0);
    ASSERT_TRUE(panel->WaitRefreshes(3, 20000));
    EXPECT_EQ(panel->Items()[0].title, "自选：第1条消息");
    CDrawBaseParam stop;
    panel->OnLayoutNotify(1007, &stop);
    EXPECT_EQ(panel->TimerId(), 0u);
}

TEST_F(WatchNewsTest, ClickOpensThePageWithTheTokenOnlyForTheServiceHost)
{
    auto panel = makePanel();
    panel->GetRequestData(nullptr, nullptr, 0);
    ASSERT_TRUE(panel->WaitRefreshes(1, 20000));
    paintOnce(500, 200, [&](HDC dc) { panel->Draw(dc); });
    const int title = 22; // the tab bar above the rows
    for (int row : {0, 3})
        EXPECT_EQ(panel->MouseDown(MK_LBUTTON, POINT{100, title + row * 22 + 11}, nullptr), 0);
    ASSERT_EQ(browser.opened.size(), 2u);
    EXPECT_EQ(browser.opened[0].first, "热点情报");
    // rfind with position 0 is a prefix test, so the value of the token is left open; the other
    // host's address is compared whole, to show that nothing was appended.
    EXPECT_EQ(browser.opened[0].second.rfind("https://news.example.com/n/0?token=", 0), 0u);
    EXPECT_EQ(browser.opened[1].second, "https://other.example.com/n?id=3"); // another host: no token
}

TEST_F(WatchNewsTest, GoldenListAndEmptyList)
{
    auto panel = makePanel();
    // No copy has been asked for yet, so Draw takes its empty path and returns 0; with items it
    // returns 1.
    expectGolden("watch_news_empty", 500, 200, [&](HDC dc) { EXPECT_EQ(panel->Draw(dc), 0); });
    panel->GetRequestData(nullptr, nullptr, 0);
    ASSERT_TRUE(panel->WaitRefreshes(1, 20000));
    expectGolden("watch_news_list", 500, 200, [&](HDC dc) { EXPECT_EQ(panel->Draw(dc), 1); });
}

} // namespace
