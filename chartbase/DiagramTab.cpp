/*
 * Lays out, paints and hit-tests a strip of tabs along one edge of a chart, side by side at the
 * top or bottom and stacked downwards at the left or right. Pictures, colours and fonts are
 * file-wide; the strip's constructor loads them before a tab can be added, because a tab measures
 * its caption with one of those fonts. ReCalTabItemSize turns these measurements into tab
 * rectangles. Painting and clicks use the stored rectangles and do not recompute them. A click
 * moves the active tab first and then tells the notify object.
 */
#include "chartbase/DiagramTab.h"

#include <algorithm>

#include "chartbase/SharedPictures.h"

#include "SkinImages.h"
#include "chartbase/ChartbaseApp.h"
#include "chartbase/DrawGraph.h"
#include "chartbase/DrawTool.h"
#include "config/IColorCfg.h"
#include "platform/winuser.h"
#include "util/ChineseText.h"

namespace {

// The order is a contract with LoadPicture: the first twelve values index its list of file names,
// so a picture inserted here needs its name at the same place there. IMAGE_COUNT stays last
// because it sizes g_images.
enum Image {
    TOP_NORMAL, TOP_HIGH, TOP_BG, BOTTOM_NORMAL, BOTTOM_HIGH, BOTTOM_BG, LEFT_NORMAL, LEFT_HIGH,
    LEFT_BG, RIGHT_NORMAL, RIGHT_HIGH, RIGHT_BG, ARROW_NORMAL, ARROW_DOWN, ARROW_ON, IMAGE_COUNT
};
platform::CImage g_images[IMAGE_COUNT];
chartbase::SharedPictureCount m_nClassCount;
COLORREF m_clrTabHorNormal = 0xDEDEDE, m_clrTabHorActive = 0xDEDEDE;
COLORREF m_clrTabVerNormal = 0xDEDEDE, m_clrTabVerActive = 0x343434;
HFONT m_pFontTabNormal = nullptr, m_pFontTabActive = nullptr;
HFONT m_pFontTabHorNormal = nullptr, m_pFontTabHorActive = nullptr;
// Set on the first read and never cleared, so colours and fonts are read once per process, even if
// the pictures are released and loaded again.
bool g_coloursRead = false;

// Gives the fallback when there is no colour section, the id maps to a negative entry or the entry
// has no property. The sign is tested before the cast because WORD(-1) is 65535 and would pass for
// a real entry.
COLORREF configuredColour(WORD id, COLORREF fallback)
{
    IMxColor* section = CChartbaseApp::Get().GetColorSection();
    const int entry = DrawTool::MakeColorInCfg(id);
    ColorProperty* property = section && entry >= 0 ? section->GetColorProperty(WORD(entry), std::string()) : nullptr;
    return property ? property->colour : fallback;
}

void LoadPicture()
{
    const char* tab[] = {"tabTopNormal.png",    "tabTopHigh.png",    "tabTopBackground.png",
                         "tabBottomNormal.png", "tabBottomHigh.png", "tabBottomBackground.png",
                         "tabLeftNormal.png",   "tabLeftHigh.png",   "tabLeftBackground.png",
                         "tabRightBackground.png", "tabRightBackground.png", "tabRightBackground.png"};
    for (int i = 0; i < 12; ++i)
        g_images[i].LoadFile(chartbase::SkinImagePath("Diagram/Tab/", tab[i]));
    g_images[ARROW_NORMAL].LoadFile(chartbase::SkinImagePath("Diagram/TechKLine/", "switch_arrow_normal.png"));
    g_images[ARROW_DOWN].LoadFile(chartbase::SkinImagePath("Diagram/TechKLine/", "switch_arrow_down.png"));
    g_images[ARROW_ON].LoadFile(chartbase::SkinImagePath("Diagram/TechKLine/", "switch_arrow_over.png"));
}

void LoadColorAndFont()
{
    if (g_coloursRead)
        return;
    g_coloursRead = true;
    m_clrTabVerNormal = configuredColour(20, 0xDEDEDE);
    m_clrTabVerActive = configuredColour(21, 0x343434);
    m_clrTabHorNormal = configuredColour(151, 0xDEDEDE);
    m_clrTabHorActive = configuredColour(152, 0xDEDEDE);
    m_pFontTabNormal = DrawTool::GetFont(3);
    m_pFontTabActive = DrawTool::GetFont(4);
    m_pFontTabHorNormal = DrawTool::GetFont(20);
    m_pFontTabHorActive = DrawTool::GetFont(21);
}

void ReleasePicture()
{
    for (platform::CImage& image : g_images)
        image = platform::CImage();
}

// Characters of a GBK (or Big5) text: a lead byte from 0x81 takes the next byte with it.
std::vector<std::string> characters(const std::string& text)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        // A lead byte that ends the text has no partner and is taken alone, so i never passes the
        // end. The bytes 41 B8 FC give two entries, of one and two bytes.
        const size_t n = static_cast<unsigned char>(text[i]) >= 0x81 && i + 1 < text.size() ? 2 : 1;
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

void drawImage(HDC dc, Image which, RECT destination, RECT margins)
{
    // A picture that did not load is skipped, and the caller goes on to draw its text without it.
    if (g_images[which].IsValid())
        CDrawGraph::DrawExtrudeBitmap(dc, &g_images[which], destination, margins);
}

int width(const RECT& r) { return r.right - r.left; }
int height(const RECT& r) { return r.bottom - r.top; }

} // namespace

// ---- items ----

void CDiagramTabItem::SetCaption(const std::string& caption)
{
    m_caption = caption;
    // Measuring needs no window, so the screen DC is borrowed, and its old font goes back before
    // it is released. DT_CALCRECT fills r and paints nothing.
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = m_pFontTabNormal ? SelectObject(dc, m_pFontTabNormal) : nullptr;
    RECT r{0, 0, 0, 0};
    DrawText(dc, caption.c_str(), -1, &r, DT_CALCRECT | DT_VCENTER | DT_CENTER);
    if (old)
        SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    m_textWidth = width(r);
    const int h = height(r);
    const int n = static_cast<int>(characters(caption).size());
    // Height of the caption set one character per row with 3 pixels between rows: four characters
    // of height 12 give 4 * 12 + 3 * 3 = 57. The empty caption is caught first, as the formula
    // would give -3.
    m_stackedHeight = n == 0 ? 0 : n * h + 3 * (n - 1);
}

void CDiagramTabItem::Draw(HDC dc, BOOL active, CDiagramTab* strip)
{
    const DWORD position = strip->GetPosition();
    RECT area = m_rect;
    Image image;
    RECT margins;
    // The picture stops one pixel short of the inner edge, the bottom for a top strip or the right
    // for a left strip. An unknown position returns here, before any state of the DC is changed.
    switch (position) {
    case CDiagramTab::POS_TOP:
        area.bottom -= 1;
        image = active ? TOP_HIGH : TOP_NORMAL;
        margins = RECT{3, -1, 3, -1};
        break;
    case CDiagramTab::POS_BOTTOM:
        area.top += 1;
        image = active ? BOTTOM_HIGH : BOTTOM_NORMAL;
        margins = RECT{3, -1, 3, -1};
        break;
    case CDiagramTab::POS_LEFT:
        area.right -= 1;
        image = active ? LEFT_HIGH : LEFT_NORMAL;
        margins = RECT{-1, 21, -1, 21};
        break;
    case CDiagramTab::POS_RIGHT:
        area.left += 1;
        image = active ? RIGHT_HIGH : RIGHT_NORMAL;
        margins = RECT{-1, 21, -1, 21};
        break;
    default:
        return;
    }
    drawImage(dc, image, area, margins);
    const bool horizontal = position == CDiagramTab::POS_TOP || position == CDiagramTab::POS_BOTTOM;
    COLORREF colour = m_colour;
    // 0 means the tab has no colour of its own, so the strip colour for its direction and state
    // applies. Black can therefore not be asked for through m_colour.
    if (colour == 0)
        colour = horizontal ? (active ? m_clrTabHorActive : m_clrTabHorNormal)
                            : (active ? m_clrTabVerActive : m_clrTabVerNormal);
    const COLORREF oldColour = SetTextColor(dc, colour);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    HFONT font = horizontal ? (active ? m_pFontTabHorActive : m_pFontTabHorNormal)
                            : (active ? m_pFontTabActive : m_pFontTabNormal);
    HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
    if (horizontal) {
        RECT r = m_rect;
        DrawText(dc, m_caption.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    } else {
        // Keeps 21 pixels free at both ends, as in the picture margins for side strips. Side tabs
        // overlap by up to 16 pixels, so the text stays clear of the shared part.
        RECT text{m_rect.left, m_rect.top + 21, m_rect.right, m_rect.bottom - 21};
        const std::vector<std::string> chars = characters(m_caption);
        const int n = static_cast<int>(chars.size());
        if (height(text) > 0 && n > 0) {
            // Undoes the formula in SetCaption to get the row height back: (57 - 3 * 4 + 3) / 4 =
            // 12 for the four characters there. Rows then step by 15.
            const int c = (m_stackedHeight - 3 * n + 3) / n;
            // Centres the stack; max keeps the first row at the top of the text area when the
            // stack is taller than it.
            int top = text.top + std::max(0, (height(text) - m_stackedHeight) / 2);
            for (const std::string& ch : chars) {
                // A row that would end below the text area ends the loop, so a long caption loses
                // its last characters instead of running over the tab's end.
                if (top + c + 3 > text.bottom)
                    break;
                RECT line{text.left, top, text.right, top + c + 3};
                DrawText(dc, ch.c_str(), static_cast<int>(ch.size()), &line, DT_CENTER);
                top += c + 3;
            }
        }
    }
    if (oldFont)
        SelectObject(dc, oldFont);
    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldColour);
}

// ---- strip ----

CDiagramTab::CDiagramTab()
{
    // Counted per strip and paired with the Release in the destructor; the colours and fonts have
    // no such pairing.
    m_nClassCount.Acquire(LoadPicture);
    LoadColorAndFont();
}

CDiagramTab::~CDiagramTab()
{
    m_items.clear();
    m_nClassCount.Release(ReleasePicture);
}

// Returns the number of tabs after the addition, not the new tab's position. The index is stored
// as given. A click copies it into m_active, which Draw compares with positions in m_items, so the
// two agree when tabs are added as 0, 1, 2 in order.
int CDiagramTab::AddTabItem(const std::string& caption, int index, const std::string& name,
                            COLORREF colour)
{
    auto item = std::make_unique<CDiagramTabItem>();
    item->SetIndex(index);
    item->SetCaption(caption);
    item->SetName(name);
    item->SetColor(colour);
    m_items.push_back(std::move(item));
    return GetSize();
}

// Erases all tabs with this caption, duplicates included; no match changes nothing. The remaining
// tabs keep their rectangles until the next layout.
void CDiagramTab::RemoveTabItem(const std::string& caption)
{
    m_items.erase(std::remove_if(m_items.begin(), m_items.end(),
                                 [&](const auto& item) { return item->GetCaption() == caption; }),
                  m_items.end());
}

void CDiagramTab::RemoveTabItem(int index)
{
    m_items.erase(std::remove_if(m_items.begin(), m_items.end(),
                                 [&](const auto& item) { return item->GetIndex() == index; }),
                  m_items.end());
}

// The first match wins and an unknown caption leaves the active tab as it was. Unlike a click,
// this does not call the notify object.
void CDiagramTab::SetActiveItem(const std::string& caption)
{
    for (int i = 0; i < GetSize(); ++i)
        if (m_items[static_cast<size_t>(i)]->GetCaption() == caption) {
            m_active = i;
            return;
        }
}

std::string CDiagramTab::GetActiveItemCaption() const
{
    const CDiagramTabItem* item = GetAt(m_active);
    return item ? item->GetCaption() : std::string();
}

// The strip's thickness comes from its background picture: the height at the top or bottom, the
// width at the sides. It is 0 if that picture did not load.
int CDiagramTab::GetRegionSize() const
{
    switch (GetPosition()) {
    case POS_TOP: return g_images[TOP_BG].IsValid() ? g_images[TOP_BG].Height() : 0;
    case POS_BOTTOM: return g_images[BOTTOM_BG].IsValid() ? g_images[BOTTOM_BG].Height() : 0;
    case POS_LEFT: return g_images[LEFT_BG].IsValid() ? g_images[LEFT_BG].Width() : 0;
    case POS_RIGHT: return g_images[RIGHT_BG].IsValid() ? g_images[RIGHT_BG].Width() : 0;
    default: return 0;
    }
}

void CDiagramTab::ReCalTabItemSize()
{
    const int n = GetSize();
    if (n == 0)
        return;
    const DWORD size = GetTabSizeStyle();
    const DWORD position = GetPosition();
    for (auto& item : m_items)
        item->SetRect(m_rect);
    if (position == POS_TOP || position == POS_BOTTOM) {
        const int w = width(m_rect);
        std::vector<int> lengths;
        long long sum = 0;
        for (auto& item : m_items) {
            const int s = item->StackedHeight();
            int l = 0;
            if (size == SIZE_ADAPTIVE)
                l = std::max(180, s + 24);
            else if (size == SIZE_COMPACT)
                l = s + 4;
            else if (size == SIZE_MINSIZE)
                l = std::max(120, s + 24);
            lengths.push_back(l);
            sum += l;
        }
        // The minimum-size style leaves the last 80 pixels to the settings cell that
        // DrawDropDownMenu paints there, so the two widths must stay equal.
        const int usable = size == SIZE_MINSIZE ? w - 80 : w;
        const int limit = size == SIZE_MINSIZE ? m_rect.right - 80 : m_rect.right;
        // Equal shares serve the even style and style 0, and are the fallback when the wanted
        // lengths do not fit.
        const bool equal = size == SIZE_EVEN || size == 0 || sum > usable;
        // Rounded up. With left 0, width 300 and three tabs, e is 100 and the one-pixel overlap
        // gives 0-100, 99-199 and 198-298.
        const int e = (usable + n - 1) / n;
        const int overlap = equal ? (e >= 1 ? 1 : 0) : 1;
        int x = m_rect.left;
        for (int i = 0; i < n; ++i) {
            RECT r = m_rect;
            r.left = x;
            r.right = std::min(limit, x + (equal ? e : lengths[static_cast<size_t>(i)]));
            m_items[static_cast<size_t>(i)]->SetRect(r);
            x = r.right - overlap;
        }
        // Makes up for the pixels lost to overlaps: in the example above the last right edge moves
        // from 298 to 300.
        RECT last = m_items.back()->GetRect();
        if (size == SIZE_EVEN || size == 0 ||
            ((size == SIZE_ADAPTIVE || size == SIZE_COMPACT) && sum > usable))
            last.right = m_rect.right;
        else if (size == SIZE_MINSIZE && sum > w)
            last.right = m_rect.right - 80;
        m_items.back()->SetRect(last);
    } else if (position == POS_LEFT || position == POS_RIGHT) {
        const int h = height(m_rect);
        std::vector<int> lengths;
        long long sum = 0;
        for (auto& item : m_items) {
            const int tw = item->TextWidth();
            int l = 0;
            if (size == SIZE_ADAPTIVE)
                l = std::max(180, tw + 40);
            else if (size == SIZE_COMPACT)
                l = tw + 16;
            else if (size == SIZE_MINSIZE)
                l = std::min(120, tw + 40);
            lengths.push_back(l);
            sum += l;
        }
        const bool equal = size == SIZE_EVEN || size == 0 || sum - 16LL * n > h;
        // Adds back the 16 pixels that each of the n - 1 overlaps uses up. Height 268 and three
        // tabs give (268 + 32) / 3 = 100, placed at 0-100, 84-184 and 168-268.
        const int e = (h + 16 * (n - 1)) / n;
        // A tab shorter than 16 pixels gets no overlap, or the next one would start above its top.
        const int overlap = equal ? (e >= 16 ? 16 : 0) : 16;
        int y = m_rect.top;
        for (int i = 0; i < n; ++i) {
            RECT r = m_rect;
            r.top = y;
            r.bottom = y + (equal ? e : lengths[static_cast<size_t>(i)]);
            m_items[static_cast<size_t>(i)]->SetRect(r);
            y = r.bottom - overlap;
        }
        // The division can leave a remainder: at height 270 e is still 100 and the tabs end at
        // 268, so the last one is stretched by 2.
        if (equal) {
            RECT last = m_items.back()->GetRect();
            last.bottom = m_rect.bottom;
            m_items.back()->SetRect(last);
        }
    }
}

void CDiagramTab::DrawBG(HDC dc)
{
    Image image;
    switch (GetPosition()) {
    case POS_TOP: image = TOP_BG; break;
    case POS_BOTTOM: image = BOTTOM_BG; break;
    case POS_LEFT: image = LEFT_BG; break;
    case POS_RIGHT: image = RIGHT_BG; break;
    default: return;
    }
    drawImage(dc, image, m_rect, RECT{0, 0, 0, 0});
}

void CDiagramTab::Draw(HDC dc)
{
    if (width(m_rect) <= 0 || height(m_rect) <= 0)
        return;
    DrawBG(dc);
    // Runs backwards so that an earlier tab lies over a later one where they overlap. The active
    // tab is painted again afterwards to lie over both neighbours, and the settings cell comes
    // last because it covers the right 80 pixels.
    for (int i = GetSize() - 1; i >= 0; --i)
        m_items[static_cast<size_t>(i)]->Draw(dc, i == m_active, this);
    if (CDiagramTabItem* active = GetAt(m_active))
        active->Draw(dc, TRUE, this);
    if (m_settings && m_settingsShown)
        DrawDropDownMenu(dc);
}

void CDiagramTab::DrawPrint(HDC dc)
{
    for (int i = 0; i < GetSize(); ++i)
        m_items[static_cast<size_t>(i)]->DrawPrint(dc, i == m_active, this);
}

void CDiagramTab::DrawDropDownMenu(HDC dc)
{
    RECT area{m_rect.right - 80, m_rect.top, m_rect.right, m_rect.bottom};
    if (g_images[TOP_NORMAL].IsValid()) {
        drawImage(dc, TOP_NORMAL, area, RECT{3, -1, 3, -1});
        const COLORREF oldColour = SetTextColor(dc, m_clrTabVerNormal);
        const int oldMode = SetBkMode(dc, TRANSPARENT);
        HGDIOBJ oldFont = m_pFontTabHorNormal ? SelectObject(dc, m_pFontTabHorNormal) : nullptr;
        DrawText(dc, "更多设置", -1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        if (oldFont)
            SelectObject(dc, oldFont);
        SetBkMode(dc, oldMode);
        SetTextColor(dc, oldColour);
    }
    if (g_images[ARROW_NORMAL].IsValid()) {
        // Stored while painting and read by OnLButtonDown, which passes its lower right corner to
        // OnTabMenu. The menu position therefore follows the last paint, not the current m_rect.
        m_arrowRect = m_rect;
        m_arrowRect.left = m_rect.right - g_images[ARROW_NORMAL].Width() + 1;
        RECT wider = m_arrowRect;
        wider.left -= 1;
        drawImage(dc, ARROW_NORMAL, wider, RECT{-1, -1, -1, -1});
    }
}

// Returns 0 for a point outside the strip and 1 for one inside, whether or not a tab changed.
// Without a notify object the click is taken but no tab is switched.
int CDiagramTab::OnLButtonDown(UINT, POINT point)
{
    auto inside = [](const RECT& r, POINT p) {
        return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
    };
    if (!inside(m_rect, point))
        return 0;
    if (!m_notify)
        return 1;
    for (int i = 0; i < GetSize(); ++i) {
        CDiagramTabItem* candidate = m_items[static_cast<size_t>(i)].get();
        if (!inside(candidate->GetRect(), point))
            continue;
        // The active tab is passed over without ending the search, so a click where it overlaps a
        // neighbour can reach that neighbour. Otherwise the first match in list order wins.
        if (candidate->GetIndex() == m_active)
            continue;
        CDiagramTabItem* previous = GetAt(m_active);
        // Changed before the callback, so a handler that asks the strip sees the new tab. previous
        // is null if GetAt finds no item for the old value.
        m_active = candidate->GetIndex();
        if (m_settings)
            m_settingsShown = candidate->GetIndex() != m_settingsTab;
        m_notify->OnTabChanged(candidate, previous);
        break;
    }
    // Members are read after OnTabChanged, so its handler must not destroy the strip. The flag is
    // the one just updated: switching to m_settingsTab suppresses the menu, while another tab
    // under the right 80 pixels is activated and opens the menu in the same click.
    if (m_settings && m_settingsShown && point.x >= m_rect.right - 80)
        m_notify->OnTabMenu(m_active, m_arrowRect.right, m_arrowRect.bottom);
    return 1;
}
