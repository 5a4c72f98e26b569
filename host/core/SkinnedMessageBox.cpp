#include "SkinnedMessageBox.h"

#include <string>

#include "platform/winctrl.h"
#include "platform/winuser.h"
#include "skin/VeneerApi.h"

namespace host {
namespace {

// The box is made inside MessageBox: a call-window hook of this thread sees its WM_INITDIALOG
// (the children exist by then) while the call lasts. A box inside a box gets a hook of its own.
thread_local HHOOK g_boxHook = nullptr;

bool isDialog(HWND window)
{
    char name[16] = {};
    GetClassName(window, name, int(sizeof name));
    return std::string(name) == WC_DIALOG;
}

LRESULT CALLBACK skinBoxOnInit(int code, WPARAM wParam, LPARAM lParam)
{
    auto* message = reinterpret_cast<CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && message && message->message == WM_INITDIALOG && isDialog(message->hwnd))
        Veneer_Init(message->hwnd, TRUE);
    return CallNextHookEx(g_boxHook, code, wParam, lParam);
}

} // namespace

int SkinnedMessageBox(HWND owner, const char* text, const char* caption, UINT type)
{
    HHOOK outer = g_boxHook;
    g_boxHook = SetWindowsHookEx(WH_CALLWNDPROC, skinBoxOnInit, nullptr, GetCurrentThreadId());
    const int answer = ::MessageBox(owner, text, caption, type);
    if (g_boxHook)
        UnhookWindowsHookEx(g_boxHook);
    g_boxHook = outer;
    return answer;
}

} // namespace host
