// The "指标组合设置" page: the indicator templates of the time-sharing or K-line chart, their
// indicators, delete and save-as; each button writes at once.
#pragma once

#include <functional>

#include "PropertyPageBase.h"
#include "TemplateBook.h"

class IMxKLineTab;

namespace tools {

inline constexpr UINT kTechUnionPageId = 3138;
inline constexpr int kTemplateComboId = 3026;
inline constexpr int kTemplateSaveId = 3027;
inline constexpr int kTemplateDeleteId = 3028;
inline constexpr int kTemplateSaveAsId = 3029;
inline constexpr int kTemplateIndicatorListId = 3030;
inline constexpr int kTimeSharingChartId = 10092;
inline constexpr int kKLineChartId = 10093;

class CTechUnionSetPage : public CPropertyPageBase {
public:
    CTechUnionSetPage();
    ~CTechUnionSetPage() override;

    TemplateBook& Book() { return m_book; }
    int ChartKind() const;
    // Reads the templates of the page's chart kind.
    void LoadCfg();
    // The formula of a name and kind (the formula service); tests replace it.
    static FormulaLookup lookupFormula;
    // The name dialog of "另存为(&V)..."; false on cancel; tests replace it.
    static std::function<bool(CWnd*, const std::vector<std::string>&, std::string&)> askName;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    // 确定: the templates into the K-line tab section and its file (OnOK); a file that
    // cannot be written is written by the sheet after the notice, and says so there.
    BOOL OnApply() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    int Selected() const;
    void FillCombo();
    void ShowEntries();
    void UpdateButtons();
    void Delete();
    void SaveAs();

    IMxKLineTab* m_section = nullptr;
    TemplateBook m_book;
};

} // namespace tools
