// The moving items of the scrolling news apart from any window: where each visible item is,
// which entry it shows, how they move one step, follow a drag and keep the area filled.
#pragma once

#include <deque>
#include <vector>

#include "platform/wintypes.h"

namespace infobar {

enum ScrollDirection { SCROLL_UP = 1, SCROLL_DOWN = 2, SCROLL_LEFT = 3, SCROLL_RIGHT = 4 };

struct NewsItem {
    RECT rect{};
    int entry = 0;
};

class NewsStrip {
public:
    // The extents of the entries' texts (title and content), measured once with the news font.
    void SetEntries(std::vector<SIZE> extents);
    void SetArea(const RECT& area) { m_area = area; }
    void SetMultiLine(bool multiLine) { m_multiLine = multiLine, m_laidOut = false; }
    void SetDirection(int direction) { m_direction = direction; }
    int Direction() const { return m_direction; }
    bool MultiLine() const { return m_multiLine; }
    size_t EntryCount() const { return m_extents.size(); }
    const std::deque<NewsItem>& Items() const { return m_items; }
    int StartIndex() const { return m_start; }

    // What a paint does first: lays the items out when needed, then keeps the area filled.
    void Prepare();
    // One pixel in the scroll direction.
    void Step();
    // Every item follows the mouse; the direction becomes that of the drag.
    void Drag(int dx, int dy);
    // The item under a point, or -1.
    int ItemAt(POINT point) const;
    // In multi-line mode: an item's vertical centre is the area's (it rests there).
    bool ItemAtCentre() const;

private:
    void LayOut();
    void Fill();
    RECT Placed(int entry, LONG x, LONG y) const;

    std::vector<SIZE> m_extents;
    std::deque<NewsItem> m_items;
    RECT m_area{};
    bool m_multiLine = false;
    bool m_laidOut = false;
    int m_direction = SCROLL_LEFT;
    int m_start = 0;
};

} // namespace infobar
