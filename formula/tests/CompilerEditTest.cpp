// The read and note panes' rich edit: one default format for what is typed, the notifications
// it asks for, and text that stays editable although marked protected.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "editor/CompilerEditCtrl.h"
#include "platform/commctrl.h"
#include "platform/headless.h"

using namespace formula;

namespace {

// Types into a pane inside a visible popup window, whose window procedure records the notification
// codes the pane sends. The test then reads the pane's text, the recorded codes and the format of
// a typed character. The list is shared, so it is emptied before the typing.
std::vector<int> g_commands; // notification codes the pane sent its parent

LRESULT CALLBACK recordCommands(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The low word is the control id, which must match the one given to pane.Create; the high word
    // is the notification code.
    if (message == WM_COMMAND && LOWORD(wParam) == 1049)
        g_commands.push_back(HIWORD(wParam));
    return DefWindowProc(window, message, wParam, lParam);
}

struct PaneHost : CWnd {
    PaneHost()
    {
        // A static is initialised once, so a second host would not register the class again.
        static const char* name = [] {
            WNDCLASS description{};
            description.lpfnWndProc = recordCommands;
            description.lpszClassName = "FormulaPaneHost";
            RegisterClass(&description);
            return "FormulaPaneHost";
        }();
        CreateEx(0, name, "pane", WS_POPUP | WS_VISIBLE, 40, 40, 320, 160, nullptr, nullptr);
        pane.Create(WS_VISIBLE | WS_BORDER | ES_MULTILINE, RECT{10, 10, 300, 140}, this, 1049);
    }
    // The body runs before the members are destroyed, so the pane object still exists while its
    // window goes.
    ~PaneHost() override { DestroyWindow(); }
    CCompilerEditCtrl pane;
};

} // namespace

TEST(CompilerEdit, PanesTypeInOneProtectedFormatAndStayEditable)
{
    PaneHost host;
    host.pane.SetPaneCharFormat();
    const DWORD wanted = ENM_CHANGE | ENM_SELCHANGE | ENM_PROTECTED;
    EXPECT_EQ(host.pane.GetEventMask() & wanted, wanted);

    g_commands.clear();
    host.pane.SetFocus();
    platform::injectText("MA5:=MA(C,5);");
    platform::pumpMessages();
    EXPECT_EQ(host.pane.GetWindowText(), "MA5:=MA(C,5);") << "protected text is not refused";
    EXPECT_NE(std::find(g_commands.begin(), g_commands.end(), int(EN_CHANGE)), g_commands.end());

    // Selects the 5 of MA5, so the format read back is that of typed text.
    host.pane.SetSel(2, 3);
    CHARFORMAT format;
    host.pane.GetSelectionCharFormat(format);
    EXPECT_STREQ(format.szFaceName, "Courier New");
    // Heights are in twips: 200 / 20 = 10 points.
    EXPECT_EQ(format.yHeight, 200);
    EXPECT_EQ(format.crTextColor, RGB(0, 0, 0));
    EXPECT_TRUE(format.dwEffects & CFE_PROTECTED);
    EXPECT_FALSE(format.dwEffects & (CFE_BOLD | CFE_ITALIC | CFE_AUTOCOLOR));
}
