// The update question and end dialogs: CAskUserDlg (130) for a forced update, CAskUserNewDlg
// (131) for an optional one, CUpdateEndDlg (1014) when a download has ended. Each takes two
// texts and ends with Yes (6) or No (7); Enter and Escape close none of them.
#pragma once

#include <string>

#include "platform/afxwin.h"

class CAskUserDlg : public CDialog {
public:
    explicit CAskUserDlg(CWnd* parent = nullptr);
    // The update contents ("\r\n" lines) and the line below them.
    void SetTexts(const std::string& contents, const std::string& line);
    INT_PTR DoModal() override;
    BOOL CreateShown(); // modeless, for pictures and tests
    static constexpr UINT kTemplate = 130;

protected:
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* message) override;
    void OnOK() override {}
    void OnCancel() override {}
    void OnClose() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind) override;

private:
    std::string m_contents, m_line;
    HBRUSH m_white = nullptr;
};

// The dark dialogs of 536 × 309 pixels: drawn buttons, white texts on dark grounds, a press in
// the upper 160 pixels drags the window.
class CUpdateDarkDlg : public CDialog {
public:
    ~CUpdateDarkDlg() override;
    void SetTexts(const std::string& first, const std::string& second);
    INT_PTR DoModal() override;
    BOOL CreateShown();

protected:
    CUpdateDarkDlg(CWnd* parent, UINT templateId);
    struct Place {
        int id, x, y, cx, cy;
    };
    virtual const platform::DialogTemplate& dialogTemplate() const = 0;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* message) override;
    void OnOK() override {}
    void OnCancel() override {}
    void OnClose() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind) override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnDrawItem(int id, LPDRAWITEMSTRUCT item) override;
    // The control's ground (0x121212 or 0x222222 as BGR-free RGB) and whether it uses the
    // large font; -1 when the dialog does not colour it.
    virtual int groundOf(int id, bool& large) const = 0;
    virtual void place() = 0;
    virtual COLORREF ground() const = 0;
    virtual int firstTextId() const = 0;
    virtual int secondTextId() const = 0;
    virtual bool endsWithYes(int id) const = 0;
    virtual bool endsWithNo(int id) const = 0;
    void move(const Place& p);

    std::string m_first, m_second;
    HFONT m_large = nullptr, m_small = nullptr;
    HBRUSH m_dark = nullptr, m_darker = nullptr;
};

class CAskUserNewDlg : public CUpdateDarkDlg {
public:
    explicit CAskUserNewDlg(CWnd* parent = nullptr) : CUpdateDarkDlg(parent, kTemplate) {}
    static constexpr UINT kTemplate = 131;

protected:
    const platform::DialogTemplate& dialogTemplate() const override;
    int groundOf(int id, bool& large) const override;
    void place() override;
    COLORREF ground() const override;
    int firstTextId() const override { return 1003; }
    int secondTextId() const override { return 1007; }
    bool endsWithYes(int id) const override { return id == 1004; }
    bool endsWithNo(int id) const override { return id == 1005 || id == 1008; }
};

class CUpdateEndDlg : public CUpdateDarkDlg {
public:
    explicit CUpdateEndDlg(CWnd* parent = nullptr) : CUpdateDarkDlg(parent, kTemplate) {}
    static constexpr UINT kTemplate = 1014;

protected:
    const platform::DialogTemplate& dialogTemplate() const override;
    int groundOf(int id, bool& large) const override;
    void place() override;
    COLORREF ground() const override;
    int firstTextId() const override { return 1012; }
    int secondTextId() const override { return 1011; }
    bool endsWithYes(int id) const override { return id == 1004; }
    bool endsWithNo(int id) const override { return id == 1008; }
};
