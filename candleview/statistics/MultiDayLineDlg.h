// CMultiDayLineDlg: "请输入分析周期" (template 4011), the user-defined chart period: a count of
// days, or with "多分钟线" ticked a count of minutes. It opens on the count last stored for the
// unit and stores the confirmed count through the chart manager for the next opening.
#pragma once

#include <string>

#include "controls/MxNumEdit.h"
#include "platform/afxwin.h"
#include "platform/dialogtemplate.h"

class CManagerBase;
class ILexipack;

namespace candleview {

class CMultiDayLineDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 4011;
    static constexpr int kUnitCheckId = 4070, kCountId = 4036, kUnitLabelId = 4071,
                         kDescriptionId = 4037, kHintId = 4098;
    static constexpr int kDays = 1, kMinutes = 2;

    explicit CMultiDayLineDlg(CWnd* parent = nullptr, ILexipack* language = nullptr);
    static const platform::DialogTemplate& Template();
    // Modal: IDOK with unit and resultCount holding the choice.
    INT_PTR Run();
    // For tests: the dialog shown without its own loop.
    BOOL CreateModeless();

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The hint's text in the warning red (the skin has no painter of its own for statics).
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind) override;
    static constexpr COLORREF kHintColour = RGB(255, 0, 0);

    // Filled by the opener before the dialog runs, read after OK.
    int resultCount = 10;
    int unit = kDays;
    CManagerBase* manager = nullptr;

    int maxMinutes = 240;
    int maxDays = 1000;
    int dayCount = 10;
    int minuteCount = 2;
    std::string description;

private:
    void ShowUnit(int newUnit);
    std::string Text(unsigned id, const char* fallback) const;

    ILexipack* m_language = nullptr;
    CMxNumEdit m_count;
    std::string m_minutesText, m_daysText;
};

// The bottom bar's user-period dialog and the K-line chart's "多日线" command open this dialog.
void InstallUserPeriodDialog();

} // namespace candleview
