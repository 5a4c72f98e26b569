// Dialog classes beyond CDialog (PlatformClassLib): the extended dialog with a background,
// property sheets and pages, and the common dialogs drawn by the layer (file open and save,
// colour, font). Texts and paths are GBK.
#pragma once

#include <string>
#include <vector>

#include "platform/afxcmn.h"
#include "platform/afxwin.h"
#include "platform/commdlg.h"

class CDialogEx : public CDialog {
    DECLARE_DYNAMIC(CDialogEx)
public:
    CDialogEx();
    explicit CDialogEx(UINT templateId, CWnd* parent = nullptr);
    explicit CDialogEx(LPCSTR templateName, CWnd* parent = nullptr);
    ~CDialogEx() override;
    void SetBackgroundColor(COLORREF colour, BOOL repaint = TRUE);
    // The bitmap is drawn at the top left of the client (not owned unless autoDestroy).
    void SetBackgroundImage(HBITMAP bitmap, BOOL autoDestroy = TRUE, BOOL repaint = TRUE);
    BOOL OnEraseBkgnd(CDC* dc) override;
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind) override;

protected:
    HBRUSH m_brBack = nullptr;
    COLORREF m_backColour = 0;
    HBITMAP m_hBkgrBitmap = nullptr;
    bool m_bAutoDestroyBmp = false;
};

// Property pages: a page is a child dialog (its template gets WS_CHILD and DS_CONTROL) shown in
// the sheet's tab control. Notifications arrive as the virtual calls.
class CPropertySheet;
class CPropertyPage : public CDialog {
    DECLARE_DYNAMIC(CPropertyPage)
public:
    CPropertyPage();
    explicit CPropertyPage(UINT templateId, UINT captionId = 0);
    ~CPropertyPage() override;
    // Called as the page is shown; FALSE keeps the sheet on the page it was on.
    virtual BOOL OnSetActive();
    // Called as the page is left; FALSE keeps it (validation failed). Runs UpdateData(TRUE).
    virtual BOOL OnKillActive();
    // Apply or OK on a modified page: OnApply (default: OnOK, then TRUE).
    virtual BOOL OnApply();
    virtual void OnOK() override;
    virtual void OnCancel() override;
    virtual void OnReset();
    virtual BOOL OnQueryCancel();
    void SetModified(BOOL changed = TRUE);
    BOOL IsModified() const { return m_modified; }
    CPropertySheet* GetParentSheet() const { return m_sheet; }
    std::string m_caption; // the tab text; the template's caption when empty
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* message) override;

private:
    friend class CPropertySheet;
    CPropertySheet* m_sheet = nullptr;
    bool m_modified = false;
};

class CPropertySheet : public CWnd {
    DECLARE_DYNAMIC(CPropertySheet)
public:
    explicit CPropertySheet(LPCSTR caption = nullptr, CWnd* parent = nullptr, UINT selectPage = 0);
    ~CPropertySheet() override;
    void AddPage(CPropertyPage* page);
    void RemovePage(CPropertyPage* page);
    void RemovePage(int index);
    int GetPageCount() const { return int(m_pages.size()); }
    CPropertyPage* GetPage(int index) const;
    CPropertyPage* GetActivePage() const;
    int GetActiveIndex() const { return m_active; }
    BOOL SetActivePage(int index);
    BOOL SetActivePage(CPropertyPage* page);
    int GetPageIndex(CPropertyPage* page) const;
    void SetTitle(LPCSTR title);
    CTabCtrl* GetTabControl() const;
    // Modal run: IDOK or IDCANCEL; -1 when it could not be made.
    virtual INT_PTR DoModal();
    // Modeless: the sheet stays until DestroyWindow.
    virtual BOOL Create(CWnd* parent = nullptr, DWORD style = DWORD(-1), DWORD exStyle = 0);
    void EndDialog(int result);
    // Apply: every modified page gets OnApply; answers FALSE when one refused.
    BOOL Apply();
    // Enables the Apply button while a page is modified.
    void UpdateApply();
    // OK (the button, Enter on a page), Cancel, Apply; a sheet may confirm in its own way.
    virtual BOOL PressButton(int button);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* message) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    std::string m_strCaption;
    CWnd* m_pParentWnd = nullptr;
    // The sheet header's flags; PSH_NOAPPLYNOW, set before the sheet is made, leaves out the
    // Apply button.
    struct Header {
        DWORD dwFlags = 0;
    } m_psh;
    static constexpr int kApplyId = 0x3021;
    static constexpr int kTabId = 0x3020;

private:
    bool build(CWnd* parent, DWORD style, bool visible);
    bool showPage(int index);
    std::vector<CPropertyPage*> m_pages;
    int m_active = 0;
    CTabCtrl m_tab;
};
constexpr DWORD PSH_NOAPPLYNOW = 0x80;
constexpr int PSBTN_OK = 1;
constexpr int PSBTN_CANCEL = 2;
constexpr int PSBTN_APPLYNOW = 3;

// Common dialogs.
class CCommonDialog : public CDialog {
public:
    explicit CCommonDialog(CWnd* parent) : CDialog(UINT(0), parent) {}
};

class CColorDialog : public CCommonDialog {
public:
    explicit CColorDialog(COLORREF initial = 0, DWORD flags = 0, CWnd* parent = nullptr);
    INT_PTR DoModal() override;
    COLORREF GetColor() const { return m_cc.rgbResult; }
    void SetCurrentColor(COLORREF colour) { m_cc.rgbResult = colour; }
    // The 16 custom colours shared by every colour dialog of the process.
    static COLORREF* GetSavedCustomColors();
    CHOOSECOLOR m_cc;
};

class CFontDialog : public CCommonDialog {
public:
    explicit CFontDialog(const LOGFONT* initial = nullptr, DWORD flags = CF_SCREENFONTS,
                         CDC* printer = nullptr, CWnd* parent = nullptr);
    INT_PTR DoModal() override;
    void GetCurrentFont(LOGFONT* font) const { *font = m_lf; }
    std::string GetFaceName() const { return m_lf.lfFaceName; }
    int GetSize() const { return m_cf.iPointSize; }
    COLORREF GetColor() const { return m_cf.rgbColors; }
    BOOL IsBold() const { return m_lf.lfWeight >= 600; }
    BOOL IsItalic() const { return m_lf.lfItalic; }
    CHOOSEFONT m_cf;
    LOGFONT m_lf;
};

class CFileDialog : public CCommonDialog {
public:
    // filter: "Text (*.txt)|*.txt|All (*.*)|*.*||" as the class library writes it.
    CFileDialog(BOOL openFileDialog, LPCSTR defaultExtension = nullptr, LPCSTR fileName = nullptr,
                DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCSTR filter = nullptr,
                CWnd* parent = nullptr);
    INT_PTR DoModal() override;
    std::string GetPathName() const;
    std::string GetFileName() const;
    std::string GetFileExt() const;
    std::string GetFileTitle() const;
    std::string GetFolderPath() const;
    // Every chosen file (OFN_ALLOWMULTISELECT), full paths.
    std::vector<std::string> GetSelectedPaths() const;
    OPENFILENAME m_ofn;

private:
    BOOL m_open;
    std::string m_filter;
    std::string m_defaultExtension;
    std::vector<char> m_fileBuffer;
    std::string m_initialName;
};
