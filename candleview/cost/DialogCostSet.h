// CDialogCostSet: "成本分布设置" (template 4006), the cost distribution's settings: the spreading
// kind (two radios), the two day lists on the tabs "火焰山" and "活跃度" in a colour list with a
// day edit, "加入" and "删除", the history coefficient (0.1 to 10) and the concentration
// threshold. The day edit is the platform's edit taking digits only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "CostSettings.h"
#include "MxBaseDC.h"
#include "controls/MxNumEdit.h"
#include "platform/afxcmn.h"
#include "platform/afxwin.h"
#include "platform/dialogtemplate.h"

class ILexipack;

namespace candleview::cost {

class CDialogCostSet : public CDialog {
public:
    static constexpr UINT kTemplateId = 4006;
    static constexpr int kEvenId = 4033, kTriangleId = 4034, kTabId = 4035, kCoefficientId = 4036,
                         kThresholdId = 4037, kListId = 4040, kDayId = 4041, kAddId = 4001,
                         kDeleteId = 4003;
    static constexpr size_t kMostCounts = 10;

    explicit CDialogCostSet(const CostSettings& settings, CWnd* parent = nullptr,
                            ILexipack* language = nullptr);
    static const platform::DialogTemplate& Template();
    // Modal: IDOK with settings() holding the edited values.
    INT_PTR Run();
    // For tests: the dialog shown without its own loop.
    BOOL CreateModeless();

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    const CostSettings& settings() const { return m_settings; }
    int Tab() const { return m_tab; }
    CMxListBox& List() { return m_list; }
    // The warning box (text, caption); tests script it.
    std::function<void(HWND, const std::string&, const std::string&)> warn;

private:
    void ReadControls();
    void FillList();
    void AddDay();
    void DeleteDay();
    void SwitchTab(int tab);
    std::vector<int>& Current() { return m_tab == 0 ? m_settings.daysAgo : m_settings.recentDays; }
    std::string ItemText(int days) const;
    std::string Text(unsigned id, const char* fallback) const;

    CostSettings m_settings;
    ILexipack* m_language = nullptr;
    int m_tab = 0;
    int m_dayValue = 1;
    CTabCtrl m_tabs;
    CMxListBox m_list;
    CMxNumEdit m_day;
};

// Installs the dialog as the cost diagram's settings dialog.
void InstallCostSettingsDialog();

} // namespace candleview::cost
