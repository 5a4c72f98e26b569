// The title strip and its items.
#include "chartbase/MxTitle.h"

#include "SkinImages.h"
#include "chartbase/ChartbaseApp.h"
#include "chartbase/DrawGraph.h"
#include "chartbase/RectUtil.h"
#include "config/IColorCfg.h"
#include "config/IFontCfg.h"
#include "platform/winuser.h"
#include "skin/VeneerApi.h"

extern "C" {
// A weak symbol: its address is null when no library supplies it, so callers compare it with
// nullptr before the call.
__attribute__((weak)) int Veneer_Menu_EnableSkin(BOOL enable);
}

using namespace chartbase;

namespace {

const char* const kFolder = "Diagram/Title/";

// These values index both kBackgroundFiles and g_backgrounds, so a new look needs its file name at
// the same position, before BG_COUNT.
enum { BG_NORMAL, BG_GRADUAL, BG_OVERLAPPED, BG_COUNT };
const char* const kBackgroundFiles[BG_COUNT] = {"titlenormal_bg.png", "titlegradual_bg.png",
                                                "titleoverlapped_bg.png"};
platform::CImage g_backgrounds[BG_COUNT];

// Indexes kItemFiles and g_items, so the order here must match the file names one for one. The BTN
// entries stand for the "Item" pictures, and ARROWITEM is the body of a drop list in the
// overlapped look.
enum {
    ARROW_NORMAL,
    ARROW_DOWN,
    ARROW_OVER,
    BTN_NORMAL,
    BTN_DOWN,
    BTN_OVER,
    GRADUAL_ARROW_NORMAL,
    GRADUAL_ARROW_DOWN,
    GRADUAL_ARROW_OVER,
    GRADUAL_BTN_NORMAL,
    GRADUAL_BTN_DOWN,
    GRADUAL_BTN_OVER,
    OVERLAPPED_ARROW_NORMAL,
    OVERLAPPED_ARROW_DOWN,
    OVERLAPPED_ARROW_OVER,
    OVERLAPPED_ARROWITEM_NORMAL,
    OVERLAPPED_ARROWITEM_DOWN,
    OVERLAPPED_ARROWITEM_OVER,
    OVERLAPPED_BTN_NORMAL,
    OVERLAPPED_BTN_DOWN,
    OVERLAPPED_BTN_OVER,
    ITEM_IMAGE_COUNT
};
const char* const kItemFiles[ITEM_IMAGE_COUNT] = {
    "titlenormal_arrow_normal.png",       "titlenormal_arrow_down.png",
    "titlenormal_arrow_over.png",         "titlenormal_Item_normal.png",
    "titlenormal_Item_down.png",          "titlenormal_Item_over.png",
    "titlegradual_arrow_normal.png",      "titlegradual_arrow_down.png",
    "titlegradual_arrow_over.png",        "titlegradual_Item_normal.png",
    "titlegradual_Item_down.png",         "titlegradual_Item_over.png",
    "titleoverlapped_arrow_normal.png",   "titleoverlapped_arrow_down.png",
    "titleoverlapped_arrow_over.png",     "titleoverlapped_arrowItem_normal.png",
    "titleoverlapped_arrowItem_down.png", "titleoverlapped_arrowItem_over.png",
    "titleoverlapped_Item_normal.png",    "titleoverlapped_Item_down.png",
    "titleoverlapped_Item_over.png"};
platform::CImage g_items[ITEM_IMAGE_COUNT];

// Gives a mid grey when there is no colour section or it has no such entry. Its three channels are
// equal, so the byte order of COLORREF doesn't matter.
COLORREF EntryColour(WORD entry)
{
    IMxColor* colours = CChartbaseApp::Get().GetColorSection();
    ColorProperty* property =
        colours != nullptr ? colours->GetColorProperty(entry, std::string()) : nullptr;
    return property != nullptr ? property->colour : 0xB9B9B9;
}

// The edge value sets the left and right margins in both cases; only the top and bottom pair
// depends on whether the heights agree.
void Stretch(HDC dc, const platform::CImage& image, RECT destination, int edge)
{
    RECT margins = MakeRect(edge, -1, edge, -1);
    // The image keeps its own height only when the destination is as tall; stretch it to the
    // item's height otherwise.
    if (image.Height() != Height(destination))
        margins = MakeRect(edge, 0, edge, 0);
    CDrawGraph::DrawExtrudeBitmap(dc, &image, destination, margins);
}

// Puts back the font, background mode and text colour it changes, so items drawn later into the
// same DC don't inherit them. With a null font the text is drawn in whatever font the DC already
// holds.
void DrawCentredText(HDC dc, const std::string& text, RECT rect, COLORREF colour, HFONT font)
{
    HGDIOBJ oldFont = font != nullptr ? SelectObject(dc, font) : nullptr;
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = SetTextColor(dc, colour);
    DrawText(dc, text.c_str(), int(text.size()), &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
    if (oldFont != nullptr)
        SelectObject(dc, oldFont);
}

void SetCursorById(LPCSTR id)
{
    // The null instance asks for one of the system's predefined cursors, which are shared and need
    // no destroying.
    SetCursor(LoadCursor(nullptr, id));
}

} // namespace

// The pictures sit in file-level arrays that every item or strip uses, so loading and dropping
// them goes through these counts and not straight from a constructor or destructor.
chartbase::SharedPictureCount CMxTitleItem::m_nClassCount;
chartbase::SharedPictureCount CMxTitle::m_nClassCount;

// Colours and font are picked once, from the kind and the owner's look at this moment. A null
// owner counts as not overlapped. The font has to be known here because SetText measures with it.
CMxTitleItem::CMxTitleItem(DWORD style, CMxTitle* owner) : m_dwStyle(style), m_pOwner(owner)
{
    m_nClassCount.Acquire([this] { LoadBitmapA(); });
    const bool overlapped = owner != nullptr && owner->GetTitleStyle() == CMxTitle::LOOK_OVERLAPPED;
    if (Kind() & KIND_TEXT)
        m_clrText = EntryColour(27);
    else
        m_clrText = EntryColour(overlapped ? 20 : 151);
    m_clrPressedText = EntryColour(21);
    IMxFont* fonts = CChartbaseApp::Get().GetFontSection();
    // Without a font section m_pFont gets no value here; measuring and drawing both test it for
    // null. The destructor doesn't delete the font.
    if (fonts != nullptr) {
        if (Kind() & KIND_TEXT) {
            m_pFont = fonts->GetDiagramTitleFont(false);
        } else {
            FontProperty* property = fonts->GetFontProperty(overlapped ? 3 : 5, 0);
            m_pFont = property != nullptr ? property->font : nullptr;
        }
    }
}

CMxTitleItem::~CMxTitleItem()
{
    m_nClassCount.Release([this] { ReleaseBitmap(); });
}

void CMxTitleItem::LoadBitmapA()
{
    for (int i = 0; i < ITEM_IMAGE_COUNT; ++i)
        g_items[i].LoadFile(SkinImagePath(kFolder, kItemFiles[i]));
}

void CMxTitleItem::ReleaseBitmap()
{
    // Assigning an empty image drops the picture but keeps the slot, so LoadBitmapA can fill the
    // array again later.
    for (platform::CImage& image : g_items)
        image = platform::CImage();
}

// Stores the text and captions, then measures them to get m_nWidth and m_nTextHeight. Null
// captions empty the list. m_nMargin must be set before this call, as the width includes it; the
// strip's layout reads the width afterwards.
void CMxTitleItem::SetText(const std::string& text, const std::vector<std::string>* captions)
{
    m_strText = text;
    m_arCaptions = captions != nullptr ? *captions : std::vector<std::string>();
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ oldFont = m_pFont != nullptr ? SelectObject(dc, m_pFont) : nullptr;
    // A caption with more bytes than the current text takes its place, both as the shown text and
    // as the one measured. On equal length the earlier one stays.
    for (const std::string& caption : m_arCaptions)
        if (caption.size() > m_strText.size())
            m_strText = caption;
    RECT measure{0, 0, 0, 0};
    // DT_CALCRECT only fills in the rectangle and draws nothing, so a memory DC without a bitmap
    // of its own is enough.
    DrawText(dc, m_strText.c_str(), int(m_strText.size()), &measure, DT_CALCRECT | DT_SINGLELINE);
    if (oldFont != nullptr)
        SelectObject(dc, oldFont);
    DeleteDC(dc);
    const bool overlapped =
        m_pOwner != nullptr && m_pOwner->GetTitleStyle() == CMxTitle::LOOK_OVERLAPPED;
    const int textWidth = Width(measure);
    // A text 40 wide with margin 5 makes a plain button 40 + 14 + 10 = 64 wide, and an overlapped
    // one 40 + 32 + 10 = 82. A drop list adds the width of its look's arrow picture, so the
    // pictures must be loaded by now; the constructor sees to that.
    if (Kind() & KIND_BUTTON)
        m_nWidth = textWidth + (overlapped ? 32 : 14);
    else if (Kind() & KIND_DROPLIST)
        m_nWidth = overlapped ? textWidth + 32 + g_items[OVERLAPPED_ARROW_NORMAL].Width()
                              : textWidth + 14 + g_items[ARROW_NORMAL].Width();
    else
        m_nWidth = textWidth;
    m_nWidth += 2 * m_nMargin;
    m_nTextHeight = Height(measure);
}

// An empty rectangle means that CalcItemsRect found no place for the item, so it is skipped just
// like a hidden one.
void CMxTitleItem::Draw(HDC dc, int focused)
{
    if (!m_bVisible || IsEmpty(m_rcItem))
        return;
    if (Kind() & KIND_BUTTON)
        DrawBtn(dc, focused);
    else if (Kind() & KIND_DROPLIST)
        DrawDropList(dc);
    else
        DrawStaticText(dc);
}

void CMxTitleItem::DrawStaticText(HDC dc)
{
    DrawCentredText(dc, m_strText, m_rcItem, m_clrText, m_pFont);
}

// The down picture follows the strip's focus and not m_bPressed, so a button stays down after the
// click for as long as it holds the focus.
void CMxTitleItem::DrawBtn(HDC dc, int focused)
{
    const DWORD look = m_pOwner != nullptr ? m_pOwner->GetTitleStyle() : 0;
    if (look == CMxTitle::LOOK_GRADUAL)
        Stretch(dc, g_items[focused ? GRADUAL_ARROW_DOWN : GRADUAL_ARROW_NORMAL], m_rcItem, 3);
    else if (look == CMxTitle::LOOK_OVERLAPPED)
        Stretch(dc, g_items[focused ? OVERLAPPED_BTN_DOWN : OVERLAPPED_BTN_NORMAL], m_rcItem, 20);
    else
        Stretch(dc, g_items[focused ? BTN_DOWN : BTN_NORMAL], m_rcItem, 3);
    // The pressed text colour is used only in the overlapped look; elsewhere the text keeps its
    // colour when focused.
    const COLORREF colour =
        look == CMxTitle::LOOK_OVERLAPPED && focused ? m_clrPressedText : m_clrText;
    DrawCentredText(dc, m_strText, m_rcItem, colour, m_pFont);
}

// Body and arrow are separate pictures that change together with m_bPressed. The strip's focus has
// no effect on a drop list.
void CMxTitleItem::DrawDropList(HDC dc)
{
    const DWORD look = m_pOwner != nullptr ? m_pOwner->GetTitleStyle() : 0;
    int body, arrow;
    if (look == CMxTitle::LOOK_GRADUAL) {
        body = m_bPressed ? GRADUAL_BTN_DOWN : GRADUAL_BTN_NORMAL;
        arrow = m_bPressed ? GRADUAL_ARROW_DOWN : GRADUAL_ARROW_NORMAL;
    } else if (look == CMxTitle::LOOK_OVERLAPPED) {
        body = m_bPressed ? OVERLAPPED_ARROWITEM_DOWN : OVERLAPPED_ARROWITEM_NORMAL;
        arrow = m_bPressed ? OVERLAPPED_ARROW_DOWN : OVERLAPPED_ARROW_NORMAL;
    } else {
        body = m_bPressed ? BTN_DOWN : BTN_NORMAL;
        arrow = m_bPressed ? ARROW_DOWN : ARROW_NORMAL;
    }
    RECT bodyRect = m_rcItem;
    bodyRect.right -= g_items[body].Width() - 1;
    Stretch(dc, g_items[body], bodyRect, 3);
    DrawCentredText(dc, m_strText, bodyRect, m_clrText, m_pFont);
    const platform::CImage& image = g_items[arrow];
    // The arrow keeps its own size and sits against the top right corner: with the item ending at
    // 200 and a picture 16 wide it covers 184 to 200.
    const int left = m_rcItem.right - image.Width();
    image.Draw(dc,
               MakeRect(left, m_rcItem.top, left + image.Width(), m_rcItem.top + image.Height()));
}

// Returns 1 when the point hits the item. For a drop list the popup menu runs inside this call, so
// the new text is already in m_strText when the caller gets the result.
int CMxTitleItem::MouseDown(UINT, POINT point)
{
    ITitleNotify* notify = m_pNotify;
    // Set on a miss too, so that an item that isn't hit loses its pressed state.
    m_bPressed = Contains(m_rcItem, point) ? 1 : 0;
    if (notify != nullptr)
        notify->TitleInvalidate(&m_rcItem, 1);
    if (!m_bPressed)
        return 0;
    SetCursorById(Kind() & (KIND_BUTTON | KIND_DROPLIST) ? IDC_HAND : IDC_ARROW);
    if ((Kind() & KIND_DROPLIST) && !m_arCaptions.empty()) {
        if (Veneer_Menu_EnableSkin != nullptr)
            Veneer_Menu_EnableSkin(1);
        // Finds the shown text among the captions to know which menu entry gets the check mark.
        // Numbers start at 1, because TrackPopupMenu with TPM_RETURNCMD returns 0 when nothing was
        // chosen; the caption at index 2 has command 3.
        for (size_t i = 0; i < m_arCaptions.size(); ++i)
            if (m_arCaptions[i] == m_strText) {
                m_nSelectedCaption = int(i) + 1;
                break;
            }
        HWND owner = notify != nullptr ? notify->GetHWnd() : nullptr;
        if (owner == reinterpret_cast<HWND>(intptr_t(-1)))
            owner = nullptr; // owner without a host
        // The menu hangs from the item's lower left corner. TrackPopupMenu wants screen
        // coordinates, hence the conversion.
        POINT corner{m_rcItem.left, m_rcItem.bottom};
        if (owner != nullptr)
            ClientToScreen(owner, &corner);
        int chosen = 0;
        if (HMENU menu = CreatePopupMenu()) {
            for (size_t i = 0; i < m_arCaptions.size(); ++i)
                AppendMenu(menu, MF_STRING, i + 1, m_arCaptions[i].c_str());
            CheckMenuItem(menu, UINT(m_nSelectedCaption), MF_BYCOMMAND | MF_CHECKED);
            chosen = TrackPopupMenu(
                menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_VERPOSANIMATION | TPM_RETURNCMD, corner.x,
                corner.y, 0, owner, nullptr);
            DestroyMenu(menu);
        }
        // Zero means the menu was dismissed. Choosing the text already shown changes nothing, and
        // a new choice keeps the measured width, so the neighbouring items don't move.
        if (chosen > 0 && chosen <= int(m_arCaptions.size()) &&
            m_arCaptions[size_t(chosen) - 1] != m_strText) {
            m_strText = m_arCaptions[size_t(chosen) - 1];
            if (owner != nullptr)
                InvalidateRect(owner, nullptr, 1);
        }
        // Pairs with the call before the menu. Nothing between the two returns, so the menu skin
        // can't be left switched on.
        if (Veneer_Menu_EnableSkin != nullptr)
            Veneer_Menu_EnableSkin(0);
    }
    // The press ends within this call, so a drop list shows its down pictures only while its menu
    // is open.
    m_bPressed = 0;
    m_bHot = 0;
    if (notify != nullptr)
        notify->TitleInvalidate(&m_rcItem, 1);
    return 1;
}

// Records whether the pointer is over the item and returns that. The cursor is touched only on a
// hit, so items that are missed don't undo the choice of the one under the pointer.
int CMxTitleItem::MouseMove(UINT, POINT point)
{
    m_bHot = Contains(m_rcItem, point) ? 1 : 0;
    if (m_bHot)
        SetCursorById(Kind() & (KIND_BUTTON | KIND_DROPLIST) ? IDC_HAND : IDC_ARROW);
    return m_bHot;
}

int CMxTitleItem::MouseUp(UINT, POINT point)
{
    if (!Contains(m_rcItem, point))
        return 0;
    SetCursorById(Kind() & KIND_BUTTON ? IDC_HAND : IDC_ARROW);
    return 1;
}

CMxTitle::CMxTitle(DWORD style) : m_dwStyle(style)
{
    m_nClassCount.Acquire([this] { LoadBitmapA(); });
}

CMxTitle::~CMxTitle()
{
    // The strip owns its items and deletes them here. Each item then gives back its share of the
    // item pictures, which are counted apart from the backgrounds.
    RemoveAllTitleItem();
    m_nClassCount.Release([this] { ReleaseBitmap(); });
}

void CMxTitle::LoadBitmapA()
{
    for (int i = 0; i < BG_COUNT; ++i)
        g_backgrounds[i].LoadFile(SkinImagePath(kFolder, kBackgroundFiles[i]));
}

void CMxTitle::ReleaseBitmap()
{
    for (platform::CImage& image : g_backgrounds)
        image = platform::CImage();
}

// The result is above zero on both paths, and SetRect uses it as the strip's height.
int CMxTitle::BackgroundHeight() const
{
    const DWORD look = GetTitleStyle();
    const platform::CImage& image = g_backgrounds[look == LOOK_GRADUAL      ? BG_GRADUAL
                                                  : look == LOOK_OVERLAPPED ? BG_OVERLAPPED
                                                                            : BG_NORMAL];
    // Without the skin's background the strip keeps a height of its own, so its texts and
    // buttons still show.
    constexpr int kPlainHeight = 24;
    return image.IsValid() && image.Height() > 0 ? image.Height() : kPlainHeight;
}

// Looks through the items of every kind, so an id is unique in the whole strip. The three add
// methods return 0 for an id already in use.
bool CMxTitle::HasId(int id) const
{
    for (const CMxTitleItem* item : m_arItems)
        if (item->m_nID == id)
            return true;
    return false;
}

// Takes over the item; RemoveAllTitleItem deletes it. Callers set the margin and width factor
// first, because SetText reads the margin and CalcItemsRect the factor.
int CMxTitle::AddItem(CMxTitleItem* item, const std::string& text,
                      const std::vector<std::string>* captions)
{
    item->m_pNotify = m_pNotify;
    item->SetText(text, captions);
    m_arItems.push_back(item);
    CalcItemsRect();
    return 1;
}

// The width factor is a share of the strip's width and counts only for items placed
// proportionally; the others take their measured width.
int CMxTitle::AddTextItem(const std::string& text, DWORD style, int id, double widthFactor)
{
    if (text.empty() || HasId(id))
        return 0;
    auto* item = new CMxTitleItem(style | CMxTitleItem::KIND_TEXT, this);
    item->m_nID = id;
    item->m_dWidthFactor = widthFactor;
    return AddItem(item, text, nullptr);
}

// The margin is added on both sides of the text, so a margin of 5 widens the button by 10.
int CMxTitle::AddBtnItem(const std::string& caption, DWORD style, int id, int margin)
{
    if (caption.empty() || HasId(id))
        return 0;
    auto* item = new CMxTitleItem(style | CMxTitleItem::KIND_BUTTON, this);
    item->m_nID = id;
    item->m_nMargin = margin;
    return AddItem(item, caption, nullptr);
}

int CMxTitle::AddDroplistItem(const std::vector<std::string>& captions, DWORD style, int id,
                              int margin)
{
    if (captions.empty() || HasId(id))
        return 0;
    auto* item = new CMxTitleItem(style | CMxTitleItem::KIND_DROPLIST, this);
    item->m_nID = id;
    item->m_nMargin = margin;
    return AddItem(item, captions.front(), &captions);
}

// Takes the item's position in the strip, not its id. The text is measured again and the strip
// laid out anew, since a different width moves the items beside it.
int CMxTitle::ModifySItem(const std::string& text, int index)
{
    CMxTitleItem* item = GetItem(index);
    if (text.empty() || item == nullptr)
        return 0;
    // A drop list keeps its captions, so its menu still offers them.
    if (item->Kind() & CMxTitleItem::KIND_DROPLIST) {
        // SetText with null captions empties the list, so it is copied out first and put back
        // afterwards. Passing null also keeps a longer caption from taking the place of the given
        // text.
        std::vector<std::string> captions = item->m_arCaptions;
        item->SetText(text, nullptr);
        item->m_arCaptions = std::move(captions);
    } else {
        item->SetText(text, nullptr);
    }
    CalcItemsRect();
    return 1;
}

// An empty caption, an unknown position or a caption already in the list gives 0 and changes
// nothing. The shown text stays as it is.
int CMxTitle::AddDLCaption(const std::string& caption, int index)
{
    CMxTitleItem* item = GetItem(index);
    if (caption.empty() || item == nullptr)
        return 0;
    for (const std::string& known : item->m_arCaptions)
        if (known == caption)
            return 0;
    item->m_arCaptions.push_back(caption);
    CalcItemsRect();
    return 1;
}

// The result says that the position holds a drop list. The caption isn't looked up in the list:
// ModifySItem shows whatever text it gets, except an empty one.
int CMxTitle::SellectDLCaption(int index, const std::string& caption)
{
    CMxTitleItem* item = GetItem(index);
    if (item == nullptr || !(item->Kind() & CMxTitleItem::KIND_DROPLIST))
        return 0;
    ModifySItem(caption, index);
    return 1;
}

// Finds the item by its id, unlike the methods that take a position. The new layout closes the gap
// of a hidden item or makes room for a shown one.
int CMxTitle::SetVisible(int id, int visible)
{
    for (CMxTitleItem* item : m_arItems)
        if (item->m_nID == id) {
            item->SetVisible(visible);
            CalcItemsRect();
            return 1;
        }
    return 0;
}

void CMxTitle::RemoveAllTitleItem()
{
    for (CMxTitleItem* item : m_arItems)
        delete item;
    m_arItems.clear();
    // The focus is a position in the list just emptied, so it goes back to none.
    m_nFocus = -1;
}

// Takes the strip from the top of the rectangle and returns what is left for the content. With a
// height of 24, (0, 0, 400, 300) gives a strip down to 24 and returns (0, 24, 400, 300). A
// rectangle too low for the strip comes back whole; the strip is then empty, and Draw and the
// mouse methods pass over it.
RECT CMxTitle::SetRect(RECT rect)
{
    const int height = BackgroundHeight();
    if (height <= 0 || Height(rect) < height) {
        m_rcTitle = RECT();
        return rect;
    }
    m_rcTitle = MakeRect(rect.left, rect.top, rect.right, rect.top + height);
    CalcItemsRect();
    return MakeRect(rect.left, rect.top + height, rect.right, rect.bottom);
}

// Lays the visible items out in list order with three separate positions: one going right from the
// left end, one going left from the right end and one for proportional items. These don't know of
// each other, so mixed placements may share columns.
void CMxTitle::CalcItemsRect()
{
    // All places are cleared first, so that items that are hidden, or come after an early end of
    // the loop, keep no old place that could be drawn or hit.
    for (CMxTitleItem* item : m_arItems)
        item->m_rcItem = RECT();
    if (IsEmpty(m_rcTitle))
        return;
    const bool overlapped = GetTitleStyle() == LOOK_OVERLAPPED;
    int left = m_rcTitle.left, right = m_rcTitle.right, proportional = m_rcTitle.left + 1;
    DWORD lastLeft = 0, lastRight = 0;
    const double stripWidth = Width(m_rcTitle);
    for (CMxTitleItem* item : m_arItems) {
        if (!item->m_bVisible)
            continue;
        RECT& place = item->m_rcItem;
        place.top = m_rcTitle.top;
        // Leaves the last row of the strip to the background.
        place.bottom = m_rcTitle.bottom - 1;
        const DWORD kind = item->Kind();
        const bool button = (kind & CMxTitleItem::KIND_BUTTON) != 0;
        if (item->m_dwStyle & CMxTitleItem::PLACE_LEFT) {
            // Neighbouring buttons share columns: ten in the overlapped look, one otherwise so
            // that two borders don't lie side by side. Two plain buttons 64 wide from 0 cover 0 to
            // 64 and 63 to 127; overlapped they cover 0 to 64 and 54 to 118.
            int start = left;
            if (button && overlapped && lastLeft == CMxTitleItem::KIND_BUTTON)
                start = left - 10;
            else if (button && !overlapped &&
                     (lastLeft == CMxTitleItem::KIND_BUTTON ||
                      lastLeft == CMxTitleItem::KIND_DROPLIST))
                start = left - 1;
            place.left = start;
            place.right = start + item->m_nWidth;
            left = place.right;
            // Remembers the kind of the last item on this side only, so a text in between makes
            // the next button start without sharing columns.
            lastLeft = kind & 0x7;
            // The item that reaches the end is cut one pixel inside the strip and ends the layout.
            // Later items stay without a place, also those meant for the right.
            if (left > m_rcTitle.right - 1) {
                place.right = m_rcTitle.right - 1;
                break;
            }
        } else if (item->m_dwStyle & CMxTitleItem::PLACE_RIGHT) {
            // The mirror of the left side: the item added first lies outermost, and shared columns
            // push the next button to the right.
            int end = right;
            if (button && overlapped && lastRight == CMxTitleItem::KIND_BUTTON)
                end = right + 10;
            else if (button && !overlapped &&
                     (lastRight == CMxTitleItem::KIND_BUTTON ||
                      lastRight == CMxTitleItem::KIND_DROPLIST))
                end = right + 1;
            place.right = end;
            place.left = end - item->m_nWidth;
            right = place.left;
            lastRight = kind & 0x7;
            if (!button && right < m_rcTitle.left + 1) {
                place.left = m_rcTitle.left + 1;
                break;
            }
        } else if (item->m_dwStyle & CMxTitleItem::PLACE_PROPORTIONAL) {
            // Starts one pixel inside the strip and ignores the measured width. In a strip 400
            // wide from 0, two items with factor 0.25 cover 1 to 101 and 101 to 201.
            place.left = proportional;
            proportional = int(proportional + stripWidth * item->m_dWidthFactor);
            place.right = proportional;
        } else {
            place = RECT();
        }
    }
    if (m_pNotify != nullptr)
        m_pNotify->TitleInvalidate(&m_rcTitle, 1);
}

std::string CMxTitle::GetText(int index) const
{
    const CMxTitleItem* item = GetItem(index);
    return item != nullptr ? item->m_strText : std::string();
}

// Works only for a strip with the focusable style and for a position that holds an item. No
// repaint is asked for here.
int CMxTitle::SetFocus(int index)
{
    if (!(m_dwStyle & STYLE_FOCUSABLE) || GetItem(index) == nullptr)
        return 0;
    m_nFocus = index;
    return 1;
}

void CMxTitle::DrawBG(HDC dc)
{
    const DWORD look = GetTitleStyle();
    // The same choice by look as in BackgroundHeight; the two must stay in step, or the strip's
    // height belongs to another picture.
    const platform::CImage& image = g_backgrounds[look == LOOK_GRADUAL      ? BG_GRADUAL
                                                  : look == LOOK_OVERLAPPED ? BG_OVERLAPPED
                                                                            : BG_NORMAL];
    RECT destination = m_rcTitle;
    RECT margins = MakeRect(1, -1, 1, -1);
    CDrawGraph::DrawExtrudeBitmap(dc, &image, destination, margins);
}

void CMxTitle::DrawTitleItems(HDC dc)
{
    for (size_t i = 0; i < m_arItems.size(); ++i)
        if (m_arItems[i]->m_bVisible)
            m_arItems[i]->Draw(dc, int(i) == m_nFocus ? 1 : 0);
    // The focused item is drawn a second time, on top. Buttons share columns with their
    // neighbours, and one drawn later would cover its edge.
    if (CMxTitleItem* focused = GetItem(m_nFocus); focused != nullptr && focused->m_bVisible)
        focused->Draw(dc, 1);
}

void CMxTitle::Draw(HDC dc)
{
    if (IsEmpty(m_rcTitle))
        return;
    DrawBG(dc);
    DrawTitleItems(dc);
}

// Returns 1 for any point in the strip, also where no item was hit. Texts take no clicks. The
// first item hit ends the search, so where two share columns the one added earlier gets the click.
int CMxTitle::MouseDown(UINT flags, POINT point)
{
    if (!Contains(m_rcTitle, point))
        return 0;
    for (size_t i = 0; i < m_arItems.size(); ++i) {
        CMxTitleItem* item = m_arItems[i];
        if (item->Kind() & CMxTitleItem::KIND_TEXT)
            continue;
        if (item->MouseDown(flags, point)) {
            if (m_dwStyle & STYLE_FOCUSABLE)
                m_nFocus = int(i);
            // Reports the position, not the id. The focus is already set, and for a drop list the
            // menu has closed, so the receiver can read the chosen text with GetText.
            if (m_pNotify != nullptr)
                m_pNotify->OnTitleBtnClick(int(i));
            break;
        }
    }
    return 1;
}

int CMxTitle::MouseMove(UINT flags, POINT point)
{
    if (!Contains(m_rcTitle, point))
        return 0;
    // There is no early end here: the items the pointer has left must hear of the move too, to
    // drop their hot state.
    for (CMxTitleItem* item : m_arItems)
        if (!(item->Kind() & CMxTitleItem::KIND_TEXT))
            item->MouseMove(flags, point);
    return 1;
}

int CMxTitle::MouseUp(UINT flags, POINT point)
{
    if (!Contains(m_rcTitle, point))
        return 0;
    // Unlike the other two mouse methods this one asks the texts as well, which then set the arrow
    // cursor.
    for (CMxTitleItem* item : m_arItems)
        if (item->MouseUp(flags, point))
            break;
    return 1;
}
