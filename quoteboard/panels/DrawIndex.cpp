// The index list: the sixteen codes, rows for the known ones, one subscription, pushes.
#include "DrawIndex.h"

#include <cmath>

#include "PanelRequests.h"
#include "PanelSupport.h"
#include "QuoteboardModule.h"
#include "chartbase/DrawTool.h"
#include "config/IColorCfg.h"
#include "datacenter/ICodePropertyMng.h"
#include "datacenter/IRealTimeQuote.h"

using namespace quoteboard::panels;

const std::vector<common::CodeID>& CDrawIndex::IndexCodes()
{
    static const std::vector<common::CodeID> codes = [] {
        const std::pair<const char*, int> list[] = {
            {"000001", 0}, {"399001", 1}, {"399106", 1}, {"000688", 0}, {"399006", 1}, {"000300", 0},
            {"000010", 0}, {"000016", 0}, {"000011", 0}, {"000009", 0}, {"000132", 0}, {"000133", 0},
            {"399002", 1}, {"399003", 1}, {"399004", 1}, {"399007", 1},
        };
        std::vector<common::CodeID> out;
        for (const auto& [code, market] : list)
            out.emplace_back(common::KIND_INDEX, market, code);
        return out;
    }();
    return codes;
}

CDrawIndex::CDrawIndex(IMxColor* colours, IMxFont* fonts) : m_pColours(colours), m_pFonts(fonts)
{
    CDrawTableBase::SetStyle(17);
    SetRowHeight(30);
    m_codes = IndexCodes();
    ICodePropertyMng* store = quoteboard::Properties();
    for (const common::CodeID& code : m_codes) {
        common::PtrCodeProperty property;
        if (store == nullptr || !store->getCodeProperty(code, property).success || !property)
            continue; // an index the store does not know has no row
        CreateCell(std::string(), kColourCaption, 9, 1, 0, 0, -1);
        m_properties.push_back(*property);
        SetCellText(GetCellCount() - 1, 0, property->shortName.c_str(), 0, 0, 0, 0, 0);
    }
    const int rows = int(m_properties.size());
    // The change items carry the table's arrow mark 0x1000, which its arrows need.
    for (int column = 1; column <= 2; ++column)
        for (int row = 0; row < rows; ++row)
            CreateCell(std::string(), kColourRise, 1, column == 2 ? 0x1004 : 4, 0, 0, -1);
    SetFixColCount(0);
    SetFixRowCount(0);
    SetColCount(3);
    SetRowCount(rows);
    m_relay = std::make_shared<quoteboard::QuoteDataRelay>(this);
}

CDrawIndex::~CDrawIndex()
{
    Unsubscribe();
    m_relay->Detach();
    m_relay.reset();
    m_codes.clear();
    m_properties.clear();
}

void CDrawIndex::SetStyle(DWORD style)
{
    CDrawBase::SetStyle(style);
    if (style == 0)
        Unsubscribe(); // only the next GetRequestData subscribes again
}

BOOL CDrawIndex::Draw(HDC dc)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return CDrawTableBase::Draw(dc);
}

BOOL CDrawIndex::GetRequestData(void*, common::CodeID*, int)
{
    Subscribe();
    return 1;
}

void CDrawIndex::OnLayoutNotify(UINT message, IDrawBaseParam*)
{
    if (message == kNoticeColours && m_pColours != nullptr && m_pColours->IsModified()) {
        DrawTool::EmptyCache();
        InValidate(nullptr, 0);
    }
}

void CDrawIndex::Subscribe()
{
    Unsubscribe();
    SubscribeQuoteTable(m_request, m_codes, 44, 1, int(m_codes.size()), m_relay);
}

void CDrawIndex::Unsubscribe()
{
    EndQuoteTable(m_request);
}

void CDrawIndex::onRealTimeQuoteTable(int, const common::Result&, const std::vector<common::TableQuote>& rows)
{
    // Matched by code only: the list is the same whichever request brought it.
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    const int count = int(m_properties.size());
    for (const common::TableQuote& q : rows) {
        int row = 0;
        while (row < count && !(m_properties[size_t(row)].codeId == q.code))
            ++row;
        if (row == count)
            continue;
        const common::CodeProperty& p = m_properties[size_t(row)];
        // The price and its arrow go against the previous close the change was reckoned from:
        // the quote's own when it carries one. The record copied at construction may have none
        // yet (a base-data download replaces the index table with records without it, and only
        // quotes of the codes someone asked for fill it in again) or an older one.
        const double preClose = q.previousClose > 0.001 ? q.previousClose : p.preClose;
        const int64_t unit = PriceUnit(p);
        const std::string last = FormatValue(q.latest, unit, p.priceDecimals, 0x2000);
        SetCellText(POINT{1, row}, 0, last.c_str(), RiseFallColourNear(q.latest, preClose), 2, 4, 0, 0);
        const std::string change = FormatValue(q.change, unit, p.priceDecimals, 0);
        DWORD add = 4, remove = 0x6000;
        if (q.latest > preClose) {
            add = 0x2004;
            remove = 0x4000;
        } else if (q.latest < preClose) {
            add = 0x4004;
            remove = 0x2000;
        }
        SetCellText(POINT{2, row}, 0, change.c_str(), RiseFallColourNear(q.change, 0), 2, add, remove, 0);
    }
    InValidate(nullptr, 0);
}
