// The spin-button painter: the up-down control's two arrows stretched from the record's state
// images, the hot arrow by the cursor, off screen on the background of where the control sits.
#include <string>

#include "skin/SkinControlPainterRow.h"
#include "skin/SkinControlPainters.h"
#include "skin/SkinDrawImage.h"
#include "skin/SkinEngine.h"
#include "skin/SkinResourceManager.h"

namespace {

constexpr int kNormal = 0, kOver = 1, kDown = 2, kDisabled = 3;

bool inDateTimePicker(HWND window)
{
    char name[64] = {};
    HWND parent = ::GetParent(window);
    if (!parent || !GetClassNameA(parent, name, sizeof name))
        return false;
    const std::string cls = name;
    return cls == "SysDateTimePick32" || cls == "DTPicker20WndClass";
}

RECT spinClient(HWND window)
{
    RECT client;
    ::GetClientRect(window, &client);
    if (inDateTimePicker(window)) {
        --client.right;
        --client.bottom;
    }
    return client;
}

} // namespace

void CSkinSpinButtonSB::SetSkinRecord(const SkinSpinButtonRecord& record, int attachMode)
{
    m_ownRecord = std::make_unique<SkinSpinButtonRecord>(record);
    m_record = m_ownRecord.get();
    m_record->position.reserved = attachMode;
    SetLayoutPos(m_record);
}

void CSkinSpinButtonSB::ApplyColourAdjust(int, int, int)
{
    if (!m_record)
        return;
    CSkinResourceManager* store = GetSkinResourceManager();
    const std::string* sides[] = {m_record->left, m_record->right, m_record->top, m_record->bottom};
    for (int side = 0; side < 4; ++side)
        for (int state = 0; state < 4; ++state) {
            const std::string& name = sides[side][state];
            m_images[side * 4 + state] = name.empty() ? nullptr : store->GetImage(name.c_str());
        }
}

void CSkinSpinButtonSB::ArrowRects(RECT& first, RECT& second) const
{
    const RECT client = spinClient(m_window);
    first = second = client;
    if (Real_GetWindowLongA(m_window, GWL_STYLE) & UDS_HORZ) {
        const int mid = client.left + (client.right - client.left) / 2 - 1;
        first.right = mid;
        second.left = mid + 2;
    } else {
        const int mid = client.top + (client.bottom - client.top) / 2 - 1;
        first.bottom = mid;
        second.top = mid + 2;
    }
}

CSkinDrawImage* CSkinSpinButtonSB::ArrowImage(int arrow, POINT cursor) const
{
    const bool horizontal = (Real_GetWindowLongA(m_window, GWL_STYLE) & UDS_HORZ) != 0;
    CSkinDrawImage* const* images = m_images + ((horizontal ? 0 : 2) + arrow) * 4;
    if (!::IsWindowEnabled(m_window))
        return images[kDisabled] ? images[kDisabled] : images[kNormal];
    RECT first, second;
    ArrowRects(first, second);
    if (PtInRect(arrow == 0 ? &first : &second, cursor)) {
        CSkinDrawImage* hot = images[m_arrowPressed ? kDown : kOver];
        if (hot)
            return hot;
    }
    return images[kNormal];
}

void CSkinSpinButtonSB::PaintInto(HDC dc, POINT cursor)
{
    RECT client;
    ::GetClientRect(m_window, &client);
    CSkinWndManager* engine = PeekSkinEngine();
    if (!engine || !m_record || client.right <= 0 || client.bottom <= 0)
        return;
    SkinOffscreen offscreen(*engine, dc, client.right, client.bottom);
    HDC memory = offscreen.dc();
    if (m_embedded) {
        HWND grandparent = ::GetParent(::GetParent(m_window));
        engine->DrawParentBackground(grandparent ? grandparent : m_window, memory, 0, 0,
                                     client.right, client.bottom, 255);
    } else if (inDateTimePicker(m_window)) {
        FillRect(memory, &client, HBRUSH(GetStockObject(WHITE_BRUSH)));
    } else {
        engine->DrawParentBackground(m_window, memory, 0, 0, client.right, client.bottom, 255);
    }
    RECT arrows[2];
    ArrowRects(arrows[0], arrows[1]);
    for (int arrow = 0; arrow < 2; ++arrow)
        if (CSkinDrawImage* image = ArrowImage(arrow, cursor))
            image->DrawStretched(memory, arrows[arrow].left, arrows[arrow].top, arrows[arrow].right,
                                 arrows[arrow].bottom);
    offscreen.CopyTo(dc);
}

LRESULT CSkinSpinButtonSB::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        POINT cursor;
        GetCursorPos(&cursor);
        ::ScreenToClient(m_window, &cursor);
        PAINTSTRUCT paint;
        HDC dc = Real_BeginPaint(m_window, &paint);
        PaintInto(dc, cursor);
        Real_EndPaint(m_window, &paint);
        return 1;
    }
    case WM_NCDESTROY:
        return OnNcDestroy(wParam, lParam);
    case WM_MOUSEMOVE: {
        if (!m_hover) {
            TRACKMOUSEEVENT track{sizeof track, TME_LEAVE | TME_HOVER, m_window, 1};
            TrackMouseEvent(&track);
            m_hover = 1;
        }
        // The hot arrow follows the cursor from one arrow to the other too.
        RECT first, second;
        ArrowRects(first, second);
        const POINT at{short(LOWORD(lParam)), short(HIWORD(lParam))};
        const int hot = PtInRect(&first, at) ? 0 : PtInRect(&second, at) ? 1 : -1;
        if (hot != m_hotArrow) {
            m_hotArrow = hot;
            Invalidate(FALSE);
        }
        return CallOldProc(message, wParam, lParam);
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        if (m_hover) {
            m_arrowPressed = message == WM_LBUTTONDOWN;
            Invalidate(FALSE);
        }
        return CallOldProc(message, wParam, lParam);
    case WM_MOUSELEAVE:
        m_arrowPressed = 0;
        m_hotArrow = -1;
        CSkinBase::OnMouseLeave();
        return CallOldProc(message, wParam, lParam);
    default:
        return CallOldProc(message, wParam, lParam);
    }
}

void RegisterSpinPainters()
{
    RegisterSkinPainter(
        ControlPainterRow<CSkinSpinButtonSB, SkinSpinButtonRecord>(kSkinSpinButton, "spinbutton"));
}
