/*
 * Keeps a row or column of news items moving endlessly through a rectangle, working from the sizes
 * of the texts alone. Prepare lays the items out after a change of entries or mode, then tops up
 * the incoming side and drops items that have left on the other. Step and Drag only shift
 * rectangles, so Prepare must run again before the items are drawn. The entries repeat in a
 * circle, with m_start as the entry shown by the first item.
 */
#include "NewsStrip.h"

namespace infobar {

namespace {
constexpr LONG kGap = 20;
} // namespace

// Clearing the items along with the layout flag leaves no rectangle that refers to an entry number
// the new list may not have.
void NewsStrip::SetEntries(std::vector<SIZE> extents)
{
    m_extents = std::move(extents);
    m_items.clear();
    m_laidOut = false;
    m_start = 0;
}

// Single-line items take the whole height of the area and are 20 pixels wider than their text: a
// text 30 wide at x 0 gives 0 to 50, and the next item starts at 70. Multi-line items ignore x and
// keep the text's own height.
RECT NewsStrip::Placed(int entry, LONG x, LONG y) const
{
    const SIZE size = m_extents[size_t(entry)];
    if (m_multiLine)
        return RECT{m_area.left + 15, y, m_area.left + size.cx + 35, y + size.cy};
    return RECT{x, m_area.top, x + size.cx + kGap, m_area.bottom};
}

void NewsStrip::LayOut()
{
    m_items.clear();
    m_start = 0;
    m_laidOut = true;
    const int count = int(m_extents.size());
    if (count == 0)
        return;
    LONG x = m_area.left, y = m_area.top;
    // At most as many items as pixels: an area never holds more.
    for (int i = 0; m_multiLine ? y < m_area.bottom : x < m_area.right; ++i) {
        NewsItem item{Placed(i % count, x, y), i % count};
        m_items.push_back(item);
        x = item.rect.right + kGap;
        y = item.rect.bottom + kGap;
        if (i > 100000)
            break;
    }
}

void NewsStrip::Fill()
{
    const int count = int(m_extents.size());
    if (count == 0) {
        m_items.clear();
        return;
    }
    // The items are consecutive entries, so the next one follows from the start and the number
    // held: start 2 with 3 items of 4 entries gives 1.
    auto next = [&] { return (m_start + int(m_items.size())) % count; };
    switch (m_direction) {
    case SCROLL_LEFT:
    case SCROLL_UP:
        if (!m_multiLine) {
            while (m_items.empty() || m_items.back().rect.right + kGap < m_area.right) {
                const LONG x = m_items.empty() ? m_area.left : m_items.back().rect.right + kGap;
                const int entry = next();
                m_items.push_back({Placed(entry, x, 0), entry});
            }
            // One item is kept as the anchor for placing the next, and m_start advances with each
            // one dropped so that it still names the front item's entry.
            while (m_items.size() > 1 && m_items.front().rect.right < m_area.left + 1) {
                m_items.pop_front();
                m_start = (m_start + 1) % count;
            }
        } else {
            while (m_items.empty() || m_items.back().rect.bottom + kGap < m_area.bottom) {
                const int entry = next();
                const LONG height = m_extents[size_t(entry)].cy;
                const LONG y = m_items.empty() ? m_area.bottom - height : m_items.back().rect.bottom + kGap;
                m_items.push_back({Placed(entry, 0, y), entry});
            }
            while (m_items.size() > 1 && m_items.front().rect.bottom <= m_area.top) {
                m_items.pop_front();
                m_start = (m_start + 1) % count;
            }
        }
        break;
    default: // to the right or downward: entries come in before the first one
        if (!m_multiLine) {
            while (m_items.empty() || m_items.front().rect.left - kGap > m_area.left) {
                // Steps back one entry; adding count first avoids a negative remainder, so 0 of 3
                // entries becomes 2.
                m_start = (m_start + count - 1) % count;
                const LONG width = m_extents[size_t(m_start)].cx + kGap;
                const LONG right = m_items.empty() ? m_area.right : m_items.front().rect.left - kGap;
                m_items.push_front({Placed(m_start, right - width, 0), m_start});
            }
            while (m_items.size() > 1 && m_items.back().rect.left > m_area.right)
                m_items.pop_back();
        } else {
            while (m_items.empty() || m_items.front().rect.top - kGap > m_area.top) {
                m_start = (m_start + count - 1) % count;
                const LONG height = m_extents[size_t(m_start)].cy;
                const LONG bottom = m_items.empty() ? m_area.top + height : m_items.front().rect.top - kGap;
                m_items.push_front({Placed(m_start, 0, bottom - height), m_start});
            }
            while (m_items.size() > 1 && m_items.back().rect.top > m_area.bottom)
                m_items.pop_back();
        }
        break;
    }
}

void NewsStrip::Prepare()
{
    if (!m_laidOut)
        LayOut();
    Fill();
}

void NewsStrip::Drag(int dx, int dy)
{
    for (NewsItem& item : m_items) {
        const LONG x = m_multiLine ? 0 : dx, y = m_multiLine ? dy : 0;
        item.rect.left += x, item.rect.right += x, item.rect.top += y, item.rect.bottom += y;
    }
    if (m_multiLine && dy != 0)
        m_direction = dy < 0 ? SCROLL_UP : SCROLL_DOWN;
    else if (!m_multiLine && dx != 0)
        m_direction = dx < 0 ? SCROLL_LEFT : SCROLL_RIGHT;
}

void NewsStrip::Step()
{
    // Drag derives the direction from the sign of its move; putting the old value back keeps a
    // timer step from changing it.
    const int direction = m_direction;
    if (m_multiLine)
        Drag(0, m_direction == SCROLL_UP ? -1 : 1);
    else
        Drag(m_direction == SCROLL_LEFT ? -1 : 1, 0);
    m_direction = direction;
}

int NewsStrip::ItemAt(POINT point) const
{
    for (size_t i = 0; i < m_items.size(); ++i) {
        const RECT& r = m_items[i].rect;
        if (point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom)
            return int(i);
    }
    return -1;
}

bool NewsStrip::ItemAtCentre() const
{
    if (!m_multiLine)
        return false;
    // A step moves an item's centre by one pixel, so scrolling cannot jump past this exact
    // comparison.
    const LONG centre = (m_area.top + m_area.bottom) / 2;
    for (const NewsItem& item : m_items)
        if ((item.rect.top + item.rect.bottom) / 2 == centre)
            return true;
    return false;
}

} // namespace infobar
