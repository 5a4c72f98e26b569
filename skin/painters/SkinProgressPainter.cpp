// The progress-bar painter: the channel and the active part from the record's images by its draw
// style (nine-grid, transparent, stretched caps or whole images side by side), the percentage on
// horizontal bars, all off screen on the parent's background; the control keeps no border.
#include <algorithm>
#include <cstdio>
#include <string>

#include "skin/SkinControlPainterRow.h"
#include "skin/SkinControlPainters.h"
#include "skin/SkinDrawImage.h"
#include "skin/SkinEngine.h"
#include "skin/SkinMenuManager.h"
#include "skin/SkinResourceManager.h"

std::string ProgressPercentText(int low, int high, int position)
{
    const double percent = high == low ? 0.0 : double(position - low) * 100.0 / double(high - low);
    char text[32];
    std::snprintf(text, sizeof text, "%.f%%", percent);
    return text;
}

namespace {

// The image's left (top) `cap` columns (rows) at the start, its last `cap` at the end and the
// single column (row) after the start cap stretched between them.
void drawChannelInParts(HDC dc, CSkinDrawImage& image, const RECT& rect, int cap, bool vertical)
{
    const int w = image.GetWidth(), h = image.GetHeight();
    if (!vertical) {
        const int y = rect.top + (rect.bottom - rect.top - h) / 2, width = rect.right - rect.left;
        image.DrawTransparentPart(dc, rect.left, y, 0, 0, cap, h);
        image.DrawTransparentPart(dc, rect.right - cap, y, w - cap, 0, cap, h);
        if (width > 2 * cap)
            image.StretchDraw(dc, rect.left + cap, y, width - 2 * cap, h, w - cap, 0, 1, h);
        return;
    }
    const int x = rect.left + (rect.right - rect.left - w) / 2, height = rect.bottom - rect.top;
    image.DrawTransparentPart(dc, x, rect.top, 0, 0, w, cap);
    image.DrawTransparentPart(dc, x, rect.bottom - cap, 0, h - cap, w, cap);
    if (height > 2 * cap && h > 2 * cap)
        image.StretchDraw(dc, x, rect.top + cap, w, height - 2 * cap, 0, cap, w, h - 2 * cap);
}

void drawHorizontal(HDC dc, const RECT& rect, const SkinProgressRecord& record,
                    CSkinDrawImage& channel, CSkinDrawImage& active, double fraction, int low,
                    int high, int position)
{
    const int W = rect.right - rect.left, H = rect.bottom - rect.top;
    const int aO = record.activeOffset, pO = record.partOffset;
    const int* border = record.borderOffset;
    if (record.drawStyle == "draw9grid") {
        if (border[0] + border[2] < W)
            channel.DrawNineGrid(dc, rect.left, rect.top, rect.right, rect.bottom, border[0],
                                 border[1], border[2], border[3]);
        const RECT part{rect.left + aO, rect.top + aO,
                        rect.left + aO + int((W - 2 * aO) * fraction), rect.bottom - aO};
        if (border[0] + border[2] < part.right - part.left)
            active.DrawNineGrid(dc, part.left, part.top, part.right, part.bottom, border[0],
                                border[1], border[2], border[3]);
        return;
    }
    const int cw = channel.GetHeight();
    if (record.drawStyle == "transparentBlt")
        channel.DrawTransparent(dc, rect.left, rect.top + (H - cw) / 2);
    else
        drawChannelInParts(dc, channel, rect, pO, false);
    const int iw = active.GetWidth(), ih = active.GetHeight(), y = rect.top + (H - ih) / 2;
    if (record.drawStyle == "transparentBlt") {
        if (high == low)
            return;
        const int source = (position - low) * (iw - 2 * aO) / (high - low);
        if (source - aO > 0)
            active.DrawTransparentPart(dc, rect.left + aO, y, 0, 0, source - aO, ih);
    } else if (record.drawStyle == "bitStretchBlt") {
        const int B = int((W - 2 * aO) * fraction);
        if (B <= 0)
            return;
        active.DrawTransparentPart(dc, rect.left, y, 0, 0, pO, ih);
        active.DrawTransparentPart(dc, rect.left + B - pO, y, iw - pO, 0, pO, ih);
        if (B > 2 * pO && iw > 2 * pO)
            active.StretchDraw(dc, rect.left + pO, y, B - 2 * pO, ih, pO, 0, iw - 2 * pO, ih);
    } else if (iw > 0) {
        const int F = int((W - 2 * aO) * fraction), n = F / iw, r = F % iw;
        for (int k = 0; k < n; ++k)
            active.DrawPart(dc, rect.left + aO + k * iw, y, 0, 0, iw, ih);
        if (r > 0)
            active.DrawPart(dc, n > 0 ? rect.left + aO + n * iw : rect.left, y, 0, 0, r, ih);
    }
}

void drawVertical(HDC dc, const RECT& rect, const SkinProgressRecord& record,
                  CSkinDrawImage& channel, CSkinDrawImage& active, double fraction)
{
    const int W = rect.right - rect.left, H = rect.bottom - rect.top;
    const int aO = record.activeOffset, pO = record.partOffset;
    const int* border = record.borderOffset;
    if (record.drawStyle == "draw9grid") {
        if (border[1] + border[3] < H)
            channel.DrawNineGrid(dc, rect.left, rect.top, rect.right, rect.bottom, border[0],
                                 border[1], border[2], border[3]);
        const int bottom = rect.bottom - aO;
        const RECT part{rect.left + aO, bottom - int((H - 2 * aO) * fraction), rect.right - aO,
                        bottom};
        if (border[1] + border[3] < part.bottom - part.top)
            active.DrawNineGrid(dc, part.left, part.top, part.right, part.bottom, border[0],
                                border[1], border[2], border[3]);
        return;
    }
    drawChannelInParts(dc, channel, rect, pO, true);
    const int iw = active.GetWidth(), ih = active.GetHeight(), x = rect.left + (W - iw) / 2;
    const int E = int((H - 2 * aO) * fraction);
    if (record.drawStyle == "bitBltBlt") {
        if (ih <= 0)
            return;
        const int n = E / ih, r = E % ih;
        for (int k = 1; k <= n; ++k)
            active.DrawPart(dc, x, rect.bottom - aO - k * ih, 0, 0, iw, ih);
        // The rest above the whole images: the image's bottom rows.
        if (r > 0)
            active.DrawPart(dc, x, n > 0 ? rect.bottom - aO - n * ih - r : rect.bottom - E - 1, 0,
                            ih - r, iw, r);
    } else if (E > 0) {
        active.DrawTransparentPart(dc, x, rect.bottom - pO, 0, ih - pO, iw, pO);
        active.DrawTransparentPart(dc, x, rect.bottom - E, 0, 0, iw, pO);
        if (E > 2 * pO && ih > 2 * pO)
            active.StretchDraw(dc, x, rect.bottom - E + pO, iw, E - 2 * pO, 0, pO, iw, ih - 2 * pO);
    }
}

} // namespace

void DrawProgressBar(HDC dc, const RECT& rect, const SkinProgressRecord& record,
                     const SkinProgressImages& images, int low, int high, int position,
                     bool vertical, HFONT font)
{
    const double fraction =
        high == low ? 0.0 : std::clamp(double(position - low) / double(high - low), 0.0, 1.0);
    CSkinDrawImage* channel = vertical ? images.channelVert : images.channelHoriz;
    CSkinDrawImage* active = vertical ? images.activeVert : images.activeHoriz;
    if (channel && active) {
        if (vertical)
            drawVertical(dc, rect, record, *channel, *active, fraction);
        else
            drawHorizontal(dc, rect, record, *channel, *active, fraction, low, high, position);
    }
    if (!record.showText || vertical)
        return;
    const std::string text = ProgressPercentText(low, high, position);
    HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
    SIZE extent{};
    GetTextExtentPoint32A(dc, text.c_str(), int(text.size()), &extent);
    RECT area = rect;
    area.left = std::max<LONG>(0, rect.left + (rect.right - rect.left - extent.cx) / 2);
    SetTextColor(dc, record.textColour);
    SetBkMode(dc, TRANSPARENT);
    DrawTextA(dc, text.c_str(), int(text.size()), &area, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (oldFont)
        SelectObject(dc, oldFont);
}

void CSkinProgressCtrlSB::SetSkinRecord(const SkinProgressRecord& record, int attachMode)
{
    m_ownRecord = std::make_unique<SkinProgressRecord>(record);
    m_record = m_ownRecord.get();
    m_record->position.reserved = attachMode;
    SetLayoutPos(m_record);
}

void CSkinProgressCtrlSB::ApplyColourAdjust(int, int, int)
{
    if (!m_record)
        return;
    CSkinResourceManager* store = GetSkinResourceManager();
    auto image = [&](const std::string& name) {
        return name.empty() ? nullptr : store->GetImage(name.c_str());
    };
    m_images.channelHoriz = image(m_record->channelHorizNormal);
    m_images.activeHoriz = image(m_record->channelHorizActive);
    m_images.channelVert = image(m_record->channelVertNormal);
    m_images.activeVert = image(m_record->channelVertActive);
}

void CSkinProgressCtrlSB::PaintInto(HDC dc)
{
    RECT client;
    ::GetClientRect(m_window, &client);
    CSkinWndManager* engine = PeekSkinEngine();
    if (!engine || !m_record || client.right <= 0 || client.bottom <= 0)
        return;
    SkinOffscreen offscreen(*engine, dc, client.right, client.bottom);
    engine->DrawParentBackground(m_window, offscreen.dc(), 0, 0, client.right, client.bottom, 255);
    const int low = int(SendMessageA(m_window, PBM_GETRANGE, TRUE, 0));
    const int high = int(SendMessageA(m_window, PBM_GETRANGE, FALSE, 0));
    const int position = int(SendMessageA(m_window, PBM_GETPOS, 0, 0));
    HFONT font = m_font;
    if (!font && GetMenuManager())
        font = GetMenuManager()->m_defaultFont;
    const bool vertical = (Real_GetWindowLongA(m_window, GWL_STYLE) & PBS_VERTICAL) != 0;
    if (::IsWindowVisible(m_window))
        DrawProgressBar(offscreen.dc(), client, *m_record, m_images, low, high, position, vertical,
                        font);
    offscreen.CopyTo(dc);
}

LRESULT CSkinProgressCtrlSB::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = Real_BeginPaint(m_window, &paint);
        PaintInto(dc);
        Real_EndPaint(m_window, &paint);
        return 1;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_NCDESTROY:
        return OnNcDestroy(wParam, lParam);
    case WM_NCCALCSIZE:
        // No border: the client area is the whole window.
        if (wParam == 1) {
            auto* sizes = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam);
            sizes->rgrc[1] = sizes->rgrc[0];
        }
        return 0;
    case PBM_SETPOS: {
        const LRESULT result = CallOldProc(message, wParam, lParam);
        Invalidate(TRUE);
        return result;
    }
    default:
        return CallOldProc(message, wParam, lParam);
    }
}

void RegisterProgressPainters()
{
    SkinPainterKind row =
        ControlPainterRow<CSkinProgressCtrlSB, SkinProgressRecord>(kSkinProgress, "progress");
    row.afterAttach = [](CSkinBase* painter) {
        SetWindowPos(painter->m_window, nullptr, 0, 0, 0, 0,
                     SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        painter->Invalidate(TRUE);
    };
    RegisterSkinPainter(row);
}
