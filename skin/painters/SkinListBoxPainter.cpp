// The list-box painter in its plain mode: the frame in the skin's border colour and the skinned
// scroll bars; the items keep the list box's own painting (our skin's list boxes draw no items).
#include <string>

#include "skin/SkinColor.h"
#include "skin/SkinControlPainterRow.h"
#include "skin/SkinControlPainters.h"
#include "skin/SkinDrawImage.h"
#include "skin/SkinEngine.h"
#include "skin/SkinResourceManager.h"

void CSkinListBoxSB::SetSkinRecord(const SkinListBoxRecord& record, int attachMode)
{
    m_ownRecord = std::make_unique<SkinListBoxRecord>(record);
    m_record = m_ownRecord.get();
    m_record->position.reserved = attachMode;
    m_stripImageName = record.scrollBarImage;
    SetLayoutPos(m_record);
}

void CSkinListBoxSB::ApplyColourAdjust(int hue, int saturation, int brightness)
{
    if (!m_record)
        return;
    AdjustFramedList(*this, m_record->borderColour, hue, saturation, brightness, m_borderColour);
}

LRESULT CSkinListBoxSB::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT framed = 0;
    if (FramedListMessage(*this, m_borderColour, message, wParam, lParam, framed))
        return framed;
    switch (message) {
    case WM_SETCURSOR:
        return ItemsSetCursor() ? 1 : CallOldProc(message, wParam, lParam);
    case WM_MOUSEMOVE:
        return CSkinScroller::OnMouseMove(message, wParam, lParam);
    case WM_LBUTTONUP:
        return OnLButtonUp(message, wParam, lParam);
    default:
        return CallOldProc(message, wParam, lParam);
    }
}

void RegisterListBoxPainters()
{
    SkinPainterKind list = ControlPainterRow<CSkinListBoxSB, SkinListBoxRecord>(kSkinListBox, "listbox");
    list.afterAttach = [](CSkinBase* painter) {
        HWND window = painter->m_window;
        // The painter keeps the items in the order they were given.
        Real_SetWindowLongA(window, GWL_STYLE, Real_GetWindowLongA(window, GWL_STYLE) & ~LONG_PTR(LBS_SORT));
        CSkinWndManager* engine = PeekSkinEngine();
        if (engine && !engine->m_hookMode && ::IsWindowVisible(window)) {
            SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
            InvalidateRect(window, nullptr, TRUE);
        }
    };
    RegisterSkinPainter(list);
}
