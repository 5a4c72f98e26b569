// CDrawMiniQuoteReport: the drawn quote table of the library. One row per security of a list
// (a watch-list group, the members of a sector, the sectors of a stock, the sectors of a sector
// type), one column per column id; the data centre sorts the list and pushes one page of it at
// a time, the table task writes the page into the cells, painting shows it.
//
// Threads: the UI thread builds, drives and paints the table; the data centre's push thread
// runs onQuoteRTableQuoteEx (push mutex only); one task of the shared pool writes the pending
// page (it takes the page out under the push mutex and writes it under the table mutex).
// Lock order: push mutex before table mutex; table mutex before subscription mutex. Painting
// only tries the table mutex.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "IQuoteWrapper.h"
#include "platform/commctrl.h"
#include "ReportPageInfo.h"
#include "chartbase/DrawTableBase.h"
#include "common/CodeID.h"
#include "datacenter/QuoteRecords.h"

class HandleQuoteTask;
namespace platform {
class CImage;
}
struct HIMAGELIST__;

// One server page request of the table.
struct PageRequest {
    int pageSize = 50;
    int pageIndex = -1;
    int requestId = -1;
    int sortField = 44;     // 44: the server does not sort
    int sortDirection = 2;  // 1 largest first, 0 smallest first, 2 the list's own order
    std::vector<common::CodeID> codes;
};

class CDrawMiniQuoteReport : public CDrawTableBase, public IQuoteWrapperCallBacker {
public:
    // Page types ("pageType").
    enum PageType : int {
        PAGE_SECTOR_OR_SELF = 512,
        PAGE_STOCK_SECTORS = 1280,
        PAGE_SECTOR_MEMBERS = 1536,
        PAGE_SECTOR_TYPE = 1792,
        PAGE_DERIVED = 6666,
    };

    CDrawMiniQuoteReport();
    ~CDrawMiniQuoteReport() override;

    // Overrides, in slot order.
    BOOL Create(IDrawBaseParam* param) override;
    BOOL UpdateParam(IDrawBaseParam* param) override;
    void SetStyle(DWORD style) override;
    void SetRegionNode(IRegionNode* node) override;
    BOOL Release() override;
    common::CodeProperty& SetCodeProperty(const common::CodeProperty& property) override;
    BOOL MouseDBDown(UINT flags, POINT point, mxRefMouseMsg* message) override;
    BOOL OnKey(UINT key, UINT repeatCount, UINT flags) override;
    // A keyboard command (4114) that names a market list ("Ａ股涨幅" and its kin): a sector
    // report shows that list ranked by rise. Every 4114 is taken.
    BOOL OnDiagramMsg(UINT message, LPARAM data) override;
    BOOL Draw(HDC dc) override;
    // The printed table: waits for a page being written (a print is drawn once, a skipped one
    // stays white) and draws the header captions in black, as every printed text.
    BOOL DrawPrint(HDC dc) override;
    BOOL GetActiveCodeInfo(common::CodeProperty* current,
                           std::vector<common::CodeProperty>* selection) override;
    BOOL GetRequestData(void* unused, common::CodeID* security, int flag) override;
    void OnLayoutNotify(UINT message, IDrawBaseParam* param) override;
    int SetActiveRow(int row) override;
    int DrawSelf(HDC dc, POINT screen, int item, RECT& itemRect) override;
    int MoveRow(int from, int to) override;
    void OnFixedRowClick() override;
    int IScrollNotify_SetPosition(int position, int vertical, int redraw) override;
    void OnTitleBtnClick(int index) override;
    void onQuoteRTableQuoteEx(int requestId, const common::Result& result,
                              const std::vector<QuoteTableEntry>& rows) override;
    // The base table's layout and mouse handling, under the table mutex: the table task
    // changes rows and cells on its own thread.
    BOOL SetRect(RECT rect) override;
    BOOL MouseDown(UINT flags, POINT point, mxRefMouseMsg* message) override;
    BOOL MouseUp(UINT flags, POINT point, mxRefMouseMsg* message) override;
    BOOL MouseMove(UINT flags, POINT point, mxRefMouseMsg* message) override;
    BOOL RButtonDown(UINT flags, POINT point, HWND host, mxRefMouseMsg* message) override;
    BOOL OnMouseWheel(UINT flags, short delta, POINT point) override;

    // The table's own operations, in slot order.
    virtual void OnFontScaleChanged();
    virtual bool GetActiveRowCode(common::CodeID& code);
    virtual void ClearRowMap();
    virtual void ReloadRows(int resubscribe);
    virtual int LoadRowCodes();
    virtual void BuildPageRequest();

    // Data flow.
    int GetSortTypeByColumn(int columnId) const;
    bool SortByColumn(int columnId, int direction, bool forced);
    void subscribeData();
    void StopSubscription();
    // Ends the watch-list notices and the quote subscriptions, waiting for a push in flight.
    void EndPushes();
    void handleTableQuote(int stop);

    // Cells.
    void FormatCell(int columnId, int row, int cellIndex, const QuoteTableEntry& record,
                    int watchState, bool withoutFinance, const common::CodeProperty* property);
    bool SetRowData(int row, const QuoteTableEntry& record, int watchState, bool withoutFinance);

    // Rows.
    bool GetRowCodeID(int row, common::CodeID& code);
    bool FindRowOfCode(const common::CodeID& code, int& row);
    bool IsSelfBlockReport();
    bool ValidateSelfBlockName();
    // The watch lists changed (the manager's first sync after the login, a later sync, a change
    // made elsewhere): on the manager's thread, under the table mutex, a table that shows a
    // watch-list group takes the group's codes again and subscribes them when they differ.
    void OnWatchListsChanged();
    // The system sectors changed (the lists downloaded after the start, a later refresh): on the
    // manager's thread, the industry column of the rows held is written again.
    void OnSectorsChanged();
    static constexpr int kIndustryColumn = 32;
    virtual bool FollowsWatchLists();
    // Leaves the watch-list notices (the destructors, before anything is torn down).
    void ForgetWatchLists();
    // Rows of this table that hold quotes as its last paint drew them (0 while it is not shown,
    // -1 while it is busy), and how many shown tables of the plug-in have painted quotes (-1
    // while one is busy): the run command's screenshot waits for them.
    int ShownQuoteRows();
    static int FilledTableCount();
    void ResetRows();
    void ResetRowTexts();
    void ApplyCodeMarks();
    void GotoKLineOrFenShi(const common::CodeID& code);
    bool InitColInfo(const std::string& columns);

    // State readers (hosts, derived tables and tests).
    int GetPageType() const { return m_nPageType; }
    const PageInfo& GetMarketInfo() const { return m_marketInfo; }
    const common::CodeID& GetReportCode() const { return m_reportCode; }
    const std::string& GetBlockName() const { return m_strBlockName; }
    const std::vector<int>& GetSectorFamilies() const { return m_sectorFamilies; }
    const std::string& GetSelfGroupName() const { return m_strSelfGroup; }
    void SetSelfGroupName(const std::string& name) { m_strSelfGroup = name; }
    const std::vector<common::CodeID>& GetRowList() const { return m_rowList; }
    std::map<int, common::CodeID> GetRowMap();
    const common::CodeID& GetCurrentCode() const { return m_currentCode; }
    PageRequest GetWantedRequest();
    PageRequest GetSubscribedRequest();
    int GetFirstShownRow() const { return m_nFirstShownRow; }
    int ColumnPosition(int columnId);
    bool HasTask() const { return m_nTaskId.load() >= 0; }
    std::recursive_timed_mutex& TableMutex() { return m_tableMutex; }
    std::shared_ptr<IQuoteWrapper> QuoteWrapper() const { return m_wrapper; }
    static int LiveInstanceCount();
    // Pages the table task has written so far, and a wait for a number of them (hosts that
    // must know when a page is shown, tests). False when the time ran out.
    int WrittenPages();
    bool WaitForWrittenPages(int count, int milliseconds);

protected:
    // Rebuilt on every reload: the title's first item becomes text, a blank and the part of the
    // old text after its last blank.
    void RetitleKeepingTail(const std::string& text, bool emptyDash);
    void NotifyLayer(UINT message, IDrawBaseParam* param);
    // Has the page follow the current security: a sector list's member table (1002), a member
    // list's charts (1020). Under the table mutex, on the UI thread.
    void TellFollowers();
    // The paint after a written page that put another security into the selected row: the page
    // follows the security the table now shows selected.
    void TellMovedSelection();
    // The sort arrow of the header (0 up, 1 down; null for any other or before the first table).
    static const platform::CImage* SortArrow(int direction);
    // The ten code-mark pictures shared by the reports (null before the first table, or without
    // the language library's picture).
    static HIMAGELIST MarkImages();
    void SetPageCodeList();
    void ClearMovableMark();
    bool IsHosted() const { return m_pRegionNode != nullptr; }
    int BlockDescripFixSelect() const { return m_bFixSelect; }
    void LoadBlockMembers(const common::CodeID& sector);
    // The sector monitor: a sector-type table that lists the sectors of families of the
    // sector classification ("42241|42242|42244"), as layout notification 1022 names them.
    bool SetSectorFamilies(const std::string& families);
    void LoadFamilySectors();
    void NotifySelfBlockReordered();
    bool CreateSelf(const std::string& title, const std::string& pageType,
                    const std::string& columns);
    void WriteRow(int row, const QuoteTableEntry& record, int watchState);

    // Creation parameters.
    std::string m_strColumns;
    int m_bFirstSelect = 0;
    int m_bFixSelect = 0;
    int m_bHorScroll = 0;
    std::string m_strTitleButton;
    std::string m_strToolBarId;
    double m_dFontScale = 1.0;

    int m_nPageType = PAGE_SECTOR_OR_SELF;
    PageInfo m_marketInfo; // the page record of "marketInfo" and "pageType"
    common::CodeID m_codeParam;
    common::CodeID m_reportCode;
    std::string m_strBlockName;
    std::string m_strSelfGroup;
    std::vector<int> m_sectorFamilies; // sector list types of the system sectors
    std::vector<common::CodeID> m_rowList;
    std::map<int, common::CodeID> m_rowMap;
    common::CodeID m_currentCode;
    std::map<int, int> m_columnMap; // column id -> position
    int m_nDoubleClickOff = 0;

    // Data flow.
    PageRequest m_wanted;
    PageRequest m_subscribed;
    std::shared_ptr<IQuoteWrapper> m_wrapper;
    std::shared_ptr<HandleQuoteTask> m_task;
    std::atomic<int64_t> m_nTaskId{-1};
    std::atomic<bool> m_bRunning{false};
    std::atomic<int> m_nDetailId{-1};
    // Under the push mutex: the request whose answers are accepted, and the pending page.
    int m_acceptedId = -1;
    int m_acceptedPageIndex = -1;
    int m_acceptedPageSize = 50;
    int m_acceptedSortField = 44;
    int m_acceptedSortDirection = 2;
    std::vector<common::CodeID> m_acceptedCodes;
    std::vector<QuoteTableEntry> m_pending;
    bool m_bPagePending = false;
    int m_pendingPageIndex = 0;
    int m_pendingPageSize = 50;
    // Rows of a list the server pages for the table (no row list of its own): -1 while the
    // end is unknown, else the most rows the list can have (from a short or an empty page).
    int m_nListEnd = -1;
    int m_nWrittenPages = 0;
    // Set by the table task when a page selected another security (the first page of a
    // server-sorted list, whose row 1 is seldom the list's first); the next paint, on the UI
    // thread, tells the page (TellMovedSelection).
    std::atomic<bool> m_bSelectionMoved{false};
    std::set<common::CodeID> m_detailCodes;
    int m_nFirstShownRow = 0;

    std::mutex m_subscribeMutex;
    std::mutex m_pushMutex;
    std::condition_variable m_pushSignal;
    std::recursive_timed_mutex m_tableMutex;
    std::recursive_mutex m_columnMutex;
    bool m_printing = false; // DrawPrint is drawing (DrawSelf's texts in black)
    int m_paintedQuoteRows = 0; // the rows holding quotes when the table last painted

    friend class HandleQuoteTask;
};
