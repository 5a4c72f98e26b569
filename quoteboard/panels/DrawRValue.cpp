// The value panel: labels by text id of the language library, empty values.
#include "DrawRValue.h"

#include "PanelSupport.h"
#include "chartbase/DrawTool.h"
#include "config/IColorCfg.h"
#include "lang/ILexipack.h"

using namespace quoteboard::panels;

namespace {

constexpr UINT kLabelIds[] = {4253, 4254, 4255, 4256, 4264, 4356, 4357, 4358, 4359, 4360, 4361, 4362};
// Follows the table, so a label added above gets its row and its empty value cell without further
// change.
constexpr int kRows = int(sizeof kLabelIds / sizeof kLabelIds[0]);

} // namespace

CDrawRValue::CDrawRValue(IMxColor* colours, ILexipack* language) : m_pLanguage(language), m_pColours(colours)
{
    CDrawTableBase::SetStyle(WORD(0x11));
    SetRowCount(kRows);
    SetRowHeight(20);
    SetColCount(2);
    SetFixColCount(0);
    SetFixRowCount(0);
    // CreateCell is given neither row nor column, so the order of calls matters: all twelve labels
    // first, then the twelve values.
    for (UINT id : kLabelIds)
        CreateCell(m_pLanguage != nullptr ? m_pLanguage->GetText(id) : std::string(), 2, 3, 1, 0, 0, -1);
    for (int row = 0; row < kRows; ++row)
        CreateCell(std::string(), 2, 3, 4, 0, 0, -1);
    CreateVerScroll(33);
}

// Only remembers the security; a null or empty one leaves the last in place.
BOOL CDrawRValue::GetRequestData(void*, common::CodeID* security, int)
{
    if (security != nullptr && !security->code.empty())
        m_shown = *security;
    return 0;
}

void CDrawRValue::OnLayoutNotify(UINT message, IDrawBaseParam*)
{
    if (message == kNoticeColours && m_pColours != nullptr && m_pColours->IsModified()) {
        // Emptied before the repaint is asked for, so nothing cached under the old colours is used
        // again.
        DrawTool::EmptyCache();
        InValidate(nullptr, 0);
    }
}
