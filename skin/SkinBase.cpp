// The painter base and the layout-only painter.
#include "skin/SkinBase.h"
#include "skin/SkinControlPainters.h"

#include <algorithm>
#include <cstdint>

#include "platform/commctrl.h"
#include "platform/winicon.h"
#include "platform/winmonitor.h"
#include "skin/DirectUI.h"
#include "skin/SkinEngine.h"
#include "skin/SkinResourceManager.h"

CSkinBase::CSkinBase(HWND window) : m_window(window), m_oldProc(DefWindowProcA)
{
    m_toolInfo.cbSize = 44;
    if (window)
        SetPropA(window, kPainterProperty, this);
}

CSkinBase::~CSkinBase()
{
    for (UINT_PTR id : m_timers)
        ::KillTimer(m_window, id);
    m_timers.clear();
    if (m_toolTip && IsWindow(m_toolTip))
        DestroyWindow(m_toolTip);
    if (m_window && GetPropA(m_window, kPainterProperty) == this)
        RemovePropA(m_window, kPainterProperty);
    FreeItems();
    if (CSkinWndManager* engine = PeekSkinEngine())
        engine->Unregister(m_window);
    if (m_cursor)
        DestroyIcon(m_cursor); // cursors are icons here
}

CSkinBase* CSkinBase::FromWindow(HWND window)
{
    return window ? static_cast<CSkinBase*>(GetPropA(window, kPainterProperty)) : nullptr;
}

void CSkinBase::OnTimer(UINT_PTR) {}

LRESULT CSkinBase::CallOldProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return CallWindowProcA(m_oldProc ? m_oldProc : DefWindowProcA, m_window, message, wParam, lParam);
}

LRESULT CSkinBase::OnNcDestroy(WPARAM wParam, LPARAM lParam)
{
    LRESULT result = CallOldProc(WM_NCDESTROY, wParam, lParam);
    delete this;
    return result;
}

void CSkinBase::ScreenToClient(RECT* rect) const
{
    auto* corners = reinterpret_cast<POINT*>(rect);
    ::ScreenToClient(m_window, &corners[0]);
    ::ScreenToClient(m_window, &corners[1]);
}

void CSkinBase::Invalidate(BOOL erase)
{
    if (::IsWindowVisible(m_window)) {
        RECT client;
        ::GetClientRect(m_window, &client);
        InvalidateRect(m_window, &client, erase);
    }
}

void CSkinBase::RedrawFrame()
{
    if (!::IsWindowVisible(m_window))
        return;
    SetWindowPos(m_window, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    RedrawWindow(m_window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
}

LRESULT CSkinBase::CallWithoutRedraw(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!::IsWindowVisible(m_window))
        return CallOldProc(message, wParam, lParam);
    SendMessageA(m_window, WM_SETREDRAW, 0, 0);
    LRESULT result = CallOldProc(message, wParam, lParam);
    SendMessageA(m_window, WM_SETREDRAW, 1, 0);
    InvalidateRect(m_window, nullptr, FALSE);
    return result;
}

void CSkinBase::OnMouseMove(WPARAM, LPARAM)
{
    if (m_hover)
        return;
    m_hover = 1;
    TRACKMOUSEEVENT track{};
    track.cbSize = sizeof track;
    track.dwFlags = TME_LEAVE | TME_HOVER;
    track.hwndTrack = m_window;
    track.dwHoverTime = 1;
    TrackMouseEvent(&track);
}

void CSkinBase::OnMouseLeave()
{
    m_pressed = 0;
    m_hover = 0;
    Invalidate(FALSE);
}

void CSkinBase::OnLButtonDown(WPARAM, LPARAM)
{
    if (m_hover) {
        m_pressed = 1;
        Invalidate(FALSE);
    }
}

void CSkinBase::OnLButtonUp(WPARAM, LPARAM)
{
    if (m_hover) {
        m_pressed = 0;
        Invalidate(FALSE);
    }
}

void CSkinBase::UpdateState()
{
    ::GetClientRect(m_window, &m_client);
    if (!::IsWindowEnabled(m_window)) {
        m_drawState = 3;
        m_stateMask = DUI_STATE_DISABLE;
    } else if (m_hover) {
        m_drawState = m_pressed ? 2 : 1;
        m_stateMask = m_pressed ? DUI_STATE_DOWN : DUI_STATE_OVER;
    } else if (GetFocus() == m_window) {
        m_drawState = 4;
        m_stateMask = DUI_STATE_NORMAL;
    } else {
        m_drawState = 0;
        m_stateMask = DUI_STATE_NORMAL;
    }
}

LRESULT CSkinBase::OnSetCursor(WPARAM wParam, LPARAM lParam)
{
    if (ItemsSetCursor())
        return 1;
    if (m_cursor) {
        SetCursor(m_cursor);
        return 1;
    }
    return CallOldProc(WM_SETCURSOR, wParam, lParam);
}

void CSkinBase::SetSkinFont(const std::string& fontName)
{
    HFONT font = nullptr;
    if (!fontName.empty())
        font = GetSkinResourceManager()->GetFont(fontName);
    else if (IsWindow(m_window))
        font = reinterpret_cast<HFONT>(SendMessageA(m_window, WM_GETFONT, 0, 0));
    if (!font)
        font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    m_font = font;
}

LRESULT CSkinBase::OnCtlColor(UINT message, HDC dc, HWND child)
{
    CallOldProc(message, WPARAM(dc), LPARAM(child));
    CSkinWndManager* engine = GetSkinEngine();
    if (message != WM_CTLCOLORDLG) {
        CSkinBase* painter = FromWindow(child);
        if (!painter || painter->m_frame)
            SetBkMode(dc, TRANSPARENT);
        else
            SetBkColor(dc, GetSkinResourceManager()->GetCommonBackgroundColor());
    }
    return reinterpret_cast<LRESULT>(engine ? engine->m_commonBackgroundBrush : nullptr);
}

namespace {

// A bitmap kept for the erase composition of one thread, grown to the largest area it was
// asked for (a smaller erase uses its corner): an erase of a whole window made and freed two
// window-sized bitmaps each time, which cost more than the repaint itself. Kept until the
// thread ends (the bitmaps are not freed then: the drawing layer may be gone first).
struct KeptScratch {
    HBITMAP bitmap = nullptr;
    int width = 0, height = 0;

    HBITMAP at(int w, int h)
    {
        if (bitmap && width >= w && height >= h)
            return bitmap;
        if (bitmap)
            DeleteObject(bitmap);
        width = std::max(width, w);
        height = std::max(height, h);
        bitmap = CreateSkinDib32(width, height);
        if (!bitmap)
            width = height = 0;
        return bitmap;
    }
};

// A memory DC on a kept bitmap, or (kept null, or the kept one not made) a bitmap of its own,
// released with the object.
struct Scratch {
    Scratch(HDC like, int w, int h, KeptScratch* kept)
    {
        dc = CreateCompatibleDC(like);
        (void)like;
        w = std::max(w, 1);
        h = std::max(h, 1);
        bitmap = kept ? kept->at(w, h) : nullptr;
        owned = bitmap == nullptr;
        if (owned)
            bitmap = CreateSkinDib32(w, h);
        old = SelectObject(dc, bitmap);
    }
    ~Scratch()
    {
        SelectObject(dc, old);
        if (owned)
            DeleteObject(bitmap);
        DeleteDC(dc);
    }
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
    bool owned;
};

thread_local KeptScratch t_eraseFace, t_eraseBack;
// Erases under way on this thread: one inside another (a window's own erase handler erasing
// another skinned window) draws into bitmaps of its own.
thread_local int t_erasing = 0;

} // namespace

int CSkinBase::PaintBackground(HDC dc, LPARAM lParam, BOOL parentOnly)
{
    RECT client;
    ::GetClientRect(m_window, &client);
    int w = client.right - client.left, h = client.bottom - client.top;
    CSkinWndManager* engine = GetSkinEngine();
    if (!engine)
        return 0;
    if (parentOnly) {
        engine->DrawParentBackground(m_window, dc, client.left, client.top, client.right, client.bottom, 255);
        return 1;
    }
    const bool outer = t_erasing == 0;
    struct Depth {
        Depth() { ++t_erasing; }
        ~Depth() { --t_erasing; }
    } depth;
    Scratch a(dc, w, h, outer ? &t_eraseFace : nullptr);
    BitBlt(a.dc, 0, 0, w, h, dc, 0, 0, SRCCOPY);
    LRESULT result = CallOldProc(WM_ERASEBKGND, WPARAM(a.dc), lParam);
    SetMapMode(a.dc, MM_TEXT);
    SetWindowOrgEx(a.dc, 0, 0, nullptr);
    SetViewportOrgEx(a.dc, 0, 0, nullptr);
    // Every pixel of b that is read is drawn first: the parent's background fills the area.
    Scratch b(dc, w, h, outer ? &t_eraseBack : nullptr);
    engine->DrawParentBackground(m_window, b.dc, 0, 0, w, h, 255);
    TransparentStretchBlt(b.dc, 0, 0, w, h, a.dc, 0, 0, w, h, GetSysColor(COLOR_BTNFACE));
    BitBlt(dc, 0, 0, w, h, b.dc, 0, 0, SRCCOPY);
    return int(result);
}

void CSkinBase::SetLayoutPos(SkinRecordHead* record)
{
    m_layoutPos = record ? &record->position : nullptr;
    BuildItems(record);
}

void CSkinBase::BuildItems(SkinRecordHead* record)
{
    FreeItems();
    if (!record)
        return;
    for (const auto& info : record->elements)
        if (auto element = CreateSkinElement(*info, this, DUI_DRAWITEM))
            m_items.push_back(std::move(element));
}

void CSkinBase::FreeItems()
{
    m_hoverItem = nullptr;
    m_items.clear();
}

void CSkinBase::DrawItems(HDC dc, const RECT& rect)
{
    for (auto& item : m_items)
        if (item->IsVisible() && ((item->m_stateMask & m_stateMask) || item->m_stateMask == DUI_STATE_ALL))
            item->Draw(dc, this, rect.left, rect.top, rect.right, rect.bottom);
}

void CSkinBase::DrawItemsExceptDrawItems(HDC dc, const RECT& rect)
{
    for (auto& item : m_items)
        if (item->m_kind != DUI_DRAWITEM && item->IsVisible() &&
            ((item->m_stateMask & m_stateMask) || item->m_stateMask == DUI_STATE_ALL))
            item->Draw(dc, this, rect.left, rect.top, rect.right, rect.bottom);
}

int CSkinBase::ItemsMouseMove(UINT flags, int x, int y)
{
    for (auto& item : m_items)
        if (item->IsVisible())
            if (DirectUI_Base* over = item->MouseMove(flags, x, y))
                m_hoverItem = over;
    return 0;
}

int CSkinBase::ItemsLButtonDown(UINT flags, int x, int y)
{
    for (auto& item : m_items)
        if (item->IsVisible() && item->LButtonDown(flags, x, y))
            return 1;
    return 0;
}

int CSkinBase::ItemsLButtonUp(UINT flags, int x, int y)
{
    for (auto& item : m_items)
        if (item->IsVisible() && item->LButtonUp(flags, x, y))
            return 1;
    return 0;
}

int CSkinBase::ItemsSetCursor()
{
    if (!m_hoverItem)
        return 0;
    POINT at;
    GetCursorPos(&at);
    ::ScreenToClient(m_window, &at);
    return m_hoverItem->SetCursorAt(at.x, at.y);
}

void CSkinBase::ItemsApplyColourAdjust(int hue, int saturation, int brightness)
{
    for (auto& item : m_items)
        item->ApplyColourAdjust(hue, saturation, brightness);
}

void CSkinBase::SetScrollBarImage(int attach, CSkinBase* owner)
{
    if (!m_backImage)
        return;
    HBITMAP bitmap = m_backImage->GetBitmap();
    const SkinScrollBarEntries& bars = GetSkinScrollBarEntries();
    if (!attach) {
        if (bars.setBitmap && GetPropA(m_window, kScrollBarProperty))
            bars.setBitmap(m_window, bitmap);
        return;
    }
    if (bars.attach)
        bars.attach(m_window, bitmap, owner);
}

void CSkinBase::ShowToolTip(BOOL show)
{
    if (m_toolTip && !show) {
        SendMessageA(m_toolTip, WM_CLOSE, 0, 0);
        m_toolTip = nullptr;
        return;
    }
    if (!show)
        return;
    if (!m_toolTip)
        m_toolTip = CreateWindowExA(0, "tooltips_class32", nullptr, WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT,
                                    CW_USEDEFAULT, CW_USEDEFAULT, m_window, nullptr, nullptr, nullptr);
    if (!m_toolTip)
        return;
    m_toolInfo = TOOLINFO{};
    m_toolInfo.cbSize = 44;
    m_toolInfo.uFlags = TTF_IDISHWND;
    m_toolInfo.hwnd = m_window;
    m_toolInfo.uId = UINT_PTR(m_window);
    m_toolInfo.lpszText = m_toolTipText.empty() ? nullptr : const_cast<char*>(m_toolTipText.c_str());
    if (SendMessageA(m_toolTip, TTM_GETTOOLCOUNT, 0, 0) > 0)
        SendMessageA(m_toolTip, TTM_DELTOOL, 0, LPARAM(&m_toolInfo));
    SendMessageA(m_toolTip, TTM_ADDTOOL, 0, LPARAM(&m_toolInfo));
}

void CSkinBase::RelayToolTipEvent(WPARAM wParam, LPARAM lParam)
{
    if (m_pressed) {
        ShowToolTip(0);
        return;
    }
    if (!m_toolTip) {
        ShowToolTip(m_toolTipText.empty() ? 0 : 1);
        return;
    }
    MSG message{};
    message.hwnd = m_window;
    message.message = WM_MOUSEMOVE;
    message.wParam = wParam;
    message.lParam = lParam;
    SendMessageA(m_toolTip, TTM_RELAYEVENT, 0, LPARAM(&message));
}

void CALLBACK SharedTimerProc(HWND window, UINT, UINT_PTR id, DWORD)
{
    if (CSkinBase* painter = CSkinBase::FromWindow(window))
        painter->OnTimer(id);
}

void CSkinBase::SetTimer(UINT_PTR id, UINT milliseconds)
{
    ::SetTimer(m_window, id, milliseconds, SharedTimerProc);
    if (std::find(m_timers.begin(), m_timers.end(), id) == m_timers.end())
        m_timers.push_back(id);
}

void CSkinBase::KillTimer(UINT_PTR id)
{
    ::KillTimer(m_window, id);
    m_timers.erase(std::remove(m_timers.begin(), m_timers.end(), id), m_timers.end());
}

// ---- layout -------------------------------------------------------------------------------------

void CSkinBase::ApplySkin()
{
    LayoutAttach();
}

void CSkinBase::LayoutAttach()
{
    if (!m_layoutPos)
        return;
    const SkinLayoutPos& p = *m_layoutPos;
    if (!p.left && !p.top && !p.right && !p.bottom)
        return;
    CSkinBase* parent = FromWindow(::GetParent(m_window));
    if (parent && parent->m_frame)
        static_cast<CSkinFramePainter*>(parent)->AddLayoutChild(this, 1);
}

namespace {

int place(HWND window, HDWP defer, int x, int y, int right, int bottom)
{
    if (defer)
        DeferWindowPos(defer, window, nullptr, x, y, right - x, bottom - y,
                       SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
    else
        MoveWindow(window, x, y, right - x, bottom - y, TRUE);
    return 1;
}

} // namespace

int CSkinBase::CalcLayoutPos(HDWP defer, int l, int t, int r, int b)
{
    if (!m_layoutPos)
        return 0;
    const SkinLayoutPos& p = *m_layoutPos;
    if (!p.left && !p.top && !p.right && !p.bottom)
        return 0;
    int x = p.left < 0 ? r + p.left : p.left == 10000 ? l + (r - p.width - l) / 2 : l + p.left;
    int y = p.top < 0 ? b + p.top : p.top == 10000 ? t + (b - p.height - t) / 2 : t + p.top;
    int right = p.width ? x + p.width : p.right > 0 ? l + p.right : r + p.right;
    int bottom = p.height > 0 ? y + p.height : p.bottom > 0 ? t + p.bottom : b + p.bottom;
    return place(m_window, defer, x, y, right, bottom);
}

void CSkinLayoutWnd::LayoutAttach()
{
    SendMessageA(::GetParent(m_window), LayoutChildMessage, WPARAM(this), 1);
}

int CSkinLayoutWnd::CalcLayoutPos(HDWP defer, int l, int t, int r, int b)
{
    int x = m_left + (m_left < 0 ? r : l);
    int y = m_top + (m_top < 0 ? b : t);
    int right = m_width ? x + m_width : m_right + (m_right <= 0 ? r : l);
    int bottom = m_height > 0 ? y + m_height : m_bottom + (m_bottom <= 0 ? b : t);
    return place(m_window, defer, x, y, right, bottom);
}

// ---- frame painter family -----------------------------------------------------------------------

int CSkinFramePainter::AddLayoutChild(CSkinBase* child, int placeNow)
{
    if (!child)
        return 0;
    m_layoutChildren.erase(std::remove(m_layoutChildren.begin(), m_layoutChildren.end(), child),
                           m_layoutChildren.end());
    m_layoutChildren.push_back(child);
    CSkinWndManager* engine = PeekSkinEngine();
    if (placeNow && !(engine && engine->m_hookMode)) {
        RECT client;
        ::GetClientRect(m_window, &client);
        HDWP defer = BeginDeferWindowPos(1);
        child->CalcLayoutPos(defer, client.left, client.top, client.right, client.bottom);
        EndDeferWindowPos(defer);
    }
    return 0;
}

void CSkinFramePainter::RemoveLayoutChild(HWND window)
{
    m_layoutChildren.erase(std::remove_if(m_layoutChildren.begin(), m_layoutChildren.end(),
                                          [&](CSkinBase* c) { return c->m_window == window; }),
                           m_layoutChildren.end());
}

void CSkinFramePainter::LayoutChildren(int)
{
    RECT client;
    ::GetClientRect(m_window, &client);
    if (IsRectEmpty(&client) || m_layoutChildren.empty())
        return; // nothing placed, nothing to paint again
    HDWP defer = BeginDeferWindowPos(int(m_layoutChildren.size()));
    for (CSkinBase* child : m_layoutChildren)
        child->CalcLayoutPos(defer, client.left, client.top, client.right, client.bottom);
    EndDeferWindowPos(defer);
    // The children paint again with the frame: an erased frame alone would leave them blank.
    RedrawWindow(m_window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// ---- element paths ------------------------------------------------------------------------------

namespace {

std::string nameArgument(const char* text)
{
    return reinterpret_cast<uintptr_t>(text) < 0x10000 ? std::string() : std::string(text);
}

template <class Element>
Element* firstOfKind(std::vector<std::unique_ptr<DirectUI_Base>>& items, int kind, const char* id)
{
    std::string key = nameArgument(id);
    for (auto& item : items)
        if (item->m_kind == kind && item->m_id == key)
            return static_cast<Element*>(item.get());
    return nullptr;
}

} // namespace

int CSkinBase::SetItemValue(const char* sub, const char* valueText, int redraw)
{
    std::string key = nameArgument(sub), value = nameArgument(valueText);
    for (auto& item : m_items) {
        if (item->m_id != key)
            continue;
        if (item->m_kind == DUI_TEXT) {
            auto* text = static_cast<DirectUI_Text*>(item.get());
            text->m_info.text = value;
            text->m_text = value;
        } else if (item->m_kind == DUI_IMAGE) {
            auto* image = static_cast<DirectUI_Image*>(item.get());
            image->m_info.imageName = value;
            image->m_image = GetSkinResourceManager()->GetImage(value);
        } else {
            continue;
        }
        if (redraw)
            InvalidateRect(m_window, &m_client, FALSE);
        return 1;
    }
    return 0;
}

int CSkinBase::SetItemVisible(const char* sub, int visible, int redraw)
{
    std::string key = nameArgument(sub);
    for (auto& item : m_items)
        if (item->m_id == key) {
            int result = item->SetVisible(visible, redraw);
            if (result && redraw)
                InvalidateRect(m_window, &m_client, FALSE);
            return result;
        }
    return 0;
}

int CSkinBase::PlayItemAnimate(const char* sub, int play)
{
    auto* animate = firstOfKind<DirectUI_Animate>(m_items, DUI_ANIMATE, sub);
    int result = animate ? animate->SetPlay(play) : 0;
    if (result)
        Invalidate(FALSE);
    return result;
}

int CSkinBase::SetEventItemValue(const char* event, const char* sub, const char* value, int redraw)
{
    auto* item = firstOfKind<DirectUI_EventItem>(m_items, DUI_EVENTITEM, event);
    if (!item)
        return 0;
    item->SetSubItemValue(sub, value);
    if (redraw)
        InvalidateRect(m_window, &m_client, FALSE);
    return 1;
}

int CSkinBase::SetEventItemVisible(const char* event, const char* sub, int visible, int redraw)
{
    auto* item = firstOfKind<DirectUI_EventItem>(m_items, DUI_EVENTITEM, event);
    if (!item)
        return 0;
    item->SetSubItemVisible(sub, visible);
    if (redraw)
        InvalidateRect(m_window, &m_client, FALSE);
    return 1;
}

int CSkinBase::PlayEventItemAnimate(const char* event, const char* sub, int play)
{
    auto* item = firstOfKind<DirectUI_EventItem>(m_items, DUI_EVENTITEM, event);
    int result = item ? item->PlaySubItemAnimate(sub, play) : 0;
    if (result)
        InvalidateRect(m_window, &m_client, FALSE);
    return result;
}

int CSkinBase::SetDrawItemValue(const char* draw, const char* sub, const char* value, int redraw)
{
    auto* item = firstOfKind<DirectUI_DrawItem>(m_items, DUI_DRAWITEM, draw);
    if (!item)
        return 0;
    item->SetSubItemValue(sub, value);
    if (redraw)
        InvalidateRect(m_window, &m_client, FALSE);
    return 1;
}

int CSkinBase::SetDrawItemVisible(const char* draw, const char* sub, int visible, int redraw)
{
    auto* item = firstOfKind<DirectUI_DrawItem>(m_items, DUI_DRAWITEM, draw);
    if (!item)
        return 0;
    item->SetSubItemVisible(sub, visible, 0);
    if (redraw)
        InvalidateRect(m_window, &m_client, FALSE);
    return 1;
}

int CSkinBase::PlayDrawItemAnimate(const char* draw, const char* sub, int play)
{
    auto* item = firstOfKind<DirectUI_DrawItem>(m_items, DUI_DRAWITEM, draw);
    int result = item ? item->PlaySubItemAnimate(sub, play) : 0;
    if (result)
        InvalidateRect(m_window, &m_client, FALSE);
    return result;
}

int CSkinBase::SetDrawItemEventItemValue(const char* draw, const char* event, const char* sub, const char* value,
                                         int redraw)
{
    auto* item = firstOfKind<DirectUI_DrawItem>(m_items, DUI_DRAWITEM, draw);
    if (!item)
        return 0;
    item->SetEventItemSubItemValue(event, sub, value);
    if (redraw)
        InvalidateRect(m_window, &m_client, FALSE);
    return 1;
}

int CSkinBase::SetDrawItemEventItemVisible(const char* draw, const char* event, const char* sub, int visible,
                                           int redraw)
{
    auto* item = firstOfKind<DirectUI_DrawItem>(m_items, DUI_DRAWITEM, draw);
    if (!item)
        return 0;
    item->SetEventItemSubItemVisible(event, sub, visible);
    if (redraw)
        InvalidateRect(m_window, &m_client, FALSE);
    return 1;
}

int CSkinBase::PlayDrawItemEventItemAnimate(const char* draw, const char* event, const char* sub, int play)
{
    auto* item = firstOfKind<DirectUI_DrawItem>(m_items, DUI_DRAWITEM, draw);
    int result = item ? item->PlayEventItemSubItemAnimate(event, sub, play) : 0;
    if (result)
        InvalidateRect(m_window, &m_client, FALSE);
    return result;
}

bool CSkinFramePainter::RouteFrameMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (message >= SkinNotifyFirst && message <= SkinNotifyLast) {
        CSkinWndManager* engine = PeekSkinEngine();
        if (engine && engine->m_msgCallback)
            result = engine->m_msgCallback(m_window, message, wParam, lParam);
        else
            result = CallOldProc(message, wParam, lParam);
        return true;
    }
    if (message == LayoutChildMessage) {
        result = AddLayoutChild(reinterpret_cast<CSkinBase*>(wParam), int(lParam));
        return true;
    }
    return false;
}

int CSkinFramePainter::SetTitleText(const char* text)
{
    m_titleText = reinterpret_cast<uintptr_t>(text) < 0x10000 ? std::string() : std::string(text);
    SetWindowTextA(m_window, m_titleText.c_str());
    return 1;
}
