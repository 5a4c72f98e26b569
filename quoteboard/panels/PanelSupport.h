// What the instrument panels share: the message ids of their page, the rise and fall colours,
// the value formatter in its fixed text buffer, the main window, today's server date and the
// trading-day question, and the factory of the panel rows of the diagram-name table.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "common/CodeProperty.h"
#include "platform/wintypes.h"

class CDrawBase;
class CDrawTableBase;
class IMainWnd;
class ILexipack;
class IHistoryQuote;

namespace quoteboard::panels {

// Layout notices the panels answer.
constexpr unsigned kNoticeSelectDeals = 1001; // the trend-turning tick list's chosen rows
constexpr unsigned kNoticeStop = 1007;        // end every subscription
constexpr unsigned kNoticeDate = 1014;        // "Date"/"Time" of the day to list
constexpr unsigned kNoticeColours = 1015;     // colour scheme changed
constexpr unsigned kNoticeTrendSecurity = 1025;
constexpr unsigned kNoticeResubscribe = 1027;
constexpr unsigned kNoticeFonts = 1029;

// Table colour ids.
constexpr unsigned short kColourCaption = 2;
constexpr unsigned short kColourRise = 8;
constexpr unsigned short kColourEven = 9;
constexpr unsigned short kColourFall = 10;
constexpr unsigned short kColourVolume = 11;
constexpr unsigned short kColourLevelVolume = 14;
constexpr unsigned short kColourSeparator = 0x200;

// 8 above, 10 below, 9 equal.
unsigned short RiseFallColour(double value, double reference);
// As above, but equal within 0.001.
unsigned short RiseFallColourNear(double value, double reference);

// The value formatter into a 64-byte text: an empty text for a value that is not finite or too
// large to print, so bad server data never reaches the table as a number.
std::string FormatValue(double value, int64_t unit, int decimals, int flags);

// The security's price unit (its price scale as an integer; 1 for a scale below 1) and volume
// unit (shares per lot; 1 when unknown).
int64_t PriceUnit(const common::CodeProperty& property);
int64_t VolumeUnit(const common::CodeProperty& property);

// "hh:mm:ss" of a deal time yyyymmddhhmmssmmm; empty when the time does not print as 17 digits.
std::string DealClockText(uint64_t time);

// A text of the language service (the fallback without one or for an empty text).
std::string LanguageText(ILexipack* language, unsigned id, const char* fallback);

// The history router the panels ask directly: the stores' router, else the data centre's.
std::shared_ptr<IHistoryQuote> HistoryRouter();

// The service "IMainWnd" of the plug-in manager (null without one).
IMainWnd* MainWindow();
// Today's server date (yyyymmdd), else today's Beijing date of the local clock.
uint32_t ServerDate();
// Today is a trading day in the trade calendar (the stores' calendar when a host set one).
bool IsTradingDayToday();

// The point lies on one of the first `rowsUsed` cells of a one-column list: the rows that hold
// a deal, the only ones a click may choose.
bool OnUsedRow(CDrawTableBase& table, POINT point, int rowsUsed);

// The panel of a row of the diagram-name table, or null for a row that is not a panel.
CDrawBase* MakePanel(int row);

} // namespace quoteboard::panels
