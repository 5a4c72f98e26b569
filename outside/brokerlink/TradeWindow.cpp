/*
 * Holds what the trading windows share: making a dialog from a registered template, fitting labels
 * and columns to their texts, applying the skin, and small text helpers for prices, codes and
 * export results. CreateWindowOf finds the template, creates the dialog, runs skinWindow and then
 * shows it; skinWindow calls fitLabel and fitColumns before it turns to the skin library. Code
 * that refills a list takes selectedKey beforehand and passes it to reselect afterwards, with the
 * same column count both times. The free functions keep no state of their own.
 */
#include "TradeWindow.h"

#include <cstdio>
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

// The skin library, when the program has it (the client does; a program without it keeps the
// platform's look).
extern "C" __attribute__((weak)) int Veneer_Init(HWND window, BOOL children);
// Weak, so a program without the library still links and finds both addresses null; skinWindow
// tests them before it calls.
extern "C" __attribute__((weak)) int Veneer_SubclassWindow(HWND window, const char* name);

namespace brokerlink {

// A null anywhere along account, core, fund list and first row ends in an empty text, so a caller
// need not check the steps itself.
std::string accountTradeUnit(trading::IAccount* account)
{
    trading::ITradeDataCore* core = account ? account->GetTradeDataCore() : nullptr;
    trading::IFundList* funds = core ? core->GetFundList() : nullptr;
    trading::IDataItem* row = funds ? funds->GetAt(0) : nullptr;
    return row ? row->GetValue("trade_unit") : std::string();
}

std::string shownPrice(double price)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", price);
    // Three decimals first, then the text overload trims: 9.5 becomes "9.500" and then "9.50",
    // while 1.046 keeps its thousandth.
    return shownPrice(std::string(text));
}

bool shanghaiCode(const std::string& code)
{
    // An empty code counts as not Shanghai's. The first digit decides except for 1, where two are
    // needed: "113001" matches and "123001" does not.
    return !code.empty() && (code[0] == '6' || code[0] == '9' || code[0] == '5' || code.compare(0, 2, "11") == 0);
}

std::string shownPrice(const std::string& counterPrice)
{
    const size_t point = counterPrice.find('.');
    // Digits and one point with a digit before it; anything else, such as "--", ".50" or "1.2.3",
    // is returned as it came.
    const bool decimal = !counterPrice.empty() && point != std::string::npos && point > 0 &&
                         counterPrice.find_first_not_of("0123456789.") == std::string::npos &&
                         counterPrice.find('.', point + 1) == std::string::npos;
    if (!decimal)
        return counterPrice;
    size_t end = counterPrice.size();
    // The bound keeps two decimals: in "121.690" the point is at 3, so end may fall from 7 to 6
    // but no further; "12.5" ends at 4, below its bound of 5, and is not touched.
    while (end > point + 3 && counterPrice[end - 1] == '0')
        --end;
    return counterPrice.substr(0, end);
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
    // WS_VISIBLE is left out, so the dialog is not on screen until CreateWindowOf has fitted and
    // skinned it.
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

BOOL CTradeWindow::CreateWindowOf(CWnd* parent)
{
    const platform::DialogTemplate* t = platform::findDialogTemplate(m_templateId);
    if (!t || !CreateIndirect(*t, parent))
        return FALSE;
    skinWindow();
    ShowWindow(SW_SHOW);
    return TRUE;
}

namespace {

// The text of one cell of a report list.
std::string cellText(HWND list, int row, int column)
{
    char cell[256] = {};
    LVITEM value{};
    value.iSubItem = column;
    value.pszText = cell;
    // At most 255 bytes come back; a longer cell is cut. The buffer starts zeroed, so a cell that
    // yields nothing reads as empty.
    value.cchTextMax = sizeof cell;
    ::SendMessage(list, LVM_GETITEMTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&value));
    return cell;
}

} // namespace

void CTradeWindow::fitColumns(HWND list)
{
    HWND header = list ? reinterpret_cast<HWND>(::SendMessage(list, LVM_GETHEADER, 0, 0)) : nullptr;
    if (!header)
        return;
    HDC dc = ::GetDC(list);
    // A fresh device context has the system font; without the list's own font the measured widths
    // would not fit what is drawn. The old font goes back before the release.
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
        for (int row = 0; row < rows; ++row)
            wanted = std::max(wanted, widthOf(cellText(list, row, column).c_str()));
        wanted += 16; // the cell's margins
        const int now = static_cast<int>(::SendMessage(list, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0));
        // Widens only: a longest text of 84 pixels wants 100, so a column of 90 grows to 100 and
        // one of 120 stays.
        if (wanted > now)
            ::SendMessage(list, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), MAKELPARAM(wanted, 0));
    }
    ::SelectObject(dc, old);
    ::ReleaseDC(list, dc);
}

namespace {

// The texts of a row's first cells, a tab between two.
std::string rowKey(HWND list, int row, int columns)
{
    std::string key;
    for (int column = 0; column < columns; ++column) {
        // The tab keeps neighbouring cells apart: "12","3" and "1","23" would otherwise give the
        // same key.
        if (column > 0)
            key += '\t';
        key += cellText(list, row, column);
    }
    return key;
}

} // namespace

std::string CTradeWindow::selectedKey(HWND list, int columns)
{
    // Starting at -1 includes row 0 in the search. A null list gives the same -1 as a list with no
    // selection.
    const int row = list ? static_cast<int>(::SendMessage(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED))
                         : -1;
    return row < 0 ? std::string() : rowKey(list, row, columns);
}

void CTradeWindow::reselect(HWND list, const std::string& key, int columns)
{
    // An empty key means nothing was selected; searched for, it could match a row whose first cell
    // is blank.
    if (!list || key.empty())
        return;
    const int rows = static_cast<int>(::SendMessage(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < rows; ++row) {
        // The first match wins when several rows share a key; if the row is gone, the selection is
        // not touched.
        if (rowKey(list, row, columns) != key)
            continue;
        LVITEM state{};
        state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        state.state = LVIS_SELECTED | LVIS_FOCUSED;
        ::SendMessage(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&state));
        return;
    }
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
    // GetWindowRect answers in screen coordinates but MoveWindow wants the parent's, so both
    // corners of the rectangle (two points) are mapped first.
    HWND parent = ::GetParent(label);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&place), 2);
    if (size.cx > place.right - place.left)
        ::MoveWindow(label, place.left, place.top, size.cx + 2, place.bottom - place.top, TRUE);
}

void CTradeWindow::skinWindow()
{
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        char kind[32] = {};
        ::GetClassName(child, kind, sizeof kind);
        if (std::string(kind) == "Static")
            fitLabel(child); // a label's text whole
        else if (std::string(kind) == WC_LISTVIEW)
            fitColumns(child); // the headings whole
    }
    if (Veneer_Init != nullptr)
        Veneer_Init(m_hWnd, TRUE);
    if (!m_skinName || Veneer_SubclassWindow == nullptr)
        return;
    // The window's own record over the dialogs', and its children's records of the same family
    // ("<name>.static", ".edit", ".checkbutton", ".listview"; push buttons keep the skin's own).
    Veneer_SubclassWindow(m_hWnd, m_skinName);
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        char kind[32] = {};
        ::GetClassName(child, kind, sizeof kind);
        const std::string cls = kind;
        // The button kinds are numbers in the low style bits, not separate flags, so the mask
        // isolates them and they are compared whole. The value means something for the Button
        // class only.
        const DWORD type = static_cast<DWORD>(::GetWindowLongPtr(child, GWL_STYLE)) & BS_TYPEMASK;
        const char* family = cls == "Static"                                       ? ".static"
                             : cls == "Edit"                                       ? ".edit"
                             : cls == WC_LISTVIEW                                  ? ".listview"
                             : cls == "Button" && (type == BS_AUTOCHECKBOX || type == BS_CHECKBOX) ? ".checkbutton"
                                                                                   : nullptr;
        if (family)
            Veneer_SubclassWindow(child, (std::string(m_skinName) + family).c_str());
    }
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
