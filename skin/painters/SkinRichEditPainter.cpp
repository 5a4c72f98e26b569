// The rich-edit painter: the 2-pixel frame of a client-edge rich edit from the record's pictures
// (normal, mouse over; a border and a white ring without them), and its scroll bars from the
// skinned scroll bars of any window, which paint over the frame after it.
#include "skin/SkinColor.h"
#include "skin/SkinControlPainterRow.h"
#include "skin/SkinControlPainters.h"
#include "skin/SkinDrawImage.h"
#include "skin/SkinEngine.h"
#include "skin/SkinResourceManager.h"
#include "skin/SkinWindowScrollBars.h"

namespace {

constexpr UINT kFrameChanged = 0x37; // no move, size, z-order, activation; frame changed
constexpr int kFrame = 2;

bool hasClientEdge(HWND window)
{
    return (Real_GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) != 0;
}

void recalculateFrame(HWND window)
{
    SetWindowPos(window, nullptr, 0, 0, 0, 0, kFrameChanged);
}

// The bars of the window, once the skinned scroll bars hold it.
void attachBars(CSkinBase* painter)
{
    painter->SetScrollBarImage(1, painter);
    recalculateFrame(painter->m_window);
    InvalidateRect(painter->m_window, nullptr, FALSE);
}

} // namespace

CSkinRichEditSB::~CSkinRichEditSB()
{
    if (m_frameBitmap)
        DeleteObject(m_frameBitmap);
}

void CSkinRichEditSB::SetSkinRecord(const SkinRichEditRecord& record, int attachMode)
{
    m_ownRecord = std::make_unique<SkinRichEditRecord>(record);
    m_record = m_ownRecord.get();
    m_record->position.reserved = attachMode;
    m_stripImageName = record.scrollBarImage;
    SetLayoutPos(m_record);
}

void CSkinRichEditSB::ApplyColourAdjust(int hue, int saturation, int brightness)
{
    if (!m_record)
        return;
    m_borderColour = SkinShiftedColour(m_record->borderColour, hue, saturation, brightness);
    m_backImage = SkinStoreImage(m_stripImageName);
    m_frameNormal = SkinStoreImage(m_record->frameNormalImage);
    m_frameOver = SkinStoreImage(m_record->frameOverImage);
    SetScrollBarImage(0, this); // the bars take the strip of the new look
    BuildFrameBitmap(1);
}

void CSkinRichEditSB::BuildFrameBitmap(int force)
{
    if (!m_window || !m_frameNormal || !m_frameOver || !m_frameNormal->HasPixels() || !m_frameOver->HasPixels())
        return;
    BuildPictureFrameBitmap(m_window, SkinWindowSize(m_window), force, &m_borderColour,
                            m_mouseOver ? *m_frameOver : *m_frameNormal, m_record->fixedPair[0],
                            m_record->fixedPair[1], m_frameBitmap, m_frameWidth, m_frameHeight);
}

void CSkinRichEditSB::PaintNonClientInto(HDC dc)
{
    RECT outer;
    ::GetWindowRect(m_window, &outer);
    const int width = outer.right - outer.left, height = outer.bottom - outer.top;
    if (m_frameNormal && m_frameOver && m_frameNormal->HasPixels() && m_frameOver->HasPixels()) {
        BuildFrameBitmap(1);
        if (!m_frameBitmap)
            return;
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(memory, m_frameBitmap);
        SkinScrollBar_PaintInto(m_window, memory);
        const int saved = SaveDC(dc);
        ExcludeClipRect(dc, kFrame, kFrame, width - kFrame, height - kFrame);
        BitBlt(dc, 0, 0, width, height, memory, 0, 0, SRCCOPY);
        RestoreDC(dc, saved);
        SelectObject(memory, old);
        DeleteDC(memory);
        return;
    }
    RECT ring{0, 0, width, height};
    HBRUSH border = CreateSolidBrush(m_borderColour);
    FrameRect(dc, &ring, border);
    DeleteObject(border);
    InflateRect(&ring, -1, -1);
    FrameRect(dc, &ring, HBRUSH(GetStockObject(WHITE_BRUSH)));
    SkinScrollBar_PaintInto(m_window, dc);
}

LRESULT CSkinRichEditSB::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        const LRESULT result = CallOldProc(message, wParam, lParam);
        CSkinWndManager* engine = PeekSkinEngine();
        if (engine && engine->m_hookMode)
            attachBars(this);
        return result;
    }
    case WM_NCDESTROY:
        return OnNcDestroy(wParam, lParam);
    case WM_NCCALCSIZE: {
        const LRESULT result = CallOldProc(message, wParam, lParam);
        // The platform asks with the bare rectangle too; that answer stays the control's, so a
        // rich edit without bars keeps its whole client.
        if (wParam && lParam && hasClientEdge(m_window)) {
            auto* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam);
            params->rgrc[1] = params->rgrc[0];
        }
        return result;
    }
    case WM_NCPAINT:
        if (!hasClientEdge(m_window))
            return CallOldProc(message, wParam, lParam);
        if (::IsWindowVisible(m_window))
            if (HDC dc = Real_GetWindowDC(m_window)) {
                PaintNonClientInto(dc);
                Real_ReleaseDC(m_window, dc);
            }
        return 1;
    case WM_MOUSEMOVE:
        if (wParam == MK_LBUTTON) {
            // A selection being dragged: the text scrolls under the frame.
            const LRESULT result = CallOldProc(message, wParam, lParam);
            Invalidate(FALSE);
            return result;
        }
        CSkinBase::OnMouseMove(wParam, lParam);
        return CallOldProc(message, wParam, lParam);
    case WM_MOUSEHOVER:
        if (!m_mouseOver) {
            m_mouseOver = 1;
            recalculateFrame(m_window);
        }
        return CallOldProc(message, wParam, lParam);
    case WM_MOUSELEAVE:
        m_hover = 0;
        m_mouseOver = 0;
        recalculateFrame(m_window);
        return CallOldProc(message, wParam, lParam);
    default:
        return CallOldProc(message, wParam, lParam);
    }
}

void RegisterRichEditPainters()
{
    SkinPainterKind rich = ControlPainterRow<CSkinRichEditSB, SkinRichEditRecord>(kSkinRichEdit, "richedit");
    rich.afterAttach = [](CSkinBase* painter) {
        CSkinWndManager* engine = PeekSkinEngine();
        if (engine && !engine->m_hookMode)
            attachBars(painter);
    };
    RegisterSkinPainter(rich);
}
