// The two modal dialogs of the warning window: "预警条件设定" defines one warning (name,
// conditions, securities, sound, pop-up) and "预警条件选股" picks one condition (kind, operator,
// threshold).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "WarnConditionMng.h"
#include "platform/afxcmn.h"
#include "platform/afxwin.h"

namespace tools {

inline constexpr UINT kWarnSetTemplateId = 10017;
inline constexpr int kWarnSetNameId = 10246;
inline constexpr int kWarnSetConditionListId = 10443;
inline constexpr int kWarnSetAddConditionId = 10631;
inline constexpr int kWarnSetEditConditionId = 10337;
inline constexpr int kWarnSetDeleteConditionId = 10061;
inline constexpr int kWarnSetSecurityListId = 10064;
inline constexpr int kWarnSetAddSecurityId = 10062;
inline constexpr int kWarnSetDeleteSecurityId = 10063;
inline constexpr int kWarnSetSoundCheckId = 10332;
inline constexpr int kWarnSetSoundFileId = 10070;
inline constexpr int kWarnSetChooseSoundId = 10171;
inline constexpr int kWarnSetPopupCheckId = 10155;

inline constexpr UINT kWarnSelTemplateId = 10018;
inline constexpr int kWarnSelTreeId = 10065;
inline constexpr int kWarnSelKindLabelId = 10066;
inline constexpr int kWarnSelOperatorId = 10067;
inline constexpr int kWarnSelThresholdId = 10346;
inline constexpr int kWarnSelUnitLabelId = 10068;

class CWarnConditionSelDlg : public CDialog {
public:
    CWarnConditionSelDlg(const std::vector<CWarnConditionItem>& kinds, CWnd* owner,
                         CWarnConditionItem* edited = nullptr);

    // After "确定": the new condition (adding); the edited one is changed in place.
    std::unique_ptr<CWarnConditionItem> TakeCondition() { return std::move(m_working); }
    CTreeCtrl& Tree() { return m_tree; }

protected:
    BOOL OnInitDialog() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnOK() override;

private:
    void selectKind(size_t at);

    CTreeCtrl m_tree;
    const std::vector<CWarnConditionItem>& m_kinds;
    std::unique_ptr<CWarnConditionItem> m_working;
    CWarnConditionItem* m_edited;
    std::vector<HTREEITEM> m_kindItems;
};

class CWarningConditionSetDlg : public CDialog {
public:
    // The security picker; the message box of a failed check (text, caption).
    using Picker = std::function<std::vector<common::CodeProperty>(CWnd* owner)>;
    using Box = std::function<void(HWND dialog, const std::string& text, const std::string& caption)>;
    // Runs the condition picker: true on "确定" with the condition filled (adding: a new one).
    using ConditionPicker = std::function<bool(CWnd* owner, const std::vector<CWarnConditionItem>& kinds,
                                               CWarnConditionItem* edited, std::unique_ptr<CWarnConditionItem>& added)>;
    using SoundChooser = std::function<bool(CWnd* owner, const std::string& current, std::string& chosen)>;

    CWarningConditionSetDlg(CWarnConditionMng& set, CWnd* owner, CWarnConditionData* edited = nullptr);

    Picker m_pickSecurities;
    Box m_box;
    ConditionPicker m_pickCondition;
    SoundChooser m_chooseSound;

    // After "确定": adding, the new warning followed by the ones split off it; editing, the
    // split-off ones only (the edited warning took the changes).
    std::vector<std::unique_ptr<CWarnConditionData>> TakeOutput() { return std::move(m_output); }
    const CWarnConditionData& Working() const { return *m_working; }
    CListCtrl& ConditionList() { return m_conditions; }
    CListCtrl& SecurityList() { return m_securities; }

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;

private:
    void addConditionRow(const CWarnConditionItem& item, int row = -1);
    void addSecurityRow(const common::CodeProperty& security);
    CWarnConditionItem* selectedCondition(int& row);
    void refuse(const char* text);

    CListCtrl m_conditions;
    CListCtrl m_securities;
    CWarnConditionMng& m_set;
    CWarnConditionData* m_edited;
    std::unique_ptr<CWarnConditionData> m_working;
    std::vector<std::unique_ptr<CWarnConditionData>> m_output;
};

} // namespace tools
