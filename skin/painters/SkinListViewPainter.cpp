// The list-view painter: the frame in the skin's border colour, the skinned scroll bars, the
// header given its own painter with the header skin the record names, and the cell records kept
// on their rows as rows are inserted and deleted. With "drawItem" the list view's rows become
// owner-drawn: the skinned parent hands each row's WM_DRAWITEM here, and the painter draws the
// state background, the row image and every cell (text in the column's alignment, or the
// cell's layout and progress bar); clicks on a layout's event items go to the parent.
#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "skin/DirectUI.h"
#include "skin/SkinColor.h"
#include "skin/SkinControlPainterRow.h"
#include "skin/SkinControlPainters.h"
#include "skin/SkinDrawImage.h"
#include "skin/SkinEngine.h"
#include "skin/SkinFramePainters.h"
#include "skin/SkinResourceManager.h"

void CSkinListCtrlSB::SetSkinRecord(const SkinListViewRecord& record, int attachMode)
{
    m_ownRecord = std::make_unique<SkinListViewRecord>(record);
    m_record = m_ownRecord.get();
    m_record->position.reserved = attachMode;
    m_stripImageName = record.scrollBarImage;
    m_headerSkin = record.headSkinLabel;
    SetLayoutPos(m_record);
    // Rows are drawn only where a skinned parent relays their WM_MEASUREITEM and WM_DRAWITEM:
    // the frame painters do.
    HWND parent = m_window ? ::GetParent(m_window) : nullptr;
    if (m_record->drawItem && parent && dynamic_cast<CSkinWndSB*>(CSkinBase::FromWindow(parent))) {
        Real_SetWindowLongA(m_window, GWL_STYLE,
                            Real_GetWindowLongA(m_window, GWL_STYLE) | LVS_OWNERDRAWFIXED | LVS_SHOWSELALWAYS);
        // The ground below the last row is the rows' first colour, not the list's own white.
        if (m_window)
            CallOldProc(LVM_SETBKCOLOR, 0, LPARAM(m_record->rowColour1));
    }
}

void CSkinListCtrlSB::ApplyColourAdjust(int hue, int saturation, int brightness)
{
    if (!m_record)
        return;
    AdjustFramedList(*this, m_record->borderColour, hue, saturation, brightness, m_borderColour);
    CSkinResourceManager* store = GetSkinResourceManager();
    auto image = [&](const std::string& name) { return name.empty() ? nullptr : store->GetImage(name.c_str()); };
    m_hoverImage = image(m_record->itemOverImage);
    m_selectedImage = image(m_record->itemCheckedImage);
    // The control draws owner-drawn rows in its report view only.
    const LONG_PTR style = Real_GetWindowLongA(m_window, GWL_STYLE);
    m_ownerDrawn = m_record->drawItem && (style & LVS_OWNERDRAWFIXED) && (style & LVS_TYPEMASK) == LVS_REPORT ? 1 : 0;
}

namespace {

void fillRect(HDC dc, const RECT& rect, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

int headerColumns(HWND header)
{
    return header && IsWindow(header) ? std::max(0, int(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0))) : 0;
}

// The row's colours its owner gives through NM_CUSTOMDRAW, as the list draws them without the
// skin: a text or back colour the owner set replaces the skin's (CLR_DEFAULT: none set), and an
// owner that clears CDIS_SELECTED paints the selected row in its own colours.
struct OwnerRowColours {
    COLORREF text = CLR_DEFAULT, back = CLR_DEFAULT;
    bool selected = false;
};

OwnerRowColours ownerRowColours(HWND list, HDC dc, const RECT& whole, int row, bool selected)
{
    OwnerRowColours colours;
    colours.selected = selected;
    HWND parent = ::GetParent(list);
    if (!parent)
        return colours;
    NMLVCUSTOMDRAW draw;
    draw.nmcd.hdr.hwndFrom = list;
    draw.nmcd.hdr.idFrom = UINT_PTR(::GetDlgCtrlID(list));
    draw.nmcd.hdr.code = NM_CUSTOMDRAW;
    draw.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
    draw.nmcd.hdc = dc;
    draw.nmcd.rc = whole;
    draw.nmcd.dwItemSpec = DWORD_PTR(row);
    draw.nmcd.uItemState = selected ? CDIS_SELECTED : 0;
    draw.clrText = CLR_DEFAULT;
    draw.clrTextBk = CLR_DEFAULT;
    SendMessageA(parent, WM_NOTIFY, draw.nmcd.hdr.idFrom, LPARAM(&draw));
    colours.text = draw.clrText;
    colours.back = draw.clrTextBk;
    colours.selected = selected && (draw.nmcd.uItemState & CDIS_SELECTED);
    return colours;
}

} // namespace

bool CSkinListCtrlSB::AnswerOwnerItem(HWND parent, UINT message, LPARAM lParam)
{
    MEASUREITEMSTRUCT* measure = nullptr;
    const DRAWITEMSTRUCT* draw = nullptr;
    HWND list = OwnerItemControl(parent, message, lParam, ODT_LISTVIEW, measure, draw);
    auto* painter = list ? dynamic_cast<CSkinListCtrlSB*>(CSkinBase::FromWindow(list)) : nullptr;
    if (!painter || !painter->DrawsItems())
        return false;
    if (measure && painter->m_record->itemHeight > 0)
        measure->itemHeight = UINT(painter->m_record->itemHeight);
    if (draw)
        painter->DrawItem(*draw);
    return true;
}

RECT CSkinListCtrlSB::CellLabelRect(int row, int column)
{
    RECT r{};
    if (column == 0) {
        r.left = LVIR_LABEL;
        CallOldProc(LVM_GETITEMRECT, WPARAM(row), LPARAM(&r));
        return r;
    }
    r.top = column;
    r.left = LVIR_LABEL;
    CallOldProc(LVM_GETSUBITEMRECT, WPARAM(row), LPARAM(&r));
    return r;
}

void CSkinListCtrlSB::DrawItem(const DRAWITEMSTRUCT& draw)
{
    HDC dc = draw.hDC;
    const int row = int(draw.itemID);
    if (!dc || !m_record || row < 0)
        return;
    const int columns = headerColumns(m_header);
    ::GetClientRect(m_window, &m_client);
    HIMAGELIST rowImages = HIMAGELIST(CallOldProc(LVM_GETIMAGELIST, LVSIL_SMALL, 0));
    if (!rowImages)
        rowImages = HIMAGELIST(CallOldProc(LVM_GETIMAGELIST, LVSIL_NORMAL, 0));
    if (!rowImages)
        rowImages = HIMAGELIST(CallOldProc(LVM_GETIMAGELIST, LVSIL_STATE, 0));
    int imageWidth = 0, imageHeight = 0;
    if (rowImages)
        ImageList_GetIconSize(rowImages, &imageWidth, &imageHeight);
    const RECT first = CellLabelRect(row, 0);
    RECT whole = first;
    if (rowImages)
        whole.left -= imageWidth + 2;
    if (columns > 1)
        whole.right = CellLabelRect(row, columns - 1).right;
    const OwnerRowColours owner = ownerRowColours(m_window, dc, whole, row, draw.itemState & ODS_SELECTED);
    const bool selected = owner.selected;
    const int* margin = m_record->drawImageOffset;
    auto drawImage = [&](CSkinDrawImage* image) {
        if (!image || !image->HasPixels())
            return false;
        image->DrawNineGrid(dc, whole.left, whole.top, whole.right, whole.bottom, margin[0], margin[1], margin[2],
                            margin[3]);
        return true;
    };
    if (owner.back != CLR_DEFAULT && owner.back != CLR_NONE) {
        fillRect(dc, RECT{whole.left, whole.top, m_client.right, whole.bottom}, owner.back);
    } else if (selected) {
        if (!drawImage(m_selectedImage))
            fillRect(dc, whole, m_record->itemCheckedColour);
    } else if (row == m_hoverRow) {
        if (!drawImage(m_hoverImage))
            fillRect(dc, whole, m_record->itemOverColour);
    } else {
        // Row 0 is even: the second colour; odd rows the first.
        fillRect(dc, RECT{whole.left, whole.top, m_client.right, whole.bottom},
                 row % 2 ? m_record->rowColour1 : m_record->rowColour2);
    }
    DrawRowCheck(dc, row);
    m_rowImageDrawn = 0;
    m_rowImageRoom = rowImages ? imageWidth + 2 : 0;
    if (rowImages && first.right - first.left > imageWidth - 2) {
        LVITEM item{};
        item.mask = LVIF_IMAGE;
        item.iItem = row;
        if (CallOldProc(LVM_GETITEM, 0, LPARAM(&item))) {
            if (item.iImage >= 0) {
                ImageList_Draw(rowImages, item.iImage, dc, first.left - imageWidth,
                               first.top + (first.bottom - first.top - imageHeight) / 2, ILD_TRANSPARENT);
                m_rowImageDrawn = 1;
            }
        }
    }
    // One font and one text measure for the row's cells.
    HGDIOBJ oldFont = m_font ? SelectObject(dc, m_font) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, owner.text != CLR_DEFAULT ? owner.text
                     : selected                ? m_record->itemTextCheckedColour
                     : row == m_hoverRow       ? m_record->itemTextOverColour
                                               : m_record->itemTextNormalColour);
    if (!m_byteWidth || m_byteWidthFont != m_font) {
        TEXTMETRIC metrics{};
        GetTextMetrics(dc, &metrics);
        m_byteWidth = std::max<int>(1, metrics.tmAveCharWidth);
        m_byteWidthFont = m_font;
    }
    const int byteWidth = m_byteWidth;
    m_columnFormats.assign(size_t(std::max(1, columns)), LVCFMT_LEFT);
    for (int column = 0; column < int(m_columnFormats.size()); ++column) {
        LVCOLUMN format{};
        format.mask = LVCF_FMT;
        if (CallOldProc(LVM_GETCOLUMN, WPARAM(column), LPARAM(&format)))
            m_columnFormats[size_t(column)] = format.fmt;
    }
    for (int column = 0; column < std::max(1, columns); ++column)
        DrawCell(dc, row, column, selected, byteWidth);
    if (oldFont)
        SelectObject(dc, oldFont);
}

void CSkinListCtrlSB::DrawRowCheck(HDC dc, int row)
{
    if (!(CallOldProc(LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & LVS_EX_CHECKBOXES))
        return;
    // Where the control keeps its check box (and takes its clicks): left in the row, 13 pixels.
    constexpr int kCheck = 13;
    RECT bounds{};
    bounds.left = LVIR_BOUNDS;
    CallOldProc(LVM_GETITEMRECT, WPARAM(row), LPARAM(&bounds));
    const bool checked = ((CallOldProc(LVM_GETITEMSTATE, WPARAM(row), LVIS_STATEIMAGEMASK) >> 12) & 0xF) == 2;
    const int x = bounds.left + 2, y = (bounds.top + bounds.bottom - kCheck) / 2;
    SkinCheckRecord* record = GetSkinResourceManager()->GetCheckButtonSkin("checkbutton");
    const std::string* name = record ? &(checked ? record->checkedImages[0] : record->uncheckImages[0]) : nullptr;
    CSkinDrawImage* glyph = name && !name->empty() ? GetSkinResourceManager()->GetImage(name->c_str()) : nullptr;
    if (glyph && glyph->HasPixels()) {
        // The skin's check-box glyph, centred on the control's place.
        glyph->DrawTransparent(dc, x + (kCheck - glyph->GetWidth()) / 2, y + (kCheck - glyph->GetHeight()) / 2);
        return;
    }
    RECT box{x, y, x + kCheck, y + kCheck};
    fillRect(dc, box, RGB(255, 255, 255));
    FrameRect(dc, &box, GetSysColorBrush(COLOR_BTNSHADOW));
    if (checked) {
        InflateRect(&box, -3, -3);
        fillRect(dc, box, m_borderColour);
    }
}

void CSkinListCtrlSB::DrawCell(HDC dc, int row, int column, bool selected, int byteWidth)
{
    SkinCell* cell = FindCell(std::make_pair(row, column));
    RECT label = CellLabelRect(row, column);
    // A row without an image of the list's: its first cell's text takes the image's place too
    // (in a narrow first column the text was left no room and shown as an ellipsis).
    if (column == 0 && !m_rowImageDrawn)
        label.left -= m_rowImageRoom;
    if (cell && cell->layout) {
        const int saved = SaveDC(dc);
        cell->layout->Draw(dc, this, label.left, label.top, label.right, label.bottom);
        RestoreDC(dc, saved);
    } else {
        DrawCellText(dc, row, column, label, cell ? cell->imageIndex : -1, selected, byteWidth);
    }
    if (cell && cell->progress && cell->progress->m_window == m_window)
        cell->progress->DrawInCell(dc, label);
}

void CSkinListCtrlSB::DrawCellText(HDC dc, int row, int column, const RECT& label, int imageIndex, bool selected,
                                   int byteWidth)
{
    (void)selected; // the row's text colour is in the DC
    int imageWidth = 0;
    bool imageDrawn = false;
    if (m_imageList && imageIndex >= 0) {
        int width = 0, height = 0;
        ImageList_GetIconSize(m_imageList, &width, &height);
        if (width < label.right - label.left) {
            ImageList_Draw(m_imageList, imageIndex, dc, label.left + 1,
                           label.top + (label.bottom - label.top - height) / 2, ILD_TRANSPARENT);
            imageWidth = width;
            imageDrawn = true;
        }
    }
    // The whole text, however long: the buffer grows until the text fits.
    std::string& buffer = m_cellText;
    if (buffer.size() < 256)
        buffer.resize(256);
    int length = 0;
    for (;;) {
        LVITEM item{};
        item.iSubItem = column;
        item.pszText = buffer.data();
        item.cchTextMax = int(buffer.size());
        const int got = int(CallOldProc(LVM_GETITEMTEXT, WPARAM(row), LPARAM(&item)));
        if (got < int(buffer.size()) - 1 || buffer.size() >= (1u << 20)) {
            length = std::clamp(got, 0, int(buffer.size()));
            break;
        }
        buffer.resize(buffer.size() * 2);
    }
    const std::string_view text(buffer.data(), size_t(length));
    const int fmt = size_t(column) < m_columnFormats.size() ? m_columnFormats[size_t(column)] : LVCFMT_LEFT;
    RECT r = label;
    InflateRect(&r, -5, 0);
    // The text is measured only where a cell image moves it; the ellipsis is asked for only
    // when the text may not fit (laying a text out twice is the dearest part of a row).
    SIZE extent{};
    if (imageDrawn)
        GetTextExtentPoint32A(dc, text.data(), int(text.size()), &extent);
    const int freeWidth = (label.right - label.left) - extent.cx;
    const bool mayOverflow = int(text.size()) * byteWidth * 5 / 4 > int(r.right - r.left);
    UINT align = DT_LEFT;
    switch (fmt & LVCFMT_JUSTIFYMASK) {
    case LVCFMT_CENTER:
        align = DT_CENTER;
        if (imageDrawn && freeWidth / 2 < imageWidth + 3)
            r.left += imageWidth + 3;
        break;
    case LVCFMT_RIGHT:
        align = DT_RIGHT;
        if (imageDrawn && freeWidth < imageWidth + 3)
            r.left += imageWidth + 3;
        break;
    default:
        if (imageDrawn)
            r.left += imageWidth + 3;
    }
    DrawTextA(dc, text.data(), int(text.size()), &r,
              align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | (mayOverflow ? DT_END_ELLIPSIS : 0));
}

int CSkinListCtrlSB::HitTestRow(POINT point) const
{
    LVHITTESTINFO info{};
    info.pt = point;
    const int row = int(SendMessageA(m_window, LVM_HITTEST, 0, LPARAM(&info)));
    return row >= 0 ? row : -1;
}

int CSkinListCtrlSB::HitTestColumn(int row, POINT point)
{
    const int columns = headerColumns(m_header);
    for (int column = 0; column < columns; ++column) {
        const RECT label = CellLabelRect(row, column);
        if (PtInRect(&label, point))
            return column;
    }
    return -1;
}

void CSkinListCtrlSB::InvalidateRow(int row)
{
    if (row < 0)
        return;
    RECT r{};
    r.left = LVIR_BOUNDS;
    if (!SendMessageA(m_window, LVM_GETITEMRECT, WPARAM(row), LPARAM(&r)))
        return;
    RECT client;
    ::GetClientRect(m_window, &client);
    r.left = client.left;
    r.right = client.right;
    ::InvalidateRect(m_window, &r, FALSE);
}

LRESULT CSkinListCtrlSB::OwnerDrawnMouse(UINT message, WPARAM wParam, LPARAM lParam)
{
    const POINT point{short(LOWORD(lParam)), short(HIWORD(lParam))};
    switch (message) {
    case WM_MOUSEMOVE: {
        m_lastMouse = point;
        if (!m_tracking) {
            TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, m_window, 0};
            TrackMouseEvent(&track);
            m_tracking = 1;
        }
        const LRESULT result = CallOldProc(message, wParam, lParam);
        const int row = HitTestRow(point);
        if (row != m_hoverRow) {
            InvalidateRow(m_hoverRow);
            m_hoverRow = row;
            InvalidateRow(row);
        }
        m_hoverItem = nullptr;
        if (row >= 0) {
            const int column = HitTestColumn(row, point);
            SkinCell* cell = column >= 0 ? FindCell(std::make_pair(row, column)) : nullptr;
            if (cell && cell->layout) {
                m_hoverItem = cell->layout->MouseMove(UINT(wParam), point.x, point.y);
                if (!m_hoverItem) {
                    const RECT label = CellLabelRect(row, column);
                    cell->layout->Layout(this, label.left, label.top, label.right, label.bottom);
                }
            }
        }
        return result;
    }
    case WM_LBUTTONDOWN: {
        const int row = HitTestRow(point);
        const int column = row >= 0 ? HitTestColumn(row, point) : -1;
        SkinCell* cell = column >= 0 ? FindCell(std::make_pair(row, column)) : nullptr;
        if (cell && cell->layout && cell->layout->LButtonDown(UINT(wParam), point.x, point.y))
            return 0;
        return CallOldProc(message, wParam, lParam);
    }
    case WM_LBUTTONUP: {
        const int row = HitTestRow(point);
        const int column = row >= 0 ? std::max(0, HitTestColumn(row, point)) : -1;
        SkinCell* cell = row >= 0 ? FindCell(std::make_pair(row, column)) : nullptr;
        if (cell && cell->layout && cell->layout->LButtonUp(UINT(wParam), point.x, point.y)) {
            PostMessageA(::GetParent(m_window), SkinItemEventMessage,
                         WPARAM(InternSkinName(cell->layout->m_clickedId)), MAKELPARAM(row, column));
            return 0;
        }
        return CallOldProc(message, wParam, lParam);
    }
    default: // WM_MOUSELEAVE
        InvalidateRow(m_hoverRow);
        m_hoverRow = -1;
        m_hoverItem = nullptr;
        m_tracking = 0;
        return CallOldProc(message, wParam, lParam);
    }
}

void CSkinListCtrlSB::PaintNonClientInto(HDC dc)
{
    if (Real_GetWindowLongA(m_window, GWL_EXSTYLE) & WS_EX_CLIENTEDGE)
        DrawBorder(dc, m_borderColour, 0);
    DrawScrollBars(dc, 1);
}

void AdjustFramedList(CSkinScroller& list, COLORREF recordBorder, int hue, int saturation, int brightness,
                      COLORREF& border)
{
    list.m_backImage =
        list.m_stripImageName.empty() ? nullptr : GetSkinResourceManager()->GetImage(list.m_stripImageName.c_str());
    border = recordBorder;
    if (hue || saturation || brightness)
        border = ShiftColorHSB(border, hue, saturation, brightness, 0xFF00FF);
}

bool FramedListMessage(CSkinScroller& list, COLORREF border, UINT message, WPARAM wParam, LPARAM lParam,
                       LRESULT& result)
{
    switch (message) {
    case WM_CREATE:
    case SkinInitMessage:
        result = list.OnInit(message, wParam, lParam);
        return true;
    case WM_NCDESTROY:
        result = list.OnNcDestroy(wParam, lParam);
        return true;
    case WM_NCCALCSIZE:
        result = list.OnNcCalcSize(wParam, lParam);
        return true;
    case WM_NCHITTEST:
        result = list.OnNcHitTest(wParam, lParam);
        return true;
    case WM_NCMOUSEMOVE:
        result = list.OnNcMouseMove(wParam, lParam);
        return true;
    case WM_NCLBUTTONUP:
        result = list.OnLButtonUp(message, wParam, lParam);
        return true;
    case WM_NCMOUSELEAVE:
        result = list.OnNcMouseLeave(wParam, lParam);
        return true;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
        result = list.OnLButtonDown(message, wParam, lParam, 1);
        return true;
    case WM_NCPAINT:
        list.EnsureInitialised();
        if (::IsWindowVisible(list.m_window))
            if (HDC dc = Real_GetWindowDC(list.m_window)) {
                if (Real_GetWindowLongA(list.m_window, GWL_EXSTYLE) & WS_EX_CLIENTEDGE)
                    list.DrawBorder(dc, border, 0);
                list.DrawScrollBars(dc, 1);
                Real_ReleaseDC(list.m_window, dc);
            }
        result = 0;
        return true;
    default:
        return false;
    }
}

void CSkinListCtrlSB::MoveRows(int fromRow, int step)
{
    std::map<std::pair<int, int>, SkinCell> moved;
    for (auto& [cell, record] : m_cells) {
        if (cell.first < fromRow)
            moved.emplace(cell, std::move(record));
        else if (step > 0 || cell.first > fromRow)
            moved.emplace(std::make_pair(cell.first + step, cell.second), std::move(record));
        // step < 0: the deleted row's own records go.
    }
    m_cells = std::move(moved);
}

LRESULT CSkinListCtrlSB::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT framed = 0;
    if (FramedListMessage(*this, m_borderColour, message, wParam, lParam, framed))
        return framed;
    switch (message) {
    case WM_SETCURSOR:
        return ItemsSetCursor() ? 1 : CallOldProc(message, wParam, lParam);
    case WM_LBUTTONDBLCLK:
        return CSkinScroller::OnLButtonDown(message, wParam, lParam, 1);
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MOUSELEAVE:
        if (m_ownerDrawn)
            return OwnerDrawnMouse(message, wParam, lParam);
        return CallOldProc(message, wParam, lParam);
    case LVM_INSERTITEM: {
        const LRESULT result = CallOldProc(message, wParam, lParam);
        const int count = int(CallOldProc(LVM_GETITEMCOUNT, 0, 0));
        if (result >= 0 && lParam && int(result) < count - 1)
            MoveRows(int(result), 1);
        if (result >= 0 && m_ownerDrawn)
            if (CSkinWndManager* engine = PeekSkinEngine())
                engine->NudgeWindow(m_window);
        return result;
    }
    case LVM_DELETEITEM: {
        const LRESULT result = CallOldProc(message, wParam, lParam);
        if (result)
            MoveRows(int(wParam), -1);
        return result;
    }
    case LVM_DELETEALLITEMS: {
        const LRESULT result = CallOldProc(message, wParam, lParam);
        if (result)
            m_cells.clear();
        return result;
    }
    default:
        return CallOldProc(message, wParam, lParam);
    }
}

void RegisterListViewPainters()
{
    SkinPainterKind list = ControlPainterRow<CSkinListCtrlSB, SkinListViewRecord>(kSkinListView, "listview");
    // A list view that draws its own rows is left alone.
    list.accepts = [](HWND window) { return (Real_GetWindowLongA(window, GWL_STYLE) & LVS_OWNERDRAWFIXED) == 0; };
    list.afterAttach = [](CSkinBase* painter) {
        auto* list = static_cast<CSkinListCtrlSB*>(painter);
        HWND window = list->m_window;
        CSkinWndManager* engine = PeekSkinEngine();
        if (engine && list->m_ownerDrawn)
            engine->NudgeWindow(window); // the list view asks its row height again
        if (engine && !engine->m_hookMode && ::IsWindowVisible(window)) {
            SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
            InvalidateRect(window, nullptr, TRUE);
        }
        HWND header = HWND(SendMessageA(window, LVM_GETHEADER, 0, 0));
        if (engine && header && IsWindow(header)) {
            list->m_header = header;
            engine->Attach(kSkinHeader, header, list->m_headerSkin.c_str(), 0);
        }
    };
    RegisterSkinPainter(list);
}
