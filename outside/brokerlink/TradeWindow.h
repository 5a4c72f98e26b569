// The common part of the demo front end's trading windows and panels: made from a registered
// dialog template, the texts of their fields, and a status line that remembers its text.
#pragma once

#include "host/MxBizDialog.h"
#include "platform/commctrl.h"
#include "platform/dialogtemplate.h"

#include <string>

namespace trading {
class IAccount;
class ILoadExcel;
} // namespace trading

namespace brokerlink {

// The trade unit of the account's capital row, the one its orders go through ("" before the
// capital arrived).
std::string accountTradeUnit(trading::IAccount* account);

// The trading service's spreadsheet reader and writer (null without the service).
trading::ILoadExcel* spreadsheets();
// The status of a table saved: "<what>已导出到<file name>", or "未导出" when cancelled.
std::string exportedText(const std::string& what, const std::string& path);

// The frame of a trading window's template (a captioned popup of 470 x 250 units in 宋体 9)
// and the styles of its lists, fields and buttons.
platform::DialogTemplate tradeWindowTemplate(UINT id, const char* caption);
inline constexpr DWORD kWindowList =
    WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS;
inline constexpr DWORD kWindowEdit = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
// Push buttons are drawn by the window in the trading look (dark face, light caption).
inline constexpr DWORD kWindowButton = WS_TABSTOP | BS_OWNERDRAW;

// The trading look, as the other panels beside the charts: a dark face, light texts, darker
// fields and lists, buttons a shade lighter than the face.
namespace look {
inline constexpr COLORREF kFace = RGB(24, 26, 31);
inline constexpr COLORREF kText = RGB(214, 216, 222);
inline constexpr COLORREF kField = RGB(38, 41, 48);
inline constexpr COLORREF kFocusedField = RGB(52, 58, 72); // the field that has the focus
inline constexpr COLORREF kFieldText = RGB(255, 255, 255);
inline constexpr COLORREF kButton = RGB(52, 57, 67);
inline constexpr COLORREF kButtonPressed = RGB(80, 88, 104);
inline constexpr COLORREF kButtonEdge = RGB(98, 105, 120);
inline constexpr COLORREF kFocusEdge = RGB(170, 178, 196);
inline constexpr COLORREF kDisabledText = RGB(120, 124, 132);
inline constexpr COLORREF kListText = RGB(230, 232, 236);
} // namespace look

class CTradeWindow : public CMxBizDialog {
public:
    // mode: the business dialog's third argument (1 for the docked panels).
    CTradeWindow(UINT templateId, UINT statusId, int mode);
    // Made from the template and shown; FALSE when the template is missing or creation fails.
    BOOL CreateWindowOf(CWnd* parent);
    std::string Status() const { return m_status; }

protected:
    std::string itemText(UINT id) const;
    void setStatus(const std::string& text);
    // The trading look: the face, the fields' and labels' colours, the owner-drawn buttons.
    BOOL OnEraseBkgnd(CDC* dc) override;
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind) override;
    void OnDrawItem(int id, LPDRAWITEMSTRUCT item) override;
    // A field that takes or loses the focus is painted again (the focused one is lighter).
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // An owner-drawn button tells its parent of every press and release too (BN_HILITE,
    // BN_UNHILITE, a double click): only its clicks reach the window's commands.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The window's list views in the look (made after the window's own start).
    void lookOfLists();
public:
    // Every column of a list view wide enough for its heading and its longest cell (never
    // narrower than it was made); the windows call it after they fill a list.
    static void fitColumns(HWND list);
    // A static label wide enough for its text (the control grows to the right).
    static void fitLabel(HWND label);
protected:

private:
    UINT m_templateId;
    UINT m_statusId;
    std::string m_status;
    HBRUSH m_faceBrush = nullptr;
    HBRUSH m_fieldBrush = nullptr;
    HBRUSH m_focusedBrush = nullptr;

public:
    ~CTradeWindow() override;
};

} // namespace brokerlink
