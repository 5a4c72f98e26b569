/*
 * Runs the download window: it logs in to the quote servers, feeds a DownloadSchedule from its
 * controls and sends the items as K-line requests. Login workers leave their channel in an atomic
 * and, like the data centre's callbacks, wake the window by posted messages, which WindowProc
 * turns into calls of timer, answer and channelClosed. Bars are stored on the thread they arrive
 * on, and just their counts come back. After such a call sendQueued sends what the schedule added,
 * and completeIfDone restores the controls at the end. dataCentre supplies the real services as
 * replaceable functions.
 */
#include "MxDownloadData.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "ControlText.h"
#include "SundryServices.h"
#include "WindowHost.h"
#include "common/FilePath.h"
#include "config/IMxInterfaceMng.h"
#include "config/IQuoteSysCfg.h"
#include "datacenter/ICodePropertyMng.h"
#include "datacenter/IConnectServer.h"
#include "datacenter/IHistoryQuote.h"
#include "datacenter/QuoteCallBacker.h"
#include "klinestore/KlineStore.h"
#include "platform/commctrl.h"
#include "platform/dialogtemplate.h"
#include "platform/winctrl.h"
#include "watchlist/SecuritySource.h"

// Being weak, the symbol has a null address when nothing linked in defines it; OnInitDialog tests
// that before the call.
extern "C" __attribute__((weak)) int Veneer_Init(HWND window, BOOL children);

namespace tools {

namespace {

// No SetTimer uses this id here: a login worker posts WM_TIMER with it to have the window's thread
// run timer() once.
constexpr UINT_PTR kScheduleTimer = 1;
// Repeats every 30 seconds. Since items time out after 30 seconds as well, a lost answer is
// noticed between 30 and about 60 seconds after its request.
constexpr UINT_PTR kScanTimer = 2;

const platform::DialogTemplate& downloadTemplate()
{
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d;
        d.id = kDownloadTemplateId;
        d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME | DS_SETFONT;
        d.cx = 368;
        d.cy = 214;
        d.caption = "下载数据";
        d.faceName = "MS Shell Dlg";
        d.pointSize = 9;
        // Positions are in dialog units. WS_GROUP on the first of the two radio buttons opens
        // their group, so checking one clears the other. Labels with id -1 are not looked up
        // afterwards.
        d.items = {
            {-1, "Static", "下载数据类型", 7, 7, 80, 10, SS_LEFT, 0},
            {kDownloadPeriodsId, WC_TREEVIEW, "", 7, 19, 80, 120, WS_BORDER | WS_TABSTOP | TVS_CHECKBOXES, 0},
            {kDownloadHideId, "Button", "隐藏下载窗口", 7, 146, 80, 14, BS_PUSHBUTTON | WS_TABSTOP, 0},
            {-1, "Button", "选择范围", 94, 4, 267, 136, BS_GROUPBOX, 0},
            {kDownloadListId, WC_LISTVIEW, "", 100, 16, 255, 100,
             LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 0},
            {kDownloadAllId, "Button", "全部", 100, 122, 40, 12, BS_AUTOCHECKBOX | WS_TABSTOP, 0},
            {kDownloadAddId, "Button", "添加", 250, 121, 50, 14, BS_PUSHBUTTON | WS_TABSTOP, 0},
            {kDownloadDeleteId, "Button", "删除", 305, 121, 50, 14, BS_PUSHBUTTON | WS_TABSTOP, 0},
            {kDownloadSyncId, "Button", "自动同步", 94, 148, 50, 12, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 0},
            {kDownloadRecentId, "Button", "下载最近", 150, 148, 48, 12, BS_AUTORADIOBUTTON, 0},
            {kDownloadDaysId, "Edit", "", 200, 147, 36, 12, WS_BORDER | ES_NUMBER | ES_AUTOHSCROLL | WS_TABSTOP, 0},
            {-1, "Static", "天的数据", 240, 149, 40, 10, SS_LEFT, 0},
            {kDownloadProgressId, PROGRESS_CLASS, "", 7, 168, 354, 10, WS_BORDER, 0},
            {kDownloadStatusId, "Static", "", 7, 184, 240, 10, SS_LEFT, 0},
            {kDownloadSecondStatusId, "Static", "", 7, 197, 240, 10, SS_LEFT, 0},
            {kDownloadStartId, "Button", "开始", 255, 192, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP, 0},
            {kDownloadCancelId, "Button", "取消", 311, 192, 50, 14, BS_PUSHBUTTON | WS_TABSTOP, 0},
        };
        return d;
    }();
    return t;
}

// The data centre's answer of one request, handed to the window's thread.
struct KlineAnswer {
    // Allocated by the thread that stored the bars; once PostMessage has succeeded it belongs to
    // WindowProc, which frees it.
    int requestId = 0;
    int receivedSize = 0;
    int newRecords = 0;
};

// Answers are stored on the thread they arrive on, so that a long download leaves the window's
// thread free to paint; one at a time, since a late answer and a new one may name one file.
std::mutex& storeLock()
{
    static std::mutex lock;
    return lock;
}

// Adapts the history service's callback object to a plain function. The request id is dropped
// because the function sendQueued passes in has already captured it.
class AnswerForwarder : public common::QuoteDataCallBacker {
public:
    explicit AnswerForwarder(std::function<void(bool, std::vector<common::KlineBar>)> answer)
        : m_answer(std::move(answer))
    {
    }
    void onHistoryKline(int, const common::Result& result, const std::vector<common::KlineBar>& bars,
                        const feedstore::IndicatorSeriesMap&) override
    {
        if (m_answer)
            m_answer(result.success, bars);
    }

private:
    std::function<void(bool, std::vector<common::KlineBar>)> m_answer;
};

uint64_t todayKey()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The day as one decimal number, year first, so that keys compare in time order: year 2023,
    // month 4, day 9 gives 20230409.
    return uint64_t(local.tm_year + 1900) * 10000 + uint64_t(local.tm_mon + 1) * 100 + uint64_t(local.tm_mday);
}

uint64_t daysBefore(uint64_t day, int count)
{
    std::tm at{};
    at.tm_year = int(day / 10000) - 1900;
    at.tm_mon = int(day / 100 % 100) - 1;
    // The day of the month may fall to zero or below; mktime carries it into earlier months. From
    // 20230302, 5 days back is day -3 of March, which becomes 20230225.
    at.tm_mday = int(day % 100) - count;
    // Noon keeps a daylight saving shift of an hour from moving the result to a neighbouring day.
    at.tm_hour = 12;
    std::mktime(&at);
    return uint64_t(at.tm_year + 1900) * 10000 + uint64_t(at.tm_mon + 1) * 100 + uint64_t(at.tm_mday);
}

std::string codeText(const common::CodeID& code) { return code.code; }


} // namespace

// Translates the schedule's period numbers, which also go to the store, into those of a K-line
// request; an unknown period gives 0.
int dataCentrePeriod(int period)
{
    switch (period) {
    case kPeriodDaily: return 11;
    case kPeriodFiveMinutes: return 7;
    case kPeriodOneMinute: return 6;
    default: return 0;
    }
}

uint64_t requestBegin(uint64_t lastStored, bool synchronise, int days, uint64_t today)
{
    // Times are the day key followed by nine digits of time of day. Dividing and multiplying cuts
    // these off, so 20230409103500000 becomes 20230409000000000 and the last stored day is
    // requested again from its start. An empty store gives 0, which sendQueued answers with a
    // limit on the count.
    if (synchronise)
        return lastStored ? lastStored / 1000000000ULL * 1000000000ULL : 0;
    return daysBefore(today, days) * 1000000000ULL;
}

namespace {

// The closed-connection notices of the server directory, handed on as channel ids.
class ClosedWatch : public common::StatusCallBacker {
public:
    explicit ClosedWatch(std::function<void(int)> closed) : m_closed(std::move(closed)) {}
    void onStatus(common::StatusType type, const common::Result&, int serverId) override
    {
        // The added one matches the channel numbering of login, so that channelClosed can compare
        // the two directly. A negative id names no server and is not passed on.
        if ((type == common::StatusType_Disconnect || type == common::StatusType_ConnectionLost) && serverId >= 0)
            m_closed(serverId + 1);
    }

private:
    std::function<void(int)> m_closed;
};

// The directory's server types that carry a market's K-lines: only the quote market's main quote
// servers (type 0) do; the other markets have no server in the data centre.
int directoryType(int kind) { return kind == 1 ? 0 : -1; }

} // namespace

DownloadServices DownloadServices::dataCentre()
{
    DownloadServices services;
    services.configured = [](int kind) {
        // A market the data centre has no server road for could never connect: the window
        // neither shows it nor waits for it (the shipped settings name every kind).
        if (directoryType(kind) < 0)
            return false;
        IMxInterfaceMng* config = configuration();
        IMxQuoteSys* system = config ? config->GetQuoteSys() : nullptr;
        if (!system)
            return false;
        switch (kind) {
        case 1: return system->HasQuoteServer() != 0;
        case 5: return system->HasFuturesServer() != 0;
        case 6: return system->HasHKServer() != 0;
        case 9: return system->HasCAEServer() != 0;
        case 15: return system->HasCAEHNServer() != 0;
        case 16: return system->HasCAEHEBServer() != 0;
        case 17: return system->HasCAEHXBJServer() != 0;
        case 10: return system->HasOptionServer() != 0;
        default: return false;
        }
    };
    // A market's channel is the directory's connected server of its type, numbered by its server
    // id plus one (the first site's id is 0, and 0 means no channel). A server not yet connected
    // is asked to connect, and waited for at most kLoginTimeoutMs.
    services.login = [](int kind, const std::atomic<bool>& stop) {
        const int type = directoryType(kind);
        std::shared_ptr<IConnectServer> directory = IConnectServer::instance();
        if (type < 0 || !directory)
            return 0;
        // Reads the list anew at each call, as the connected flags change while login waits.
        // servers[type] makes an empty entry for a type the directory did not list, and the loop
        // then finds nothing.
        const auto connectedServer = [&] {
            std::map<int, std::vector<common::QuoteServerInfo>> servers;
            if (directory->getQuoteServerList(servers).success)
                for (const common::QuoteServerInfo& server : servers[type])
                    if (server.connected.load() && server.serverId >= 0)
                        return server.serverId + 1;
            return 0;
        };
        if (const int channel = connectedServer())
            return channel;
        std::map<int, std::vector<common::QuoteServerInfo>> servers;
        if (!directory->getQuoteServerList(servers).success || servers[type].empty())
            return 0;
        // Just the first listed server is asked to connect, yet the wait accepts whichever server
        // of the type comes up.
        directory->connect(servers[type].front().serverId);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLoginTimeoutMs);
        // Runs on a login worker, so the waiting does not hold up the window. The stop flag is
        // read between the 50 ms sleeps, which lets the destructor's join return without sitting
        // out the whole timeout.
        while (!stop.load() && std::chrono::steady_clock::now() < deadline) {
            if (const int channel = connectedServer())
                return channel;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return 0;
    };
    services.watchClosed = [](std::function<void(int)> closed) -> std::function<void()> {
        std::shared_ptr<IConnectServer> directory = IConnectServer::instance();
        if (!directory)
            return {};
        auto watch = std::make_shared<ClosedWatch>(std::move(closed));
        directory->registerStatusCallBacker(watch);
        // The returned function undoes the registration. It holds both pointers, so the directory
        // and the watch live at least until it is released.
        return [directory, watch] { directory->unregisterStatusCallBacker(watch); };
    };
    services.nextRequestId = [] {
        auto history = IHistoryQuote::instance();
        return history ? history->generateRequestID() : 0;
    };
    services.request = [](int requestId, const common::KlineRequest& request,
                          std::function<void(bool, std::vector<common::KlineBar>)> answer) {
        auto history = IHistoryQuote::instance();
        if (!history)
            return false;
        // The caller's request is const, so the callback is attached to a copy. The result tells
        // whether the request was accepted, not whether bars will come.
        common::KlineRequest sent = request;
        sent.callBacker = std::make_shared<AnswerForwarder>(std::move(answer));
        return history->requestKlineData(requestId, sent).success;
    };
    services.cancel = [](int requestId) {
        if (auto history = IHistoryQuote::instance())
            history->cancelKlineDataRequest(requestId);
    };
    services.allSecurities = [] {
        std::vector<common::CodeID> all;
        ICodePropertyMng* codes = ICodePropertyMng::instance();
        if (!codes)
            return all;
        std::vector<common::PtrCodeProperty> records, indexes;
        codes->getStockCodeProperty(records);
        codes->getIndexCodeProperty(indexes);
        records.insert(records.end(), indexes.begin(), indexes.end());
        // Stocks come before indexes, and a code met twice keeps its first place; the set serves
        // for the test while the vector keeps the order.
        std::set<common::CodeID> seen;
        for (const common::PtrCodeProperty& record : records)
            // The code table's stocks and indexes of SH (market 0) and SZ (market 1).
            if (record && (record->codeId.market == 0 || record->codeId.market == 1) &&
                seen.insert(record->codeId).second)
                all.push_back(record->codeId);
        return all;
    };
    services.box = [](const std::string& text, UINT type) {
        // Without a host message box the answer is IDOK, so the question in OnCancel then counts
        // as agreed.
        return windowHost().messageBox ? windowHost().messageBox(text, "提示", type) : IDOK;
    };
    services.tick = [] {
        // Cut to 32 bits, the count wraps after about 49 days; CheckTimeouts takes an unsigned
        // difference and is not disturbed by it.
        return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count());
    };
    services.today = todayKey;
    IFilePath* paths = IFilePath::instance();
    services.storeFolder = paths ? paths->GetFolder(IFilePath::FOLDER_BIN) + "/kwodata/kline/" : std::string();
    return services;
}

// m_alive is a token without content: callbacks on other threads hold it weakly and learn from its
// expiry that the window object is going.
CMxDownloadData::CMxDownloadData(DownloadServices services)
    : m_services(std::move(services)), m_alive(std::make_shared<int>(0))
{
    m_schedule.m_rowChanged = [this](int row) { showRow(row); };
    // Markets take the order of kDownloadMarkets, which connectionText relies on when it reads a
    // label by index.
    for (std::size_t index = 0; index < kDownloadMarketCount; ++index)
        m_markets[index].kind = kDownloadMarkets[index].kind;
}

CMxDownloadData::~CMxDownloadData()
{
    // The token goes first, so callbacks from now on find it expired. Then the notices are
    // unregistered and the workers stopped and joined, because they use this object and its
    // markets; a std::thread destroyed while joinable would end the program.
    m_alive.reset();
    if (m_unwatch)
        m_unwatch();
    m_stopLogins = true;
    JoinLogins();
    if (m_services.cancel)
        for (const auto& [id, code] : m_requests)
            m_services.cancel(id);
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
}

bool CMxDownloadData::OpenOver(CWnd* parent, int showCommand)
{
    // The window is made and centred on the first call. Cancel and hide merely conceal it, so a
    // later call brings back the same window where the user left it.
    if (!m_hWnd || !::IsWindow(m_hWnd)) {
        if (!CreateIndirect(downloadTemplate(), parent))
            return false;
        CenterWindow(parent);
    }
    ShowWindow(showCommand);
    return true;
}

BOOL CMxDownloadData::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (Veneer_Init != nullptr)
        Veneer_Init(m_hWnd, 1);
    m_list.SubclassDlgItem(kDownloadListId, this);
    m_periods.SubclassDlgItem(kDownloadPeriodsId, this);
    m_list.InsertColumn(0, "代码", LVCFMT_LEFT, 100);
    m_list.InsertColumn(1, "下载数据", LVCFMT_LEFT, 260);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES |
                            LVS_EX_HEADERDRAGDROP);
    const std::pair<const char*, int> periods[] = {
        {"日线数据", kPeriodDaily}, {"5分钟数据", kPeriodFiveMinutes}, {"1分钟数据", kPeriodOneMinute}};
    for (const auto& [name, period] : periods) {
        HTREEITEM item = m_periods.InsertItem(name);
        // The period travels as item data, so checkedPeriods does not depend on captions or on the
        // order of the tree.
        m_periods.SetItemData(item, DWORD_PTR(period));
        m_periods.SetCheck(item, TRUE);
    }
    ::CheckDlgButton(m_hWnd, kDownloadAllId, BST_CHECKED);
    ::CheckRadioButton(m_hWnd, kDownloadSyncId, kDownloadRecentId, kDownloadSyncId);
    ::EnableWindow(::GetDlgItem(m_hWnd, kDownloadAddId), FALSE);
    ::SendDlgItemMessage(m_hWnd, kDownloadProgressId, PBM_SETRANGE32, 0, 1);
    ::SetTimer(m_hWnd, kScanTimer, 30000, nullptr);
    // Asked once per window; startLogins and connectionText go by this flag afterwards.
    for (Market& market : m_markets)
        market.configured = m_services.configured && m_services.configured(market.kind);
    if (m_services.watchClosed) {
        // The callback takes the window handle and the weak token by value rather than this, since
        // it can run on another thread while the object is being destroyed.
        HWND window = m_hWnd;
        std::weak_ptr<int> alive = m_alive;
        // Notices come on the directory's thread: the channel id goes to this window's thread.
        m_unwatch = m_services.watchClosed([window, alive](int channel) {
            if (!alive.expired())
                ::PostMessage(window, kDownloadClosedMessage, WPARAM(channel), 0);
        });
    }
    showStatus();
    startLogins();
    return TRUE;
}

// A market's worker starts when the market is configured, has no channel and no worker runs.
void CMxDownloadData::startLogins()
{
    if (!m_services.login)
        return;
    bool started = false;
    for (Market& market : m_markets) {
        // A market that has a channel or a running worker is passed over, which makes repeated
        // calls harmless: start calls this at each attempt.
        if (!market.configured || market.channel.load() != 0 || market.running.load())
            continue;
        started = true;
        // Assigning a new thread to one still joinable would end the program, so the finished
        // worker is joined first.
        if (market.worker.joinable())
            market.worker.join(); // ended already: running is cleared last
        // Set before the thread exists, so that showStatus below already reads "正在连接" and another
        // call does not start a second worker.
        market.running = true;
        HWND window = m_hWnd;
        market.worker = std::thread([this, &market, window] {
            const auto begin = std::chrono::steady_clock::now();
            MXLOG_AT(logger(), journaler::LOG_ENTRY, "%d>%s BEGIN:", market.kind, "CMxDownloadData::LoginProc");
            const int channel = m_services.login(market.kind, m_stopLogins);
            // The channel is stored before running is cleared. The other way round, the window's
            // thread could see neither for a moment, show "未连接" and start another login.
            if (!m_stopLogins.load())
                market.channel = channel;
            market.running = false;
            // Controls are touched on the window's thread alone, so the worker posts a message and
            // leaves the status text to timer().
            if (!m_stopLogins.load())
                ::PostMessage(window, WM_TIMER, kScheduleTimer, 0);
            MXLOG_AT(logger(), journaler::LOG_ENTRY, "%s END:%d", "CMxDownloadData::LoginProc",
                     int(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin)
                             .count()));
        });
    }
    if (started)
        showStatus();
}

// Waits for the workers without telling them to stop; the destructor sets m_stopLogins beforehand,
// otherwise this could last as long as a login does.
void CMxDownloadData::JoinLogins()
{
    for (Market& market : m_markets)
        if (market.worker.joinable())
            market.worker.join();
}

int CMxDownloadData::Channel(int kind) const
{
    for (const Market& market : m_markets)
        if (market.kind == kind)
            return market.channel.load();
    return 0;
}

void CMxDownloadData::channelClosed(int channel)
{
    if (channel <= 0)
        return;
    // The notice may concern a server no market uses, in which case nothing is cleared. A market
    // that loses its channel is logged in again at the next start; requests already sent are left
    // to be answered or to time out.
    for (Market& market : m_markets)
        if (market.channel.load() == channel)
            market.channel = 0;
    timer();
}

// Each configured market's label and state, with no separator.
std::string CMxDownloadData::connectionText() const
{
    std::string text;
    for (std::size_t index = 0; index < kDownloadMarketCount; ++index) {
        const Market& market = m_markets[index];
        if (!market.configured)
            continue;
        text += market.kind == 1 ? stringText(10324, "quote", "行情") : std::string(kDownloadMarkets[index].label);
        // The channel is tested first: a connected market shows as such even while its worker is
        // still on its way out.
        text += market.channel.load() > 0 ? "已连接" : market.running.load() ? "正在连接" : "未连接";
    }
    return text;
}

// Returns the periods in tree order; DownloadSchedule::Start sorts its own list, so that order has
// no effect on the download.
std::vector<int> CMxDownloadData::checkedPeriods() const
{
    std::vector<int> periods;
    for (HTREEITEM item = m_periods.GetRootItem(); item; item = m_periods.GetNextSiblingItem(item))
        if (m_periods.GetCheck(item))
            periods.push_back(int(m_periods.GetItemData(item)));
    return periods;
}

void CMxDownloadData::AddSecurities(const std::vector<common::CodeID>& codes)
{
    // Items refer to securities by row number, so the list must not change while they exist. Codes
    // are appended as they come, and one picked twice takes two rows.
    if (m_schedule.Downloading())
        return;
    m_schedule.securities.insert(m_schedule.securities.end(), codes.begin(), codes.end());
    fillList();
}

// List rows and indexes of securities must match, since showRow and the delete button use one as
// the other; hence the complete rebuild after a change.
void CMxDownloadData::fillList()
{
    m_list.DeleteAllItems();
    for (std::size_t row = 0; row < m_schedule.securities.size(); ++row) {
        m_list.InsertItem(int(row), codeText(m_schedule.securities[row]).c_str());
        m_list.SetItemText(int(row), 1, m_schedule.RowText(int(row)).c_str());
    }
}

// Called by the schedule from within finish, after the row's text and the progress have been
// updated.
void CMxDownloadData::showRow(int row)
{
    if (row < m_list.GetItemCount())
        m_list.SetItemText(row, 1, m_schedule.RowText(row).c_str());
    m_list.EnsureVisible(row, FALSE);
    ::SendDlgItemMessage(m_hWnd, kDownloadProgressId, PBM_SETPOS, WPARAM(m_schedule.Progress()), 0);
}

// The add and delete buttons are not in this set; OnCommand ignores them while a download runs.
void CMxDownloadData::enableSelection(bool enable)
{
    for (int id : {kDownloadStartId, kDownloadPeriodsId, kDownloadAllId, kDownloadSyncId, kDownloadRecentId, kDownloadDaysId})
        ::EnableWindow(::GetDlgItem(m_hWnd, id), enable);
}

void CMxDownloadData::showStatus()
{
    // Leaves the line alone during a download, and after one until the schedule is cleared, so
    // that the scan timer does not overwrite "正在下载数据..." or "数据下载完成".
    if (m_schedule.Downloading())
        return;
    const std::string text = connectionText();
    if (!text.empty() && !m_schedule.Completed())
        setTextRepainted(m_hWnd, kDownloadStatusId, text.c_str());
}

void CMxDownloadData::start()
{
    const bool all = ::IsDlgButtonChecked(m_hWnd, kDownloadAllId) == BST_CHECKED;
    // The full list is loaded into an empty one alone. It stays after a refused or stopped start,
    // so the next press goes on with the same rows and their resume index still fits.
    if (all && m_services.allSecurities && !m_schedule.Downloading() && m_schedule.securities.empty()) {
        m_schedule.securities = m_services.allSecurities();
        fillList();
    }
    char days[32] = {};
    ::GetDlgItemText(m_hWnd, kDownloadDaysId, days, sizeof days);
    m_schedule.synchronise = ::IsDlgButtonChecked(m_hWnd, kDownloadRecentId) != BST_CHECKED;
    // Gives markets without a channel another try. The check below may come before the new workers
    // have finished; the user is then asked to try again later.
    startLogins();
    bool connected = false;
    for (const Market& market : m_markets)
        connected = connected || market.channel.load() > 0;
    const std::vector<int> periods = checkedPeriods();
    // Copied, because Start changes the schedule's periods in place.
    const std::vector<int> before = m_schedule.Periods();
    switch (m_schedule.Start(connected, periods, days)) {
    case StartRefusal::NoConnection:
        m_services.box("正在连接必要的服务器，请稍后再试！", MB_ICONINFORMATION);
        return;
    case StartRefusal::NoPeriod:
        m_services.box("请选择下载数据周期！", MB_ICONINFORMATION);
        return;
    case StartRefusal::NoDays:
        m_services.box("请输入一个整数！", MB_ICONINFORMATION);
        return;
    case StartRefusal::DaysNotPositive:
        m_services.box("请输入一个大于0的整数！", MB_ICONINFORMATION);
        return;
    case StartRefusal::None:
        break;
    }
    if (m_schedule.Periods() != before)
        fillList(); // the texts were cleared
    ::SetDlgItemText(m_hWnd, kDownloadCancelId, "取消");
    setTextRepainted(m_hWnd, kDownloadStatusId, "正在下载数据...");
    ::SendDlgItemMessage(m_hWnd, kDownloadProgressId, PBM_SETRANGE32, 0, LPARAM(std::max(1, m_schedule.ProgressRange())));
    ::SendDlgItemMessage(m_hWnd, kDownloadProgressId, PBM_SETPOS, WPARAM(m_schedule.Progress()), 0);
    enableSelection(false);
    // Must be set before completeIfDone below: with nothing to download the schedule is complete
    // already, and the controls just disabled have to be enabled again.
    m_wasDownloading = true;
    sendQueued();
    completeIfDone();
}

void CMxDownloadData::sendQueued()
{
    // Queued returns a list of its own, and marking an item does not remove it, so the pointers
    // hold throughout the loop.
    for (DownloadItem* item : m_schedule.Queued()) {
        const common::CodeID code = m_schedule.securities[std::size_t(item->row)];
        const std::string path = klinestore::storePath(m_services.storeFolder, code, item->period);
        common::KlineRequest request;
        request.code = code;
        request.period = dataCentrePeriod(item->period);
        request.beginTime = requestBegin(path.empty() ? 0 : klinestore::lastStoredTime(path), m_schedule.synchronise,
                                         m_schedule.days, m_services.today ? m_services.today() : todayKey());
        // The last second of today: 20230409 gives 20230409235959000. Bars of the current day are
        // thus within the range.
        request.endTime = (m_services.today ? m_services.today() : todayKey()) * 1000000000ULL + 235959000ULL;
        // With no stored time to start from, the begin time is 0 and the count of 800 limits the
        // request instead.
        request.maxCount = request.beginTime == 0 ? 800 : 0;
        const int id = m_services.nextRequestId ? m_services.nextRequestId() : 0;
        // Marked before sending, whatever becomes of the request: the item leaves the queue, so
        // the next sendQueued does not send it again, and its timeout starts to run.
        m_schedule.MarkRequested(*item, id, m_services.tick ? m_services.tick() : 0);
        m_requests.emplace_back(id, code);
        HWND window = m_hWnd;
        std::weak_ptr<int> alive = m_alive;
        const int period = item->period;
        // Answers arrive on the data centre's thread: they are stored there and their counts go
        // to this window's thread; once the window is gone they are dropped.
        auto post = [window, alive, id, path, period](bool ok, std::vector<common::KlineBar> bars) {
            if (alive.expired())
                return;
            // A failed answer is posted as well, with both counts 0, so that its item finishes at
            // once instead of waiting for the timeout.
            auto* answer = new KlineAnswer{id, ok ? int(bars.size() * klinestore::kRecordSize) : 0, 0};
            if (ok && !bars.empty()) {
                // Held for the store access alone; the message is posted after the lock is
                // released.
                std::lock_guard<std::mutex> guard(storeLock());
                answer->newRecords = klinestore::storeBars(path, period, bars).newRecords;
            }
            // Ownership passes with the message; if it cannot be posted, nobody else will free the
            // answer.
            if (!::PostMessage(window, kDownloadAnswerMessage, 0, LPARAM(answer)))
                delete answer;
        };
        // A request that cannot be sent is never answered: the item times out and says so.
        if (m_services.request)
            m_services.request(id, request, post);
    }
}

void CMxDownloadData::answer(int requestId, int receivedSize, int newRecords)
{
    // Ids leave the list here one by one and in OnCancel all at once, so answers posted before a
    // stop are dropped. A timed-out item's id is still listed; its late answer gets past this test
    // and is refused by the schedule. In both cases bars that arrived are already in the store.
    const auto found = std::find_if(m_requests.begin(), m_requests.end(), [&](const auto& entry) { return entry.first == requestId; });
    if (found == m_requests.end())
        return; // a late answer of an item removed since
    m_requests.erase(found);
    // Finishing the item makes the schedule queue the next one, which sendQueued then sends; this
    // chain keeps the download going without a timer.
    m_schedule.Answer(requestId, receivedSize, newRecords);
    sendQueued();
    completeIfDone();
}

void CMxDownloadData::timer()
{
    showStatus();
    // Timeouts come before sending, as each late item may bring a new one into the queue that
    // should go out in the same pass.
    m_schedule.CheckTimeouts(m_services.tick ? m_services.tick() : 0);
    sendQueued();
    completeIfDone();
}

void CMxDownloadData::completeIfDone()
{
    // Acts once, on the change from downloading to not downloading. A stop by the user clears the
    // flag in OnCancel and does not come through here.
    if (!m_wasDownloading || m_schedule.Downloading())
        return;
    m_wasDownloading = false;
    enableSelection(true);
    if (m_schedule.Completed()) {
        setTextRepainted(m_hWnd, kDownloadStatusId, "数据下载完成");
        ::SetDlgItemText(m_hWnd, kDownloadCancelId, "关闭");
    }
}

BOOL CMxDownloadData::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    if (HIWORD(wParam) != BN_CLICKED)
        return CDialog::OnCommand(wParam, lParam);
    // Tested per button, since add, delete and hide can still be pressed during a download; of
    // these, hide alone takes effect then.
    const bool idle = !m_schedule.Downloading();
    switch (id) {
    case kDownloadStartId:
        if (idle)
            start();
        return TRUE;
    case kDownloadHideId:
        ShowWindow(SW_HIDE);
        return TRUE;
    case kDownloadCancelId:
        OnCancel();
        return TRUE;
    case kDownloadAddId:
        if (idle && m_services.pick) {
            AddSecurities(m_services.pick(this));
        }
        return TRUE;
    case kDownloadDeleteId:
        if (idle) {
            std::vector<int> rows;
            for (int row = 0; row < m_list.GetItemCount(); ++row)
                if (m_list.GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED)
                    rows.push_back(row);
            if (rows.empty())
                return TRUE;
            // Erased from the back, so the remaining numbers stay valid: with rows 1 and 3
            // selected, 3 goes first and 1 still names the same security.
            for (auto row = rows.rbegin(); row != rows.rend(); ++row)
                if (std::size_t(*row) < m_schedule.securities.size())
                    m_schedule.securities.erase(m_schedule.securities.begin() + *row);
            // The list is now the user's own selection, so "全部" is unchecked; left checked, an
            // emptied list would make start load all securities again.
            fillList();
            ::CheckDlgButton(m_hWnd, kDownloadAllId, BST_UNCHECKED);
            ::EnableWindow(::GetDlgItem(m_hWnd, kDownloadAddId), TRUE);
        }
        return TRUE;
    case kDownloadAllId:
        if (idle) {
            const bool checked = ::IsDlgButtonChecked(m_hWnd, kDownloadAllId) == BST_CHECKED;
            // Either way the list is emptied: with "全部" checked start fills it, without it the
            // user does so through the add button.
            m_schedule.Clear();
            fillList();
            ::EnableWindow(::GetDlgItem(m_hWnd, kDownloadAddId), !checked);
        }
        return TRUE;
    default:
        return CDialog::OnCommand(wParam, lParam);
    }
}

void CMxDownloadData::OnCancel()
{
    // One button has two meanings: during a download it stops after a question and keeps list and
    // window; otherwise it hides the window and clears the list.
    if (m_schedule.Downloading()) {
        if (m_services.box("您确认要停止下载吗？", MB_OKCANCEL | MB_ICONINFORMATION) != IDOK)
            return;
        if (m_services.cancel)
            for (const auto& [requestId, code] : m_requests)
                m_services.cancel(requestId);
        // With the ids gone, answers already waiting in the message queue are dropped by answer()
        // and cannot reach items of a later start.
        m_requests.clear();
        // The rows and their texts remain, and the next start resumes at the first unfinished
        // security unless the periods have changed.
        m_schedule.Cancel();
        m_wasDownloading = false;
        enableSelection(true);
        showStatus(); // no longer "正在下载数据..."
        return;
    }
    ShowWindow(SW_HIDE);
    // Also resets the completed state, without which showStatus below would not write the
    // connections again.
    m_schedule.Clear();
    fillList();
    const bool checked = ::IsDlgButtonChecked(m_hWnd, kDownloadAllId) == BST_CHECKED;
    ::EnableWindow(::GetDlgItem(m_hWnd, kDownloadAddId), !checked);
    setTextRepainted(m_hWnd, kDownloadStatusId, "");
    setTextRepainted(m_hWnd, kDownloadSecondStatusId, "");
    ::SetDlgItemText(m_hWnd, kDownloadCancelId, "取消");
    ::SendDlgItemMessage(m_hWnd, kDownloadProgressId, PBM_SETPOS, 0, 0);
    showStatus();
}

LRESULT CMxDownloadData::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kDownloadAnswerMessage) {
        // Takes over the answer that the storing thread allocated, so it is freed however the
        // handling ends.
        std::unique_ptr<KlineAnswer> answered(reinterpret_cast<KlineAnswer*>(lParam));
        if (answered)
            answer(answered->requestId, answered->receivedSize, answered->newRecords);
        return 0;
    }
    if (message == kDownloadClosedMessage) {
        channelClosed(int(wParam));
        return 0;
    }
    if (message == WM_TIMER && (wParam == kScheduleTimer || wParam == kScanTimer)) {
        // The schedule id stands for a single run, so a timer under it, if there is one, is
        // stopped; the scan timer goes on.
        if (wParam == kScheduleTimer)
            ::KillTimer(m_hWnd, kScheduleTimer);
        timer();
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

} // namespace tools
