/*
 * Gives a rich edit pane its default character format and a window font to match, and owns that
 * font until the control goes.
 */
#include "CompilerEditCtrl.h"

#include <cstdio>

#include "platform/wingdi.h"

namespace formula {

CCompilerEditCtrl::~CCompilerEditCtrl()
{
    if (m_font)
        DeleteObject(m_font);
}

void CCompilerEditCtrl::SetPaneCharFormat()
{
    CHARFORMAT format;
    format.dwMask = CFM_SIZE | CFM_COLOR | CFM_FACE | CFM_PROTECTED;
    format.dwEffects = CFE_PROTECTED;
    format.yHeight = 200;
    format.crTextColor = RGB(0, 0, 0);
    std::snprintf(format.szFaceName, sizeof format.szFaceName, "%s", "Courier New");
    SetDefaultCharFormat(format);
    // Added to the present mask, so events already asked for stay on.
    SetEventMask(GetEventMask() | ENM_CHANGE | ENM_SELCHANGE | ENM_PROTECTED);
    // The lines are laid out in the pane's font: 200 twips are 13 pixels at 96 per inch.
    if (!m_font)
        m_font = CreateFont(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                            "Courier New");
    // Without a window the font is only kept for a later call.
    if (m_font && m_hWnd)
        SendMessage(WM_SETFONT, WPARAM(m_font), TRUE);
}

} // namespace formula
