// Drawing functions: mark bars of the result with drawing extras, an anchor price in the value
// and style bits that tell the chart how to read the series.
#include "FunctionHandlers.h"
#include "KernelSupport.h"

namespace formula {

namespace {

constexpr int kDrawingStyle = SERIES_DRAWING_ITEMS | SERIES_NO_TEXT;
constexpr int kBackgroundStyle = SERIES_BACKGROUND | SERIES_NO_TEXT;

// An invalid cell counts as unset, while a negative value counts as set.
bool notZero(double value)
{
    return !IsInvalid(value) && value != 0.0;
}

uint8_t byteOf(double value)
{
    // The range test is negated so that NaN, which fails both comparisons, also gives 0. The bound
    // lies just inside the int64_t range, because converting a double beyond that range is
    // undefined.
    if (!(value < 9.2e18 && value > -9.2e18))
        return 0;
    // The fraction is dropped first, then the low eight bits are kept: 2.9 gives 2, 300 gives 44
    // and -1 gives 255.
    return static_cast<uint8_t>(static_cast<int64_t>(value) & 0xFF);
}

CCalcDrawExtra newExtra(uint8_t kind)
{
    CCalcDrawExtra extra;
    extra.kind = kind;
    return extra;
}

} // namespace

int evaluateDRAWICON(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    HandlerArguments a(item, arguments, out);
    if (!a.evaluate({false, false, false}))
        return 0;
    int n = a.length();
    int s = beginResult(out, n);
    out->AddStyle(kDrawingStyle);
    for (int i = s; i < n; ++i) {
        CCalcValue& cell = out->Cells()[i];
        // The price is stored before the tests below, so bars without an icon have a value too.
        cell.SetValue(a.cells(1)[i].GetValue());
        double type = a.cells(2)[i].GetValue();
        if (!notZero(a.cells(0)[i].GetValue()) || IsInvalid(type) || type <= 0 || type > 17)
            continue;
        CCalcDrawExtra extra = newExtra(1);
        // Whole types 1 to 17 are stored counting from zero, so type 17 goes out as 16.
        extra.param1 = static_cast<uint8_t>(byteOf(type) - 1);
        out->SetExtra(i, std::move(extra));
    }
    return 1;
}

int evaluateDRAWTEXT(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    HandlerArguments a(item, arguments, out);
    if (!a.evaluate({false, false}))
        return 0;
    // One text serves the whole series, so it is read from the third argument's node and not bar
    // by bar. A missing argument or a node without data gives an empty text, and the marks are
    // still set.
    const COperateNodeElement* textNode = arguments->size() > 2 ? (*arguments)[2] : nullptr;
    std::string text = textNode && textNode->m_data ? textNode->m_data->GetText() : std::string();
    int n = a.length();
    int s = beginResult(out, n);
    out->AddStyle(kDrawingStyle);
    for (int i = s; i < n; ++i) {
        CCalcValue& cell = out->Cells()[i];
        double price = a.cells(1)[i].GetValue();
        cell.SetValue(price);
        if (!notZero(a.cells(0)[i].GetValue()) || IsInvalid(price))
            continue;
        CCalcDrawExtra extra = newExtra(3);
        extra.text = text;
        out->SetExtra(i, std::move(extra));
    }
    return 1;
}

int evaluatePOLYLINE(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    HandlerArguments a(item, arguments, out);
    if (!a.evaluate({false, false}))
        return 0;
    int n = a.length();
    int s = beginResult(out, n);
    out->AddStyle(kDrawingStyle);
    for (int i = s; i < n; ++i) {
        CCalcValue& cell = out->Cells()[i];
        double price = a.cells(1)[i].GetValue();
        cell.SetValue(price);
        if (notZero(a.cells(0)[i].GetValue()) && !IsInvalid(price))
            out->SetExtra(i, newExtra(4));
    }
    return 1;
}

int evaluateDRAWKLINE(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    HandlerArguments a(item, arguments, out);
    if (!a.evaluate({false, false, false, false}))
        return 0;
    int n = a.length();
    int s = beginResult(out, n);
    out->AddStyle(kDrawingStyle);
    for (int i = s; i < n; ++i) {
        CCalcValue& cell = out->Cells()[i];
        cell.SetValue(a.cells(0)[i].GetValue());
        CCalcDrawExtra extra = newExtra(10);
        // Invalid values are pushed as well, so the extra holds three entries in argument order
        // and a position identifies its argument.
        for (size_t k = 1; k < 4; ++k)
            extra.values.push_back(a.cells(k)[i].GetValue());
        out->SetExtra(i, std::move(extra));
    }
    return 1;
}

int evaluateSTICKLINE(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    HandlerArguments a(item, arguments, out);
    if (!a.evaluate({false, false, false, false, false}))
        return 0;
    int n = a.length();
    int s = beginResult(out, n);
    out->AddStyle(kDrawingStyle);
    for (int i = s; i < n; ++i) {
        double first = a.cells(1)[i].GetValue(), second = a.cells(2)[i].GetValue();
        // Unlike in DRAWICON, nothing is written to the cell of a bar that fails here, so it stays
        // as beginResult left it.
        if (!notZero(a.cells(0)[i].GetValue()) || IsInvalid(first) || IsInvalid(second))
            continue;
        double width = a.cells(3)[i].GetValue();
        double empty = a.cells(4)[i].GetValue();
        // A missing or negative width becomes 0 before byteOf sees it, which would turn -1 into
        // 255.
        if (IsInvalid(width) || width < 0)
            width = 0;
        CCalcDrawExtra extra = newExtra(5);
        extra.param1 = byteOf(width);
        // An invalid flag counts as set here, the opposite of how notZero treats an invalid
        // condition.
        extra.param2 = (IsInvalid(empty) || empty != 0.0) ? 1 : 0;
        extra.values.push_back(second);
        CCalcValue& cell = out->Cells()[i];
        cell.SetValue(first);
        out->SetExtra(i, std::move(extra));
    }
    return 1;
}

// The mark sits on the start bar but needs the distance and price of a later end bar. New bars can
// therefore change an old bar's mark, which is why the result is rebuilt from bar 0.
int evaluateDRAWLINE(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    HandlerArguments a(item, arguments, out);
    if (!a.evaluateWhole({false, false, false, false, false}))
        return 0;
    int n = a.length();
    beginWholeResult(out, n);
    out->AddStyle(kDrawingStyle);
    const CCalcValue *startCondition = a.cells(0), *startPrice = a.cells(1);
    const CCalcValue *endCondition = a.cells(2), *endPrice = a.cells(3), *expand = a.cells(4);
    int i = 0;
    while (i < n) {
        if (!notZero(startCondition[i].GetValue()) || !startPrice[i].IsValid()) {
            ++i;
            continue;
        }
        double type = expand[i].GetValue();
        if (IsInvalid(type) || type < 0 || type > 3)
            type = 0;
        CCalcDrawExtra extra = newExtra(2);
        extra.param3 = byteOf(type);
        CCalcValue& cell = out->Cells()[i];
        cell.SetValue(startPrice[i].GetValue());
        int j = i + 1;
        // The search begins one bar after the start, so a bar that meets both conditions cannot
        // close its own segment. End bars without a valid price are passed over.
        while (j < n && !(notZero(endCondition[j].GetValue()) && endPrice[j].IsValid()))
            ++j;
        if (j >= n) {
            // An open segment keeps its start mark.
            out->SetExtra(i, std::move(extra));
            // No end exists after bar i, so a later start could not be closed either. Stopping
            // leaves this as the one open mark.
            break;
        }
        int distance = j - i;
        // The distance is split into two bytes, low byte first: 300 bars give param1 = 44 and
        // param2 = 1. Sixteen bits hold at most 65535 bars.
        extra.param1 = static_cast<uint8_t>(distance & 0xFF);
        extra.param2 = static_cast<uint8_t>((distance >> 8) & 0xFF);
        extra.values.push_back(endPrice[j].GetValue());
        out->SetExtra(i, std::move(extra));
        // Starts inside a segment or on its end bar are ignored. With starts at 3 and 5 and an end
        // at 8, there is one segment of distance 5 and the scan resumes at 9.
        i = j + 1;
    }
    return 1;
}

namespace {

// Evaluates a condition and a colour argument into locals; false when either fails.
bool conditionAndColour(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out,
                        CCalcDataInfo& condition, CCalcDataInfo& colour)
{
    if (!item || !arguments || !out || arguments->size() < 2)
        return false;
    condition.SetDoneCount(out->GetDoneCount());
    colour.SetDoneCount(out->GetDoneCount());
    return item->CalcNode((*arguments)[0], &condition) && item->CalcNode((*arguments)[1], &colour);
}

} // namespace

int evaluateDRAWGBK(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    CCalcDataInfo condition, colour;
    if (!conditionAndColour(item, arguments, out, condition, colour))
        return 0;
    int n = condition.GetSize();
    if (n <= 0)
        return 0;
    int s = beginResult(out, n);
    out->AddStyle(kBackgroundStyle);
    // The first entry tells two layouts apart: 0 with a single colour in record[1], or 1 with
    // three gradient values after it. A colour argument with neither style leaves all zeros; one
    // with both counts as a single colour.
    int record[4] = {0, 0, 0, 0};
    if (colour.GetStyle() & SERIES_OWN_COLOUR) {
        record[1] = colour.GetColor();
    } else if (colour.GetStyle() & SERIES_STRIP) {
        record[0] = 1;
        record[1] = colour.m_gradient[0];
        record[2] = colour.m_gradient[1];
        record[3] = colour.m_gradient[2];
    }
    for (int k = 0; k < 4; ++k)
        out->m_background[k] = record[k];
    for (int i = s; i < n; ++i)
        if (holds(condition.ValueAt(i)))
            out->SetExtra(i, newExtra(11));
    return 1;
}

// The last bar alone decides. If its condition fails, the handler returns 0 before out is changed;
// otherwise each bar from s on is marked, whatever its own condition says.
int evaluateDRAWGBKLAST(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    CCalcDataInfo condition, colour;
    if (!conditionAndColour(item, arguments, out, condition, colour))
        return 0;
    int n = condition.GetSize();
    if (n <= 0 || !holds(condition.ValueAt(n - 1)))
        return 0;
    int s = beginResult(out, n);
    out->AddStyle(kBackgroundStyle);
    if (colour.GetStyle() & SERIES_OWN_COLOUR) {
        out->AddStyle(SERIES_OWN_COLOUR);
        out->SetColor(colour.GetColor());
    } else if (colour.GetStyle() & SERIES_STRIP) {
        out->AddStyle(SERIES_STRIP);
        for (int k = 0; k < 3; ++k)
            out->m_gradient[k] = colour.m_gradient[k];
    }
    for (int i = s; i < n; ++i)
        out->SetExtra(i, newExtra(11));
    return 1;
}

int evaluateSETMAINKCOLOR(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    if (!item || !arguments || !out || arguments->size() < 4)
        return 0;
    // Every bar is walked from bar 0, so the conditions are evaluated in full.
    CCalcDataInfo first(-1), firstColour(-1), second(-1), secondColour(-1);
    if (!item->CalcNode((*arguments)[0], &first) ||
        !item->CalcNode((*arguments)[1], &firstColour) ||
        !item->CalcNode((*arguments)[2], &second) ||
        !item->CalcNode((*arguments)[3], &secondColour))
        return 0;
    if (first.GetSize() != second.GetSize())
        return 0;
    int n = first.GetSize();
    beginWholeResult(out, n);
    out->AddStyle(SERIES_MAIN_COLOURS | SERIES_NO_TEXT);
    double c1 = firstColour.GetColor(), c2 = secondColour.GetColor();
    int last = -1;
    for (int i = 0; i < n; ++i) {
        // The first condition wins when both hold. Bars before the first signal take the opposite
        // colour: if it comes at bar 3 from the first condition, bars 0 to 2 get c2 and bar 3 gets
        // c1.
        if (holds(first.ValueAt(i))) {
            out->SetValueAt(i, c1);
            for (int j = last + 1; j < i; ++j)
                out->SetValueAt(j, c2);
            last = i;
        } else if (holds(second.ValueAt(i))) {
            out->SetValueAt(i, c2);
            for (int j = last + 1; j < i; ++j)
                out->SetValueAt(j, c1);
            last = i;
        } else if (last >= 0) {
            // Here last is i - 1, so the previous bar's colour is carried on until the other
            // condition takes over. Advancing last keeps the loops above from repainting these
            // bars at the next signal.
            out->SetValueAt(i, out->ValueAt(last));
            last = i;
        }
    }
    return 1;
}

} // namespace formula
