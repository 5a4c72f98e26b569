// The watch-list group dialogs: the switch dialog (resource 7032, "更换板块") lists every group
// with its fill level, picks one, creates or deletes one; the name dialog (resource 7034) asks
// for a new group's name and refuses empty names and forbidden characters. Modal, on the
// caller's stack. Message boxes are owned by the main window.
#pragma once

#include <string>
#include <vector>

#include "common/CodeID.h"
#include "platform/dialogtemplate.h"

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
// The dialog and its controls in the skin (when the library is loaded), in aero mode.
void SkinDialog(HWND dialog);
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

class CDrawQuoteReportSelfBlock;

// "批量操作" (resource 7029; its language-3076 twin has 7120 "加入自選" in place of 7255): ticks
// securities of one watch-list group and hands one operation on the ticked ones to the owning
// report. Each row keeps the security it shows, so a code without a code property (no row)
// never shifts the later ticks onto other securities.
class CBulkOperationDlg : public CDialog {
public:
    static constexpr UINT IDD = 7029;
    static constexpr UINT kList = 7030;
    static constexpr UINT kDelete = 7119;
    static constexpr UINT kMarks = 2006;
    static constexpr UINT kMove = 7255;
    static constexpr UINT kAdd = 7120;
    static constexpr UINT kAll = 7118;
    static constexpr UINT kNone = 7117;
    static constexpr UINT kInvert = 7121;

    CBulkOperationDlg(CDrawQuoteReportSelfBlock* owner, const std::string& group,
                      const std::vector<common::CodeID>& codes, int language = 2052);
    static platform::DialogTemplate Template(int language);

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    ~CBulkOperationDlg() override { FreeMarkPictures(); }
    // The mark menu as the button opens it, each mark type with its picture; the caller
    // destroys it, then frees the pictures (FreeMarkPictures).
    HMENU BuildMarkMenu();
    void FreeMarkPictures();

    HIMAGELIST m_markImages = nullptr; // the reports' code-mark pictures (not owned)
    int m_bDeleteEnabled = 1;
    int m_nClickedRow = -1;
    int m_bCheckClick = 0;
    CDrawQuoteReportSelfBlock* m_pOwner;
    std::vector<common::CodeID> m_codes;
    std::vector<common::CodeID> m_ticked;
    std::string m_strGroupName;
    std::vector<common::CodeID> m_rowCodes; // the security of each row

private:
    void SetAllChecks(bool checked);
    bool Nothing(const char* message);
    int m_nLanguage;
    bool m_bSettingChecks = false;
    std::vector<HBITMAP> m_markPictures; // of the menu built last
};

// "输入标记文本内容" (resource 2007): edits the mark text of securities, opened at a screen
// point. On OK m_strText holds the edited text.
class CMarkContentDlg : public CDialog {
public:
    static constexpr UINT IDD = 2007;
    static constexpr UINT kEdit = 2000;
    CMarkContentDlg(const std::string& text, POINT at);
    BOOL OnInitDialog() override;
    void OnOK() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Layout();

    std::string m_strText;
    POINT m_ptAt;
};

// "输入类型名称" (resource 4013): the name of a new column page. On OK m_strName holds the
// trimmed name.
class CQuoteNewTabGroupDlg : public CDialog {
public:
    static constexpr UINT IDD = 4013;
    static constexpr UINT kEdit = 4006;
    CQuoteNewTabGroupDlg();
    BOOL OnInitDialog() override;
    void OnOK() override;

    std::string m_strName;
};

namespace quoteboard {
// The mark text editor the self-selected report uses by default: the mark text dialog at the
// point; the edited text on OK, the initial text otherwise.
std::string EditMarkTextWithDialog(const std::string& initial, POINT at);
} // namespace quoteboard
