// The menu band headless: its look at two widths, what a chosen entry or a pressed button does
// in the main window (a recording one), the services as the main frame calls them, and the bar's
// behaviour as a menu bar (sliding between titles, arrows, Alt with a letter, Escape) driven by
// injected input. Scripted steps run when the drawn menu's loop goes idle (WM_ENTERIDLE).
#include <algorithm>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <deque>
#include <map>

#include "BandTestFrame.h"
#include "DlgMenuBar.h"
#include "DlgMenuFrame.h"
#include "DynamicMenus.h"
#include "GoldenImage.h"
#include "InstallFolder.h"
#include "MenuMng.h"
#include "RecordingMainWnd.h"
#include "TestPaths.h"
#include "TopstripApp.h"
#include "common/LinkageParam.h"
#include "host/ILayoutWindow.h"
#include "host/IMenuBar.h"
#include "modhost/IModulePluginMgr.h"
#include "platform/headless.h"
#include "platform/menuwindow.h"

using namespace topstrip;

namespace {

const auto* kHome = ::testing::AddGlobalTestEnvironment(bandtest::SkinnedHome());

// The main window as the band sees it: a real top-level frame (for maximise, drag and title)
// and everything the band tells it.
class BandMainWnd : public RecordingMainWnd {
public:
    BandMainWnd()
    {
        frame = bandtest::MakeTopWindow("TopstripTestFrame", "Quorvin-行情-测试", WS_POPUP | WS_VISIBLE, 1280, 31);
    }
    ~BandMainWnd() override { DestroyWindow(frame); }
    HWND GetHwnd() override { return frame; }
    void SetTopBarShown(int shown) override { bars.push_back("top " + std::to_string(shown)); }
    void SetBottomBarShown(int shown) override { bars.push_back("bottom " + std::to_string(shown)); }
    void SetCurrentMenuCaption(std::string caption) override { menuCaption = caption; }
    int IsPanelVisible(std::string, std::string) override { return statusShown; }
    HWND frame = nullptr;
    std::vector<std::string> bars;
    std::string menuCaption;
    int statusShown = 1;
};

// Steps run one at a time, each when the drawn menu's loop has nothing left to do.
std::deque<std::function<void()>>& steps()
{
    static std::deque<std::function<void()>> queue;
    return queue;
}
HHOOK g_idleHook = nullptr;
LRESULT CALLBACK onCall(int code, WPARAM wParam, LPARAM lParam)
{
    auto* call = reinterpret_cast<CWPSTRUCT*>(lParam);
    if (call->message == WM_ENTERIDLE && call->wParam == MSGF_MENU) {
        if (steps().empty()) {
            ADD_FAILURE() << "a menu stayed open with no step left; closing it";
            EndMenu();
        } else {
            auto step = std::move(steps().front());
            steps().pop_front();
            step();
            // The loop goes idle again after what the step queued, even if that is nothing.
            PostMessage(call->hwnd, WM_NULL, 0, 0);
        }
    }
    return CallNextHookEx(g_idleHook, code, wParam, lParam);
}

class MenuBand : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousTracker = platform::setPopupMenuTracker(platform::runDrawnPopupMenu);
        IModulePluginMgr::getInstance()->RegisterMainWnd(&main);
        CTopstripApp::Instance().InitInstance();
        frame = CTopstripApp::Instance().Manager()->MenuFrame(main.frame);
        ASSERT_NE(frame, nullptr);
        frame->SetBizContext(&main, nullptr, nullptr);
        frame->ShowWindow(SW_SHOW); // as the layout shows the entity it placed
        Resize(1280);
        bar = frame->MenuBar();
        ASSERT_NE(bar, nullptr);
        steps().clear();
        g_idleHook = SetWindowsHookEx(WH_CALLWNDPROC, onCall, nullptr, GetCurrentThreadId());
        SetActiveWindow(main.frame);
        SetFocus(bar->m_hWnd);
        ASSERT_EQ(GetFocus(), bar->m_hWnd);
    }
    void TearDown() override
    {
        UnhookWindowsHookEx(g_idleHook);
        if (frame && frame->m_hWnd)
            frame->DestroyWindow(); // the band deletes itself
        EXPECT_EQ(CTopstripApp::Instance().Manager()->Frame(), nullptr);
        CTopstripApp::Instance().ExitInstance();
        IModulePluginMgr::getInstance()->RegisterMainWnd(nullptr);
        platform::setPopupMenuTracker(previousTracker);
    }
    void Resize(int width)
    {
        MoveWindow(main.frame, 0, 0, width, 31, TRUE);
        frame->MoveWindow(0, 0, width, 31, TRUE);
        platform::pumpMessages();
    }
    int Title(const std::string& caption) const
    {
        for (size_t i = 0; i < bar->Menus().size(); ++i)
            if (bar->Menus()[i]->caption == caption)
                return int(i);
        return -1;
    }
    POINT TitleCentre(int index) const
    {
        const RECT& r = bar->TitleRects()[size_t(index)];
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // The key presses that choose the top-level entry of that caption in a title's popup.
    std::function<void()> Choose(int title, const std::string& caption)
    {
        HMENU menu = bar->Menus()[size_t(title)]->menu;
        int downs = 0;
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            char text[256] = {};
            GetMenuString(menu, UINT(i), text, sizeof text, MF_BYPOSITION);
            if (GetSubMenu(menu, i) || !(GetMenuState(menu, UINT(i), MF_BYPOSITION) & MF_SEPARATOR))
                ++downs;
            if (caption == text)
                break;
        }
        return [downs] {
            for (int i = 0; i < downs; ++i)
                platform::injectKeyPress(VK_DOWN);
            platform::injectKeyPress(VK_RETURN);
        };
    }
    void Click(int title)
    {
        const POINT at = TitleCentre(title);
        platform::injectMouseClick(platform::MouseButton::Left, at.x, at.y);
        platform::pumpMessages();
    }

    BandMainWnd main;
    CDlgMenuFrame* frame = nullptr;
    CDlgMenuBar* bar = nullptr;
    platform::PopupMenuTracker previousTracker;
};

} // namespace

TEST_F(MenuBand, LooksRightAtTwoWidths)
{
    for (int width : {1280, 800}) {
        Resize(width);
        HBITMAP picture = platform::renderWindow(bar->m_hWnd);
        EXPECT_TRUE(quorvin_test::matchesGolden(picture, "band_" + std::to_string(width)));
        DeleteObject(picture);
    }
    // Maximised, the middle window button shows the restore picture.
    ShowWindow(main.frame, SW_MAXIMIZE);
    Resize(1280);
    EXPECT_EQ(bar->TopButtons()[1]->img, "top_btn_restore_normal.png");
    HBITMAP picture = platform::renderWindow(bar->m_hWnd);
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "band_1280_maximised"));
    DeleteObject(picture);
    ShowWindow(main.frame, SW_RESTORE);
}

TEST_F(MenuBand, ChosenEntriesReachTheMainWindow)
{
    struct Case {
        const char* title;
        const char* entry;
        std::vector<std::string> commands;
        std::vector<std::string> shows;
        const char* page; // the quote browser page posted by linkage, or null
    };
    const std::string f10Closed = "quote_f10_browse/3/public_owner";
    const Case cases[] = {
        {"系统(&F)", "退出系统", {"Quorvin.ExitApp()"}, {}, nullptr},
        {"分析(&T)", "分时走势", {"Panehost.FakeToolBar(fenshi)"}, {f10Closed}, nullptr},
        {"分析(&T)", "历史回忆", {"Panehost.FakeToolBar(history)"}, {}, nullptr},
        {"资讯(&I)", "上海证券交易所", {"Infopop.Web(http://127.0.0.1:28180/web/sse.html)"}, {f10Closed}, nullptr},
        {"帮助(&H)", "风险提示", {}, {}, "help2_v3"},
        {"工具(&O)", "股市计算器", {"ZelTools.OpenCalc()"}, {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.title) + " " + c.entry);
        const int title = Title(c.title);
        ASSERT_GE(title, 0);
        main.commands.clear();
        main.shows.clear();
        main.sent.clear();
        steps().push_back(Choose(title, c.entry));
        Click(title);
        EXPECT_TRUE(steps().empty());
        EXPECT_EQ(main.commands, c.commands);
        EXPECT_EQ(main.shows, c.shows);
        EXPECT_EQ(main.menuCaption, c.title);
        if (c.page) {
            ASSERT_EQ(main.sent.size(), 1u);
            EXPECT_EQ(main.sent[0].msgId, 1004);
            EXPECT_EQ(main.sent[0].post, 1);
            EXPECT_EQ(main.sent[0].record.GetParamText("toolbar_id"), "openQuoteBrowser");
            EXPECT_EQ(main.sent[0].record.GetParamText("toolbar_option"), c.page);
        } else {
            EXPECT_TRUE(main.sent.empty());
        }
        EXPECT_EQ(bar->HotMenu(), -1);
        EXPECT_EQ(bar->TrackingState(), 0);
    }
}

TEST_F(MenuBand, BarEntriesFlipTheirFlagAndTellTheMainWindow)
{
    struct Case {
        const char* entry;
        const char* command;
        const char* bar;
        int shownCode, hiddenCode;
    };
    const Case cases[] = {
        {"工具栏", "ZelMenuBar.ToolBar", "top", 6, 7},
        {"状态栏", "ZelMenuBar.StatusBar", "bottom", 8, 9},
    };
    const int tools = Title("工具(&O)");
    ASSERT_GE(tools, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // Chosen twice, so the stored flag ends as it began.
        for (int round = 0; round < 2; ++round) {
            const int before = bar->GetMenuCheck(c.command, "");
            main.bars.clear();
            main.shows.clear();
            main.commands.clear();
            steps().push_back(Choose(tools, c.entry));
            Click(tools);
            const int after = before ? 0 : 1;
            EXPECT_EQ(bar->GetMenuCheck(c.command, ""), after);
            EXPECT_EQ(main.bars, std::vector<std::string>{std::string(c.bar) + " " + std::to_string(after)});
            EXPECT_EQ(main.shows, std::vector<std::string>{"quote_f10_browse/" +
                                                           std::to_string(after ? c.shownCode : c.hiddenCode) +
                                                           "/public_owner"});
            EXPECT_EQ(main.commands, std::vector<std::string>{std::string(c.command) + "()"});
        }
    }
}

TEST_F(MenuBand, WindowButtonsAndTheEmptyBandActOnTheMainWindow)
{
    // Only the band's own messages are handled here: what it posts to the main window is
    // collected, not carried out.
    auto pumpBand = [this] {
        MSG message;
        while (PeekMessage(&message, bar->m_hWnd, 0, 0, PM_REMOVE))
            DispatchMessage(&message);
    };
    auto toMain = [this] {
        std::vector<std::pair<UINT, WPARAM>> seen;
        MSG message;
        while (PeekMessage(&message, main.frame, 0, 0, PM_REMOVE))
            if (message.message == WM_NCLBUTTONDOWN || message.message == WM_SYSCOMMAND)
                seen.push_back({message.message, message.wParam});
        return seen;
    };
    // Close, maximise-or-restore and minimise as posted system commands.
    for (size_t button : {0, 1, 2}) {
        const RECT r = bar->ButtonRects()[button];
        platform::injectMouseClick(platform::MouseButton::Left, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        pumpBand();
    }
    EXPECT_EQ(toMain(), (std::vector<std::pair<UINT, WPARAM>>{
                            {WM_SYSCOMMAND, kScClose}, {WM_SYSCOMMAND, kScMaximize}, {WM_SYSCOMMAND, kScMinimize}}));
    // A press moved off the button before the release carries out nothing.
    const RECT close = bar->ButtonRects()[0];
    platform::injectMouseButton(platform::MouseButton::Left, true, close.left + 4, 10);
    platform::injectMouseMove(close.left - 200, 10);
    platform::injectMouseButton(platform::MouseButton::Left, false, close.left - 200, 10);
    pumpBand();
    EXPECT_TRUE(toMain().empty());
    EXPECT_EQ(bar->PressedButton(), -1);
    // The empty band: a press starts dragging the main window, a double click maximises it.
    const int x = bar->TitleRects().back().right + 20;
    ASSERT_LT(bar->HitTestMenu(POINT{x, 10}), 0);
    ASSERT_LT(bar->HitTestTopButton(POINT{x, 10}), 0);
    platform::injectMouseButton(platform::MouseButton::Left, true, x, 10);
    platform::injectMouseButton(platform::MouseButton::Left, false, x, 10);
    pumpBand();
    SendMessage(bar->m_hWnd, WM_LBUTTONDBLCLK, 0, MAKELPARAM(x, 10));
    EXPECT_EQ(toMain(), (std::vector<std::pair<UINT, WPARAM>>{{WM_NCLBUTTONDOWN, HTCAPTION},
                                                               {WM_SYSCOMMAND, kScMaximize}}));
}

TEST_F(MenuBand, BehavesLikeAMenuBar)
{
    const int count = int(bar->Menus().size());
    ASSERT_GE(count, 3);
    const int analysis = Title("分析(&T)"), info = Title("资讯(&I)"), system = Title("系统(&F)");
    // Sliding: the mouse moves onto another title while a popup is open; that title's popup
    // opens and its entry is chosen.
    main.commands.clear();
    steps().push_back([&] {
        const POINT at = TitleCentre(system);
        platform::injectMouseMove(at.x, at.y);
    });
    steps().push_back(Choose(system, "退出系统"));
    Click(analysis);
    EXPECT_EQ(main.commands, std::vector<std::string>{"Quorvin.ExitApp()"});
    EXPECT_EQ(bar->OpenMenu(), system);

    // Left from the first title wraps to the last; Right on an entry without submenu moves on.
    main.commands.clear();
    main.sent.clear();
    steps().push_back([] { platform::injectKeyPress(VK_LEFT); });
    steps().push_back([] { platform::injectKeyPress(VK_ESCAPE); });
    Click(0);
    EXPECT_EQ(bar->OpenMenu(), count - 1);
    EXPECT_EQ(bar->HotMenu(), count - 1); // Escape leaves the title highlighted ...
    EXPECT_EQ(bar->TrackingState(), 1);
    platform::injectKeyPress(VK_ESCAPE); // ... and a second Escape clears it
    platform::pumpMessages();
    EXPECT_EQ(bar->HotMenu(), -1);
    EXPECT_EQ(bar->TrackingState(), 0);

    steps().push_back([] {
        platform::injectKeyPress(VK_DOWN); // a plain entry of the last title's popup
        platform::injectKeyPress(VK_RIGHT);
    });
    steps().push_back([] { platform::injectKeyPress(VK_ESCAPE); });
    Click(count - 1);
    EXPECT_EQ(bar->OpenMenu(), 0);
    platform::injectKeyPress(VK_ESCAPE);
    platform::pumpMessages();

    // Alt with a title's letter opens it from anywhere in the thread, once under auto-repeat.
    main.sent.clear();
    steps().push_back(Choose(info, "上海证券交易所"));
    platform::injectKey(VK_MENU, true);
    platform::injectKey('I', true);
    platform::injectKey('I', true); // the key held: a repeat
    platform::injectKey('I', false);
    platform::injectKey(VK_MENU, false);
    platform::pumpMessages();
    EXPECT_TRUE(steps().empty());
    // The keyboard route hands the entry straight to the main window.
    EXPECT_EQ(main.commands, std::vector<std::string>{"Infopop.Web(http://127.0.0.1:28180/web/sse.html)"});
    EXPECT_EQ(bar->HotMenu(), -1);
    // Ctrl+Alt or Shift+Alt with the letter open nothing; Alt with a letter of no title neither.
    for (int modifier : {VK_CONTROL, VK_SHIFT, 0}) {
        if (modifier)
            platform::injectKey(modifier, true);
        platform::injectKey(VK_MENU, true);
        platform::injectKeyPress(modifier ? 'I' : 'Z');
        platform::injectKey(VK_MENU, false);
        if (modifier)
            platform::injectKey(modifier, false);
        platform::pumpMessages();
        EXPECT_EQ(bar->OpenMenu(), info);
        EXPECT_FALSE(CDlgMenuBar::FilterHookInstalled());
    }
}

TEST_F(MenuBand, ABandDestroyedWhileItsMenuIsOpenIsLeftAlone)
{
    // The popup's loop dispatches what comes while it is open: a close of the main window (the
    // client ended by a signal) destroys the band there. The popup ends, and neither the click
    // nor the Alt route touches the band again (a use after free under the sanitizers).
    auto destroyBand = [this] {
        frame->DestroyWindow(); // the band deletes itself
        frame = nullptr;
        bar = nullptr;
    };
    steps().push_back(destroyBand);
    Click(Title("分析(&T)"));
    EXPECT_TRUE(steps().empty());
    EXPECT_EQ(CTopstripApp::Instance().Manager()->Frame(), nullptr);
    EXPECT_FALSE(CDlgMenuBar::FilterHookInstalled());

    frame = CTopstripApp::Instance().Manager()->MenuFrame(main.frame);
    ASSERT_NE(frame, nullptr);
    frame->SetBizContext(&main, nullptr, nullptr);
    frame->ShowWindow(SW_SHOW);
    Resize(1280);
    bar = frame->MenuBar();
    ASSERT_NE(bar, nullptr);
    SetFocus(bar->m_hWnd);
    steps().push_back(destroyBand);
    platform::injectKey(VK_MENU, true);
    platform::injectKey('I', true);
    platform::injectKey('I', false);
    platform::injectKey(VK_MENU, false);
    platform::pumpMessages();
    EXPECT_TRUE(steps().empty());
    EXPECT_EQ(CTopstripApp::Instance().Manager()->Frame(), nullptr);
    EXPECT_FALSE(CDlgMenuBar::FilterHookInstalled());
    EXPECT_TRUE(main.commands.empty());
}

TEST_F(MenuBand, ServicesAnswerAboutTheBandAndForgetItWhenItGoes)
{
    CMxMenuMng* manager = CTopstripApp::Instance().Manager();
    IMenuBar* menus = manager;
    IToolBar* tools = manager;
    // The check mark of an entry: set once, the same state again changes nothing.
    const int before = menus->GetMenuCheck("ZelMenuBar.ToolBar", "");
    EXPECT_EQ(menus->SetMenuCheck("ZelMenuBar.ToolBar", before, ""), 0);
    EXPECT_EQ(menus->SetMenuCheck("ZelMenuBar.ToolBar", !before, ""), 1);
    EXPECT_EQ(menus->GetMenuCheck("ZelMenuBar.ToolBar", ""), !before);
    EXPECT_EQ(menus->SetMenuCheck("ZelMenuBar.ToolBar", before, ""), 1);
    EXPECT_EQ(menus->SetMenuCheck("zelmenubar.toolbar", 1, ""), 0);
    EXPECT_EQ(menus->GetMenuCheck("ZelMenuBar.NoSuch", ""), 0);
    // A second request for the band gives the same window.
    EXPECT_EQ(manager->MenuFrame(main.frame), frame);
    // The band goes with its window; a later request builds a new one.
    frame->DestroyWindow();
    EXPECT_EQ(manager->Frame(), nullptr);
    EXPECT_EQ(tools->IsToolBarShown(), 0);
    EXPECT_EQ(tools->IsToolBarReady(0), 0);
    EXPECT_EQ(menus->GetMenuCheck("ZelMenuBar.ToolBar", ""), 0);
    frame = manager->MenuFrame(main.frame);
    ASSERT_NE(frame, nullptr);
    EXPECT_NE(frame->MenuBar(), nullptr);
}

TEST_F(MenuBand, DynamicMenusFollowTheirSources)
{
    auto sources = std::make_shared<DynamicSources>();
    std::vector<std::string> groups{"自选股", "长线"};
    int groupAsks = 0;
    sources->watchListGroups = [&](std::vector<std::string>& names) {
        ++groupAsks;
        names = groups;
        return true;
    };
    std::map<int, int> sectorAsks;
    sources->sectorNames = [&](int kind) {
        ++sectorAsks[kind];
        std::vector<std::string> names;
        for (int i = 0; i < (kind == 101002 ? 30 : 3); ++i)
            names.push_back("板块" + std::to_string(kind % 10) + "-" + std::to_string(i));
        return names;
    };
    bar->SetDynamicSources(sources);
    const int quote = Title("报价(&Q)");
    ASSERT_GE(quote, 0);
    HMENU menu = bar->Menus()[size_t(quote)]->menu;
    auto submenu = [menu](const std::string& caption) -> HMENU {
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            char text[256] = {};
            GetMenuString(menu, UINT(i), text, sizeof text, MF_BYPOSITION);
            if (caption == text)
                return GetSubMenu(menu, i);
        }
        return nullptr;
    };
    auto captions = [](HMENU popup) {
        std::vector<std::string> out;
        for (int i = 0; popup && i < GetMenuItemCount(popup); ++i) {
            char text[256] = {};
            GetMenuString(popup, UINT(i), text, sizeof text, MF_BYPOSITION);
            out.push_back(text);
        }
        return out;
    };
    // The watch list: the groups in their order; the same names again leave the submenu alone.
    CLinkageParam changed(10011);
    bar->OnLinkageMsg(&changed);
    HMENU first = submenu("自选报价");
    EXPECT_EQ(captions(first), groups);
    bar->OnLinkageMsg(&changed);
    EXPECT_EQ(submenu("自选报价"), first);
    groups = {"长线", "短线"};
    bar->OnLinkageMsg(&changed);
    EXPECT_EQ(captions(submenu("自选报价")), groups);
    EXPECT_EQ(groupAsks, 3);
    // Sectors on "refresh" only (case-sensitive), in several columns above 25 entries.
    CLinkageParam refresh(1004);
    refresh.AddParam("toolbar_id", "Refresh");
    bar->OnLinkageMsg(&refresh);
    EXPECT_TRUE(sectorAsks.empty());
    CLinkageParam refreshed(1004);
    refreshed.AddParam("toolbar_id", "refresh");
    bar->OnLinkageMsg(&refreshed);
    EXPECT_EQ(sectorAsks, (std::map<int, int>{{101001, 1}, {101002, 1}, {101003, 1}}));
    HMENU conceptList = submenu("概念板块分类");
    ASSERT_EQ(GetMenuItemCount(conceptList), 30);
    for (int i = 1; i < 30; ++i) // entry 25 starts the second column
        EXPECT_EQ((GetMenuState(conceptList, UINT(i), MF_BYPOSITION) & MF_MENUBREAK) != 0, i == 25) << i;
    EXPECT_EQ(captions(submenu("地域板块分类")).size(), 3u);
    // A generated entry is a command of its placeholder's module.
    int generated = 0;
    for (const auto& [id, item] : bar->Menus()[size_t(quote)]->items) {
        if (item->caption == "短线") {
            ++generated;
            EXPECT_EQ(item->module + "." + item->command + "(" + item->extra + ")", "Panehost.SelfBlock(短线)");
        }
    }
    EXPECT_EQ(generated, 1);
}

namespace {

// The page that hosts the band: its layout window registers listeners and sizes the host.
class RecordingLayout : public ILayoutPanel, public ILayoutWindow {
public:
    ILayoutWindow* GetLayoutWindow() override { return this; }
    int ActivateWindow(IBizWindow*) override { return 0; }
    void TogglePane() override {}
    int OpenLayout(const std::string&, const std::string&, const std::string&, int, int) override { return 0; }
    int ResizeHost(int cx, int cy) override
    {
        sizes.push_back({cx, cy});
        return 1;
    }
    int AddLinkageListener(int id, IBizWindow*) override
    {
        listeners.push_back(id);
        return 1;
    }
    int RemoveLinkageListener(int id, IBizWindow*) override
    {
        listeners.push_back(-id);
        return 1;
    }
    std::string GetLayoutKeyOf(IBizWindow*) override { return "[public_owner]menu_frame"; }
    int SendLinkage(int, CLinkageParam*, LPARAM, int) override { return 0; }
    int RegisterHotKey(int, int, int, IBizWindow*) override { return 0; }
    int UnregisterHotKey(int, int, IBizWindow*) override { return 0; }
    int GetHostId() override { return 0; }
    int SetHostCaption(const std::string&) override { return 0; }
    std::vector<int> listeners;
    std::vector<std::pair<int, int>> sizes;
};

} // namespace

TEST_F(MenuBand, TheQuoteMenuListsWatchListGroupsThatCameAfterTheBand)
{
    // The groups load after the band was made (no change notice yet): the first opening of the
    // quote menu shows them under "自选报价".
    auto sources = std::make_shared<DynamicSources>();
    std::vector<std::string> groups;
    sources->watchListGroups = [&](std::vector<std::string>& names) {
        names = groups;
        return !groups.empty();
    };
    bar->SetDynamicSources(sources);
    groups = {"默认分组", "沪深精选"};
    const int quote = Title("报价(&Q)");
    ASSERT_EQ(quote, 1);
    std::vector<std::string> shown;
    platform::setPopupMenuTracker([&](const platform::PopupMenuRequest& request) {
        for (int i = 0; i < GetMenuItemCount(request.menu); ++i) {
            char text[256] = {};
            GetMenuString(request.menu, UINT(i), text, sizeof text, MF_BYPOSITION);
            if (std::string(text) != "自选报价")
                continue;
            HMENU groupsMenu = GetSubMenu(request.menu, i);
            for (int k = 0; groupsMenu && k < GetMenuItemCount(groupsMenu); ++k) {
                char group[256] = {};
                GetMenuString(groupsMenu, UINT(k), group, sizeof group, MF_BYPOSITION);
                shown.push_back(group);
            }
        }
        return UINT(0);
    });
    const POINT at = TitleCentre(quote);
    SendMessage(bar->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    SendMessage(bar->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    platform::pumpMessages();
    EXPECT_EQ(shown, groups);
}

TEST_F(MenuBand, TheQuoteMenuListsSectorsThatCameAfterTheBand)
{
    // A first start: the sector lists are downloaded after the band was made. The quote menu's
    // opening fills the sector placeholders still empty; once filled they wait for 刷新.
    auto sources = std::make_shared<DynamicSources>();
    std::vector<std::string> industries;
    int asked = 0;
    sources->sectorNames = [&](int kind) {
        ++asked;
        return kind == 101003 ? industries : std::vector<std::string>{};
    };
    bar->SetDynamicSources(sources);
    const int quote = Title("报价(&Q)");
    ASSERT_EQ(quote, 1);
    std::vector<std::string> shown;
    platform::setPopupMenuTracker([&](const platform::PopupMenuRequest& request) {
        shown.clear();
        for (int i = 0; i < GetMenuItemCount(request.menu); ++i) {
            char text[256] = {};
            GetMenuString(request.menu, UINT(i), text, sizeof text, MF_BYPOSITION);
            if (std::string(text) != "行业板块分类")
                continue;
            HMENU list = GetSubMenu(request.menu, i);
            for (int k = 0; list && k < GetMenuItemCount(list); ++k) {
                char sector[256] = {};
                GetMenuString(list, UINT(k), sector, sizeof sector, MF_BYPOSITION);
                shown.push_back(sector);
            }
        }
        return UINT(0);
    });
    const POINT at = TitleCentre(quote);
    auto open = [&] {
        SendMessage(bar->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        SendMessage(bar->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
        platform::pumpMessages();
    };
    // The menus are the process's one configuration: a run before this one (a repeat) left its
    // list in the placeholder, so each run names its sectors apart.
    static int run = 0;
    const std::string suffix = std::to_string(++run);
    open(); // nothing yet: the placeholder stays as it was (bare, or an earlier run's list)
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "银行" + suffix), 0);
    EXPECT_EQ(asked, 3);
    industries = {"银行" + suffix, "白酒" + suffix};
    open();
    EXPECT_EQ(shown, industries);
    EXPECT_EQ(asked, 6);
    open(); // filled: only the two still empty are asked again
    EXPECT_EQ(shown, industries);
    EXPECT_EQ(asked, 8);
}

TEST_F(MenuBand, HostedBandListensToItsLinkageAndAsksForItsHeight)
{
    RecordingLayout layout;
    frame->SetBizContext(&main, &layout, nullptr);
    EXPECT_EQ(layout.listeners, (std::vector<int>{10011, 1005, 1004}));
    // Hosted, the first size asks for the height the settings give: the tool bar shown.
    frame->MoveWindow(0, 0, 1000, 56, TRUE);
    EXPECT_EQ(layout.sizes, (std::vector<std::pair<int, int>>{{1000, frame->IsAutoHide() ? 31 : 88}}));
    // A linkage record reaches the menu bar through the host's message: sectors on "refresh".
    auto sources = std::make_shared<DynamicSources>();
    int asked = 0;
    sources->sectorNames = [&](int) {
        ++asked;
        return std::vector<std::string>{"板块"};
    };
    bar->SetDynamicSources(sources);
    CLinkageParam refresh(1004);
    refresh.AddParam("toolbar_id", "refresh");
    SendMessage(frame->m_hWnd, 0x0400 + 1001, WPARAM(&refresh), 0);
    EXPECT_EQ(asked, 3);
    // The band goes: its listeners with it.
    frame->DestroyWindow();
    frame = nullptr; // deleted with its window
    EXPECT_EQ(layout.listeners, (std::vector<int>{10011, 1005, 1004, -10011, -1005, -1004}));
}

TEST_F(MenuBand, ModuleAnswersByItsExactNames)
{
    // Loaded by the plug-in manager as the main frame loads it.
    std::error_code exists; // a repeat finds the link of the first round
    std::filesystem::create_symlink(std::filesystem::path(testpaths::installFolder()) /
                                        "bin/Topstrip.so",
                                    testhome::home() / "bin/Topstrip.so", exists);
    IModulePluginMgr* plugins = IModulePluginMgr::getInstance();
    IModuleRecord* module = plugins->LoadModule("ZelMenuBar");
    ASSERT_NE(module, nullptr);
    CMxMenuMng* manager = CTopstripApp::Instance().Manager();
    EXPECT_EQ(plugins->GetServiceObject("ZelMenuBar.ToolBar", nullptr), static_cast<IToolBar*>(manager));
    EXPECT_EQ(plugins->GetServiceObject("ZelMenuBar.MenuBar", nullptr), static_cast<IMenuBar*>(manager));
    EXPECT_EQ(plugins->GetServiceObject("ZelMenuBar.toolbar", nullptr), nullptr);
    EXPECT_EQ(module->GetEntityInstance("wndmenuframe", main.frame), nullptr);
    EXPECT_EQ(module->GetEntityInstance("WndMenuFrame", main.frame), static_cast<IBizWindow*>(frame));
    // The module's own commands: the status bar shown is closed, hidden is opened.
    for (int shown : {1, 0}) {
        main.statusShown = shown;
        main.shows.clear();
        plugins->OnMenuMessage("ZelMenuBar", "StatusBar", "");
        EXPECT_EQ(main.shows, std::vector<std::string>{std::string("status_bar/") + (shown ? "3" : "1") + "/public_owner"});
    }
}
