// What both tips share: their window, the configuration sections, measuring the two bands,
// laying them out and painting them.
#pragma once

#include "platform/afxwin.h"

#include <string>

class IMxColor;
class IMxFont;

namespace widgetry::tips {

// The pop-up, top-most tool window of a tip, owned by the owner's window.
BOOL CreateTipWindow(CWnd& tip, CWnd* owner);
// The sections of "Prefstore.QuoteConfig", each only where none is set yet.
void TakeSections(IMxFont*& font, IMxColor*& color);
// Title and text bands measured with their fonts; the size is the text's width and the sum of
// both heights.
CSize Measure(CDC& dc, IMxFont* font, const std::string& title, const std::string& text,
              CRect& titleRect, CRect& textRect);
// After a move: the title band keeps its height at the top of the client area, the text band
// takes the rest.
void LayOut(CWnd& tip, CRect& titleRect, CRect& textRect);
// Both bands in the configured colours and fonts; a selected text on the highlight colour.
void Paint(CDC& dc, IMxFont* font, IMxColor* color, const std::string& title,
           const std::string& text, const CRect& titleRect, const CRect& textRect,
           bool selected);
// The point moved so that a box of the size lies inside the bounds.
POINT KeepInside(POINT topLeft, SIZE size, const RECT& bounds);
// Where a tip may stand: inside its owner window (none: anywhere) and inside the work area of
// the monitor at the point (a maximised frame reaches past the screen's edges).
RECT TipBounds(HWND owner, POINT at);

} // namespace widgetry::tips
