// The process clipboard: GBK text, owned by the window that emptied it last.
#include <mutex>

#include "ControlBase.h"

namespace {

struct ClipboardState {
    std::mutex lock;
    bool hasText = false;
    std::string text;
    HWND owner = nullptr;
    DWORD openThread = 0;
};

ClipboardState& clipboard()
{
    static ClipboardState state;
    return state;
}

} // namespace

namespace platform {

bool clipboardText(std::string& text)
{
    auto& state = clipboard();
    std::lock_guard guard(state.lock);
    if (!state.hasText)
        return false;
    text = state.text;
    return true;
}

void setClipboardText(const std::string& text)
{
    auto& state = clipboard();
    std::lock_guard guard(state.lock);
    state.text = text;
    state.hasText = true;
}

} // namespace platform

BOOL OpenClipboard(HWND owner)
{
    auto& state = clipboard();
    std::lock_guard guard(state.lock);
    if (state.openThread && state.openThread != GetCurrentThreadId())
        return FALSE;
    state.openThread = GetCurrentThreadId();
    state.owner = owner;
    return TRUE;
}

BOOL CloseClipboard()
{
    auto& state = clipboard();
    std::lock_guard guard(state.lock);
    if (state.openThread != GetCurrentThreadId())
        return FALSE;
    state.openThread = 0;
    return TRUE;
}

BOOL EmptyClipboard()
{
    auto& state = clipboard();
    std::lock_guard guard(state.lock);
    if (state.openThread != GetCurrentThreadId())
        return FALSE;
    state.hasText = false;
    state.text.clear();
    return TRUE;
}

BOOL IsClipboardFormatAvailable(UINT format)
{
    auto& state = clipboard();
    std::lock_guard guard(state.lock);
    return (format == CF_TEXT || format == CF_UNICODETEXT) && state.hasText;
}

HWND GetClipboardOwner()
{
    auto& state = clipboard();
    std::lock_guard guard(state.lock);
    return state.owner;
}
