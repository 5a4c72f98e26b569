// CDrawQuoteGeneralSort: the general ranking of one market ("综合排名"). Nine (three by three)
// or four (one by four) short lists side by side, each the head of the market's sector as the
// server sorts it by one quote field. Every list is its own one-page quote-table subscription;
// the grid never sorts. Picking a security opens its chart through the page's linkage.
//
// Threads: answers arrive on the data centre's threads through the relay; everything else
// runs on the UI thread. The request lock guards the request map, the draw lock the cells and
// the shown securities.
#pragma once

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "QuoteDataRelay.h"
#include "chartbase/DrawTableBase.h"
#include "common/CodeProperty.h"
#include "datacenter/QuoteCallBacker.h"

class IMxColor;

class CDrawQuoteGeneralSort : public CDrawTableBase, public common::QuoteDataCallBacker {
public:
    // List kinds (also the keys of the subscriptions).
    enum ListKind : int {
        RISE = 1,
        FALL = 2,
        FAST_RISE = 4,
        FAST_FALL = 8,
        ORDER_TOP = 16,
        ORDER_BOTTOM = 32,
        AMPLITUDE = 64,
        VOLUME_RATIO = 128,
        AMOUNT = 256,
    };
    struct TitleEntry {
        std::string title;
        int kind = 0;
    };

    explicit CDrawQuoteGeneralSort(IMxColor* colours = nullptr);
    ~CDrawQuoteGeneralSort() override;

    BOOL Create(IDrawBaseParam* param) override;
    BOOL SetRect(RECT rect) override;
    // Under the draw lock: the ranked lists pushed on the data centre's threads invalidate the
    // region, which the layout sets and the factory clears (at its disposal) on the UI thread.
    void SetRegionNode(IRegionNode* node) override;
    void SetStyle(DWORD style) override;
    BOOL Draw(HDC dc) override;
    int DrawSelf(HDC dc, POINT screen, int item, RECT& itemRect) override;
    BOOL MouseDown(UINT flags, POINT point, mxRefMouseMsg* message) override;
    BOOL MouseDBDown(UINT flags, POINT point, mxRefMouseMsg* message) override;
    BOOL OnKey(UINT key, UINT repeatCount, UINT flags) override;
    BOOL GetRequestData(void* unused, common::CodeID* security, int flag) override;
    void OnLayoutNotify(UINT message, IDrawBaseParam* param) override;
    std::string GetTipText(int index, int item) override;
    void onRealTimeQuoteTable(int requestId, const common::Result& result,
                              const std::vector<common::TableQuote>& rows) override;

    // The sort field and order of a list kind (order 1 largest first); false for no kind.
    static bool SortOf(int kind, int& field, int& order);
    // Applies a page code as the layout notification 10006 does.
    void ApplyPageCode(int pageCode);
    void SwitchLayout(int mode, bool resubscribe);
    void Resubscribe();
    void CancelAll();
    // Cell of a list's first security row, -1 when the kind is not in the layout.
    int FirstCellOfKind(int kind) const;
    // The next security cell from (column, row) by (dc, dr).
    POINT Navigate(POINT from, int dc, int dr) const;
    bool SelectByName(const std::string& name);
    void ClosePanel();

    // State readers (hosts and tests).
    int GetLayoutMode() const { return m_nLayoutMode; }
    int GetRowsPerList() const { return m_nRowsPerList; }
    const std::string& GetSectorCode() const { return m_strSectorCode; }
    int GetMinuteCount() const { return m_nMinuteCount; }
    int GetPageCode() const { return m_nPageCode; }
    const std::string& GetTitleText() const { return m_strTitle; }
    const std::vector<TitleEntry>& Titles() const { return m_nLayoutMode == 1 ? m_nine : m_four; }
    std::map<int, int> RequestMap();
    int GetMarkedCell() const { return m_nMarkedCell; }
    const common::CodeProperty& GetCurrentSecurity() const { return m_current; }
    RECT LayoutClickRect(int which) const { return which == 0 ? m_rcNine : m_rcFour; }
    size_t ShownCount();
    // Lists filled so far, and a wait for a number of them (hosts and tests). False when the
    // time ran out.
    int FilledLists();
    bool WaitForFilledLists(int count, int milliseconds);

private:
    void BuildLayout();
    void RefreshTitles();
    void SubscribeAll();
    void MarkCell(int cell);
    void ClearMark();

    int m_nLayoutMode = 1;
    std::set<common::PtrCodeProperty> m_shown;
    short m_nRowsPerList = 0;
    common::CodeProperty m_current;
    int m_nMarkedCell = -1;
    IMxColor* m_pColours = nullptr;
    std::string m_strSectorCode;
    short m_nMinuteCount = 0;
    short m_nPageCode = 0;
    std::string m_strTitle;
    RECT m_rcNine{0, 0, 0, 0};
    RECT m_rcFour{0, 0, 0, 0};
    std::map<int, int> m_requests; // request id -> list kind
    std::mutex m_requestLock;
    std::recursive_mutex m_drawLock;
    std::condition_variable_any m_filled;
    int m_nFilledLists = 0;
    std::shared_ptr<quoteboard::QuoteDataRelay> m_relay;
    // This grid's own title tables: the fast titles follow its minute count only.
    std::vector<TitleEntry> m_nine;
    std::vector<TitleEntry> m_four;
};
