// A push button that draws itself: a rounded black outline, a vertical light-to-dark gradient
// face, an orange inner frame while the mouse rests on it and a blue one while it has the focus
// (the mouse not on it). An owner subclasses a dialog's button with it; the button switches
// itself to owner drawing.
#pragma once

#include "platform/afxwin.h"

class CMxButton : public CButton {
public:
    CMxButton();
    ~CMxButton() override;

    void SetForeColor(COLORREF colour) { m_textColour = colour; }

    virtual void DoGradientFill(CDC* dc, CRect* rect);
    virtual void DrawInsideBorder(CDC* dc, CRect* rect);
    void DrawItem(LPDRAWITEMSTRUCT drawItem) override;
    void PreSubclassWindow() override;

protected:
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnMouseLeave() override;
    void OnMouseHover(UINT flags, CPoint point) override;

private:
    HPEN m_outline;
    HPEN m_hoverLeft, m_hoverRight, m_hoverTop, m_hoverBottom;
    HPEN m_focusLeft, m_focusRight, m_focusTop, m_focusBottom;
    int m_hovered = 0;
    int m_tracking = 0;
    int m_focused = 0;
    int m_emphasised = 0; // focused, pressed or the default button
    COLORREF m_textColour = RGB(0, 0, 0);
};

namespace widgetry {

// The colour of gradient brush index (0 to 63) for the button's state.
COLORREF GradientBrushColour(int index, bool hovered, bool emphasised);
// The brush index of pixel row y of a face h pixels high: 63 y / h, never above 63.
int GradientRowBrush(int y, int height);

} // namespace widgetry
