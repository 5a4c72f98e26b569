// The formula editor settings: line numbers, function tips and the syntax colours, edited on
// the colour items' working copies and written to the editor configuration only on OK.
#pragma once

#include <functional>

#include "platform/afxwin.h"

namespace formula {

class CFormulaCore;
class CFormulaEditCfg;

// A push button that shows a colour; a click asks for another.
class CColourButton : public CButton {
public:
    void SetColour(COLORREF colour);
    COLORREF Colour() const { return m_colour; }

protected:
    void DrawItem(LPDRAWITEMSTRUCT drawItem) override;

private:
    COLORREF m_colour = 0;
};

class CInterfaceSetDlg : public CDialog {
public:
    CInterfaceSetDlg(CFormulaCore* core, CWnd* parent);
    INT_PTR Run();
    BOOL CreateModeless();

    // Asks a colour starting from the given one (the colour dialog unless replaced); false
    // when cancelled.
    std::function<bool(COLORREF& colour)> pickColour;

    void SelectItem(int index);
    void RestoreDefaults();
    // The colour buttons: 1053 the text colour, 1054 the background colour.
    void ChooseColour(int button);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void showSelected();

    CFormulaEditCfg* m_config;
    CWnd* m_parent;
    CColourButton m_fore;
    CColourButton m_back;
};

} // namespace formula
