// The combo-box painter: a 2-pixel frame from the record's pictures (normal and mouse over; a
// one-pixel border in the record's colour without them), the drop button from four state
// images, the selection's text of a drop-down list, and the painter of the drop-down list
// (skinned scroll bars and a border) attached when the list first asks for its colours.
#include <algorithm>
#include <cstring>
#include <string>

#include "skin/SkinColor.h"
#include "skin/SkinControlPainterRow.h"
#include "skin/SkinControlPainters.h"
#include "skin/SkinDrawImage.h"
#include "skin/SkinEngine.h"
#include "skin/SkinResourceManager.h"

namespace {

constexpr UINT ListShownMessage = 0x6A32; // from the drop-down list: wParam 0 when it hid
constexpr DWORD kSimple = 1, kDropDownList = 3;
constexpr DWORD kPressedState = 0x00000008; // STATE_SYSTEM_PRESSED
constexpr int kButtonNormal = 0, kButtonOver = 1, kButtonDown = 2, kButtonDisabled = 3;

COMBOBOXINFO comboInfo(HWND window)
{
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    GetComboBoxInfo(window, &info);
    return info;
}

bool inside(const RECT& rect, POINT point)
{
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

} // namespace

CSkinComboBoxSB::CSkinComboBoxSB(HWND window) : CSkinRecordPainter(window) {}

CSkinComboBoxSB::~CSkinComboBoxSB()
{
    if (m_frameBitmap)
        DeleteObject(m_frameBitmap);
    if (m_paintRecord && m_window && GetPropA(m_window, "VENEER_D") == m_paintRecord.get())
        RemovePropA(m_window, "VENEER_D");
}

void CSkinComboBoxSB::SetSkinRecord(const SkinComboBoxRecord& record, int attachMode)
{
    m_ownRecord = std::make_unique<SkinComboBoxRecord>(record);
    m_record = m_ownRecord.get();
    m_record->position.reserved = attachMode;
    m_textColour = record.textColour;
    m_stripImageName = record.scrollBarImage;
    SetLayoutPos(m_record);
    if (!m_paintRecord && m_window) {
        m_paintRecord = std::make_unique<SkinPaintRedirectRecord>(m_window);
        SetPropA(m_window, "VENEER_D", m_paintRecord.get());
    }
}

void CSkinComboBoxSB::ApplySkin()
{
    CSkinRecordPainter::ApplySkin();
    if (m_window && m_record && m_font)
        SendMessageA(m_window, WM_SETFONT, WPARAM(m_font), TRUE);
}

void CSkinComboBoxSB::ApplyColourAdjust(int hue, int saturation, int brightness)
{
    if (!m_record)
        return;
    CSkinResourceManager* store = GetSkinResourceManager();
    auto image = [&](const std::string& name) { return name.empty() ? nullptr : store->GetImage(name.c_str()); };
    for (int state = 0; state < 4; ++state)
        m_buttonImages[state] = image(m_record->buttonImages[state]);
    m_frameNormal = image(m_record->frameNormalImage);
    m_frameOver = image(m_record->frameOverImage);
    if (!m_frameOver)
        m_frameOver = m_frameNormal;
    m_backImage = image(m_stripImageName);
    m_borderColour = m_record->borderColour;
    m_textColour = m_record->textColour;
    if (hue || saturation || brightness)
        m_borderColour = ShiftColorHSB(m_borderColour, hue, saturation, brightness, 0xFF00FF);
}

RECT CSkinComboBoxSB::ButtonRect() const
{
    RECT button = comboInfo(m_window).rcButton;
    if (IsRectEmpty(&button)) {
        RECT outer;
        ::GetWindowRect(m_window, &outer);
        const int width = outer.right - outer.left, height = outer.bottom - outer.top;
        button = RECT{width - 18, 2, width - 2, height - 2};
    }
    // The platform's button reaches the window's edges: it is kept inside the 2-pixel frame.
    RECT outer;
    ::GetWindowRect(m_window, &outer);
    const RECT inner{2, 2, outer.right - outer.left - 2, outer.bottom - outer.top - 2};
    IntersectRect(&button, &button, &inner);
    return button;
}

CSkinDrawImage* CSkinComboBoxSB::ButtonImage() const
{
    const COMBOBOXINFO info = comboInfo(m_window);
    const bool pressed = info.stateButton == kPressedState || m_drawState == 2;
    int state = kButtonNormal;
    if (!::IsWindowEnabled(m_window))
        state = kButtonDisabled;
    else if (m_buttonHot && pressed)
        state = kButtonDown;
    else if (m_buttonHot)
        state = kButtonOver;
    return m_buttonImages[state] ? m_buttonImages[state] : m_buttonImages[kButtonNormal];
}

void CSkinComboBoxSB::DrawButton(HDC dc)
{
    if (!::IsWindowVisible(m_window) || !m_buttonImages[kButtonNormal] || Kind() == kSimple)
        return;
    HDC target = dc ? dc : Real_GetWindowDC(m_window);
    if (!target)
        return;
    CSkinDrawImage* picture = ButtonImage();
    const RECT button = ButtonRect();
    picture->StretchDraw(target, button.left, button.top, button.right - button.left, button.bottom - button.top, 0,
                         0, picture->GetWidth(), picture->GetHeight());
    if (!dc)
        Real_ReleaseDC(m_window, target);
}

void CSkinComboBoxSB::BuildFrameBitmap(int force)
{
    if (!m_frameNormal || !m_frameNormal->HasPixels())
        return;
    RECT client;
    ::GetClientRect(m_window, &client);
    CSkinDrawImage& picture = m_mouseOver && m_frameOver ? *m_frameOver : *m_frameNormal;
    BuildPictureFrameBitmap(m_window, SIZE{client.right, client.bottom}, force, &m_borderColour, picture, 2, 2,
                            m_frameBitmap, m_frameWidth, m_frameHeight);
}

void CSkinComboBoxSB::OnPaint()
{
    const COMBOBOXINFO info = comboInfo(m_window);
    m_itemRect = info.rcItem;
    if (Kind() == kDropDownList && m_paintRecord) {
        // The control paints only its item rectangle; the painter owns the rest.
        m_paintRecord->SetMode(RedirectBeginPaint, RedirectEndPaint, 2, &m_itemRect);
        CallOldProc(WM_PAINT, 0, 0);
        m_paintRecord->SetMode(nullptr, nullptr, 0, nullptr);
    } else {
        PAINTSTRUCT paint;
        Real_BeginPaint(m_window, &paint);
        Real_EndPaint(m_window, &paint);
    }
    if (HDC dc = Real_GetWindowDC(m_window)) {
        PaintInto(dc);
        Real_ReleaseDC(m_window, dc);
    }
}

void CSkinComboBoxSB::PaintInto(HDC dc)
{
    const COMBOBOXINFO info = comboInfo(m_window);
    RECT outer;
    ::GetWindowRect(m_window, &outer);
    RECT whole{0, 0, outer.right - outer.left, outer.bottom - outer.top};
    if (Kind() == kSimple && info.hwndList) {
        RECT list;
        ::GetWindowRect(info.hwndList, &list);
        whole.bottom = list.top - outer.top - 1;
    }
    CSkinWndManager* engine = PeekSkinEngine();
    const int saved = SaveDC(dc);
    const RECT& item = info.rcItem;
    // An owner-drawn list without strings draws its own item: the painter leaves the item alone.
    const bool ownerDrawn = (m_style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) && !(m_style & CBS_HASSTRINGS);
    if (Kind() == kDropDownList && engine && engine->m_modernSystem && !ownerDrawn) {
        // The selection's text, black on white, in the item rectangle.
        FillRect(dc, &whole, HBRUSH(GetStockObject(WHITE_BRUSH)));
        HGDIOBJ oldFont = SelectObject(dc, HFONT(SendMessageA(m_window, WM_GETFONT, 0, 0)));
        const LRESULT selection = SendMessageA(m_window, CB_GETCURSEL, 0, 0);
        const LRESULT length = SendMessageA(m_window, CB_GETLBTEXTLEN, WPARAM(selection), 0);
        if (selection >= 0 && length > 0) {
            std::string text(size_t(length) + 1, '\0');
            SendMessageA(m_window, CB_GETLBTEXT, WPARAM(selection), LPARAM(text.data()));
            text.resize(std::strlen(text.c_str()));
            RECT area = item;
            area.left += 2;
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, RGB(0, 0, 0));
            DrawTextA(dc, text.c_str(), int(text.size()), &area, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        }
        SelectObject(dc, oldFont);
    } else if (engine) {
        ExcludeClipRect(dc, item.left, item.top, item.right, item.bottom);
        engine->DrawParentBackground(m_window, dc, whole.left, whole.top, whole.right, whole.bottom, 255);
    }
    RestoreDC(dc, saved);
    if (m_frameNormal && m_frameNormal->HasPixels() && Kind() != kSimple) {
        BuildFrameBitmap(1);
        const int frameSaved = SaveDC(dc);
        ExcludeClipRect(dc, whole.left + 2, whole.top + 2, whole.right - 2, whole.bottom - 2);
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(memory, m_frameBitmap);
        BitBlt(dc, 0, 0, m_frameWidth, m_frameHeight, memory, 0, 0, SRCCOPY);
        SelectObject(memory, old);
        DeleteDC(memory);
        RestoreDC(dc, frameSaved);
    } else {
        HBRUSH border = CreateSolidBrush(m_borderColour);
        FrameRect(dc, &whole, border);
        DeleteObject(border);
    }
    DrawButton(dc);
}

void CSkinComboBoxSB::AttachList(HWND list)
{
    char name[16] = {};
    GetClassNameA(list, name, sizeof name);
    if (std::string(name) != "ComboLBox")
        return;
    if (SendMessageA(m_window, CB_GETCOUNT, 0, 0) <= 0 && Kind() != kSimple)
        return;
    if (auto* painter = dynamic_cast<CSkinComboLBox*>(CSkinBase::FromWindow(list))) {
        painter->m_backImage = m_backImage;
        painter->m_borderColour = m_borderColour;
    } else if (!CSkinBase::FromWindow(list)) {
        auto* listPainter = new CSkinComboLBox(list);
        listPainter->m_combo = m_window;
        listPainter->m_backImage = m_backImage;
        listPainter->m_borderColour = m_borderColour;
        listPainter->m_skinName = m_skinName;
        listPainter->m_style = int(Real_GetWindowLongA(list, GWL_STYLE));
        if (CSkinWndManager* engine = PeekSkinEngine())
            engine->m_controls.emplace_back(list, listPainter);
        listPainter->m_oldProc = reinterpret_cast<WNDPROC>(Real_SetWindowLongA(
            list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND window, UINT message, WPARAM w, LPARAM l) {
                auto* painter = dynamic_cast<CSkinComboLBox*>(CSkinBase::FromWindow(window));
                return painter ? painter->WindowProc(message, w, l) : DefWindowProcA(window, message, w, l);
            })));
        listPainter->m_ownProc = reinterpret_cast<WNDPROC>(Real_GetWindowLongA(list, GWLP_WNDPROC));
        listPainter->m_bars[SB_VERT].shown = (Real_GetWindowLongA(list, GWL_STYLE) & WS_VSCROLL) ? 1 : 0;
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_ALL;
        info.nMax = int(SendMessageA(m_window, CB_GETCOUNT, 0, 0));
        info.nPage = 5;
        info.nPos = int(SendMessageA(m_window, CB_GETCURSEL, 0, 0));
        SetScrollInfo(list, SB_VERT, &info, TRUE);
    }
    SendMessageA(list, WM_NCPAINT, 1, 1);
}

LRESULT CSkinComboBoxSB::AttachListOnceOpen(LRESULT result)
{
    // The platform's drop list asks the combo's parent for its colours, not the combo: the list
    // is attached when the combo has opened it.
    if (SendMessageA(m_window, CB_GETDROPPEDSTATE, 0, 0))
        if (HWND list = comboInfo(m_window).hwndList)
            AttachList(list);
    return result;
}

LRESULT CSkinComboBoxSB::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_KILLFOCUS:
    case WM_WINDOWPOSCHANGING: {
        const LRESULT result = CallOldProc(message, wParam, lParam);
        DrawButton(nullptr);
        return result;
    }
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_NCDESTROY:
        return OnNcDestroy(wParam, lParam);
    case WM_NCPAINT:
        return 0;
    case WM_CTLCOLORLISTBOX:
        AttachList(HWND(lParam));
        return CallOldProc(message, wParam, lParam);
    case WM_MOUSEMOVE: {
        if (Kind() != kSimple) {
            const POINT point{short(LOWORD(lParam)), short(HIWORD(lParam))};
            const bool over = inside(ButtonRect(), point);
            if (over != (m_buttonHot != 0)) {
                m_buttonHot = over ? 1 : 0;
                DrawButton(nullptr);
            }
        }
        CSkinBase::OnMouseMove(wParam, lParam);
        return CallOldProc(message, wParam, lParam);
    }
    case WM_LBUTTONDOWN: {
        const POINT point{short(LOWORD(lParam)), short(HIWORD(lParam))};
        if (inside(ButtonRect(), point)) {
            m_drawState = 2;
            DrawButton(nullptr);
        }
        return AttachListOnceOpen(CallOldProc(message, wParam, lParam));
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case CB_SHOWDROPDOWN:
        return AttachListOnceOpen(CallOldProc(message, wParam, lParam));
    case WM_LBUTTONUP:
        m_drawState = 0;
        DrawButton(nullptr);
        return CallOldProc(message, wParam, lParam);
    case WM_MOUSEHOVER:
        if (!m_mouseOver) {
            m_mouseOver = 1;
            InvalidateRect(m_window, nullptr, FALSE);
        }
        return CallOldProc(message, wParam, lParam);
    case WM_MOUSELEAVE: {
        if (Kind() != kSimple) {
            m_buttonHot = 0;
            m_hover = 0;
            POINT cursor;
            GetCursorPos(&cursor);
            ::ScreenToClient(m_window, &cursor);
            RECT client;
            ::GetClientRect(m_window, &client);
            if (!inside(client, cursor)) {
                m_mouseOver = 0;
                InvalidateRect(m_window, nullptr, FALSE);
            }
            DrawButton(nullptr);
        }
        return CallOldProc(message, wParam, lParam);
    }
    case ListShownMessage:
        if (wParam == 0 && m_frameNormal) {
            m_mouseOver = 0;
            Invalidate(FALSE);
        }
        return 0;
    default:
        return CallOldProc(message, wParam, lParam);
    }
}

// ---- the drop-down list ----

CSkinComboLBox::CSkinComboLBox(HWND window) : CSkinScroller(window), m_borderColour(GetSysColor(COLOR_BTNFACE)) {}

void CSkinComboLBox::PaintNonClientInto(HDC dc)
{
    DrawBorder(dc, m_borderColour, 0);
    DrawScrollBars(dc, 1);
}

LRESULT CSkinComboLBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
    case SkinInitMessage:
        return OnInit(message, wParam, lParam);
    case WM_SHOWWINDOW: {
        const LRESULT result = CallOldProc(message, wParam, lParam);
        if (m_combo)
            PostMessageA(m_combo, ListShownMessage, wParam, lParam);
        return result;
    }
    case WM_NCDESTROY:
        return OnNcDestroy(wParam, lParam);
    case WM_NCCALCSIZE:
        return OnNcCalcSize(wParam, lParam);
    case WM_NCPAINT:
        EnsureInitialised();
        if (::IsWindowVisible(m_window)) {
            if (HDC dc = Real_GetWindowDC(m_window)) {
                PaintNonClientInto(dc);
                Real_ReleaseDC(m_window, dc);
            }
            SendMessageA(m_window, SkinNonClientPaintedMessage, wParam, lParam);
        }
        return 0;
    case WM_NCMOUSEMOVE:
    case WM_MOUSEMOVE:
        return OnMouseMove(message, wParam, lParam);
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        return OnLButtonDown(message, wParam, lParam, ::GetParent(m_window) != nullptr);
    case WM_NCLBUTTONUP:
    case WM_LBUTTONUP:
        return OnLButtonUp(message, wParam, lParam);
    case WM_HSCROLL:
    case WM_VSCROLL:
        return OnScroll(message, wParam, lParam);
    case WM_PRINT: {
        EnsureInitialised();
        const LRESULT result = CallOldProc(message, wParam, lParam);
        if (lParam & 0x00000002) // PRF_NONCLIENT
            PaintNonClientInto(HDC(wParam));
        return result;
    }
    default:
        return CallOldProc(message, wParam, lParam);
    }
}

void RegisterComboPainters()
{
    SkinPainterKind combo = ControlPainterRow<CSkinComboBoxSB, SkinComboBoxRecord>(kSkinComboBox, "combobox");
    RegisterSkinPainter(combo);

    // A "ComboLBox" met by the class dispatch: the engine's default strip and border colour.
    SkinPainterKind list;
    list.kind = kSkinComboListBox;
    list.create = [](HWND window) -> CSkinBase* {
        auto* painter = new CSkinComboLBox(window);
        if (CSkinWndManager* engine = PeekSkinEngine()) {
            painter->m_backImage = engine->m_commonScrollBarImage;
            painter->m_borderColour = engine->m_commonBorderColour;
        }
        return painter;
    };
    list.procedure = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        auto* painter = dynamic_cast<CSkinComboLBox*>(CSkinBase::FromWindow(window));
        return painter ? painter->WindowProc(message, wParam, lParam) : DefWindowProcA(window, message, wParam, lParam);
    };
    RegisterSkinPainter(list);
}
