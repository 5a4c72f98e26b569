// The news ticker's appearance settings: a sheet with the one page "外观设置" where the user
// picks the text and background colours, the font, the scrolling speed and whether a single or
// a double click selects a news item.
#pragma once

#include <functional>

#include "platform/afxdlgs.h"

namespace infobar {

// The slider runs from 0 (slow) to 100 (fast) and shows 101 less the period in milliseconds:
// 100 is a 1 ms period, 0 a 101 ms one.
int SpeedPositionOfPeriod(int period);
int PeriodOfSpeedPosition(int position);

class CProp : public CPropertyPage {
public:
    static constexpr UINT kTemplateId = 107;
    enum Control {
        IDC_TEXT_COLOUR = 1000,
        IDC_BACK_COLOUR = 1001,
        IDC_WINDOW_COLOUR = 1002,
        IDC_FONT = 1008,
        IDC_SPEED = 1010,
        IDC_SINGLE_CLICK = 1013,
        IDC_DOUBLE_CLICK = 1014,
    };

    CProp();
    ~CProp() override;

    // The page's own copy of the font (made from the LOGFONT).
    void SetFont(const LOGFONT& font);
    const LOGFONT& Font() const { return m_logFont; }

    COLORREF m_background = RGB(255, 255, 255);
    COLORREF m_text = RGB(0, 0, 0);
    int m_speed = 21;
    int m_clickWay = 0;

    // The common dialogs the page opens; the tests answer them. true when the user chose.
    static std::function<bool(CWnd* owner, COLORREF& colour)> chooseColour;
    // "确定" (the button, Enter): the page's values given to their owner with the sheet, which
    // closes only when this answers true (the values are on disk).
    std::function<bool(const CProp& page, HWND sheet)> confirm;
    static std::function<bool(CWnd* owner, LOGFONT& font)> chooseFont;

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnDrawItem(int id, LPDRAWITEMSTRUCT drawItem) override;
    void OnHScroll(UINT code, UINT position, CScrollBar* scrollBar) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL OnKillActive() override;
    BOOL OnApply() override;

private:
    void TakeSpeed();
    void TakeClickWay();
    void DrawFontPreview(const DRAWITEMSTRUCT& item);

    LOGFONT m_logFont{};
    HFONT m_font = nullptr;
};

class CPropSheet : public CPropertySheet {
public:
    CPropSheet();
    CProp m_page;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

} // namespace infobar
