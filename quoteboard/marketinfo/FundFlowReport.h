// CDrawFundFlowReport: a table of the capital-flow monitor. It ranks sectors or stocks by the
// money the main force and retail investors moved over a period (today, 3, 5, 10 days or a
// custom range), one server page of the capital-flow service at a time, with price, change,
// turnover and a "+自选"/"-自选" button per stock. The fund monitor builds, feeds and owns it.
//
// Threads: the UI thread builds, drives and paints the table. A fetch runs on the shared pool
// (one queued request at a time, under the table's fetch task id) and hands its page over
// under the data lock; a long-running apply task of the pool waits on the wake-up and writes
// the page into the cells under the data lock, then the table lock (the base report's table
// mutex). Drawing only tries the table lock. Both tasks reach the table through links its
// destructor clears, waiting for a running body, so no task ever reaches a destroyed table.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>

#include "DrawMiniQuoteReport.h"
#include "datacenter/IFundFlowMgr.h"
#include "datacenter/ISelfBlockManager.h"

// The query state of one table.
struct FundFlowRequest {
    int period = -1; // 1 today, 2 three days, 3 five days, 4 ten days, 5 custom range
    std::string firstDay;
    std::string lastDay;
    common::CodeID sectorCode;
    int sortCode = 44;      // 44: not sorted
    int sortDirection = 2;  // 0 ascending, 1 descending, 2 none
    int pageSize = 50;
    int pageIndex = -1;     // -1 before the first fetch
    int tableType = -1;
    std::string sectorName;

    // Whether a fetch may be sent: a known table type and a period with what it needs.
    bool IsReady() const;
};

namespace quoteboard::marketinfo {

// The page a fetch asks for when shown rows from the first shown data row are in view: the
// smallest size from max(shown, 50) up to 200 whose one page holds them all.
struct FundFlowPage {
    int index = 0;
    int size = 50;
};
FundFlowPage FundFlowPageFor(int firstShownRow, int shownRows);

// The service query of a request (dates, date type, 1-based page, sort field and order).
FundFlowQuery FundFlowQueryOf(const FundFlowRequest& request);

// "当日", "3日", "5日", "10日" or "first至last".
std::string FundFlowPeriodCaption(int period, const std::string& firstDay, const std::string& lastDay);

// A code id from a security text (code, point, market text, optionally point and kind text).
common::CodeID CodeIdFromText(const std::string& text);

// The text and colour of a capital-flow cell; found false for a column the table leaves alone.
struct FundFlowCellText {
    bool found = false;
    std::string text;
    int colour = 0;
    int font = 2;
    unsigned long flags = 4;
};
FundFlowCellText FundFlowCell(int columnId, int row, const FundFlowItem& item, bool inWatchList,
                              int priceDecimals);

} // namespace quoteboard::marketinfo

class CDrawFundFlowReport : public CDrawMiniQuoteReport, public ISelfBlockCallBacker {
public:
    // The service defaults to the data centre's; tests give their own.
    explicit CDrawFundFlowReport(IFundFlowMgr* service = nullptr);
    ~CDrawFundFlowReport() override;
    // The first step of the destruction: no fetch or apply task starts its work after it (a
    // running one ends). Tests take it before the destructor to order it against a fetch.
    void BeginClosing();

    BOOL Create(IDrawBaseParam* param) override;
    void SetStyle(DWORD style) override;
    BOOL MouseDBDown(UINT flags, POINT point, mxRefMouseMsg* message) override;
    BOOL GetRequestData(void* unused, common::CodeID* security, int flag) override;
    void SetLinkValue(int value) override;
    void OnLayoutNotify(UINT message, IDrawBaseParam* param) override;
    int SetActiveRow(int row) override;
    int DrawSelf(HDC dc, POINT screen, int item, RECT& itemRect) override;
    void OnFixedRowClick() override;
    int IScrollNotify_SetPosition(int position, int vertical, int redraw) override;
    // The reset of the base report: empty rows for the list's securities, scrolled to the
    // top; with a non-zero ask a fetch (called under the table lock).
    void ReloadRows(int ask) override;
    int LoadRowCodes() override;
    void onSelfBlockChanged() override;

    // Used by the fund monitor.
    void SetDateRange(int period, const std::string& firstDay, const std::string& lastDay,
                      const std::string& sectorCode);
    void ResetRequest();
    void SetFinishCallback(std::function<void(int)> callback);
    void SetFinishFlag(int flag);

    // Tasks.
    void StartFetch();
    void FetchPage();
    void StartHandleTask();
    void HandleQuoteLoop(bool stop);
    void StopTasks();
    void InitColumns(const std::string& columns);

    // State readers (the monitor and tests).
    FundFlowRequest Request();
    int Total();
    int PendingButtonCell() const { return m_nPendingButton; }
    // Pages applied so far, and a wait for a number of them; false when the time ran out.
    int AppliedPages();
    bool WaitForAppliedPages(int count, int milliseconds);
    // Fetches that ended (answered or not), and a wait for them.
    int EndedFetches();
    bool WaitForEndedFetches(int count, int milliseconds);

private:
    struct Link;
    class FetchTask;
    class ApplyTask;
    void ApplyPage(std::list<FundFlowItem>& page);          // data lock and table lock held
    void WriteEntry(int row, const FundFlowItem& item);      // table lock held
    void SetButtonCell(int cell, bool inWatchList);
    bool IsEntryInWatchList(const FundFlowItem& item);
    void StartRefreshTimer();
    static void CALLBACK FundFlowTimerProc(HWND window, UINT message, UINT_PTR id, DWORD time);
    // The selection a page applied, told to the page on the UI thread: the page's diagrams
    // are not the apply task's to call.
    void TellSelection();
    static void CALLBACK SelectionTimerProc(HWND window, UINT message, UINT_PTR id, DWORD time);

    IFundFlowMgr* m_service;
    UINT_PTR m_nRefreshTimer = 0;
    HWND m_timerWindow = nullptr;
    int m_nPendingButton = -1;
    std::list<FundFlowItem> m_fetched; // under the data lock
    FundFlowRequest m_request;         // under the table lock (the fetch copies it)
    int m_nFetchTaskId = -1;
    int m_nApplyTaskId = -1;
    std::condition_variable m_wakeUp;
    std::atomic<bool> m_running{false};
    std::mutex m_dataLock;
    std::mutex m_taskLock;
    std::mutex m_rowCellLock;
    std::function<void(int)> m_finish;
    int m_nFinishFlag = 0;
    std::atomic<int> m_nTotal{0}; // read under the table lock, written under the data lock
    bool m_bListening = false;
    bool m_bTellSelection = false; // under the table lock
    HWND m_selectionWindow = nullptr;
    std::shared_ptr<Link> m_fetchLink;
    std::shared_ptr<Link> m_applyLink;
    std::mutex m_countLock;
    std::condition_variable m_counted;
    int m_nApplied = 0;
    int m_nFetchesEnded = 0;
};
