// Data beyond the security's own bars: the reference index, finance fields, the live quote
// snapshot and the indicator service's per-bar series.
#include "FunctionHandlers.h"
#include "KernelSupport.h"

namespace formula {

namespace {

// Spreads one figure over the whole result: the count from IsDataReady sizes the fill, so past
// bars carry the same number as the last one. Returns 0 on a null item or result, 1 otherwise.
int constantPerBar(CFormulaCalcItem* item, CCalcDataInfo* out, double value)
{
    if (!item || !out)
        return 0;
    out->Fill(item->IsDataReady(), value);
    return 1;
}

// Sizes the result to the security's own bar count first, then lets GetIndexData write into it;
// that call's return value becomes the handler's.
int indexField(CFormulaCalcItem* item, CCalcDataInfo* out, uint16_t key)
{
    if (!item || !out)
        return 0;
    out->SetSize(item->IsDataReady());
    return item->GetIndexData(key, out);
}

// The finance field id of FINANCE(N); 0 when N has none.
int financeFieldFromNumber(long number)
{
    // Slot 0 is a filler so that N indexes the table directly: FINANCE(10) reads kFields[10],
    // which is 50015. The table has 37 entries, so the bound of 36 below must move with it.
    static const int kFields[] = {
        0,     40001, 40009, 40013, 40017, 40004, 40005, 40003, 40018, 40019, 50015, 50016, 50017,
        50018, 50036, 50019, 50020, 50023, 50008, 50022, 50028, 50029, 50037, 50030, 50031, 50038,
        50032, 50039, 50033, 50040, 50034, 50035, 50009, 50004, 50005, 50014, 50010};
    return number >= 1 && number <= 36 ? kFields[number] : 0;
}

// BIDVOL, ASKVOL, BIDPRICE, ASKPRICE, DYNAINFO and FINANCE: a value queried only when the
// number changes from bar to bar.
template <typename InRange, typename Query>
int numberedValue(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out,
                  InRange inRange, Query query)
{
    // The handlers differ only in inRange, which sees the number unrounded, and query, which gets
    // it rounded.
    HandlerArguments a(item, arguments, out);
    if (!a.evaluate({true}))
        return 0;
    const CCalcValue* number = a.cells(0);
    int n = a.length();
    int s = beginResult(out, n);
    // -1 fails the range test of each caller, so the first usable number always differs from it
    // and is queried.
    double lastNumber = -1, lastValue = 0;
    // When earlier cells are kept, the bar before the start supplies both the number and its
    // value, so an unchanged number carries on without a new query.
    if (s > 0) {
        lastNumber = number[s - 1].GetValue();
        lastValue = out->ValueAt(s - 1);
    }
    for (int i = s; i < n; ++i) {
        // A skipped bar leaves lastNumber alone: for 3, empty, 3 the second 3 reuses the value of
        // the first.
        double value = number[i].GetValue();
        if (IsInvalid(value) || !inRange(value))
            continue;
        // The comparison is on the unrounded number, so two different numbers that round alike are
        // still queried separately.
        if (value != lastNumber) {
            lastValue = query(roundPeriod(value));
            lastNumber = value;
        }
        out->SetValueAt(i, lastValue);
    }
    return 1;
}

} // namespace

// The INDEX handlers take no arguments and differ only in the key they pass on.
int evaluateINDEXO(CFormulaCalcItem* item, const NodeArray*, CCalcDataInfo* out)
{
    return indexField(item, out, KEY_OPEN);
}
int evaluateINDEXH(CFormulaCalcItem* item, const NodeArray*, CCalcDataInfo* out)
{
    return indexField(item, out, KEY_HIGH);
}
int evaluateINDEXL(CFormulaCalcItem* item, const NodeArray*, CCalcDataInfo* out)
{
    return indexField(item, out, KEY_LOW);
}
int evaluateINDEXC(CFormulaCalcItem* item, const NodeArray*, CCalcDataInfo* out)
{
    return indexField(item, out, KEY_CLOSE);
}
int evaluateINDEXV(CFormulaCalcItem* item, const NodeArray*, CCalcDataInfo* out)
{
    return indexField(item, out, KEY_VOLUME);
}
int evaluateINDEXA(CFormulaCalcItem* item, const NodeArray*, CCalcDataInfo* out)
{
    return indexField(item, out, KEY_AMOUNT);
}

// The number of advancing and of declining issues of the reference index, per bar.
int evaluateINDEXADV(CFormulaCalcItem* item, const NodeArray*, CCalcDataInfo* out)
{
    return indexField(item, out, KEY_INDEX_ADVANCING);
}

int evaluateINDEXDEC(CFormulaCalcItem* item, const NodeArray*, CCalcDataInfo* out)
{
    return indexField(item, out, KEY_INDEX_DECLINING);
}

int evaluateCAPITAL(CFormulaCalcItem* item, const NodeArray*, CCalcDataInfo* out)
{
    // The null test has to come before the call, because item->GetCapital() is evaluated before
    // constantPerBar can make its own check.
    return item ? constantPerBar(item, out, item->GetCapital()) : 0;
}

int evaluateFROMOPEN(CFormulaCalcItem* item, const NodeArray*, CCalcDataInfo* out)
{
    return item ? constantPerBar(item, out, item->GetDynaValue(0)) : 0;
}

int evaluateBUYVOL(CFormulaCalcItem* item, const NodeArray*, CCalcDataInfo* out)
{
    return item ? constantPerBar(item, out, item->GetDynaValue(23)) : 0;
}

int evaluateSELLVOL(CFormulaCalcItem* item, const NodeArray*, CCalcDataInfo* out)
{
    return item ? constantPerBar(item, out, item->GetDynaValue(22)) : 0;
}

// Each order book handler accepts levels up to 5 and adds its OFFSET to the rounded level to get
// the quote index.
#define QUORVIN_ORDER_BOOK(NAME, OFFSET)                                                           \
    int evaluate##NAME(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)     \
    {                                                                                              \
        return numberedValue(                                                                      \
            item, arguments, out, [](double n) { return n > 0 && n <= 5; },                        \
            [item](long n) { return item->GetDynaValue(static_cast<int>(n) + OFFSET); });          \
    }
// The offsets lie 5 apart so the blocks don't overlap: BIDVOL(1) to BIDVOL(5) read 41 to 45,
// ASKVOL(1) starts at 46, BIDPRICE(1) at 51 and ASKPRICE(1) at 56.
QUORVIN_ORDER_BOOK(BIDVOL, 40)
QUORVIN_ORDER_BOOK(ASKVOL, 45)
QUORVIN_ORDER_BOOK(BIDPRICE, 50)
QUORVIN_ORDER_BOOK(ASKPRICE, 55)
#undef QUORVIN_ORDER_BOOK

int evaluateDYNAINFO(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    return numberedValue(
        item, arguments, out, [](double n) { return n > 0 && n <= 40; },
        [item](long n) { return item->GetDynaValue(static_cast<int>(n)); });
}

// A number without a field, and a field the finance record does not hold, give the invalid
// value, never a silent 0.
int evaluateFINANCE(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    return numberedValue(
        item, arguments, out, [](double n) { return n >= 0; },
        [item](long n) {
            // 0 and 37 both pass the range test, get field 0 here and so yield kInvalidValue
            // without a finance query. A negative number never gets this far.
            int field = financeFieldFromNumber(n);
            return field ? item->GetFinanceValue(field) : kInvalidValue;
        });
}

// Copies a whole service series instead of computing bar by bar; the arguments must be non-null
// but are not evaluated.
int evaluateHLBL(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    if (!item || !arguments || !out)
        return 0;
    int n = item->IsDataReady();
    const CCalcValueArray& ratios = item->GetServiceSeries(SERVICE_PROFIT_RATIO, 0);
    // Cells are matched to bars by position alone, so a series of another length is refused as a
    // whole.
    if (n <= 0 || static_cast<int>(ratios.size()) != n)
        return 0;
    out->SetValues(ratios);
    return 1;
}

int evaluateCAPAMO(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    HandlerArguments a(item, arguments, out);
    if (!a.evaluate({true, true}))
        return 0;
    int n = a.length();
    int s = beginResult(out, n);
    for (int i = s; i < n; ++i) {
        if (!a.cells(0)[i].IsValid() || !a.cells(1)[i].IsValid())
            continue;
        long size = roundPeriod(a.cells(0)[i].GetValue()),
             side = roundPeriod(a.cells(1)[i].GetValue());
        // These bounds keep the key below within 0 to 7.
        if (size < 0 || size > 3 || side < 0 || side > 1)
            continue;
        // Size and side are packed into one key: size 2 with side 1 gives 2 * 2 + 1 = 5. The
        // series is looked up on each bar because both arguments may change from bar to bar.
        const CCalcValueArray& flow =
            item->GetServiceSeries(SERVICE_CAPITAL_FLOW, static_cast<int>(2 * size + side));
        // A series of the wrong length only leaves this bar unwritten; the handler still returns
        // 1, unlike HLBL.
        if (static_cast<int>(flow.size()) == n)
            out->SetValueAt(i, flow[static_cast<size_t>(i)].GetValue());
    }
    return 1;
}

int evaluateVALUEMULTI(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    HandlerArguments a(item, arguments, out);
    // Zero bars count as failure here, whereas CAPAMO returns 1 for them once its arguments
    // evaluate.
    if (!a.evaluate({true}) || a.length() == 0)
        return 0;
    int n = a.length();
    int s = beginResult(out, n);
    int rights = item->GetRightsMode();
    for (int i = s; i < n; ++i) {
        if (!a.cells(0)[i].IsValid())
            continue;
        long line = roundPeriod(a.cells(0)[i].GetValue());
        // The line is tested after rounding. Rights mode 2 has no valuation series, so no bar is
        // written under it.
        if ((line != 0 && line != 1) || rights == 2)
            continue;
        int key = rights == 0 ? static_cast<int>(line) : 2 + static_cast<int>(line);
        const CCalcValueArray& valuation = item->GetServiceSeries(SERVICE_VALUATION, key);
        if (static_cast<int>(valuation.size()) == n)
            out->SetValueAt(i, valuation[static_cast<size_t>(i)].GetValue());
    }
    return 1;
}

} // namespace formula
