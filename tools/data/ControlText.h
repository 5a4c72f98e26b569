// A control's new text, repainted whole: skinned statics and read-only edits draw no background
// of their own, so the dialog repaints the control's area first (the old text would show
// through otherwise).
#pragma once

#include "platform/afxwin.h"

namespace tools {

inline void setTextRepainted(HWND dialog, int id, const char* text)
{
    HWND control = ::GetDlgItem(dialog, id);
    if (!control)
        return;
    ::SetWindowText(control, text);
    RECT area{};
    ::GetWindowRect(control, &area);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&area), 2);
    ::InvalidateRect(dialog, &area, TRUE);
    ::InvalidateRect(control, nullptr, TRUE);
}

} // namespace tools
