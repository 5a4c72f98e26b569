// CDrawTrendDetail: every deal of the day of one security, one cell each (time, price, volume
// and, for Shenzhen, the trade count), flowing down and then across into as many columns as
// the panel is wide, with a vertical scroll bar and a title that counts the deals.
//
// Threads: as the tick list: deals through the panel's own quote wrapper on the data centre's
// threads, written under the panel mutex; the request made and ended outside it.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "IQuoteWrapper.h"
#include "QuoteDataRelay.h"
#include "chartbase/DrawTableBase.h"
#include "common/CodeProperty.h"
#include "datacenter/QuoteCallBacker.h"

class IMxColor;

class CDrawTrendDetail : public CDrawTableBase, public common::QuoteDataCallBacker {
public:
    explicit CDrawTrendDetail(IMxColor* colours);
    ~CDrawTrendDetail() override;

    void SetStyle(DWORD style) override;
    BOOL Draw(HDC dc) override;
    BOOL GetRequestData(void* unused, common::CodeID* security, int flag) override;
    void OnLayoutNotify(UINT message, IDrawBaseParam* param) override;
    // The bar's moves while the list lays itself out ask for no repaint of their own.
    int IScrollNotify_SetPosition(int position, int vertical, int redraw) override;

    void onHistoryDealTick(int requestId, const common::Result& result,
                           const std::vector<common::DealTick>& deals) override;
    void onRealTimeDealTick(int requestId, const common::Result& result,
                            const std::vector<common::DealTick>& deals) override;

    // State readers (hosts, tests and benchmarks).
    int RequestId() const { return m_request.load(); }
    int ShowCount() const { return m_nShowCount; }
    int ColumnWidth() const { return m_nColumnWidth; }
    std::string TitleText();
    std::recursive_mutex& PanelMutex() { return m_lock; }
    // Layouts and full repaints asked for so far (benchmarks).
    int Layouts() const { return m_nLayouts; }

private:
    void Subscribe();
    void Unsubscribe();
    void SetUpColumn(const common::CodeID& code);
    void ShowTitleCount();
    // Writes a deal at index n; answers whether it made a new cell.
    bool WriteDeal(const common::DealTick& deal, int index);
    // A history batch (written from cell 0) or live deals (written at the end).
    void ReceiveDeals(int requestId, const common::Result& result, const std::vector<common::DealTick>& deals,
                      bool history);
    // Lays the list out again and asks for a repaint: of the whole list after a history batch
    // or when the cells in sight moved, else of the changed cells, the title and the bar only.
    void FinishBatch(bool toEnd, const std::vector<int>& changed);
    // Colours the written prices again when the record's previous close is no longer the one
    // they were coloured against; answers whether it did.
    bool RecolourPrices();

    common::PtrCodeProperty m_property;
    std::vector<double> m_cellPrices; // the price each cell shows
    double m_dCellsClose = 0;         // the previous close the cells are coloured against
    IMxColor* m_pColours = nullptr;
    uint64_t m_nLastDealTime = 0;
    std::string m_lastTimeText;
    int m_nShowCount = 0;
    bool m_bStarted = false;
    int m_nColumnWidth = 180;
    int m_nLayouts = 0;
    bool m_bLayingOut = false;
    int m_nTitleCount = 0; // the count of the last written cell
    int m_nTitleShown = 0; // the count the title shows (set where the panel paints)
    std::atomic<int> m_request{-1};
    std::recursive_mutex m_lock;
    std::shared_ptr<IQuoteWrapper> m_wrapper;
    std::shared_ptr<quoteboard::QuoteDataRelay> m_relay;
};
