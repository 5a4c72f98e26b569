// CDialogDrawTool: the floating drawing palette "画线" (template 4005). A grid of 25 drawn
// cells, four to a row: the 22 tools, the pointer, delete and save. It tells the chart's
// controller which tool is chosen and greys the cells that cannot act now.
#pragma once

#include "platform/afxcmn.h"
#include "platform/afxwin.h"
#include "platform/commctrl.h"
#include "platform/dialogtemplate.h"

#include <functional>
#include <memory>
#include <string>

class ILexipack;

namespace drawing {

class CGraphController;

class CDialogDrawTool : public CDialog {
public:
    static constexpr UINT kTemplateId = 4005;
    static constexpr int kCellWidth = 32, kCellHeight = 36, kColumns = 4, kCells = 25;
    static constexpr int kPointerCell = 23, kDeleteCell = 24, kSaveCell = 25, kParallelCell = 6;
    static constexpr COLORREF kGreyIcon = RGB(200, 200, 200);
    static constexpr COLORREF kLightFrame = RGB(230, 230, 230);

    // Runs a call on the controller under the chart's lock (the chart installs it).
    using ControllerAccess = std::function<void(const std::function<void(CGraphController&)>&)>;

    explicit CDialogDrawTool(ILexipack* language = nullptr);
    ~CDialogDrawTool() override;
    static const platform::DialogTemplate& Template();
    // The modeless palette owned by the chart's window, hidden until the chart shows it.
    BOOL CreatePalette(CWnd* owner);
    void SetController(CGraphController* controller, ControllerAccess access = {});
    CGraphController* Controller() const { return m_controller; }
    // Repaint request of the controller (a tool was used up, objects came or went).
    void Repaint();

    // Cell n (1..25) in client pixels; the cell under a point, -1 outside every cell.
    static RECT CellRect(int cell);
    static int CellAt(POINT point);
    // The icon of a cell in the strip (its grey copy is 25 further on).
    static int IconOfCell(int cell);
    bool CellEnabled(int cell) const;

    int HoverCell() const { return m_hoverCell; }
    int ChosenCell() const { return m_chosenCell; }
    int Shown() const { return m_shown; }
    void SetShown(int shown) { m_shown = shown; }
    const std::string& TipText(int cell) const { return m_tipTexts[cell - 1]; }
    int TipCount() const;
    // Paints the palette into a DC of its client size (the window's paint and the tests).
    void PaintTo(HDC dc, const RECT& client);

    BOOL OnInitDialog() override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    // A quick second click on a cell is a second press.
    void OnLButtonDblClk(UINT flags, CPoint point) override { OnLButtonDown(flags, point); }
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnMouseLeave() override;
    void OnClose() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL PreTranslateMessage(MSG* message) override;
    // A press on the caption moves the palette off what it covers (the window layer starts no
    // move of its own there).
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Asks before every object of the shown security is deleted; the chart may replace it.
    std::function<bool()> confirmDeleteAll;

private:
    void withController(const std::function<void(CGraphController&)>& call);
    void buildImages();
    void hide();

    ILexipack* m_language;
    HIMAGELIST m_iconList = nullptr;
    HIMAGELIST m_frameList = nullptr;
    CGraphController* m_controller = nullptr;
    ControllerAccess m_access;
    int m_parallelKind = 0;
    int m_hasObjects = 0;
    int m_shown = 0;
    int m_hoverCell = -1;
    int m_chosenCell = 0;
    bool m_trackingLeave = false;
    std::string m_tipTexts[kCells];
    CToolTipCtrl m_toolTip;
    // False once the palette is gone: its chart can be released while the delete question runs.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// A copy of a bitmap in which every pixel the test picks is replaced by one colour (the grey
// icons and the light frames); the caller deletes it.
HBITMAP RecolouredBitmap(HBITMAP source, const std::function<bool(COLORREF)>& replace, COLORREF colour);

} // namespace drawing
