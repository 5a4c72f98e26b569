// "自选导入（高级选项）": the finer form of the import. The user picks one installation the
// import dialog found, checks some of its lists and picks the target group; target groups can be
// made, deleted and renamed on the way (not the first). The installations are the import
// dialog's records, borrowed for the modal run; notices go out through the import dialog.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "controls/ControlListWnd.h"
#include "platform/afxcmn.h"
#include "platform/afxwin.h"

class ISelfBlockManager;

namespace tools {

class CSelfStockInputDlg;
struct CSelfStockData;

inline constexpr UINT kAdvancedImportTemplateId = 10027;
inline constexpr int kAdvancedSourcesFrameId = 10098;
inline constexpr int kAdvancedSourcesId = 10099;
inline constexpr int kAdvancedTargetsFrameId = 10100;
inline constexpr int kAdvancedTargetsId = 10101;
inline constexpr int kAdvancedListsId = 11043;
inline constexpr int kAdvancedAllId = 10190;
inline constexpr int kAdvancedInvertId = 10291;
inline constexpr int kAdvancedNewGroupId = 10294;
inline constexpr int kAdvancedDeleteGroupId = 10195;
inline constexpr int kAdvancedRenameGroupId = 10196;
inline constexpr int kAdvancedArrowLeftId = 10102;
inline constexpr int kAdvancedArrowRightId = 10103;
inline constexpr int kAdvancedAddProgramId = 11031;
inline constexpr int kAdvancedAddFileId = 10189;
inline constexpr UINT kAdvancedUpdateMessage = WM_USER + 1; // 1025, wParam 1
inline constexpr COLORREF kAdvancedArrowColour = RGB(127, 157, 185);

// The seven points of the right-pointing arrow painted over a rectangle.
std::vector<POINT> advancedArrowPoints(const RECT& rect);

class CAdvancedSelfStockImportDlg : public CDialog {
public:
    // Modal over the import dialog unless another parent is given.
    explicit CAdvancedSelfStockImportDlg(CSelfStockInputDlg& importer, CWnd* parent = nullptr);

    ISelfBlockManager* m_watchLists;
    // The name dialog: true and the name on "确定".
    std::function<bool(CWnd* parent, const std::string& initial, std::string& name)> m_askName;
    std::function<int(HWND owner, const std::string& text, const std::string& caption, UINT type)> m_box;

    CControlListWnd& Sources() { return m_sources; }
    CControlListWnd& Targets() { return m_targets; }
    CListCtrl& Lists() { return m_lists; }
    const CSelfStockData* Chosen() const { return m_chosen; }
    int Target() const { return m_target; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;

private:
    void chooseSource(int index);
    void chooseTarget(int index);
    void fillTargets();
    void setAllChecks(bool invert);
    void scheduleUpdate();
    void updateButtons();
    void newGroup();
    void deleteGroup();
    void renameGroup();
    HWND boxOwner() const;
    void drawArrows(HDC dc);

    CSelfStockInputDlg& m_importer;
    CControlListWnd m_sources{ControlButton_Radio};
    CControlListWnd m_targets{ControlButton_Radio};
    CListCtrl m_lists;
    std::vector<std::string> m_names; // the target groups, in the order of the target list
    const CSelfStockData* m_chosen = nullptr;
    int m_target = -1;
};

// Runs the dialog modally over the import dialog; the tools plug-in hands it to the import
// dialogs it opens.
void runAdvancedSelfStockImport(CSelfStockInputDlg& importer);

} // namespace tools
