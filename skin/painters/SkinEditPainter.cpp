// The edit painter: a frame of client-edge edits built from the record's two pictures (normal and
// mouse over; without them two one-pixel lines in the record's colours), the skinned scroll bars
// of the scroll-bar base, and the colours and font the parent frame hands the edit.
#include <algorithm>

#include "skin/SkinColor.h"
#include "skin/SkinControlPainterRow.h"
#include "skin/SkinControlPainters.h"
#include "skin/SkinDrawImage.h"
#include "skin/SkinEngine.h"
#include "skin/SkinResourceManager.h"

namespace {

constexpr LONG_PTR kNumberStyle = 0x2000;   // ES_NUMBER
constexpr LONG_PTR kReadOnlyStyle = 0x0800; // ES_READONLY
constexpr UINT kFrameChanged = 0x37;        // no move, size, z-order, activation; frame changed
constexpr COLORREF kKeyColour = 0xFF00FF;

void recalculateFrame(HWND window)
{
    SetWindowPos(window, nullptr, 0, 0, 0, 0, kFrameChanged);
}

bool hasClientEdge(HWND window)
{
    return (Real_GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) != 0;
}

COLORREF shifted(COLORREF colour, int hue, int saturation, int brightness)
{
    return hue || saturation || brightness ? ShiftColorHSB(colour, hue, saturation, brightness, kKeyColour)
                                           : colour;
}

// One edge of the frame: pieces of the picture's middle part copied 1:1 without the key colour,
// the last piece cut to fit. A picture with a key colour repeats its piece in a strip of its own,
// doubling what is there, and the strip goes onto the frame once: an edge costs a few copies
// however short the piece is (a one-pixel piece along a wide control drew hundreds of
// transparent copies, each of them going over the whole frame and picture).
void tileEdge(HDC dc, CSkinDrawImage& picture, int x, int y, int length, int breadth, bool across,
              int sourceX, int sourceY, int pieceLength)
{
    if (pieceLength <= 0 || breadth <= 0 || length <= 0)
        return;
    auto drawPiece = [&](HDC target, int at, int targetX, int targetY) {
        const int piece = std::min(pieceLength, length - at);
        if (across)
            picture.DrawTransparentPart(target, targetX + at, targetY, sourceX, sourceY, piece, breadth);
        else
            picture.DrawTransparentPart(target, targetX, targetY + at, sourceX, sourceY, breadth, piece);
    };
    const CSkinBitmap* keyed = picture.GetBitmapWrapper();
    const int width = across ? length : breadth, height = across ? breadth : length;
    HDC strip = pieceLength < length && keyed && keyed->GetHandle() ? CreateCompatibleDC(dc) : nullptr;
    HBITMAP stripBits = strip ? CreateCompatibleBitmap(dc, width, height) : nullptr;
    if (!stripBits) {
        // One piece, or a picture drawn from its decoded form: piece by piece.
        if (strip)
            DeleteDC(strip);
        for (int at = 0; at < length; at += pieceLength)
            drawPiece(dc, at, x, y);
        return;
    }
    const COLORREF key = keyed->GetKeyColor();
    HGDIOBJ old = SelectObject(strip, stripBits);
    RECT all{0, 0, width, height};
    HBRUSH keyBrush = CreateSolidBrush(key);
    FillRect(strip, &all, keyBrush); // what the piece leaves out stays the key colour
    DeleteObject(keyBrush);
    drawPiece(strip, 0, 0, 0);
    for (int done = pieceLength; done < length;) {
        const int copy = std::min(done, length - done);
        if (across)
            BitBlt(strip, done, 0, copy, breadth, strip, 0, 0, SRCCOPY);
        else
            BitBlt(strip, 0, done, breadth, copy, strip, 0, 0, SRCCOPY);
        done += copy;
    }
    TransparentBlt(dc, x, y, width, height, strip, 0, 0, width, height, key);
    SelectObject(strip, old);
    DeleteObject(stripBits);
    DeleteDC(strip);
}

} // namespace

void DrawPictureFrame(HDC dc, CSkinDrawImage& picture, int width, int height, int marginLeft, int marginRight)
{
    const int pictureWidth = picture.GetWidth(), pictureHeight = picture.GetHeight();
    // The middle part repeats; a picture without one (too narrow or too low) draws only corners.
    const int left = std::clamp(marginLeft, 0, std::max(0, width / 2));
    const int right = std::clamp(marginRight, 0, std::max(0, width - left));
    const int middleWidth = pictureWidth - left - right, middleHeight = pictureHeight - 4;
    tileEdge(dc, picture, left, 0, width - left - right, 2, true, left, 0, middleWidth);
    tileEdge(dc, picture, left, height - 2, width - left - right, 2, true, left, pictureHeight - 2, middleWidth);
    tileEdge(dc, picture, 0, 2, height - 4, left, false, 0, 2, middleHeight);
    tileEdge(dc, picture, width - right, 2, height - 4, right, false, pictureWidth - right, 2, middleHeight);
    picture.DrawTransparentPart(dc, 0, 0, 0, 0, left, 2);
    picture.DrawTransparentPart(dc, 0, height - 2, 0, pictureHeight - 2, left, 2);
    picture.DrawTransparentPart(dc, width - right, 0, pictureWidth - right, 0, right, 2);
    picture.DrawTransparentPart(dc, width - right, height - 2, pictureWidth - right, pictureHeight - 2, right, 2);
}

CSkinDrawImage* SkinStoreImage(const std::string& name)
{
    return name.empty() ? nullptr : GetSkinResourceManager()->GetImage(name.c_str());
}

COLORREF SkinShiftedColour(COLORREF colour, int hue, int saturation, int brightness)
{
    return hue || saturation || brightness ? ShiftColorHSB(colour, hue, saturation, brightness, 0xFF00FF) : colour;
}

SIZE SkinWindowSize(HWND window)
{
    RECT outer;
    ::GetWindowRect(window, &outer);
    return SIZE{outer.right - outer.left, outer.bottom - outer.top};
}

bool BuildPictureFrameBitmap(HWND window, SIZE size, int force, const COLORREF* border, CSkinDrawImage& picture,
                             int marginLeft, int marginRight, HBITMAP& bitmap, int& keptWidth, int& keptHeight)
{
    const int width = size.cx, height = size.cy;
    CSkinWndManager* engine = PeekSkinEngine();
    if (!window || !engine || width <= 0 || height <= 0)
        return false;
    if (!force && bitmap && width == keptWidth && height == keptHeight)
        return true;
    if (bitmap)
        DeleteObject(bitmap);
    HDC screen = Real_GetDC(nullptr);
    bitmap = engine->CreateDib24(screen, width, height);
    Real_ReleaseDC(nullptr, screen);
    keptWidth = width;
    keptHeight = height;
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, bitmap);
    if (border) {
        RECT all{0, 0, width, height};
        HBRUSH brush = CreateSolidBrush(*border);
        FillRect(memory, &all, brush);
        DeleteObject(brush);
    }
    engine->DrawParentBackground(window, memory, 0, 0, width, height, 255);
    DrawPictureFrame(memory, picture, width, height, marginLeft, marginRight);
    SelectObject(memory, old);
    DeleteDC(memory);
    return true;
}

CSkinEditSB::CSkinEditSB(HWND window) : CSkinRecordPainter(window)
{
    m_normalBrush = HBRUSH(GetStockObject(WHITE_BRUSH));
    m_disabledBrush = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
}

CSkinEditSB::~CSkinEditSB()
{
    if (m_frameBitmap)
        DeleteObject(m_frameBitmap);
    if (m_normalBrush && m_normalBrush != GetStockObject(WHITE_BRUSH))
        DeleteObject(m_normalBrush);
    if (m_disabledBrush)
        DeleteObject(m_disabledBrush);
}

void CSkinEditSB::SetSkinRecord(const SkinEditRecord& record, int attachMode)
{
    m_ownRecord = std::make_unique<SkinEditRecord>(record);
    m_record = m_ownRecord.get();
    m_record->position.reserved = attachMode;
    m_textColour = record.textColour;
    m_stripImageName = record.scrollBarImage;
    SetLayoutPos(m_record);
}

void CSkinEditSB::ApplySkin()
{
    CSkinRecordPainter::ApplySkin();
    if (m_window && m_record && m_font)
        SendMessageA(m_window, WM_SETFONT, WPARAM(m_font), TRUE);
}

void CSkinEditSB::ApplyColourAdjust(int hue, int saturation, int brightness)
{
    if (!m_record)
        return;
    m_normalBackground = shifted(m_record->backgroundNormalColour, hue, saturation, brightness);
    m_disabledBackground = shifted(m_record->backgroundDisableColour, hue, saturation, brightness);
    m_borderColour = shifted(m_record->borderColour, hue, saturation, brightness);
    m_innerBorderColour = shifted(m_record->borderColour2, hue, saturation, brightness);
    CSkinResourceManager* store = GetSkinResourceManager();
    auto image = [&](const std::string& name) { return name.empty() ? nullptr : store->GetImage(name.c_str()); };
    m_backImage = image(m_stripImageName);
    m_frameNormal = image(m_record->frameNormalImage);
    m_frameOver = image(m_record->frameOverImage);
    UpdateBrushes();
    BuildFrameBitmap(1);
}

void CSkinEditSB::UpdateBrushes()
{
    if (m_normalBrush && m_normalBrush != GetStockObject(WHITE_BRUSH))
        DeleteObject(m_normalBrush);
    if (m_disabledBrush)
        DeleteObject(m_disabledBrush);
    const COLORREF normal = m_record ? m_record->backgroundNormalColour : 0;
    const COLORREF disabled = m_record ? m_record->backgroundDisableColour : 0;
    // A colour of 0 means "none given": white, and the face colour for the disabled look.
    m_normalBrush = normal ? CreateSolidBrush(normal) : HBRUSH(GetStockObject(WHITE_BRUSH));
    m_disabledBrush = CreateSolidBrush(disabled ? disabled : GetSysColor(COLOR_BTNFACE));
}

HBRUSH CSkinEditSB::BackgroundBrush() const
{
    const LONG_PTR style = Real_GetWindowLongA(m_window, GWL_STYLE);
    return (style & (WS_DISABLED | kReadOnlyStyle)) ? m_disabledBrush : m_normalBrush;
}

bool CSkinEditSB::HasScrollBar() const
{
    return m_drawsScrollBars && m_backImage && (m_bars[SB_HORZ].shown || m_bars[SB_VERT].shown);
}

void CSkinEditSB::SetupScrollBars(int)
{
    m_drawsScrollBars = 1;
    BuildFrameBitmap(0);
}

void CSkinEditSB::BuildFrameBitmap(int force)
{
    if (!m_window || !m_frameNormal || !m_frameOver || !m_frameNormal->HasPixels() || !m_frameOver->HasPixels())
        return;
    BuildPictureFrameBitmap(m_window, SkinWindowSize(m_window), force, nullptr,
                            m_mouseOver ? *m_frameOver : *m_frameNormal, m_record->marginLeft, m_record->marginRight,
                            m_frameBitmap, m_frameWidth, m_frameHeight);
}

void CSkinEditSB::PaintNonClient()
{
    if (!::IsWindowVisible(m_window))
        return;
    if (HDC dc = Real_GetWindowDC(m_window)) {
        PaintNonClientInto(dc);
        Real_ReleaseDC(m_window, dc);
    }
}

void CSkinEditSB::PaintNonClientInto(HDC dc)
{
    RECT outer;
    ::GetWindowRect(m_window, &outer);
    const int width = outer.right - outer.left, height = outer.bottom - outer.top;
    POINT origin{0, 0};
    ::ClientToScreen(m_window, &origin);
    RECT client;
    ::GetClientRect(m_window, &client);
    OffsetRect(&client, origin.x - outer.left, origin.y - outer.top);
    if (m_frameNormal && m_frameOver && m_frameNormal->HasPixels() && m_frameOver->HasPixels()) {
        BuildFrameBitmap(1);
        const int saved = SaveDC(dc);
        ExcludeClipRect(dc, client.left, client.top, client.right, client.bottom);
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(memory, m_frameBitmap);
        BitBlt(dc, 0, 0, width, height, memory, 0, 0, SRCCOPY);
        SelectObject(memory, old);
        DeleteDC(memory);
        RestoreDC(dc, saved);
    } else {
        RECT ring{0, 0, width, height};
        HBRUSH outerBrush = CreateSolidBrush(m_borderColour);
        FrameRect(dc, &ring, outerBrush);
        DeleteObject(outerBrush);
        InflateRect(&ring, -1, -1);
        HBRUSH innerBrush = CreateSolidBrush(m_innerBorderColour);
        FrameRect(dc, &ring, innerBrush);
        DeleteObject(innerBrush);
    }
    DrawScrollBars(dc, 1);
}

LRESULT CSkinEditSB::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
    case SkinInitMessage:
        if (m_initialised)
            return message == WM_CREATE ? CallOldProc(message, wParam, lParam) : 0;
        OnInit(message, wParam, lParam);
        return 0;
    case WM_SIZE: {
        const LRESULT result = CallOldProc(message, wParam, lParam);
        if (m_frameNormal)
            BuildFrameBitmap(0);
        return result;
    }
    case WM_ENABLE: {
        const LRESULT result = CallOldProc(message, wParam, lParam);
        Invalidate(TRUE);
        return result;
    }
    case WM_NCDESTROY:
        return OnNcDestroy(wParam, lParam);
    case WM_NCCALCSIZE:
        return OnNcCalcSize(wParam, lParam);
    case WM_NCHITTEST:
        return OnNcHitTest(wParam, lParam);
    case WM_NCPAINT:
        if (m_comboEdit || m_addressField || !hasClientEdge(m_window))
            return CallOldProc(message, wParam, lParam);
        EnsureInitialised();
        PaintNonClient();
        return 0;
    case WM_NCMOUSEMOVE:
        return OnNcMouseMove(wParam, lParam);
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        return CSkinScroller::OnLButtonDown(message, wParam, lParam, 1);
    case WM_KEYDOWN: {
        const LRESULT result = CallOldProc(message, wParam, lParam);
        if (wParam == VK_DELETE || wParam == VK_BACK)
            Invalidate(TRUE);
        return result;
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
        if (LOWORD(wParam) == SB_ENDSCROLL) {
            const LRESULT result = CallOldProc(message, wParam, lParam);
            RedrawNonClient(0, 0);
            return result;
        }
        return CallWithoutRedraw(message, wParam, lParam);
    case WM_MOUSEMOVE:
        CSkinBase::OnMouseMove(wParam, lParam);
        return CSkinScroller::OnMouseMove(message, wParam, lParam);
    case WM_LBUTTONUP:
        return OnLButtonUp(message, wParam, lParam);
    case WM_MOUSEHOVER:
        if (!m_mouseOver) {
            m_mouseOver = 1;
            recalculateFrame(m_window);
        }
        return CallOldProc(message, wParam, lParam);
    case WM_NCMOUSELEAVE:
        return OnNcMouseLeave(wParam, lParam);
    case WM_MOUSELEAVE: {
        m_hover = 0;
        m_mouseOver = 0;
        recalculateFrame(m_window);
        const LRESULT result = CallOldProc(message, wParam, lParam);
        // A field may be left straight out of its address control, which then never hears of it.
        if (m_addressField)
            if (auto* address = dynamic_cast<CSkinIPAddressSB*>(CSkinBase::FromWindow(::GetParent(m_window))))
                address->CursorMayHaveLeft();
        return result;
    }
    case WM_PASTE:
        // A number field takes no pasted text.
        if (m_style & kNumberStyle)
            return 0;
        return CallWithoutRedraw(message, wParam, lParam);
    default:
        return CallOldProc(message, wParam, lParam);
    }
}

LRESULT AnswerEditColours(HDC dc, HWND child, LRESULT fallback)
{
    auto* edit = dynamic_cast<CSkinEditSB*>(CSkinBase::FromWindow(child));
    if (!edit || edit->HasScrollBar())
        return fallback;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, edit->m_textColour);
    if (edit->m_font)
        SelectObject(dc, edit->m_font);
    return LRESULT(edit->BackgroundBrush());
}

void RegisterEditPainters()
{
    SkinPainterKind edit = ControlPainterRow<CSkinEditSB, SkinEditRecord>(kSkinEdit, "edit");
    // An edit with a scroll style builds its frame at once; the others on the first frame paint.
    edit.afterAttach = [](CSkinBase* painter) {
        recalculateFrame(painter->m_window);
        InvalidateRect(painter->m_window, nullptr, TRUE);
    };
    RegisterSkinPainter(edit);
}
