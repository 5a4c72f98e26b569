// The modal dialog "自选股管理": the watch-list groups and the securities of the current one.
// In add mode ("添加自选股") it adds given securities to the group the user confirms; in
// management mode groups are made, renamed and deleted, securities added through the picker or
// by typed codes, removed, imported and exported. All data belong to the watch-list service;
// one notice 10011 goes out when the dialog closes after a change.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "SecuritySource.h"
#include "platform/afxcmn.h"
#include "platform/afxwin.h"

class IKeyboard;
class ISelfBlockManager;

namespace tools {

inline constexpr UINT kSelfBlockMngTemplateId = 3064;
inline constexpr int kMngGroupsId = 3008;
inline constexpr int kMngStatusId = 3009;
inline constexpr int kMngCodesId = 3010;
inline constexpr int kMngRemoveId = 3011;
inline constexpr int kMngAddCodesId = 3012;
inline constexpr int kMngNewGroupId = 10121;
inline constexpr int kMngDeleteGroupId = 10122;
inline constexpr int kMngHintId = 10123;
inline constexpr int kMngImportId = 10331;
inline constexpr int kMngExportId = 10137;
inline constexpr int kMngManageId = 10108;
inline constexpr UINT kMngRenameCommand = 4655;
inline constexpr UINT kMngDeleteCommand = 4656;

enum SelfBlockMngMode : uint16_t { kAddMode = 1, kManageMode = 2 };

// Where export writes: the path with ".BLK" (first filter) or ".txt" (second) added unless it
// already ends with it, in any case.
std::string exportPath(const std::string& chosen, int filterIndex);

class CSelfBlockMngDlg : public CDialog {
public:
    CSelfBlockMngDlg(uint16_t mode, CWnd* parent);
    explicit CSelfBlockMngDlg(CWnd* parent) : CSelfBlockMngDlg(kManageMode, parent) {}

    // Add mode: the securities waiting, whether each addition is announced at once, and whether
    // codes can be added (button 3012, hint 10123, typed codes).
    std::vector<common::CodeProperty> m_pending;
    bool m_notifyNow = false;
    bool m_addCodes = true;

    // The services; the process-wide ones unless a test gives others.
    ISelfBlockManager* m_watchLists;
    SecuritySource m_source = SecuritySource::dataCentre();
    IKeyboard* m_keyboard = nullptr; // looked up on first use when null
    // The security picker, the name dialog, the file dialogs (true and the path, the filter
    // index counted from 1) and the boxes (owned by the main frame).
    std::function<std::vector<common::CodeProperty>(CWnd* owner)> m_pickStocks;
    std::function<bool(CWnd* parent, const std::string& initial, std::string& name)> m_askName;
    std::function<bool(CWnd* owner, std::string& path)> m_openFile;
    std::function<bool(CWnd* owner, const std::string& name, std::string& path, int& filter)> m_saveFile;
    std::function<int(const std::string& text, const std::string& caption, UINT type)> m_box;

    bool Changed() const { return m_changed; }
    const std::string& CurrentGroup() const { return m_current; }
    CListCtrl& Groups() { return m_groups; }
    CListCtrl& Codes() { return m_codes; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL PreTranslateMessage(MSG* message) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void loadGroups();
    void showButtons(bool management);
    void chooseGroup(int row);
    void showGroup();
    void groupMenu();
    void renameGroup(int row);
    void newGroup();
    void deleteGroup();
    void addCodes();
    void addPending();
    void removeCodes();
    void importFile();
    void exportFile();
    void close(int result);
    int focusedSelectedGroup() const;

    uint16_t m_mode;
    bool m_changed = false;
    std::string m_current;
    // The codes the rows of 3010 stand for, kept with the rows: removal takes these, so a sync
    // that changed the group meanwhile cannot make it delete other securities.
    std::vector<common::CodeID> m_rowCodes;
    CListCtrl m_groups;
    CListCtrl m_codes;
    CImageList m_images;
};

// Slot 11: the dialog in add mode with copies of the securities; 1 when it ended with "确定".
int runAddToSelfBlock(const std::vector<common::CodeProperty*>& codes, int notifyNow, int addCodes);
// Slot 12: the dialog in management mode over the parent (the main frame when null).
void runManageSelfBlocks(CWnd* parent);

} // namespace tools
