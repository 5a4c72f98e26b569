// The slider painter: the channel from its image (at its own size, or caps and a stretched middle
// with "drawSize"), the active part up to the thumb, the thumb's image by hover and press, the
// focus rectangle when the record asks for it; the arrow, page, home and end keys move the
// position themselves and then reach the control as well.
#include <algorithm>
#include <string>

#include "skin/SkinControlPainterRow.h"
#include "skin/SkinControlPainters.h"
#include "skin/SkinDrawImage.h"
#include "skin/SkinEngine.h"
#include "skin/SkinResourceManager.h"

namespace {

constexpr int kNormal = 0, kOver = 1, kDown = 2;

// The slider messages that change its look, beyond those the platform's header names.
constexpr UINT kSetTic = WM_USER + 4, kClearTics = WM_USER + 9, kSetSel = WM_USER + 10,
               kSetSelStart = WM_USER + 11, kSetSelEnd = WM_USER + 12, kClearSel = WM_USER + 19,
               kSetThumbLength = WM_USER + 27, kSetToolTips = WM_USER + 29,
               kSetTipSide = WM_USER + 31, kSetBuddy = WM_USER + 32;

int sliderValue(HWND window, UINT message)
{
    return int(SendMessageA(window, message, 0, 0));
}

} // namespace

void CSkinSliderCtrlSB::SetSkinRecord(const SkinSliderRecord& record, int attachMode)
{
    m_ownRecord = std::make_unique<SkinSliderRecord>(record);
    m_record = m_ownRecord.get();
    m_record->position.reserved = attachMode;
    // The horizontal thumb's missing states take its normal image.
    for (int state = 1; state < 5; ++state)
        if (m_record->thumbHoriz[state].empty())
            m_record->thumbHoriz[state] = m_record->thumbHoriz[kNormal];
    SetLayoutPos(m_record);
}

void CSkinSliderCtrlSB::ApplyColourAdjust(int, int, int)
{
    if (!m_record)
        return;
    CSkinResourceManager* store = GetSkinResourceManager();
    auto image = [&](const std::string& name) {
        return name.empty() ? nullptr : store->GetImage(name.c_str());
    };
    for (int state = 0; state < 5; ++state) {
        m_thumbHoriz[state] = image(m_record->thumbHoriz[state]);
        m_thumbVert[state] = image(m_record->thumbVert[state]);
    }
    m_channelHoriz = image(m_record->channelHorizNormal);
    m_activeHoriz = image(m_record->channelHorizActive);
    m_channelVert = image(m_record->channelVertNormal);
    m_activeVert = image(m_record->channelVertActive);
}

CSkinDrawImage* CSkinSliderCtrlSB::ThumbImage() const
{
    const bool vertical = (Real_GetWindowLongA(m_window, GWL_STYLE) & TBS_VERT) != 0;
    CSkinDrawImage* const* thumb = vertical ? m_thumbVert : m_thumbHoriz;
    CSkinDrawImage* image = thumb[m_pressed ? kDown : m_overThumb ? kOver : kNormal];
    return image ? image : thumb[kNormal];
}

void CSkinSliderCtrlSB::DrawSlider(HDC dc)
{
    RECT client;
    ::GetClientRect(m_window, &client);
    CSkinWndManager* engine = PeekSkinEngine();
    if (!engine || !m_record || client.right <= 0 || client.bottom <= 0)
        return;
    SkinOffscreen offscreen(*engine, dc, client.right, client.bottom);
    HDC memory = offscreen.dc();
    engine->DrawParentBackground(m_window, memory, 0, 0, client.right, client.bottom, 255);
    RECT thumb{}, channel{};
    SendMessageA(m_window, TBM_GETTHUMBRECT, 0, LPARAM(&thumb));
    SendMessageA(m_window, TBM_GETCHANNELRECT, 0, LPARAM(&channel));
    const int position = sliderValue(m_window, TBM_GETPOS);
    const int low = sliderValue(m_window, TBM_GETRANGEMIN),
              high = sliderValue(m_window, TBM_GETRANGEMAX);
    const int cap = m_record->channelOffset;
    const bool vertical = (Real_GetWindowLongA(m_window, GWL_STYLE) & TBS_VERT) != 0;
    if (vertical && m_channelVert && m_activeVert) {
        const int iw = m_channelVert->GetWidth();
        const int x = client.left + (client.right - client.left - iw) / 2;
        if (m_record->drawSize)
            m_channelVert->DrawThreePart(memory, x, channel.top, x + iw, channel.bottom, cap, cap,
                                         1);
        else
            m_channelVert->DrawTransparent(memory, x, channel.top);
        if (position != low) {
            const int aw = m_activeVert->GetWidth(), ah = m_activeVert->GetHeight();
            const int length = thumb.top - channel.top;
            if (m_record->drawSize && length > cap) {
                m_activeVert->DrawTransparentPart(memory, x, channel.top, 0, 0, aw, cap);
                if (ah > 2 * cap)
                    m_activeVert->StretchDraw(memory, x, channel.top + cap, aw, length - cap, 0,
                                              cap, aw, ah - 2 * cap);
            } else if (length > 0) {
                m_activeVert->DrawTransparentPart(memory, x, channel.top, 0, 0, aw,
                                                  std::min(length, ah));
            }
        }
    } else if (!vertical && m_channelHoriz && m_activeHoriz) {
        const int ih = m_channelHoriz->GetHeight();
        const int y = client.top + (client.bottom - client.top - ih) / 2;
        const int activeEnd = position == high        ? channel.right
                              : m_thumbHoriz[kNormal] ? thumb.left
                                                      : (thumb.left + thumb.right) / 2;
        if (m_record->drawSize) {
            m_channelHoriz->DrawThreePart(memory, channel.left, y, channel.right, y + ih, cap, cap,
                                          0);
            if (position != low) {
                const int saved = SaveDC(memory);
                IntersectClipRect(memory, channel.left, client.top, activeEnd, client.bottom);
                m_activeHoriz->DrawThreePart(memory, channel.left, y, channel.right, y + ih, cap,
                                             cap, 0);
                RestoreDC(memory, saved);
            }
        } else {
            const int band = channel.right - channel.left;
            m_channelHoriz->DrawTransparentPart(memory, channel.left, y, 0, 0,
                                                std::min(band, m_channelHoriz->GetWidth()), ih);
            if (position != low && activeEnd > channel.left)
                m_activeHoriz->DrawTransparentPart(
                    memory, channel.left, y, 0, 0,
                    std::min(activeEnd - channel.left, m_activeHoriz->GetWidth()),
                    m_activeHoriz->GetHeight());
        }
    }
    if (CSkinDrawImage* image = ThumbImage()) {
        const int iw = image->GetWidth(), ih = image->GetHeight();
        int x, y;
        if (vertical) {
            x = client.left + (client.right - client.left - iw) / 2;
            y = thumb.top + (thumb.bottom - thumb.top - ih) / 2;
            x = x < 1 ? 0 : x;
            y = std::max(0, y);
        } else {
            x = thumb.left + (thumb.right - thumb.left - iw) / 2;
            y = client.top + (client.bottom - client.top - ih) / 2;
            x = x < 1 ? 0 : x;
            y = std::max(0, y);
        }
        image->DrawTransparent(memory, x, y);
    }
    if (m_record->drawFocusRect && ::GetFocus() == m_window)
        DrawFocusRect(memory, &client);
    offscreen.CopyTo(dc);
}

LRESULT CSkinSliderCtrlSB::onLButtonDown(WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = CallOldProc(WM_LBUTTONDOWN, wParam, lParam);
    const bool vertical = (Real_GetWindowLongA(m_window, GWL_STYLE) & TBS_VERT) != 0;
    if (!vertical && !m_thumbHoriz[kNormal]) {
        // Without a thumb image the click sets the position where it lands.
        RECT channel{};
        SendMessageA(m_window, TBM_GETCHANNELRECT, 0, LPARAM(&channel));
        const int low = sliderValue(m_window, TBM_GETRANGEMIN),
                  high = sliderValue(m_window, TBM_GETRANGEMAX);
        const int width = std::max<LONG>(1, channel.right - channel.left);
        int to = int(low + double(short(LOWORD(lParam)) - channel.left) * (high - low) / width);
        if (to > high - 1)
            to = high;
        SendMessageA(m_window, TBM_SETPOS, TRUE, to);
    }
    m_pressed = 1;
    Invalidate(FALSE);
    return result;
}

LRESULT CSkinSliderCtrlSB::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ENABLE:
        return CallWithoutRedraw(message, wParam, lParam);
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = Real_BeginPaint(m_window, &paint);
        DrawSlider(dc);
        Real_EndPaint(m_window, &paint);
        return 1;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_NCDESTROY:
        return OnNcDestroy(wParam, lParam);
    case WM_KEYDOWN:
        // The control moves the position (one step a key, its parent told of it); the painter
        // draws the thumb where it went. Moving it here as well took two steps a key.
        CallOldProc(message, wParam, lParam);
        if (wParam >= VK_PRIOR && wParam <= VK_DOWN)
            Invalidate(FALSE);
        return 0;
    case WM_TIMER:
        if (m_pressed)
            Invalidate(FALSE);
        return CallOldProc(message, wParam, lParam);
    case WM_MOUSEMOVE: {
        CSkinBase::OnMouseMove(wParam, lParam);
        RECT thumb{};
        SendMessageA(m_window, TBM_GETTHUMBRECT, 0, LPARAM(&thumb));
        const POINT at{short(LOWORD(lParam)), short(HIWORD(lParam))};
        const int over = PtInRect(&thumb, at) ? 1 : 0;
        if (over != m_overThumb || m_pressed) {
            m_overThumb = over;
            Invalidate(FALSE);
        }
        return CallOldProc(message, wParam, lParam);
    }
    case WM_LBUTTONDOWN:
        return onLButtonDown(wParam, lParam);
    case WM_LBUTTONUP: {
        const LRESULT result = CallOldProc(message, wParam, lParam);
        if (::IsWindowEnabled(m_window) && m_pressed) {
            m_pressed = 0;
            Invalidate(FALSE);
        }
        return result;
    }
    case WM_MOUSELEAVE: {
        CSkinBase::OnMouseLeave();
        const int was = m_overThumb;
        m_overThumb = 0;
        if (was)
            Invalidate(FALSE);
        return CallOldProc(message, wParam, lParam);
    }
    case kSetTic:
    case TBM_SETRANGE:
    case TBM_SETRANGEMIN:
    case TBM_SETRANGEMAX:
    case kClearTics:
    case kSetSel:
    case kSetSelStart:
    case kSetSelEnd:
    case kClearSel:
    case TBM_SETTICFREQ:
    case TBM_SETPAGESIZE:
    case TBM_SETLINESIZE:
    case kSetThumbLength:
    case kSetToolTips:
    case kSetTipSide:
    case kSetBuddy:
        Invalidate(TRUE);
        return CallOldProc(message, wParam, lParam);
    case TBM_SETPOS: {
        const LRESULT result = CallOldProc(message, wParam, lParam);
        Invalidate(FALSE);
        return result;
    }
    default:
        return CallOldProc(message, wParam, lParam);
    }
}

void RegisterSliderPainters()
{
    RegisterSkinPainter(
        ControlPainterRow<CSkinSliderCtrlSB, SkinSliderRecord>(kSkinSlider, "slider"));
}
