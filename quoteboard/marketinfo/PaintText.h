// Small painting helpers shared by the information panels.
#pragma once

#include <string>

#include "config/IColorCfg.h"

namespace quoteboard::marketinfo {

// The colour of an id from the colour scheme, or the fallback while no scheme is set.
inline COLORREF ColourOr(IMxColor* colours, WORD id, COLORREF fallback)
{
    if (colours != nullptr)
        if (ColorProperty* entry = colours->GetColorProperty(id, ""))
            return entry->colour;
    return fallback;
}

// One line of text in a box, centred up and down; '&' is shown as it stands.
inline void WriteLine(HDC dc, const std::string& text, RECT box, UINT align)
{
    DrawText(dc, text.c_str(), int(text.size()), &box, align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

// The notice a list shows while it has no rows, in the middle of its box.
inline void WriteNothingToShow(HDC dc, RECT box, COLORREF colour)
{
    const COLORREF old = SetTextColor(dc, colour);
    const int mode = SetBkMode(dc, TRANSPARENT);
    DrawText(dc, "暂无信息", -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SetBkMode(dc, mode);
    SetTextColor(dc, old);
}

} // namespace quoteboard::marketinfo
