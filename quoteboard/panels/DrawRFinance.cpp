// The finance table: captions from the report column section, values by the chart library's
// finance texts.
#include "DrawRFinance.h"

#include <algorithm>

#include "QuoteboardModule.h"
#include "chartbase/MxCalculate.h"
#include "config/IReportColCfg.h"
#include "datacenter/ICodePropertyMng.h"

CDrawRFinance::CDrawRFinance(IMxReportColProp* columns, std::vector<int> fields)
    : m_pColumns(columns), m_fields(std::move(fields))
{
    CDrawTableBase::SetStyle(WORD(0x11));
    BuildTable();
    CreateVerScroll(33);
}

const std::vector<int>& CDrawRFinance::DefaultFields()
{
    // The order is the order of the rows, and only the first thirty are shown, so a field inserted
    // among them pushes the last one out of view.
    static const std::vector<int> fields = {
        50002, 40001, 40003, 50006, 50028, 50033, 50009, 40009, 40013, 40017, 40004, 40005, 40018,
        50015, 50016, 50017, 50018, 50019, 50020, 50023, 50008, 50022, 50030, 50031, 50032, 50040,
        50034, 50004, 50005, 50010,
        // kept in the list, not shown
        50002, 40020, 50041, 50042, 50005, 50043, 50044};
    return fields;
}

void CDrawRFinance::BuildTable()
{
    ++m_nBuilds;
    // The 37 default fields give 30 rows. A shorter list gives fewer, which keeps the index into
    // m_fields within its bounds.
    const int rows = std::min<int>(kShownRows, int(m_fields.size()));
    for (int row = 0; row < rows; ++row) {
        // A field without a column entry still gets a cell, with an empty caption; leaving it out
        // would shift every later cell.
        const TableColProperty* column = m_pColumns != nullptr ? m_pColumns->GetColumnProperty(m_fields[size_t(row)]) : nullptr;
        CreateCell(column != nullptr ? std::string(column->name) : std::string(), 2, 3, 1, 0,
                   DWORD(m_fields[size_t(row)]), -1);
    }
    // Cells are created column by column: all captions, then all values. With 30 rows, the caption
    // of row 4 is cell 4 and its value is cell 34, the `rows + row` that GetRequestData writes to.
    for (int row = 0; row < rows; ++row)
        CreateCell(std::string(), 2, 3, 4, 0, DWORD(m_fields[size_t(row)]), -1);
    SetRowCount(rows);
    SetColCount(2);
    SetFixColCount(0);
    SetFixRowCount(0);
    SetRowHeight(22);
}

BOOL CDrawRFinance::GetRequestData(void*, common::CodeID* security, int)
{
    if (security == nullptr || security->code.empty())
        return 0;
    // Nothing remembers the shown security: every call builds the table anew.
    RemoveAllCell();
    // BuildTable only adds cells, so the old ones have to be removed first.
    BuildTable();
    CalCulateSize();
    common::PtrFinanceData finance;
    // The lookup uses the panel's own code property, so that has to be set to the security before
    // this call.
    if (ICodePropertyMng* store = quoteboard::Properties())
        store->getStockFinanceData(GetCodeProperty().codeId, finance);
    const int rows = GetRowCount();
    for (int row = 0; row < rows; ++row) {
        char text[64] = {};
        CMxCalculate::GetTextByID(m_fields[size_t(row)], finance.get(), text);
        // Ends the text even if the whole buffer was filled.
        text[sizeof text - 1] = 0;
        SetCellText(rows + row, 0, text[0] != 0 ? text : " -", 0, 0, 0, 0, 0);
    }
    InValidate(nullptr, 0);
    return 1;
}
