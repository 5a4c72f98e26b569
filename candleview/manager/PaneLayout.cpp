/*
 * Splits a chart area vertically into stacked panes and keeps the boundaries between them as
 * ratios of the area's height. Create fills the pane list and the splitters from a saved
 * arrangement or from defaults, Layout turns ratios into pane rectangles, and Rebuild goes the
 * other way and derives splitters from the rectangles. Splitters refer to panes by raw pointer
 * while the caller's list keeps them alive, so a pane has to leave the splitters before it leaves
 * the list. SaveLayout writes names and ratios in the same alternating order in which restoreSaved
 * reads them.
 */
#include "PaneLayout.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "TStockTrend.h"
#include "TechKLineImp.h"
#include "config/IKLinePositionCfg.h"

namespace candleview {

namespace {
bool Holds(const std::vector<PaneEntry*>& list, const PaneEntry* pane)
{
    return std::find(list.begin(), list.end(), pane) != list.end();
}
// Rounds halves upwards, for negative values too: 466.9 gives 467 and -2.5 gives -2.
int RoundHalfUp(double value) { return int(std::floor(value + 0.5)); }
int Height(const RECT& r) { return r.bottom - r.top; }
bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
// The entry and its drawing object each hold the rectangle and must agree; an entry without a
// drawing object just keeps its own.
void SetPaneRect(PaneEntry* pane, const RECT& rect)
{
    pane->rect = rect;
    if (pane->pane)
        pane->pane->SetRect(rect);
}
} // namespace

// A pane already on that side is not added twice. AddPaneSplit relies on this, because its sweep
// over the list meets the same panes again for each pane that Rebuild passes in.
void KLinePaneSplitter::AddPane(PaneEntry* pane, bool isAbove)
{
    auto& list = isAbove ? above : below;
    if (!Holds(list, pane))
        list.push_back(pane);
}

// Moves the shared edge of all panes on both sides, so no gap opens between them. Returns 0 when y
// is already the boundary, otherwise 1.
int KLinePaneSplitter::MoveTo(int y)
{
    if (y == Boundary())
        return 0;
    for (PaneEntry* pane : above) {
        RECT r = pane->rect;
        r.bottom = y;
        SetPaneRect(pane, r);
    }
    for (PaneEntry* pane : below) {
        RECT r = pane->rect;
        r.top = y;
        SetPaneRect(pane, r);
    }
    // In an area from 0 to 700, y = 437 gives a ratio of about 0.624. At or below the area's
    // bottom the old ratio stays, since restoreSaved accepts only ratios under 1.
    if (areaHeight > 0 && y - areaTop < areaHeight)
        ratio = float(y - areaTop) / float(areaHeight);
    rect.top = y - 3;
    rect.bottom = y + 3;
    return 1;
}

bool ParsePaneLayoutText(const char* text, double templateRatio, std::vector<std::string>& list,
                         double& ratio)
{
    if (!text)
        return false;
    ratio = templateRatio;
    std::string all(text);
    size_t start = 0;
    // Entries are appended to what list already holds. A trailing ':' adds a last empty entry,
    // because start then equals the text size: "VOL,1:" gives "VOL,1" and "". An empty text adds
    // none.
    while (!all.empty() && start <= all.size()) {
        size_t end = all.find(':', start);
        if (end == std::string::npos)
            end = all.size();
        list.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    return true;
}

CKLinePaneLayout::~CKLinePaneLayout() = default;

void CKLinePaneLayout::Clear() { m_splitters.clear(); }

std::vector<float> CKLinePaneLayout::Ratios() const
{
    std::vector<float> out;
    for (auto& s : m_splitters)
        out.push_back(s->ratio);
    return out;
}

// Returns null when there is no maker or the maker yields nothing, so callers test the result
// before using it.
std::shared_ptr<PaneEntry> CKLinePaneLayout::CreatePane(int techType, const std::string& name,
                                                        float barWidth, bool overlay, bool bottom)
{
    if (!maker)
        return nullptr;
    auto entry = maker(techType, name, barWidth);
    if (!entry)
        return nullptr;
    entry->shown = true;
    entry->overlay = overlay;
    entry->bottom = bottom;
    if (overlay && entry->pane && entry->kind == kPaneIndicator) {
        // An overlay indicator draws in the price pane's value range.
        entry->pane->SetHidden(1);
        entry->pane->SetIndicatorFlags(entry->pane->GetIndicatorFlags() | 0x8);
    }
    return entry;
}

// Reads names, ratio, names, ratio and so on from positionCfg, making one splitter per ratio. On
// false, list and m_splitters may be partly filled; Create empties both before it falls back to
// the defaults.
bool CKLinePaneLayout::restoreSaved(int t, PaneList& list, float w)
{
    std::vector<std::string> group;
    if (positionCfg->GetNextNames(t, &group, 1) <= 0 || group.empty())
        return false;
    float r = positionCfg->GetNextRatio(t);
    // Written as negated comparisons so that NaN is rejected too.
    if (!(r > 0.01f) || !(r < 1.0f))
        return false;
    std::shared_ptr<PaneEntry> last;
    bool first = true;
    while (r > 0.01f && r < 1.0f) {
        auto splitter = std::make_unique<KLinePaneSplitter>(areaBottom - areaTop, areaTop);
        splitter->ratio = r;
        if (first) {
            for (size_t i = 0; i < group.size(); ++i) {
                // The first group shares the top slot: its first name is the main pane and the
                // later ones are overlays on it.
                auto pane = CreatePane(t, group[i], w, i > 0, false);
                if (!pane)
                    continue;
                list.push_back(pane);
                splitter->AddPane(pane.get(), true);
            }
            if (list.empty())
                return false;
            first = false;
        } else if (last) {
            // From the second splitter on, the pane last placed below a boundary is also the one
            // above the next.
            splitter->AddPane(last.get(), true);
        }
        std::vector<std::string> next;
        if (positionCfg->GetNextNames(t, &next, 0) <= 0 || next.empty())
            return false; // a ratio with nothing below it: the arrangement is broken
        // Only the first name of a lower group is used; further names in it are ignored.
        auto pane = CreatePane(t, next[0], w, false, false);
        if (pane) {
            list.push_back(pane);
            splitter->AddPane(pane.get(), false);
            last = pane;
        }
        m_splitters.push_back(std::move(splitter));
        // A ratio outside the accepted range ends the arrangement: 0.6, 0.8, 0 gives two
        // splitters, while 0.6 followed by 0.5 is refused.
        r = positionCfg->GetNextRatio(t);
        // Ratios go down the area: one that does not lie below the last is no arrangement.
        if (r > 0.01f && r <= m_splitters.back()->ratio)
            return false;
    }
    if (!list.empty())
        list.back()->bottom = !list.back()->overlay;
    return true;
}

int CKLinePaneLayout::Create(int t, PaneList& list, bool ignoreSaved, float w)
{
    Clear();
    // A filled list is kept as it is, but its splitters are gone by now; Rebuild can derive them
    // from the pane rectangles.
    if (!list.empty())
        return int(list.size());
    if (!positionCfg || ignoreSaved || !restoreSaved(t, list, w)) {
        // A saved arrangement that does not hold together gives way to the defaults.
        list.clear();
        Clear();
        return CreateDefaultPanes(t, list, w);
    }
    return int(list.size());
}

int CKLinePaneLayout::CreateDefaultPanes(int t, PaneList& list, float w)
{
    if (t == 1) {
        auto trend = CreatePane(t, "MAIN", w, false, false);
        auto volume = CreatePane(t, "VOLUMN", w, false, true);
        auto splitter = std::make_unique<KLinePaneSplitter>(areaBottom - areaTop, areaTop);
        splitter->ratio = 0.667f;
        if (trend) {
            // The names are cleared only after the maker has used them. SaveLayout writes "MAIN"
            // and "VOLUMN" for such nameless panes, so a saved view asks the maker for the same
            // two again.
            trend->name.clear();
            list.push_back(trend);
            splitter->AddPane(trend.get(), true);
        }
        if (volume) {
            volume->name.clear();
            list.push_back(volume);
            splitter->AddPane(volume.get(), false);
        }
        m_splitters.push_back(std::move(splitter));
        return int(list.size());
    }
    std::vector<std::string> entries;
    double m = 0.6;
    if (defaultList)
        defaultList(entries, m);
    // Also catches NaN; without a usable ratio the price pane gets 60 percent.
    if (!(m > 0.01 && m < 1.0))
        m = 0.6;
    const size_t n = entries.size();
    KLinePaneSplitter* current = nullptr;
    double ratio = m;
    if (n >= 1) {
        m_splitters.push_back(std::make_unique<KLinePaneSplitter>(areaBottom - areaTop, areaTop));
        current = m_splitters.back().get();
        current->ratio = float(m);
    }
    auto price = CreatePane(t, "MAIN", w, false, n == 0);
    if (price) {
        list.push_back(price);
        if (current)
            current->AddPane(price.get(), true);
    }
    auto ma = CreatePane(t, "MA", w, true, false);
    if (ma) {
        list.push_back(ma);
        if (current)
            current->AddPane(ma.get(), true);
    }
    // The space below the price pane is shared equally: m = 0.6 with two entries gives a step of
    // 0.2, boundaries at 0.6 and 0.8, and two lower panes of 20 percent each.
    const double step = n ? (1.0 - m) / double(n) : 0;
    std::shared_ptr<PaneEntry> previous;
    for (size_t i = 0; i < n; ++i) {
        if (previous)
            current->AddPane(previous.get(), true);
        const std::string& entry = entries[i];
        size_t comma = entry.find(',');
        // The pane name is the part before the comma. Entries without a comma are skipped, and so
        // is "MA", which already lies over the price pane.
        if (comma != std::string::npos && entry.substr(0, comma) != "MA") {
            auto pane = CreatePane(t, entry.substr(0, comma), w, false, false);
            if (pane) {
                list.push_back(pane);
                current->AddPane(pane.get(), false);
                if (i == n - 1)
                    pane->bottom = true;
                previous = pane;
            }
        }
        if (i + 1 < n) {
            ratio += step;
            m_splitters.push_back(std::make_unique<KLinePaneSplitter>(areaBottom - areaTop, areaTop));
            current = m_splitters.back().get();
            current->ratio = float(ratio);
        }
    }
    // A splitter with nothing below it (skipped entries) holds no boundary.
    while (!m_splitters.empty() && m_splitters.back()->below.empty()) {
        // For two entries "VOL,1" and "MA,1" the second splitter has VOL above and nothing below.
        // Removing it lets PlacePane extend VOL to the bottom of the area.
        m_splitters.pop_back();
        if (previous)
            previous->bottom = true;
        else if (price)
            price->bottom = true;
    }
    return int(list.size());
}

// Finds or makes the splitter at the pane's lower edge, then attaches each shown pane that touches
// that boundary from either side. B and T are the bottom and top of the area.
void CKLinePaneLayout::AddPaneSplit(PaneEntry* pane, PaneList& list, int B, int T, int techType)
{
    const RECT R = pane->rect;
    KLinePaneSplitter* found = nullptr;
    for (auto& s : m_splitters) {
        int y = s->Boundary();
        if (y == R.bottom) {
            s->AddPane(pane, true);
            found = s.get();
            break;
        }
        // Splitters are in ascending order, so the one at the pane's top edge is met before the
        // loop breaks at its bottom edge.
        if (y == R.top)
            s->AddPane(pane, false);
    }
    if (!found) {
        // The area's own bottom edge needs no splitter; the pane is only marked as the lowest,
        // unless it is an overlay.
        if (R.bottom == B) {
            if (!pane->overlay) {
                pane->bottom = true;
                if (techType == 1 && !Empty(R))
                    SetPaneRect(pane, R);
            }
            return;
        }
        auto s = std::make_unique<KLinePaneSplitter>(B - T, T);
        s->rect = RECT{R.left, R.bottom - 3, R.right, R.bottom + 3};
        const int height = B - T;
        if (!Empty(s->rect) && height > 0 && R.bottom - T < height) {
            float ratio = float(R.bottom - T) / float(height);
            // Ratios under 0.0001 are not taken over, which covers a pane whose bottom lies on the
            // area's top. A bottom of 420 in an area from 0 to 700 gives 0.6.
            if (int(ratio * 10000) != 0)
                s->ratio = ratio;
        }
        s->AddPane(pane, true);
        found = s.get();
        // Inserting before the first larger ratio keeps the splitters in ascending order.
        auto at = std::find_if(m_splitters.begin(), m_splitters.end(),
                               [&](auto& other) { return other->ratio > found->ratio; });
        m_splitters.insert(at, std::move(s));
    }
    const int y = found->Boundary();
    for (auto& other : list) {
        if (other.get() == pane || !other->shown)
            continue;
        if (other->rect.bottom == y)
            found->AddPane(other.get(), true);
        else if (other->rect.top == y)
            found->AddPane(other.get(), false);
    }
}

// Works from the current pane rectangles and the area that Layout stored for this view, so Layout
// must have run for the same techType. Hidden panes get no splitter.
void CKLinePaneLayout::Rebuild(int techType, PaneList& list)
{
    Clear();
    const RECT& area = techType == 1 ? fenshiArea : klineArea;
    for (auto& pane : list)
        if (pane->shown)
            AddPaneSplit(pane.get(), list, area.bottom, area.top, techType);
}

// bottom comes before right in the parameters, unlike in RECT.
int CKLinePaneLayout::Layout(int techType, PaneList& list, int left, int top, int bottom, int right)
{
    RECT& area = techType == 1 ? fenshiArea : klineArea;
    RECT wanted{left, top, right, bottom};
    areaLeft = left;
    areaTop = top;
    areaRight = right;
    areaBottom = bottom;
    // An unchanged area returns before any pane is placed, even if the list or the splitters have
    // changed since.
    if (std::memcmp(&area, &wanted, sizeof wanted) == 0)
        return 0;
    area = wanted;
    PlacePanes(list, area);
    // Splitters made before the area was known receive their real top and height here, which
    // MoveTo needs to turn a position into a ratio.
    for (auto& s : m_splitters) {
        s->areaTop = top;
        s->areaHeight = bottom - top;
        if (!s->above.empty()) {
            const RECT& r = s->above.front()->rect;
            s->rect = RECT{r.left, r.bottom - 3, r.right, r.bottom + 3};
        }
    }
    return 1;
}

int CKLinePaneLayout::PlacePanes(PaneList& list, const RECT& area)
{
    int placed = 0;
    for (auto& pane : list)
        if (pane->shown)
            placed += PlacePane(pane.get(), area);
    return placed;
}

// Takes the pane's top from the first splitter that holds it and its bottom from the first that
// has it above. In an area from 0 to 700, a pane below 0.6 and above 0.8 gets 420 to 560. Returns
// 0, leaving the rectangle alone, when no top is found.
int CKLinePaneLayout::PlacePane(PaneEntry* pane, const RECT& A)
{
    if (m_splitters.empty()) {
        SetPaneRect(pane, A);
        if (!pane->overlay)
            pane->bottom = true;
        return 1;
    }
    // -1 marks an edge not found yet; a bottom that stays -1 becomes the area's bottom.
    int top = -1, bottom = -1;
    const int height = Height(A);
    for (auto& s : m_splitters) {
        if (top < 0) {
            if (Holds(s->above, pane))
                top = A.top;
            else if (Holds(s->below, pane))
                top = RoundHalfUp(A.top + s->ratio * height);
        }
        if (bottom < 0 && Holds(s->above, pane))
            bottom = RoundHalfUp(A.top + s->ratio * height);
        if (top >= 0 && bottom >= 0) {
            // A pane squeezed to no height at the area's top has its top looked for again in later
            // splitters, and a bottom above the top is likewise dropped and sought further down.
            if (top == A.top && bottom == A.top)
                top = -1;
            else if (bottom >= top)
                break;
            else
                bottom = -1;
        }
    }
    if (top < 0)
        return 0;
    SetPaneRect(pane, RECT{A.left, top, A.right, bottom < 0 ? A.bottom : bottom});
    return 1;
}

KLinePaneSplitter* CKLinePaneLayout::SplitterAt(POINT p)
{
    for (auto& s : m_splitters) {
        const RECT& r = s->rect;
        if (!Empty(r) && p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom)
            return s.get();
    }
    return nullptr;
}

// Gives the range of y for dragging a splitter, leaving each neighbour two captions plus 5 pixels.
// With a caption height of 20, a pane above starting at 100 gives lowest 145. Below, a lowest pane
// ending at 700 with an axis height of 18 gives highest 635.
void CKLinePaneLayout::DragRange(const KLinePaneSplitter& s, int& lowest, int& highest,
                                 int axisHeight, int captionHeight) const
{
    lowest = 0x7FFF;
    for (PaneEntry* pane : s.above)
        if (pane->rect.top < lowest)
            lowest = pane->rect.top + 2 * captionHeight + 5;
    highest = 0;
    for (PaneEntry* pane : s.below) {
        int b = pane->rect.bottom;
        if (pane->bottom)
            b -= axisHeight + 2;
        if (b > highest)
            highest = b - 2 * captionHeight - 5;
    }
}

// Closes the gap by moving the panes above it down, and changes pane rectangles only, not splitter
// ratios.
int CKLinePaneLayout::RemovePane(PaneEntry* pane, PaneList& list)
{
    size_t at = m_splitters.size();
    for (size_t i = 0; i < m_splitters.size(); ++i)
        if (Holds(m_splitters[i]->below, pane)) {
            at = i;
            break;
        }
    // Nothing moves when another pane shares the slot, when the pane lies below no splitter, or
    // when it has no area.
    if (at < m_splitters.size() && m_splitters[at]->below.size() == 1 && !Empty(pane->rect)) {
        const int h = Height(pane->rect);
        for (size_t i = 0; i <= at; ++i)
            for (PaneEntry* above : m_splitters[i]->above) {
                RECT r = above->rect;
                // The top slot grows and the slots between it and the gap shift. Removing a pane
                // of 100 pixels turns 0-420 and 420-560 into 0-520 and 520-660.
                if (i > 0)
                    r.top += h;
                r.bottom += h;
                SetPaneRect(above, r);
            }
    }
    // The raw pointers go first, because erasing the list entry may destroy the pane.
    for (auto& s : m_splitters) {
        std::erase(s->above, pane);
        std::erase(s->below, pane);
    }
    std::erase_if(list, [&](auto& entry) { return entry.get() == pane; });
    return 0;
}

// Without splitters nothing is written, so a lone pane leaves the saved arrangement untouched. The
// result is 0 in every case.
int CKLinePaneLayout::SaveLayout(int t)
{
    if (!positionCfg || m_splitters.empty())
        return 0;
    bool first = true;
    for (auto& s : m_splitters) {
        if (first) {
            std::vector<std::string> names;
            for (PaneEntry* pane : s->above) {
                // Panes of these two kinds are left out of the saved names, and if the top group
                // holds nothing else, the save stops before its first write.
                if (pane->kind == kPaneOverlayStock || pane->kind == kPaneStallis)
                    continue;
                names.push_back(pane->name.empty() ? "MAIN" : pane->name);
            }
            if (names.empty())
                return 0;
            positionCfg->AddNames(t, &names, 1, 0);
            first = false;
        }
        positionCfg->AddRatio(t, s->ratio);
        std::vector<std::string> names;
        for (PaneEntry* pane : s->below) {
            if (pane->kind == kPaneOverlayStock || pane->kind == kPaneStallis)
                continue;
            if (t == 1 && dynamic_cast<CDrawTStockTrendVolume*>(pane->pane.get()))
                names.push_back("VOLUMN"); // the minute volumes, also when named "VOL"
            else if (!pane->name.empty())
                names.push_back(pane->name);
            else if (t == 1)
                names.push_back("VOLUMN");
        }
        if (!names.empty())
            positionCfg->AddNames(t, &names, 0, 0);
    }
    std::vector<std::string> none;
    // The empty group with a last argument of 1 is written once, after all names and ratios.
    positionCfg->AddNames(t, &none, 0, 1);
    return 0;
}

} // namespace candleview
