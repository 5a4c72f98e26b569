// The quote browser diagrams and the pop-up page manager without a display: the addresses they
// form, the dialogs they make and where they put them, and what each layout notice does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DlgCEF.h"
#include "DrawQuoteBrowser.h"
#include "InfopopBase.h"
#include "InfopopFakes.h"
#include "QuoteBrowserAddress.h"
#include "RegionNodeBase.h"
#include "chartbase/DrawBase.h"
#include "infopop/DlgCefPopMgr.h"

namespace {

TEST(QuoteBrowserAddressTest, PrefetchEntriesOptionsAndCleanReloads)
{
    std::vector<infopop::PrefetchEntry> entries = infopop::prefetchEntries("a:/x,b,c:/y");
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].module + entries[0].path, "a/x");
    EXPECT_EQ(entries[1].module + entries[1].path, "c/y");
    EXPECT_EQ(entries[2].module + entries[2].path, "0/");
    EXPECT_EQ(infopop::prefetchEntries("").size(), 1u);
    EXPECT_EQ(infopop::prefetchEntries("a:b:c,:").size(), 2u); // "a:b:c" has three parts
    EXPECT_EQ(infopop::prefetchAddress("http://h/web", "/x"), "http://h/web//x");

    const struct {
        const char* option;
        const char* address;
    } options[] = {
        {"{Base}/a?from={Base}", "http://h/web/a?from=http://h/web"},
        {"https://other/x?{Base}", "https://other/x?{Base}"},
        {"p/q", "http://h/web/p/q"},
        {"", "http://h/web/"},
    };
    for (const auto& c : options)
        EXPECT_EQ(infopop::optionAddress(c.option, "http://h/web"), c.address) << c.option;

    const struct {
        const char* address;
        const char* reloaded;
    } reloads[] = {
        {"http://h/p?a=1&pureIsShowDom=1&b=2", "http://h/p?a=1&pureIsShowDom=0&b=2"},
        {"http://h/p?pureIsShowDom&b=2#pureIsShowDom=1", "http://h/p?pureIsShowDom=0&b=2#pureIsShowDom=1"},
        {"http://h/p?a=1", "http://h/p?a=1"},
        {"http://h/p#?pureIsShowDom=1", "http://h/p#?pureIsShowDom=1"},
    };
    for (const auto& c : reloads)
        EXPECT_EQ(infopop::reloadCleanAddress(c.address), c.reloaded) << c.address;
}

TEST(QuoteBrowserAddressTest, F10CodesAndTheirPatternFill)
{
    const struct {
        int kind, market;
        const char* code;
        const char* f10;
    } codes[] = {
        {2, 0, "000001", "1A0001"}, {2, 0, "000003", "1A0003"}, {2, 0, "000010", "1B0007"},
        {2, 0, "000300", "1B0300"}, {2, 0, "000016", "1B0016"}, {2, 1, "000001", "000001"},
        {0, 1, "000001", "000001"}, {0, 0, "600000", "600000"}, {2, 0, "1", "1B"},
    };
    for (const auto& c : codes)
        EXPECT_EQ(infopop::f10Code({c.kind, c.market, c.code}), c.f10) << c.code << " " << c.market;
    EXPECT_EQ(infopop::f10Address("http://127.0.0.1:28180/f10/%s/", "1B0007"), "http://127.0.0.1:28180/f10/1B0007/");
    // A pattern with more conversions than the one code: the rest stand as they are.
    EXPECT_EQ(infopop::f10Address("http://h/%s/%s/%n%d", "X"), "http://h/X/%s/%n%d");
    EXPECT_EQ(infopop::f10Address(std::string(300, 'a') + "%s", "X"), std::string(255, 'a'));
}

class RecordingAttach : public quorvin_test::CInfopopBase {
public:
    std::vector<HWND> attached;
    void AttachWindow(HWND window) override { attached.push_back(window); }
};

class FramedMain : public RecordingMainWindow {
public:
    FramedMain()
    {
        frame = makeTopWindow(0, 0, 1200, 800);
        EXPECT_NE(frame, nullptr);
    }
    ~FramedMain() { ::DestroyWindow(frame); }
    HWND GetHwnd() override { return frame; }
    int IsTopBarShown() override { return toolBar; }
    HWND frame;
    int toolBar = 0;
};

class QuoteBrowserTest : public ::testing::Test {
protected:
    infopop::QuoteBrowserServices services()
    {
        infopop::QuoteBrowserServices s;
        s.given = true;
        s.configured = true;
        s.mainWindow = &main;
        s.infopop = &infopop;
        s.webBase = "http://127.0.0.1:28180/web";
        s.homePageKey = "kwohomePage3";
        s.f10Pattern = "http://127.0.0.1:28180/f10/%s/";
        s.newsUrl = "http://127.0.0.1:28180/web/news7x24.html";
        return s;
    }
    FramedMain main;
    RecordingAttach infopop;
};

TEST_F(QuoteBrowserTest, PrefetchedModulesGetHiddenDialogsAndTheMainOneWaits)
{
    infopop::CDrawQuoteBrowser diagram(0, services());
    CDrawBaseParam param;
    param.SetString("prefetchModules", "a:/x,b,c:/y");
    EXPECT_TRUE(diagram.Create(&param));
    diagram.SetStyle(1); // not shown before it has a rectangle
    EXPECT_FALSE(::IsWindowVisible(diagram.browser("0")->m_hWnd));
    diagram.SetRect(RECT{0, 0, 400, 300});
    EXPECT_EQ(diagram.browserCount(), 3u);
    ASSERT_TRUE(diagram.browser("a") && diagram.browser("c") && diagram.browser("0"));
    EXPECT_EQ(diagram.browser("b"), nullptr);
    EXPECT_EQ(diagram.current(), diagram.browser("0"));
    EXPECT_EQ(diagram.option(), "kwohomePage3"); // no id and option: the default page
    EXPECT_EQ(diagram.browser("a")->GetUrl(), "http://127.0.0.1:28180/web//x");
    EXPECT_EQ(diagram.browser("0")->GetUrl(), ""); // nothing loaded yet
    EXPECT_EQ(infopop.attached.size(), 3u);
    EXPECT_EQ(::GetParent(diagram.browser("0")->m_hWnd), main.frame);
    EXPECT_FALSE(::IsWindowVisible(diagram.browser("a")->m_hWnd));

    // A prefetched module is shown without a new load; an unknown one loads into the main one.
    CDrawBaseParam open;
    open.SetString("id", "news");
    open.SetString("option", "{Base}/list.html");
    open.SetString("moduleId", "a");
    diagram.OnLayoutNotify(1026, &open);
    EXPECT_EQ(diagram.current(), diagram.browser("a"));
    EXPECT_EQ(diagram.browser("a")->GetUrl(), "http://127.0.0.1:28180/web//x");
    EXPECT_TRUE(::IsWindowVisible(diagram.browser("a")->m_hWnd));
    open.SetString("moduleId", "zz");
    diagram.OnLayoutNotify(1026, &open);
    EXPECT_EQ(diagram.current(), diagram.browser("0"));
    EXPECT_FALSE(::IsWindowVisible(diagram.browser("a")->m_hWnd));
    EXPECT_EQ(diagram.browser("0")->GetUrl(), "http://127.0.0.1:28180/web/list.html");
    EXPECT_EQ(diagram.browser("0")->homeAddress(), "http://127.0.0.1:28180/web/list.html");
    EXPECT_EQ(diagram.pageId(), "news");

    diagram.SetStyle(0);
    EXPECT_FALSE(::IsWindowVisible(diagram.current()->m_hWnd));
    diagram.SetStyle(1);
    EXPECT_TRUE(::IsWindowVisible(diagram.current()->m_hWnd));
    diagram.OnLayoutNotify(1007, nullptr);
    EXPECT_FALSE(::IsWindowVisible(diagram.current()->m_hWnd));
}

TEST_F(QuoteBrowserTest, TheBrowserSitsBelowTheFrameBarsOverTheDiagram)
{
    for (int toolBar : {0, 1}) {
        main.toolBar = toolBar;
        infopop::CDrawQuoteBrowser diagram(0, services());
        CDrawBaseParam param;
        ASSERT_TRUE(diagram.Create(&param));
        ASSERT_TRUE(diagram.SetRect(RECT{10, 20, 410, 320}));
        diagram.OnLayoutNotify(1025, nullptr);
        RECT at{};
        ::GetWindowRect(diagram.current()->m_hWnd, &at);
        EXPECT_EQ(at.left, 10);
        EXPECT_EQ(at.top, 20 + (toolBar ? 87 : 31));
        EXPECT_EQ(at.right - at.left, 400);
        EXPECT_EQ(at.bottom - at.top, 300);
        EXPECT_TRUE(::IsWindowVisible(diagram.current()->m_hWnd));
    }
}

// A page view right of a panel docked on the left: the browsers sit over the diagram in the
// view, not where the fixed shift alone would put them.
TEST_F(QuoteBrowserTest, BothBrowsersFollowTheViewRightOfADockedPanel)
{
    main.toolBar = 1;
    HWND view = ::CreateWindowEx(0, "InfopopTestFrame", "", WS_CHILD | WS_VISIBLE, 220, 87, 900, 600, main.frame,
                                 nullptr, nullptr, nullptr);
    ASSERT_NE(view, nullptr);
    struct Region : quorvin_test::CRegionNodeBase {
        HWND view = nullptr;
        HWND GetHostWnd() override { return view; }
    } region;
    region.view = view;
    const RECT diagram{10, 20, 410, 320};
    auto placed = [&](CDrawBase& d, int extraHeight, auto currentWindow) {
        d.SetRegionNode(&region);
        CDrawBaseParam param;
        param.SetString("option", "x");
        param.SetString("title", "7*24小时");
        ASSERT_TRUE(d.Create(&param));
        d.SetRect(diagram);
        d.OnLayoutNotify(1025, nullptr);
        RECT at{};
        ::GetWindowRect(currentWindow(), &at);
        EXPECT_EQ(at.left, 220 + 10);
        EXPECT_EQ(at.top, 87 + 20);
        EXPECT_EQ(at.right - at.left, 400);
        EXPECT_EQ(at.bottom - at.top, 300 + extraHeight);
    };
    infopop::CDrawQuoteBrowser general(0, services());
    placed(general, 0, [&] { return general.current()->m_hWnd; });
    infopop::CDrawQuoteBrowserEx news(0, services());
    placed(news, 1, [&] { return news.browser()->m_hWnd; });
    // Without a view of its own the fixed shift stays.
    EXPECT_EQ(infopop::browserPlacementOver(diagram, nullptr, main.frame, true).top, 20 + 87);
    ::DestroyWindow(view);
}

// The tool bar's page buttons show the layer and open the page at once: the layout gives the
// diagram its rectangle only afterwards, and the page shows then (until then it stays hidden).
TEST_F(QuoteBrowserTest, APageOpenedBeforeTheRectangleShowsWhenTheRectangleComes)
{
    infopop::CDrawQuoteBrowser diagram(0, services());
    CDrawBaseParam param;
    ASSERT_TRUE(diagram.Create(&param));
    CDrawBaseParam open;
    open.SetString("id", "openQuoteBrowser");
    open.SetString("option", "zhibo");
    diagram.OnLayoutNotify(1026, &open);
    EXPECT_FALSE(::IsWindowVisible(diagram.current()->m_hWnd));
    ASSERT_TRUE(diagram.SetRect(RECT{150, 0, 650, 400}));
    EXPECT_TRUE(::IsWindowVisible(diagram.current()->m_hWnd));
    RECT at{};
    ::GetWindowRect(diagram.current()->m_hWnd, &at);
    EXPECT_EQ(at.left, 150);
    EXPECT_EQ(at.right - at.left, 500);
    // Hidden by the layout (another page) it stays hidden through later rectangles.
    diagram.SetStyle(0);
    ASSERT_TRUE(diagram.SetRect(RECT{150, 0, 700, 400}));
    EXPECT_FALSE(::IsWindowVisible(diagram.current()->m_hWnd));
}

// A page opened while the diagram's layout is hidden (its panel put away, the site browser
// shown instead) stays hidden: it would stand over what the frame shows there. Once the
// layout shows again the next rectangle or notice shows the page.
TEST_F(QuoteBrowserTest, APageOfAHiddenLayoutStaysHidden)
{
    HWND view = ::CreateWindowEx(0, "InfopopTestFrame", "", WS_CHILD, 0, 87, 900, 600, main.frame, nullptr,
                                 nullptr, nullptr);
    ASSERT_NE(view, nullptr);
    struct Region : quorvin_test::CRegionNodeBase {
        HWND view = nullptr;
        HWND GetHostWnd() override { return view; }
    } region;
    region.view = view;
    infopop::CDrawQuoteBrowser diagram(0, services());
    diagram.SetRegionNode(&region);
    CDrawBaseParam param;
    ASSERT_TRUE(diagram.Create(&param));
    ASSERT_TRUE(diagram.SetRect(RECT{0, 0, 500, 400}));
    CDrawBaseParam open;
    open.SetString("id", "openQuoteBrowser");
    open.SetString("option", "zhibo");
    diagram.OnLayoutNotify(1026, &open);
    EXPECT_FALSE(::IsWindowVisible(diagram.current()->m_hWnd)) << "shown over a hidden layout";
    diagram.OnLayoutNotify(1025, nullptr);
    diagram.SetStyle(1);
    EXPECT_FALSE(::IsWindowVisible(diagram.current()->m_hWnd));
    ::ShowWindow(view, SW_SHOW);
    ASSERT_TRUE(diagram.SetRect(RECT{0, 0, 520, 400}));
    EXPECT_TRUE(::IsWindowVisible(diagram.current()->m_hWnd));
    ::ShowWindow(view, SW_HIDE);
    diagram.OnLayoutNotify(1026, &open);
    EXPECT_FALSE(::IsWindowVisible(diagram.current()->m_hWnd));
    ::ShowWindow(view, SW_SHOW);
    diagram.OnLayoutNotify(1025, nullptr);
    EXPECT_TRUE(::IsWindowVisible(diagram.current()->m_hWnd));
    ::DestroyWindow(view);
}

TEST_F(QuoteBrowserTest, TheF10NoticeLoadsTheMappedCodeAndFrameCloseClosesThePage)
{
    infopop::CDrawQuoteBrowser diagram(0, services());
    CDrawBaseParam param;
    ASSERT_TRUE(diagram.Create(&param));
    diagram.SetRect(RECT{0, 0, 400, 300});
    EXPECT_EQ(infopop::CDrawQuoteBrowser::latest(), &diagram);
    CDrawBaseParam f10;
    f10.SetString("id", "F10Info");
    f10.SetCode({2, 0, "000010"});
    diagram.OnLayoutNotify(1026, &f10);
    EXPECT_EQ(diagram.current()->GetUrl(), "http://127.0.0.1:28180/f10/1B0007/");
    EXPECT_TRUE(::IsWindowVisible(diagram.current()->m_hWnd));
    f10.SetCode({0, 1, "000001"});
    diagram.OnLayoutNotify(1026, &f10);
    EXPECT_EQ(diagram.current()->GetUrl(), "http://127.0.0.1:28180/f10/000001/");
    diagram.CloseCurrent(); // no page: the dialog stays, nothing breaks
    EXPECT_TRUE(::IsWindow(diagram.current()->m_hWnd));
}

TEST_F(QuoteBrowserTest, WithoutConfigurationNothingIsMade)
{
    infopop::QuoteBrowserServices none = services();
    none.configured = false;
    infopop::CDrawQuoteBrowser diagram(0, none);
    CDrawBaseParam param;
    EXPECT_FALSE(diagram.Create(&param));
    EXPECT_EQ(diagram.browserCount(), 0u);
    diagram.SetStyle(0); // nothing to hide or stop
    diagram.OnLayoutNotify(1026, &param);
    EXPECT_EQ(diagram.current(), nullptr);
    infopop::CDrawQuoteBrowserEx ex(0, none);
    EXPECT_FALSE(ex.Create(&param));
}

TEST_F(QuoteBrowserTest, TheNewsDiagramTakesItsAddressFromTheTitle)
{
    const std::vector<std::string> origins = {"http://127.0.0.1:28180"};
    EXPECT_EQ(infopop::CDrawQuoteBrowserEx::newsAddress("7*24小时", "http://127.0.0.1:28180/web/news7x24.html", "tk",
                                                        "2.1", origins),
              "http://127.0.0.1:28180/web/news7x24.html?token=tk&apph5version=2.1");
    EXPECT_EQ(infopop::CDrawQuoteBrowserEx::newsAddress("7*24小时", "https://news.example/n?c=1", "tk", "", origins),
              "https://news.example/n?c=1"); // no token for a foreign host
    EXPECT_EQ(infopop::CDrawQuoteBrowserEx::newsAddress("要闻", "http://127.0.0.1:28180/n", "tk", "2.1", origins), "");

    infopop::CDrawQuoteBrowserEx ex(0, services());
    CDrawBaseParam param;
    param.SetString("id", "news");
    param.SetString("option", "x");
    param.SetString("title", "7*24小时");
    ASSERT_TRUE(ex.Create(&param));
    ASSERT_TRUE(ex.browser());
    EXPECT_EQ(ex.browser()->homeAddress().rfind("http://127.0.0.1:28180/web/news7x24.html", 0), 0u);
    ex.SetRect(RECT{0, 0, 300, 200});
    ex.OnLayoutNotify(1025, nullptr);
    RECT at{};
    ::GetWindowRect(ex.browser()->m_hWnd, &at);
    EXPECT_EQ(at.bottom - at.top, 201); // one pixel taller than the diagram
}

TEST(PopupManagerTest, TheWatchAlertAddressNamesTheSecurityAndTheTokenOnlyForAService)
{
    const std::vector<std::string> origins = {"http://127.0.0.1:28180/web"};
    const std::string base = "http://127.0.0.1:28180/web/dingpan.html";
    EXPECT_EQ(CDlgCefPopMgr::dingPanAddress(base, {0, 1, "000001"}, "tok", 9, origins),
              base + "?stockCode=000001.SZ&token=tok&client_type=9");
    EXPECT_EQ(CDlgCefPopMgr::dingPanAddress(base, {0, 7, "000001"}, "tok", 9, origins),
              base + "?stockCode=000001.&token=tok&client_type=9");
    EXPECT_EQ(CDlgCefPopMgr::dingPanAddress(base, {0, 0, "600000"}, "", 9, origins),
              base + "?stockCode=600000.SH&token=&client_type=9");
    // Without the configuration the query stands alone and no token goes anywhere.
    EXPECT_EQ(CDlgCefPopMgr::dingPanAddress("", {0, 1, "000001"}, "tok", 9, origins),
              "?stockCode=000001.SZ&token=&client_type=9");
    EXPECT_EQ(CDlgCefPopMgr::dingPanAddress("https://foreign.example/d", {0, 1, "000001"}, "tok", 9, origins),
              "https://foreign.example/d?stockCode=000001.SZ&token=&client_type=9");
    const char* markets[] = {"SH", "SZ", "CSI", "BJ", "BK", "EX", "OTHER"};
    for (int market = 0; market < 7; ++market)
        EXPECT_EQ(CDlgCefPopMgr::marketText(market), markets[market]);
    EXPECT_EQ(CDlgCefPopMgr::marketText(-1), "");
}

} // namespace
