// The "定义常用指标" page: every indicator formula on the left, the chart's indicator tab bar
// on the right, written back to the K-line tab section on OK when it changed.
#pragma once

#include <functional>

#include "IndicatorChoice.h"
#include "PropertyPageBase.h"
#include "platform/afxcmn.h"

class IMxKLineTab;

namespace tools {

inline constexpr UINT kCommonTechPageId = 3140;
inline constexpr int kAllIndicatorListId = 3036;
inline constexpr int kChosenIndicatorListId = 3037;
inline constexpr int kAddIndicatorId = 3031;
inline constexpr int kAddAllIndicatorsId = 3039;
inline constexpr int kRemoveIndicatorId = 3028;
inline constexpr int kRemoveAllIndicatorsId = 3041;
inline constexpr int kMoveIndicatorUpId = 3033;
inline constexpr int kMoveIndicatorDownId = 3034;

class CCommonTechSetPage : public CPropertyPageBase {
public:
    CCommonTechSetPage();
    ~CCommonTechSetPage() override;

    IndicatorChoice& Choice() { return m_choice; }
    CListCtrl& AllList() { return m_all; }
    CListCtrl& ChosenList() { return m_chosen; }
    // Every technical formula (kind 1, system and user layers); false without the formula
    // service. Tests replace it.
    static std::function<bool(std::vector<formula::ExpPropery>&)> readFormulas;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    // 确定: the chosen list into the K-line tab section (OnOK), written by the sheet after the notice.
    BOOL OnApply() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    void Add();
    void Remove();
    void Move(bool up);
    void FillChosen(int select);
    // Pixels of the longest entry's text in the lists' font.
    int widestEntry() const;
    static void SelectRow(CListCtrl& list, int row);

    CListCtrl m_all, m_chosen;
    CImageList m_images;
    IMxKLineTab* m_section = nullptr;
    IndicatorChoice m_choice;
};

} // namespace tools
