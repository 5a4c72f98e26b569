// The modal dialog "加入到自选板块": the watch-list groups, of which the user picks one to add
// the given securities to; groups can be made, deleted and renamed on the way (not the first).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/CodeProperty.h"
#include "platform/afxcmn.h"
#include "platform/afxwin.h"

class ISelfBlockManager;

namespace tools {

inline constexpr UINT kBatchAddTemplateId = 10022;
inline constexpr int kBatchAddListId = 10643;
inline constexpr int kBatchAddNewId = 3014;
inline constexpr int kBatchAddDeleteId = 10437;
inline constexpr int kBatchAddRenameId = 10271;

class CBatchAddSelfBlockDlg : public CDialog {
public:
    CBatchAddSelfBlockDlg(std::vector<common::CodeProperty> securities, CWnd* parent = nullptr);

    // The watch-list service; the process-wide one unless a test gives another.
    ISelfBlockManager* m_watchLists;
    // The name dialog: true and the name on "确定".
    std::function<bool(CWnd* parent, const std::string& initial, std::string& name)> m_askName;

    CListCtrl& Groups() { return m_groups; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    int selectedRow() const;
    void updateButtons();
    void newGroup();
    void deleteGroup();
    void renameGroup();

    CListCtrl m_groups;
    std::vector<common::CodeProperty> m_securities;
};

// The dialog over the parent (the main frame when null): true when it ended with "确定".
bool runBatchAddSelfBlock(const std::vector<common::CodeProperty*>& securities, CWnd* parent);

} // namespace tools
