// "保存模板": a chart's indicator layout saved as a new template of the user for its chart
// kind, with the main-view and sub-view summaries the tools service records in the user log.
#pragma once

#include <string>
#include <vector>

#include "TemplateBook.h"
#include "platform/afxwin.h"

class IMxKLineTab;

namespace tools {

inline constexpr UINT kSaveTemplateId = 10046;
inline constexpr int kMainViewListId = 10090;
inline constexpr int kSubViewListId = 11044;
inline constexpr int kTemplateNameEditId = 10046;

// The main-view and sub-view summaries of a chart's indicator texts ("name,kind..."): an
// indicator of kind bit 0x01 whose formula has style bit 0x08 belongs to the main view.
struct ViewSummary {
    std::vector<std::string> mainNames, subNames;
    std::string mainText, subText;
};
ViewSummary summariseViews(const std::vector<std::string>& indicatorTexts, const FormulaLookup& lookup);
// The main view's share: the given one, else 2 / (n + 2) in single precision.
double templateShare(double given, size_t indicators);

class CTechUnionNewSaveAsDlg : public CDialog {
public:
    explicit CTechUnionNewSaveAsDlg(CWnd* parent = nullptr);

    int16_t m_kind = 2;
    std::vector<std::string> m_indicators;
    double m_raito = 0;
    std::vector<std::string> m_summaries; // main, then sub; filled at initialisation
    static FormulaLookup lookupFormula;   // tests replace it
    static std::function<bool()> formulasAvailable;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void Refuse(const std::string& text, bool selectName);

    IMxKLineTab* m_section = nullptr;
    bool m_ready = false; // both the formula service and the section answered
    TemplateBook m_book;
    std::string m_errorCaption, m_emptyText, m_takenText, m_fullText;
};

// Runs the dialog over the main frame; after a save records "保存模板" with the summaries.
void runSaveTemplate(int16_t kind, const std::vector<std::string>& indicators, double raito);

} // namespace tools
