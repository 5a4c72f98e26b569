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

// A counter's price text as a trader reads it: the zeros past the second decimal dropped
// ("121.690" is 121.69; "1.234", "12.5" and texts that are no decimal number stay as they are).
std::string shownPrice(const std::string& counterPrice);
// A price as the lists show it: to the thousandth a fund's price or an average fill needs, else
// in two decimals (1.046, 9.50).
std::string shownPrice(double price);

// A code of the Shanghai exchange: its shares (6xxxxx, B shares 9xxxxx), funds (5xxxxx) and bonds
// (11xxxx); the rest are Shenzhen's. Orders go there (exchange type "1", else "2") and its quotes
// are asked on its market (0x1101, else 0x1201).
bool shanghaiCode(const std::string& code);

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
// Push buttons are plain push buttons: the skin's button painter draws them.
inline constexpr DWORD kWindowButton = WS_TABSTOP | BS_PUSHBUTTON;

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
    // The window in the product's skin, as the other windows: the skin library's painters for
    // the window, its fields, buttons, check boxes, labels and lists (a program without the
    // skin library keeps the platform's look). Every label and heading is made wide enough for
    // its text first.
    void skinWindow();
    // The skin record of the window itself (null: the dialogs' own).
    const char* m_skinName = nullptr;
public:
    // Every column of a list view wide enough for its heading and its longest cell (never
    // narrower than it was made); the windows call it after they fill a list.
    static void fitColumns(HWND list);
    // A static label wide enough for its text (the control grows to the right).
    static void fitLabel(HWND label);
    // The key of a list view's selected row, its first cells (columns of them; "" without a
    // selection), and the row with that key selected again: a list filled anew (刷新, a pushed
    // fill) keeps the row the user picked, which 撤单, 平仓 and the others act on.
    static std::string selectedKey(HWND list, int columns = 1);
    static void reselect(HWND list, const std::string& key, int columns = 1);
protected:

private:
    UINT m_templateId;
    UINT m_statusId;
    std::string m_status;
};

} // namespace brokerlink
