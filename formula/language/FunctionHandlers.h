// Handlers of the built-in functions, one family per source file.
#pragma once

#include "BuiltinFunction.h"

namespace formula {

// Handlers behind the built-in function names, all with one signature so that a table row can hold
// any of them as a plain FunctionHandler. A handler receives its arguments as unevaluated nodes,
// evaluates them through the calculation item and writes one cell per bar into out. It returns 1
// once out holds the result and 0 when an argument could not be evaluated, and the caller must not
// read out as a result after a 0. A new handler needs its declaration here as well as a table row,
// since the rows refer to it by name.
int evaluateOPEN(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out);
int evaluateHIGH(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out);
int evaluateLOW(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out);
int evaluateCLOSE(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out);
int evaluateVOL(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out);
int evaluateAMOUNT(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out);
int evaluateDDX(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out);
int evaluateDDY(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out);
int evaluateDDZ(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out);
int evaluatePERIOD(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out);
int evaluateDATE(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out);
int evaluateDAY(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out);
int evaluateHOUR(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out);
int evaluateMINUTE(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out);
int evaluateMONTH(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out);
int evaluateTIME(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out);
int evaluateYEAR(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out);
int evaluateWEEKDAY(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out);
// The signature does not say how many arguments a handler reads; that number stands in the
// function's table row. A handler that starts reading another argument needs its row changed with
// it, or the two disagree without any compile error.
int evaluateDMA(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out);
int evaluateEMA(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out);
int evaluateMA(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out);
int evaluateMEMA(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out);
int evaluateEXPMEMA(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out);
int evaluateSMA(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out);
int evaluateTMA(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out);
int evaluateWMA(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out);
int evaluateXMA(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out);

} // namespace formula
