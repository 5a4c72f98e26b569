// The update question and end dialogs: CAskUserDlg (130) for a forced update, CAskUserNewDlg
// (131) for an optional one, CUpdateEndDlg (1014) when a download has ended. Each takes two
// texts and ends with Yes (6) or No (7); Enter and Escape close none of them.
#pragma once

#include <string>
#include <vector>

#include "platform/afxwin.h"

// What the three dialogs share: the template, the two texts and where they go, the buttons
// that answer Yes or No, and the keys that answer nothing.
class CUpdateDialogBase : public CDialog {
public:
    struct Answers {
        int firstTextId, secondTextId;
        int yesId;
        std::vector<int> noIds;
    };
    void SetTexts(const std::string& first, const std::string& second);
    INT_PTR DoModal() override;
    BOOL CreateShown(); // modeless, for pictures and tests

protected:
    CUpdateDialogBase(CWnd* parent, const platform::DialogTemplate& dialogTemplate, Answers answers);
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* message) override;
    void OnOK() override {}
    void OnCancel() override {}
    void OnClose() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    std::string m_first, m_second;

private:
    const platform::DialogTemplate& m_template;
    Answers m_answers;
};

class CAskUserDlg : public CUpdateDialogBase {
public:
    explicit CAskUserDlg(CWnd* parent = nullptr);
    ~CAskUserDlg() override;
    static constexpr UINT kTemplate = 130;

protected:
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind) override;

private:
    HBRUSH m_white = nullptr;
};

// The dark dialogs of 536 × 309 pixels: drawn buttons, white texts on dark grounds, a press in
// the upper 160 pixels drags the window.
class CUpdateDarkDlg : public CUpdateDialogBase {
public:
    struct Place {
        int id, x, y, cx, cy;
    };
    struct Look {
        COLORREF ground;                              // the dialog's
        std::vector<std::pair<int, COLORREF>> texts; // coloured texts and their grounds
        int largeTextId;                              // the heading in the large font
        std::vector<Place> places;
    };
    ~CUpdateDarkDlg() override;

protected:
    CUpdateDarkDlg(CWnd* parent, const platform::DialogTemplate& dialogTemplate, Answers answers, const Look& look);
    BOOL OnInitDialog() override;
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind) override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnDrawItem(int id, LPDRAWITEMSTRUCT item) override;

private:
    // The ground of a coloured text; false for the others.
    bool textGround(int id, COLORREF& ground) const;
    HBRUSH brushOf(COLORREF colour);

    const Look& m_look;
    int m_yesId;
    HFONT m_large = nullptr, m_small = nullptr;
    std::vector<std::pair<COLORREF, HBRUSH>> m_brushes;
};

class CAskUserNewDlg : public CUpdateDarkDlg {
public:
    explicit CAskUserNewDlg(CWnd* parent = nullptr);
    static constexpr UINT kTemplate = 131;
};

class CUpdateEndDlg : public CUpdateDarkDlg {
public:
    explicit CUpdateEndDlg(CWnd* parent = nullptr);
    static constexpr UINT kTemplate = 1014;
};
