// The tools' pop-up browser headless: its placement, minimum size, the live room's question on
// close, the maximise that closes a live pop-up, the live-status reply and its one opening.
#include <gtest/gtest.h>

#include "OwnerFixture.h"
#include "SundryObj.h"
#include "web/DlgCefPop.h"

using namespace tools;
using WebPopup = tools_test::OwnerFixture;

namespace {

// Both counters are shared by every pop-up in the process. Clearing them before and after a test
// keeps one test's opening or closing from deciding the next one's result.
struct ResetLiveState {
    ResetLiveState() { CDlgCefPop::externalOpenCount() = CDlgCefPop::checkOnClose() = 0; }
    ~ResetLiveState() { CDlgCefPop::externalOpenCount() = CDlgCefPop::checkOnClose() = 0; }
};

} // namespace

TEST(LiveReply, OnlyARunningBroadcastAsTextCodeGivesItsAddress)
{
    // The object is cut out of the surrounding text and may hold a comment. The code has to be the
    // text "301"; the number 301 gives nothing. The address is returned whatever its scheme, so
    // the caller must check it before opening.
    struct Case {
        const char* reply;
        const char* address;
    } cases[] = {
        {R"j(HTTP junk {"code":"301","data":"http://live.example/room"} trailing)j", "http://live.example/room"},
        {R"j({"code":"301", /* comment */ "data":"javascript:alert(1)"})j", "javascript:alert(1)"},
        {R"j({"code":301,"data":"http://live.example/room"})j", ""},
        {R"j({"code":"200","data":"http://live.example/room"})j", ""},
        {R"j({"code":"301","data":""})j", ""},
        {R"j(} no object {)j", ""},
        {R"j({"code":"301","data":)j", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(liveAddressFromReply(c.reply), c.address) << c.reply;
    // Scheme and host are kept, port 9443 is replaced by 8081, and path and query are dropped. An
    // ftp address gives no server.
    EXPECT_EQ(liveStatusServer("https://live.example:9443/room?id=1"), "https://live.example:8081");
    EXPECT_EQ(liveStatusServer("ftp://live.example/"), "");
}

TEST(PopupPlacement, FiveHundredFiftyWideGoesToTheLowerRightCorner)
{
    bool centre = false;
    // The rectangle is 550 wide, so its position and height of 890 are ignored: 1600 - 550 = 1050
    // and 1000 - 400 = 600. One pixel wider below keeps its rectangle and asks for centring
    // instead.
    EXPECT_EQ(popupPlacement(CRect(10, 10, 560, 900), 1600, 1000, centre), CRect(1050, 600, 1600, 1000));
    EXPECT_FALSE(centre);
    EXPECT_EQ(popupPlacement(CRect(10, 10, 561, 300), 1600, 1000, centre), CRect(10, 10, 561, 300));
    EXPECT_TRUE(centre);
}

TEST_F(WebPopup, ServiceKeepsOnePopupThatAsksBeforeClosingTheLiveRoom)
{
    ResetLiveState reset;
    CSundryObj::Environment environment;
    HWND frame = owner->handle;
    environment.mainFrame = [frame] { return frame; };
    CSundryObj service(environment);
    // An empty address is refused with 0.
    EXPECT_EQ(service.ShowWebPopup("", "空", nullptr), 0);
    const RECT wanted{0, 0, 640, 480};
    ASSERT_EQ(service.ShowWebPopup("http://127.0.0.1:1/live", "股市直播", &wanted), 1);
    // The service keeps this pop-up and uses it again for the next address, so the pointer and its
    // handle stay good through the later calls.
    CDlgCefPop* popup = service.WebPopup();
    HWND window = popup->GetSafeHwnd();
    EXPECT_EQ(popup->GetWindowText(), "股市直播");
    CRect place;
    popup->GetWindowRect(&place);
    EXPECT_EQ(place.Size(), CSize(640, 480));

    MINMAXINFO limits{};
    ::SendMessage(window, WM_GETMINMAXINFO, 0, LPARAM(&limits));
    EXPECT_EQ(limits.ptMinTrackSize.x, 350);
    EXPECT_EQ(limits.ptMinTrackSize.y, 230);

    std::vector<std::string> asked;
    int answer = IDNO;
    // Replaces the message box, which would block a test. The answer is captured by reference, so
    // changing it later changes the reply to the next question.
    popup->m_ask = [&](const std::string& text, const std::string&) {
        asked.push_back(text);
        return answer;
    };
    ::SendMessage(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(asked, std::vector<std::string>{"是否关闭直播窗口?"});
    EXPECT_TRUE(::IsWindowVisible(window)); // "No" keeps it
    answer = IDYES;
    ::SendMessage(window, WM_CLOSE, 0, 0);
    EXPECT_FALSE(::IsWindowVisible(window));
    // Closing hides the window without destroying it, which lets the next call show the same
    // handle again.
    EXPECT_TRUE(::IsWindow(window));

    // The same window again; another title closes without a question.
    ASSERT_EQ(service.ShowWebPopup("http://127.0.0.1:1/news", "资讯", &wanted), 1);
    EXPECT_EQ(service.WebPopup()->GetSafeHwnd(), window);
    // With blanks between the characters the title no longer equals that of the live room, so the
    // count stays at the two questions asked before.
    popup->m_title = "股  市  直  播";
    ::SendMessage(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_FALSE(::IsWindowVisible(window));
}

TEST_F(WebPopup, MaximisingBeforeABroadcastWasOpenedClosesAndTheQueryOpensOneAddress)
{
    ResetLiveState reset;
    CDlgCefPop popup;
    popup.m_title = "直播";
    popup.m_rect = CRect(0, 0, 600, 400);
    std::vector<std::string> posted, opened;
    std::string reply = R"j(x{"code":"301","data":"http://live.example/room"}y)j";
    popup.m_liveAddress = "http://127.0.0.1:8081";
    popup.m_token = [] { return std::string("tok"); };
    // Records the request instead of sending it. The reply is read at the time of the call, so the
    // new text assigned further down is what the last query receives.
    popup.m_post = [&](const std::string& address, const std::string& body, std::string& answer) {
        posted.push_back(address + " " + body);
        answer = reply;
        return true;
    };
    popup.m_openExternal = [&](const std::string& address) {
        opened.push_back(address);
        return true;
    };
    ASSERT_TRUE(popup.CreateOver(ownerWnd()));
    popup.ShowWindow(SW_SHOW);
    popup.ShowWindow(SW_MAXIMIZE);
    EXPECT_FALSE(popup.IsWindowVisible()); // the maximise closed it
    // The close leaves this mark at 1, and the query that opens the broadcast sets it back to 0.
    EXPECT_EQ(CDlgCefPop::checkOnClose(), 1); // without a page the close asks nothing

    popup.OpenWeblvie();
    EXPECT_EQ(posted, std::vector<std::string>{"http://127.0.0.1:8081/video/isLiveNowPC token=tok"});
    EXPECT_EQ(opened, std::vector<std::string>{"http://live.example/room"});
    EXPECT_EQ(CDlgCefPop::externalOpenCount(), 1);
    EXPECT_EQ(CDlgCefPop::checkOnClose(), 0);
    // The open count is already 1, and that alone stops a second opening.
    popup.OpenWeblvie(); // a second broadcast in this run opens nothing
    EXPECT_EQ(opened.size(), 1u);

    // A foreign live server gets no token; a script address is never opened.
    CDlgCefPop::externalOpenCount() = 0;
    popup.m_liveAddress = "http://live.example:8081";
    // The count was cleared above so that it cannot block this query; what keeps the opened list
    // at one is the script address.
    reply = R"j({"code":"301","data":"javascript:alert(1)"})j";
    popup.OpenWeblvie();
    EXPECT_EQ(posted.back(), "http://live.example:8081/video/isLiveNowPC token=");
    EXPECT_EQ(opened.size(), 1u);
    // The pop-up is a local object and was merely hidden, so its window is destroyed before the
    // object goes.
    popup.DestroyWindow();
}

TEST_F(WebPopup, ChildrenScaleWithTheWindow)
{
    CDlgCefPop popup;
    popup.m_rect = CRect(0, 0, 600, 400);
    ASSERT_TRUE(popup.CreateOver(ownerWnd()));
    CRect client;
    popup.GetClientRect(&client);
    HWND child = ::CreateWindowEx(0, "Static", "", WS_CHILD | WS_VISIBLE, 100, 50, 200, 100, popup.GetSafeHwnd(), nullptr, nullptr, nullptr);
    // Gives the pop-up its base size. Without it the move below would count as the first resize
    // and the child would stay where it is.
    popup.SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height())); // the first resize only keeps the size
    // The frame keeps its thickness, so adding the client size to the window doubles the client
    // area.
    popup.MoveWindow(0, 0, 600 + client.Width(), 400 + client.Height());
    CRect after;
    popup.GetClientRect(&after);
    CRect place;
    ::GetWindowRect(child, &place);
    ::MapWindowPoints(nullptr, popup.GetSafeHwnd(), reinterpret_cast<POINT*>(&place), 2);
    // Measured from the real client areas. With a factor of 2 the child's edges go from 100 and
    // 300 to 200 and 600, cut to whole pixels.
    const float across = float(after.Width()) / float(client.Width());
    EXPECT_EQ(place.left, int(100 * across));
    EXPECT_EQ(place.right, int(300 * across));
    popup.DestroyWindow();
}
