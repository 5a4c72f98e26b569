// The list-box painter. In plain mode: the frame in the skin's border colour and the skinned
// scroll bars over the list box's own items. With drawn items ("drawItem"): the whole client off
// screen, each item on its state or row background with its image and text or its layout of
// skin elements and its progress bar; hover, the painter's own selection and clicks on the
// layouts' event items, which are told to the parent.
#include <string>

#include "skin/DirectUI.h"
#include "skin/SkinColor.h"
#include "skin/SkinControlPainterRow.h"
#include "skin/SkinControlPainters.h"
#include "skin/SkinDrawImage.h"
#include "skin/SkinEngine.h"
#include "skin/SkinResourceManager.h"

namespace {

constexpr int kSelectedState = 32, kHoverState = 2, kNormalState = 1;

void fill(HDC dc, const RECT& rect, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

} // namespace

void CSkinListBoxSB::SetSkinRecord(const SkinListBoxRecord& record, int attachMode)
{
    m_ownRecord = std::make_unique<SkinListBoxRecord>(record);
    m_record = m_ownRecord.get();
    m_record->position.reserved = attachMode;
    m_stripImageName = record.scrollBarImage;
    SetLayoutPos(m_record);
    if (m_window && m_record->drawItem)
        Real_SetWindowLongA(m_window, GWL_STYLE,
                            Real_GetWindowLongA(m_window, GWL_STYLE) | LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS);
}

void CSkinListBoxSB::MeasureItem(MEASUREITEMSTRUCT& measure) const
{
    if (m_record && m_record->itemHeight > 0)
        measure.itemHeight = UINT(m_record->itemHeight);
}

HWND OwnerItemControl(HWND parent, UINT message, LPARAM lParam, UINT controlType, MEASUREITEMSTRUCT*& measure,
                      const DRAWITEMSTRUCT*& draw)
{
    measure = nullptr;
    draw = nullptr;
    if (message == WM_MEASUREITEM) {
        auto* asked = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        if (!asked || asked->CtlType != controlType)
            return nullptr;
        measure = asked;
        return GetDlgItem(parent, int(asked->CtlID));
    }
    if (message == WM_DRAWITEM) {
        const auto* asked = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (!asked || asked->CtlType != controlType)
            return nullptr;
        draw = asked;
        return asked->hwndItem;
    }
    return nullptr;
}

bool CSkinListBoxSB::AnswerOwnerItem(HWND parent, UINT message, LPARAM lParam)
{
    MEASUREITEMSTRUCT* measure = nullptr;
    const DRAWITEMSTRUCT* draw = nullptr;
    HWND list = OwnerItemControl(parent, message, lParam, ODT_LISTBOX, measure, draw);
    auto* painter = list ? dynamic_cast<CSkinListBoxSB*>(CSkinBase::FromWindow(list)) : nullptr;
    if (!painter || !painter->DrawsItems())
        return false;
    if (measure)
        painter->MeasureItem(*measure);
    return true;
}

void CSkinListBoxSB::ApplySkin()
{
    CSkinRecordPainter::ApplySkin();
    if (!m_window || !DrawsItems())
        return;
    const int count = int(SendMessageA(m_window, LB_GETCOUNT, 0, 0));
    for (int item = 0; item < count; ++item)
        SetItemHeight(item, m_record->itemHeight);
    UpdateScrollInfo();
}

void CSkinListBoxSB::ApplyColourAdjust(int hue, int saturation, int brightness)
{
    if (!m_record)
        return;
    AdjustFramedList(*this, m_record->borderColour, hue, saturation, brightness, m_borderColour);
    if (!DrawsItems())
        return;
    CSkinResourceManager* store = GetSkinResourceManager();
    auto image = [&](const std::string& name) { return name.empty() ? nullptr : store->GetImage(name.c_str()); };
    m_background = image(m_record->backgroundImage);
    m_hoverImage = image(m_record->itemOverImage);
    m_selectedImage = image(m_record->itemCheckedImage);
    auto shift = [&](COLORREF colour) {
        return hue || saturation || brightness ? ShiftColorHSB(colour, hue, saturation, brightness, 0xFF00FF) : colour;
    };
    m_backgroundColour = shift(m_record->backgroundColour);
    m_rowColours[0] = shift(m_record->rowColour1);
    m_rowColours[1] = shift(m_record->rowColour2);
}

void CSkinListBoxSB::DrawItemText(HDC dc, int item, const RECT& rect, COLORREF colour)
{
    RECT text = rect;
    const SkinCell* cell = FindCell(item);
    if (m_imageList && cell && cell->imageIndex != -1) {
        int width = 0, height = 0;
        ImageList_GetIconSize(m_imageList, &width, &height);
        ImageList_Draw(m_imageList, cell->imageIndex, dc, rect.left + 2, rect.top + (rect.bottom - rect.top - height) / 2,
                       ILD_TRANSPARENT);
        text.left += width + 4;
    }
    // The whole text, however long (the control's length first).
    const LRESULT length = SendMessageA(m_window, LB_GETTEXTLEN, WPARAM(item), 0);
    if (length <= 0)
        return;
    std::string value(size_t(length) + 1, '\0');
    const LRESULT got = SendMessageA(m_window, LB_GETTEXT, WPARAM(item), LPARAM(value.data()));
    value.resize(size_t(std::max<LRESULT>(0, std::min(got, length))));
    text.left += 3;
    SetTextColor(dc, colour);
    DrawTextA(dc, value.c_str(), int(value.size()), &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

void CSkinListBoxSB::DrawList(HDC target)
{
    RECT client;
    ::GetClientRect(m_window, &client);
    m_client = client;
    CSkinWndManager* engine = PeekSkinEngine();
    if (!engine || client.right <= 0 || client.bottom <= 0)
        return;
    SkinOffscreen offscreen(*engine, target, client.right, client.bottom);
    HDC dc = offscreen.dc();
    fill(dc, client, RGB(255, 255, 255));
    if (m_alpha == -1) {
        if (m_background && m_background->HasPixels())
            m_background->DrawStretched(dc, 0, 0, client.right, client.bottom);
        else
            fill(dc, client, m_backgroundColour);
    } else {
        engine->DrawParentBackground(m_window, dc, 0, 0, client.right, client.bottom, m_alpha);
    }
    HGDIOBJ oldFont = m_font ? SelectObject(dc, m_font) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    const int count = int(SendMessageA(m_window, LB_GETCOUNT, 0, 0));
    const int* margin = m_record->drawImageOffset;
    auto draw = [&](CSkinDrawImage* image, const RECT& r) {
        if (!image || !image->HasPixels())
            return false;
        image->DrawNineGrid(dc, r.left, r.top, r.right, r.bottom, margin[0], margin[1], margin[2], margin[3]);
        return true;
    };
    for (int item = 0; item < count; ++item) {
        RECT r{};
        if (SendMessageA(m_window, LB_GETITEMRECT, WPARAM(item), LPARAM(&r)) == LB_ERR || r.bottom <= client.top)
            continue;
        if (r.top >= client.bottom)
            break;
        bool rowBackground = false;
        COLORREF text = m_record->itemTextNormalColour;
        if (item == m_selectedItem) {
            text = m_record->itemTextCheckedColour;
            if (!draw(m_selectedImage, r) && !(item == m_hotListItem && draw(m_hoverImage, r)) && m_alpha == -1)
                fill(dc, r, m_record->itemCheckedColour);
            m_stateMask = kSelectedState;
        } else if (item == m_hotListItem) {
            text = m_record->itemTextOverColour;
            m_stateMask = kHoverState;
            if (!draw(m_hoverImage, r)) {
                // Alternating rows keep their colours under the cursor; one colour shows the hover.
                if (m_record->rowColour1 == m_record->rowColour2)
                    fill(dc, r, m_record->itemOverColour);
                else
                    rowBackground = true;
            }
        } else {
            m_stateMask = kNormalState;
            rowBackground = true;
        }
        if (rowBackground && m_alpha == -1)
            fill(dc, r, m_rowColours[item % 2 ? 0 : 1]);
        DrawItems(dc, r);
        SkinCell* cell = FindCell(item);
        if (cell && cell->layout)
            cell->layout->Draw(dc, this, r.left, r.top, r.right, r.bottom);
        else
            DrawItemText(dc, item, r, text);
        if (cell && cell->progress && cell->progress->m_window == m_window)
            cell->progress->DrawInCell(dc, r);
    }
    if (oldFont)
        SelectObject(dc, oldFont);
    offscreen.CopyTo(target);
}

void CSkinListBoxSB::MoveItems(int fromItem, int step)
{
    std::map<int, SkinCell> moved;
    for (auto& [item, cell] : m_cells) {
        if (item < fromItem)
            moved.emplace(item, std::move(cell));
        else if (step > 0 || item > fromItem)
            moved.emplace(item + step, std::move(cell));
        // step < 0: the deleted item's record goes
    }
    m_cells = std::move(moved);
}

LRESULT CSkinListBoxSB::OwnerMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled)
{
    handled = true;
    const POINT point{short(LOWORD(lParam)), short(HIWORD(lParam))};
    SkinCell* hot = m_hotListItem >= 0 ? FindCell(m_hotListItem) : nullptr;
    DirectUI_DrawItem* layout = hot ? hot->layout.get() : nullptr;
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        if (HDC dc = Real_BeginPaint(m_window, &paint))
            DrawList(dc);
        Real_EndPaint(m_window, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
    case WM_LBUTTONDBLCLK:
        return 1;
    case WM_KEYDOWN:
        return CallWithoutRedraw(message, wParam, lParam);
    case WM_VSCROLL:
    case WM_MOUSEWHEEL: {
        if (HDC dc = Real_GetWindowDC(m_window)) {
            DrawScrollBars(dc, 1);
            Real_ReleaseDC(m_window, dc);
        }
        return CallWithoutRedraw(message, wParam, lParam);
    }
    case LB_INSERTSTRING:
    case LB_ADDSTRING: {
        const LRESULT at = CallOldProc(message, wParam, lParam);
        const int count = int(SendMessageA(m_window, LB_GETCOUNT, 0, 0));
        if (at >= 0 && at < count - 1)
            MoveItems(int(at), 1);
        if (at >= 0) // a new item takes the skin's height, whatever its owner measured
            SetItemHeight(int(at), m_record->itemHeight);
        return at;
    }
    case LB_DELETESTRING: {
        const LRESULT left = CallOldProc(message, wParam, lParam);
        if (left != LB_ERR)
            MoveItems(int(wParam), -1);
        if (m_selectedItem == int(wParam))
            m_selectedItem = -1;
        else if (m_selectedItem > int(wParam))
            --m_selectedItem;
        return left;
    }
    case LB_RESETCONTENT:
        m_cells.clear();
        m_selectedItem = m_hotListItem = -1;
        return CallOldProc(message, wParam, lParam);
    case LB_SETCURSEL:
        if (int(wParam) == m_selectedItem)
            return 1;
        m_selectedItem = int(wParam);
        SendMessageA(::GetParent(m_window), WM_COMMAND,
                     MAKEWPARAM(GetDlgCtrlID(m_window), LBN_SELCHANGE), LPARAM(m_window));
        Invalidate(FALSE);
        return 1;
    case LB_GETCURSEL:
        return m_selectedItem;
    case LB_SETITEMHEIGHT: {
        m_cells[int(wParam)]; // the item's record, made when missing
        const LRESULT result = CallOldProc(message, wParam, lParam);
        if (CSkinWndManager* engine = PeekSkinEngine())
            engine->NudgeWindow(m_window);
        UpdateScrollInfo();
        return result;
    }
    case WM_MOUSEMOVE: {
        RECT client;
        ::GetClientRect(m_window, &client);
        if (!PtInRect(&client, point)) {
            const LRESULT result = CSkinScroller::OnMouseMove(message, wParam, lParam);
            Invalidate(FALSE);
            return result;
        }
        CSkinBase::OnMouseMove(wParam, lParam);
        SendMessageA(m_window, WM_SETREDRAW, 0, 0);
        const LRESULT result = CSkinScroller::OnMouseMove(message, wParam, lParam);
        SendMessageA(m_window, WM_SETREDRAW, 1, 0);
        const LRESULT hit = SendMessageA(m_window, LB_ITEMFROMPOINT, 0, lParam);
        const int item = HIWORD(hit) ? -1 : int(LOWORD(hit));
        if (item != m_hotListItem) {
            m_hotListItem = item;
            Invalidate(FALSE);
        }
        hot = m_hotListItem >= 0 ? FindCell(m_hotListItem) : nullptr;
        if (hot && hot->layout)
            m_hoverItem = hot->layout->MouseMove(UINT(wParam), point.x, point.y);
        else
            m_hoverItem = nullptr;
        return result;
    }
    case WM_MOUSELEAVE: {
        if (layout) {
            POINT cursor;
            ::GetCursorPos(&cursor);
            ::ScreenToClient(m_window, &cursor);
            layout->MouseMove(0, cursor.x, cursor.y);
        }
        m_hotListItem = -1;
        m_hoverItem = nullptr;
        CSkinBase::OnMouseLeave();
        return CallOldProc(message, wParam, lParam);
    }
    case WM_LBUTTONDOWN:
        if (layout && layout->LButtonDown(UINT(wParam), point.x, point.y))
            return 0;
        if (m_hotListItem >= 0)
            SendMessageA(m_window, LB_SETCURSEL, WPARAM(m_hotListItem), 0);
        return 0; // the list box never sees the press
    case WM_LBUTTONUP:
        if (layout && layout->LButtonUp(UINT(wParam), point.x, point.y)) {
            PostMessageA(::GetParent(m_window), SkinItemEventMessage, WPARAM(InternSkinName(layout->m_clickedId)),
                         MAKELPARAM(GetDlgCtrlID(m_window), m_hotListItem));
            return 0;
        }
        return OnLButtonUp(message, wParam, lParam);
    default:
        handled = false;
        return 0;
    }
}

LRESULT CSkinListBoxSB::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT framed = 0;
    if (FramedListMessage(*this, m_borderColour, message, wParam, lParam, framed))
        return framed;
    if (DrawsItems()) {
        bool handled = false;
        const LRESULT result = OwnerMessage(message, wParam, lParam, handled);
        if (handled)
            return result;
    }
    switch (message) {
    case WM_SETCURSOR:
        return ItemsSetCursor() ? 1 : CallOldProc(message, wParam, lParam);
    case WM_MOUSEMOVE:
        return CSkinScroller::OnMouseMove(message, wParam, lParam);
    case WM_LBUTTONUP:
        return OnLButtonUp(message, wParam, lParam);
    default:
        return CallOldProc(message, wParam, lParam);
    }
}

void RegisterListBoxPainters()
{
    SkinPainterKind list = ControlPainterRow<CSkinListBoxSB, SkinListBoxRecord>(kSkinListBox, "listbox");
    list.afterAttach = [](CSkinBase* painter) {
        HWND window = painter->m_window;
        // The painter keeps the items in the order they were given.
        LONG_PTR style = Real_GetWindowLongA(window, GWL_STYLE) & ~LONG_PTR(LBS_SORT);
        if (static_cast<CSkinListBoxSB*>(painter)->DrawsItems())
            style |= LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS;
        Real_SetWindowLongA(window, GWL_STYLE, style);
        static_cast<CSkinListBoxSB*>(painter)->ApplySkin(); // the item heights, once the style says so
        CSkinWndManager* engine = PeekSkinEngine();
        if (engine && !engine->m_hookMode && ::IsWindowVisible(window)) {
            SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
            InvalidateRect(window, nullptr, TRUE);
        }
    };
    RegisterSkinPainter(list);
}
