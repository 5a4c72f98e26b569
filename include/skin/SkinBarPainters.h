// The bar painters: control bars, rebars and status bars. The control paints first, then the
// painter lays the skin over the whole window on its window DC (background by orientation or
// colour, gripper, and for status bars the parts' icons and texts, separators and size grip).
#pragma once

#include <memory>

#include "skin/SkinControlPainters.h"
#include "skin/SkinEngine.h"

// The window DC clipped to what WM_PAINT will paint (read before the control validates it).
HRGN SkinUpdateRegionInWindow(HWND window);

// Windows of classes containing "AfxControlBar" (kind 1023, the default "controlbar" record).
class CSkinControlBarSB : public CSkinRecordPainter {
public:
    explicit CSkinControlBarSB(HWND window) : CSkinRecordPainter(window) {}
    void SetSkinRecord(const SkinControlBarRecord& record, int attachMode);
    void ApplyColourAdjust(int hue, int saturation, int brightness) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The whole window (window coordinates): the image of the orientation stretched, or the colour.
    void DrawBar(HDC dc);
    std::unique_ptr<SkinControlBarRecord> m_ownRecord;
    SkinControlBarRecord* m_record = nullptr;
    COLORREF m_backgroundColour = 0;
    CSkinDrawImage* m_horizImage = nullptr;
    CSkinDrawImage* m_vertImage = nullptr;
};

// "ReBarWindow32" (kind 1029, "rebar").
class CSkinReBarCtrlSB : public CSkinRecordPainter {
public:
    explicit CSkinReBarCtrlSB(HWND window);
    ~CSkinReBarCtrlSB() override;
    void SetSkinRecord(const SkinReBarRecord& record, int attachMode);
    void ApplyColourAdjust(int hue, int saturation, int brightness) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    void DrawReBar(HDC dc);
    std::unique_ptr<SkinReBarRecord> m_ownRecord;
    SkinReBarRecord* m_record = nullptr;
    std::unique_ptr<SkinPaintRedirectRecord> m_lateHook;
    COLORREF m_backgroundColour = 0;
    CSkinDrawImage* m_images[4] = {}; // background and gripper, horizontal then vertical
};

// "msctls_statusbar32" (kind 1019, "statusbar").
class CSkinStatusBarSB : public CSkinRecordPainter {
public:
    explicit CSkinStatusBarSB(HWND window);
    ~CSkinStatusBarSB() override;
    const std::string* RecordFont() override { return m_record ? &m_record->font : nullptr; }
    void SetSkinRecord(const SkinStatusBarRecord& record, int attachMode);
    void ApplyColourAdjust(int hue, int saturation, int brightness) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The client (client coordinates): background, parts with icons, texts or their owner's
    // drawing, separators, size grip.
    void DrawStatusBar(HDC dc);
    std::unique_ptr<SkinStatusBarRecord> m_ownRecord;
    SkinStatusBarRecord* m_record = nullptr;
    std::unique_ptr<SkinPaintRedirectRecord> m_lateHook;
    CSkinDrawImage* m_background = nullptr;
    CSkinDrawImage* m_separator = nullptr;
    CSkinDrawImage* m_sizeGrip = nullptr;
};

// Publishes the painter's late-paint record as "VENEER_D": the control's own BeginPaint and
// EndPaint go through the engine's redirect.
void InstallLateHook(HWND window, SkinPaintRedirectRecord& record);

// Enters the control-bar (1023), rebar (1029) and status-bar (1019) rows in the painter registry.
void RegisterBarPainters();
