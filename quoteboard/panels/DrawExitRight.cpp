// The ex-rights lines and the shareholder category lookup.
#include "DrawExitRight.h"

#include <cstdio>
#include <map>
#include <vector>

#include "PanelText.h"
#include "QuoteboardModule.h"
#include "datacenter/ICodePropertyMng.h"
#include "holder/IRegionNode.h"

using namespace quoteboard::panels;

CDrawExitRight::CDrawExitRight()
{
    CDrawTableBase::SetStyle(WORD(0x11));
    CreateVerScroll(33);
}

std::string CDrawExitRight::EventLine(const common::ExcludeRightInfo& event)
{
    // The date is a number of the form yyyymmdd: 20240705 / 10000 % 100 is 24, / 100 % 100 is 7
    // and % 100 is 5, which gives " 24/07/05".
    char date[32] = {};
    std::snprintf(date, sizeof date, " %02d/%02d/%02d", event.exDate / 10000 % 100, event.exDate / 100 % 100,
                  event.exDate % 100);
    std::string line = date;
    const std::string yuan = quoteboard::QuoteText(10054, "system", "元");
    // Adds one part with a space before it, or nothing for a zero value, so an event without any
    // parts leaves only the date.
    auto part = [&line](double value, int id, const char* fallback, const std::string& after) {
        if (value == 0)
            return;
        line += ' ';
        line += FormatOneNumber(quoteboard::QuoteText(id, "quote", fallback), fallback, value);
        line += after;
    };
    // The event holds amounts per share while the texts speak of ten shares, hence the factor: 0.3
    // gives "10送3.000股". The allotment price below is a price and is not multiplied.
    part(event.bonusPerShare * 10, 10201, "10送%.3f股", std::string());
    part(event.allotPerShare * 10, 10202, "10配%.3f股", std::string());
    part(event.allotPrice, 10203, "配价%.3f", yuan);
    part(event.dividendPerShare * 10, 10204, "10派%.3f", yuan);
    // Removes a single comma, and only at the very end of the line; commas between parts stay.
    if (!line.empty() && line.back() == ',')
        line.pop_back();
    return line;
}

BOOL CDrawExitRight::GetRequestData(void*, common::CodeID* security, int)
{
    // A refused call leaves the rows of the previous security on display.
    if (security == nullptr || security->code.empty())
        return 0;
    m_shown = *security;
    BuildRows();
    CalCulateSize();
    if (m_pRegionNode != nullptr) {
        RECT all = m_rect;
        m_pRegionNode->InvalidateRegion(&all, 1);
    }
    return 1;
}

void CDrawExitRight::BuildRows()
{
    // Without a store, or when its query fails, the list is empty and the table ends with no rows
    // instead of the previous security's.
    std::vector<common::ExcludeRightInfo> events;
    if (ICodePropertyMng* store = quoteboard::Properties())
        if (!store->getExitRightInfo(m_shown, events).success)
            events.clear();
    RemoveAllCell();
    SetRowCount(int(events.size()));
    SetColCount(1);
    SetFixColCount(0);
    SetFixRowCount(0);
    SetRowHeight(22);
    for (auto event = events.rbegin(); event != events.rend(); ++event)
        CreateCell(EventLine(*event), 2, 3, 1, 0, 0, -1);
}

int HolderCategoryIndex(std::string code)
{
    static const std::map<std::string, int> categories = {
        {"519001", 0}, {"519002", 1}, {"519003", 2}, {"SHEBAO", 3}, {"QT", 4}};
    // The match is exact, so "shebao" in small letters falls to 4.
    const auto found = categories.find(code);
    return found != categories.end() ? found->second : 4;
}
