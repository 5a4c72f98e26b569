// The tool bars, the user-information panel, the watch-list list and the left-side diagrams
// headless: their look (golden pictures), pages and clicks by injected input, and the business
// and user services of a loopback peer with its fault switches.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <functional>
#include <thread>

#include "BandTestFrame.h"
#include "../../tests/support/LogCapture.h"
#include "../../tests/support/RegionNodeBase.h"
#include "../../tests/support/SelfBlockBase.h"
#include "../../tests/support/SundryBase.h"
#include "DlgMenuFrame.h"
#include "DlgSelfBlockList.h"
#include "DlgToolBar.h"
#include "DlgToolBarEx.h"
#include "DlgUserInfo.h"
#include "GoldenImage.h"
#include "InstallFolder.h"
#include "LeftDiagrams.h"
#include "MenuMng.h"
#include "RecordingMainWnd.h"
#include "TopstripApp.h"
#include "handlers/BusinessHandlers.h"
#include "host/ILayoutWindow.h"
#include "modhost/IModulePluginMgr.h"
#include "peerkit/HttpPeer.h"
#include "platform/headless.h"
#include "quoteboard/IDrawQuoteReportSelfBlock.h"

using namespace topstrip;

namespace {

const auto* kHome = ::testing::AddGlobalTestEnvironment(bandtest::SkinnedHome());

// Pumps the thread's messages until the condition holds or the deadline passes.
bool pumpUntil(const std::function<bool()>& done, int timeoutMs = 5000)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        platform::pumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// A plain top-level window at the screen's corner, so that client and screen points agree.
class Host {
public:
    Host(int width, int height)
    {
        window = bandtest::MakeTopWindow("TopstripBarsHost", "host", WS_POPUP | WS_VISIBLE, width, height);
    }
    ~Host() { DestroyWindow(window); }
    CWnd* Wnd() const { return CWnd::FromHandle(window); }
    HWND window = nullptr;
};

CToolBarButton button(const std::string& stem, const std::string& name, int group)
{
    CToolBarButton b;
    b.style = CToolBarButton::BTN_PLAIN;
    b.id = stem;
    b.name = name;
    b.group = group;
    b.img = "btn_" + stem + "_normal.png";
    b.imgOver = "btn_" + stem + "_over.png";
    b.imgDown = "btn_" + stem + "_down.png";
    b.imgDisable = "btn_" + stem + "_disable.png";
    b.imgNewMsg = "btn_" + stem + "_normal_newmsg.png";
    b.imgOverNewMsg = "btn_" + stem + "_over_newmsg.png";
    b.imgDownNewMsg = "btn_" + stem + "_down_newmsg.png";
    b.imgDisableNewMsg = "btn_" + stem + "_disable_newmsg.png";
    return b;
}

std::vector<CToolBarButton> sixButtons()
{
    const char* stems[] = {"back", "home", "comprehensive", "drawline", "f10", "refresh"};
    const char* names[] = {"后退", "首页", "行情", "画线", "F10", "刷新"};
    std::vector<CToolBarButton> out;
    for (int i = 0; i < 6; ++i)
        out.push_back(button(stems[i], names[i], i + 1));
    return out;
}

void clickAt(HWND window, POINT client)
{
    ::ClientToScreen(window, &client);
    platform::injectMouseClick(platform::MouseButton::Left, client.x, client.y);
    platform::pumpMessages();
}

POINT centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

class Bars : public ::testing::Test {
protected:
    void SetUp() override
    {
        IModulePluginMgr::getInstance()->RegisterMainWnd(&main);
        CTopstripApp::Instance().InitInstance();
        // No business service unless a test gives one.
        CDlgToolBar::SetBusinessBaseSource([] { return std::string(); });
        CDlgUserInfo::SetUserInfoUrlSource([] { return std::string(); });
    }
    void TearDown() override
    {
        CDlgToolBar::SetBusinessBaseSource({});
        CDlgUserInfo::SetUserInfoUrlSource({});
        CDlgSelfBlockList::SetServices(nullptr, nullptr, nullptr);
        CTopstripApp::Instance().ExitInstance();
        IModulePluginMgr::getInstance()->RegisterMainWnd(nullptr);
        EXPECT_TRUE(pumpUntil([] { return CDlgToolBar::RunningMarksTasks() == 0; }));
    }
    std::unique_ptr<CDlgToolBar> MakeBar(CWnd* parent, int mode, int w, int h, std::vector<CToolBarButton> buttons)
    {
        auto bar = std::make_unique<CDlgToolBar>();
        bar->SetMode(mode);
        EXPECT_TRUE(bar->CreateBar(parent));
        bar->SetButtons(buttons);
        bar->MoveWindow(0, 0, w, h, TRUE);
        bar->ShowWindow(SW_SHOW);
        EXPECT_TRUE(bar->WaitForMarksTask(5000));
        platform::pumpMessages();
        return bar;
    }
    RecordingMainWnd main;
};

::testing::AssertionResult looks(CWnd* window, const std::string& name)
{
    HBITMAP picture = platform::renderWindow(window->m_hWnd, false);
    auto result = quorvin_test::matchesGolden(picture, name);
    DeleteObject(picture);
    return result;
}

} // namespace

TEST_F(Bars, ToolBarPagesSwitchByTheirButtons)
{
    Host host(400, 57);
    auto bar = MakeBar(host.Wnd(), kRowsFromLeft, 100, 57, sixButtons());
    ASSERT_EQ(bar->Pages().size(), 3u);
    EXPECT_TRUE(looks(bar.get(), "toolbar_rows_page1"));
    ASSERT_EQ(bar->PageButtons().size(), 3u);
    EXPECT_EQ(bar->PageButtons()[1]->getCaption(), "2");
    // "2" shows the second page's buttons only; the others are disabled.
    RECT second = *bar->PageButtons()[1]->getRectInfo().GetRect(1);
    clickAt(bar->m_hWnd, centre(second));
    EXPECT_EQ(bar->CurrentPage(), 1);
    platform::pumpMessages();
    EXPECT_FALSE(bar->Buttons()[0]->getUnitEnable());
    EXPECT_TRUE(bar->Buttons()[bar->Pages()[1].first]->getUnitEnable());
    EXPECT_TRUE(looks(bar.get(), "toolbar_rows_page2"));
    // Grown so that one page holds them all: the stored page beyond it draws the last page,
    // and no page buttons show.
    bar->MoveWindow(0, 0, 400, 57, TRUE);
    ::RedrawWindow(bar->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(bar->Pages().size(), 1u);
    EXPECT_EQ(bar->CurrentPage(), 0);
    EXPECT_TRUE(bar->Buttons()[0]->getUnitEnable());
    EXPECT_TRUE(looks(bar.get(), "toolbar_rows_onepage"));
}

TEST_F(Bars, ToolBarInEachMode)
{
    struct Case {
        int mode, w, h;
        const char* golden;
    } cases[] = {
        {kRowsFromLeft, 200, 57, "toolbar_mode0"},
        {kRowsFromRight, 200, 57, "toolbar_mode1"},
        {kColumnsFromTop, 150, 150, "toolbar_mode2"},
        {kColumnsFromBottom, 150, 150, "toolbar_mode3"},
    };
    Host host(400, 400);
    for (const Case& c : cases) {
        auto bar = MakeBar(host.Wnd(), c.mode, c.w, c.h, sixButtons());
        EXPECT_GE(bar->Pages().size(), 2u) << c.golden;
        EXPECT_TRUE(looks(bar.get(), c.golden));
        bar->DestroyWindow();
    }
}

TEST_F(Bars, MarksFollowTheBusinessService)
{
    peerkit::HttpPeer peer{peerkit::HttpPeerOptions{"business", 0, 60000}};
    auto business = peerhandlers::addBusinessRoutes(peer);
    ASSERT_TRUE(peer.start());
    const std::string base = peer.baseUrl() + peerhandlers::businessBase;
    CDlgToolBar::SetBusinessBaseSource([base] { return base; });
    Host host(400, 57);
    std::vector<CToolBarButton> buttons = {button("web2", CDlgToolBar::kResearchReport, 1),
                                           button("zlzz", CDlgToolBar::kMainForce, 2)};
    auto bar = MakeBar(host.Wnd(), kRowsFromLeft, 300, 57, buttons);
    auto marks = [&] { return bar->Marks(); };
    EXPECT_TRUE(marks()[CDlgToolBar::kResearchReport]);
    EXPECT_TRUE(marks()[CDlgToolBar::kMainForce]);
    EXPECT_TRUE(looks(bar.get(), "toolbar_marks"));
    // The post fails: the marks stay as they were.
    peerkit::HttpFaults failing;
    failing.serverError = true;
    peer.setFaults(failing);
    bar->QueueMarksTask();
    ASSERT_TRUE(bar->WaitForMarksTask(5000));
    EXPECT_TRUE(marks()[CDlgToolBar::kResearchReport]);
    EXPECT_TRUE(marks()[CDlgToolBar::kMainForce]);
    // A code failure clears the research mark; an answer without the flag clears it too.
    peer.setFaults({});
    for (const char* reply : {R"({"code":3,"msg":"busy"})", R"({"code":0,"data":{}})"}) {
        bar->SetButtonNewMsg(CDlgToolBar::kResearchReport, true);
        business->setResearchReply(reply);
        bar->QueueMarksTask();
        ASSERT_TRUE(bar->WaitForMarksTask(5000));
        EXPECT_FALSE(marks()[CDlgToolBar::kResearchReport]) << reply;
    }
    // Clicking the main-force button clears its mark at once and reports it seen.
    peer.clearRequests();
    const RECT zlzz = *bar->Buttons()[1]->getRectInfo().GetRect(1);
    clickAt(bar->m_hWnd, centre(zlzz));
    EXPECT_FALSE(marks()[CDlgToolBar::kMainForce]);
    ASSERT_TRUE(pumpUntil([&] { return peer.requestCount(peerhandlers::mainForceStatePath) >= 1; }));
    const auto seen = peer.requests(peerhandlers::mainForceStatePath).front();
    EXPECT_EQ(seen.query.find("zlzzState")->second, "1");
    EXPECT_EQ(seen.query.find("zlzzType")->second, "3");
    // The click also carried out the button's own action (a quote browser page).
    EXPECT_FALSE(main.sent.empty());
}

TEST_F(Bars, ASlowReplyAfterTheBarIsGoneTouchesNothing)
{
    peerkit::HttpPeer peer{peerkit::HttpPeerOptions{"business", 0, 60000}};
    peerhandlers::addBusinessRoutes(peer);
    peerkit::HttpFaults slow;
    slow.slowMs = 400;
    peer.setFaults(slow);
    ASSERT_TRUE(peer.start());
    const std::string base = peer.baseUrl() + peerhandlers::businessBase;
    CDlgToolBar::SetBusinessBaseSource([base] { return base; });
    {
        Host host(400, 57);
        auto bar = std::make_unique<CDlgToolBar>();
        ASSERT_TRUE(bar->CreateBar(host.Wnd()));
        bar->SetButtons({button("web2", CDlgToolBar::kResearchReport, 1)});
        ASSERT_TRUE(pumpUntil([&] { return peer.requestCount(peerhandlers::researchRemindPath) >= 1; }));
        bar->DestroyWindow();
    } // the bar object is gone while its request waits
    EXPECT_TRUE(pumpUntil([] { return CDlgToolBar::RunningMarksTasks() == 0; }));
}

TEST_F(Bars, ExtendedBarSplitsItsRowsAndFillsThemFromTheDocument)
{
    Host host(1280, 600);
    CDlgToolBarEx horizontal(host.Wnd(), 0);
    ASSERT_TRUE(horizontal.CreateBar(host.Wnd()));
    horizontal.MoveWindow(0, 0, 1280, 57, TRUE);
    horizontal.ShowWindow(SW_SHOW);
    ASSERT_TRUE(horizontal.BeginBar()->WaitForMarksTask(5000));
    platform::pumpMessages();
    RECT begin{};
    horizontal.BeginBar()->GetClientRect(&begin);
    EXPECT_EQ(begin.right, int(1280 * horizontal.BeginSize()));
    EXPECT_GT(horizontal.BeginBar()->Buttons().size(), 10u);
    EXPECT_EQ(horizontal.BeginBar()->Mode(), kRowsFromLeft);
    EXPECT_EQ(horizontal.EndBar()->Mode(), kRowsFromRight);
    EXPECT_EQ(horizontal.EndBar()->Spacing().groupGap, 15);
    EXPECT_TRUE(looks(&horizontal, "toolbar_horizontal_1280"));

    CDlgToolBarEx vertical(host.Wnd(), 1);
    ASSERT_TRUE(vertical.CreateBar(host.Wnd()));
    vertical.MoveWindow(0, 0, 150, 600, TRUE);
    vertical.ShowWindow(SW_SHOW);
    platform::pumpMessages();
    EXPECT_EQ(vertical.BeginBar()->Mode(), kColumnsFromTop);
    EXPECT_EQ(vertical.BeginBar()->Spacing().bottom, 18);
    EXPECT_TRUE(looks(&vertical, "toolbar_vertical"));
}

// The left column of 首页 under the user panel (1600 x 900: 620 pixels): the vertical bar shows
// its five captioned groups, 定策略 to 学技能, on one page, not one group a page behind page
// buttons.
TEST_F(Bars, TheShippedVerticalBarShowsItsGroupsOnOnePage)
{
    Host host(150, 620);
    CDlgToolBarEx vertical(host.Wnd(), 1);
    ASSERT_TRUE(vertical.CreateBar(host.Wnd()));
    vertical.MoveWindow(0, 0, 150, 620, TRUE);
    vertical.ShowWindow(SW_SHOW);
    platform::pumpMessages();
    CDlgToolBar& begin = *vertical.BeginBar();
    EXPECT_EQ(begin.Pages().size(), 1u) << "page buttons instead of the groups";
    EXPECT_TRUE(begin.PageButtons().empty());
    int shown = 0;
    for (const auto& button : begin.Buttons())
        shown += button->getUnitEnable() && !IsRectEmpty(button->getRectInfo().GetRect(1));
    EXPECT_EQ(shown, 15) << "the five captions and their ten buttons";
}

// The shipped bar's web buttons each open their own page: 活动 is not 直播's page.
TEST_F(Bars, EachWebButtonOfTheShippedBarOpensItsOwnPage)
{
    Host host(1280, 600);
    CDlgToolBarEx horizontal(host.Wnd(), 0);
    ASSERT_TRUE(horizontal.CreateBar(host.Wnd()));
    horizontal.MoveWindow(0, 0, 1280, 57, TRUE);
    horizontal.ShowWindow(SW_SHOW);
    ASSERT_TRUE(horizontal.BeginBar()->WaitForMarksTask(5000));
    ASSERT_TRUE(horizontal.EndBar()->WaitForMarksTask(5000));
    platform::pumpMessages();
    std::map<std::string, std::string> pages; // caption -> the page it asked for
    for (CDlgToolBar* bar : {horizontal.BeginBar(), horizontal.EndBar()})
        for (const auto& button : bar->Buttons()) {
            const std::string caption = button->getName();
            if (caption != "直播" && caption != "研报分析" && caption != "龙虎榜" && caption != "活动")
                continue;
            main.sent.clear();
            clickAt(bar->m_hWnd, centre(*button->getRectInfo().GetRect(1)));
            ASSERT_EQ(main.sent.size(), 1u) << caption;
            EXPECT_EQ(main.sent[0].record.GetParamText("toolbar_id"), "openQuoteBrowser") << caption;
            pages[caption] = main.sent[0].record.GetParamText("toolbar_option");
        }
    ASSERT_EQ(pages.size(), 4u);
    EXPECT_EQ(pages["直播"], "zhibo");
    EXPECT_EQ(pages["活动"], "activity") << "活动 opened another button's page";
}

namespace {

// The page that hosts the band: it sizes the band as asked.
class SizingLayout : public ILayoutPanel, public ILayoutWindow {
public:
    explicit SizingLayout(CWnd* band) : band(band) {}
    ILayoutWindow* GetLayoutWindow() override { return this; }
    int ActivateWindow(IBizWindow*) override { return 0; }
    void TogglePane() override {}
    int OpenLayout(const std::string&, const std::string&, const std::string&, int, int) override { return 0; }
    int ResizeHost(int cx, int cy) override
    {
        heights.push_back(cy);
        band->MoveWindow(0, 0, cx, cy, TRUE);
        return 1;
    }
    int AddLinkageListener(int, IBizWindow*) override { return 1; }
    int RemoveLinkageListener(int, IBizWindow*) override { return 1; }
    std::string GetLayoutKeyOf(IBizWindow*) override { return "[public_owner]menu_frame"; }
    int SendLinkage(int, CLinkageParam*, LPARAM, int) override { return 0; }
    int RegisterHotKey(int, int, int, IBizWindow*) override { return 0; }
    int UnregisterHotKey(int, int, IBizWindow*) override { return 0; }
    int GetHostId() override { return 0; }
    int SetHostCaption(const std::string&) override { return 0; }
    CWnd* band;
    std::vector<int> heights;
};

} // namespace

TEST_F(Bars, TheBandCarriesTheToolBarShownHiddenAndDroppedDown)
{
    Host host(1280, 200);
    CDlgMenuFrame* frame = CTopstripApp::Instance().Manager()->MenuFrame(host.window);
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->ToolBar(), nullptr);
    SizingLayout layout(frame);
    frame->SetBizContext(&main, &layout, nullptr);
    frame->ShowWindow(SW_SHOW);
    if (frame->IsAutoHide())
        frame->ToggleAutoHide();
    frame->SetToolBarShown(5);
    ASSERT_TRUE(frame->ToolBar()->BeginBar()->WaitForMarksTask(5000));
    for (int width : {1280, 800}) {
        frame->MoveWindow(0, 0, width, 88, TRUE);
        platform::pumpMessages();
        EXPECT_EQ(frame->BandHeight(), 88);
        EXPECT_TRUE(looks(frame, "band_toolbar_" + std::to_string(width)));
    }
    // Hidden: the band is the menu bar alone.
    frame->SetToolBarShown(0);
    EXPECT_EQ(layout.heights.back(), 31);
    EXPECT_EQ(frame->BandHeight(), 31);
    frame->SetToolBarShown(5);
    EXPECT_EQ(layout.heights.back(), 88);
    // Auto-hide: the band shrinks to the menu bar and the tool bar drops down under it on 2030.
    frame->MoveWindow(0, 0, 1280, 88, TRUE);
    frame->ToggleAutoHide();
    EXPECT_EQ(layout.heights.back(), 31);
    EXPECT_EQ(::GetParent(frame->ToolBarWindow()), frame->PopupFrame()->m_hWnd);
    EXPECT_EQ(SendMessage(frame->m_hWnd, CDlgMenuFrame::kShowAutoToolBar, 0, SW_SHOW), 0);
    EXPECT_TRUE(IsWindowVisible(frame->PopupFrame()->m_hWnd));
    RECT dropped{}, band{};
    frame->PopupFrame()->GetWindowRect(&dropped);
    frame->GetWindowRect(&band);
    EXPECT_EQ(dropped.top, band.top + 31);
    EXPECT_EQ(dropped.bottom - dropped.top, 57);
    platform::pumpMessages();
    EXPECT_TRUE(looks(frame->PopupFrame(), "toolbar_dropped_down"));
    SendMessage(frame->m_hWnd, CDlgMenuFrame::kShowAutoToolBar, 0, 0);
    EXPECT_FALSE(IsWindowVisible(frame->PopupFrame()->m_hWnd));
    // Back: the tool bar is the band's child again and the band 88 high.
    frame->ToggleAutoHide();
    EXPECT_EQ(::GetParent(frame->ToolBarWindow()), frame->m_hWnd);
    EXPECT_EQ(layout.heights.back(), 88);
    frame->DestroyWindow();
}

namespace {

// The user service of a test: its answers and head pictures as the test sets them.
struct UserService {
    peerkit::HttpPeer peer{peerkit::HttpPeerOptions{"user", 0, 60000}};
    std::mutex lock;
    std::string answer;
    std::string picture;
    UserService()
    {
        peer.post("/userInfo", [this](const peerkit::HttpRequestView&) {
            std::lock_guard<std::mutex> guard(lock);
            return peerkit::HttpReply::json(answer);
        });
        peer.get("/head.png", [this](const peerkit::HttpRequestView&) {
            std::lock_guard<std::mutex> guard(lock);
            peerkit::HttpReply reply;
            reply.body = picture;
            reply.contentType = "image/png";
            return reply;
        });
    }
    // The peer ends first: a request still under way reads the answers and their lock, which
    // go before the peer (declared after it).
    ~UserService() { peer.stop(); }
    void set(const std::string& text, const std::string& bytes)
    {
        std::lock_guard<std::mutex> guard(lock);
        answer = text;
        picture = bytes;
    }
    std::string head() const { return peer.baseUrl() + "/head.png"; }
};

std::string pngOf(int size, COLORREF colour)
{
    platform::CImage image;
    image.Create(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            image.SetPixel(x, y, colour, 255);
    const std::string path = (testhome::home() / "head.png").string();
    image.SavePng(path);
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

TEST_F(Bars, UserPanelShowsTheAccountAndKeepsItOnBadAnswers)
{
    UserService service;
    ASSERT_TRUE(service.peer.start());
    const std::string url = service.peer.baseUrl() + "/userInfo";
    CDlgUserInfo::SetUserInfoUrlSource([url] { return url; });
    service.set(R"({"code":0,"data":{"nickName":"","mphone":"13800000001","headPic":")" + service.head() + "\"}}",
                pngOf(96, RGB(64, 132, 214)));
    Host host(150, 150);
    CDlgUserInfo panel;
    ASSERT_TRUE(panel.CreatePanel(host.Wnd()));
    panel.MoveWindow(0, 0, 150, 150, TRUE);
    panel.ShowWindow(SW_SHOW);
    ASSERT_TRUE(panel.WaitForRequests(1, 5000));
    platform::pumpMessages();
    EXPECT_EQ(panel.Record().name, "13800000001");
    EXPECT_EQ(panel.HeadPictureSize().cx, 96);
    EXPECT_TRUE(looks(&panel, "user_panel"));

    LogCapture logs;
    // No data object: the record stays and the answer is logged.
    service.set(R"({"code":0})", pngOf(20, RGB(200, 0, 0)));
    SendMessage(panel.m_hWnd, WM_TIMER, CDlgUserInfo::kRefreshTimer, 0);
    ASSERT_TRUE(panel.WaitForRequests(2, 5000));
    EXPECT_EQ(panel.Record().name, "13800000001");
    EXPECT_EQ(logs.count("[{\"code\":0}]"), 1u); // "valueRoot无法解析[...]" with the answer
    // A head picture over 2 MB is refused; the one shown stays.
    service.set(R"({"code":0,"data":{"nickName":"\u5f20\u4e09","headPic":")" + service.head() + "\"}}",
                std::string(size_t(3) << 20, 'x'));
    SendMessage(panel.m_hWnd, WM_TIMER, CDlgUserInfo::kRefreshTimer, 0);
    ASSERT_TRUE(panel.WaitForRequests(3, 5000));
    EXPECT_EQ(panel.Record().name, "张三");
    EXPECT_EQ(panel.HeadPictureSize().cx, 96);
    EXPECT_EQ(logs.count("URLDownloadToFile ERROR"), 1u);
    // Without the service's address nothing is sent; each tick logs it again.
    CDlgUserInfo::SetUserInfoUrlSource([] { return std::string(); });
    service.peer.clearRequests();
    SendMessage(panel.m_hWnd, WM_TIMER, CDlgUserInfo::kRefreshTimer, 0);
    ASSERT_TRUE(panel.WaitForRequests(4, 5000));
    EXPECT_EQ(service.peer.requestCount("/userInfo"), 0u);
    EXPECT_EQ(logs.count("get user info error:"), 1u);
    // A click opens the user centre in the quote browser.
    clickAt(panel.m_hWnd, {70, 130});
    ASSERT_EQ(main.sent.size(), 1u);
    EXPECT_EQ(main.sent[0].msgId, 1004);
    EXPECT_EQ(main.sent[0].record.GetParamText("toolbar_id"), "openQuoteBrowser");
    EXPECT_EQ(main.sent[0].record.GetParamText("toolbar_option"), "usercenter");
    panel.DestroyWindow();
}

namespace {

class Groups : public CSelfBlockBase {
public:
    std::vector<std::pair<std::string, int>> groups;
    ISelfBlockCallBacker* listener = nullptr;
    int lists = 0, syncs = 0;
    void registerCallBacker(ISelfBlockCallBacker* c) override { listener = c; }
    void unregisterCallBacker(ISelfBlockCallBacker* c) override
    {
        if (listener == c)
            listener = nullptr;
    }
    common::Result syncFromServer(const std::string&) override
    {
        ++syncs;
        return common::Result::ok();
    }
    common::Result getGroupList(std::vector<std::string>& names) override
    {
        ++lists;
        for (auto& g : groups)
            names.push_back(g.first);
        return common::Result::ok();
    }
    int getGroupStockCount(const std::string& name) override
    {
        for (auto& g : groups)
            if (g.first == name)
                return g.second;
        return -1;
    }
};

class Report : public IDrawQuoteReportSelfBlock {
public:
    int ShowBlock(const std::string&) override { return 1; }
    void SetCurBlock(const std::string& group) override { shown.push_back(group); }
    std::vector<std::string> shown;
};

class Tools : public CSundryBase {
public:
    void ManageSelfBlocks(CWnd* parent) override { managed.push_back(parent); }
    std::vector<CWnd*> managed;
};

} // namespace

TEST_F(Bars, WatchListGroupsCollapseSwitchAndFollowTheManager)
{
    Groups groups;
    groups.groups = {{"默认分组", 12}, {"短线", 3}, {"一二三四五六七", 5}};
    Report report;
    Tools tools;
    CDlgSelfBlockList::SetServices(&groups, &report, &tools);
    Host host(150, 400);
    CDlgSelfBlockList list(false);
    ASSERT_TRUE(list.CreateList(host.Wnd()));
    list.MoveWindow(0, 0, 150, 400, TRUE);
    list.ShowWindow(SW_SHOW);
    platform::pumpMessages();
    EXPECT_EQ(groups.syncs, 1); // shown: the manager reloads every group
    CDlgToolBar* bar = list.GroupBar();
    std::vector<std::string> captions;
    for (const auto& b : bar->Buttons())
        captions.push_back(b->getCaption());
    EXPECT_EQ(captions, (std::vector<std::string>{"  默认自选股(12)", "  自定义板块", "    短线(3)",
                                                  "    一二三四五六...(5)"}));
    EXPECT_EQ(list.CurrentGroup(), "默认分组");
    EXPECT_EQ(report.shown, std::vector<std::string>{"默认分组"});
    EXPECT_TRUE(looks(&list, "selfblock_expanded"));
    // A group clicked switches the self-selected report to it.
    clickAt(bar->m_hWnd, centre(*bar->Buttons()[2]->getRectInfo().GetRect(1)));
    EXPECT_EQ(report.shown.back(), "短线");
    // The header collapses the groups under it (hidden) and expands them again.
    const POINT header = centre(*bar->Buttons()[1]->getRectInfo().GetRect(1));
    clickAt(bar->m_hWnd, header);
    EXPECT_FALSE(list.Expanded());
    EXPECT_TRUE(looks(&list, "selfblock_collapsed"));
    clickAt(bar->m_hWnd, header);
    EXPECT_TRUE(list.Expanded());
    // The current group removed in the manager: after the rebuild the first group is current.
    // Several notices within the delay make one rebuild.
    groups.groups.erase(groups.groups.begin() + 1);
    const int before = groups.lists;
    for (int i = 0; i < 3; ++i)
        list.onSelfBlockChanged();
    ASSERT_TRUE(pumpUntil([&] { return groups.lists > before; }));
    EXPECT_EQ(groups.lists, before + 1);
    EXPECT_FALSE(KillTimer(list.m_hWnd, CDlgSelfBlockList::kRebuildTimer)); // nothing more pending
    EXPECT_EQ(list.CurrentGroup(), "默认分组");
    EXPECT_EQ(report.shown.back(), "默认分组");
    EXPECT_EQ(list.GroupBar()->Buttons().size(), 3u);
    // The manager button clears the current group and opens the manager a moment later.
    CDlgToolBar* managerBar = list.ManagerBar();
    clickAt(managerBar->m_hWnd, centre(*managerBar->Buttons()[0]->getRectInfo().GetRect(1)));
    EXPECT_EQ(list.CurrentGroup(), "");
    ASSERT_TRUE(pumpUntil([&] { return !tools.managed.empty(); }));
    EXPECT_EQ(tools.managed, std::vector<CWnd*>{nullptr});
    list.DestroyWindow();
    EXPECT_EQ(groups.listener, nullptr);
}

TEST_F(Bars, AGroupChosenElsewhereStaysThroughARebuild)
{
    Groups groups;
    groups.groups = {{"默认分组", 12}, {"沪深精选", 150}};
    Report report;
    CDlgSelfBlockList::SetServices(&groups, &report, nullptr);
    Host host(150, 400);
    CDlgSelfBlockList list(false);
    ASSERT_TRUE(list.CreateList(host.Wnd()));
    platform::pumpMessages();
    EXPECT_EQ(report.shown, std::vector<std::string>{"默认分组"});
    // The menu's (or the tool bar's) group entry switched the report; then the manager tells
    // of a change (the groups loaded, a count changed): the report keeps the chosen group.
    report.SetCurBlock("沪深精选");
    const int before = groups.lists;
    list.onSelfBlockChanged();
    ASSERT_TRUE(pumpUntil([&] { return groups.lists > before; }));
    EXPECT_EQ(report.shown.back(), "沪深精选");
    list.DestroyWindow();
}

namespace {

class HostNode : public quorvin_test::CRegionNodeBase {
public:
    explicit HostNode(HWND host) : host(host) {}
    HWND GetHostWnd() override { return host; }
    HWND host;
};

} // namespace

TEST_F(Bars, LeftDiagramsAreOnePerProcessWithWindowsThatComeAndGo)
{
    struct Case {
        const char* name;
        CDrawBase* element;
    } cases[] = {
        {"LeftMenuBar", CLeftMenuBar::Instance()},   {"leftmenubar", CLeftMenuBar::Instance()},
        {"Left", CLeftUserInfo::Instance()},        {"SELFBLOCKLIST", CSelfBlockList::Instance()},
        {"LeftMenuBarX", nullptr},                  {"Nothing", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DiagramInstance(c.name), c.element) << c.name;

    Host host(400, 600);
    HostNode node(host.window);
    CLeftMenuBar* bar = CLeftMenuBar::Instance();
    bar->SetRegionNode(&node);
    bar->SetRect({0, 0, 150, 400});
    ASSERT_EQ(bar->Create(nullptr), 1);
    CDlgToolBarEx* first = bar->Window();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(::GetParent(first->m_hWnd), host.window);
    EXPECT_TRUE(first->IsVertical());
    bar->SetStyle(1);
    EXPECT_EQ(bar->Draw(nullptr), 0);
    EXPECT_EQ(bar->Release(), 0);
    EXPECT_EQ(bar->Window(), nullptr);
    EXPECT_EQ(bar->Draw(nullptr), -1);
    ASSERT_EQ(bar->Create(nullptr), 1); // the next page: the same element, a new window
    ASSERT_NE(bar->Window(), nullptr);
    bar->Release();

    // The user panel follows the element's rectangle every time it is drawn.
    CLeftUserInfo* user = CLeftUserInfo::Instance();
    user->SetRegionNode(&node);
    user->SetRect({0, 0, 150, 150});
    user->Create(nullptr);
    user->SetStyle(1);
    user->SetRect({0, 200, 150, 350});
    EXPECT_EQ(user->Draw(nullptr), 0);
    RECT placed{};
    user->Window()->GetWindowRect(&placed);
    EXPECT_EQ(placed.top, 200);
    user->Release();

    // Font-scale notices reach only a list made with "enableFontScale".
    Groups groups;
    groups.groups = {{"默认分组", 1}};
    CDlgSelfBlockList::SetServices(&groups, nullptr, nullptr);
    CSelfBlockList* list = CSelfBlockList::Instance();
    list->SetRegionNode(&node);
    ASSERT_EQ(list->Create(nullptr), 1);
    list->OnLayoutNotify(CSelfBlockList::kFontScaleChanged, nullptr);
    EXPECT_FALSE(KillTimer(list->Window()->m_hWnd, CDlgSelfBlockList::kRebuildTimer));
    list->Release();
    for (CDrawBase* element : {static_cast<CDrawBase*>(bar), static_cast<CDrawBase*>(user),
                               static_cast<CDrawBase*>(list)})
        element->SetRegionNode(nullptr);
}

// The tool-bar service marks a button of the left tool bar, in both of its rows, also when the
// left bar's page came after the band; the band's own horizontal bar keeps its marks.
TEST_F(Bars, TheServiceMarksTheLeftToolBarOnly)
{
    CMxMenuMng* manager = CTopstripApp::Instance().Manager();
    IToolBar* tools = manager;
    const std::string name = "智能客服"; // on both the horizontal and the vertical bar
    tools->MarkButton(name);              // no band yet: nothing to mark, nothing breaks
    Host host(1280, 700);
    CDlgMenuFrame* frame = manager->MenuFrame(host.window);
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->ToolBar(), nullptr);
    tools->MarkButton(name); // no left bar yet
    HostNode node(host.window);
    CLeftMenuBar* left = CLeftMenuBar::Instance();
    left->SetRegionNode(&node);
    left->SetRect({0, 100, 150, 700});
    ASSERT_EQ(left->Create(nullptr), 1);
    CDlgToolBarEx* vertical = left->Window();
    ASSERT_NE(vertical, nullptr);
    tools->MarkButton(name);
    for (CDlgToolBar* row : {vertical->BeginBar(), vertical->EndBar()}) {
        const auto marks = row->Marks();
        EXPECT_TRUE(marks.count(name) && marks.at(name)) << "left bar row not marked";
    }
    for (CDlgToolBar* row : {frame->ToolBar()->BeginBar(), frame->ToolBar()->EndBar()})
        EXPECT_EQ(row->Marks().count(name), 0u) << "the horizontal bar was marked";
    left->Release();
    left->SetRegionNode(nullptr);
    frame->DestroyWindow();
}
