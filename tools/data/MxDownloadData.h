// "下载数据": the modeless download window kept by the tools service. Daily, 5- and 1-minute
// K-lines of the listed securities (or every SH and SZ stock and index with "全部") are brought
// up to date or fetched for the last N days through the data centre's history quotes, stored in
// the local K-line store, and reported per row.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "DownloadSchedule.h"
#include "datacenter/QuoteRecords.h"
#include "platform/afxcmn.h"
#include "platform/afxwin.h"

namespace tools {

inline constexpr UINT kDownloadTemplateId = 10087;
inline constexpr int kDownloadPeriodsId = 10088;
inline constexpr int kDownloadHideId = 10089;
inline constexpr int kDownloadListId = 10090;
inline constexpr int kDownloadAllId = 10091;
inline constexpr int kDownloadAddId = 10037;
inline constexpr int kDownloadDeleteId = 10071;
inline constexpr int kDownloadSyncId = 10092;
inline constexpr int kDownloadRecentId = 10093;
inline constexpr int kDownloadDaysId = 10046;
inline constexpr int kDownloadProgressId = 10084;
inline constexpr int kDownloadStartId = 10094;
inline constexpr int kDownloadCancelId = 10095;
inline constexpr int kDownloadStatusId = 10096;
inline constexpr int kDownloadSecondStatusId = 10097;
inline constexpr UINT kDownloadAnswerMessage = WM_APP + 82;
inline constexpr UINT kDownloadClosedMessage = WM_APP + 83;
// How long the login of a market waits for its server to connect.
inline constexpr int kLoginTimeoutMs = 15000;

// The markets the window connects, in the status line's order: the communication section's
// server kind and its label.
struct DownloadMarket {
    int kind;
    const char* label;
};
inline constexpr DownloadMarket kDownloadMarkets[] = {{1, "行情"},  {5, "期货"},  {6, "港股"},  {9, "行情"},
                                                      {15, "行情"}, {16, "行情"}, {17, "行情"}, {10, "期权"}};
inline constexpr std::size_t kDownloadMarketCount = std::size(kDownloadMarkets);

// What the window asks of the client; the data centre's by default, a test's own otherwise.
struct DownloadServices {
    // Whether a server of the kind is configured.
    std::function<bool(int kind)> configured;
    // Brings up the kind's server connection, on the market's own worker; gives its channel id
    // (above 0) once connected, 0 when there is none, it did not come up within the call's own
    // time-out, or `stop` was set. Called off the window's thread.
    std::function<int(int kind, const std::atomic<bool>& stop)> login;
    // Watches for closed channels: the callback gets a channel id (any thread); the returned
    // function ends the watch.
    std::function<std::function<void()>(std::function<void(int channel)> closed)> watchClosed;
    // Sends one K-line request; the answer comes through the callback (any thread). False when
    // it could not be sent.
    std::function<bool(int requestId, const common::KlineRequest& request,
                       std::function<void(bool ok, std::vector<common::KlineBar> bars)> answer)>
        request;
    std::function<int()> nextRequestId;
    std::function<void(int requestId)> cancel;
    // Every SH and SZ stock and index of the code table ("全部").
    std::function<std::vector<common::CodeID>()> allSecurities;
    // The securities picker of "添加".
    std::function<std::vector<common::CodeID>(CWnd* owner)> pick;
    std::function<int(const std::string& text, UINT type)> box;
    std::function<uint32_t()> tick;
    std::function<uint64_t()> today; // yyyyMMdd
    std::string storeFolder;

    static DownloadServices dataCentre();
};

// The data centre's period of a download period (16 daily, 48 five-minute, 192 one-minute).
int dataCentrePeriod(int period);
// The first day to ask for: the day of the last stored record when synchronising, else N days
// back from today; as a yyyyMMdd000000000 key (0: everything the server has).
uint64_t requestBegin(uint64_t lastStored, bool synchronise, int days, uint64_t today);

class CMxDownloadData : public CDialog {
public:
    explicit CMxDownloadData(DownloadServices services);
    ~CMxDownloadData() override;

    bool OpenOver(CWnd* parent, int showCommand);
    bool IsDownloading() const { return m_schedule.Downloading(); }
    void AddSecurities(const std::vector<common::CodeID>& codes);
    DownloadSchedule& Schedule() { return m_schedule; }
    // The market's channel id (0: none); waits for every login worker to end.
    int Channel(int kind) const;
    void JoinLogins();

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnCancel() override;
    void OnOK() override {}

private:
    void start();
    void sendQueued();
    void timer();
    void answer(int requestId, int receivedSize, int newRecords);
    void showRow(int row);
    void fillList();
    void enableSelection(bool enable);
    void completeIfDone();
    void showStatus();
    std::vector<int> checkedPeriods() const;
    void startLogins();
    void channelClosed(int channel);
    std::string connectionText() const;

    // One market: configured at opening, its login worker and channel id. The worker sets the
    // channel and posts timer 1; `stop` ends its wait at destruction.
    struct Market {
        int kind = 0;
        bool configured = false;
        std::thread worker;
        std::atomic<bool> running{false};
        std::atomic<int> channel{0};
    };

    DownloadServices m_services;
    DownloadSchedule m_schedule;
    std::vector<std::pair<int, common::CodeID>> m_requests; // request id → security
    std::shared_ptr<int> m_alive;                           // answers after the window went are dropped
    CListCtrl m_list;
    CTreeCtrl m_periods;
    bool m_wasDownloading = false;
    Market m_markets[kDownloadMarketCount];
    std::atomic<bool> m_stopLogins{false};
    std::function<void()> m_unwatch;
};

} // namespace tools
