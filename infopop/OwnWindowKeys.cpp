/*
 * Offers a message to the module's own windows, from the target window upwards, and remembers it
 * when none of them takes it. offeredBefore compares a message with that record, so that a window
 * can tell a second offer from the first. The state is file-level and unlocked, which suits one
 * thread's message loop.
 */
#include "OwnWindowKeys.h"

#include "DialogQuorvinTool.h"
#include "DialogSiteBrowse.h"
#include "DlgCEF.h"
#include "DlgCefDpPop.h"
#include "DlgCefF10.h"
#include "HtmlDialogChild.h"

namespace infopop {
namespace {

// The address alone does not identify a message, as a loop usually reuses one MSG; the copied
// fields tell a new message in the same place from the old one.
struct Offered {
    const MSG* at = nullptr;
    HWND window = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
};
Offered g_offered;
// True during the module's own walk, when offeredBefore has to answer false.
bool g_walking = false;

// The windows of this library that translate keys of their own.
bool ownWindow(CWnd* window)
{
    return dynamic_cast<CHtmlDialogChild*>(window) || dynamic_cast<CDialogQuorvinTool*>(window) ||
           dynamic_cast<CDlgCEFF10*>(window) || dynamic_cast<CDlgCefDpPop*>(window) ||
           dynamic_cast<CDlgCEF*>(window) || dynamic_cast<CDialogSiteBrowse*>(window);
}

} // namespace

int preTranslateOwnWindows(MSG* message)
{
    if (!message || !message->hwnd)
        return 0;
    // Cleared first, so that a message taken in this walk leaves no record behind.
    g_offered = {};
    int taken = 0;
    g_walking = true;
    for (HWND walk = message->hwnd; walk && !taken; walk = ::GetParent(walk)) {
        // The permanent lookup gives null for handles with no lasting CWnd, and these are passed
        // over.
        CWnd* window = CWnd::FromHandlePermanent(walk);
        if (window && ownWindow(window) && window->PreTranslateMessage(message))
            taken = 1;
        // Stops after the first window without WS_CHILD, because GetParent would go on from a
        // pop-up to its owner.
        if (!(::GetWindowLongPtr(walk, GWL_STYLE) & WS_CHILD))
            break;
    }
    g_walking = false;
    if (!taken)
        g_offered = {message, message->hwnd, message->message, message->wParam, message->lParam, message->time};
    return taken;
}

bool offeredBefore(const MSG* message)
{
    return message && !g_walking && g_offered.at == message && g_offered.window == message->hwnd &&
           g_offered.message == message->message && g_offered.wParam == message->wParam &&
           g_offered.lParam == message->lParam && g_offered.time == message->time;
}

} // namespace infopop
