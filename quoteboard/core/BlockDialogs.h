// The watch-list group dialogs: the switch dialog (resource 7032, "更换板块") lists every group
// with its fill level, picks one, creates or deletes one; the name dialog (resource 7034) asks
// for a new group's name and refuses empty names and forbidden characters. Modal, on the
// caller's stack. Message boxes are owned by the main window.
#pragma once

#include <string>

#include "platform/afxcmn.h"
#include "platform/afxwin.h"

namespace quoteboard {
// Registers the dialog templates of the library (once; later calls do nothing).
void RegisterDialogTemplates();
// Called with each library dialog once it is initialised (hosts that script dialogs, tests);
// empty by default.
using DialogShownHook = void (*)(HWND dialog, UINT templateId);
void SetDialogShownHook(DialogShownHook hook);
void NotifyDialogShown(HWND dialog, UINT templateId);
// Characters of the form 950 count: a double-byte character counts one.
int WideCharacterCount(const std::string& gbk);
} // namespace quoteboard

class CInputNewBlockNameDlg : public CDialog {
public:
    static constexpr UINT IDD = 7034;
    static constexpr UINT kEdit = 10124;
    CInputNewBlockNameDlg();

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    std::string m_strLastText;  // the last accepted text of the edit (the entered name after OK)
    std::string m_strInitText;
    std::string m_strEditText;  // at most 16 bytes
    int m_nWarnGuard = 0;
    std::string m_strForbidden;
};

class CSwitchBlockDlg : public CDialog {
public:
    static constexpr UINT IDD = 7032;
    static constexpr UINT kList = 7184;
    static constexpr UINT kNew = 7182;
    static constexpr UINT kDelete = 7183;
    static constexpr UINT kConfirm = 7180;
    static constexpr UINT kExit = 7181;
    explicit CSwitchBlockDlg(CWnd* parent = nullptr);
    ~CSwitchBlockDlg() override;

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void FillList();
    void NewGroup();
    void DeleteGroup();

    CListCtrl m_list;
    std::string m_strGroupName; // on entry the group to preselect, after OK the group picked
};
