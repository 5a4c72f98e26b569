// The strip player and the paint-window painter.
#include "skin/SkinAnimation.h"

#include "skin/SkinDrawImage.h"

namespace {

void CALLBACK stripTimerProc(HWND window, UINT, UINT_PTR, DWORD)
{
    if (auto* player = static_cast<CSkinPngPlayer*>(GetPropA(window, CSkinPngPlayer::kProperty)))
        player->Tick();
}

} // namespace

CSkinPngPlayer::~CSkinPngPlayer()
{
    Play(0);
}

void CSkinPngPlayer::Init(HWND window, CSkinDrawImage* image, int frameCount, int interval, int cycle)
{
    if (m_playing && window != m_window)
        Play(0);
    m_window = window;
    m_image = image;
    m_frameCount = frameCount > 0 ? frameCount : 1;
    m_interval = interval;
    m_cycle = cycle;
    m_current = 1;
}

void CSkinPngPlayer::Play(int flag)
{
    flag = flag ? 1 : 0;
    if (flag == m_playing)
        return;
    m_playing = flag;
    if (!m_window)
        return;
    if (flag) {
        SetPropA(m_window, kProperty, this);
        SetTimer(m_window, kTimerId, UINT(m_interval), stripTimerProc);
    } else {
        KillTimer(m_window, kTimerId);
        if (GetPropA(m_window, kProperty) == this)
            RemovePropA(m_window, kProperty);
    }
}

void CSkinPngPlayer::Tick()
{
    if (m_cycle || m_current != m_frameCount) {
        m_current = (m_current + 1) % (m_frameCount + 1);
        if (m_current == 0)
            m_current = 1;
    }
    if (m_window)
        InvalidateRect(m_window, &m_lastRect, FALSE);
}

void CSkinPngPlayer::DrawFrame(HDC dc, int left, int top, int right, int bottom)
{
    if (!m_image || !m_image->Load())
        return;
    int frameWidth = m_image->GetWidth() / m_frameCount;
    m_image->DrawTransparentPart(dc, left, top, (m_current - 1) * frameWidth, 0, frameWidth, m_image->GetHeight());
    m_lastRect = RECT{left, top, right, bottom};
}

// ---- paint window -------------------------------------------------------------------------------

void PaintNonClientBorder(HWND window, HDC dc, COLORREF colour)
{
    RECT outer, client;
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    OffsetRect(&client, origin.x - outer.left, origin.y - outer.top);
    OffsetRect(&outer, -outer.left, -outer.top);
    HRGN ring = CreateRectRgnIndirect(&outer);
    HRGN inner = CreateRectRgnIndirect(&client);
    CombineRgn(ring, ring, inner, RGN_DIFF);
    HBRUSH brush = CreateSolidBrush(colour);
    FillRgn(dc, ring, brush);
    DeleteObject(brush);
    DeleteObject(inner);
    DeleteObject(ring);
}

CSkinPaintWnd::CSkinPaintWnd(HWND window) : CSkinBase(window), m_redirect(window) {}

CSkinPaintWnd::~CSkinPaintWnd()
{
    if (m_installed) {
        m_redirect.Clear();
        if (GetPropA(m_window, "VENEER_D") == &m_redirect)
            RemovePropA(m_window, "VENEER_D");
    }
}

void CSkinPaintWnd::InstallPaintRedirect()
{
    m_installed = 1;
    m_redirect.SetMode(RedirectBeginPaint, RedirectEndPaint, 0, nullptr);
    SetPropA(m_window, "VENEER_D", &m_redirect);
}

LRESULT CALLBACK CSkinPaintWnd::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* painter = dynamic_cast<CSkinPaintWnd*>(CSkinBase::FromWindow(window));
    if (!painter)
        return DefWindowProcA(window, message, wParam, lParam);
    return painter->OnMessage(message, wParam, lParam);
}

LRESULT CSkinPaintWnd::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND:
        return PaintBackground(reinterpret_cast<HDC>(wParam), lParam, 0);
    case WM_NCDESTROY:
        return OnNcDestroy(wParam, lParam);
    case WM_NCPAINT: {
        CSkinWndManager* engine = GetSkinEngine();
        HDC dc = GetWindowDC(m_window);
        PaintNonClientBorder(m_window, dc, engine ? engine->m_commonBorderColour : 0);
        ReleaseDC(m_window, dc);
        return 0;
    }
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
        return OnCtlColor(message, reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    default:
        return CallOldProc(message, wParam, lParam);
    }
}

int AttachPaintWindow(HWND window, const char*, int)
{
    if (CSkinBase::FromWindow(window))
        return 1;
    CSkinWndManager* engine = GetSkinEngine();
    if (!engine || !IsWindow(window))
        return 0;
    auto* painter = new CSkinPaintWnd(window);
    painter->m_skinFolder = engine->m_skinFolder;
    engine->m_controls.emplace_back(window, painter);
    painter->m_ownProc = CSkinPaintWnd::WindowProc;
    painter->m_oldProc = reinterpret_cast<WNDPROC>(
        Real_SetWindowLongA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CSkinPaintWnd::WindowProc)));
    painter->InstallPaintRedirect();
    return 1;
}
