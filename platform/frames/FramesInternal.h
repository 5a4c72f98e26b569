// Shared inside the frames target.
#pragma once

#include "platform/afxframe.h"

namespace platform::frames {

// Window classes of frames and views, and of panes and bars (registered on first use).
const char* frameClassName();
const char* paneClassName();
const char* mdiClientClassName();
// Sent by the MDI client to its frame when a child came, went or was activated.
UINT mdiChangedMessage();
// The nearest frame among a window's ancestors.
CFrameWnd* parentFrameOf(HWND window);
// Fills a rectangle with one colour.
void fillSolid(HDC dc, const RECT& rect, COLORREF colour);

} // namespace platform::frames
