// The 22 operator handlers, keyed by node id in the operator map.
#pragma once

#include "BuiltinFunction.h"

namespace formula {

int operateNumber(COperateNodeElement* node, CFormulaCalcItem* item, CCalcDataInfo* out);
int operateVariable(COperateNodeElement* node, CFormulaCalcItem* item, CCalcDataInfo* out);
int operateParameter(COperateNodeElement* node, CFormulaCalcItem* item, CCalcDataInfo* out);
int operateCall(COperateNodeElement* node, CFormulaCalcItem* item, CCalcDataInfo* out);
int operateStyleCall(COperateNodeElement* node, CFormulaCalcItem* item, CCalcDataInfo* out);
int operateNot(COperateNodeElement* node, CFormulaCalcItem* item, CCalcDataInfo* out);
int operatePower(COperateNodeElement* node, CFormulaCalcItem* item, CCalcDataInfo* out);
int operateMultiply(COperateNodeElement* node, CFormulaCalcItem* item, CCalcDataInfo* out);
int operateDivide(COperateNodeElement* node, CFormulaCalcItem* item, CCalcDataInfo* out);
int operateAdd(COperateNodeElement* node, CFormulaCalcItem* item, CCalcDataInfo* out);
int operateSubtract(COperateNodeElement* node, CFormulaCalcItem* item, CCalcDataInfo* out);
int operateAbsolute(COperateNodeElement* node, CFormulaCalcItem* item, CCalcDataInfo* out);
int operateLess(COperateNodeElement* node, CFormulaCalcItem* item, CCalcDataInfo* out);
int operateGreater(COperateNodeElement* node, CFormulaCalcItem* item, CCalcDataInfo* out);
int operateEqual(COperateNodeElement* node, CFormulaCalcItem* item, CCalcDataInfo* out);
int operateLessEqual(COperateNodeElement* node, CFormulaCalcItem* item, CCalcDataInfo* out);
int operateGreaterEqual(COperateNodeElement* node, CFormulaCalcItem* item, CCalcDataInfo* out);
int operateNotEqual(COperateNodeElement* node, CFormulaCalcItem* item, CCalcDataInfo* out);
int operateAnd(COperateNodeElement* node, CFormulaCalcItem* item, CCalcDataInfo* out);
int operateOr(COperateNodeElement* node, CFormulaCalcItem* item, CCalcDataInfo* out);
int operateStyleList(COperateNodeElement* node, CFormulaCalcItem* item, CCalcDataInfo* out);
int operateReference(COperateNodeElement* node, CFormulaCalcItem* item, CCalcDataInfo* out);

// An expression of +, -, *, / and two-argument MAX and MIN, and ABS, one of whose operands is
// itself such an expression (MAX(C-LC,0), A/B*100), computed in one pass over the bars: the
// operands that are not such expressions are evaluated first, in the order a nested pass
// evaluates them, and then every cell goes through the whole expression, block by block, with
// the same operation per cell as the handlers (so the same bits). -1 when the node is not such
// an expression, or too large: the caller computes it as usual.
int evaluateElementwise(CFormulaCalcItem* item, COperateNodeElement* node, CCalcDataInfo* out);
// The same for a call of MAX or MIN (two arguments) or ABS (one), by its handler.
int evaluateElementwiseCall(CFormulaCalcItem* item, FunctionHandler handler,
                            const NodeArray* arguments, CCalcDataInfo* out);

// Cross-period alignment: converts a date-time (date * 1e9 + time * 1000) to the K-line time
// of the bar of the period that holds it. Provided by the common library's K-line slicing.
using KlineTimeConverter = unsigned long long (*)(unsigned long long dateTime, int termKind);
// The slicing term kind of a chart period code; false for codes without one.
bool PeriodTermFromCode(short code, int& termKind);
void SetKlineTimeConverter(KlineTimeConverter converter);

// The K-line time of the bar of the term that holds a date (YYYYMMDD) and time (HHMMSS); 0 when
// no converter is installed.
unsigned long long KlineTimeOf(double date, double time, int termKind);

// Moves the cursor over the other period's bars to the one that holds the own bar.
bool AlignToPeriodBar(double date, double time, const CCalcValueArray& otherDates,
                      const CCalcValueArray& otherTimes, short periodCode, size_t& cursor);

} // namespace formula
