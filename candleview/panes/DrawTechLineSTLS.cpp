/*
 * Marks bars of the chart whose dates come from a subscribed quote service, on top of the lines an
 * indicator formula produced. A calculation subscribes when there is no live request or the
 * owner's security changed, then fills two lines and marks them. The answer arrives in a callback
 * that stores the dates and raises a flag; the next draw marks the existing lines again without
 * recalculating. One lock guards the subscription and another the dates, and neither is taken
 * while the other is held.
 */
#include "DrawTechLineSTLS.h"

#include <cstring>

#include "BarTime.h"
#include "ManagerBase.h"
#include "datacenter/ICodePropertyMng.h"
#include "formula/FormulaLine.h"
#include "formula/IFormulaCalc.h"

using formula::FormulaLine;
using formula::MxDrawDataOther;

namespace {

// Recognises the two forms markLines writes, so that stale marks can be removed while other
// annotations on a cell stay.
bool isMark(const MxDrawDataOther* extra)
{
    return extra && ((extra->kind == 3 && std::strcmp(extra->text, "加") == 0) || (extra->kind == 1 && extra->p1 == 3));
}

} // namespace

CDrawTechLineSTLS::CDrawTechLineSTLS(CManagerBase* owner, IRegionNode* regionNode, int pointCount, float barWidth,
                                     QuoteFactory factory)
    : CDrawTechLine(owner, regionNode, pointCount, barWidth), m_factory(std::move(factory))
{
    if (!m_factory)
        m_factory = [] { return ISTLSQuote::create(); };
}

// unsubscribe takes the subscription lock itself, so it has to finish before the lock is taken
// here; the mutex is not recursive.
CDrawTechLineSTLS::~CDrawTechLineSTLS()
{
    unsubscribe();
    std::lock_guard<std::mutex> lock(m_subscriptionLock);
    if (m_quote) {
        m_quote->release();
        m_quote = nullptr;
    }
}

// Replaces any live request with one for the owner's current security. With no quote object or no
// code it leaves no request active, so the next calculation tries again.
void CDrawTechLineSTLS::subscribe()
{
    std::lock_guard<std::mutex> lock(m_subscriptionLock);
    if (!m_quote)
        m_quote = m_factory();
    if (!m_quote)
        return;
    // The old security's subscription ends before the new one starts.
    if (m_requestId != -1) {
        m_quote->unsubscribe(m_requestId);
        m_requestId = -1;
    }
    const common::CodeProperty* code = m_owner ? m_owner->GetCodeRecord() : nullptr;
    if (!code || code->codeId.code.empty())
        return;
    const int id = m_quote->generateRequestID();
    STLSQuoteSubscribe request;
    request.code = code->codeId;
    request.callBacker = this;
    // The id is stored before the call because the callback drops answers whose id does not match;
    // on failure it goes back to -1.
    m_requestId = id;
    if (m_quote->subscribe(id, request).success)
        m_subscribed = code->codeId;
    else
        m_requestId = -1;
}

// Leaves m_subscribed in place: SetStyle reads it to decide whether showing the pane should
// subscribe again.
void CDrawTechLineSTLS::unsubscribe()
{
    std::lock_guard<std::mutex> lock(m_subscriptionLock);
    if (m_requestId != -1 && m_quote) {
        m_quote->unsubscribe(m_requestId);
        m_requestId = -1;
    }
}

void CDrawTechLineSTLS::SetStyle(DWORD style)
{
    if (style != 0) {
        bool before;
        {
            // The lock ends with this scope since subscribe locks the same mutex.
            std::lock_guard<std::mutex> lock(m_subscriptionLock);
            before = !m_subscribed.code.empty();
        }
        if (before)
            subscribe();
    } else {
        unsubscribe();
    }
    CDrawTechLine::SetStyle(style);
}

std::set<uint32_t> CDrawTechLineSTLS::Dates()
{
    std::lock_guard<std::mutex> lock(m_dataLock);
    return m_dates;
}

void CDrawTechLineSTLS::onSTLSQuote(int requestId, const common::Result& result, const std::vector<int>& dates)
{
    {
        // A late answer for a replaced security, or a failure, never replaces the dates.
        std::lock_guard<std::mutex> lock(m_subscriptionLock);
        if (requestId == -1 || requestId != m_requestId || !result.success)
            return;
    }
    {
        std::lock_guard<std::mutex> lock(m_dataLock);
        // A successful answer replaces the whole list, so an empty one clears the dates and the
        // next marking removes the old marks.
        m_dates.clear();
        for (int d : dates)
            if (d > 0)
                m_dates.insert(uint32_t(d));
    }
    // The lines are marked again on the UI thread, under the chart's lock.
    m_datesChanged = true;
    if (m_owner)
        m_owner->Invalidate(RECT{});
}

// Copies the code under the lock, so the store lookup runs without holding it.
double CDrawTechLineSTLS::priceUnit()
{
    common::CodeID subscribed;
    {
        std::lock_guard<std::mutex> lock(m_subscriptionLock);
        subscribed = m_subscribed;
    }
    // The subscribed security's unit from the code-property store; 1000 when it is not there.
    if (ICodePropertyMng* store = ICodePropertyMng::instance()) {
        common::PtrCodeProperty property;
        if (store->getCodeProperty(subscribed, property).success && property && property->priceScale > 0)
            return property->priceScale;
    }
    return 1000;
}

// The caller holds m_dataLock, as m_dates is read here. Running it twice with the same dates gives
// the same marks.
void CDrawTechLineSTLS::markLines(std::vector<FormulaLine*>& lines, double unit)
{
    const auto* all = bars();
    if (!all || lines.size() < 2)
        return;
    for (size_t k = 0; k < 2; ++k) {
        FormulaLine* line = lines[k];
        if (!line || !line->values)
            continue;
        // The line and the bars can differ in length, so only indexes present in both are touched.
        const int n = std::min(line->count, int(all->size()));
        for (int i = 0; i < n; ++i) {
            formula::MxDrawData& cell = line->values[i];
            const uint32_t date = uint32_t(BarDateOf((*all)[size_t(i)].time));
            if (m_dates.count(date) == 0) {
                // A mark of an earlier date list goes.
                if (isMark(cell.other)) {
                    cell.FreeOther();
                    cell.value = formula::kChartEmptyValue;
                }
                continue;
            }
            // Puts the mark 10% below the bar's low in displayed price: a low of 10000 with unit
            // 1000 gives 9.0.
            cell.value = (*all)[size_t(i)].low * 0.9 / unit;
            cell.FreeOther();
            cell.other = new MxDrawDataOther();
            cell.other->value = formula::kChartEmptyValue;
            if (k == 0) {
                cell.other->kind = 3;
                std::strcpy(cell.other->text, "加");
            } else {
                cell.other->kind = 1;
                cell.other->p1 = 3;
            }
        }
    }
}

int CDrawTechLineSTLS::CalcSignalFormulas(std::vector<FormulaLine*>& lines, std::vector<FormulaLine*>&)
{
    bool subscribed, moved;
    {
        std::lock_guard<std::mutex> lock(m_subscriptionLock);
        subscribed = m_requestId != -1;
        const common::CodeProperty* code = m_owner ? m_owner->GetCodeRecord() : nullptr;
        moved = code && (code->codeId.code != m_subscribed.code || code->codeId.market != m_subscribed.market);
    }
    if (!subscribed || moved)
        subscribe();
    // Read before m_dataLock is taken, because priceUnit needs the subscription lock.
    const double unit = priceUnit();
    std::lock_guard<std::mutex> lock(m_dataLock);
    UpdateCaption();
    freeResults(lines);
    const auto* all = bars();
    if (!all || all->empty())
        return 0;
    for (int k = 0; k < 2; ++k) {
        auto* line = new FormulaLine();
        line->Resize(int(all->size()));
        line->style |= 0x200100;
        lines.push_back(line);
    }
    if (m_calc)
        m_calc->GetResult(GetIndicatorName(), 1, &lines);
    // Marking comes after the formula, whose values it overwrites on the marked dates.
    markLines(lines, unit);
    return 0;
}

BOOL CDrawTechLineSTLS::Draw(HDC dc)
{
    const double unit = priceUnit();
    std::lock_guard<std::mutex> lock(m_dataLock);
    // The flag is cleared before marking, so dates arriving later raise it again for another draw.
    if (m_datesChanged.exchange(false)) {
        std::lock_guard<std::mutex> lines(m_resultLock);
        markLines(m_tradeResults, unit);
    }
    return CDrawTechLine::Draw(dc);
}
