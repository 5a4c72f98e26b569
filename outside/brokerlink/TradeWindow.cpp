#include "TradeWindow.h"

#include <algorithm>
#include <cstring>

#include "platform/afxcmn.h"
#include "platform/dialogtemplate.h"
#include "trading/IAccount.h"
#include "trading/IDataItem.h"
#include "trading/ITradeDataCore.h"
#include "modhost/IModulePluginMgr.h"
#include "trading/IOrderdeskObj.h"
#include "trading/OrderdeskIds.h"

namespace brokerlink {

std::string accountTradeUnit(trading::IAccount* account)
{
    trading::ITradeDataCore* core = account ? account->GetTradeDataCore() : nullptr;
    trading::IFundList* funds = core ? core->GetFundList() : nullptr;
    trading::IDataItem* row = funds ? funds->GetAt(0) : nullptr;
    return row ? row->GetValue("trade_unit") : std::string();
}

trading::ILoadExcel* spreadsheets()
{
    IModulePluginMgr* manager = IModulePluginMgr::getInstance();
    auto* service = manager ? static_cast<trading::IOrderdeskObj*>(
                                  manager->GetServiceObject(trading::kOrderdeskServiceId, nullptr))
                            : nullptr;
    return service ? service->GetLoadExcel() : nullptr;
}

std::string exportedText(const std::string& what, const std::string& path)
{
    if (path.empty())
        return "未导出";
    const size_t slash = path.find_last_of('/');
    return what + "已导出到" + (slash == std::string::npos ? path : path.substr(slash + 1));
}

platform::DialogTemplate tradeWindowTemplate(UINT id, const char* caption)
{
    platform::DialogTemplate t;
    t.id = id;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.caption = caption;
    t.cx = 470;
    t.cy = 250;
    t.pointSize = 9;
    t.faceName = "宋体";
    return t;
}

CTradeWindow::CTradeWindow(UINT templateId, UINT statusId, int mode)
    : CMxBizDialog(templateId, nullptr, mode), m_templateId(templateId), m_statusId(statusId)
{
}

CTradeWindow::~CTradeWindow()
{
    for (HBRUSH brush : {m_faceBrush, m_fieldBrush, m_focusedBrush})
        if (brush)
            ::DeleteObject(brush);
}

BOOL CTradeWindow::CreateWindowOf(CWnd* parent)
{
    const platform::DialogTemplate* t = platform::findDialogTemplate(m_templateId);
    if (!t || !CreateIndirect(*t, parent))
        return FALSE;
    lookOfLists();
    ShowWindow(SW_SHOW);
    return TRUE;
}

namespace {

constexpr const char* kHeaderProcProperty = "QV_TRADE_HEADER_PROC";

// A list's header in the trading look: the columns on the button face with light captions,
// parted by a line in the buttons' edge colour. The header's own procedure does the rest.
LRESULT CALLBACK darkHeaderProcedure(HWND header, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto own = reinterpret_cast<WNDPROC>(::GetProp(header, kHeaderProcProperty));
    if (message == WM_NCDESTROY && own) {
        ::SetWindowLongPtr(header, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(own));
        ::RemoveProp(header, kHeaderProcProperty);
        return ::CallWindowProc(own, header, message, wParam, lParam);
    }
    if (message != WM_PAINT || !own)
        return own ? ::CallWindowProc(own, header, message, wParam, lParam) : 0;
    PAINTSTRUCT paint;
    HDC dc = ::BeginPaint(header, &paint);
    RECT client;
    ::GetClientRect(header, &client);
    HBRUSH face = ::CreateSolidBrush(look::kButton);
    HBRUSH edge = ::CreateSolidBrush(look::kButtonEdge);
    ::FillRect(dc, &client, face);
    HGDIOBJ oldFont = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessage(header, WM_GETFONT, 0, 0)));
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, look::kFieldText);
    const int count = static_cast<int>(::SendMessage(header, HDM_GETITEMCOUNT, 0, 0));
    for (int column = 0; column < count; ++column) {
        RECT cell{};
        ::SendMessage(header, HDM_GETITEMRECT, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&cell));
        char text[128] = {};
        HDITEM item{};
        item.mask = HDI_TEXT;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        ::SendMessage(header, HDM_GETITEM, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&item));
        RECT caption = cell;
        ::InflateRect(&caption, -6, 0);
        ::DrawText(dc, text, -1, &caption, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
        RECT line{cell.right - 1, cell.top + 2, cell.right, cell.bottom - 2};
        ::FillRect(dc, &line, edge);
    }
    RECT bottom{client.left, client.bottom - 1, client.right, client.bottom};
    ::FillRect(dc, &bottom, edge);
    ::SelectObject(dc, oldFont);
    ::DeleteObject(face);
    ::DeleteObject(edge);
    ::EndPaint(header, &paint);
    return 0;
}

} // namespace

void CTradeWindow::fitColumns(HWND list)
{
    HWND header = list ? reinterpret_cast<HWND>(::SendMessage(list, LVM_GETHEADER, 0, 0)) : nullptr;
    if (!header)
        return;
    HDC dc = ::GetDC(list);
    HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessage(list, WM_GETFONT, 0, 0)));
    auto widthOf = [dc](const char* text) {
        SIZE size{};
        ::GetTextExtentPoint32(dc, text, static_cast<int>(std::strlen(text)), &size);
        return static_cast<int>(size.cx);
    };
    const int columns = static_cast<int>(::SendMessage(header, HDM_GETITEMCOUNT, 0, 0));
    const int rows = static_cast<int>(::SendMessage(list, LVM_GETITEMCOUNT, 0, 0));
    for (int column = 0; column < columns; ++column) {
        char text[256] = {};
        HDITEM item{};
        item.mask = HDI_TEXT;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        ::SendMessage(header, HDM_GETITEM, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&item));
        int wanted = widthOf(text);
        for (int row = 0; row < rows; ++row) {
            char cell[256] = {};
            LVITEM value{};
            value.iSubItem = column;
            value.pszText = cell;
            value.cchTextMax = sizeof cell;
            ::SendMessage(list, LVM_GETITEMTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&value));
            wanted = std::max(wanted, widthOf(cell));
        }
        wanted += 16; // the cell's margins
        const int now = static_cast<int>(::SendMessage(list, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0));
        if (wanted > now)
            ::SendMessage(list, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), MAKELPARAM(wanted, 0));
    }
    ::SelectObject(dc, old);
    ::ReleaseDC(list, dc);
}

void CTradeWindow::fitLabel(HWND label)
{
    if (!label)
        return;
    char text[256] = {};
    ::GetWindowText(label, text, sizeof text);
    HDC dc = ::GetDC(label);
    HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessage(label, WM_GETFONT, 0, 0)));
    SIZE size{};
    ::GetTextExtentPoint32(dc, text, static_cast<int>(std::strlen(text)), &size);
    ::SelectObject(dc, old);
    ::ReleaseDC(label, dc);
    RECT place{};
    ::GetWindowRect(label, &place);
    HWND parent = ::GetParent(label);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&place), 2);
    if (size.cx > place.right - place.left)
        ::MoveWindow(label, place.left, place.top, size.cx + 2, place.bottom - place.top, TRUE);
}

void CTradeWindow::lookOfLists()
{
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        char kind[32] = {};
        ::GetClassName(child, kind, sizeof kind);
        if (std::string(kind) == "Static") {
            fitLabel(child); // a label's text whole
            continue;
        }
        if (std::string(kind) != WC_LISTVIEW)
            continue;
        ::SendMessage(child, LVM_SETBKCOLOR, 0, static_cast<LPARAM>(look::kFace));
        ::SendMessage(child, LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(look::kFace));
        ::SendMessage(child, LVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(look::kListText));
        fitColumns(child); // the headings whole
        HWND header = reinterpret_cast<HWND>(::SendMessage(child, LVM_GETHEADER, 0, 0));
        if (header && !::GetProp(header, kHeaderProcProperty)) {
            ::SetProp(header, kHeaderProcProperty, reinterpret_cast<HANDLE>(::GetWindowLongPtr(header, GWLP_WNDPROC)));
            ::SetWindowLongPtr(header, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&darkHeaderProcedure));
            ::InvalidateRect(header, nullptr, TRUE);
        }
    }
}

BOOL CTradeWindow::OnEraseBkgnd(CDC* dc)
{
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    if (!m_faceBrush)
        m_faceBrush = ::CreateSolidBrush(look::kFace);
    ::FillRect(dc->GetSafeHdc(), &client, m_faceBrush);
    return TRUE;
}

LRESULT CTradeWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && lParam && HIWORD(wParam) != BN_CLICKED) {
        HWND control = reinterpret_cast<HWND>(lParam);
        char kind[16] = {};
        ::GetClassName(control, kind, sizeof kind);
        if (std::string(kind) == "Button" &&
            (static_cast<DWORD>(::GetWindowLongPtr(control, GWL_STYLE)) & BS_TYPEMASK) == BS_OWNERDRAW)
            return 0;
    }
    return CMxBizDialog::WindowProc(message, wParam, lParam);
}

BOOL CTradeWindow::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if ((HIWORD(wParam) == EN_SETFOCUS || HIWORD(wParam) == EN_KILLFOCUS) && lParam)
        ::InvalidateRect(reinterpret_cast<HWND>(lParam), nullptr, TRUE);
    return CMxBizDialog::OnCommand(wParam, lParam);
}

HBRUSH CTradeWindow::OnCtlColor(CDC* dc, CWnd* control, UINT kind)
{
    if (!m_faceBrush)
        m_faceBrush = ::CreateSolidBrush(look::kFace);
    if (!m_fieldBrush)
        m_fieldBrush = ::CreateSolidBrush(look::kField);
    if (!m_focusedBrush)
        m_focusedBrush = ::CreateSolidBrush(look::kFocusedField);
    if (kind == UINT(WM_CTLCOLOREDIT - WM_CTLCOLORMSGBOX) || kind == UINT(WM_CTLCOLORLISTBOX - WM_CTLCOLORMSGBOX)) {
        const bool focused = control && control->m_hWnd && ::GetFocus() == control->m_hWnd;
        dc->SetTextColor(look::kFieldText);
        dc->SetBkColor(focused ? look::kFocusedField : look::kField);
        return focused ? m_focusedBrush : m_fieldBrush;
    }
    // The face, the labels and the check boxes.
    dc->SetTextColor(look::kText);
    dc->SetBkColor(look::kFace);
    return m_faceBrush;
}

void CTradeWindow::OnDrawItem(int id, LPDRAWITEMSTRUCT item)
{
    if (!item || item->CtlType != ODT_BUTTON) {
        CMxBizDialog::OnDrawItem(id, item);
        return;
    }
    HDC dc = item->hDC;
    RECT box = item->rcItem;
    const bool pressed = (item->itemState & ODS_SELECTED) != 0;
    const bool disabled = (item->itemState & ODS_DISABLED) != 0;
    HBRUSH face = ::CreateSolidBrush(pressed ? look::kButtonPressed : look::kButton);
    ::FillRect(dc, &box, face);
    ::DeleteObject(face);
    HBRUSH edge = ::CreateSolidBrush((item->itemState & ODS_FOCUS) ? look::kFocusEdge : look::kButtonEdge);
    ::FrameRect(dc, &box, edge);
    ::DeleteObject(edge);
    char caption[64] = {};
    ::GetWindowText(item->hwndItem, caption, sizeof caption);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, disabled ? look::kDisabledText : look::kFieldText);
    if (pressed)
        ::OffsetRect(&box, 1, 1);
    ::DrawText(dc, caption, -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

std::string CTradeWindow::itemText(UINT id) const
{
    char text[256] = {};
    ::GetDlgItemText(m_hWnd, static_cast<int>(id), text, sizeof text);
    return text;
}

void CTradeWindow::setStatus(const std::string& text)
{
    m_status = text;
    if (m_hWnd)
        ::SetDlgItemText(m_hWnd, static_cast<int>(m_statusId), text.c_str());
}

} // namespace brokerlink
