// CDlgNewFiveQuote: the dark five-level quote side panel of the main window, four page captions
// over one page. Page 0 (CDlgPanKouInfo) is the grid of 24 figures of one security, coloured
// against a reference price; the other pages are solid placeholders.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "platform/afxwin.h"

// Page 0: twelve rows of two label-value pairs.
class CDlgPanKouInfo : public CDialog {
public:
    explicit CDlgPanKouInfo(CWnd* parent = nullptr);
    ~CDlgPanKouInfo() override;

    BOOL CreatePage(CWnd* parent);
    // The reference price in thousandths (10.5 is 10500); values recolour at their next repaint.
    void SetReferencePrice(int thousandths) { m_referencePrice = thousandths; }
    int ReferencePrice() const { return m_referencePrice; }
    // Sets the value text of a field id of the grid; other ids are ignored.
    void SetQuoteField(int fieldId, const std::string& text);
    // The text colour of a static of the page at its next repaint.
    COLORREF TextColourOf(int controlId) const;

    // The value control of a field id, 0 when the id is not in the grid.
    static int ValueControlOf(int fieldId);

    static constexpr COLORREF kUp = RGB(232, 54, 51);
    static constexpr COLORREF kDown = RGB(111, 178, 79);
    static constexpr COLORREF kFlat = RGB(153, 153, 153);
    static constexpr COLORREF kAmount = RGB(2, 226, 244);
    static constexpr COLORREF kBackground = RGB(18, 18, 18);

protected:
    BOOL OnInitDialog() override;
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind) override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnDestroy() override;
    // Enter and Esc never close a page.
    void OnOK() override {}
    void OnCancel() override {}

private:
    double ValueOf(int controlId) const;
    int m_referencePrice = 0;
    HBRUSH m_background = nullptr;
};

// Pages 1 to 3: no controls, one solid colour.
class CDlgSolidPage : public CDialog {
public:
    CDlgSolidPage(UINT templateId, COLORREF colour) : m_templateId(templateId), m_colour(colour) {}
    BOOL CreatePage(CWnd* parent);
    COLORREF Colour() const { return m_colour; }

protected:
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnPaint() override;
    void OnOK() override {}
    void OnCancel() override {}

private:
    UINT m_templateId;
    COLORREF m_colour;
};

class CDlgZhuLiFollow : public CDlgSolidPage {
public:
    CDlgZhuLiFollow() : CDlgSolidPage(337, RGB(0, 255, 0)) {}
};
class CDlgShenDuData : public CDlgSolidPage {
public:
    CDlgShenDuData() : CDlgSolidPage(338, RGB(0, 0, 255)) {}
};
class CDlgBlockInfo : public CDlgSolidPage {
public:
    CDlgBlockInfo() : CDlgSolidPage(339, RGB(255, 255, 0)) {}
};

class CDlgNewFiveQuote : public CDialog {
public:
    explicit CDlgNewFiveQuote(CWnd* parent = nullptr);
    ~CDlgNewFiveQuote() override;

    // Creates the panel as a child of the parent from template 335.
    BOOL CreatePanel(CWnd* parent);
    int CurrentPage() const { return m_currentPage; }
    // Page 0 (the figure grid), null before initialisation.
    CDlgPanKouInfo* QuotePage() const { return m_pankou.get(); }
    // The page window of index 0 to 3, null before initialisation.
    CWnd* Page(int index) const;
    // The caption static of a page (ids 1147 to 1150).
    static constexpr int kFirstCaption = 1147;

    static constexpr COLORREF kBackground = RGB(18, 18, 18);
    static constexpr COLORREF kCurrentCaption = RGB(255, 0, 0);

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind) override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnDestroy() override;
    void OnOK() override {}
    void OnCancel() override {}

private:
    void ShowPage(int index);
    int m_currentPage = -1;
    std::unique_ptr<CDlgPanKouInfo> m_pankou;
    std::unique_ptr<CDlgZhuLiFollow> m_zhuli;
    std::unique_ptr<CDlgShenDuData> m_shendu;
    std::unique_ptr<CDlgBlockInfo> m_block;
    HBRUSH m_background = nullptr;
};
