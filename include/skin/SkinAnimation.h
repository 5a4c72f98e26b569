// The frame-strip player (equal frames side by side in one image item, timer id 11202) and the
// paint-window painter (skinned background, frame ring and control colours for plain windows).
#pragma once

#include "platform/winuser.h"
#include "skin/SkinBase.h"
#include "skin/SkinEngine.h"

class CSkinDrawImage;

class CSkinPngPlayer {
public:
    CSkinPngPlayer() = default;
    virtual ~CSkinPngPlayer();
    CSkinPngPlayer(const CSkinPngPlayer&) = delete;
    CSkinPngPlayer& operator=(const CSkinPngPlayer&) = delete;

    static constexpr UINT_PTR kTimerId = 11202;
    // Strip players bind through a property of their own, apart from the GIF players', so
    // the two kinds never stop each other on one window.
    static constexpr const char* kProperty = "VENEER_ANIMATE_STRIP";

    void Init(HWND window, CSkinDrawImage* image, int frameCount, int interval, int cycle);
    void Play(int flag);
    void DrawFrame(HDC dc, int left, int top, int right, int bottom);
    void Tick();

    CSkinDrawImage* m_image = nullptr;
    UINT_PTR m_timerId = kTimerId;
    int m_frameCount = 1;
    int m_current = 1;
    int m_interval = 200;
    int m_cycle = 1;
    HWND m_window = nullptr;
    RECT m_lastRect{};
    int m_playing = 0;
};

class CSkinPaintWnd : public CSkinBase {
public:
    explicit CSkinPaintWnd(HWND window);
    ~CSkinPaintWnd() override;
    void ApplyColourAdjust(int, int, int) override {}
    virtual void InstallPaintRedirect();

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);

    SkinPaintRedirectRecord m_redirect;
    int m_installed = 0;
};

// Draws the ring between the window and the client rectangle in one colour.
void PaintNonClientBorder(HWND window, HDC dc, COLORREF colour);
