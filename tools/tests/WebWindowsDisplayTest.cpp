// The tools' web windows on screen under Xvfb, on pages of a loopback HTTP peer: the page pane
// copying its title into its parent and keeping Enter and Escape, the page window showing its
// page, the pop-up's page filling it.
#include "DisplayTestSupport.h"

#include <algorithm>
#include <filesystem>

#include "SundryObj.h"
#include "common/Convert.h"
#include "TestPaths.h"
#include "info/InfoDialogs.h"
#include "peerkit/HttpPeer.h"
#include "platform/headless.h"
#include "platform/web.h"
#include "protocol/PageProtocol.h"
#include "skin/VeneerApi.h"
#include "skin/VeneerExports.h"
#include "web/DHtmlShowDlg.h"
#include "web/DlgCefPop.h"

using namespace quorvin_test;
using namespace tools;
namespace web = platform::web;

namespace {

::testing::Environment* const displayEnvironment = ::testing::AddGlobalTestEnvironment(new DisplayEnvironment);

constexpr const char* kRedPage =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>系统公告</title></head>"
    "<body style=\"margin:0;background:#ff0000\"></body></html>";

class WebWindowsDisplayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        peer = new peerkit::HttpPeer;
        peer->get("/red.html", [](const peerkit::HttpRequestView&) {
            peerkit::HttpReply reply;
            reply.contentType = "text/html; charset=utf-8";
            reply.body = Convert::gbk_2_utf8(kRedPage); // the source's texts are GBK
            return reply;
        });
        ASSERT_TRUE(peer->start().success);
        web::RuntimeSettings settings;
        settings.extensionFolder = testpaths::installFolder("/bin/webext");
        settings.cacheFolder = testpaths::installFolder("/kwodata/browsercache");
        settings.serviceOrigins = {pageproto::originOf(peer->baseUrl())};
        ASSERT_EQ(web::startRuntime(settings), web::StartResult::Started);
    }
    static void TearDownTestSuite()
    {
        web::stopRuntime();
        delete peer;
        peer = nullptr;
    }
    static std::string page() { return peer->baseUrl() + "/red.html"; }
    static peerkit::HttpPeer* peer;
};
peerkit::HttpPeer* WebWindowsDisplayTest::peer = nullptr;

} // namespace

TEST_F(WebWindowsDisplayTest, PanePutsThePageTitleIntoItsParentAndKeepsEnterAndEscape)
{
    // Skinned as the client skins its dialogs, when they first show (the program's cases see
    // the client's look: tests/support/ClientLook.h).
    CWelcomeDlg welcome;
    ASSERT_TRUE(welcome.CreateOver(nullptr)); // the template's size, as without a configured one
    welcome.SetWindowPos(nullptr, 100, 100, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
    welcome.ShowWindow(SW_SHOW);
    ASSERT_NE(welcome.pane(), nullptr);
    ASSERT_TRUE(welcome.pane()->Navigate(page()));
    HWND window = welcome.GetSafeHwnd();
    ASSERT_TRUE(runUntil([&] { return welcome.GetWindowText() == "系统公告"; }, kPageGuard));
    ASSERT_TRUE(runUntil([&] { return screenPixel(window, 250, 100) == RGB(255, 0, 0); }, kPageGuard));
    // Under the page, the tick box at the left and "确认" at the right are on screen after the
    // page has named the window: each shows its text (darker pixels than its face) in its place.
    for (const int id : {kWelcomeNotTodayId, kWelcomeConfirmId}) {
        CWnd* control = welcome.GetDlgItem(id);
        ASSERT_NE(control, nullptr);
        EXPECT_TRUE(control->IsWindowVisible()) << id;
        CRect place;
        control->GetWindowRect(&place);
        welcome.ScreenToClient(&place);
        CRect frame;
        welcome.GetWindowRect(&frame);
        CRect client;
        welcome.GetClientRect(&client);
        welcome.ClientToScreen(&client);
        const int dx = client.left - frame.left, dy = client.top - frame.top;
        HBITMAP shot = platform::captureScreenshot(window);
        ASSERT_NE(shot, nullptr);
        BITMAP info{};
        GetObject(shot, sizeof info, &info);
        int dark = 0;
        for (int y = std::max(0, place.top + dy); y < std::min<int>(info.bmHeight, place.bottom + dy); ++y)
            for (int x = std::max(0, place.left + dx); x < std::min<int>(info.bmWidth, place.right + dx); ++x) {
                const uint32_t pixel = static_cast<const uint32_t*>(info.bmBits)[size_t(y) * size_t(info.bmWidth) + size_t(x)];
                if (((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF) < 3 * 96)
                    ++dark;
            }
        DeleteObject(shot);
        EXPECT_GT(dark, 20) << "control " << id << " at " << place.left << "," << place.top << " "
                            << place.Width() << "x" << place.Height() << " is not drawn";
    }
    ::SendMessage(welcome.pane()->GetSafeHwnd(), WM_COMMAND, IDOK, 0);
    ::SendMessage(welcome.pane()->GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(::IsWindowVisible(welcome.pane()->GetSafeHwnd()));
    welcome.DestroyWindow();
}

TEST_F(WebWindowsDisplayTest, PageWindowAndPopupShowTheirPages)
{
    CSundryObj service(CSundryObj::Environment{});
    ASSERT_EQ(service.ShowHtmlPage(page(), "笔记", nullptr), 1);
    HWND shown = service.HtmlPageWindow()->GetSafeHwnd();
    ASSERT_TRUE(runUntil([&] { return screenPixel(shown, 400, 300) == RGB(255, 0, 0); }, kPageGuard));

    ::SendMessage(shown, WM_COMMAND, IDCANCEL, 0); // hidden, out of the pop-up's picture
    EXPECT_FALSE(::IsWindowVisible(shown));

    const RECT corner{0, 0, 550, 300};
    ASSERT_EQ(service.ShowWebPopup(page(), "资讯", &corner), 1);
    HWND popup = service.WebPopup()->GetSafeHwnd();
    CRect place;
    ::GetWindowRect(popup, &place);
    EXPECT_EQ(place.Size(), CSize(550, 400));
    ASSERT_TRUE(runUntil([&] { return screenPixel(popup, 275, 200) == RGB(255, 0, 0); }, kPageGuard));
    // Larger, the page follows.
    ::MoveWindow(popup, 100, 100, 800, 600, TRUE);
    EXPECT_TRUE(runUntil([&] { return screenPixel(popup, 700, 500) == RGB(255, 0, 0); }, kPageGuard));
    HBITMAP shot = platform::captureScreenshot(popup);
    if (shot) {
        std::filesystem::create_directories(testpaths::buildFolder("/tools-web-shots"));
        platform::saveBitmapPng(shot, testpaths::buildFolder("/tools-web-shots/popup.png"));
        ::DeleteObject(shot);
    }
}
