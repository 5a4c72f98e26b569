// Drawing helpers of the chart panes: the pass DC wrapper with the print colour rule, the pen
// and brush selection helpers that apply the same rule, the drawing-item image list class and
// the colour-ramp list box of the cost-distribution settings.
#pragma once

#include "platform/afxcmn.h"
#include "platform/afxwin.h"

// A DC wrapper built around the paint DC for one pass; the handles are borrowed.
class CMxBaseDC : public CDC {
public:
    explicit CMxBaseDC(CDC* source);
    // Over a bare handle (the pane's paint DC); printing is false.
    explicit CMxBaseDC(HDC dc, bool printing = false);
    ~CMxBaseDC() override;

    // Printing without colour: a white background.
    COLORREF SetBkColor(COLORREF colour);
    // Printing without colour, or printing white: black text.
    COLORREF SetTextColor(COLORREF colour);

    bool IsPrinting() const { return m_printing; }
    void SetPrinting(bool printing) { m_printing = printing; }
    int colourPrint = 1;

private:
    bool m_ownsHandles = false;
    bool m_printing = false;
};

// Selects the pen unchanged; answers the previous one.
HGDIOBJ SelectPenPrint(CMxBaseDC* dc, HPEN pen);
// Printing without colour, or printing a black brush: the DC keeps its brush and the answer
// is null; otherwise the brush is selected and the previous one answered.
HGDIOBJ SelectBrushPrint(CMxBaseDC* dc, HBRUSH brush);
// Image index of the list drawn transparently at (x, y); answers x + 16.
int DrawImageListItem(HIMAGELIST list, int index, CDC* dc, int x, int y);

class CImageListEx : public CImageList {
public:
    CImageListEx() = default;
    ~CImageListEx() override = default;
};

// The owner-drawn colour list of the cost-distribution settings.
class CMxListBox : public CListBox {
public:
    // The colour of item i in the list's mode.
    COLORREF ItemColour(int item) const;
    void DrawItem(LPDRAWITEMSTRUCT item) override;
    void MeasureItem(LPMEASUREITEMSTRUCT item) override;
    // The reflected selection change: repaint the whole list without erasing.
    void OnSelChange();

    int colourMode = 1;
    uint8_t red1 = 0, blue1 = 0, red2 = 0;
};
