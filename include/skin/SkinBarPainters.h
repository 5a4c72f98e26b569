// The bar painters: control bars, rebars and status bars. The control paints first, then the
// painter lays the skin over the whole window on its window DC (background by orientation or
// colour, gripper, and for status bars the parts' icons and texts, separators and size grip).
#pragma once

#include <memory>

#include "skin/SkinControlPainters.h"
#include "skin/SkinEngine.h"

// The window DC clipped to what WM_PAINT will paint (read before the control validates it).
HRGN SkinUpdateRegionInWindow(HWND window);

// What the bar painters share: the control paints first, then DrawOver lays the skin on the
// window DC (window coordinates) clipped to what was to be painted; with a frame, WM_NCPAINT
// draws the same picture outside the client. A late-hook bar's own paint calls go through the
// redirect record published by UseLateHook.
class CSkinBarBase : public CSkinRecordPainter {
public:
    CSkinBarBase(HWND window, bool lateHook, bool paintsFrame);
    ~CSkinBarBase() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual void DrawOver(HDC dc) = 0;
    void UseLateHook();
    std::unique_ptr<SkinPaintRedirectRecord> m_lateHook;
    bool m_paintsFrame;
};

// Windows of classes containing "AfxControlBar" (kind 1023, the default "controlbar" record).
class CSkinControlBarSB : public CSkinBarBase {
public:
    explicit CSkinControlBarSB(HWND window) : CSkinBarBase(window, false, true) {}
    void SetSkinRecord(const SkinControlBarRecord& record, int attachMode);
    void ApplyColourAdjust(int hue, int saturation, int brightness) override;
    void DrawOver(HDC dc) override { DrawBar(dc); }
    // The whole window (window coordinates): the image of the orientation stretched, or the colour.
    void DrawBar(HDC dc);
    std::unique_ptr<SkinControlBarRecord> m_ownRecord;
    SkinControlBarRecord* m_record = nullptr;
    COLORREF m_backgroundColour = 0;
    CSkinDrawImage* m_horizImage = nullptr;
    CSkinDrawImage* m_vertImage = nullptr;
};

// "ReBarWindow32" (kind 1029, "rebar").
class CSkinReBarCtrlSB : public CSkinBarBase {
public:
    explicit CSkinReBarCtrlSB(HWND window) : CSkinBarBase(window, true, true) {}
    void SetSkinRecord(const SkinReBarRecord& record, int attachMode);
    void ApplyColourAdjust(int hue, int saturation, int brightness) override;
    void DrawOver(HDC dc) override { DrawReBar(dc); }
    void DrawReBar(HDC dc);
    std::unique_ptr<SkinReBarRecord> m_ownRecord;
    SkinReBarRecord* m_record = nullptr;
    COLORREF m_backgroundColour = 0;
    CSkinDrawImage* m_images[4] = {}; // background and gripper, horizontal then vertical
};

// "msctls_statusbar32" (kind 1019, "statusbar").
class CSkinStatusBarSB : public CSkinBarBase {
public:
    explicit CSkinStatusBarSB(HWND window) : CSkinBarBase(window, true, false) {}
    const std::string* RecordFont() override { return m_record ? &m_record->font : nullptr; }
    void SetSkinRecord(const SkinStatusBarRecord& record, int attachMode);
    void ApplyColourAdjust(int hue, int saturation, int brightness) override;
    // The client's picture at the client's place in the window.
    void DrawOver(HDC dc) override;
    // The client (client coordinates): background, parts with icons, texts or their owner's
    // drawing, separators, size grip.
    void DrawStatusBar(HDC dc);
    std::unique_ptr<SkinStatusBarRecord> m_ownRecord;
    SkinStatusBarRecord* m_record = nullptr;
    CSkinDrawImage* m_background = nullptr;
    CSkinDrawImage* m_separator = nullptr;
    CSkinDrawImage* m_sizeGrip = nullptr;
};

// "ToolbarWindow32" (kind 1021, "toolbar"): the bar and every visible button repainted after the
// control (state background, image, greyed image, text, drop arrow); the hot button tracked by the
// painter with a 200 ms timer.
class CSkinToolBarCtrlSB : public CSkinBarBase {
public:
    explicit CSkinToolBarCtrlSB(HWND window) : CSkinBarBase(window, true, true) {}
    // No font of the record: the tool bar's own font, else the default one.
    const std::string* RecordFont() override { return &m_noFontName; }
    void SetSkinRecord(const SkinToolBarRecord& record, int attachMode);
    void ApplyColourAdjust(int hue, int saturation, int brightness) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    void DrawOver(HDC dc) override { DrawToolBar(dc); }
    // The whole window (window coordinates).
    void DrawToolBar(HDC dc);
    // The button at the client point, or under the cursor without one; negative for none.
    int HitTest(const POINT* point) const;
    void UpdateImageLists();
    // The button's whole text (its length asked first); false when it shows none.
    bool GetButtonText(std::string& text, const TBBUTTON& button) const;
    std::unique_ptr<SkinToolBarRecord> m_ownRecord;
    SkinToolBarRecord* m_record = nullptr;
    const std::string m_noFontName;
    CSkinDrawImage* m_buttonImages[4] = {}; // normal, over, down, disabled
    CSkinDrawImage* m_barImages[6] = {};    // background, separator, gripper: horizontal then vertical
    COLORREF m_backgroundColour = 0;
    DWORD m_extendedStyle = 0;
    int m_vertical = 0;
    int m_mouseState = 0; // 0 none, 1 hover, 2 pressed
    int m_hotIndex = -1;
    int m_timerRunning = 0;
    HIMAGELIST m_normalImages = nullptr, m_disabledImages = nullptr, m_hotImages = nullptr;
};

// Publishes the painter's late-paint record// Publishes the painter's late-paint record as "VENEER_D": the control's own BeginPaint and
// EndPaint go through the engine's redirect.
void InstallLateHook(HWND window, SkinPaintRedirectRecord& record);

// Enters the control-bar (1023), rebar (1029), status-bar (1019) and tool-bar (1021) rows in the painter registry.
void RegisterBarPainters();
