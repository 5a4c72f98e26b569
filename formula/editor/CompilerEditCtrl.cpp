#include "CompilerEditCtrl.h"

#include <cstdio>

namespace formula {

void CCompilerEditCtrl::SetPaneCharFormat()
{
    CHARFORMAT format;
    format.dwMask = CFM_SIZE | CFM_COLOR | CFM_FACE | CFM_PROTECTED;
    format.dwEffects = CFE_PROTECTED;
    format.yHeight = 200;
    format.crTextColor = RGB(0, 0, 0);
    std::snprintf(format.szFaceName, sizeof format.szFaceName, "%s", "Courier New");
    SetDefaultCharFormat(format);
    SetEventMask(GetEventMask() | ENM_CHANGE | ENM_SELCHANGE | ENM_PROTECTED);
}

} // namespace formula
