// The modal dialog "板块组合计算": two system sectors chosen in the sector picker, combined by
// union, intersection or difference; the result can be thinned out row by row and handed to
// the watch-list group dialog.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "SecuritySource.h"
#include "SectorCombination.h"
#include "platform/afxcmn.h"
#include "platform/afxwin.h"

namespace tools {

inline constexpr UINT kBlockCalcTemplateId = 3136;
inline constexpr int kCalcResultId = 3013;
inline constexpr int kCalcAddId = 3014;
inline constexpr int kCalcRemoveId = 3015;
inline constexpr int kCalcComputeId = 3016;
inline constexpr int kCalcFirstId = 3017;
inline constexpr int kCalcSecondId = 3018;
inline constexpr int kCalcUnionId = 3019;
inline constexpr int kCalcIntersectionId = 3020;
inline constexpr int kCalcDifferenceId = 3021;
inline constexpr int kCalcFirstNameId = 3023;
inline constexpr int kCalcSecondNameId = 3024;
inline constexpr int kCalcCountId = 3025;

class CBlockCalcuDlg : public CDialog {
public:
    explicit CBlockCalcuDlg(CWnd* parent = nullptr);
    ~CBlockCalcuDlg() override;

    SecuritySource m_source = SecuritySource::dataCentre();
    // The sector picker (true and the name on OK), the group dialog in add mode, the boxes.
    std::function<bool(CWnd* owner, std::string& name)> m_selectBlock;
    std::function<void(const std::vector<common::CodeProperty*>& codes)> m_addToGroup;
    std::function<int(HWND owner, const std::string& text, const std::string& caption, UINT type)> m_box;

    const std::vector<common::CodeProperty>& Result() const { return m_result; }
    CListCtrl& ResultList() { return m_list; }

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void chooseSector(int which);
    std::vector<common::CodeID> membersOf(const std::string& name) const;
    void compute();
    void removeRows();
    void addToWatchList();
    void showResult();
    void updateCount();

    std::string m_names[2];
    bool m_chosen[2] = {false, false};
    std::string m_noSector;
    std::string m_countFormat;
    std::vector<common::CodeProperty> m_result;
    CListCtrl m_list;
    CImageList m_images;
};

} // namespace tools
