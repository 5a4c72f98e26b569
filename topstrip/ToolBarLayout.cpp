/*
 * Works out tool bar geometry by arithmetic alone, without drawing. Neighbouring cells with one
 * group number form a unit: stacked when groups run along a row, side by side when they run down a
 * column. ComputeToolSizes must come first, because LayoutToolBar needs its result for the same
 * cells and mode. Layouter then moves a position from group to group, opens a page when one does
 * not fit, and records page ranges and rectangles. LayoutPageButtons separately places one button
 * per page.
 */
#include "ToolBarLayout.h"

#include <algorithm>

namespace topstrip {
namespace {

struct Group {
    int first = 0;
    int last = 0;
};

// Only neighbours are joined: group numbers 1, 1, 2, 1 give the ranges 0-1, 2-2 and 3-3, both ends
// included.
std::vector<Group> groupsOf(const std::vector<ToolCell>& cells)
{
    std::vector<Group> groups;
    for (int i = 0; i < int(cells.size()); ++i) {
        if (groups.empty() || cells[size_t(i)].group != cells[size_t(groups.back().first)].group)
            groups.push_back({i, i});
        else
            groups.back().last = i;
    }
    return groups;
}

bool horizontal(int mode) { return mode == kRowsFromLeft || mode == kRowsFromRight; }

void shift(ToolPlace& place, int dx, int dy)
{
    for (RECT* r : {&place.button, &place.caption, &place.dropDown}) {
        r->left += dx;
        r->right += dx;
        r->top += dy;
        r->bottom += dy;
    }
}

// Good for one run(): it refers to the caller's cells, sizes and spacing, and its result is moved
// out at the end.
class Layouter {
public:
    Layouter(const std::vector<ToolCell>& cells, const ToolSizes& sizes, int mode,
             const ToolBarSpacing& spacing, const RECT& client)
        : cells(cells), sizes(sizes), mode(mode), spacing(spacing), client(client), groups(groupsOf(cells))
    {
        // One entry per cell from the start, so indexes match the cells and hidden buttons keep
        // empty rectangles.
        out.places.resize(cells.size());
    }

    ToolLayout run()
    {
        POINT position = startPage(0);
        for (size_t g = 0; g < groups.size(); ++g) {
            const Group& group = groups[g];
            // Rows keep the first group on the first page; columns test it too.
            if ((g > 0 || !horizontal(mode)) && overflows(position, group.first)) {
                // Each page starts again from the bar's edge, so rectangles of different pages
                // overlap; out.pages tells which buttons belong together.
                position = startPage(group.first);
            } else if (cells[size_t(group.first)].heading && g + 1 < groups.size() &&
                       out.pages.back().first != group.first) {
                // A caption and the buttons under it stay on one page: when its buttons do not
                // fit after it, the page ends before the caption.
                POINT after = position;
                // Tries the position after the caption. With position.x 100, gap 4 and caption
                // width 20 the buttons would start at 124; if they are 50 wide and spacing.right
                // is 2, they need client.right to be at least 176.
                if (horizontal(mode))
                    after.x += spacing.groupGap + cell(group.first).cx;
                else
                    after.y += spacing.groupGap + cell(group.first).cy;
                // A caption that already opens its page never gets here; starting another page at
                // it would record the same start twice.
                if (overflows(after, groups[g + 1].first))
                    position = startPage(group.first);
            }
            if (horizontal(mode))
                placeRow(position, group);
            else
                placeColumn(position, group);
            // Moved on after each group, so the page's range is complete whenever the next page
            // starts or the loop ends.
            out.pages.back().last = group.last;
            if (horizontal(mode))
                position.x += spacing.groupGap + cell(group.first).cx;
            else
                position.y += spacing.groupGap + cell(group.first).cy;
        }
        return std::move(out);
    }

private:
    SIZE cell(int index) const { return sizes.cells[size_t(index)]; }

    // Where a page beginning at button `first` starts; the page is recorded.
    POINT startPage(int first)
    {
        // The last index is a placeholder until run() fills it in.
        out.pages.push_back({first, 0});
        POINT at{0, 0};
        // The groups that fit, each with the gap after it: the gap of the last one counts
        // too, or the first group would start up to one gap before the bar's edge.
        auto fromEnd = [&](bool widths, int room) {
            // Example for rows from the right: client 0 to 200, spacing.right 10, gap 5, groups 50
            // wide. The room is 190, three groups sum to 165 and a fourth would make 220, so the
            // page starts at 200 - 10 - 165 = 25.
            int sum = 0;
            for (const Group& group : groups) {
                if (group.first < first)
                    continue;
                const int extent = widths ? cell(group.first).cx : cell(group.first).cy;
                if (sum + extent + spacing.groupGap > room)
                    break;
                sum += extent + spacing.groupGap;
            }
            return sum;
        };
        switch (mode) {
        case kRowsFromLeft: at = {client.left + spacing.left, 0}; break;
        case kRowsFromRight:
            at = {client.right - spacing.right -
                      fromEnd(true, int(client.right - client.left) - spacing.right), 0};
            break;
        case kColumnsFromTop: at = {0, client.top + spacing.top}; break;
        default:
            at = {0, client.bottom - spacing.bottom -
                         fromEnd(false, int(client.bottom - client.top) - spacing.bottom)};
            break;
        }
        return at;
    }

    // Testing one cell is enough because ComputeToolSizes gives a group's cells equal extent in
    // the running direction. An exact fit does not overflow.
    bool overflows(POINT position, int start) const
    {
        if (horizontal(mode))
            return client.right < position.x + cell(start).cx + spacing.right;
        return client.bottom < position.y + cell(start).cy + spacing.bottom;
    }

    void place(int index, int x, int y, int w, int h)
    {
        // The drop-down part is cut from the cell's right side: x 10, w 40 and d 12 give a button
        // from 10 to 38 and a drop-down from 38 to 50, while the caption spans the whole 40.
        // Without a drop-down that part has no width.
        const int d = cells[size_t(index)].dropDown ? cells[size_t(index)].dropWidth : 0;
        ToolPlace& p = out.places[size_t(index)];
        p.button = {x, y, x + w - d, y + h};
        p.caption = {x, y, x + w, y + h};
        p.dropDown = {x + w - d, y, x + w, y + h - 1};
    }

    void placeRow(POINT position, const Group& group)
    {
        int used = 0;
        int y = position.y;
        std::vector<int> placed;
        for (int k = group.first; k <= group.last; ++k) {
            // The step counts the previous cell even if it was hidden.
            if (k > group.first)
                y += spacing.buttonGap + cell(k - 1).cy;
            if (client.bottom < y + cell(k).cy)
                continue; // hidden: its rectangles stay empty
            place(k, position.x, y, cell(k).cx, cell(k).cy);
            used += cell(k).cy;
            placed.push_back(k);
        }
        // Centres the stack against the tallest cell, leaving the gaps out of the sum: with
        // tallest 48 and two cells of 20, both move down 4.
        const int offset = (sizes.tallest - used) / 2;
        for (int k : placed)
            shift(out.places[size_t(k)], 0, offset);
    }

    void placeColumn(POINT position, const Group& group)
    {
        int used = 0;
        int x = position.x;
        std::vector<int> placed;
        for (int k = group.first; k <= group.last; ++k) {
            if (k > group.first)
                x += spacing.buttonGap + cell(k - 1).cx;
            if (client.right < x + cell(k).cx)
                continue;
            place(k, x, position.y, cell(k).cx, cell(k).cy);
            used += cell(k).cx;
            placed.push_back(k);
        }
        int offset = 0;
        // The widest group must skip this: a lone button of the full width 100 would be counted as
        // 200 and pushed 50 to the left.
        if (used != sizes.widest) {
            // A group showing one button is centred as if it had two of them, so that it lines
            // up with the left buttons of the pairs.
            const int counted = used == cell(group.last).cx ? 2 * used : used;
            // With widest 100, a lone button of 40 counts as 80 and moves 10, the same as a pair
            // of 40s.
            offset = (sizes.widest - counted) / 2;
        }
        for (int k : placed)
            shift(out.places[size_t(k)], offset, 0);
    }

    const std::vector<ToolCell>& cells;
    const ToolSizes& sizes;
    int mode;
    const ToolBarSpacing& spacing;
    RECT client;
    std::vector<Group> groups;
    ToolLayout out;
};

} // namespace

// The first pass over a group measures its cells, the second evens them out in the direction the
// groups run; overflows() and startPage() rely on that when they look only at a group's first
// cell.
ToolSizes ComputeToolSizes(const std::vector<ToolCell>& cells, int mode, const ToolBarSpacing& spacing)
{
    ToolSizes sizes;
    sizes.cells.resize(cells.size(), SIZE{0, 0});
    for (const Group& group : groupsOf(cells)) {
        int groupWidth = 0, groupHeight = 0;
        for (int k = group.first; k <= group.last; ++k) {
            const ToolCell& c = cells[size_t(k)];
            const int own = c.image.cx + (c.dropDown ? c.dropWidth : 0);
            groupWidth = std::max(groupWidth, own);
            sizes.cells[size_t(k)].cx = own;
            // Caption height counts only after the group's first cell, and only for columns:
            // images of 32 with a captioned second cell and spacing.caption 14 make both cells 46
            // high there, while in rows they stay 32.
            const int height = k == group.first || !c.captioned ? c.image.cy : c.image.cy + spacing.caption;
            groupHeight = std::max(groupHeight, k == group.first ? c.image.cy : height);
            sizes.cells[size_t(k)].cy = c.image.cy;
        }
        for (int k = group.first; k <= group.last; ++k) {
            if (horizontal(mode))
                sizes.cells[size_t(k)].cx = groupWidth;
            else
                sizes.cells[size_t(k)].cy = groupHeight;
        }
    }
    for (const SIZE& s : sizes.cells) {
        sizes.widest = std::max(sizes.widest, int(s.cx));
        sizes.tallest = std::max(sizes.tallest, int(s.cy));
    }
    return sizes;
}

ToolLayout LayoutToolBar(const std::vector<ToolCell>& cells, const ToolSizes& sizes, int mode,
                         const ToolBarSpacing& spacing, const RECT& client)
{
    // Layouter indexes sizes by cell and needs at least one group, and its switch would take an
    // unknown mode for columns from the bottom, so such input gets an empty layout.
    if (cells.empty() || mode < 0 || mode > 3 || sizes.cells.size() != cells.size() ||
        client.right - client.left <= 0 || client.bottom - client.top <= 0)
        return {};
    return Layouter(cells, sizes, mode, spacing, client).run();
}

std::vector<RECT> LayoutPageButtons(int mode, const RECT& client, SIZE image, int pages)
{
    std::vector<RECT> out;
    const int w = image.cx, h = image.cy;
    if (horizontal(mode)) {
        // The buttons take (h + 4) * pages - 4, as no gap follows the last. In a height of 100,
        // three buttons of 16 take 56 and start 22 from the top, leaving 22 below.
        int y = client.top + (int(client.bottom - client.top) - (h + 4) * pages + 4) / 2;
        for (int i = 0; i < pages; ++i, y += h + 4)
            out.push_back({client.right - w - 2, y, client.right - 2, y + h});
    } else {
        // The same centring with gaps of 10: two buttons of 16 in a width of 100 start at 29 and
        // 55.
        int x = client.left + (int(client.right - client.left) - (w + 10) * pages + 10) / 2;
        for (int i = 0; i < pages; ++i, x += w + 10)
            out.push_back({x, client.bottom - h - 2, x + w, client.bottom - 2});
    }
    return out;
}

} // namespace topstrip
