// The hot-key and address painters: the control's edge becomes a 2-pixel frame drawn from the
// record's picture (normal, mouse over), or a one-pixel border with a white ring inside without
// one. The address painter also hands its four field edits their colour and background.
#include <algorithm>
#include <string>

#include "skin/SkinColor.h"
#include "skin/SkinControlPainterRow.h"
#include "skin/SkinControlPainters.h"
#include "skin/SkinDrawImage.h"
#include "skin/SkinEngine.h"
#include "skin/SkinResourceManager.h"

namespace {

constexpr int kFrame = 2;

bool cursorInClient(HWND window)
{
    POINT cursor;
    ::GetCursorPos(&cursor);
    ::ScreenToClient(window, &cursor);
    RECT client;
    ::GetClientRect(window, &client);
    return PtInRect(&client, cursor) != 0;
}

void repaintFrame(HWND window)
{
    SendMessageA(window, WM_NCPAINT, 1, 1);
}

} // namespace

CSkinFieldFrameSB::~CSkinFieldFrameSB()
{
    if (m_frameBitmap)
        DeleteObject(m_frameBitmap);
}

void CSkinFieldFrameSB::ApplyColourAdjust(int hue, int saturation, int brightness)
{
    if (!m_frameRecord)
        return;
    m_borderColour = SkinShiftedColour(m_frameRecord->borderColour, hue, saturation, brightness);
    m_frameNormal = SkinStoreImage(m_frameRecord->frameNormalImage);
    m_frameOver = SkinStoreImage(m_frameRecord->frameOverImage);
}

LRESULT CSkinFieldFrameSB::CalcFrame(WPARAM wParam, LPARAM lParam)
{
    if (!lParam)
        return 0;
    if (wParam) {
        auto* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam);
        InflateRect(&params->rgrc[0], -kFrame, -kFrame);
        params->rgrc[1] = params->rgrc[0];
    } else {
        InflateRect(reinterpret_cast<RECT*>(lParam), -kFrame, -kFrame);
    }
    return 0;
}

bool CSkinFieldFrameSB::FrameMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (message) {
    case WM_SIZE:
        if (m_frameNormal)
            BuildFrameBitmap(0);
        result = CallOldProc(message, wParam, lParam);
        return true;
    case WM_NCDESTROY:
        result = OnNcDestroy(wParam, lParam);
        return true;
    case WM_NCCALCSIZE:
        result = CalcFrame(wParam, lParam);
        return true;
    default:
        return false;
    }
}

void CSkinFieldFrameSB::BuildFrameBitmap(int force)
{
    if (!m_window || !m_frameNormal || !m_frameNormal->HasPixels())
        return;
    CSkinDrawImage& picture =
        m_mouseOver && m_frameOver && m_frameOver->HasPixels() ? *m_frameOver : *m_frameNormal;
    BuildPictureFrameBitmap(m_window, SkinWindowSize(m_window), force, &m_borderColour, picture,
                            m_frameRecord->fixedPair[0], m_frameRecord->fixedPair[1], m_frameBitmap, m_frameWidth,
                            m_frameHeight);
}

void CSkinFieldFrameSB::PaintFrameInto(HDC dc)
{
    const SIZE size = SkinWindowSize(m_window);
    const int width = size.cx, height = size.cy;
    if (width <= 0 || height <= 0)
        return;
    if (m_frameNormal && m_frameNormal->HasPixels()) {
        BuildFrameBitmap(1);
        if (!m_frameBitmap)
            return;
        const int saved = SaveDC(dc);
        ExcludeClipRect(dc, kFrame, kFrame, width - kFrame, height - kFrame);
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(memory, m_frameBitmap);
        BitBlt(dc, 0, 0, width, height, memory, 0, 0, SRCCOPY);
        SelectObject(memory, old);
        DeleteDC(memory);
        RestoreDC(dc, saved);
        return;
    }
    RECT ring{0, 0, width, height};
    HBRUSH border = CreateSolidBrush(m_borderColour);
    FrameRect(dc, &ring, border);
    DeleteObject(border);
    InflateRect(&ring, -1, -1);
    FrameRect(dc, &ring, HBRUSH(GetStockObject(WHITE_BRUSH)));
}

void CSkinFieldFrameSB::PaintFrame()
{
    if (!::IsWindowVisible(m_window))
        return;
    if (HDC dc = Real_GetWindowDC(m_window)) {
        PaintFrameInto(dc);
        Real_ReleaseDC(m_window, dc);
    }
}

// ---- hot key -----------------------------------------------------------------------------------

void CSkinHotKeySB::SetSkinRecord(const SkinHotKeyRecord& record, int attachMode)
{
    m_ownRecord = std::make_unique<SkinHotKeyRecord>(record);
    m_record = m_frameRecord = m_ownRecord.get();
    m_record->position.reserved = attachMode;
    SetLayoutPos(m_record);
}

LRESULT CSkinHotKeySB::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (LRESULT result = 0; FrameMessage(message, wParam, lParam, result))
        return result;
    switch (message) {
    case WM_NCPAINT:
        if (!(Real_GetWindowLongA(m_window, GWL_EXSTYLE) & WS_EX_CLIENTEDGE))
            return CallOldProc(message, wParam, lParam);
        PaintFrame();
        return 1;
    case WM_MOUSEMOVE:
        CSkinBase::OnMouseMove(wParam, lParam);
        return CallOldProc(message, wParam, lParam);
    case WM_MOUSEHOVER:
        if (!m_mouseOver) {
            m_mouseOver = 1;
            repaintFrame(m_window);
        }
        return CallOldProc(message, wParam, lParam);
    case WM_MOUSELEAVE:
        if (m_hover) {
            m_hover = 0;
            m_mouseOver = 0;
            repaintFrame(m_window);
        }
        return CallOldProc(message, wParam, lParam);
    default:
        return CallOldProc(message, wParam, lParam);
    }
}

// ---- address -----------------------------------------------------------------------------------

CSkinIPAddressSB::~CSkinIPAddressSB()
{
    if (m_fieldBrush)
        DeleteObject(m_fieldBrush);
}

void CSkinIPAddressSB::SetSkinRecord(const SkinIpAddressRecord& record, int attachMode)
{
    m_ownRecord = std::make_unique<SkinIpAddressRecord>(record);
    m_record = m_ownRecord.get();
    m_frameRecord = m_record;
    m_record->position.reserved = attachMode;
    m_textColour = record.textColour;
    SetLayoutPos(m_record);
}

void CSkinIPAddressSB::ApplyColourAdjust(int hue, int saturation, int brightness)
{
    m_frameRecord = m_record;
    CSkinFieldFrameSB::ApplyColourAdjust(hue, saturation, brightness);
    if (!m_record)
        return;
    // A new skin or adjustment gives the fields the record's colour back (as the edit setter).
    m_textColour = m_record->textColour;
    for (HWND field : m_fields)
        if (auto* edit = dynamic_cast<CSkinEditSB*>(CSkinBase::FromWindow(field)); edit && ::IsWindow(field))
            edit->m_textColour = m_record->textColour;
}

LRESULT CSkinIPAddressSB::FieldColours(HDC dc, HWND field)
{
    auto* edit = dynamic_cast<CSkinEditSB*>(CSkinBase::FromWindow(field));
    if (!edit)
        return 0;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, edit->m_textColour);
    if (edit->m_record && edit->m_record->transparent)
        return LRESULT(GetStockObject(NULL_BRUSH));
    // A field edit takes no edit record of its own: its background is the record default, white.
    const COLORREF colour = edit->m_record ? edit->m_normalBackground : 0xFFFFFF;
    if (!m_fieldBrush || colour != m_fieldBrushColour) {
        if (m_fieldBrush)
            DeleteObject(m_fieldBrush);
        m_fieldBrush = CreateSolidBrush(colour);
        m_fieldBrushColour = colour;
    }
    return LRESULT(m_fieldBrush);
}

void CSkinIPAddressSB::CursorMayHaveLeft()
{
    // Into one of the fields is still inside: the mouse-over look stays.
    if (m_mouseOver && !cursorInClient(m_window)) {
        m_mouseOver = 0;
        repaintFrame(m_window);
    }
}

LRESULT CSkinIPAddressSB::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (LRESULT result = 0; FrameMessage(message, wParam, lParam, result))
        return result;
    switch (message) {
    case WM_NCPAINT:
        PaintFrame();
        return 1;
    case WM_NCMOUSEMOVE:
        if (!m_leaveArmed) {
            ArmNonClientLeave();
            repaintFrame(m_window);
        }
        return CallOldProc(message, wParam, lParam);
    case WM_CTLCOLOREDIT:
        if (LRESULT brush = FieldColours(HDC(wParam), HWND(lParam)))
            return brush;
        return CallOldProc(message, wParam, lParam);
    case WM_MOUSEMOVE:
        CSkinBase::OnMouseMove(wParam, lParam);
        if (!m_mouseOver) {
            m_mouseOver = 1;
            repaintFrame(m_window);
        }
        return CallOldProc(message, wParam, lParam);
    case WM_NCMOUSELEAVE:
        m_leaveArmed = 0;
        CursorMayHaveLeft();
        return CallOldProc(message, wParam, lParam);
    case WM_MOUSELEAVE:
        m_hover = 0;
        CursorMayHaveLeft();
        return CallOldProc(message, wParam, lParam);
    default:
        return CallOldProc(message, wParam, lParam);
    }
}

void RegisterFieldFramePainters()
{
    auto afterAttach = [](CSkinBase* painter) {
        SetWindowPos(painter->m_window, nullptr, 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        InvalidateRect(painter->m_window, nullptr, TRUE);
    };
    SkinPainterKind hotKey = ControlPainterRow<CSkinHotKeySB, SkinHotKeyRecord>(kSkinHotKey, "hotkey");
    hotKey.afterAttach = afterAttach;
    RegisterSkinPainter(hotKey);
    SkinPainterKind address = ControlPainterRow<CSkinIPAddressSB, SkinIpAddressRecord>(kSkinIPAddress, "ipaddress");
    // The control makes its fields before it can be skinned: they get their edit painters now
    // (which enters them in the painter's field slots).
    address.afterAttach = [](CSkinBase* painter) {
        if (CSkinWndManager* engine = PeekSkinEngine())
            for (HWND child = GetWindow(painter->m_window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
                char name[16] = {};
                GetClassNameA(child, name, sizeof name);
                if (std::string(name) == "Edit" && !CSkinBase::FromWindow(child))
                    engine->Attach(kSkinEdit, child, nullptr, 1);
            }
        SetWindowPos(painter->m_window, nullptr, 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        InvalidateRect(painter->m_window, nullptr, TRUE);
    };
    RegisterSkinPainter(address);
}
