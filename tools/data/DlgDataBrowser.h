// "数据浏览器": the modeless window that shows one security's stored data as a table: 1-minute,
// 5-minute and daily K-lines from the local K-line store, ex-rights records and the financial
// report from the data centre. It follows the main window's security when shown (linkage 10008
// asked, 10001 answered) and takes another one from the security picker.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/CodeProperty.h"
#include "datacenter/ICodePropertyMng.h"
#include "datacenter/QuoteRecords.h"
#include "host/IBizWindow.h"
#include "platform/afxcmn.h"
#include "platform/afxwin.h"

class CLinkageParam;
class IKeyboard;

namespace tools {

inline constexpr UINT kDataBrowserTemplateId = 10015;
inline constexpr int kBrowserCodeId = 10051;
inline constexpr int kBrowserNameId = 10052;
inline constexpr int kBrowserLabelId = 10053;
inline constexpr int kBrowserKindId = 10054;
inline constexpr int kBrowserListId = 10243;

inline constexpr int kBrowserOneMinute = 192;
inline constexpr int kBrowserFiveMinutes = 48;
inline constexpr int kBrowserDaily = 16;
inline constexpr int kBrowserExRights = 256;
inline constexpr int kBrowserFinance = 512;

// What the browser reads; the data centre's by default, a test's own otherwise.
struct BrowserServices {
    std::function<common::PtrCodeProperty(const common::CodeID&)> property;
    // The stored K-lines of a security in a period (16, 48, 192), sorted by time.
    std::function<std::vector<common::KlineBar>(const common::CodeID&, int period)> klines;
    std::function<std::vector<common::ExcludeRightInfo>(const common::CodeID&)> exRights;
    std::function<common::PtrFinanceData(const common::CodeID&)> finance;
    // The security picker of "选择代码"; empty when the user chose none.
    std::function<std::vector<common::CodeProperty>(CWnd* owner)> pick;
    // IMainWnd's linkage listener registration; false without a main window.
    std::function<bool(int message, IBizWindow* listener)> listen;
    std::function<void(int message, IBizWindow* listener)> stopListening;

    static BrowserServices dataCentre(const std::string& storeFolder);
};

// The table's texts of one kind: column captions and rows of cells (the first cell the "序").
struct BrowserColumn {
    const char* caption;
    int format; // LVCFMT_LEFT or LVCFMT_RIGHT
    int width;
};
const std::vector<BrowserColumn>& browserColumns(int kind);
// K-line prices are stored as price times the security's price scale.
std::vector<std::vector<std::string>> browserRows(const BrowserServices& services,
                                                  const common::CodeProperty& security, int kind);

class CDlgDataBrowser : public CDialog, public IBizWindow {
public:
    explicit CDlgDataBrowser(BrowserServices services);
    ~CDlgDataBrowser() override;

    // Makes the hidden window under the parent (once).
    bool CreateUnder(CWnd* parent);
    // Shows a security in a kind; the table is rebuilt only when either changed.
    void ShowSecurity(const common::CodeProperty& record, int kind);

    int m_waiting = 0; // set by the tools service while the main window's answer is awaited
    IKeyboard* m_keyboard = nullptr; // "KeyBoard.KeyBoard", looked up on the first key
    int Kind() const { return m_kind; }
    const common::CodeProperty& Current() const { return m_current; }
    CListCtrl& List() { return m_list; }

    // Keys go to the keyboard wizard first.
    BOOL PreTranslateMessage(MSG* message) override;

    // IBizWindow
    HWND GetHwnd() override { return m_hWnd; }
    int SetBizContext(IMainWnd*, ILayoutPanel*, IMxParam*) override { return 1; }
    ILayoutPanel* GetBizOwner() override { return nullptr; }

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    void OnCancel() override;

private:
    static constexpr int kCellMargin = 6;
    int cellWidth(const char* text) const;
    void insertColumns();
    void fillRows();
    LRESULT linkage(CLinkageParam* record);

    BrowserServices m_services;
    std::string m_title;
    common::CodeProperty m_current;
    common::CodeProperty m_linked;
    int m_kind = kBrowserDaily;
    bool m_listening = false;
    CListCtrl m_list;
    CComboBox m_kinds;
};

} // namespace tools
