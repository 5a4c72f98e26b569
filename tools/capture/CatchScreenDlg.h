// "截屏": a modal window over the whole screen that shows it frozen; the user drags a
// selection, adjusts it by its handles and double-clicks inside it to save it as a BMP file
// (the picture also goes to the clipboard). A tip box says what to do next; while a button is
// held a small box beside the pointer gives the selection's corner, size and the pointer.
#pragma once

#include <string>

#include "platform/afxext.h"
#include "platform/afxwin.h"
#include "settings/FontScaleSettingDlg.h"

namespace tools {

inline constexpr UINT kCatchScreenTemplateId = 10009;
inline constexpr int kCatchTipId = 10045;
inline constexpr int kCatchPromptId = 10040;
inline constexpr int kCatchSaveId = 10044;
inline constexpr UINT kCatchStartMessage = WM_USER + 100;
inline constexpr UINT_PTR kCatchGrabTimer = 1;

class CCatchScreenDlg;

// The selection: drawn in XOR over the frozen screen; while it is dragged the capture window
// repaints itself instead of the usual focus rectangle.
class CMxRectTracker : public CRectTracker {
public:
    CCatchScreenDlg* m_owner = nullptr;

    void Draw(CDC* dc) const override;
    void DrawTrackerRect(LPCRECT rect, CWnd* clipTo, CDC* dc, CWnd* window) override;
};

// Where the information box (as wide as its widest line and 3 pixels) goes for the pointer:
// above and to the right of it, to the left when that line would reach the screen's right
// edge, below it near the top.
RECT messageBoxPlace(POINT cursor, int textWidth, int lineHeight, int screenWidth);
// The height of a text band of the picture: 25 pixels per started line of `width` bytes.
int pictureBandHeight(size_t textBytes, int width);
// Writes the bitmap as an uncompressed 24-bit BMP file; false when it cannot be written.
bool saveBitmapToFile(HBITMAP bitmap, const std::string& path);

class CCatchScreenDlg : public CDialog {
public:
    explicit CCatchScreenDlg(CWnd* parent);
    ~CCatchScreenDlg() override;

    HWND m_mainWindow = nullptr; // repainted before the screen is grabbed
    UINT m_grabDelay = 500;      // milliseconds between that repaint and the grab

    int m_screenWidth = 0, m_screenHeight = 0;
    int m_buttonHeld = 0;
    int m_drawing = 0;
    int m_selected = 0;
    int m_waiting = 1;
    CPoint m_start;
    CMxRectTracker m_tracker;
    CTipEdit m_tip;
    HBITMAP m_screen = nullptr; // the frozen screen
    std::string m_title, m_source; // drawn into the picture's bands; nothing here sets them

    // The picture of a rectangle: with `save` the selection of the frozen screen between two
    // white text bands (also put on the clipboard), else the live screen. Null when empty.
    HBITMAP CopyScreenToBitmap(const RECT& area, bool save);
    void PaintWindow();
    void DrawTip();
    void DrawMessage(const CRect& selection);
    void Save();

protected:
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override {}
    void OnCancel() override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnTimer(UINT_PTR id) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;

private:
    void HideSaveControls();
};

// Runs one capture over the main window (null: none to repaint first).
void runCatchScreen(HWND mainWindow);

} // namespace tools
