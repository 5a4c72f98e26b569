/*
 * Shows program folder, version, start time and the server groups in a two-column grid, and lets
 * the user pick another server from a row's drop-down. The free functions turn plain data into row
 * texts and a cell text back into a server id, so they need no window. The constructor gathers
 * folder, version and display mode, OnInitDialog fills the grid, and OnOK sends the connect
 * requests. m_rows ties these steps together: its index is the grid's row number, and OnOK
 * compares each cell with the value kept there. Options must be built and matched with the same
 * display mode, or a picked text would not lead back to its server.
 */
#include "DialogCommStatus.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "FileVersionInfo.h"
#include "common/VersionDefine.h"
#include "InfobarServices.h"
#include "config/IMxInterfaceMng.h"
#include "config/IScrollNewsCfg.h"
#include "datacenter/IConnectServer.h"
#include "platform/dialogtemplate.h"
#include "skin/VeneerApi.h"

namespace infobar {
namespace {

constexpr char kNotConnected[] = "未连接";
// Added after the option text of connected servers only; PickedServer matches against texts
// without it.
constexpr char kConnectedMark[] = "  已连接";
// Shared by the name table and the test in StatusRows, so the row skipped there stays the one
// named here.
constexpr char kTrendService[] = "趋势转折行情服务";

// Built once on first use and shared by every dialog. The grid is not among the items;
// OnInitDialog creates it.
const platform::DialogTemplate& statusTemplate()
{
    static const platform::DialogTemplate made = [] {
        using Item = platform::DialogItemTemplate;
        platform::DialogTemplate shape;
        shape.id = CDialogCommStatus::kTemplateId;
        shape.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
        shape.cx = 347;
        shape.cy = 203;
        shape.caption = "系统状态";
        shape.items = {
            Item{IDOK, "Button", "确定", 236, 182, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP, 0},
            Item{IDCANCEL, "Button", "取消", 290, 182, 50, 14, WS_TABSTOP, 0},
            Item{CDialogCommStatus::IDC_SETTINGS, "Button", "通讯设置", 7, 182, 50, 14, WS_TABSTOP, 0},
        };
        return shape;
    }();
    return made;
}

// Follows the /proc link to the running executable. The result ends with "/" because versionText
// appends a file name directly; it is empty when the link cannot be read.
std::string programFolder()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || program.empty())
        return {};
    return program.parent_path().string() + "/";
}

// The version file of the program folder when one is shipped, else the program's own version
// and build date.
std::string versionText(const std::string& folder)
{
    if (folder.empty())
        return {};
    tools::CFileVersionInfo info;
    if (info.Create(folder + "Verstamp.dll")) {
        (void)info.GetProductName(); // read with it, never shown
        if (!info.GetFileVersionText().empty())
            return info.GetFileVersionText();
    }
    return ProgramVersionText();
}

} // namespace

std::string ProgramVersionText()
{
    // __DATE__ is "Mmm dd yyyy" (the day padded with a blank).
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const char* built = __DATE__;
    int month = 0;
    for (int i = 0; i < 12; ++i)
        if (std::strncmp(built, kMonths[i], 3) == 0)
            month = i + 1;
    char text[64];
    // The installation's version, as the login dialog and 关于本系统 show it.
    const std::string version = "V" + IVersionDefine::instance()->GetVersion();
    // For a build date of "Mar  7 2025", built + 7 gives "2025", the month loop gives 3 and atoi
    // skips the padding blank to give 7, so the text reads 2025-03-07.
    std::snprintf(text, sizeof text, "%s  (构建日期 %.4s-%02d-%02d)", version.c_str(), built + 7, month,
                  std::atoi(built + 4));
    return text;
}

// The clock is read on the first call, not when the module loads, so an early call is what fixes
// the start time. The returned reference also lets a caller set it.
std::time_t& ModuleStartTime()
{
    static std::time_t started = std::time(nullptr);
    return started;
}

std::string ServerKindName(int type)
{
    static const char* const names[] = {"行情服务器", "板块行情服务", kTrendService, "消息服务器", "市场分析服务器"};
    return type >= 0 && type < 5 ? names[type] : "";
}

std::string ServerOption(const common::QuoteServerInfo& server, int displayMode)
{
    if (displayMode == 2)
        return server.name;
    // A web server's address is a whole base address that names its port already
    // ("http://127.0.0.1:28180"): it is shown as it is, not with the port once more.
    const size_t scheme = server.address.find("://");
    if (scheme != std::string::npos) {
        const size_t host = scheme + 3;
        const size_t end = std::min(server.address.find('/', host), server.address.size());
        const size_t colon = server.address.rfind(':', end);
        if (colon != std::string::npos && colon > host && colon + 1 < end)
            return server.address;
    }
    char text[300];
    std::snprintf(text, sizeof text, "%s : %d", server.address.c_str(), server.port);
    return text;
}

// Keeps the order of row.servers, so option i belongs to server i; StatusRows relies on this.
std::vector<std::string> ServerOptions(const StatusRow& row, int displayMode)
{
    std::vector<std::string> options;
    for (const common::QuoteServerInfo& server : row.servers)
        options.push_back(ServerOption(server, displayMode) + (server.connected.load() ? kConnectedMark : ""));
    return options;
}

std::vector<StatusRow> StatusRows(const std::string& folder, const std::string& version, std::time_t started,
                                  const std::map<int, std::vector<common::QuoteServerInfo>>& groups, int displayMode)
{
    char startText[32] = {};
    std::tm local{};
    localtime_r(&started, &local);
    std::strftime(startText, sizeof startText, "%Y-%m-%d %H:%M:%S", &local);
    std::vector<StatusRow> rows = {{"程序路径", folder, 0, {}}, {"版本信息", version, 0, {}}, {"启动时间", startText, 0, {}}};
    // Every group has its row, however many there are.
    for (const auto& [type, servers] : groups) {
        std::string name = ServerKindName(type);
        if (name == kTrendService)
            continue;
        // A kind without a name of its own is told by its number.
        if (name.empty())
            name = std::to_string(type);
        StatusRow row{name, kNotConnected, StatusRow::kServerRow, servers};
        const std::vector<std::string> options = ServerOptions(row, displayMode);
        // There is no break, so with several connected servers the last one in the list is shown.
        // With none, the value stays at the not-connected text.
        for (size_t i = 0; i < servers.size(); ++i)
            if (servers[i].connected.load())
                row.value = options[i];
        rows.push_back(std::move(row));
    }
    return rows;
}

// Returns the id of the server to connect to, or -1 when nothing is to be done: a plain row, an
// unchanged cell, an unknown text or a server already connected. If two unconnected servers share
// a text, the first one is taken.
int PickedServer(const StatusRow& row, const std::string& cellText, int displayMode)
{
    if (!(row.flags & StatusRow::kServerRow) || cellText == row.value)
        return -1;
    for (const common::QuoteServerInfo& server : row.servers)
        if (!server.connected.load() && ServerOption(server, displayMode) == cellText)
            return server.serverId;
    return -1;
}

CDialogCommStatus::CDialogCommStatus(CWnd* parent, IConnectServer* directory)
    : CDialog(kTemplateId, parent), m_directory(directory ? directory : IConnectServer::instance().get())
{
    InitModalIndirect(statusTemplate(), parent);
    m_folder = programFolder();
    m_version = versionText(m_folder);
    IMxInterfaceMng* config = configuration();
    IMxScrollNews* news = config ? config->GetScrollNews() : nullptr;
    // Any setting other than 2, or a missing configuration, becomes mode 1, which shows addresses.
    m_displayMode = news && news->GetCommStatusSiteDisplay() == 2 ? 2 : 1;
}

BOOL CDialogCommStatus::OnInitDialog()
{
    CDialog::OnInitDialog();
    Veneer_Init(m_hWnd, 1);
    m_grid.CreateGrid(this, IDC_GRID);
    m_grid.SetColumnWidths(150, 355);
    std::map<int, std::vector<common::QuoteServerInfo>> groups;
    // A failed query may leave partial data, so the groups are dropped and only the three fixed
    // rows appear.
    if (m_directory && !m_directory->getQuoteServerList(groups).success)
        groups.clear();
    m_rows = StatusRows(m_folder, m_version, ModuleStartTime(), groups, m_displayMode);
    m_grid.SetRowCount(int(m_rows.size()));
    for (int row = 0; row < int(m_rows.size()); ++row) {
        m_grid.SetItemText(row, 0, m_rows[size_t(row)].name);
        m_grid.SetItemText(row, 1, m_rows[size_t(row)].value);
        if (m_rows[size_t(row)].flags & StatusRow::kServerRow)
            m_grid.SetOptions(row, ServerOptions(m_rows[size_t(row)], m_displayMode));
    }
    if (CWnd* settings = GetDlgItem(IDC_SETTINGS))
        settings->ShowWindow(SW_HIDE);
    // The grid did not exist during any sizing before this point, and OnSize skips it without a
    // window, so the first layout is run by hand.
    RECT client{};
    GetClientRect(&client);
    OnSize(SIZE_RESTORED, client.right, client.bottom);
    ::PostMessage(m_hWnd, kDialogReady, kTemplateId, 0);
    return TRUE;
}

// The ready message is posted from OnInitDialog rather than sent, so the notice goes out only once
// messages are being dispatched again after it. wParam carries the template id.
LRESULT CDialogCommStatus::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kDialogReady) {
        notifyDialogShown(m_hWnd, UINT(wParam));
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

void CDialogCommStatus::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    if (cx <= 0 || cy <= 0 || !m_grid.m_hWnd)
        return;
    RECT client{};
    GetClientRect(&client);
    if (client.right <= client.left || client.bottom <= client.top)
        return;
    // Room for the buttons below.
    m_grid.MoveWindow(client.left + 3, client.top + 3, client.right - client.left - 6,
                      client.bottom - client.top - 43, TRUE);
}

// Returns true when a list was open, which tells OnOK and OnCancel that the key press is used up
// and the dialog stays. With accept, the highlighted entry becomes the combo's choice.
bool CDialogCommStatus::closeDroppedList(bool accept)
{
    CComboBox* combo = m_grid.DroppedCombo();
    if (!combo)
        return false;
    // Must be read before the list closes, because closing restores the earlier selection.
    const int highlighted = combo->GetCurSel();
    combo->ShowDropDown(FALSE); // closes as Escape does: the selection of the drop comes back
    std::string option;
    if (accept && highlighted >= 0 && combo->GetLBText(highlighted, option) >= 0) {
        combo->SetCurSel(highlighted);
        combo->SetWindowText(option);
    }
    return true;
}

// With a list open, the first Escape closes just the list and the next one closes the dialog.
void CDialogCommStatus::OnCancel()
{
    if (closeDroppedList(false))
        return;
    CDialog::OnCancel();
}

// Every server row with a new choice sends its own request, so one confirmation can switch several
// groups. A failed request is logged and the dialog still closes.
void CDialogCommStatus::OnOK()
{
    if (closeDroppedList(true))
        return;
    UpdateData(TRUE);
    // Has to come before the loop, which reads the cell texts.
    m_grid.EndEditing(); // an open drop-down's choice becomes the cell's text
    for (int row = 0; row < int(m_rows.size()); ++row) {
        const int server = PickedServer(m_rows[size_t(row)], m_grid.GetItemText(row, 1), m_displayMode);
        if (server < 0 || !m_directory)
            continue;
        const common::Result result = m_directory->connect(server);
        MXLOG_INFO(logger(), "系统状态：连接服务器[%d] %s", server, result.success ? "已发出" : result.message.c_str());
    }
    EndDialog(IDOK);
}

} // namespace infobar
