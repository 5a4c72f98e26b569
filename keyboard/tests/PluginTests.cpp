// The plug-in file as the host loads it: the service id resolves exactly, and the service it
// hands out shows, hides and reports to its owner through the real window.
#include <gtest/gtest.h>

#include "RecordingMainWnd.h"
#include "keyboard/IKeyboard.h"
#include "modhost/IModulePluginMgr.h"
#include "platform/afxwin.h"
#include "platform/commctrl.h"
#include "platform/headless.h"
#include "platform/winuser.h"

namespace {

std::vector<WPARAM> g_codes;

LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == 2026) {
        g_codes.push_back(wParam);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

// The plug-in binds the main window once, at its first service request, as in the host, where the
// main window outlives every plug-in window: one main window for every case of the process.
RecordingMainWnd& theMainWnd()
{
    static RecordingMainWnd mainWnd;
    return mainWnd;
}

} // namespace

TEST(KeyboardPluginTest, TheLoadedServiceShowsHidesAndReports)
{
    g_codes.clear(); // a run repeated in one process starts afresh
    // The host has the standard controls from its first window on; without them the wizard would
    // have no input box, depending on whether some other window happened to register them first.
    InitCommonControls();
    IModulePluginMgr* manager = IModulePluginMgr::getInstance();
    ASSERT_NE(manager, nullptr);
    RecordingMainWnd& mainWnd = theMainWnd();
    manager->RegisterMainWnd(&mainWnd);
    for (const char* wrong : {"keyboard.keyboard", "KeyBoard.keyboard", "KeyBoard.Keyboard"})
        EXPECT_EQ(manager->GetServiceObject(wrong, nullptr), nullptr) << wrong;
    auto* service = static_cast<IKeyboard*>(manager->GetServiceObject(keyboard::kServiceId, nullptr));
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(manager->GetServiceObject(keyboard::kServiceId, nullptr), service) << "one service";

    WNDCLASS windowClass;
    windowClass.lpfnWndProc = &OwnerProc;
    windowClass.lpszClassName = "KeyboardPluginTestOwner";
    RegisterClass(&windowClass);
    HWND owner = CreateWindowEx(0, "KeyboardPluginTestOwner", "", WS_POPUP | WS_VISIBLE, 100, 100,
                                400, 300, nullptr, nullptr, nullptr, nullptr);
    KeyboardShowParam param;
    param.hwndOwner = owner;
    param.placement = 0; // the owner's bottom-right corner
    param.sources = 8;
    EXPECT_EQ(service->Show(&param), 1);
    service->ShowEmpty(1);
    platform::pumpMessages();
    HWND wizard = FindWindow("QuorvinKeyboardWizard", nullptr);
    ASSERT_NE(wizard, nullptr);
    // Clearing a box that is empty already cancels nothing: the wizard stays up, focused.
    EXPECT_TRUE(IsWindowVisible(wizard));
    EXPECT_TRUE(g_codes.empty()) << g_codes.front();
    EXPECT_EQ(GetParent(GetFocus()), wizard);
    RECT placed{};
    GetWindowRect(wizard, &placed);
    EXPECT_EQ(placed.right, 500);
    EXPECT_EQ(placed.bottom, 400);

    service->Hide();
    platform::pumpMessages();
    EXPECT_FALSE(IsWindowVisible(wizard));
    EXPECT_EQ(g_codes, std::vector<WPARAM>{1}) << "hidden with no row: code 1";

    service->Destroy();
    platform::pumpMessages();
    EXPECT_FALSE(IsWindow(wizard));
    DestroyWindow(owner);
    manager->RegisterMainWnd(nullptr);
}

namespace {

// A window object of the class library inside the wizard that counts its pre-translations.
class CountingWnd : public CWnd {
public:
    BOOL PreTranslateMessage(MSG* message) override
    {
        if (message->message == WM_KEYDOWN)
            ++keys;
        return message->wParam == VK_F12;
    }
    int keys = 0;
};

} // namespace

// The host's loop hands every message to the plug-in manager first: the library's own
// pre-translation runs for the wizard's windows, and leaves the host's windows to the host.
TEST(KeyboardPluginTest, PreTranslationRunsForTheWizardsOwnWindows)
{
    InitCommonControls();
    IModulePluginMgr* manager = IModulePluginMgr::getInstance();
    RecordingMainWnd& mainWnd = theMainWnd();
    manager->RegisterMainWnd(&mainWnd);
    auto* service = static_cast<IKeyboard*>(manager->GetServiceObject(keyboard::kServiceId, nullptr));
    ASSERT_NE(service, nullptr);
    if (!FindWindow("QuorvinKeyboardWizard", nullptr))
        service->Create(); // destroyed by an earlier case of this process
    HWND wizard = FindWindow("QuorvinKeyboardWizard", nullptr);
    ASSERT_NE(wizard, nullptr);
    CountingWnd inside, outside;
    ASSERT_TRUE(inside.Create("STATIC", "", WS_CHILD, CRect(0, 0, 10, 10), CWnd::FromHandle(wizard), 77));
    ASSERT_TRUE(outside.CreateEx(0, "STATIC", "", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));

    struct Case {
        CountingWnd* target;
        WPARAM key;
        int consumed, keys;
    } cases[] = {
        {&inside, 'A', 0, 1},        // asked, not taken
        {&inside, VK_F12, 1, 1},     // asked and taken: the host's loop goes no further
        {&outside, 'A', 0, 0},       // a host window: not the library's to translate
    };
    for (const Case& c : cases) {
        c.target->keys = 0;
        MSG message{};
        message.hwnd = c.target->m_hWnd;
        message.message = WM_KEYDOWN;
        message.wParam = c.key;
        EXPECT_EQ(manager->PreTranslateMessage(&message) != 0, c.consumed != 0) << c.key;
        EXPECT_EQ(c.target->keys, c.keys) << c.key;
    }
    inside.DestroyWindow();
    outside.DestroyWindow();
    service->Destroy();
    platform::pumpMessages();
    manager->RegisterMainWnd(nullptr);
}
