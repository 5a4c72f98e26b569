// The bare frame the band's windows are made from: no caption, no controls, in dialog units.
#pragma once

#include "platform/dialogtemplate.h"

namespace topstrip {

inline platform::DialogTemplate ChildTemplate(UINT id, DWORD style, int cx = 316, int cy = 185, int pointSize = 8,
                                              const char* faceName = "MS Shell Dlg")
{
    platform::DialogTemplate made;
    made.id = id;
    made.style = style;
    made.cx = cx;
    made.cy = cy;
    made.faceName = faceName;
    made.pointSize = pointSize;
    return made;
}

} // namespace topstrip
