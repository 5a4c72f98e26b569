// The geometry of a drawn tool bar, apart from any window: the cell of every button, groups
// placed along one of four modes, cut into pages where they do not fit, and the page buttons.
// A group is a run of consecutive buttons with the same group number.
#pragma once

#include <vector>

#include "platform/wintypes.h"

namespace topstrip {

// 0: horizontal, groups left to right, a group's buttons stacked, from the left edge;
// 1: the same from the right edge; 2: vertical, groups top to bottom, a group's buttons side by
// side, from the top; 3: the same from the bottom. Other modes lay nothing out.
enum ToolBarMode : int { kRowsFromLeft = 0, kRowsFromRight = 1, kColumnsFromTop = 2, kColumnsFromBottom = 3 };

struct ToolBarSpacing {
    int left = 1;       // mode 0
    int top = 0;        // mode 2
    int bottom = 0;     // mode 3, and the page break of modes 2 and 3
    int right = 12;     // mode 1, and the page break of modes 0 and 1
    int caption = 16;   // added under a captioned button of a vertical group
    int buttonGap = 0;  // between the buttons of a group
    int groupGap = 0;   // between groups
};

// What the layout needs of one button.
struct ToolCell {
    int group = 0;
    bool dropDown = false; // the arrow picture widens the button
    SIZE image{0, 0};      // normal picture (0 when it did not load)
    int dropWidth = 0;     // arrow picture width
    bool captioned = false;
    bool heading = false;  // a group's caption (a separator with a text): it keeps its buttons
};

struct ToolSizes {
    std::vector<SIZE> cells;
    int widest = 0;
    int tallest = 0;
};

struct ToolPlace {
    RECT button{0, 0, 0, 0};
    RECT caption{0, 0, 0, 0};
    RECT dropDown{0, 0, 0, 0};
};

struct ToolPage {
    int first = 0;
    int last = 0;
};

struct ToolLayout {
    std::vector<ToolPlace> places; // one per button; all empty for a hidden one
    std::vector<ToolPage> pages;
};

ToolSizes ComputeToolSizes(const std::vector<ToolCell>& cells, int mode, const ToolBarSpacing& spacing);

// Nothing (no places, no pages) for no buttons, a bad mode or an empty client.
ToolLayout LayoutToolBar(const std::vector<ToolCell>& cells, const ToolSizes& sizes, int mode,
                         const ToolBarSpacing& spacing, const RECT& client);

// The page buttons of `pages` pages with pictures of `image` size: a column at the right edge
// (modes 0 and 1) or a row along the bottom (modes 2 and 3), centred.
std::vector<RECT> LayoutPageButtons(int mode, const RECT& client, SIZE image, int pages);

} // namespace topstrip
