// CDialogCommStatus: the modal "系统状态" dialog: the program folder, its version and start
// time, and for every quote server group the connected server or "未连接"; a drop-down list
// per group lets the user pick another server, and OK connects the picked one.
#pragma once

#include <cstdint>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "StatusGrid.h"
#include "datacenter/QuoteTypes.h"
#include "platform/afxwin.h"

class IConnectServer;

namespace infobar {

struct StatusRow {
    static constexpr uint32_t kServerRow = 2; // a server group with its drop-down list
    std::string name, value;
    uint32_t flags = 0;
    std::vector<common::QuoteServerInfo> servers;
};

// The name of a server kind ("行情服务器", ...); empty outside 0 to 4.
std::string ServerKindName(int type);
// A server's option in its group's list: "address : port" (display mode 1) or its name (2),
// without the connected mark.
std::string ServerOption(const common::QuoteServerInfo& server, int displayMode);
// The options of a server row: the connected server's gets "  已连接".
std::vector<std::string> ServerOptions(const StatusRow& row, int displayMode);
// The three information rows and one row per server group (the trend-reversal quote service is
// never listed); a group's value is its connected server's option, else "未连接".
std::vector<StatusRow> StatusRows(const std::string& folder, const std::string& version, std::time_t started,
                                  const std::map<int, std::vector<common::QuoteServerInfo>>& groups,
                                  int displayMode);
// The server the user picked in a row: the not connected server whose option is the cell's text;
// -1 when the text is the row's value or matches no such server.
int PickedServer(const StatusRow& row, const std::string& cellText, int displayMode);

// The program's own version and the day it was built: "0.1  (构建日期 2026-12-29)".
std::string ProgramVersionText();

// When the status bar was made (the dialog's start time).
std::time_t& ModuleStartTime();

class CDialogCommStatus : public CDialog {
public:
    static constexpr UINT kTemplateId = 1029;
    enum Control { IDC_GRID = 101, IDC_SETTINGS = 3 };

    explicit CDialogCommStatus(CWnd* parent = nullptr, IConnectServer* directory = nullptr);
    const std::vector<StatusRow>& Rows() const { return m_rows; }
    StatusGrid& Grid() { return m_grid; }
    int DisplayMode() const { return m_displayMode; }
    // The program folder and version shown (the tests give their own before the dialog runs).
    std::string m_folder, m_version;

protected:
    BOOL OnInitDialog() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnOK() override;
    void OnCancel() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // Enter and Escape on a dropped server list close the list, not the dialog: Enter keeps the
    // highlighted server as the cell's choice, Escape the one chosen before.
    bool closeDroppedList(bool accept);
    IConnectServer* m_directory;
    int m_displayMode = 1;
    std::vector<StatusRow> m_rows;
    StatusGrid m_grid;
};

} // namespace infobar
