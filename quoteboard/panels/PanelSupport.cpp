/*
 * Turns raw quote values into the colours and texts of a panel table, and answers the panels'
 * questions about services, dates and clicks. Scales, lot sizes, amounts and deal times are
 * checked before they are cast or cut into text; a bad one becomes a unit of 1 or an empty text.
 * The history router and the trade calendar come from the stores when set there, else from the
 * shared instance.
 */
#include "PanelSupport.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "QuoteboardModule.h"
#include "chartbase/DrawTableBase.h"
#include "common/TimeHelper.h"
#include "common/TradeCalendar.h"
#include "datacenter/IHistoryQuote.h"
#include "host/IMainWnd.h"
#include "lang/ILexipack.h"
#include "modhost/IModulePluginMgr.h"
#include "util/ValueFormatter.h"

namespace quoteboard::panels {

unsigned short RiseFallColour(double value, double reference)
{
    return value > reference ? kColourRise : value < reference ? kColourFall : kColourEven;
}

unsigned short RiseFallColourNear(double value, double reference)
{
    if (std::fabs(value - reference) < 0.001)
        return kColourEven;
    return value < reference ? kColourFall : kColourRise;
}

std::string FormatValue(double value, int64_t unit, int decimals, int flags)
{
    // The formatter's integer part must fit 64 bits; a value beyond 1e17 units is no quote.
    const double divided = value / double(unit == 0 ? 1 : unit);
    // The limit applies after the division: 5e17 with unit 100 is 5e15 and passes, while with unit
    // 1 it gives an empty text.
    if (!std::isfinite(value) || std::fabs(divided) > 1e17)
        return std::string();
    char text[kValueTextSize] = {};
    FormatValueText(value, 0, unit, short(decimals), text, short(flags));
    text[kValueTextSize - 1] = 0;
    return text;
}

int64_t PriceUnit(const common::CodeProperty& property)
{
    // The upper bound keeps the cast within int64_t. A scale of 100 gives 100; 0.5 and 1e12 both
    // give 1.
    return property.priceScale >= 1 && property.priceScale < 1e12 ? int64_t(property.priceScale) : 1;
}

int64_t VolumeUnit(const common::CodeProperty& property)
{
    return property.lotSize > 0 ? property.lotSize : 1;
}

std::string DealClockText(uint64_t time)
{
    char digits[32] = {};
    const int length = std::snprintf(digits, sizeof digits, "%llu", static_cast<unsigned long long>(time));
    if (length != 17)
        return std::string();
    char text[16] = {};
    // 20261217093005120 gives 09:30:05: two digits each from offsets 8, 10 and 12, with the date
    // and the milliseconds dropped.
    std::snprintf(text, sizeof text, "%.2s:%.2s:%.2s", digits + 8, digits + 10, digits + 12);
    return text;
}

std::string LanguageText(ILexipack* language, unsigned id, const char* fallback)
{
    if (language != nullptr) {
        std::string text = language->GetText(id);
        if (!text.empty())
            return text;
    }
    return fallback;
}

std::shared_ptr<IHistoryQuote> HistoryRouter()
{
    return Stores().routers.history ? Stores().routers.history : IHistoryQuote::instance();
}

IMainWnd* MainWindow()
{
    IModulePluginMgr* manager = IModulePluginMgr::getInstance();
    return manager != nullptr ? static_cast<IMainWnd*>(manager->GetServiceObject("IMainWnd", nullptr)) : nullptr;
}

uint32_t ServerDate()
{
    uint32_t date = 0, time = 0;
    if (!TimeHelper::getServerTime(date, time) || date == 0)
        TimeHelper::getLocalTime(date, time);
    return date;
}

bool IsTradingDayToday()
{
    // A calendar in the stores decides alone; its "no" is not checked against the shared one.
    if (common::ITradeCalendar* calendar = Stores().calendar)
        return calendar->isTradingToday();
    auto calendar = common::ITradeCalendar::instance();
    return calendar && calendar->isTradingToday();
}

bool OnUsedRow(CDrawTableBase& table, POINT point, int rowsUsed)
{
    int kind = 0;
    POINT corner{0, 0};
    const int cell = table.GetCellID(point, kind, corner);
    // With rowsUsed 3 the cells 0 to 2 pass; a negative cell id does not.
    return cell >= 0 && cell < rowsUsed;
}

} // namespace quoteboard::panels
