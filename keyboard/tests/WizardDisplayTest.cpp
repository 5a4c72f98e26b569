// The wizard on the display backend under Xvfb: real X key presses typed into its input box
// search, the screen shows exactly the headless render, and Enter hands the security over.
#include <gtest/gtest.h>

#include "ChartbaseTestSupport.h"
#include "DisplayTestSupport.h"
#include "Fakes.h"
#include "KeyboardWizardWnd.h"
#include "RecordingMainWnd.h"
#include "platform/commctrl.h"

using namespace keyboard;
using namespace quorvin_test;
using keyboard::test::FakeCodes;

namespace {

::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new DisplayEnvironment);

std::vector<WPARAM> g_codes;

LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kKeyboardResultMessage) {
        g_codes.push_back(wParam);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

} // namespace

TEST(WizardDisplayTest, TypedOnScreenSearchesShowsTheRenderAndHandsOver)
{
    chartbase_test::InstallTestSections();
    InitCommonControls();
    ResetPyjcCache();
    WNDCLASS windowClass;
    windowClass.lpfnWndProc = &OwnerProc;
    windowClass.lpszClassName = "KeyboardDisplayOwner";
    RegisterClass(&windowClass);
    HWND owner = CreateWindowEx(0, "KeyboardDisplayOwner", "页面", WS_POPUP | WS_VISIBLE, 400, 100,
                                200, 200, nullptr, nullptr, nullptr, nullptr);
    SetKeyboardWindows(owner, nullptr);
    FakeCodes codes;
    codes.stocks = {FakeCodes::Make(0, 0, "600000", "浦发银行"),
                    FakeCodes::Make(0, 1, "000600", "建投能源")};
    keyboard::test::FakePyjc pyjc;
    RecordingMainWnd mainWnd;
    KeyboardServices services;
    services.codes = &codes;
    services.pyjc = &pyjc;
    {
        CKeyboardWizardDlg wizard(services, &mainWnd);
        ASSERT_TRUE(wizard.Create());
        wizard.SetShowParam(SourceSecurities, 0, owner);
        // The desktop's keyboard focus is on the page (the owner); the wizard is a pop-up
        // that takes our own focus above it, as in the running client.
        platform::flushDisplay();
        ASSERT_TRUE(runUntil([] { return xFocusWindowNamed(reinterpret_cast<const char*>(u8"页面")); }));
        ASSERT_TRUE(runUntil([&] { return GetActiveWindow() == owner; }));
        SetWindowPos(wizard.Hwnd(), nullptr, 100, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        ShowWindow(wizard.Hwnd(), SW_SHOW);
        SetFocus(wizard.InputBox());
        platform::flushDisplay();
        xType("600");
        ASSERT_TRUE(runUntil([&] { return wizard.Table().GetRowCount() == 2; }));
        EXPECT_EQ(wizard.InputText(), "600");
        platform::pumpMessages();
        platform::flushDisplay();

        HBITMAP headless = platform::renderWindow(wizard.Hwnd(), false);
        ASSERT_NE(headless, nullptr);
        int differing = -1;
        // The server shows our last frame once it has drawn it.
        ASSERT_TRUE(runUntil([&] {
            HBITMAP screen = platform::captureScreenshot(wizard.Hwnd(), false);
            if (!screen)
                return false;
            differing = differingPixels(headless, screen);
            DeleteObject(screen);
            return differing == 0;
        })) << differing << " pixels differ";
        DeleteObject(headless);

        g_codes.clear();
        xKey("Return", true);
        xKey("Return", false);
        ASSERT_TRUE(runUntil([&] { return !mainWnd.sent.empty(); }));
        EXPECT_EQ(mainWnd.sent[0].record.GetCodeID().code, "600000");
        // The choice gives the focus back first, which hides the wizard (code 1), then 4096.
        EXPECT_EQ(g_codes, (std::vector<WPARAM>{NotifyHidden, NotifySecurity}));
        EXPECT_FALSE(IsWindowVisible(wizard.Hwnd()));
    }
    SetKeyboardWindows(nullptr, nullptr);
    DestroyWindow(owner);
}
