// The frame painter's painting: the frame bitmap built from the frame image, borders and
// caption with buttons, icon and title, the client background, and the window's shape.
#include <algorithm>
#include <cstring>

#include "platform/winicon.h"
#include "skin/SkinDraw.h"
#include "skin/SkinDrawImage.h"
#include "skin/SkinEngine.h"
#include "skin/SkinFramePainters.h"
#include "skin/SkinBitmap.h"

namespace {

// Removes from the region every run of key-coloured pixels of the source rectangle of the DC,
// placed with the rectangle's top-left corner at the destination.
void cutKeyRuns(HRGN region, HDC source, const RECT& from, POINT to, COLORREF key)
{
    // The scan gathers neighbouring key pixels of a row into one run, so a run costs one region
    // operation instead of one per pixel. With key pixels at x 2 and 3 of a rectangle from 0 to 4,
    // the run starts at 2 and the cut spans 2 to 4, right edge excluded. An empty rectangle leaves
    // the region as it is.
    for (int y = from.top; y < from.bottom; ++y) {
        int run = -1;
        // x goes one step past the last column on purpose: at from.right keyed is false without
        // reading a pixel, which closes a run that reaches the right edge. With x < from.right
        // such a run would not be cut.
        for (int x = from.left; x <= from.right; ++x) {
            const bool keyed = x < from.right && GetPixel(source, x, y) == key;
            if (keyed && run < 0)
                run = x;
            if (!keyed && run >= 0) {
                const int dx = to.x - from.left, dy = to.y - from.top;
                HRGN cut = CreateRectRgn(run + dx, y + dy, x + dx, y + dy + 1);
                CombineRgn(region, region, cut, RGN_DIFF);
                DeleteObject(cut);
                run = -1;
            }
        }
    }
}

} // namespace

// Builds a picture of the full window size from the frame image: back colour first, then tiled
// edges, then corners over their ends, then the caption strip. The caller owns the returned
// bitmap; ReloadFrameBitmap hands it to m_frameBitmap. Without an image, or with an empty window,
// the result is null.
HBITMAP CSkinWndSB::BuildFrameBitmap()
{
    RECT outer;
    ::GetWindowRect(m_window, &outer);
    const int W = outer.right - outer.left, H = outer.bottom - outer.top;
    HBITMAP image = m_frameImage ? m_frameImage->GetBitmap() : nullptr;
    if (!image || W <= 0 || H <= 0)
        return nullptr;
    const int imgW = m_frameImage->GetWidth(), imgH = m_frameImage->GetHeight();
    // Corners and borders are clamped to the image and the window.
    const RECT bw = borders();
    auto clampTo = [](int value, int room) { return std::clamp(value, 0, std::max(0, room)); };
    // Halving the smaller of image and window keeps opposite corners from overlapping in either.
    // An image 20 wide in a window 300 wide limits both side offsets to 10, even if the record
    // asks for 15.
    const int boL = clampTo(m_record.borderOffset[0], std::min(imgW, W) / 2);
    const int boT = clampTo(m_record.borderOffset[1], std::min(imgH, H) / 2);
    const int boR = clampTo(m_record.borderOffset[2], std::min(imgW, W) / 2);
    const int boB = clampTo(m_record.borderOffset[3], std::min(imgH, H) / 2);
    const int bwL = std::min<int>(bw.left, imgW), bwT = std::min<int>(bw.top, imgH);
    const int bwR = std::min<int>(bw.right, imgW), bwB = std::min<int>(bw.bottom, imgH);
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateSkinDib32(W, H);
    {
        SkinSelectedBitmap target(screen, bitmap);
        SkinSelectedBitmap source(screen, image);
        RECT all{0, 0, W, H};
        HBRUSH fill = CreateSolidBrush(m_backColour);
        FillRect(target.dc, &all, fill);
        DeleteObject(fill);
        // The tile is what the image has left between its corners, but at least one row and one
        // column. An image 20 high with corners of 10 and 10 leaves 0, which becomes 1, so the
        // tiling has something to repeat.
        const int tileV = std::max(1, imgH - boT - boB), tileH = std::max(1, imgW - boL - boR);
        CHDraw::TileBlt(target.dc, 0, boT, bwL, H - boT - boB, source.dc, 0, boT, bwL, tileV, true);
        CHDraw::TileBlt(target.dc, W - bwR, boT, bwR, H - boT - boB, source.dc, imgW - bwR, boT, bwR, tileV, true);
        CHDraw::TileBlt(target.dc, boL, 0, W - boL - boR, bwT, source.dc, boL, 0, tileH, bwT, false);
        CHDraw::TileBlt(target.dc, boL, H - bwB, W - boL - boR, bwB, source.dc, boL, imgH - bwB, tileH, bwB, false);
        // Corners are copied unscaled and after the edges, because the corner offsets may be
        // larger than the border widths and must cover what the back colour left there.
        BitBlt(target.dc, 0, 0, boL, boT, source.dc, 0, 0, SRCCOPY);
        BitBlt(target.dc, 0, H - boB, boL, boB, source.dc, 0, imgH - boB, SRCCOPY);
        BitBlt(target.dc, W - boR, 0, boR, boT, source.dc, imgW - boR, 0, SRCCOPY);
        BitBlt(target.dc, W - boR, H - boB, boR, boB, source.dc, imgW - boR, imgH - boB, SRCCOPY);
        const int caption = std::min(hasCaption() ? captionHeight() : 0, std::max(0, imgH - bwT));
        if (caption > 0) {
            const int c0 = clampTo(m_record.captionOffset[0], imgW / 2);
            const int c1 = clampTo(m_record.captionOffset[1], imgW / 2);
            BitBlt(target.dc, bwL, bwT, c0, caption, source.dc, bwL, bwT, SRCCOPY);
            // Just the part between the two fixed caption ends is stretched. With an image 200
            // wide, a window 500 wide, borders of 4 and ends of 30 and 60, 102 source columns fill
            // 402 window columns.
            const int sourceMiddle = imgW - bwL - c0 - c1 - bwR;
            const int destMiddle = W - bwR - bwL - c0 - c1;
            // A negative width would make StretchBlt mirror the picture, so the middle is skipped
            // once the ends use up the image or the window. In a narrow window the right end,
            // drawn last, covers what it overlaps of the left one.
            if (sourceMiddle > 0 && destMiddle > 0)
                StretchBlt(target.dc, bwL + c0, bwT, destMiddle, caption, source.dc, bwL + c0, bwT,
                           sourceMiddle, caption, SRCCOPY);
            BitBlt(target.dc, W - bwR - c1, bwT, c1, caption, source.dc, imgW - c1 - bwR, bwT, SRCCOPY);
        }
    }
    ReleaseDC(nullptr, screen);
    return bitmap;
}

// A nonzero keep leaves the current bitmap alone. Otherwise the old one goes first, so after a
// failed build the handle is empty rather than out of date, and PaintFrame tries again at its next
// call.
void CSkinWndSB::ReloadFrameBitmap(int keep)
{
    if (keep)
        return;
    m_frameBitmap.DeleteBitmap();
    if (HBITMAP bitmap = BuildFrameBitmap())
        m_frameBitmap.Attach(bitmap);
}

// Answers the frame painting itself, without the old procedure, so that the system does not draw
// its own frame over the skin. WindowProc also calls it directly with 1 and 0 after an activation
// change.
LRESULT CSkinWndSB::OnNcPaint(WPARAM wParam, LPARAM lParam)
{
    EnsureInitialised();
    if (m_suspendCount >= 1 || !::IsWindowVisible(m_window))
        return 0;
    m_pendingSizeFix = 0; // the platform's frame has no system caption to give back
    // RefreshStyles reports a change of style, window size or client position. Layout, bitmap and
    // region depend on these and are renewed before anything is drawn; an activation change alone
    // has its bitmap rebuilt inside RefreshStyles.
    if (RefreshStyles(1)) {
        LayoutFrameParts();
        ReloadFrameBitmap(0);
        SetWindowRegion();
    }
    HDC dc = Real_GetWindowDC(m_window);
    if (m_aeroActive)
        ShowAeroWindows(); // the frame is drawn by the edge windows; the window shows its client only
    else if (m_frameKind != 0)
        PaintFrame(dc);
    const LONG_PTR style = Real_GetWindowLongA(m_window, GWL_STYLE);
    if ((style & (WS_HSCROLL | WS_VSCROLL)) && !IsRectEmpty(&m_clientRect))
        DrawScrollBars(dc, 1);
    Real_ReleaseDC(m_window, dc);
    SendMessageA(m_window, SkinNonClientPaintedMessage, wParam, lParam);
    return 0;
}

void CSkinWndSB::PaintFrame(HDC windowDC)
{
    if (m_suspendCount > 0 || !::IsWindowVisible(m_window) || m_frameKind == 0 || !windowDC)
        return;
    // WM_WINDOWPOSCHANGED deletes the bitmap on a change of size, and it is built again here at
    // the next painting.
    if (!m_frameBitmap.GetHandle())
        ReloadFrameBitmap(0);
    HBITMAP frame = m_frameBitmap.GetHandle();
    if (!frame)
        return;
    const RECT bw = borders();
    const int W = m_frameBitmap.GetWidth(), H = m_frameBitmap.GetHeight();
    SkinSelectedBitmap source(windowDC, frame);
    const int caption = hasCaption() ? captionHeight() : 0;
    const int bandHeight = std::min<int>(H, bw.top + caption);
    // Sides and bottom straight from the frame bitmap, below the caption band.
    BitBlt(windowDC, 0, bandHeight, bw.left, H - bandHeight, source.dc, 0, bandHeight, SRCCOPY);
    BitBlt(windowDC, W - bw.right, bandHeight, bw.right, H - bandHeight, source.dc, W - bw.right, bandHeight, SRCCOPY);
    BitBlt(windowDC, 0, H - bw.bottom, W, bw.bottom, source.dc, 0, H - bw.bottom, SRCCOPY);
    // The caption band off screen, then one copy.
    HBITMAP band = CreateSkinDib32(W, std::max(1, bandHeight));
    {
        SkinSelectedBitmap memory(windowDC, band);
        BitBlt(memory.dc, 0, 0, W, bandHeight, source.dc, 0, 0, SRCCOPY);
        const LONG_PTR style = Real_GetWindowLongA(m_window, GWL_STYLE);
        if ((style & WS_CAPTION) && caption != 0) {
            const POINT origin{0, 0};
            DrawSystemButtons(memory.dc, origin);
            // The icon has to come before the title: DrawWindowIcon moves m_titleRect.left, which
            // DrawTitle reads.
            DrawWindowIcon(memory.dc, origin);
            DrawTitle(memory.dc, origin);
            if (m_titleMenuBarShown)
                PaintTitleMenu(memory.dc);
        }
        BitBlt(windowDC, 0, 0, W, bandHeight, memory.dc, 0, 0, SRCCOPY);
    }
    DeleteObject(band);
    if (!m_titleMenuBarShown && !IsRectEmpty(&m_menuRect)) {
        // The rows between caption and client: the frame picture across, the bar over it.
        BitBlt(windowDC, 0, m_menuRect.top, W, m_menuRect.bottom - m_menuRect.top, source.dc, 0, m_menuRect.top,
               SRCCOPY);
        PaintTitleMenu(windowDC);
    }
}

void CSkinWndSB::RepaintButtons()
{
    if (!::IsWindowVisible(m_window) || m_frameKind == 0 || m_suspendCount > 0)
        return;
    if (m_aeroActive) {
        PaintAeroTop();
        return;
    }
    RECT area{};
    for (const RECT* button : {&m_minRect, &m_maxRect, &m_closeRect, &m_helpRect})
        if (!IsRectEmpty(button))
            UnionRect(&area, &area, button);
    HBITMAP frame = m_frameBitmap.GetHandle();
    // Without a bitmap, or with button rectangles reaching beyond it, there is no ground to copy;
    // RepaintCaption takes over, and its PaintFrame builds a missing bitmap.
    if (IsRectEmpty(&area) || !frame || area.right > m_frameBitmap.GetWidth() ||
        area.bottom > m_frameBitmap.GetHeight()) {
        RepaintCaption();
        return;
    }
    const int width = area.right - area.left, height = area.bottom - area.top;
    HDC windowDC = Real_GetWindowDC(m_window);
    HBITMAP buttons = CreateSkinDib32(width, height);
    {
        SkinSelectedBitmap source(windowDC, frame);
        SkinSelectedBitmap memory(windowDC, buttons);
        BitBlt(memory.dc, 0, 0, width, height, source.dc, area.left, area.top, SRCCOPY);
        // The origin turns window coordinates into bitmap coordinates: with an area starting at
        // 420, a button at 470 is drawn at 50.
        DrawSystemButtons(memory.dc, POINT{area.left, area.top});
        BitBlt(windowDC, area.left, area.top, width, height, memory.dc, 0, 0, SRCCOPY);
    }
    DeleteObject(buttons);
    Real_ReleaseDC(m_window, windowDC);
}

void CSkinWndSB::DrawSystemButtons(HDC dc, const POINT& origin)
{
    if (m_suspendCount > 0 || !::IsWindowVisible(m_window) || m_frameKind == 0)
        return;
    const LONG_PTR style = Real_GetWindowLongA(m_window, GWL_STYLE);
    auto draw = [&](const RECT& at, int row, int state) {
        if (IsRectEmpty(&at))
            return; // no room: a button without its image, or a hidden maximise button
        if (CSkinDrawImage* image = m_buttonImages[row][state])
            image->DrawTransparent(dc, at.left - origin.x, at.top - origin.y);
    };
    // m_hotPart holds a button's hover value while the cursor is over it and that value plus one
    // while it is pressed, which selects image 1 or 2, otherwise 0. The value after a hover value
    // must therefore not belong to another button.
    auto stateOf = [&](int hover) { return m_hotPart == hover ? 1 : m_hotPart == hover + 1 ? 2 : 0; };
    const bool iconic = IsIconic(m_window), zoomed = IsZoomed(m_window);
    if (m_active) {
        if (!(style & WS_SYSMENU))
            return;
        if (!IsRectEmpty(&m_minRect)) {
            if (style & WS_MINIMIZEBOX)
                draw(m_minRect, iconic ? kRowRestore : kRowMin, stateOf(kMinHover));
            else
                draw(m_minRect, kRowMin, 3);
        }
        if (!IsRectEmpty(&m_maxRect)) {
            if (style & WS_MAXIMIZEBOX)
                draw(m_maxRect, zoomed ? kRowRestore : kRowMax, stateOf(kMaxHover));
            else
                draw(m_maxRect, zoomed ? kRowRestore : kRowMax, 3);
        }
        // The platform's windows have no system menu: a system-menu window can always close.
        draw(m_closeRect, kRowClose, stateOf(kCloseHover));
        if (!IsRectEmpty(&m_helpRect)) {
            SetBkMode(dc, TRANSPARENT);
            draw(m_helpRect, kRowHelp, stateOf(kHelpHover));
        }
        return;
    }
    // Without a close rectangle an inactive window shows none of the buttons. Otherwise the other
    // three appear in state 3, whatever m_hotPart says.
    if (IsRectEmpty(&m_closeRect))
        return;
    if (!IsRectEmpty(&m_minRect))
        draw(m_minRect, iconic ? kRowRestore : kRowMin, 3);
    if (!IsRectEmpty(&m_maxRect))
        draw(m_maxRect, zoomed ? kRowRestore : kRowMax, 3);
    if (!IsRectEmpty(&m_helpRect))
        draw(m_helpRect, kRowHelp, 3);
    // An inactive window closes as well: its close box stays (a window that lost the activation
    // to a drop-down list or another window showed no way to close it).
    draw(m_closeRect, kRowClose, stateOf(kCloseHover));
}

void CSkinWndSB::DrawWindowIcon(HDC dc, const POINT& origin)
{
    if (m_icon) {
        DrawIconEx(dc, m_iconRect.left - origin.x, m_iconRect.top - origin.y, m_icon,
                   m_iconRect.right - m_iconRect.left, m_iconRect.bottom - m_iconRect.top, 0, nullptr, DI_NORMAL);
        // This replaces the left edge LayoutSystemButtons computed: with an icon from 5 to 21 that
        // was 24, now it is 25. Drawing the icon thus changes shared layout state, and the value
        // stays until the next layout.
        m_titleRect.left = 25;
    } else if (m_frameKind == 1) {
        m_titleRect.left = std::max(5, m_record.captionOffset[0]);
    }
}

void CSkinWndSB::DrawTitle(HDC dc, const POINT& origin)
{
    std::string text = m_titleText;
    if (text.empty()) {
        char buffer[1024] = {};
        GetWindowTextA(m_window, buffer, sizeof buffer);
        text = buffer;
    }
    if (text.empty())
        return;
    SetTextColor(dc, m_record.textColour);
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ previous = m_font ? SelectObject(dc, m_font) : nullptr;
    RECT place = m_titleRect;
    OffsetRect(&place, -origin.x, -origin.y);
    // The text is centred between the top border and the end of the caption, not from the window's
    // edge: with a border of 4 and a caption of 26 the box runs from 4 to 30.
    place.top = borders().top;
    DrawTextA(dc, text.c_str(), int(text.size()), &place, DT_WORD_ELLIPSIS | DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    if (previous)
        SelectObject(dc, previous);
}

void CSkinWndSB::OnPaint()
{
    PAINTSTRUCT paint;
    HDC dc = Real_BeginPaint(m_window, &paint);
    if (dc)
        PaintClient(dc);
    Real_EndPaint(m_window, &paint);
}

void CSkinWndSB::PaintClient(HDC dc)
{
    RECT client;
    ::GetClientRect(m_window, &client);
    const int width = client.right - client.left, height = client.bottom - client.top;
    if (width <= 0 || height <= 0)
        return;
    if (m_clientBitmap)
        DeleteObject(m_clientBitmap);
    m_clientBitmap = CreateSkinDib32(width, height);
    {
        SkinSelectedBitmap memory(dc, m_clientBitmap);
        HBRUSH fill = CreateSolidBrush(m_backColour);
        FillRect(memory.dc, &client, fill);
        if (m_record.drawStyle == "draw9grid") {
            DrawClient9Grid(memory.dc, client);
        } else if (m_record.drawStyle == "stretchBlt" && m_frameImage && m_frameImage->GetBitmap()) {
            const int imgW = m_frameImage->GetWidth(), imgH = m_frameImage->GetHeight();
            const int caption = captionHeight();
            SkinSelectedBitmap source(dc, m_frameImage->GetBitmap());
            // The source is the image without its border offsets and caption. An image 200 by 150
            // with offsets of 10 and a caption of 26 gives the part starting at 10, 36 that is 180
            // wide and 104 high.
            StretchBlt(memory.dc, 0, 0, width, height, source.dc, m_record.borderOffset[0],
                       m_record.borderOffset[1] + caption, imgW - m_record.borderOffset[2] - m_record.borderOffset[0],
                       imgH - m_record.borderOffset[3] - m_record.borderOffset[1] - caption, SRCCOPY);
        } else if (m_record.drawStyle == "transparentBlt") {
            if (CSkinWndManager* engine = PeekSkinEngine())
                engine->DrawParentBackground(m_window, memory.dc, 0, 0, width, height, 255);
        } else {
            FillRect(memory.dc, &client, fill);
        }
        DeleteObject(fill);
        // The order runs from back to front: background, the record's items, whatever the window
        // draws on receiving the message, then the extras. The DC in the message belongs to this
        // block and is gone after it, so a receiver must not keep it.
        DrawItems(memory.dc, client);
        SendMessageA(m_window, FrameClientPaintedMessage, WPARAM(memory.dc), 0);
        PaintClientExtras(memory.dc);
        BitBlt(dc, client.left, client.top, width, height, memory.dc, 0, 0, SRCCOPY);
    }
}

void CSkinWndSB::DrawClient9Grid(HDC dc, const RECT& client)
{
    if (!m_frameImage || !m_frameImage->GetBitmap())
        return;
    const RECT bw = borders();
    const int imgW = m_frameImage->GetWidth(), imgH = m_frameImage->GetHeight();
    const int left = std::min<int>(bw.left, imgW), right = std::max(left, imgW - int(bw.right));
    const int top = std::min(int(bw.top) + captionHeight(), imgH), bottom = std::max(top, imgH - int(bw.bottom));
    // Nine-grid margins clamped to the inner part of the image and to the client rectangle.
    const int innerW = right - left, innerH = bottom - top;
    const int cw = client.right - client.left, ch = client.bottom - client.top;
    auto clampTo = [](int value, int room) { return std::clamp(value, 0, std::max(0, room)); };
    // Margins obey both the inner image and the client: an inner width of 92 and a client 60 wide
    // limit a margin of 40 to 30.
    const int gL = clampTo(m_record.border9grid[0], std::min(innerW, cw) / 2);
    const int gT = clampTo(m_record.border9grid[1], std::min(innerH, ch) / 2);
    const int gR = clampTo(m_record.border9grid[2], std::min(innerW, cw) / 2);
    const int gB = clampTo(m_record.border9grid[3], std::min(innerH, ch) / 2);
    if (innerW <= 0 || innerH <= 0)
        return;
    m_frameImage->FillNineGrid(dc, client.left, client.top, client.right, client.bottom, gL, gT, gR, gB, left, top,
                               right, bottom);
}

// Outside aero mode, 1 means that a region was set or removed and 0 that the window's region was
// left alone. The order of the tests matters: a window without a frame comes before the maximised
// one, and the record's frame style is asked last.
int CSkinWndSB::SetWindowRegion()
{
    RECT outer;
    ::GetWindowRect(m_window, &outer);
    const int W = outer.right - outer.left, H = outer.bottom - outer.top;
    if (m_aeroActive)
        return SetAeroRegion();
    if (m_frameKind == 0) {
        // A maximised MDI child gets frame kind 0 from UpdateCaptionKind, so the shape of its
        // earlier frame must be taken off here.
        if (m_isMdiChild) {
            Real_SetWindowRgn(m_window, nullptr, TRUE);
            return 1;
        }
        return 0;
    }
    if (IsZoomed(m_window) && !m_isChild) {
        Real_SetWindowRgn(m_window, nullptr, TRUE);
        return 1;
    }
    if (m_record.frameStyle == "framebitmapround")
        return SetRegionFromCorners();
    if (m_record.frameStyle == "framebitmaprgn")
        return SetRegionFromBorders();
    // The system owns a region once it is set on a window, so it is not deleted here.
    Real_SetWindowRgn(m_window, CreateRectRgn(0, 0, W, H), TRUE);
    return 1;
}

int CSkinWndSB::SetRegionFromCorners()
{
    RECT outer;
    ::GetWindowRect(m_window, &outer);
    const int W = outer.right - outer.left, H = outer.bottom - outer.top;
    HBITMAP image = m_frameImage ? m_frameImage->GetBitmap() : nullptr;
    if (!image || (m_isChild && !m_isMdiChild) || W <= 0 || H <= 0) {
        Real_SetWindowRgn(m_window, CreateRectRgn(0, 0, W, H), FALSE);
        return 1;
    }
    const int imgW = m_frameImage->GetWidth(), imgH = m_frameImage->GetHeight();
    const COLORREF key = m_frameImage->GetKeyColor();
    // The same limits as in BuildFrameBitmap, so the pixels cut are those of the corners painted
    // there.
    const int boL = std::clamp(m_record.borderOffset[0], 0, std::min(imgW, W) / 2);
    const int boT = std::clamp(m_record.borderOffset[1], 0, std::min(imgH, H) / 2);
    const int boR = std::clamp(m_record.borderOffset[2], 0, std::min(imgW, W) / 2);
    const int boB = std::clamp(m_record.borderOffset[3], 0, std::min(imgH, H) / 2);
    // The corners' key-coloured pixels of the image are cut from the window's corners.
    HRGN region = CreateRectRgn(0, 0, W, H);
    HDC probe = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(probe, image);
    cutKeyRuns(region, probe, RECT{0, 0, boL, boT}, POINT{0, 0}, key);
    // Corners keep their distance from the right and bottom edges: with an image 64 wide, a corner
    // of 12 and a window 400 wide, columns 52 to 64 are cut at 388 to 400.
    cutKeyRuns(region, probe, RECT{imgW - boR, 0, imgW, boT}, POINT{W - boR, 0}, key);
    cutKeyRuns(region, probe, RECT{0, imgH - boB, boL, imgH}, POINT{0, H - boB}, key);
    cutKeyRuns(region, probe, RECT{imgW - boR, imgH - boB, imgW, imgH}, POINT{W - boR, H - boB}, key);
    // The bitmap must leave the DC, since GDI lets a bitmap be selected into one DC at a time and
    // painting needs it again.
    SelectObject(probe, old);
    DeleteDC(probe);
    Real_SetWindowRgn(m_window, region, TRUE);
    return 1;
}

// Reads the finished frame bitmap instead of the image. That bitmap is built in the window's size,
// so a pixel's position in it is its position in the window, and key colours are found along the
// whole border, not just in the corners.
int CSkinWndSB::SetRegionFromBorders()
{
    RECT outer;
    ::GetWindowRect(m_window, &outer);
    const int W = outer.right - outer.left, H = outer.bottom - outer.top;
    if (!m_frameImage || !m_frameImage->GetBitmap() || (m_isChild && !m_isMdiChild)) {
        Real_SetWindowRgn(m_window, CreateRectRgn(0, 0, W, H), FALSE);
        return 1;
    }
    if (!m_frameBitmap.GetHandle())
        ReloadFrameBitmap(0);
    HRGN region = CreateRectRgn(0, 0, W, H);
    const COLORREF key = m_frameImage->GetKeyColor();
    const RECT bw = borders();
    HDC probe = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(probe, m_frameBitmap.GetHandle());
    cutKeyRuns(region, probe, RECT{0, 0, bw.left, H}, POINT{0, 0}, key);
    cutKeyRuns(region, probe, RECT{W - bw.right, 0, W, H}, POINT{W - bw.right, 0}, key);
    // The left and right strips took the full height, so the top and bottom strips leave out the
    // corners and those pixels are not read twice.
    cutKeyRuns(region, probe, RECT{bw.left, 0, W - bw.right, bw.top}, POINT{bw.left, 0}, key);
    cutKeyRuns(region, probe, RECT{bw.left, H - bw.bottom, W - bw.right, H}, POINT{bw.left, H - bw.bottom}, key);
    SelectObject(probe, old);
    DeleteDC(probe);
    Real_SetWindowRgn(m_window, region, TRUE);
    return 1;
}
