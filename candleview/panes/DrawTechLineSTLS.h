// CDrawTechLineSTLS: the indicator pane of the stock-picking indicator "Stallis". Besides its
// formula's lines it marks every bar whose trading day the STLS date service lists for the
// chart's security: a text item "加" and an icon at 90 % of the bar's low. The chart lays it
// hidden over the main pane, in the main pane's range.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <set>

#include "DrawTechLine.h"
#include "common/CodeID.h"
#include "datacenter/ISTLSQuote.h"

class CDrawTechLineSTLS : public CDrawTechLine, public common::STLSQuoteCallBacker {
public:
    using QuoteFactory = std::function<ISTLSQuote*()>;
    // factory makes the date service object (ISTLSQuote::create when empty).
    CDrawTechLineSTLS(CManagerBase* owner, IRegionNode* regionNode, int pointCount, float barWidth,
                      QuoteFactory factory = {});
    ~CDrawTechLineSTLS() override;

    void SetStyle(DWORD style) override;
    BOOL Draw(HDC dc) override;
    int CalcSignalFormulas(std::vector<formula::FormulaLine*>& lines,
                           std::vector<formula::FormulaLine*>& second) override;
    void onSTLSQuote(int requestId, const common::Result& result, const std::vector<int>& dates) override;

    int RequestId() const { return m_requestId; }
    std::set<uint32_t> Dates();

private:
    void subscribe();
    void unsubscribe();
    // Marks the bars of the date set in the first two lines (the caller holds the data mutex;
    // the unit is read before it, so the two mutexes are never held together).
    void markLines(std::vector<formula::FormulaLine*>& lines, double unit);
    double priceUnit();

    std::mutex m_subscriptionLock;
    std::mutex m_dataLock;
    int m_requestId = -1;
    std::set<uint32_t> m_dates;
    common::CodeID m_subscribed;
    ISTLSQuote* m_quote = nullptr;
    QuoteFactory m_factory;
    std::atomic<bool> m_datesChanged{false};
};
