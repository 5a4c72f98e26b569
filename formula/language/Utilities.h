// Small shared routines of the formula plug-in.
#pragma once

#include <string>
#include <vector>

namespace formula {

// Cuts the text at every delimiter character; only non-empty pieces. Returns their count.
int SplitToStringArray(const std::string& text, const char* delimiters,
                       std::vector<std::string>* out);
// "%s-%d" of name and kind.
std::string MakeFormulaKey(const std::string& name, int kind);
// Output-line style bits to the drawing style bits that charts read.
int ConvertLineStyle(int style);
// The PERIOD number of a chart period code.
unsigned short PeriodNumberFromCode(short code);
// Drops trailing zeros after a decimal point, then a trailing point.
std::string TrimNumberText(const std::string& text);

// Shared by the handlers: |x| <= 1e-5.
inline bool IsNearZero(double x)
{
    return x <= 1e-5 && x >= -1e-5;
}
// Modes 0 <, 1 <=, 2 >, 3 >=, 4 ==, 5 != with the tolerance 1e-6.
int CompareWithTolerance(double a, double b, int mode);
// Chart period code of a period name ("DAY" 16, "WEEK" 128...), -1 when unknown.
short PeriodCodeFromName(const std::string& name);

} // namespace formula
