// The scroll-bar control, scroll control and common window painters and their registry rows.
#include "skin/SkinScrollPainters.h"

#include "skin/SkinDraw.h"
#include "skin/SkinDrawImage.h"
#include "skin/SkinRecords.h"

namespace {

constexpr DWORD kSizeBoxStyles = 0x08 | 0x10; // SBS_SIZEBOX, SBS_SIZEGRIP

template <class Painter>
Painter* painterOf(HWND window)
{
    return dynamic_cast<Painter*>(CSkinBase::FromWindow(window));
}

// The platform's classes have no run-time atoms, so no parent class is exempt from the
// wheel rule: only the engine's system flag decides.
bool wheelIsOurs()
{
    CSkinWndManager* engine = PeekSkinEngine();
    return engine && engine->m_modernSystem;
}

} // namespace

// ---- scroll-bar control ----

bool CSkinScrollBarSB::IsSizeBox() const
{
    return (Real_GetWindowLongA(m_window, GWL_STYLE) & kSizeBoxStyles) != 0;
}

LRESULT CSkinScrollBarSB::InitControl(UINT message, WPARAM wParam, LPARAM lParam)
{
    m_initialised = 1;
    m_lastSent = m_scrollCode = m_scrollMessage = -1;
    m_controlMode = 1;
    const LONG_PTR style = Real_GetWindowLongA(m_window, GWL_STYLE);
    if (!IsSizeBox()) {
        const int which = (style & SBS_VERT) ? SB_VERT : SB_HORZ;
        m_bars[which].shown = 1;
        m_bars[which ^ 1].shown = 0;
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_ALL;
        CallOldProc(SBM_GETSCROLLINFO, 0, LPARAM(&info));
        StoreScrollInfo(which, info);
    }
    if (message == WM_CREATE) {
        CallOldProc(message, wParam, lParam);
    } else {
        CREATESTRUCT create{};
        CallOldProc(WM_CREATE, 0, LPARAM(&create));
        if (::IsWindowVisible(m_window))
            InvalidateRect(m_window, nullptr, TRUE);
    }
    if (IsSizeBox())
        return 0;
    RECT box;
    ::GetWindowRect(m_window, &box);
    POINT corner{box.left, box.top};
    HWND parent = GetParent();
    if (parent)
        ::ScreenToClient(parent, &corner);
    int width = box.right - box.left, height = box.bottom - box.top;
    int x = corner.x, y = corner.y;
    const int align = int(style & 0x06);
    if (style & SBS_VERT) {
        if (align == 4)
            x += width - kSkinBarBreadth;
        if (align)
            width = kSkinBarBreadth;
    } else {
        if (align == 4)
            y += height - kSkinBarBreadth;
        if (align)
            height = kSkinBarBreadth;
    }
    if (width != box.right - box.left || height != box.bottom - box.top)
        MoveWindow(m_window, x, y, width, height, TRUE);
    return 0;
}

void CSkinScrollBarSB::Paint(HDC dc)
{
    if (!IsSizeBox()) {
        DrawScrollBars(dc, 1);
        return;
    }
    RECT client;
    GetClientRect(&client);
    if (CSkinWndManager* engine = PeekSkinEngine())
        engine->DrawParentBackground(m_window, dc, client.left, client.top, client.right, client.bottom, 255);
    if (m_sizeBoxImage)
        m_sizeBoxImage->DrawTransparent(dc, client.right - m_sizeBoxImage->GetWidth(),
                                        client.bottom - m_sizeBoxImage->GetHeight());
}

LRESULT CSkinScrollBarSB::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
    case SkinInitMessage:
        return InitControl(message, wParam, lParam);
    case WM_PAINT: {
        EnsureInitialised();
        PAINTSTRUCT paint;
        Real_BeginPaint(m_window, &paint);
        Real_EndPaint(m_window, &paint);
        HDC dc = Real_GetWindowDC(m_window);
        Paint(dc);
        Real_ReleaseDC(m_window, dc);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_NCDESTROY:
        return OnNcDestroy(wParam, lParam);
    case WM_NCPAINT:
        EnsureInitialised();
        return RedrawNonClient(wParam, lParam);
    case WM_MOUSEMOVE:
        return OnMouseMove(message, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        return OnLButtonDown(message, wParam, lParam, 1);
    case WM_LBUTTONUP:
        return OnLButtonUp(message, wParam, lParam);
    case SkinPushScrollMessage: {
        if (IsSizeBox())
            return 0;
        const int which = (Real_GetWindowLongA(m_window, GWL_STYLE) & SBS_VERT) ? SB_VERT : SB_HORZ;
        const Bar& bar = m_bars[which];
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_ALL;
        info.nMin = bar.minimum;
        info.nMax = bar.maximum;
        info.nPage = UINT(bar.page);
        info.nPos = bar.position;
        info.nTrackPos = bar.trackPosition;
        CallOldProc(SBM_SETSCROLLINFO, ::IsWindowVisible(m_window), LPARAM(&info));
        return 0;
    }
    default:
        return CallOldProc(message, wParam, lParam);
    }
}

LRESULT CALLBACK CSkinScrollBarSB::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* painter = painterOf<CSkinScrollBarSB>(window);
    return painter ? painter->OnMessage(message, wParam, lParam) : DefWindowProcA(window, message, wParam, lParam);
}

// ---- scroll control ----

CSkinScrollCtrl::CSkinScrollCtrl(HWND window) : CSkinScroller(window)
{
    if (CSkinWndManager* engine = PeekSkinEngine())
        m_backImage = engine->m_commonScrollBarImage;
}

void CSkinScrollCtrl::ApplyColourAdjust(int, int, int)
{
    if (CSkinWndManager* engine = PeekSkinEngine())
        m_backImage = engine->m_commonScrollBarImage;
}

LRESULT CSkinScrollCtrl::PaintNonClient(WPARAM wParam, LPARAM lParam)
{
    if (!::IsWindowVisible(m_window))
        return 0;
    HDC dc = Real_GetWindowDC(m_window);
    CSkinWndManager* engine = PeekSkinEngine();
    DrawBorder(dc, engine ? engine->m_commonBorderColour : 0, 0);
    DrawScrollBars(dc, 1);
    Real_ReleaseDC(m_window, dc);
    SendMessageA(m_window, SkinNonClientPaintedMessage, wParam, lParam);
    return 0;
}

LRESULT CSkinScrollCtrl::OnWheel(WPARAM wParam, LPARAM lParam)
{
    if (!wheelIsOurs())
        return CallOldProc(WM_MOUSEWHEEL, wParam, lParam);
    SendMessageA(m_window, WM_VSCROLL, short(HIWORD(wParam)) > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
    return 0;
}

LRESULT CSkinScrollCtrl::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
    case SkinInitMessage:
        return OnInit(message, wParam, lParam);
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE: {
        LRESULT result = CallOldProc(message, wParam, lParam);
        PaintNonClient(0, 0);
        return result;
    }
    case WM_NCDESTROY:
        return OnNcDestroy(wParam, lParam);
    case WM_NCCALCSIZE:
        return OnNcCalcSize(wParam, lParam);
    case WM_NCHITTEST:
        return OnNcHitTest(wParam, lParam);
    case WM_NCPAINT:
        EnsureInitialised();
        return PaintNonClient(wParam, lParam);
    case WM_NCMOUSEMOVE:
    case WM_MOUSEMOVE:
        return OnMouseMove(message, wParam, lParam);
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        return OnLButtonDown(message, wParam, lParam, 1);
    case WM_NCLBUTTONUP:
    case WM_LBUTTONUP:
        return OnLButtonUp(message, wParam, lParam);
    case WM_HSCROLL:
    case WM_VSCROLL:
        return OnScroll(message, wParam, lParam);
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
        return OnCtlColor(message, HDC(wParam), HWND(lParam));
    case WM_MOUSEWHEEL:
        return OnWheel(wParam, lParam);
    case SkinPushScrollMessage:
        return PushScrollInfo(wParam, lParam);
    default:
        return CallOldProc(message, wParam, lParam);
    }
}

LRESULT CALLBACK CSkinScrollCtrl::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* painter = painterOf<CSkinScrollCtrl>(window);
    return painter ? painter->OnMessage(message, wParam, lParam) : DefWindowProcA(window, message, wParam, lParam);
}

// ---- common window ----

CSkinComWnd::CSkinComWnd(HWND window) : CSkinScrollCtrl(window) {}

CSkinComWnd::~CSkinComWnd()
{
    if (m_paintRecord && GetPropA(m_window, "VENEER_D") == m_paintRecord.get())
        RemovePropA(m_window, "VENEER_D");
    if (m_drawRecord && GetPropA(m_window, "VENEER_E") == m_drawRecord.get())
        RemovePropA(m_window, "VENEER_E");
}

void CSkinComWnd::InstallPaintRecords()
{
    m_paintRecord = std::make_unique<SkinPaintRedirectRecord>(m_window);
    m_paintRecord->SetMode(RedirectBeginPaint, RedirectEndPaint, 0, nullptr);
    SetPropA(m_window, "VENEER_D", m_paintRecord.get());
    m_drawRecord = std::make_unique<SkinDCRedirectRecord>(m_window);
    SetPropA(m_window, "VENEER_E", m_drawRecord.get());
}

LRESULT CSkinComWnd::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND:
        return PaintBackground(HDC(wParam), lParam, 1);
    case WM_CTLCOLORSTATIC:
        return OnCtlColor(message, HDC(wParam), HWND(lParam));
    default:
        return CSkinScrollCtrl::OnMessage(message, wParam, lParam);
    }
}

LRESULT CALLBACK CSkinComWnd::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* painter = painterOf<CSkinComWnd>(window);
    return painter ? painter->OnMessage(message, wParam, lParam) : DefWindowProcA(window, message, wParam, lParam);
}

// ---- registry rows ----

namespace {

CSkinBase* createScrollBar(HWND window)
{
    return new CSkinScrollBarSB(window);
}

void applyScrollRecord(CSkinBase* painter, SkinRecordHead* record, int)
{
    auto* scroller = static_cast<CSkinScroller*>(painter);
    scroller->SetScrollRecord(*static_cast<SkinScrollBarRecord*>(record));
    scroller->SetLayoutPos(record);
}

void invalidateAfterAttach(CSkinBase* painter)
{
    InvalidateRect(painter->m_window, nullptr, TRUE);
}

// The scroll control and the common window need the skin's default strip.
bool hasCommonStrip(HWND window)
{
    CSkinWndManager* engine = PeekSkinEngine();
    if (!engine || !engine->m_commonScrollBarImage) {
        if (engine)
            engine->SetLastError(1);
        return false;
    }
    return CSkinBase::FromWindow(window) == nullptr;
}

CSkinBase* createScrollCtrl(HWND window)
{
    return new CSkinScrollCtrl(window);
}

CSkinBase* createComWnd(HWND window)
{
    return new CSkinComWnd(window);
}

void afterScrollCtrl(CSkinBase* painter)
{
    // Let the frame take the 16-pixel bars at once.
    SetWindowPos(painter->m_window, nullptr, 0, 0, 0, 0, 0x37);
}

void afterComWnd(CSkinBase* painter)
{
    static_cast<CSkinComWnd*>(painter)->InstallPaintRecords();
    afterScrollCtrl(painter);
}

} // namespace

void RegisterScrollPainters()
{
    SkinPainterKind bar;
    bar.kind = kSkinScrollBar;
    bar.recordKind = "scrollbar";
    bar.create = createScrollBar;
    bar.applyRecord = applyScrollRecord;
    bar.procedure = CSkinScrollBarSB::WindowProc;
    bar.afterAttach = invalidateAfterAttach;
    RegisterSkinPainter(bar);

    SkinPainterKind control;
    control.kind = kSkinScrollCtrl;
    control.create = createScrollCtrl;
    control.procedure = CSkinScrollCtrl::WindowProc;
    control.accepts = hasCommonStrip;
    control.afterAttach = afterScrollCtrl;
    control.onlyNew = true;
    RegisterSkinPainter(control);

    SkinPainterKind common = control;
    common.kind = kSkinComWnd;
    common.create = createComWnd;
    common.procedure = CSkinComWnd::WindowProc;
    common.afterAttach = afterComWnd;
    RegisterSkinPainter(common);
}
