// The interpreter of server-computed indicator data: one special indicator's series (value
// lines, line descriptors and per-bar signals) becomes the FormulaLine records an indicator pane
// paints like any formula output. Value lines are drawn as series, signal lines (style 0x100)
// as drawing items, background lines (0x400) as bands; the K-line colour line (0x800) is not
// drawn, the chart copies its colour list to the K-line pane.
#pragma once

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "datacenter/IndicatorRecords.h"
#include "formula/FormulaLine.h"
#include "platform/wintypes.h"

class IMxColor;

// The server's signal data of one indicator.
using IndicatorSignalData = feedstore::IndicatorSeries;

// The lines built during one interpretation, in order of creation (or of their last move).
using OutputLineEntries = std::vector<std::pair<std::string, formula::FormulaLine*>>;

// New records, owned by the caller (delete each). An indicator without bars gives lines with no
// cells.
std::vector<formula::FormulaLine*> parseFormulaOutput(const std::string& indicatorName,
                                                      const IndicatorSignalData* data);

// The entry of the name; a found entry moves to the end when order > 0 and it is not last; an
// unknown name gets a new line of one empty cell per bar record.
formula::FormulaLine* GetOrAddOutputLine(const std::string& name, OutputLineEntries& entries,
                                         const IndicatorSignalData* data, int order);

// "r,g,b" or "r,g,b,a" (the alpha is dropped; every component keeps its low 8 bits); any other
// count of parts gives black.
COLORREF ParseColorText(const std::string& text);

// The configuration's colour section, looked up once and kept for the process (null without the
// configuration service).
IMxColor* GetColorConfig();
// Replaces the kept section (tests; null makes the next call look it up again).
void SetColorConfig(IMxColor* section);
// Default colour n of the indicator lines: configuration colour 1202 + n, white without it.
COLORREF DefaultLineColour(int n);
