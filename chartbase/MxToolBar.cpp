/*
 * Draws a tool bar of buttons and drop-down items and passes mouse input to them. The bar owns its
 * items in a left and a right list and lays them out either at a fixed width or, when self-sizing,
 * by measuring them in each Draw, so there the places exist only after a first drawing. A press
 * goes to the first visible item that takes it, and the release completes it and then tells the
 * listener. The bar also keeps plain pointers into its lists for the pressed and hovered items,
 * which have to be cleared before an item is deleted. Pictures are shared by all bars and items
 * through counts.
 */
#include "chartbase/MxToolBar.h"

#include <algorithm>
#include <cstring>

#include "SkinImages.h"
#include "chartbase/SharedPictures.h"
#include "chartbase/DrawGraph.h"
#include "lang/ILexipack.h"
#include "modhost/IModulePluginMgr.h"
#include "platform/winuser.h"

extern "C" {
// Null when no library supplies it, which is why OpenMenu tests the address before each call.
__attribute__((weak)) int Veneer_Menu_EnableSkin(BOOL enable);
}

namespace {

// Positions in g_itemImages; the file list in the item's constructor follows the same order.
enum ItemImage { ITEM_NORMAL, ITEM_DOWN, ITEM_ON, ARROW_NORMAL, ARROW_DOWN, ARROW_ON, ITEM_IMAGES };
platform::CImage g_itemImages[ITEM_IMAGES];
chartbase::SharedPictureCount g_itemCount; // items and bars may go on a chart's task thread
// One value for all items, set when the pictures are loaded. The places of arrows and the measured
// widths depend on it.
int m_nArrowWidth = 0;
platform::CImage g_barImage;
chartbase::SharedPictureCount g_barCount;

int width(const RECT& r) { return r.right - r.left; }
int height(const RECT& r) { return r.bottom - r.top; }
bool isEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
// Right and bottom edges are outside, so a point on the border of two items laid edge to edge
// belongs to one of them only.
bool contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// A picture that failed to load is passed over, and the texts are still drawn without it.
void drawExtrude(HDC dc, const platform::CImage& image, RECT target, RECT margins)
{
    if (image.IsValid() && !isEmpty(target))
        CDrawGraph::DrawExtrudeBitmap(dc, &image, target, margins);
}

// An entry is known by both numbers together; a match of the command alone isn't enough.
bool samePair(const MenuListStruct& a, int itemIndex, int commandId)
{
    return a.itemIndex == itemIndex && a.commandId == commandId;
}

} // namespace

// ---- entries ----

void MenuListStruct::CopyFrom(const MenuListStruct* other)
{
    if (!other)
        return;
    // The sub-entries aren't copied: the target keeps its own. Of the bitmap only the handle is
    // copied, so both entries refer to the same picture.
    itemIndex = other->itemIndex;
    commandId = other->commandId;
    std::memcpy(text, other->text, sizeof text);
    bitmap = other->bitmap;
    data = other->data;
    style = other->style;
}

void MenuListStruct::SetText(const std::string& caption)
{
    // The buffer is zeroed first and at most its size less one is copied, so the text is always
    // terminated. A longer caption is cut at a byte, which can fall inside a multi-byte character.
    std::memset(text, 0, sizeof text);
    std::memcpy(text, caption.data(), std::min<size_t>(caption.size(), sizeof text - 1));
}

// ---- item ----

CDrawToolBarItem::CDrawToolBarItem()
{
    g_itemCount.Acquire([] {
        const char* files[ITEM_IMAGES] = {"bar_Item_normal.png", "bar_Item_down.png", "bar_Item_over.png",
                                          "switch_arrow_normal.png", "switch_arrow_down.png",
                                          "switch_arrow_over.png"};
        for (int i = 0; i < ITEM_IMAGES; ++i)
            g_itemImages[i].LoadFile(chartbase::SkinImagePath("Diagram/TechKLine/", files[i]));
        // One less than the picture's width: a picture of 17 gives 16, and a missing one gives 0.
        m_nArrowWidth = g_itemImages[ARROW_NORMAL].IsValid() ? g_itemImages[ARROW_NORMAL].Width() - 1 : 0;
    });
}

CDrawToolBarItem::~CDrawToolBarItem()
{
    // Only the handle is let go; the item doesn't delete the bitmap.
    m_bitmap = nullptr;
    g_itemCount.Release([] {
        for (platform::CImage& image : g_itemImages)
            image = platform::CImage();
    });
}

int CDrawToolBarItem::GetHeight()
{
    // Reads the shared picture, so the height is 0 when that picture isn't loaded.
    return g_itemImages[ITEM_NORMAL].IsValid() ? g_itemImages[ITEM_NORMAL].Height() : 0;
}

// Cuts the arrow's part off the right end: with an arrow width of 16, an item from 0 to 50 has its
// arrow from 34 to 50. An item narrower than the arrow gets none. An empty rectangle leaves
// m_arrowRect as it was, so users of it test m_rect first.
void CDrawToolBarItem::SetRect(const RECT& rect)
{
    m_rect = rect;
    if (isEmpty(rect))
        return;
    if (width(rect) < m_nArrowWidth)
        m_arrowRect = RECT{};
    else
        m_arrowRect = RECT{rect.right - m_nArrowWidth, rect.top, rect.right, rect.bottom};
}

// Draw reads m_text while measuring and menu lookups read m_own, so both are changed together.
void CDrawToolBarItem::SetText(const std::string& text)
{
    m_text = text;
    m_own.SetText(text);
}

// Copies the entry's text and bitmap to the members that Draw uses. It takes no lock itself,
// because its callers already hold m_lock and a std::mutex can't be locked twice by one thread.
void CDrawToolBarItem::follow(const MenuListStruct& entry)
{
    m_text = entry.GetText();
    m_bitmap = entry.bitmap;
}

// The first entry becomes the current one. It is copied to m_own, and m_current points there and
// not into the list, so replacing the list leaves no dangling pointer. An empty list clears the
// current entry but not the last shown text.
void CDrawToolBarItem::SetMenuList(const std::vector<MenuListStruct>& entries)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_entries = entries;
    if (m_entries.empty()) {
        m_current = nullptr;
        return;
    }
    m_own.CopyFrom(&m_entries.front());
    m_current = &m_own;
    follow(m_own);
}

// Null clears the current entry; GetMenuItem then leaves its output untouched.
void CDrawToolBarItem::SetMenuItem(const MenuListStruct* entry)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!entry) {
        m_current = nullptr;
        return;
    }
    m_own.CopyFrom(entry);
    m_current = &m_own;
    follow(m_own);
}

// Copies out under the lock, so the caller gets a whole entry even if another thread selects a new
// one meanwhile. Without a current entry the output keeps its old content, so callers should
// preset it.
void CDrawToolBarItem::GetMenuItem(MenuListStruct& out)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_current)
        out.CopyFrom(m_current);
}

void CDrawToolBarItem::SetSelectedItem(const MenuListStruct* entry)
{
    if (!entry)
        return;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // With a fixed head, m_own stays the head that is drawn and the choice goes to m_second,
        // so the button's face doesn't change. Otherwise the choice replaces m_own and is shown on
        // the button.
        if (m_style & FIXED_HEAD) {
            m_second.CopyFrom(entry);
            m_current = &m_second;
        } else {
            m_own.CopyFrom(entry);
            m_current = &m_own;
            follow(m_own);
        }
    }
    ToolBarInvalidate();
}

// Searches by command, in the entries and one level of sub-entries, and returns the first match.
// The pointer leads into m_entries and is good only until that list changes.
const MenuListStruct* CDrawToolBarItem::GetItemByIndex(int commandId) const
{
    for (const MenuListStruct& e : m_entries) {
        if (e.commandId == commandId)
            return &e;
        for (const MenuListStruct& s : e.subEntries)
            if (s.commandId == commandId)
                return &s;
    }
    return nullptr;
}

// Selecting the entry already in m_own does nothing, not even a repaint. A pair found in neither
// the entries nor their sub-entries is ignored.
void CDrawToolBarItem::SetSelectedItem(int itemIndex, int commandId)
{
    if (samePair(m_own, itemIndex, commandId))
        return;
    for (const MenuListStruct& e : m_entries) {
        if (samePair(e, itemIndex, commandId)) {
            SetSelectedItem(&e);
            return;
        }
        for (const MenuListStruct& s : e.subEntries)
            if (samePair(s, itemIndex, commandId)) {
                SetSelectedItem(&s);
                return;
            }
    }
}

void CDrawToolBarItem::ModifyItemStyle(int itemIndex, int commandId, WORD add, WORD remove)
{
    if (itemIndex != m_own.itemIndex)
        return;
    for (MenuListStruct& e : m_entries)
        if (samePair(e, itemIndex, commandId)) {
            // The removed bits go first, so a bit named in both stays set: style 5 with remove 1
            // and add 2 gives 6. Only the entry in the list changes, not the copy in m_own.
            e.style = static_cast<uint16_t>(add | (e.style & ~remove));
            return;
        }
}

void CDrawToolBarItem::ModifyItemText(int itemIndex, int commandId, const char* text)
{
    for (MenuListStruct& e : m_entries)
        if (samePair(e, itemIndex, commandId)) {
            e.SetText(text ? text : "");
            break;
        }
    // The shown entry is a copy, so it needs the new text as well, and the button is repainted
    // only in that case.
    if (commandId == m_own.commandId) {
        m_own.SetText(text ? text : "");
        m_text = m_own.GetText();
        ToolBarInvalidate();
    }
}

// The three files go to slots 0, 1 and 2 in the order normal, over, down, which is how Draw picks
// them. An empty name leaves its slot without a picture, and Draw then falls back to the normal
// one.
void CDrawToolBarItem::SetSelfDrawImage(const std::string& normal, const std::string& over,
                                        const std::string& down)
{
    const std::string* files[3] = {&normal, &over, &down};
    for (int i = 0; i < 3; ++i) {
        m_selfImages[i] = platform::CImage();
        if (!files[i]->empty())
            m_selfImages[i].LoadFile(chartbase::SkinImagePath("Diagram/TechKLine/", files[i]->c_str()));
    }
}

void CDrawToolBarItem::ToolBarInvalidate()
{
    if (m_host && IsWindow(m_host))
        InvalidateRect(m_host, &m_rect, FALSE);
}

int CDrawToolBarItem::textWidth(HDC dc, const std::string& text) const
{
    RECT r{0, 0, 0, 0};
    DrawText(dc, text.c_str(), -1, &r, DT_CALCRECT | DT_SINGLELINE);
    return width(r);
}

// Measures the item, takes that much from the left or right end of the space and shrinks the space
// for the next one. An item that doesn't fit empties the space too, so the ones measured after it
// get no place either. An arrow width of 16 and a widest text of 30 need 30 + 24 + 16 = 70.
void CDrawToolBarItem::SetNoFixedRect(HDC dc, RECT& space, BOOL fromLeft)
{
    // Measuring has to use the font that Draw uses, or the texts wouldn't fit their buttons.
    HGDIOBJ old = m_font ? SelectObject(dc, m_font) : nullptr;
    auto bitmapWidth = [](HBITMAP b) {
        BITMAP info{};
        return b && GetObject(b, sizeof info, &info) ? static_cast<int>(info.bmWidth) : 0;
    };
    const bool text = m_style & TEXT_ITEM, bitmap = m_style & BITMAP_ITEM;
    int need = 0;
    if ((m_style & SELF_DRAWN) && m_selfImages[0].IsValid()) {
        need = m_selfImages[0].Width();
    } else if (m_style & DROPDOWN) {
        // A drop-down is as wide as its widest entry, so it doesn't change size when another is
        // chosen. With a fixed head only the first entry is ever shown, so only that one counts.
        const size_t count = (m_style & FIXED_HEAD) ? std::min<size_t>(1, m_entries.size()) : m_entries.size();
        for (size_t i = 0; i < count; ++i) {
            int w = 0;
            if (text)
                w += textWidth(dc, m_entries[i].GetText()) + ((m_style & NO_BACKGROUND) ? 0 : 24);
            if (bitmap)
                w += bitmapWidth(m_entries[i].bitmap) + 2;
            need = std::max(need, w + m_nArrowWidth);
        }
    } else {
        if (text)
            need += textWidth(dc, m_own.GetText()) + ((m_style & NO_BACKGROUND) ? 0 : 24);
        if (bitmap)
            need += bitmapWidth(m_own.bitmap) + 2;
    }
    if (old)
        SelectObject(dc, old);
    if (width(space) < need || isEmpty(space)) {
        m_rect = m_arrowRect = space = RECT{};
        return;
    }
    if (fromLeft) {
        SetRect(RECT{space.left, space.top, space.left + need, space.bottom});
        // The next item starts on this one's last column, so that their borders fall together: an
        // item from 0 to 70 leaves the space starting at 69.
        space.left = m_rect.right - 1;
    } else {
        SetRect(RECT{space.right - need, space.top, space.right, space.bottom});
        space.right = m_rect.left + 1;
    }
}

// Draws the background in two parts for a drop-down and in one for other items. A negative arrow
// value leaves the arrow part out.
void CDrawToolBarItem::DrawImageBg(HDC dc, int item, int arrow)
{
    RECT area = m_rect;
    if ((m_style & DROPDOWN) && !isEmpty(m_arrowRect)) {
        area.right = m_arrowRect.left;
        if (arrow >= 0) {
            // The arrow reaches one column into the body's area, and the body, drawn afterwards,
            // covers that column, so no gap shows between them.
            RECT wider = m_arrowRect;
            wider.left -= 1;
            drawExtrude(dc, g_itemImages[arrow], wider, RECT{-1, -1, -1, -1});
        }
    }
    drawExtrude(dc, g_itemImages[item], area, RECT{3, -1, 3, -1});
}

// An item without a place draws nothing. The DC gets back its font, pen, background mode and text
// colour at the end.
void CDrawToolBarItem::Draw(HDC dc)
{
    if (isEmpty(m_rect) || !dc)
        return;
    if ((m_style & SELF_DRAWN) && m_selfImages[0].IsValid()) {
        // Pressed comes before hover, and either falls back to the normal picture if its own is
        // missing. The picture is centred by height only: 20 high in an item from 0 to 30 starts
        // at 5. No text or background follows.
        const platform::CImage& picture = m_pressed && m_selfImages[2].IsValid()  ? m_selfImages[2]
                                          : m_hover && m_selfImages[1].IsValid() ? m_selfImages[1]
                                                                                 : m_selfImages[0];
        picture.Draw(dc, m_rect.left, (m_rect.top + m_rect.bottom - picture.Height()) / 2);
        return;
    }
    const bool background = !(m_style & NO_BACKGROUND);
    COLORREF colour = m_textColour;
    // Pressed wins over a selected toggle, and that over hover. A selected toggle has the down
    // picture but keeps the normal text colour, and its arrow part isn't drawn.
    if (m_pressed) {
        colour = m_pressedTextColour;
        if (background)
            DrawImageBg(dc, ITEM_DOWN, ARROW_DOWN);
    } else if ((m_style & TOGGLE) && m_selected) {
        if (background)
            DrawImageBg(dc, ITEM_DOWN, -1);
    } else if (background) {
        DrawImageBg(dc, m_hover ? ITEM_ON : ITEM_NORMAL, m_hover ? ARROW_ON : ARROW_NORMAL);
    }
    const COLORREF oldColour = ::SetTextColor(dc, colour);
    HGDIOBJ oldFont = m_font ? SelectObject(dc, m_font) : nullptr;
    HPEN pen = CreatePen(m_pen.style, m_pen.width, m_pen.colour);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    RECT area = m_rect;
    // The content of a drop-down stays clear of the arrow. If there was no room for an arrow, no
    // content is drawn at all.
    if (m_style & DROPDOWN) {
        if (isEmpty(m_arrowRect))
            area = RECT{};
        else
            area.right = m_arrowRect.left;
    }
    // The first alignment flag found wins. DT_VCENTER and DT_BOTTOM work only together with
    // DT_SINGLELINE, which is added to every case.
    UINT format = DT_CENTER | DT_VCENTER;
    if (m_style & ALIGN_LEFT)
        format = DT_VCENTER;
    else if (m_style & ALIGN_RIGHT)
        format = DT_RIGHT | DT_VCENTER;
    else if (m_style & ALIGN_TOP)
        format = DT_CENTER;
    else if (m_style & ALIGN_BOTTOM)
        format = DT_CENTER | DT_BOTTOM;
    format |= DT_SINGLELINE;
    if (!isEmpty(area)) {
        const bool text = m_style & TEXT_ITEM, bitmap = m_style & BITMAP_ITEM;
        BITMAP info{};
        const bool haveBitmap = m_bitmap && GetObject(m_bitmap, sizeof info, &info);
        // The bitmap is deselected before its DC is deleted, as a bitmap can be selected into only
        // one DC at a time.
        auto blit = [&](int x, int y, int w, int h) {
            HDC source = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(source, m_bitmap);
            BitBlt(dc, x, y, w, h, source, 0, 0, SRCCOPY);
            SelectObject(source, old);
            DeleteDC(source);
        };
        if (text && !bitmap) {
            RECT r = area;
            DrawText(dc, m_text.c_str(), -1, &r, format);
        } else if (bitmap && !text) {
            if (haveBitmap)
                blit((area.left + area.right - info.bmWidth) / 2 + 1,
                     (m_rect.top + m_rect.bottom - info.bmHeight + 2) / 2, info.bmWidth, info.bmHeight);
        } else if (bitmap && text) {
            // The bitmap takes the left end and the text what remains. If nothing remains, the
            // bitmap is cut to the area and the text left out.
            if (haveBitmap && width(area) > info.bmWidth + 1) {
                blit(area.left, area.top, info.bmWidth + 1, height(area));
                RECT r{area.left + info.bmWidth + 1, area.top, area.right, area.bottom};
                DrawText(dc, m_text.c_str(), -1, &r, format);
            } else if (haveBitmap) {
                blit(area.left, area.top, width(area), height(area));
            }
        }
    }
    SetBkMode(dc, oldMode);
    // The pen must be out of the DC before it can be deleted.
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    if (oldFont)
        SelectObject(dc, oldFont);
    ::SetTextColor(dc, oldColour);
}

// A press on the arrow is only noted here; the menu opens on release. A press on the body acts at
// once: a fixed head makes the head current again, any other drop-down steps to its next enabled
// entry.
BOOL CDrawToolBarItem::MouseDown(UINT, POINT point)
{
    if (isEmpty(m_rect) || !contains(m_rect, point))
        return 0;
    // A disabled item takes the press without any effect, so that it doesn't go on to another
    // item.
    if (m_style & DISABLED)
        return 1;
    m_pressed = 1;
    // A press only ever sets the toggle; taking it back is up to whoever calls SetSelected.
    if (m_style & TOGGLE)
        m_selected = 1;
    if (m_style & DROPDOWN) {
        if (!isEmpty(m_arrowRect) && contains(m_arrowRect, point)) {
            m_pressedArrow = 1;
        } else if (m_style & FIXED_HEAD) {
            std::lock_guard<std::mutex> guard(m_lock);
            m_current = &m_own;
        } else {
            std::lock_guard<std::mutex> guard(m_lock);
            const int count = static_cast<int>(m_entries.size());
            int at = 0;
            for (int i = 0; i < count; ++i)
                if (samePair(m_entries[static_cast<size_t>(i)], m_own.itemIndex, m_own.commandId)) {
                    at = i;
                    break;
                }
            int next = -1;
            // Goes round the list once, starting after the current entry and skipping disabled
            // ones. With four entries, the current at 2 and entry 3 disabled, it tries 3 and then
            // (2 + 2) % 4 = 0. If the current entry isn't in the list, the search starts from the
            // first.
            for (int step = 1; step < count; ++step) {
                const int i = (at + step) % count;
                if (!(m_entries[static_cast<size_t>(i)].style & MenuListStruct::DISABLED)) {
                    next = i;
                    break;
                }
            }
            if (next < 0)
                return 0;
            m_own.CopyFrom(&m_entries[static_cast<size_t>(next)]);
            m_current = &m_own;
            m_text = m_own.GetText();
        }
    }
    if (m_host && IsWindow(m_host))
        InvalidateRect(m_host, &m_rect, FALSE);
    return 1;
}

// Only switches the highlight on. A pointer that has left the item gets 0 here and no change; the
// bar's setHover takes the highlight away.
BOOL CDrawToolBarItem::MouseMove(UINT, POINT point)
{
    if (isEmpty(m_rect) || !contains(m_rect, point))
        return 0;
    if (m_style & DISABLED)
        return 1;
    m_hover = 1;
    ToolBarInvalidate();
    return 1;
}

// Must run right after the entry was appended, because the separator goes to the end of the menu
// as it is then. With a fixed head the choice is in m_second, so the comparison uses that.
void CDrawToolBarItem::CheckMenuItem(HMENU menu, const MenuListStruct& entry, bool fixedHead)
{
    const MenuListStruct& reference = fixedHead ? m_second : m_own;
    const bool current = samePair(entry, reference.itemIndex, reference.commandId);
    const bool inverted = entry.style & MenuListStruct::CHECK_INVERTED;
    // A normal entry is checked when it is the current one, an inverted entry when it is not.
    if (current != inverted)
        ::CheckMenuItem(menu, static_cast<UINT>(entry.commandId), MF_BYCOMMAND | MF_CHECKED);
    if (entry.style & MenuListStruct::DISABLED)
        EnableMenuItem(menu, static_cast<UINT>(entry.commandId), MF_BYCOMMAND | MF_GRAYED);
    if (entry.style & MenuListStruct::SEPARATOR_AFTER)
        AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
}

// Returns the chosen command, 0 when the menu was dismissed, or -1 without a live host window. The
// call lasts until the menu closes.
int CDrawToolBarItem::OpenMenu(POINT point)
{
    if (!m_host || !IsWindow(m_host))
        return -1;
    const bool fixedHead = m_style & FIXED_HEAD;
    HMENU menu = CreatePopupMenu();
    // A fixed head is the first entry and is picked by pressing the body, so the menu starts with
    // the second.
    for (size_t i = fixedHead ? 1 : 0; i < m_entries.size(); ++i) {
        const MenuListStruct& e = m_entries[i];
        if (e.subEntries.empty()) {
            AppendMenu(menu, MF_STRING, static_cast<UINT_PTR>(e.commandId), e.text);
            CheckMenuItem(menu, e, fixedHead);
        } else {
            HMENU sub = CreatePopupMenu();
            for (const MenuListStruct& s : e.subEntries) {
                AppendMenu(sub, MF_STRING, static_cast<UINT_PTR>(s.commandId), s.text);
                CheckMenuItem(sub, s, fixedHead);
            }
            // The parent menu owns a submenu attached this way, so the one DestroyMenu below frees
            // them all.
            AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), e.text);
        }
    }
    ClientToScreen(m_host, &point);
    if (Veneer_Menu_EnableSkin != nullptr)
        Veneer_Menu_EnableSkin(TRUE);
    const int chosen = static_cast<int>(
        TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, point.x, point.y, 0, m_host, nullptr));
    if (Veneer_Menu_EnableSkin != nullptr)
        Veneer_Menu_EnableSkin(FALSE);
    DestroyMenu(menu);
    return chosen;
}

// Completes a press that began on this item and returns 1 for it, also when the pointer is
// released elsewhere. The menu opens only if the press was on the arrow and the release is still
// on the item.
BOOL CDrawToolBarItem::MouseUp(UINT, POINT point)
{
    if (isEmpty(m_rect) || !m_pressed)
        return 0;
    if (contains(m_rect, point) && (m_style & DROPDOWN) && m_pressedArrow) {
        const int command = OpenMenu(POINT{m_rect.left, m_rect.bottom});
        if (const MenuListStruct* entry = GetItemByIndex(command)) {
            // Entries without this flag are plain commands: choosing one leaves the current entry
            // alone.
            if (entry->style & MenuListStruct::CAN_BE_CURRENT) {
                // The lock is taken only after the menu has closed, so another thread asking for
                // the current entry doesn't wait while it is open.
                std::lock_guard<std::mutex> guard(m_lock);
                if (m_style & FIXED_HEAD) {
                    m_second.CopyFrom(entry);
                    m_current = &m_second;
                } else {
                    m_own.CopyFrom(entry);
                    m_current = &m_own;
                    m_text = m_own.GetText();
                }
            }
        }
    }
    m_pressed = m_hover = m_pressedArrow = m_hoverArrow = 0;
    ToolBarInvalidate();
    return 1;
}

// ---- bar ----

CMxToolBar::CMxToolBar() : m_tip(std::make_unique<CMxDrawTip>(this))
{
    m_tip->SetSpecialExplanationTip(1);
    // A shown tip goes once the pointer is off its button, also when the pointer leaves the
    // window from the button (no mouse move then reaches the bar).
    m_tip->EnableAutoCheckTip(true);
    g_barCount.Acquire([] { g_barImage.LoadFile(chartbase::SkinImagePath("Diagram/TechKLine/", "toolbar_bg.png")); });
}

CMxToolBar::~CMxToolBar()
{
    // Stops the hover timer first. The timer's id is this bar's address, so a tick after
    // destruction would use a dead object.
    setHover(nullptr);
    m_tip.reset();
    m_left.clear();
    m_right.clear();
    g_barCount.Release([] { g_barImage = platform::CImage(); });
}

int CMxToolBar::GetHeight() const { return g_barImage.IsValid() ? g_barImage.Height() : 0; }

// Takes 50 columns from one end of the free space. When less is left, the space is emptied, so
// this item and the ones placed later are not shown: 120 columns hold two items, and the remaining
// 20 stay unused.
void CMxToolBar::place(CDrawToolBarItem& item, BOOL left)
{
    if (width(m_items) >= 50) {
        if (left) {
            item.SetRect(RECT{m_items.left, m_items.top, m_items.left + 50, m_items.bottom});
            m_items.left += 50;
        } else {
            item.SetRect(RECT{m_items.right - 50, m_items.top, m_items.right, m_items.bottom});
            m_items.right -= 50;
        }
    } else {
        item.SetRect(RECT{});
        m_items = RECT{};
    }
}

void CMxToolBar::SetRect(const RECT& rect)
{
    m_rect = rect;
    if (isEmpty(rect))
        return;
    // The tips show whole within the bar's columns (the diagram's width; a button at its right
    // end has its tip left of the pointer), from the bar down to the window's bottom.
    RECT client{rect.left, rect.top, rect.right, rect.bottom + 4000};
    // The guess below the bar is used only while there is no window to ask.
    if (m_host && IsWindow(m_host))
        GetClientRect(m_host, &client);
    m_tip->SetMarginRect(RECT{rect.left, rect.top, rect.right, std::max(client.bottom, rect.bottom)});
    m_items = rect;
    if (m_style & HIDE_AREA) {
        // The hide button takes 19 columns at the right end, or the whole bar if that is narrower,
        // and the items end where it starts. The top four rows are where the pointer brings a
        // hidden bar back.
        m_hideArea = width(rect) < 19 ? rect : RECT{rect.right - 19, rect.top, rect.right, rect.bottom};
        m_topStrip = RECT{rect.left, rect.top, rect.right, rect.top + 4};
        m_items.right = m_hideArea.left;
    }
    SetChildRect(m_items);
}

void CMxToolBar::SetChildRect(const RECT& rect)
{
    // A self-sizing bar needs a DC to measure its texts, so its items are placed in Draw.
    if ((m_style & SELF_SIZING) || isEmpty(rect))
        return;
    m_items = rect;
    // Left items are placed first, so when room runs short it is the right ones that go without.
    for (auto& item : m_left)
        if (item->GetVisible())
            place(*item, TRUE);
    for (auto& item : m_right)
        if (item->GetVisible())
            place(*item, FALSE);
}

void CMxToolBar::SetParentWnd(HWND host)
{
    setHover(nullptr); // the hover check runs on the host it was started on
    if (!host || !IsWindow(host)) {
        m_host = nullptr;
        return;
    }
    m_host = host;
    // Each item keeps its own copy of the window to repaint itself; Add gives it to the items that
    // come later.
    for (auto* side : {&m_left, &m_right})
        for (auto& item : *side)
            item->SetHostWnd(host);
}

// The bar owns the item from here on. Ids count upward and aren't reused, and the tips are kept by
// id because positions shift when an item is deleted.
void CMxToolBar::Add(CDrawToolBarItem* item, BOOL left)
{
    if (!item)
        return;
    item->SetHostWnd(m_host);
    item->SetID(++m_nextId);
    if (!(m_style & SELF_SIZING) && item->GetVisible())
        place(*item, left);
    (left ? m_left : m_right).emplace_back(item);
    // In a self-sizing bar the item has no measured place yet; Draw passes the tip its real area.
    // An item without a tip text isn't registered.
    if (!item->GetTipText().empty())
        m_tip->AddData(item->GetID(), item->GetRect(), {CDrawTipData(0, item->GetTipText())}, 0, 0, "");
}

CDrawToolBarItem* CMxToolBar::Add(DWORD add, DWORD remove, const MenuListStruct* entry, BOOL left,
                                  const std::string& tip, BOOL visible)
{
    auto* item = new CDrawToolBarItem();
    item->SetHostWnd(m_host);
    item->SetStyle(add, remove);
    // Entry, visibility and tip text have to be set before the item is added, because Add reads
    // them to place it and to register its tip. The returned pointer still belongs to the bar.
    item->SetMenuItem(entry);
    item->SetVisible(visible);
    item->SetTipText(tip);
    Add(item, left);
    return item;
}

void CMxToolBar::SetStyle(const std::string&, DWORD add, DWORD remove)
{
    const Items& side = m_left.empty() ? m_right : m_left;
    if (!side.empty())
        side.front()->SetStyle(add, remove);
}

// The index serves twice: as the item's position on its side and as the itemIndex that its entries
// are compared with. The two modify methods below do the same.
void CMxToolBar::SetSelectedItem(int index, int commandId, BOOL left)
{
    if (CDrawToolBarItem* item = GetToolBarItem(index, left))
        item->SetSelectedItem(index, commandId);
}

void CMxToolBar::ModifyItemStyle(int index, int commandId, WORD add, WORD remove, BOOL left)
{
    if (CDrawToolBarItem* item = GetToolBarItem(index, left))
        item->ModifyItemStyle(index, commandId, add, remove);
}

void CMxToolBar::ModifyItemText(int index, int commandId, const char* text, BOOL left)
{
    if (CDrawToolBarItem* item = GetToolBarItem(index, left))
        item->ModifyItemText(index, commandId, text);
}

// Sets this one toggle only; others that are selected stay so.
void CMxToolBar::SetSelectedToolBarItem(int index, BOOL selected, BOOL left)
{
    if (CDrawToolBarItem* item = GetToolBarItem(index, left)) {
        item->SetSelected(selected);
        item->ToolBarInvalidate();
    }
}

void CMxToolBar::ReSetToolBarItem(int index, const std::vector<MenuListStruct>& entries, BOOL left)
{
    if (CDrawToolBarItem* item = GetToolBarItem(index, left)) {
        item->SetMenuList(entries);
        item->ToolBarInvalidate();
    }
}

// Draws just the bottom line of the rectangle, on its last row, as the bottom edge itself is
// outside. LineTo leaves out its end point, so the line stops within the right edge.
void CMxToolBar::DrawRect(HDC dc, const RECT& rect)
{
    if (!dc)
        return;
    HPEN pen = CreatePen(m_pen.style, m_pen.width, m_pen.colour);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, rect.left, rect.bottom - 1, nullptr);
    LineTo(dc, rect.right, rect.bottom - 1);
    SelectObject(dc, old);
    DeleteObject(pen);
}

// A bar hidden by its hide button takes no points, though it keeps its rectangle for when it
// returns.
BOOL CMxToolBar::takesPoint(POINT point) const
{
    const bool hidden = (m_style & HIDE_AREA) && m_hideState == 1;
    return !hidden && contains(m_rect, point) ? TRUE : FALSE;
}

CDrawToolBarItem* CMxToolBar::Add(DWORD add, DWORD remove, const std::vector<MenuListStruct>& entries,
                                  BOOL left, const std::string& tip, BOOL visible)
{
    auto* item = new CDrawToolBarItem();
    item->SetHostWnd(m_host);
    item->SetStyle(add, remove);
    item->SetMenuList(entries);
    item->SetVisible(visible);
    item->SetTipText(tip);
    Add(item, left);
    return item;
}

CDrawToolBarItem* CMxToolBar::GetToolBarItem(int index, BOOL left) const
{
    const Items& side = left ? m_left : m_right;
    return index >= 0 && index < static_cast<int>(side.size()) ? side[static_cast<size_t>(index)].get() : nullptr;
}

void CMxToolBar::DeleteItem(int index, BOOL left)
{
    Items& side = left ? m_left : m_right;
    if (index < 0 || index >= static_cast<int>(side.size()))
        return;
    CDrawToolBarItem* item = side[static_cast<size_t>(index)].get();
    // These pointers don't own anything, so the ones that name this item are cleared before it is
    // destroyed. A hover timer still running finds no hovered item on its next tick and stops
    // itself.
    for (CDrawToolBarItem** kept : {&m_pressed, &m_previousPressed, &m_hover, &m_lastToggle})
        if (*kept == item)
            *kept = nullptr;
    // Has to come before the erase, which destroys the item and its id with it.
    m_tip->RemoveData(item->GetID());
    side.erase(side.begin() + index);
    SetRect(m_rect);
    DiagramInvalidate(RECT{m_rect.left - 1, m_rect.top - 1, m_rect.right + 1, m_rect.bottom + 1});
}

void CMxToolBar::DeleteAll(BOOL left)
{
    // Cleared whichever side the pressed item was on, while the other pointers go only if their
    // item is among those deleted.
    m_pressed = nullptr;
    Items& side = left ? m_left : m_right;
    for (auto& item : side) {
        for (CDrawToolBarItem** kept : {&m_previousPressed, &m_hover, &m_lastToggle})
            if (*kept == item.get())
                *kept = nullptr;
        // The tips go with their buttons: a bar built anew kept the old buttons' tips at their
        // places (the time-sharing chart's 10% tip over the K-line chart's empty bar).
        m_tip->RemoveData(item->GetID());
    }
    side.clear();
    SetRect(m_rect);
    DiagramInvalidate(RECT{m_rect.left - 1, m_rect.top - 1, m_rect.right + 1, m_rect.bottom + 1});
}

// Changes the first item with this text, left side first, and neither places the items anew nor
// repaints. Hiding empties the tip's area; Draw fills it again once the item is visible.
void CMxToolBar::SetToolBarItemVisible(const char* text, BOOL visible)
{
    for (auto* side : {&m_left, &m_right})
        for (auto& item : *side)
            if (text && item->GetText() == text) {
                const BOOL was = item->GetVisible();
                item->SetVisible(visible);
                if (!visible) {
                    m_tip->ModifyRect(item->GetID(), RECT{});
                    if (was)
                        m_tip->ClearVisibleTip();
                }
                return;
            }
}

void CMxToolBar::SetToolBarItemVisible(int index, BOOL visible, BOOL left)
{
    if (CDrawToolBarItem* item = GetToolBarItem(index, left)) {
        const BOOL was = item->GetVisible();
        item->SetVisible(visible);
        // Emptied in both cases; the next Draw gives a visible item its area back.
        m_tip->ModifyRect(item->GetID(), RECT{});
        // The tip of a button that goes (the chart switched from time-sharing to K-line under
        // the pointer) goes with it.
        if (was && !visible)
            m_tip->ClearVisibleTip();
    }
    SetRect(m_rect);
    // An empty rectangle stands for the whole bar.
    DiagramInvalidate(RECT{});
}

// Chooses which items show, in two steps: first by position on the left side, then by text. The
// second step may overrule the first, so the order matters.
void CMxToolBar::setOAMV(bool b1, bool b2, bool b3, bool b4, bool b5)
{
    IModulePluginMgr* manager = IModulePluginMgr::getInstance();
    auto* language = manager ? static_cast<ILexipack*>(manager->GetServiceObject("Lexipack.CLexipack", nullptr))
                             : nullptr;
    // Uses the fallback when there is no language service or it has no text for the id. The result
    // must equal the button's own text, since that is how the button is found.
    auto text = [&](UINT id, const char* fallback) {
        std::string t = language ? language->GetText(id) : std::string();
        return t.empty() ? std::string(fallback) : t;
    };
    // Either the second left item shows alone or all the others show without it.
    for (size_t i = 0; i < m_left.size(); ++i)
        m_left[i]->SetVisible(i == 1 ? b1 : !b1);
    const std::string open = text(4671, "打开竞价"), close = text(4672, "关闭竞价"), stallis = text(4875, "Stallis");
    // With b2 set, only the one button follows b5 and the other two stay as the loop left them.
    // Otherwise b4 allows the pair and b3 picks one of them, so both never show together.
    if (b2) {
        SetToolBarItemVisible(stallis.c_str(), b5);
        return;
    }
    SetToolBarItemVisible(stallis.c_str(), FALSE);
    SetToolBarItemVisible(open.c_str(), b4 && !b3);
    SetToolBarItemVisible(close.c_str(), b4 && b3);
}

// Switches between hidden (1) and shown for as long as the pointer stays (2). In state 0 the bar
// is shown for good and this has no effect.
void CMxToolBar::SetHideVisible()
{
    if (!(m_style & HIDE_AREA))
        return;
    if (m_hideState == 1)
        m_hideState = 2;
    else if (m_hideState == 2)
        m_hideState = 1;
    DiagramInvalidate(RECT{});
}

void CMxToolBar::DiagramInvalidate(const RECT& rect)
{
    if (!m_host)
        return;
    RECT r = rect;
    // The area is grown by a pixel on each side, so that edges drawn right at the border are
    // renewed too.
    if (isEmpty(r))
        r = RECT{m_rect.left - 1, m_rect.top - 1, m_rect.right + 1, m_rect.bottom + 1};
    InvalidateRect(m_host, &r, FALSE);
}

void CMxToolBar::Draw(HDC dc)
{
    if (isEmpty(m_rect) || !dc || ((m_style & HIDE_AREA) && m_hideState == 1))
        return;
    drawExtrude(dc, g_barImage, m_rect, RECT{1, -1, 1, -1});
    RECT area = m_rect;
    if (m_style & SELF_SIZING) {
        if (!isEmpty(m_hideArea))
            area.right = m_hideArea.left;
        // Centres the items by height: a bar 30 high with items of 24 leaves 3 rows above and
        // below.
        const int inset = (GetHeight() - CDrawToolBarItem::GetHeight()) / 2;
        area.top += inset;
        area.bottom -= inset;
    }
    // Both sides draw on the same area, which shrinks with every self-sizing item, so the left
    // items have first claim on the room.
    for (auto* side : {&m_left, &m_right}) {
        const BOOL left = side == &m_left;
        for (auto& item : *side) {
            if (!item->GetVisible()) {
                m_tip->ModifyRect(item->GetID(), RECT{}); // a hidden button has no tip
                continue;
            }
            if (m_style & SELF_SIZING)
                item->SetNoFixedRect(dc, area, left);
            item->Draw(dc);
            // Self-sizing items may have moved in this very drawing, so the tip's area is renewed
            // each time.
            m_tip->ModifyRect(item->GetID(), item->GetRect());
        }
    }
}

// The hide button is only marked as pressed here; MouseUp acts on it. A hidden bar takes no press
// at all.
BOOL CMxToolBar::MouseDown(UINT flags, POINT point)
{
    if (m_style & HIDE_AREA) {
        if (m_hideState == 1)
            return 0;
        if (contains(m_hideArea, point)) {
            m_hideAreaState = 2;
            DiagramInvalidate(m_hideArea);
            return 1;
        }
    }
    CDrawToolBarItem* taken = nullptr;
    for (auto* side : {&m_left, &m_right}) {
        for (auto& item : *side)
            if (item->GetVisible() && item->MouseDown(flags, point)) {
                taken = item.get();
                break;
            }
        if (taken)
            break;
    }
    if (!taken)
        return 0;
    // m_pressed isn't cleared on release, so it still names the item of the last press. MouseUp
    // hands both to the listener, which can tell a switch from a repeated press; when the same
    // item is pressed twice they are equal.
    m_previousPressed = m_pressed;
    if (taken != m_pressed) {
        m_pressed = taken;
        if (taken->IsStyleSelected())
            m_lastToggle = taken;
    }
    m_tip->ClearVisibleTip();
    return 1;
}

// Deals with the hide states first and then finds the hovered item. A hidden bar reacts only to
// its top four rows, and one shown by the pointer hides again when the pointer leaves it.
BOOL CMxToolBar::MouseMove(UINT flags, POINT point)
{
    if (m_style & HIDE_AREA) {
        if (m_hideState == 1) {
            if (!contains(m_topStrip, point))
                return 0;
            SetHideVisible();
            m_tip->MouseMove(flags, point);
            return 1;
        }
        if (m_hideState == 2 && !contains(m_rect, point)) {
            SetHideVisible();
            m_tip->MouseMove(flags, point);
            setHover(nullptr);
            return 1;
        }
        if (contains(m_hideArea, point)) {
            // While the hide button is held down, moving over it must not turn the pressed state
            // into a mere hover.
            if (m_hideAreaState == 2)
                return 1;
            m_hideAreaState = 1;
            DiagramInvalidate(m_hideArea);
            m_tip->MouseMove(flags, point);
            return 1;
        }
        m_hideAreaState = 0;
        DiagramInvalidate(m_hideArea);
    }
    CDrawToolBarItem* found = nullptr;
    for (auto* side : {&m_left, &m_right}) {
        for (auto& item : *side)
            if (item->GetVisible() && item->MouseMove(flags, point)) {
                found = item.get();
                break;
            }
        if (found)
            break;
    }
    if (!found) {
        m_tip->MouseMove(flags, point);
        setHover(nullptr);
        return 0;
    }
    setHover(found);
    m_tip->MouseMove(flags, point);
    return 1;
}

// The one place that changes the hovered item: it takes the highlight from the old one and keeps
// the timer running exactly while an item is hovered. Passing the same item again changes neither.
void CMxToolBar::setHover(CDrawToolBarItem* item)
{
    if (m_hover && m_hover != item) {
        m_hover->SetMouseMove(0);
        m_hover->ToolBarInvalidate();
    }
    m_hover = item;
    const bool host = m_host && IsWindow(m_host);
    if (item && !m_hoverCheck && host) {
        // The bar's address serves as the timer's id, which is how the static callback finds its
        // bar.
        m_hoverCheck = reinterpret_cast<UINT_PTR>(this);
        SetTimer(m_host, m_hoverCheck, 100, &CMxToolBar::CheckHoverProc);
    } else if (!item && m_hoverCheck) {
        // If the window is gone, its timers went with it and only the mark is cleared.
        if (host)
            KillTimer(m_host, m_hoverCheck);
        m_hoverCheck = 0;
    }
}

void CALLBACK CMxToolBar::CheckHoverProc(HWND, UINT, UINT_PTR id, DWORD)
{
    if (auto* bar = reinterpret_cast<CMxToolBar*>(id))
        bar->CheckHover();
}

// Ends a hover that no mouse move would end, such as when the pointer goes straight from the
// button to another window or the button is hidden under it.
void CMxToolBar::CheckHover()
{
    if (!m_hover || !m_host || !IsWindow(m_host)) {
        setHover(nullptr);
        return;
    }
    POINT cursor{};
    GetCursorPos(&cursor);
    // Needs screen coordinates, so it comes before ScreenToClient turns the point into the host's
    // own.
    const HWND under = WindowFromPoint(cursor);
    ScreenToClient(m_host, &cursor);
    if (under != m_host || !m_hover->GetVisible() || !contains(m_hover->GetRect(), cursor))
        setHover(nullptr);
}

BOOL CMxToolBar::MouseUp(UINT flags, POINT point)
{
    if (m_style & HIDE_AREA) {
        if (m_hideState == 1 && m_hideAreaState != 2)
            return 0;
        if (m_hideAreaState == 2) {
            m_hideAreaState = 0;
            // A release away from the hide button cancels the press and leaves the bar's state
            // alone.
            if (!contains(m_hideArea, point)) {
                DiagramInvalidate(m_hideArea);
                return 1;
            }
            // A bar shown for good becomes hidden; from either other state it becomes shown for
            // good. Clicking the hide button while the pointer holds the bar open (2) thus pins it
            // (0).
            m_hideState = m_hideState == 0 ? 1 : 0;
            if (m_notify)
                m_notify->OnHideChanged(m_hideState);
            DiagramInvalidate(RECT{});
            return 1;
        }
    }
    // The item finishes first, including its menu, so the listener finds the new current entry
    // already in place.
    if (m_pressed && m_pressed->MouseUp(flags, point)) {
        if (m_notify)
            m_notify->OnItemCommand(&m_entry, m_previousPressed, m_pressed);
        return 1;
    }
    return 0;
}
