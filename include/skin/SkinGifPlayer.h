// An animated picture of the skin: the frames of a GIF from a file or from memory (decoded by
// the platform's image class), played on a window timer (id 2132) into a paint target.
#pragma once

#include <string>

#include "platform/image.h"
#include "platform/winuser.h"

class CSkinGifPlayer {
public:
    CSkinGifPlayer() = default;
    virtual ~CSkinGifPlayer();
    CSkinGifPlayer(const CSkinGifPlayer&) = delete;
    CSkinGifPlayer& operator=(const CSkinGifPlayer&) = delete;

    static constexpr UINT_PTR kTimerId = 2132;
    // The window property through which a playing GIF player is bound to its timer window.
    static constexpr const char* kProperty = "VENEER_ANIMATE";

    // False (and no frames) when the bytes are not a readable picture.
    bool LoadFile(const std::string& path);
    bool LoadMemory(const void* bytes, size_t length);
    // Drops the frames.
    void Reset();

    int GetFrameCount() const { return m_image.FrameCount(); }
    int GetWidth() const { return m_image.Width(); }
    int GetHeight() const { return m_image.Height(); }
    const platform::CImage& GetImage() const { return m_image; }

    void SetTimerTarget(HWND window, UINT interval);
    void SetPaintTarget(HWND window, const RECT& rect);
    void Play(int flag);
    // The next frame (after the last the first again); repaints the target while looping.
    void NextFrame();
    // When playing: the current frame at the rectangle's top-left corner.
    void DrawFrame(HDC dc, const RECT& rect);
    int IsPlaying() const { return m_playing; }
    int CurrentFrame() const { return m_image.CurrentFrame(); }
    int LoopCounter() const { return m_loop; }

private:
    platform::CImage m_image;
    int m_redraw = 1;
    int m_playing = 0;
    HWND m_paintWindow = nullptr;
    RECT m_paintRect{};
    int m_loop = 0;
    int m_started = 0; // a frame has been shown
    HWND m_timerWindow = nullptr;
    UINT m_interval = 100;
};
