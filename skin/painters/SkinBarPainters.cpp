// The control-bar, rebar and status-bar painters: the control paints itself first, then the
// painter lays the skin over the whole window on the window DC.
#include "skin/SkinBarPainters.h"

#include <algorithm>
#include <string>

#include "skin/SkinColor.h"
#include "skin/SkinControlPainterRow.h"
#include "skin/SkinDrawImage.h"
#include "skin/SkinResourceManager.h"

namespace {

// Draws skinned control bars, rebars and status bars. The shared window procedure turns paint
// messages into a DrawOver call on the window DC, and the drawing functions compose their picture
// offscreen and copy it over in one step. Data arrives in two stages: SetSkinRecord keeps a
// private copy of the record, then ApplyColourAdjust resolves its image names and colours into the
// members that drawing reads, and does nothing without a record. Rebar and status bar also install
// a paint redirect on their window when they receive a record. RegisterBarPainters ties the
// painters to their kinds and record names.
constexpr UINT kStatusBarItemType = 26; // CtlType and itemState of an owner-drawn status part
// Thickness of the strip at the start of a rebar in which the gripper is centred: a picture 5 wide
// starts at (9 - 5) / 2 = 2.
constexpr int kGripperBand = 9;

void fill(HDC dc, const RECT& rect, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

// The client rectangle in window coordinates.
RECT clientInWindow(HWND window)
{
    RECT outer, client;
    ::GetWindowRect(window, &outer);
    ::GetClientRect(window, &client);
    POINT origin{0, 0};
    ::ClientToScreen(window, &origin);
    // Moves the client rectangle by the distance between the two corners. For a window at (100,
    // 100) whose client area starts at screen (103, 122), a client of 200 by 50 becomes (3, 22,
    // 203, 72).
    OffsetRect(&client, origin.x - outer.left, origin.y - outer.top);
    return client;
}

} // namespace

// Gives the part of the window waiting to be painted, in window coordinates, or null when nothing
// is waiting. The caller owns the region and must delete it.
HRGN SkinUpdateRegionInWindow(HWND window)
{
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    if (GetUpdateRgn(window, region, FALSE) == NULLREGION) {
        DeleteObject(region);
        return nullptr;
    }
    // GetUpdateRgn answers in client coordinates, while a window DC starts at the window's outer
    // corner; without the shift the clip would be off by the border.
    const RECT client = clientInWindow(window);
    OffsetRgn(region, client.left, client.top);
    return region;
}

// The window property holds a plain pointer, so the record must outlive it; the CSkinBarBase
// destructor takes the property away again.
void InstallLateHook(HWND window, SkinPaintRedirectRecord& record)
{
    record.SetMode(RedirectBeginPaint, RedirectEndPaint, 0, nullptr);
    SetPropA(window, "VENEER_D", &record);
}

// With lateHook the redirect record is created but not yet installed; UseLateHook does that.
// Without it m_lateHook stays null, and the hook code below does nothing.
CSkinBarBase::CSkinBarBase(HWND window, bool lateHook, bool paintsFrame)
    : CSkinRecordPainter(window),
      m_lateHook(lateHook ? std::make_unique<SkinPaintRedirectRecord>(window) : nullptr),
      m_paintsFrame(paintsFrame)
{
}

CSkinBarBase::~CSkinBarBase()
{
    // Removed only while the property still points at this painter's own record, so one set later
    // by somebody else stays.
    if (m_window && m_lateHook && GetPropA(m_window, "VENEER_D") == m_lateHook.get())
        RemovePropA(m_window, "VENEER_D");
}

void CSkinBarBase::UseLateHook()
{
    if (m_lateHook)
        InstallLateHook(m_window, *m_lateHook);
}

LRESULT CSkinBarBase::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        // Must be read before the control paints: its BeginPaint and EndPaint validate the window,
        // and the region would then be empty.
        HRGN update = SkinUpdateRegionInWindow(m_window);
        const LRESULT result = CallOldProc(message, wParam, lParam);
        if (HDC dc = Real_GetWindowDC(m_window)) {
            // Limits the skin to what was due for painting. With no region the clip is left open
            // and the whole window is drawn. SelectClipRgn copies the region, so deleting it stays
            // our task.
            if (update)
                SelectClipRgn(dc, update);
            DrawOver(dc);
            Real_ReleaseDC(m_window, dc);
        }
        if (update)
            DeleteObject(update);
        return result;
    }
    case WM_NCPAINT:
        // A painter that does not paint the frame leaves the border to the control.
        if (!m_paintsFrame)
            return CallOldProc(message, wParam, lParam);
        if (HDC dc = Real_GetWindowDC(m_window)) {
            const RECT client = clientInWindow(m_window);
            // Cuts the client area out, so a border repaint does not cover what WM_PAINT has drawn
            // there.
            ExcludeClipRect(dc, client.left, client.top, client.right, client.bottom);
            DrawOver(dc);
            Real_ReleaseDC(m_window, dc);
        }
        return 0;
    case WM_ERASEBKGND:
        // Reports the background as erased, which stops the default fill from flashing up before
        // the skin is drawn.
        return 1;
    case WM_NCDESTROY:
        return OnNcDestroy(wParam, lParam);
    default:
        return CallOldProc(message, wParam, lParam);
    }
}

// ---- control bar -------------------------------------------------------------------------------

void CSkinControlBarSB::SetSkinRecord(const SkinControlBarRecord& record, int attachMode)
{
    // The copy lets attachMode be written into the record without changing the caller's. m_record
    // points into it and is renewed together with it.
    m_ownRecord = std::make_unique<SkinControlBarRecord>(record);
    m_record = m_ownRecord.get();
    m_record->position.reserved = attachMode;
}

void CSkinControlBarSB::ApplyColourAdjust(int hue, int saturation, int brightness)
{
    if (!m_record)
        return;
    m_horizImage = SkinStoreImage(m_record->backgroundHorizImage);
    m_vertImage = SkinStoreImage(m_record->backgroundVertImage);
    m_backgroundColour = SkinShiftedColour(m_record->backgroundColour, hue, saturation, brightness);
}

void CSkinControlBarSB::DrawBar(HDC dc)
{
    const SIZE size = SkinWindowSize(m_window);
    CSkinWndManager* engine = PeekSkinEngine();
    if (!engine || size.cx <= 0 || size.cy <= 0)
        return;
    SkinOffscreen offscreen(*engine, dc, size.cx, size.cy);
    const RECT all{0, 0, size.cx, size.cy};
    // Wider than tall counts as horizontal; a square bar, 40 by 40, takes the vertical picture.
    // Without pixels in the chosen picture the shifted background colour fills the bar.
    CSkinDrawImage* image = size.cx > size.cy ? m_horizImage : m_vertImage;
    if (image && image->HasPixels())
        image->DrawStretched(offscreen.dc(), 0, 0, size.cx, size.cy);
    else
        fill(offscreen.dc(), all, m_backgroundColour);
    offscreen.CopyTo(dc);
}


// ---- rebar -------------------------------------------------------------------------------------

void CSkinReBarCtrlSB::SetSkinRecord(const SkinReBarRecord& record, int attachMode)
{
    m_ownRecord = std::make_unique<SkinReBarRecord>(record);
    m_record = m_ownRecord.get();
    m_record->position.reserved = attachMode;
    SetLayoutPos(m_record);
    // Comes last, when the record and the layout position are already set.
    UseLateHook();
}

void CSkinReBarCtrlSB::ApplyColourAdjust(int hue, int saturation, int brightness)
{
    if (!m_record)
        return;
    // Even places are backgrounds and odd ones grippers; the first pair is horizontal, the second
    // vertical. DrawReBar picks by these numbers.
    m_images[0] = SkinStoreImage(m_record->backgroundHorizImage);
    m_images[1] = SkinStoreImage(m_record->dropHorizImage);
    m_images[2] = SkinStoreImage(m_record->backgroundVertImage);
    m_images[3] = SkinStoreImage(m_record->dropVertImage);
    m_backgroundColour = SkinShiftedColour(m_record->backgroundColour, hue, saturation, brightness);
}

void CSkinReBarCtrlSB::DrawReBar(HDC dc)
{
    const SIZE size = SkinWindowSize(m_window);
    CSkinWndManager* engine = PeekSkinEngine();
    if (!engine || size.cx <= 0 || size.cy <= 0)
        return;
    m_style = int(Real_GetWindowLongA(m_window, GWL_STYLE));
    const RECT client = clientInWindow(m_window);
    SkinOffscreen offscreen(*engine, dc, size.cx, size.cy);
    HDC memory = offscreen.dc();
    const RECT all{0, 0, size.cx, size.cy};
    // Layers go from back to front: plain colour, the parent's background, the rebar picture, the
    // gripper. A transparent or missing picture lets the one below show.
    fill(memory, all, m_backgroundColour);
    engine->DrawParentBackground(m_window, memory, 0, 0, size.cx, size.cy, 255);
    // Judged by the client area, and a square one counts as horizontal here, unlike in DrawBar.
    // The pictures are still stretched over the whole window.
    const bool vertical = client.right - client.left < client.bottom - client.top;
    CSkinDrawImage* background = m_images[vertical ? 2 : 0];
    CSkinDrawImage* gripper = m_images[vertical ? 3 : 1];
    if (background && background->HasPixels())
        background->DrawStretched(memory, 0, 0, size.cx, size.cy);
    if (gripper && gripper->HasPixels()) {
        const int w = gripper->GetWidth(), h = gripper->GetHeight();
        // The gripper sits at the top of a vertical rebar and at the left of a horizontal one,
        // centred across the other direction: 20 wide in a window 60 wide starts at x = 20.
        if (vertical)
            gripper->DrawTransparent(memory, (size.cx - w) / 2, (kGripperBand - h) / 2);
        else
            gripper->DrawTransparent(memory, (kGripperBand - w) / 2, (size.cy - h) / 2);
    }
    offscreen.CopyTo(dc);
}


// ---- status bar --------------------------------------------------------------------------------

void CSkinStatusBarSB::SetSkinRecord(const SkinStatusBarRecord& record, int attachMode)
{
    m_ownRecord = std::make_unique<SkinStatusBarRecord>(record);
    m_record = m_ownRecord.get();
    m_record->position.reserved = attachMode;
    SetLayoutPos(m_record);
    UseLateHook();
}

void CSkinStatusBarSB::ApplyColourAdjust(int, int, int)
{
    // The three shift values are ignored, but the call is still needed, since it is what fetches
    // the pictures.
    if (!m_record)
        return;
    // The status bar's colours are used as the record gives them.
    m_background = SkinStoreImage(m_record->backgroundImage);
    m_separator = SkinStoreImage(m_record->separatorImage);
    m_sizeGrip = SkinStoreImage(m_record->sizeGripImage);
}

// Works in client coordinates throughout; DrawOver moves the DC's origin so that they fit the
// window DC.
void CSkinStatusBarSB::DrawStatusBar(HDC dc)
{
    RECT client;
    ::GetClientRect(m_window, &client);
    CSkinWndManager* engine = PeekSkinEngine();
    if (!engine || !m_record || client.right <= 0 || client.bottom <= 0)
        return;
    SkinOffscreen offscreen(*engine, dc, client.right, client.bottom);
    HDC memory = offscreen.dc();
    if (m_background && m_background->HasPixels())
        m_background->DrawStretched(memory, 0, 0, client.right, client.bottom);
    else
        fill(memory, client, m_record->backgroundColour);
    SetBkMode(memory, TRANSPARENT);
    // m_font may be null, and the DC then keeps its own font. The old font is put back before the
    // offscreen picture is copied.
    HGDIOBJ oldFont = m_font ? SelectObject(memory, m_font) : nullptr;
    const int parts = int(SendMessageA(m_window, SB_GETPARTS, 0, 0));
    RECT previous{};
    // Starts at -1 so that a first part at left 0 passes the test below.
    int maxLeft = -1;
    for (int part = 0; part < parts; ++part) {
        // The separator belongs to the part drawn before and sits inside its right edge, so the
        // last part has none. With that part ending at 100 and a picture 2 wide it starts at x =
        // 98.
        if (!IsRectEmpty(&previous) && m_separator && m_separator->HasPixels()) {
            const int h = m_separator->GetHeight();
            m_separator->DrawTransparent(memory, previous.right - m_separator->GetWidth(),
                                         previous.top + (previous.bottom - previous.top - h) / 2);
        }
        RECT r{};
        if (!SendMessageA(m_window, SB_GETRECT, WPARAM(part), LPARAM(&r)) || r.left <= maxLeft)
            continue; // a part that does not start right of the ones before is left out
        // Skipped parts do not change the mark: with left edges 0, 120, 80 and 200 the third is
        // dropped and the fourth still drawn.
        maxLeft = r.left;
        // Saved per part, so neither the clip below nor settings changed by an owner-drawing
        // parent reach the next part.
        const int saved = SaveDC(memory);
        // The clip leaves out its right and bottom edges, so the added 1 keeps the last column and
        // row of the part drawable.
        IntersectClipRect(memory, r.left, r.top, r.right + 1, r.bottom + 1);
        if (HICON icon = HICON(SendMessageA(m_window, SB_GETICON, WPARAM(part), 0))) {
            ICONINFO info{};
            // Used when the icon gives no colour bitmap to measure.
            int w = 16, h = 16;
            if (GetIconInfo(icon, &info)) {
                BITMAP bits{};
                if (info.hbmColor && GetObject(info.hbmColor, sizeof bits, &bits)) {
                    w = bits.bmWidth;
                    h = bits.bmHeight;
                }
                // GetIconInfo hands out copies of both bitmaps, which must be deleted or they leak
                // on every paint; the icon itself is not ours to destroy.
                if (info.hbmColor)
                    DeleteObject(info.hbmColor);
                if (info.hbmMask)
                    DeleteObject(info.hbmMask);
            }
            DrawIconEx(memory, r.left, r.top + (r.bottom - r.top - h) / 2, icon, w, h, 0, nullptr, DI_NORMAL);
            // Text or owner drawing starts after the icon: a part at 100 with a 16 wide icon goes
            // on at 116, and its text at 119.
            r.left += w;
        }
        // The low word is the text length, the high word the drawing type, so one question serves
        // both branches.
        const LRESULT lengthAndType = SendMessageA(m_window, SB_GETTEXTLENGTH, WPARAM(part), 0);
        const int length = LOWORD(lengthAndType);
        if (length > 0) {
            // One more byte for the closing zero that SB_GETTEXT writes; it is cut off again
            // afterwards.
            std::string text(size_t(length) + 1, '\0');
            SendMessageA(m_window, SB_GETTEXT, WPARAM(part), LPARAM(text.data()));
            text.resize(size_t(length));
            RECT area = r;
            area.left += 3;
            SetTextColor(memory, m_record->textColour);
            DrawTextA(memory, text.c_str(), int(text.size()), &area, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        } else if (HIWORD(lengthAndType) & SBT_OWNERDRAW) {
            // The parent draws into the offscreen DC, so its output lands in the same picture and
            // is copied with the rest.
            DRAWITEMSTRUCT draw{};
            draw.CtlType = kStatusBarItemType;
            draw.CtlID = 0;
            draw.itemID = UINT(part);
            draw.itemAction = 0;
            draw.itemState = kStatusBarItemType;
            draw.hwndItem = m_window;
            draw.hDC = memory;
            draw.rcItem = r;
            // For an owner-drawn part SB_GETTEXT returns the value the application stored with it
            // instead of copying text.
            draw.itemData = ULONG_PTR(SendMessageA(m_window, SB_GETTEXT, WPARAM(part), 0));
            SendMessageA(::GetParent(m_window), WM_DRAWITEM, 0, LPARAM(&draw));
        }
        RestoreDC(memory, saved);
        previous = r;
    }
    // Drawn after the parts so that it lies on top, 2 pixels from the corner: a 12 by 12 grip in a
    // 300 by 22 client starts at (286, 8).
    if ((Real_GetWindowLongA(m_window, GWL_STYLE) & SBARS_SIZEGRIP) && m_sizeGrip && m_sizeGrip->HasPixels())
        m_sizeGrip->DrawTransparent(memory, client.right - m_sizeGrip->GetWidth() - 2,
                                    client.bottom - m_sizeGrip->GetHeight() - 2);
    if (oldFont)
        SelectObject(memory, oldFont);
    offscreen.CopyTo(dc);
}

void CSkinStatusBarSB::DrawOver(HDC dc)
{
    const RECT client = clientInWindow(m_window);
    // Moves the origin to the client corner. The clip set in WindowProc is kept in device units
    // and does not move with it.
    SetViewportOrgEx(dc, client.left, client.top, nullptr);
    DrawStatusBar(dc);
}

void RegisterBarPainters()
{
    // The row is taken by value, so the flag is set on the copy that gets registered.
    auto bar = [](SkinPainterKind row) {
        row.onlyNew = true; // a bar with a painter keeps it
        RegisterSkinPainter(row);
    };
    bar(ControlPainterRow<CSkinControlBarSB, SkinControlBarRecord>(kSkinControlBar, "controlbar"));
    bar(ControlPainterRow<CSkinReBarCtrlSB, SkinReBarRecord>(kSkinReBar, "rebar"));
    bar(ControlPainterRow<CSkinStatusBarSB, SkinStatusBarRecord>(kSkinStatusBar, "statusbar"));
    bar(ControlPainterRow<CSkinToolBarCtrlSB, SkinToolBarRecord>(kSkinToolBar, "toolbar"));
}
