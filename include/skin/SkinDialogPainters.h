// Two painters on the frame painter for windows that are not ordinary captioned frames:
// CSkinDialogEx gives a dialog or pop-up without a system caption the skin's frame, moved by
// dragging its client area, sized by a 4-pixel band along its edges, maximised by a double
// click, with its minimise, maximise/restore and close buttons painted into the client
// background; CSkinMDIClient keeps only the skinned scroll bars and a one-pixel border on the
// MDI client window and brings its scroll position to where a dragged thumb was released.
#pragma once

#include "skin/SkinFramePainters.h"

class CSkinDialogEx : public CSkinWndSB {
public:
    explicit CSkinDialogEx(HWND window) : CSkinWndSB(window) {}

    void ApplyColourAdjust(int hue, int saturation, int brightness) override;
    void PaintClientExtras(HDC dc) override;
    static LRESULT CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT DialogWindowProc(UINT message, WPARAM wParam, LPARAM lParam);

    void LayoutButtons();
    void DrawButtons(HDC dc);
    void ToggleMaximised();
    // The hit code of a point in client coordinates; 0 leaves it to the frame.
    LRESULT DialogHitTest(POINT client);

    int m_maximised = 0;
    RECT m_restoreRect{};
    RECT m_buttonArea{};
    // The dialog's own button places (window coordinates from 0,0, compared with client points).
    RECT m_dialogClose{}, m_dialogMax{}, m_dialogMin{};
    int m_leaveTracked = 0;
    // Set by an application that forbids moving the dialog by its client area.
    int m_noDrag = 0;
};

class CSkinMDIClient : public CSkinWndSB {
public:
    explicit CSkinMDIClient(HWND window);
    static LRESULT CALLBACK ClientProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT ClientWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnButtonDown(UINT message, WPARAM wParam, LPARAM lParam);
};

// Enters the dialog-frame and MDI-client rows in the painter registry.
void RegisterDialogPainters();
