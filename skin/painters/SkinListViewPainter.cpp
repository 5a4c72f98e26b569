// The list-view painter: the frame in the skin's border colour, the skinned scroll bars, the
// header given its own painter with the header skin the record names, and the cell records kept
// on their rows as rows are inserted and deleted. The platform's list view has no owner-drawn
// rows, so the rows keep the control's own painting.
#include <map>
#include <string>
#include <utility>

#include "skin/SkinColor.h"
#include "skin/SkinControlPainterRow.h"
#include "skin/SkinControlPainters.h"
#include "skin/SkinDrawImage.h"
#include "skin/SkinEngine.h"
#include "skin/SkinResourceManager.h"

void CSkinListCtrlSB::SetSkinRecord(const SkinListViewRecord& record, int attachMode)
{
    m_ownRecord = std::make_unique<SkinListViewRecord>(record);
    m_record = m_ownRecord.get();
    m_record->position.reserved = attachMode;
    m_stripImageName = record.scrollBarImage;
    m_headerSkin = record.headSkinLabel;
    SetLayoutPos(m_record);
}

void CSkinListCtrlSB::ApplyColourAdjust(int hue, int saturation, int brightness)
{
    if (!m_record)
        return;
    AdjustFramedList(*this, m_record->borderColour, hue, saturation, brightness, m_borderColour);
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
    case LVM_INSERTITEM: {
        const LRESULT result = CallOldProc(message, wParam, lParam);
        const int count = int(CallOldProc(LVM_GETITEMCOUNT, 0, 0));
        if (result >= 0 && lParam && int(result) < count - 1)
            MoveRows(int(result), 1);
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
