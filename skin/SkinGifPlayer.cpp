// Animated pictures: the frames are decoded by the platform's image class and played on a
// window timer.
#include "skin/SkinGifPlayer.h"

#include "platform/winansi.h"

namespace {

void CALLBACK gifTimerProc(HWND window, UINT, UINT_PTR, DWORD)
{
    if (auto* player = static_cast<CSkinGifPlayer*>(GetPropA(window, CSkinGifPlayer::kProperty)))
        player->NextFrame();
}

} // namespace

CSkinGifPlayer::~CSkinGifPlayer()
{
    Play(0);
}

bool CSkinGifPlayer::LoadFile(const std::string& path)
{
    Reset();
    if (!m_image.LoadFile(path, platform::ImageFormat::Gif)) {
        Reset();
        return false;
    }
    return true;
}

bool CSkinGifPlayer::LoadMemory(const void* bytes, size_t length)
{
    Reset();
    if (bytes == nullptr || length == 0 ||
        !m_image.LoadMemory(bytes, length, platform::ImageFormat::Gif)) {
        Reset();
        return false;
    }
    return true;
}

void CSkinGifPlayer::Reset()
{
    m_image = platform::CImage();
    m_loop = 0;
    m_started = 0;
}

void CSkinGifPlayer::SetTimerTarget(HWND window, UINT interval)
{
    m_timerWindow = window;
    m_interval = interval;
}

void CSkinGifPlayer::SetPaintTarget(HWND window, const RECT& rect)
{
    m_paintWindow = window;
    m_paintRect = rect;
}

void CSkinGifPlayer::Play(int flag)
{
    flag = flag ? 1 : 0;
    if (flag == m_playing)
        return;
    m_playing = flag;
    if (!m_timerWindow)
        return;
    if (flag) {
        if (GetPropA(m_timerWindow, kProperty))
            return; // another player drives this window: drawn, not advanced
        SetPropA(m_timerWindow, kProperty, this);
        NextFrame();
        SetTimer(m_timerWindow, kTimerId, m_interval, gifTimerProc);
    } else if (GetPropA(m_timerWindow, kProperty) == this) {
        // Only the player bound to the window stops its timer.
        KillTimer(m_timerWindow, kTimerId);
        RemovePropA(m_timerWindow, kProperty);
    }
}

void CSkinGifPlayer::NextFrame()
{
    int count = m_image.FrameCount();
    if (count == 0)
        return;
    if (!m_started) {
        m_started = 1;
        m_image.SelectFrame(0);
    } else if (m_image.CurrentFrame() + 1 < count) {
        m_image.SelectFrame(m_image.CurrentFrame() + 1);
    } else {
        // The end: start again; the first pass's frame count is kept as a negative counter.
        m_image.SelectFrame(0);
        if (m_loop >= 0)
            m_loop = -m_loop;
        if (m_loop == -1)
            return; // a single picture is not repainted again
    }
    if (m_loop >= 0)
        ++m_loop;
    if (m_redraw && m_paintWindow && IsWindow(m_paintWindow))
        InvalidateRect(m_paintWindow, &m_paintRect, FALSE);
}

void CSkinGifPlayer::DrawFrame(HDC dc, const RECT& rect)
{
    if (!m_playing || !m_image.IsValid())
        return;
    m_image.Draw(dc, rect.left, rect.top);
}
