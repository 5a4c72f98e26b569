// Aero mode of the frame painter: the window is cut down to its client area and four layered
// windows around it (top, left, right, bottom) show the frame picture with a constant alpha and
// a soft drop shadow. The shadow is rendered once per model window of fixed extra size; moves
// and size changes only slice the model into the four windows.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "skin/SkinDraw.h"
#include "skin/SkinDrawImage.h"
#include "skin/SkinEngine.h"
#include "skin/SkinFramePainters.h"

namespace {

constexpr int kModelMargin = 50;
constexpr UINT kAeroButtonMs = 150;
constexpr WPARAM kScMinimize = 0xF020, kScMaximize = 0xF030, kScClose = 0xF060, kScRestore = 0xF120,
                 kScContextHelp = 0xF180;
constexpr DWORD kExMdiChild = 0x00000040;
constexpr UINT kBehindNoMove = 0x271B;   // no size, move, redraw, activation, owner z-order...
constexpr UINT kBehindMoved = 0x2719;    // the same with the move
constexpr UINT kRefreshStyle = 0x637;    // frame changed, no size, move, z-order, activation

bool inside(const RECT& r, POINT p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

uint32_t& pixelOf(CHBitmap& bitmap, int x, int y)
{
    return *reinterpret_cast<uint32_t*>(bitmap.PixelPtr(x, y));
}

// Premultiplied pixel packed alpha-red-green-blue from the high byte down.
uint32_t premultiplied(COLORREF colour, int alpha)
{
    const uint32_t r = GetRValue(colour) * alpha / 255, g = GetGValue(colour) * alpha / 255,
                   b = GetBValue(colour) * alpha / 255;
    return (uint32_t(alpha) << 24) | (r << 16) | (g << 8) | b;
}

BOOL showLayered(HWND window, HDC memory, POINT at, SIZE size, BLENDFUNCTION* blend)
{
    CSkinWndManager* engine = PeekSkinEngine();
    HDC screen = GetDC(nullptr);
    POINT source{0, 0};
    BOOL result = engine && engine->m_updateLayered
                      ? engine->m_updateLayered(window, screen, &at, &size, memory, &source, 0, blend, ULW_ALPHA)
                      : UpdateLayeredWindow(window, screen, &at, &size, memory, &source, 0, blend, ULW_ALPHA);
    ReleaseDC(nullptr, screen);
    return result;
}

// A piece of a 32-bit picture (left part, middle tiled, right part) across a width.
void sliceAcross(CHBitmap& dest, int destY, int width, const CHBitmap& model, int modelY, int height, int leftPiece,
                 int rightPiece)
{
    const int modelWidth = model.m_width;
    const int middle = width - leftPiece - rightPiece;
    const int sourceMiddle = modelWidth - leftPiece - rightPiece;
    CHBitmap::TileCopy(dest, 0, destY, std::min(leftPiece, width), height, model, 0, modelY,
                       std::min(leftPiece, width), height);
    if (middle > 0 && sourceMiddle > 0)
        CHBitmap::TileCopy(dest, leftPiece, destY, middle, height, model, leftPiece, modelY, sourceMiddle, height);
    if (rightPiece > 0 && width - rightPiece >= 0)
        CHBitmap::TileCopy(dest, width - rightPiece, destY, rightPiece, height, model, modelWidth - rightPiece, modelY,
                           rightPiece, height);
}

} // namespace

int CSkinWndSB::EnableShadow(int on)
{
    if (!m_activeFrameImage || !m_activeFrameImage->GetBitmap())
        return 0;
    if (on) {
        PrepareAeroParts();
        m_shadowOn = 1;
        BuildAeroModel();
        if (m_titleMenuBarShown) {
            m_titleMenuBarShown = 0;
            SetWindowPos(m_window, nullptr, 0, 0, 0, 0, 0x2237);
        }
    } else {
        m_shadowOn = 0;
    }
    UpdateAeroWindows();
    if (::IsWindowVisible(m_window)) {
        SetWindowPos(m_window, nullptr, 0, 0, 0, 0, kRefreshStyle);
        SetWindowRegion();
        OnNcPaint(1, 0);
    }
    return 1;
}

void CSkinWndSB::SuppressAero(int allow)
{
    if ((allow != 0) == (m_aeroActive != 0))
        return;
    m_aeroSuppressed = allow ? 0 : 1;
    UpdateAeroWindows();
    if (::IsWindowVisible(m_window)) {
        SetWindowPos(m_window, nullptr, 0, 0, 0, 0, kRefreshStyle);
        SetWindowRegion();
        OnNcPaint(1, 0);
    }
}

void CSkinWndSB::UpdateAeroWindows()
{
    if (!m_shadowOn) {
        if (m_aeroWindows[0]) {
            m_aeroActive = 0;
            DestroyAeroWindows();
        }
        m_aeroActive = 0;
        return;
    }
    const LONG_PTR style = Real_GetWindowLongA(m_window, GWL_STYLE);
    const LONG_PTR exStyle = Real_GetWindowLongA(m_window, GWL_EXSTYLE);
    if (IsIconic(m_window) || IsZoomed(m_window))
        m_aeroSuppressed = 1;
    RefreshStyles(0);
    m_aeroActive = m_frameKind == 1 && !(exStyle & kExMdiChild) && !m_aeroSuppressed && !(style & WS_CHILD) ? 1 : 0;
    if (m_aeroActive) {
        if (!m_aeroWindows[0]) {
            for (HWND& side : m_aeroWindows) {
                side = CreateWindowExA(WS_EX_LAYERED, "ComboLBox ", "", WS_POPUP, 0, 0, 0, 0, m_window, nullptr,
                                       nullptr, nullptr);
                if (side)
                    SetPropA(side, "VENEER_F", static_cast<CSkinBase*>(this));
            }
        }
        RECT outer;
        ::GetWindowRect(m_window, &outer);
        if (!IsRectEmpty(&outer)) {
            if (::IsWindowVisible(m_window)) {
                RefreshAeroWindows();
                for (HWND side : m_aeroWindows)
                    if (side)
                        ShowWindow(side, SW_SHOWNA);
            } else {
                SetWindowPos(m_window, nullptr, 0, 0, 0, 0, kRefreshStyle);
            }
        }
        return;
    }
    if (m_aeroWindows[0]) {
        if (m_aeroSuppressed) {
            for (HWND side : m_aeroWindows)
                if (side)
                    ShowWindow(side, SW_HIDE);
        } else {
            DestroyAeroWindows();
        }
    }
}

void CSkinWndSB::DestroyAeroWindows()
{
    if (m_aeroButtonTimer && m_aeroWindows[kAeroTop])
        ::KillTimer(m_aeroWindows[kAeroTop], kSystemButtonTimer);
    m_aeroButtonTimer = 0;
    for (HWND& side : m_aeroWindows) {
        if (side && IsWindow(side)) {
            RemovePropA(side, "VENEER_F");
            DestroyWindow(side);
        }
        side = nullptr;
    }
}

void CSkinWndSB::PrepareAeroParts()
{
    CSkinDrawImage* image = m_activeFrameImage;
    if (!image)
        return;
    const int a = image->GetWidth(), b = image->GetHeight();
    auto clampTo = [](int value, int room) { return std::clamp(value, 0, std::max(0, room)); };
    const int bwL = clampTo(m_record.borderWidth[0], a / 2), bwT = clampTo(m_record.borderWidth[1], b / 2);
    const int bwR = clampTo(m_record.borderWidth[2], a / 2), bwB = clampTo(m_record.borderWidth[3], b / 2);
    const int boL = clampTo(m_record.borderOffset[0], a / 2), boT = clampTo(m_record.borderOffset[1], b / 2);
    const int boR = clampTo(m_record.borderOffset[2], a / 2), boB = clampTo(m_record.borderOffset[3], b / 2);
    const int caption = clampTo(m_record.captionHeight, b - bwT - bwB);
    const COLORREF key = image->GetKeyColor();
    m_aeroParts[kAeroTop] = AeroPart{0, 0, a, caption + bwT, key, boL, caption + bwT, boR, 0};
    m_aeroParts[kAeroBottom] = AeroPart{0, b - bwB, a, bwB, key, boL, 0, boR, 0};
    m_aeroParts[kAeroLeft] = AeroPart{0, boT, bwL, std::max(0, b - boT - boB), key, 0, 0, 0, 0};
    m_aeroParts[kAeroRight] = AeroPart{a - bwR, boT, bwR, std::max(0, b - boT - boB), key, 0, 0, 0, 0};
}

void CSkinWndSB::BuildAeroModel()
{
    if (!m_shadowOn || !m_activeFrameImage || !m_activeFrameImage->GetBitmap())
        return;
    const int N = std::clamp(m_shadowDepth, 0, 19);
    const AeroPart& top = m_aeroParts[kAeroTop];
    const AeroPart& left = m_aeroParts[kAeroLeft];
    const AeroPart& right = m_aeroParts[kAeroRight];
    const AeroPart& bottom = m_aeroParts[kAeroBottom];
    const int Wm = std::max(top.width, bottom.width) + 2 * (N + kModelMargin);
    const int Hm = std::max(left.height, right.height) + 2 * (N + kModelMargin);
    m_aeroModel.Reset();
    if (!m_aeroModel.Create(Wm + 2 * N, Hm + 2 * N, 32))
        return;
    ++m_aeroModelBuilds;
    HBITMAP image = m_activeFrameImage->GetBitmap();
    auto grid = [](const AeroPart& part, COLORREF key) {
        SkinNineGrid g;
        g.sourceX = part.x;
        g.sourceY = part.y;
        g.sourceWidth = part.width;
        g.sourceHeight = part.height;
        g.keyColour = key;
        g.borderLeft = part.left;
        g.borderTop = part.top;
        g.borderRight = part.right;
        g.borderBottom = part.bottom;
        return g;
    };
    const int middleHeight = Hm - bottom.height - top.height;
    const RECT places[4] = {
        RECT{0, 0, Wm, top.height},
        RECT{0, top.height, left.width, top.height + middleHeight},
        RECT{Wm - right.width, top.height, Wm, top.height + middleHeight},
        RECT{0, Hm - bottom.height, Wm, Hm},
    };
    // The frame's shape: every model pixel but the key-coloured ones of the parts.
    std::vector<unsigned char> shape(size_t(Wm) * size_t(Hm), 1);
    {
        CHBitmap scratch;
        if (scratch.Create(Wm, Hm, 24)) {
            HDC screen = GetDC(nullptr);
            HDC memory = CreateCompatibleDC(screen);
            HGDIOBJ old = SelectObject(memory, scratch.Handle());
            for (int side = 0; side < 4; ++side) {
                const AeroPart& part = m_aeroParts[side];
                const RECT& at = places[side];
                RECT clear = at;
                FillRect(memory, &clear, HBRUSH(GetStockObject(BLACK_BRUSH)));
                // The key colour drawn as it is, so its pixels can be found.
                CHDraw::DrawNineGrid(memory, at, grid(part, CLR_INVALID), image);
                for (int y = std::max<int>(0, at.top); y < std::min<int>(Hm, at.bottom); ++y)
                    for (int x = std::max<int>(0, at.left); x < std::min<int>(Wm, at.right); ++x) {
                        const BYTE* p = scratch.PixelPtr(x, y);
                        if (RGB(p[2], p[1], p[0]) == part.key)
                            shape[size_t(y) * Wm + x] = 0;
                    }
            }
            SelectObject(memory, old);
            DeleteDC(memory);
            ReleaseDC(nullptr, screen);
        }
    }
    RenderShadow(shape, Wm, Hm);
    // The parts over the shadow, their shape's pixels at the frame alpha.
    const int alpha = std::clamp(m_shadowSetting1, 0, 255);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(memory, m_aeroModel.Handle());
    for (int side = 0; side < 4; ++side) {
        const AeroPart& part = m_aeroParts[side];
        RECT at = places[side];
        OffsetRect(&at, N, N);
        CHDraw::DrawNineGrid(memory, at, grid(part, part.key), image);
        for (int y = std::max<int>(0, at.top); y < std::min<int>(m_aeroModel.m_height, at.bottom); ++y)
            for (int x = std::max<int>(0, at.left); x < std::min<int>(m_aeroModel.m_width, at.right); ++x) {
                const int mx = x - N, my = y - N;
                if (mx < 0 || my < 0 || mx >= Wm || my >= Hm || !shape[size_t(my) * Wm + mx])
                    continue;
                BYTE* p = m_aeroModel.PixelPtr(x, y);
                p[0] = BYTE(p[0] * alpha / 255);
                p[1] = BYTE(p[1] * alpha / 255);
                p[2] = BYTE(p[2] * alpha / 255);
                p[3] = BYTE(alpha);
            }
    }
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    RefreshAeroWindows();
}

void CSkinWndSB::RenderShadow(const std::vector<unsigned char>& shape, int w, int h)
{
    const int N = std::clamp(m_shadowDepth, 0, 19);
    const int S = std::max(0, m_shadowSetting3);
    const int D = std::clamp(m_shadowSetting2, 0, 255);
    const COLORREF C = m_shadowColour;
    const int W2 = w + 2 * N, H2 = h + 2 * N;
    if (m_aeroModel.m_width != W2 || m_aeroModel.m_height != H2)
        return;
    // Row spans of the shape (empty: left >= right), in the buffer and in the model.
    std::vector<int> spanLeft(H2, 0), spanRight(H2, 0), modelLeft(h, 0), modelRight(h, -1);
    for (int y = 0; y < h; ++y) {
        int first = -1, last = -1;
        for (int x = 0; x < w; ++x)
            if (shape[size_t(y) * w + x]) {
                if (first < 0)
                    first = x;
                last = x;
            }
        if (first >= 0) {
            modelLeft[y] = first;
            modelRight[y] = last;
            spanLeft[y + N] = N + first;
            spanRight[y + N] = N + last + 1;
        }
    }
    // With a blur wider than the margin the outline is eroded first.
    for (int round = 0; round < S - N; ++round) {
        std::vector<int> newLeft(H2), newRight(H2);
        for (int y = 0; y < H2; ++y) {
            int l = spanLeft[y], r = spanRight[y];
            for (int n : {y - 1, y + 1})
                if (n >= 0 && n < H2) {
                    l = std::max(l, spanLeft[n]);
                    r = std::min(r, spanRight[n]);
                }
            newLeft[y] = l + 1;
            newRight[y] = r - 1;
        }
        spanLeft.swap(newLeft);
        spanRight.swap(newRight);
    }
    const int K = std::max(N, S);
    const double c0 = N > S ? N - S : 0;
    const int side = 2 * K + 1;
    std::vector<uint32_t> kernel(size_t(side) * side, 0);
    for (int dy = -K; dy <= K; ++dy)
        for (int dx = -K; dx <= K; ++dx) {
            const double d = std::sqrt(double(dx * dx + dy * dy));
            int alpha = 0;
            if (d < c0)
                alpha = D;
            else if (d <= K)
                alpha = std::max(0, int((1.0 - (d - c0) / (S + 1)) * D));
            kernel[size_t(dy + K) * side + (dx + K)] = premultiplied(C, alpha);
        }
    auto stamp = [&](int cx, int cy) {
        for (int dy = -K; dy <= K; ++dy) {
            const int y = cy + dy;
            if (y < 0 || y >= H2)
                continue;
            for (int dx = -K; dx <= K; ++dx) {
                const int x = cx + dx;
                if (x < 0 || x >= W2)
                    continue;
                uint32_t& target = pixelOf(m_aeroModel, x, y);
                target = std::max(target, kernel[size_t(dy + K) * side + (dx + K)]);
            }
        }
    };
    for (int y = K; y < H2 - K; ++y) {
        const int l = spanLeft[y], r = spanRight[y];
        if (l >= r)
            continue;
        const int neighbourLeft = std::max(y > 0 ? spanLeft[y - 1] : l, y + 1 < H2 ? spanLeft[y + 1] : l);
        const int neighbourRight = std::min(y > 0 ? spanRight[y - 1] : r, y + 1 < H2 ? spanRight[y + 1] : r);
        const int leftStop = std::min(neighbourLeft + 1, r);
        int x = l;
        for (; x < leftStop; ++x)
            stamp(x, y);
        for (int at = std::max(neighbourRight - 1, x); at < r; ++at)
            stamp(at, y);
    }
    const uint32_t solid = premultiplied(C, D);
    for (int y = 0; y < H2; ++y) {
        const int l = spanLeft[y], r = spanRight[y];
        if (l >= r)
            continue;
        const int my = y - N;
        if (my < 0 || my >= h || modelRight[my] < modelLeft[my]) {
            for (int x = std::max(0, l); x < std::min(W2, r); ++x)
                pixelOf(m_aeroModel, x, y) = solid;
            continue;
        }
        const int innerLeft = modelLeft[my] + N, innerRight = modelRight[my] + N + 1;
        for (int x = std::max(0, l); x < std::min(W2, innerLeft); ++x)
            pixelOf(m_aeroModel, x, y) = solid;
        for (int x = std::max(0, innerLeft); x < std::min(W2, innerRight); ++x)
            if (shape[size_t(my) * w + (x - N)])
                pixelOf(m_aeroModel, x, y) = 0;
        for (int x = std::max(0, innerRight); x < std::min(W2, r); ++x)
            pixelOf(m_aeroModel, x, y) = solid;
    }
}

void CSkinWndSB::RefreshAeroWindows()
{
    RECT outer;
    ::GetWindowRect(m_window, &outer);
    if (!m_aeroActive || IsRectEmpty(&outer) || !::IsWindowVisible(m_window) || !m_aeroModel.m_bits)
        return;
    PaintAeroTop();
    PaintAeroLeft();
    PaintAeroRight();
    PaintAeroBottom();
}

void CSkinWndSB::PaintAeroTop()
{
    HWND target = m_aeroWindows[kAeroTop];
    if (!target || !m_aeroModel.m_bits)
        return;
    RECT outer;
    ::GetWindowRect(m_window, &outer);
    const int W = outer.right - outer.left;
    const int N = std::clamp(m_shadowDepth, 0, 19);
    const AeroPart& top = m_aeroParts[kAeroTop];
    const int width = W + 2 * N, height = N + top.height;
    if (W <= 0 || height <= 0)
        return;
    CHBitmap picture;
    if (!picture.Create(width, height, 32))
        return;
    sliceAcross(picture, 0, width, m_aeroModel, 0, height, N + top.left, N + top.right);
    // The caption's buttons, icon and title drawn opaque over the translucent picture.
    if (top.height > 0) {
        CHBitmap caption;
        if (caption.Create(W, top.height, 32)) {
            CHBitmap::TileCopy(caption, 0, 0, W, top.height, picture, N, N, W, top.height);
            m_windowRect = RECT{0, 0, W, outer.bottom - outer.top};
            LayoutSystemButtons();
            HDC screen = GetDC(nullptr);
            HDC memory = CreateCompatibleDC(screen);
            HGDIOBJ old = SelectObject(memory, caption.Handle());
            const POINT origin{0, 0};
            DrawSystemButtons(memory, origin);
            DrawWindowIcon(memory, origin);
            DrawTitle(memory, origin);
            SelectObject(memory, old);
            DeleteDC(memory);
            ReleaseDC(nullptr, screen);
            CHBitmap::BlendConstantAlpha(picture, N, N, W, top.height, caption, 0, 0, W, top.height, 255);
        }
    }
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(memory, picture.Handle());
    showLayered(target, memory, POINT{outer.left - N, outer.top - N}, SIZE{width, height}, &m_aeroBlend);
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
}

namespace {

// The rows of a side band that are all alike: the band's ends, within the blur of the
// caption's and the bottom's corners, would repeat as a seam when the band is tiled down a
// window taller than the model.
struct AeroBand {
    int top, height;
};
AeroBand uniformBand(int modelHeight, int size, int blur, int topHeight, int bottomHeight)
{
    const int top = size + topHeight, height = modelHeight - 2 * size - topHeight - bottomHeight;
    const int margin = blur + 1;
    if (height > 2 * margin)
        return AeroBand{top + margin, height - 2 * margin};
    return AeroBand{top, height};
}

// One of the side windows from the model's band of that side.
void paintAeroSide(HWND target, const CHBitmap& model, int modelX, int modelY, int modelHeight, int width,
                   int height, POINT at, BLENDFUNCTION* blend)
{
    if (!target || width <= 0 || height <= 0 || modelHeight <= 0)
        return;
    CHBitmap picture;
    if (!picture.Create(width, height, 32))
        return;
    CHBitmap::TileCopy(picture, 0, 0, width, height, model, modelX, modelY, width, modelHeight);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(memory, picture.Handle());
    showLayered(target, memory, at, SIZE{width, height}, blend);
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
}

} // namespace

void CSkinWndSB::PaintAeroLeft()
{
    RECT outer;
    ::GetWindowRect(m_window, &outer);
    const int N = std::clamp(m_shadowDepth, 0, 19);
    const int H = outer.bottom - outer.top;
    const int topH = m_aeroParts[kAeroTop].height, bottomH = m_aeroParts[kAeroBottom].height;
    const int width = m_aeroParts[kAeroLeft].width + N, height = H - topH - bottomH;
    const AeroBand band = uniformBand(m_aeroModel.m_height, N, std::max(N, m_shadowSetting3), topH, bottomH);
    paintAeroSide(m_aeroWindows[kAeroLeft], m_aeroModel, 0, band.top, band.height, width, height,
                  POINT{outer.left - N, outer.top + topH}, &m_aeroBlend);
}

void CSkinWndSB::PaintAeroRight()
{
    RECT outer;
    ::GetWindowRect(m_window, &outer);
    const int N = std::clamp(m_shadowDepth, 0, 19);
    const int H = outer.bottom - outer.top;
    const int topH = m_aeroParts[kAeroTop].height, bottomH = m_aeroParts[kAeroBottom].height;
    const int rightW = m_aeroParts[kAeroRight].width;
    const int width = rightW + N, height = H - topH - bottomH;
    const AeroBand band = uniformBand(m_aeroModel.m_height, N, std::max(N, m_shadowSetting3), topH, bottomH);
    paintAeroSide(m_aeroWindows[kAeroRight], m_aeroModel, m_aeroModel.m_width - width, band.top, band.height, width,
                  height, POINT{outer.right - rightW, outer.top + topH}, &m_aeroBlend);
}

void CSkinWndSB::PaintAeroBottom()
{
    HWND target = m_aeroWindows[kAeroBottom];
    RECT outer;
    ::GetWindowRect(m_window, &outer);
    const int N = std::clamp(m_shadowDepth, 0, 19);
    const AeroPart& bottom = m_aeroParts[kAeroBottom];
    const int W = outer.right - outer.left;
    const int width = W + 2 * N, height = N + bottom.height;
    if (!target || W <= 0 || height <= 0 || !m_aeroModel.m_bits)
        return;
    CHBitmap picture;
    if (!picture.Create(width, height, 32))
        return;
    sliceAcross(picture, 0, width, m_aeroModel, m_aeroModel.m_height - height, height, N + bottom.left,
                N + bottom.right);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(memory, picture.Handle());
    showLayered(target, memory, POINT{outer.left - N, outer.bottom - bottom.height}, SIZE{width, height}, &m_aeroBlend);
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
}

void CSkinWndSB::ShowAeroWindows()
{
    // The platform shows a window without a position change: the first frame paint of a shown
    // frame brings its edge windows up.
    RefreshAeroWindows();
    if (!::IsWindowVisible(m_window))
        return;
    for (HWND side : m_aeroWindows)
        if (side && !::IsWindowVisible(side))
            ShowWindow(side, SW_SHOWNA);
}

int CSkinWndSB::SetAeroRegion()
{
    RECT outer;
    ::GetWindowRect(m_window, &outer);
    const int W = outer.right - outer.left, H = outer.bottom - outer.top;
    HRGN region = CreateRoundRectRgn(m_aeroParts[kAeroLeft].width, m_aeroParts[kAeroTop].height,
                                     W - m_aeroParts[kAeroRight].width + 1, H - m_aeroParts[kAeroBottom].height + 1, 1, 1);
    Real_SetWindowRgn(m_window, region, TRUE);
    RefreshAeroWindows();
    return 1;
}

void CSkinWndSB::FollowAeroFrame(const WINDOWPOS& position)
{
    if (position.flags & SWP_HIDEWINDOW)
        for (HWND side : m_aeroWindows)
            if (side)
                ShowWindow(side, SW_HIDE);
    if (position.flags & SWP_SHOWWINDOW) {
        RefreshAeroWindows();
        for (HWND side : m_aeroWindows)
            if (side)
                ShowWindow(side, SW_SHOWNA);
    }
    RECT outer;
    ::GetWindowRect(m_window, &outer);
    const int N = std::clamp(m_shadowDepth, 0, 19);
    const int topH = m_aeroParts[kAeroTop].height, bottomH = m_aeroParts[kAeroBottom].height;
    const POINT places[4] = {{outer.left - N, outer.top - N},
                             {outer.left - N, outer.top + topH},
                             {outer.right - m_aeroParts[kAeroRight].width, outer.top + topH},
                             {outer.left - N, outer.bottom - bottomH}};
    for (int side = 0; side < 4; ++side) {
        HWND window = m_aeroWindows[side];
        if (!window)
            continue;
        if (position.flags & SWP_NOMOVE)
            SetWindowPos(window, m_window, 0, 0, 0, 0, kBehindNoMove);
        else
            SetWindowPos(window, m_window, places[side].x, places[side].y, 0, 0, kBehindMoved);
    }
}

int CSkinWndSB::AeroSideOf(HWND window) const
{
    for (int side = 0; side < 4; ++side)
        if (m_aeroWindows[side] == window)
            return side;
    return -1;
}

void CSkinWndSB::OnShadowActivate(HWND, WPARAM wParam, LPARAM lParam)
{
    SendMessageA(m_window, WM_ACTIVATE, wParam, lParam);
}

LRESULT CSkinWndSB::ShadowWindowProc(HWND shadow, UINT message, WPARAM wParam, LPARAM lParam)
{
    const int side = AeroSideOf(shadow);
    if (side < 0)
        return DefWindowProcA(shadow, message, wParam, lParam);
    const bool mouse = message == WM_NCMOUSEMOVE || message == WM_NCLBUTTONDOWN || message == WM_NCLBUTTONUP ||
                       message == WM_NCLBUTTONDBLCLK;
    if (mouse && !::IsWindowEnabled(m_window)) {
        // A modal owner is signalled by the frame's default handling.
        const UINT what = message == WM_NCMOUSEMOVE ? WM_MOUSEMOVE : message == WM_NCLBUTTONUP ? WM_LBUTTONUP
                                                                                              : WM_LBUTTONDOWN;
        SendMessageA(m_window, WM_SETCURSOR, WPARAM(m_window), MAKELPARAM(WORD(HTERROR), what));
        return 0;
    }
    if (side == kAeroTop)
        return AeroTopProc(message, wParam, lParam);
    return AeroEdgeProc(side, message, wParam, lParam);
}

LRESULT CSkinWndSB::AeroEdgeProc(int side, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND shadow = m_aeroWindows[side];
    const int N = std::clamp(m_shadowDepth, 0, 19);
    RECT box;
    ::GetWindowRect(shadow, &box);
    const POINT p{short(LOWORD(lParam)), short(HIWORD(lParam))};
    RECT live = box;
    if (side == kAeroLeft)
        live.left += N;
    else if (side == kAeroRight)
        live.right -= N;
    else {
        live.left += N;
        live.right -= N;
        live.bottom -= N;
    }
    auto codeAt = [&](POINT at, LPCSTR* cursor) -> LRESULT {
        if (side == kAeroLeft) {
            *cursor = IDC_SIZEWE;
            return HTLEFT;
        }
        if (side == kAeroRight) {
            *cursor = IDC_SIZEWE;
            return HTRIGHT;
        }
        RECT leftBox{}, rightBox{};
        if (m_aeroWindows[kAeroLeft])
            ::GetWindowRect(m_aeroWindows[kAeroLeft], &leftBox);
        if (m_aeroWindows[kAeroRight])
            ::GetWindowRect(m_aeroWindows[kAeroRight], &rightBox);
        if (at.x >= rightBox.left && at.x < rightBox.right) {
            *cursor = IDC_SIZENWSE;
            return HTBOTTOMRIGHT;
        }
        if (at.x >= leftBox.left && at.x < leftBox.right) {
            *cursor = IDC_SIZENESW;
            return HTBOTTOMLEFT;
        }
        *cursor = IDC_SIZENS;
        return HTBOTTOM;
    };
    switch (message) {
    case WM_NCHITTEST:
        if (!inside(live, p))
            return HTTRANSPARENT;
        return (Real_GetWindowLongA(m_window, GWL_STYLE) & WS_THICKFRAME) ? HTCAPTION : HTCLIENT;
    case WM_NCMOUSEMOVE:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONUP: {
        LPCSTR cursor = IDC_ARROW;
        const LRESULT code = codeAt(p, &cursor);
        SetCursor(LoadCursor(nullptr, cursor));
        return SendMessageA(m_window, message, WPARAM(code), lParam);
    }
    case WM_SETCURSOR:
        return 1; // the cursor of the edge was set with the move
    default:
        return DefWindowProcA(shadow, message, wParam, lParam);
    }
}

LRESULT CSkinWndSB::AeroTopProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND shadow = m_aeroWindows[kAeroTop];
    const int N = std::clamp(m_shadowDepth, 0, 19);
    RECT outer;
    ::GetWindowRect(m_window, &outer);
    const POINT screen{short(LOWORD(lParam)), short(HIWORD(lParam))};
    const POINT p{screen.x - outer.left, screen.y - outer.top}; // relative to the frame
    const LONG_PTR style = Real_GetWindowLongA(m_window, GWL_STYLE);
    const bool thick = (style & WS_THICKFRAME) != 0;
    const int leftW = m_aeroParts[kAeroLeft].width, topH = m_aeroParts[kAeroTop].height;
    const int W = outer.right - outer.left;
    auto edgeCode = [&](LPCSTR* cursor) -> LRESULT {
        *cursor = IDC_ARROW;
        if (!thick)
            return HTCAPTION;
        if (p.x < leftW && p.y < topH) {
            *cursor = IDC_SIZENWSE;
            return HTTOPLEFT;
        }
        if (p.x >= W - m_aeroParts[kAeroRight].width && p.y < topH) {
            *cursor = IDC_SIZENESW;
            return HTTOPRIGHT;
        }
        if (p.y < 4) {
            *cursor = IDC_SIZENS;
            return HTTOP;
        }
        return HTCAPTION;
    };
    auto buttonAt = [&]() -> int {
        if (inside(m_closeRect, p)) return kCloseHover;
        if (inside(m_minRect, p)) return kMinHover;
        if (inside(m_maxRect, p)) return kMaxHover;
        if (inside(m_helpRect, p)) return kHelpHover;
        return kHotNone;
    };
    switch (message) {
    case WM_SETCURSOR:
        if (!::IsWindowEnabled(shadow))
            EnableWindow(shadow, TRUE);
        return DefWindowProcA(shadow, message, wParam, lParam);
    case WM_NCHITTEST: {
        RECT box;
        ::GetWindowRect(shadow, &box);
        RECT live{box.left + N, box.top + N, box.right - N, box.bottom};
        return inside(live, screen) ? HTCAPTION : HTTRANSPARENT;
    }
    case WM_NCMOUSEMOVE: {
        if (!IsRectEmpty(&m_closeRect)) {
            const int hover = buttonAt();
            const int before = m_hotPart;
            if (hover == kHotNone)
                m_hotPart = kHotNone;
            else if (m_hotPart != hover && m_hotPart != hover + 1)
                m_hotPart = hover;
            if (m_hotPart != before)
                PaintAeroTop();
            if (m_hotPart != kHotNone && !m_aeroButtonTimer) {
                m_aeroButtonTimer = 1;
                ::SetTimer(shadow, kSystemButtonTimer, kAeroButtonMs, nullptr);
            }
        }
        LPCSTR cursor = IDC_ARROW;
        LRESULT code = m_hotPart != kHotNone ? HTNOWHERE : edgeCode(&cursor);
        SetCursor(LoadCursor(nullptr, cursor));
        return SendMessageA(m_window, WM_NCMOUSEMOVE, WPARAM(code), lParam);
    }
    case WM_NCLBUTTONDOWN: {
        const int button = buttonAt();
        if (button != kHotNone) {
            m_hotPart = button + 1;
            PaintAeroTop();
        }
        LRESULT code = HTNOWHERE;
        const bool onIcon = inside(m_iconRect, p);
        if (button == kHotNone && !onIcon && !(IsZoomed(m_window) && (style & WS_MAXIMIZEBOX))) {
            LPCSTR cursor = IDC_ARROW;
            code = edgeCode(&cursor);
            if (code == HTCAPTION && thick && GetPropA(m_window, "VENEER_J"))
                code = HTNOWHERE;
        }
        return SendMessageA(m_window, WM_NCLBUTTONDOWN, WPARAM(code), lParam);
    }
    case WM_NCLBUTTONUP: {
        SendMessageA(m_window, WM_NCLBUTTONUP, HTNOWHERE, lParam);
        if (IsRectEmpty(&m_closeRect))
            return 0;
        WPARAM command = 0;
        if (inside(m_closeRect, p))
            command = (style & WS_SYSMENU) ? kScClose : 0;
        else if (inside(m_minRect, p))
            command = (style & WS_MINIMIZEBOX) ? (IsIconic(m_window) ? kScRestore : kScMinimize) : 0;
        else if (inside(m_maxRect, p))
            command = (style & WS_MAXIMIZEBOX) ? (IsZoomed(m_window) ? kScRestore : kScMaximize) : 0;
        else if (inside(m_helpRect, p))
            command = (style & DS_CONTEXTHELP) ? kScContextHelp : 0;
        else if (inside(m_iconRect, p)) {
            RECT left{}, top{};
            if (m_aeroWindows[kAeroLeft])
                ::GetWindowRect(m_aeroWindows[kAeroLeft], &left);
            ::GetWindowRect(shadow, &top);
            SendMessageA(m_window, ShowSystemMenuMessage, 0, MAKELPARAM(left.right, top.bottom));
            return 0;
        }
        if (m_hotPart != kHotNone) {
            m_hotPart = kHotNone;
            PaintAeroTop();
        }
        if (command)
            SendMessageA(m_window, WM_SYSCOMMAND, command, lParam);
        return 0;
    }
    case WM_NCLBUTTONDBLCLK:
        SendMessageA(m_window, WM_NCLBUTTONDBLCLK, HTNOWHERE, lParam);
        if (inside(m_iconRect, p))
            SendMessageA(m_window, WM_CLOSE, 0, 0);
        else if (style & WS_MAXIMIZEBOX)
            SendMessageA(m_window, WM_SYSCOMMAND, IsZoomed(m_window) ? kScRestore : kScMaximize, lParam);
        return 0;
    case WM_NCRBUTTONUP:
        if ((style & WS_SYSMENU) && ::IsWindowEnabled(m_window))
            SendMessageA(m_window, ShowSystemMenuMessage, 0, lParam);
        return 0;
    case WM_TIMER:
        if (wParam == kSystemButtonTimer) {
            POINT cursor;
            GetCursorPos(&cursor);
            const POINT at{cursor.x - outer.left, cursor.y - outer.top};
            if (!inside(m_closeRect, at) && !inside(m_minRect, at) && !inside(m_maxRect, at) && !inside(m_helpRect, at)) {
                ::KillTimer(shadow, kSystemButtonTimer);
                m_aeroButtonTimer = 0;
                m_hotPart = kHotNone;
                PaintAeroTop();
            }
            return 0;
        }
        return DefWindowProcA(shadow, message, wParam, lParam);
    default:
        return DefWindowProcA(shadow, message, wParam, lParam);
    }
}
