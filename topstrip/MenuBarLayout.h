// The geometry of the menu band, apart from any window: where the top buttons, the titles and
// the logo go in a client rectangle. Empty rectangles mean "not shown, never hit".
#pragma once

#include <string>
#include <vector>

#include "platform/wintypes.h"

namespace topstrip {

// What the layout needs of one top button: its normal picture's size (0 when the picture did
// not load), its visible flag and the width of its caption in the button font (-1 without one).
struct TopButtonBox {
    SIZE picture{0, 0};
    bool visible = true;
    int captionWidth = -1;
};

struct TopButtonLayout {
    std::vector<RECT> buttons; // one per box, in the boxes' order
    RECT separator{0, 0, 0, 0};
};

// Right to left: window buttons 0 to 2, a gap of 8, the separator, a gap of 14, the caption
// buttons from entry 4 on; entry 3 never gets a rectangle. The layout stops at the first part
// that does not fit.
TopButtonLayout LayoutTopButtons(const RECT& client, const std::vector<TopButtonBox>& boxes,
                                 SIZE separator);

// The right bound of the titles: the client right, or the left edge of the last button
// rectangle when that is smaller (an empty one gives 0, so no title fits).
int TitleRightBound(const RECT& client, const std::vector<RECT>& buttons);

// Left to right with padding (bound - widths - left) / 2 / count, kept within 5 to 11; a title
// that would end past the right bound and all after it stay empty.
std::vector<RECT> LayoutTitles(const RECT& client, int rightBound, int titleHeight,
                               const std::vector<int>& textWidths);
int TitlePadding(int rightBound, int left, int widthSum, int count);

// The logo centred in the band between the last title and the last top button; empty with the
// reason in `error` when it does not fit.
RECT LogoRect(const RECT& client, SIZE logo, const std::vector<RECT>& titles,
              const std::vector<RECT>& buttons, std::string* error);

// The first rectangle that holds the point, or -1.
int HitTest(const std::vector<RECT>& rects, POINT point);

} // namespace topstrip
