// A real left click (XTest) in the middle of a window of the tools display tests.
#pragma once

#include "DisplayTestSupport.h"

namespace quorvin_test {

inline void xClick(HWND control)
{
    RECT r;
    ::GetWindowRect(control, &r);
    xMove((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    xButton(1, true);
    xButton(1, false);
}

} // namespace quorvin_test
