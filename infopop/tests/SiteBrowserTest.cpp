// The site browser and the plug-in's page commands without a display (no page is made): the
// tab labels, opening, selecting, closing and reusing tabs, the pages' reports reaching the
// strip and the buttons, the layout, the close button, and the commands "Web",
// "OpenEmbedBrowserDirect" and "EmbedBrowser". Page reports are injected as the engine gives them.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "DialogQuorvinTool.h"
#include "DialogSiteBrowse.h"
#include "EmbedBrowserWnd.h"
#include "HtmlDialogChild.h"
#include "InfopopFakes.h"
#include "InfopopWindows.h"
#include "TestPaths.h"
#include "platform/headless.h"
#include "skin/SkinEngine.h"
#include "skin/SkinResourceManager.h"
#include "skin/VeneerApi.h"

// A namespace of its own: the program compiles in unity batches (cmake/CompileSpeed.cmake).
namespace sitebrowsertest {

namespace {

bool pumpUntil(const std::function<bool()>& done, int milliseconds = 5000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        platform::pumpMessages();
    }
    return true;
}

// Shown by its own style (the test frame itself is never shown).
bool shown(HWND window)
{
    return (::GetWindowLong(window, GWL_STYLE) & WS_VISIBLE) != 0;
}

class PanelMainWindow : public RecordingMainWindow {
public:
    std::string menuCaption, tabCaption;
    int ClosePanel(std::string name, std::string owner) override
    {
        panels.push_back("close " + name + "/" + owner);
        return 0;
    }
    std::string GetCurrentMenuCaption() override { return menuCaption; }
    std::string GetCurrentTabCaption() override { return tabCaption; }
    void ShowFiveQuoteForCurrent() override { panels.push_back("page pop-up again"); }
};

class SiteBrowserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = makeTopWindow(0, 0, 800, 600);
        ASSERT_TRUE(browser.CreateUnder(CWnd::FromHandle(frame)));
        browser.MoveWindow(0, 0, 800, 600);
    }
    void TearDown() override
    {
        browser.DestroyWindow();
        ::DestroyWindow(frame);
    }
    bool enabled(int id) { return ::IsWindowEnabled(::GetDlgItem(browser.m_hWnd, id)) != FALSE; }
    RECT itemRect(int id)
    {
        RECT r{};
        ::GetWindowRect(::GetDlgItem(browser.m_hWnd, id), &r);
        return r;
    }

    PanelMainWindow main;
    HWND frame = nullptr;
    infopop::CDialogSiteBrowse browser{&main};
};

} // namespace

TEST(SiteTabLabel, CutsAtEightCharactersAndNeverHalfACharacter)
{
    const std::pair<std::string, std::string> cases[] = {
        {"ABCDEFGHIJ", "ABCDEFGH..."},
        {"ABCDEFGH", "ABCDEFGH"},
        {"ABCDEFG", "ABCDEFG"},
        {"", ""},
        {"一二三四五六七八九十", "一二三四五六七八..."},
        {"一二三四", "一二三四"}, // 8 bytes, 4 characters: whole
        {"AB一二三四五六", "AB一二三四五六"},
        {"ABCDEFG\xD2", "ABCDEFG..."}, // a lone lead byte at the end is dropped
        {"AB\xD2", "AB"},
        {"\xD2\xBB\xB6\xFE\xC8\xFD\xCB", "一二三"},
    };
    for (const auto& [title, label] : cases)
        EXPECT_EQ(infopop::siteTabLabel(title), label) << title;
}

TEST_F(SiteBrowserTest, AnAddressOpensOneTabAndTheSameAddressSelectsIt)
{
    browser.OpenAddress("http://127.0.0.1/web/sse.html");
    ASSERT_EQ(browser.TabCount(), 1);
    EXPECT_EQ(browser.TabLabel(0), "正在加载...");
    EXPECT_EQ(browser.Page(0)->m_openingAddress, "http://127.0.0.1/web/sse.html");
    browser.OpenAddress("http://127.0.0.1/web/szse.html");
    ASSERT_EQ(browser.TabCount(), 2);
    EXPECT_EQ(browser.CurrentTab(), 1);
    browser.OpenAddress("http://127.0.0.1/web/sse.html");
    EXPECT_EQ(browser.TabCount(), 2);
    EXPECT_EQ(browser.CurrentTab(), 0);
    EXPECT_TRUE(shown(browser.Page(0)->m_hWnd));
    EXPECT_FALSE(shown(browser.Page(1)->m_hWnd));

    // The finished load names the tab; a title with the same text posts nothing more.
    infopop::CHtmlDialogChild* page = browser.Page(0);
    page->ReportLoaded("上海证券交易所网站首页", "http://127.0.0.1/web/sse.html");
    ASSERT_TRUE(pumpUntil([&] { return browser.TabLabel(0) == "上海证券交易所网..."; }));
    page->ReportLoaded("", "http://x.test/a");
    ASSERT_TRUE(pumpUntil([&] { return browser.TabLabel(0) == "http://x..."; }));
}

TEST_F(SiteBrowserTest, ANewWindowRequestOpensATabWithoutOpeningAddress)
{
    browser.OpenAddress("http://127.0.0.1/web/sse.html");
    browser.Page(0)->ReportNewWindow("http://127.0.0.1/web/szse.html");
    ASSERT_TRUE(pumpUntil([&] { return browser.TabCount() == 2; }));
    EXPECT_EQ(browser.CurrentTab(), 1);
    EXPECT_EQ(browser.TabLabel(1), "http://1...");
    EXPECT_EQ(browser.Page(1)->m_openingAddress, "");
    EXPECT_EQ(browser.Page(1)->CurrentAddress(), "http://127.0.0.1/web/szse.html");
}

TEST_F(SiteBrowserTest, ClosingTabsSelectsANeighbourAndReusesThePages)
{
    for (const char* address : {"http://a.test/", "http://b.test/", "http://c.test/"})
        browser.OpenAddress(address);
    browser.Page(0)->ReportTitle("AAA");
    ASSERT_TRUE(pumpUntil([&] { return browser.TabLabel(0) == "AAA"; }));
    infopop::CHtmlDialogChild* second = browser.Page(1);
    infopop::CHtmlDialogChild* last = browser.Page(2);
    ASSERT_EQ(browser.CurrentTab(), 2);
    browser.CloseTab(2);
    EXPECT_EQ(browser.TabCount(), 2);
    EXPECT_EQ(browser.CurrentTab(), 1);
    EXPECT_TRUE(shown(browser.Page(1)->m_hWnd));
    EXPECT_FALSE(shown(last->m_hWnd));
    EXPECT_EQ(browser.FreePages(), 1u);
    // Closing the first renumbers the rest.
    browser.CloseTab(0);
    EXPECT_EQ(browser.Page(0)->m_tabIndex, 0);
    EXPECT_EQ(browser.Page(0)->m_openingAddress, "http://b.test/");
    browser.CloseTab(5); // outside the tabs: nothing
    browser.CloseTab(0);
    EXPECT_EQ(browser.TabCount(), 0);
    // The next address takes the last closed page again.
    browser.OpenAddress("http://d.test/");
    EXPECT_EQ(browser.FreePages(), 2u);
    ASSERT_EQ(browser.Page(0), second);
    EXPECT_EQ(second->m_openingAddress, "http://d.test/");
    EXPECT_EQ(second->m_tabIndex, 0);
    EXPECT_EQ(browser.TabLabel(0), "正在加载...");
}

TEST_F(SiteBrowserTest, BackAndForwardFollowTheCurrentTabOnly)
{
    browser.OpenAddress("http://a.test/");
    browser.OpenAddress("http://b.test/");
    EXPECT_FALSE(enabled(infopop::CDialogSiteBrowse::IDC_BACK));
    browser.Page(0)->ReportHistory(true, true); // a background tab
    platform::pumpMessages();
    EXPECT_FALSE(enabled(infopop::CDialogSiteBrowse::IDC_BACK));
    EXPECT_FALSE(enabled(infopop::CDialogSiteBrowse::IDC_FORWARD));
    browser.Page(1)->ReportHistory(true, false);
    ASSERT_TRUE(pumpUntil([&] { return enabled(infopop::CDialogSiteBrowse::IDC_BACK); }));
    EXPECT_FALSE(enabled(infopop::CDialogSiteBrowse::IDC_FORWARD));
    // Selecting the first tab takes its state.
    browser.Tabs().SetCurSel(0);
    browser.SelectionChanged();
    EXPECT_TRUE(enabled(infopop::CDialogSiteBrowse::IDC_FORWARD));
}

TEST_F(SiteBrowserTest, TheLayoutPlacesTheBarAndANarrowWindowHidesIt)
{
    browser.OpenAddress("http://a.test/");
    browser.Layout(800, 600);
    RECT tabs = itemRect(infopop::CDialogSiteBrowse::IDC_TABS), close = itemRect(infopop::CDialogSiteBrowse::IDC_CLOSE);
    ::MapWindowPoints(nullptr, browser.m_hWnd, reinterpret_cast<POINT*>(&tabs), 2);
    ::MapWindowPoints(nullptr, browser.m_hWnd, reinterpret_cast<POINT*>(&close), 2);
    EXPECT_EQ(tabs.left, 95);
    EXPECT_EQ(tabs.right - tabs.left, 670);
    EXPECT_EQ(close.left, 770);
    RECT page{};
    ::GetWindowRect(browser.Page(0)->m_hWnd, &page);
    EXPECT_EQ(page.bottom - page.top, 575);
    browser.Layout(24, 300);
    tabs = itemRect(infopop::CDialogSiteBrowse::IDC_TABS);
    EXPECT_EQ(tabs.right - tabs.left, 0);
    ::GetWindowRect(browser.Page(0)->m_hWnd, &page);
    EXPECT_EQ(page.bottom - page.top, 300);
    EXPECT_EQ(page.right - page.left, 24);
}

TEST_F(SiteBrowserTest, TheCloseButtonClosesThePanelAndReturnsToTheF10PageOrThePagePopup)
{
    // After the 资讯 menu the last diagram tab decides: 基本资料 opens the F10 panel again; the
    // pages that have the page pop-up (or no tab at all) show that pop-up again; any other tab
    // only closes the panel.
    const std::vector<std::string> closed{"quote_site_browse/3/public_owner"};
    const std::vector<std::string> popup{"quote_site_browse/3/public_owner", "page pop-up again"};
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"基本资料", {"quote_site_browse/3/public_owner", "quote_f10_browse/1/public_owner"}},
        {"分时走势", popup},
        {"技术分析", popup},
        {"成交明细", popup},
        {"分价表", popup},
        {"", popup},
        {"K线", closed},
        {"分时", closed},
    };
    for (const auto& [tab, panels] : cases) {
        main.panels.clear();
        main.menuCaption = "资讯(&I)";
        main.tabCaption = tab;
        ::SendMessage(browser.m_hWnd, WM_COMMAND, infopop::CDialogSiteBrowse::IDC_CLOSE, 0);
        EXPECT_EQ(main.panels, panels) << tab;
    }
    main.panels.clear();
    main.menuCaption = "分析(&T)";
    main.tabCaption = "基本资料";
    ::SendMessage(browser.m_hWnd, WM_COMMAND, infopop::CDialogSiteBrowse::IDC_CLOSE, 0);
    EXPECT_EQ(main.panels, std::vector<std::string>{"quote_site_browse/3/public_owner"});
    // Escape in a page closes the panel too.
    browser.OpenAddress("http://a.test/");
    main.panels.clear();
    browser.Page(0)->ReportEscape();
    EXPECT_EQ(main.panels, std::vector<std::string>{"quote_site_browse/3/public_owner"});
}

TEST(InfopopCommands, WebOpensTheSiteBrowserOrOnlyWebAddressesOutside)
{
    HWND frame = makeTopWindow(0, 0, 800, 600);
    PanelMainWindow main;
    std::vector<std::string> external;
    infopop::WindowServices services;
    services.openExternal = [&](const std::string& address) {
        external.push_back(address);
        return true;
    };
    // Flag clear: the desktop's browser, web addresses only.
    services.insideBrowser = 0;
    services.mainWindow = &main;
    for (const char* address : {"https://a.test/x", "/bin/sh", "file:///etc/passwd", "http://b.test/"})
        infopop::runCommand("Web", address, services);
    EXPECT_EQ(external, (std::vector<std::string>{"https://a.test/x", "http://b.test/"}));
    EXPECT_TRUE(main.panels.empty());
    // Flag set, no main window: nothing.
    services.insideBrowser = 2147483647;
    services.mainWindow = nullptr;
    infopop::runCommand("Infopop.Web", "http://c.test/", services);
    EXPECT_EQ(external.size(), 2u);
    // Flag set: the panel and the site browser's tab.
    services.mainWindow = &main;
    infopop::CDialogSiteBrowse* site = infopop::siteBrowser(frame);
    ASSERT_TRUE(site && site->m_hWnd);
    EXPECT_EQ(infopop::siteBrowser(frame), site);
    infopop::runCommand("Web", "http://c.test/", services);
    EXPECT_EQ(main.panels, std::vector<std::string>{"quote_site_browse/1/public_owner"});
    ASSERT_EQ(site->TabCount(), 1);
    EXPECT_EQ(site->Page(0)->m_openingAddress, "http://c.test/");

    // The embedded browser: none without a parent; one with it, then the same.
    main.panels.clear();
    infopop::runCommand("OpenEmbedBrowserDirect", "http://e.test/", services);
    EXPECT_EQ(main.panels, std::vector<std::string>{"embed_browser/1/public_owner"});
    EXPECT_EQ(infopop::embedBrowser(nullptr), nullptr);
    infopop::CEmbedBrowserWnd* embedded = infopop::embedBrowser(frame);
    ASSERT_TRUE(embedded && embedded->Page());
    EXPECT_EQ(infopop::embedBrowser(frame), embedded);
    EXPECT_EQ(infopop::embedBrowser(nullptr), embedded);
    infopop::runCommand("OpenEmbedBrowserDirect", "http://e.test/", services);
    EXPECT_EQ(embedded->Page()->CurrentAddress(), "http://e.test/");
    main.panels.clear();
    infopop::runCommand("EmbedBrowser", "not an address", services);
    EXPECT_EQ(main.panels, (std::vector<std::string>{"close quote_site_browse/public_owner", "embed_browser/1/public_owner"}));
    EXPECT_EQ(embedded->Page()->CurrentAddress(), "http://e.test/");
    // A top button's page: the window shows it.
    infopop::runCommand("EmbedBrowser", "http://e.test/functions.html", services);
    EXPECT_EQ(embedded->Page()->CurrentAddress(), "http://e.test/functions.html");
    main.panels.clear();
    services.mainWindow = nullptr;
    infopop::runCommand("EmbedBrowser", "", services);
    infopop::runCommand("Other", "", services);
    EXPECT_TRUE(main.panels.empty());
    infopop::releaseWindows();
    ::DestroyWindow(frame);
}

TEST(AssistantIndex, OnlyWebAddressesOrOnesRelativeToTheIndexAreFollowed)
{
    const std::string index = "http://127.0.0.1:28180/cmenus/index.htm?x=1";
    const std::pair<std::string, std::string> cases[] = {
        {"start.html", "http://127.0.0.1:28180/cmenus/start.html"},
        {"/web/a.html", "http://127.0.0.1:28180/web/a.html"},
        {"sub/b.html?q=1#top", "http://127.0.0.1:28180/cmenus/sub/b.html?q=1#top"},
        {"https://a.test/x", "https://a.test/x"},
        {"javascript:alert(1)", ""},
        {"file:///etc/passwd", ""},
        {"//evil.test/x", ""},
        {"", ""},
        {"a\nb", ""},
        {"..\\x", ""},
    };
    for (const auto& [result, target] : cases)
        EXPECT_EQ(infopop::assistantIndexTarget(index, result), target) << result;
    EXPECT_EQ(infopop::assistantIndexTarget("http://h.test", "p.html"), "http://h.test/p.html");
    EXPECT_EQ(infopop::assistantIndexTarget("file:///x/index.htm", "p.html"), "");
}

TEST(AssistantIndex, EveryQuestionMarkOfATitleShowsAsABlank)
{
    EXPECT_EQ(infopop::assistantCaption("新手入门?第一步?"), "新手入门 第一步 ");
    EXPECT_EQ(infopop::assistantCaption("??"), "  ");
    // A GBK trail byte of 0x3F is half a character, never a question mark.
    EXPECT_EQ(infopop::assistantCaption("\x81\x3F"), "\x81\x3F");
}

// The skin records the page windows' bars ask for are in the shipped skin (a missing one leaves
// the plain button).
TEST(PageWindowSkins, TheShippedSkinHasEveryRecordTheBarsName)
{
    // A store of its own: the program's skin, whatever an earlier case left, stays as it is.
    CSkinResourceManager own;
    ASSERT_TRUE(own.ScanSkinFolder(testpaths::sourceFolder("/skin/ZelSkins")));
    CSkinResourceManager* skin = &own;
    // An unknown name falls back to the plain button, which has no tool tip.
    const std::pair<const char*, const char*> buttons[] = {{"back.btn.htmlbrowser", "后退"},
                                                           {"forward.btn.htmlbrowser", "前进"},
                                                           {"refresh.btn.toolbar", "刷新"},
                                                           {"close.btn.htmlbrowser", "关闭"},
                                                           {"no.such.btn", ""}};
    for (const auto& [name, tip] : buttons) {
        SkinButtonRecord* record = skin->GetButtonSkin(name);
        ASSERT_NE(record, nullptr) << name;
        EXPECT_EQ(record->toolTip, tip) << name;
    }
    SkinStaticRecord* caption = skin->GetStaticSkin("bigfontstatic");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->font, "big");
}

} // namespace sitebrowsertest
