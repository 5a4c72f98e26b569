// Text widths of the chart painters. A chart measures the same texts in every frame (axis
// values, dates, title values), and measuring lays the text out: each text is measured once per
// font, character spacing and thread and then read back.
#pragma once

#include <string>

#include "platform/wingdi.h"

// The extent of a single-line text in the DC's current font (GetTextExtentPoint32's answer).
SIZE MeasureChartText(HDC dc, const std::string& text);
