#include "ClipboardMonitor.h"

#include "platform/winctrl.h"
#include "platform/winuser.h"

namespace tools {

namespace {

constexpr const char* kMonitorClass = "QuorvinClipboardMonitor";

void registerMonitorClass()
{
    static const bool registered = [] {
        WNDCLASS existing;
        if (::GetClassInfo(nullptr, kMonitorClass, &existing))
            return true;
        WNDCLASS description;
        description.lpfnWndProc = ::DefWindowProc;
        description.lpszClassName = kMonitorClass;
        return ::RegisterClass(&description) != 0;
    }();
    (void)registered;
}

void emptyClipboard(HWND owner)
{
    if (::OpenClipboard(owner)) {
        ::EmptyClipboard();
        ::CloseClipboard();
    }
}

} // namespace

CClipboardMonitor::CClipboardMonitor() = default;

CClipboardMonitor::~CClipboardMonitor()
{
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
}

bool CClipboardMonitor::Create(HWND owner)
{
    if (m_hWnd && ::IsWindow(m_hWnd))
        return true;
    registerMonitorClass();
    emptyClipboard(owner);
    // A hidden top-level window: the clipboard update goes to every top-level window.
    return CreateEx(0, kMonitorClass, "对话框", WS_POPUP, 0, 0, 0, 0, owner, nullptr) != FALSE;
}

bool CClipboardMonitor::Toggle()
{
    m_on = !m_on;
    if (m_on)
        emptyClipboard(m_hWnd);
    return m_on;
}

LRESULT CClipboardMonitor::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CLIPBOARDUPDATE) {
        if (m_on && ::OpenClipboard(m_hWnd)) {
            std::string text;
            if (::IsClipboardFormatAvailable(CF_TEXT) && platform::clipboardText(text)) {
                m_text = text;
                ++m_reads;
            }
            ::CloseClipboard();
        }
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

} // namespace tools
