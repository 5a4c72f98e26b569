// The three small painters on the scroll-bar base: the scroll-bar control (class "ScrollBar",
// kind 1022), the scroll control (kind 1030: skinned bars and a one-pixel border on any window)
// and the common window (kind 1034: the scroll control with the skin background behind the
// window's own painting).
#pragma once

#include <memory>

#include "skin/SkinBase.h"
#include "skin/SkinEngine.h"

class CSkinScrollBarSB : public CSkinScroller {
public:
    explicit CSkinScrollBarSB(HWND window) : CSkinScroller(window) {}
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // Bar set-up from the control's style and data (runs on every call).
    LRESULT InitControl(UINT message, WPARAM wParam, LPARAM lParam);
    void Paint(HDC dc);
    bool IsSizeBox() const;
};

class CSkinScrollCtrl : public CSkinScroller {
public:
    explicit CSkinScrollCtrl(HWND window);
    // The engine's default strip stays; there is no record to reload from.
    void ApplyColourAdjust(int hue, int saturation, int brightness) override;
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT PaintNonClient(WPARAM wParam, LPARAM lParam);
    LRESULT OnWheel(WPARAM wParam, LPARAM lParam);
};

class CSkinComWnd : public CSkinScrollCtrl {
public:
    explicit CSkinComWnd(HWND window);
    ~CSkinComWnd() override;
    void ApplyColourAdjust(int, int, int) override {}
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void InstallPaintRecords();
    std::unique_ptr<SkinPaintRedirectRecord> m_paintRecord;
    std::unique_ptr<SkinDCRedirectRecord> m_drawRecord;
};

// Enters the rows of kinds 1022, 1030 and 1034 in the painter registry.
void RegisterScrollPainters();
