// The list of button items: creation, fonts, adding and removing, scrolling, clicks.
#include "controls/ControlListWnd.h"

#include "WindowClasses.h"

#include "util/TextFonts.h"

#include <algorithm>

// Shows a scrollable column of buttons, one per item, as child windows of the list; they are radio
// buttons when the kind asks for it. The methods share the item vector, the row height and
// m_topIndex, the first visible row, and a button belongs at (index - m_topIndex) * m_itemHeight.
// Adding and removing place buttons by that rule and then call UpdateScroll, while scrolling
// shifts the existing windows. A click arrives at OnCommand, is matched to an item and goes on to
// the parent as WM_NOTIFY.
CControlListWnd::CControlListWnd(int kind) : m_kind(kind) {}

BOOL CControlListWnd::Create(const RECT& rect, CWnd* parent, UINT id, DWORD style)
{
    return CWnd::CreateEx(0, widgetry::WindowClass("CControlListWnd", CS_DBLCLKS), "", style, rect,
                          parent, id);
}

CControlListWnd::~CControlListWnd()
{
    // The buttons go before the font and the brush they draw with. If OnDestroy has already run,
    // this call finds an empty list.
    Release();
    if (m_font)
        ::DeleteObject(m_font);
    if (m_background)
        ::DeleteObject(m_background);
}

int CControlListWnd::OnCreate(LPCREATESTRUCT create)
{
    if (CWnd::OnCreate(create) == -1)
        return -1;
    SetFont("GB321", 14, 0);
    m_background = ::CreateSolidBrush(RGB(255, 255, 255));
    return 0;
}

void CControlListWnd::OnDestroy()
{
    Release();
    CWnd::OnDestroy();
}

// Fonts.

void CControlListWnd::ReplaceFont(HFONT font, BOOL redraw)
{
    if (m_font)
        ::DeleteObject(m_font);
    m_font = font;
    if (m_hWnd)
        SendMessage(WM_SETFONT, WPARAM(m_font), redraw);
}

void CControlListWnd::SetFont(const char* face, int height, int style)
{
    ReplaceFont(::CreateChartFont(face, height, style), TRUE);
}

void CControlListWnd::SetFont(CFont* font, int redraw)
{
    if (!font)
        return;
    // The list deletes the font it holds, so it takes a copy and leaves the caller's font to the
    // caller. A failed copy passes on null, which WM_SETFONT takes as the system font.
    LOGFONT description{};
    HFONT copy = font->GetSafeHandle() && ::GetObject(font->GetSafeHandle(), sizeof description, &description)
                     ? ::CreateFontIndirect(&description)
                     : nullptr;
    ReplaceFont(copy, redraw);
}

// Items.

std::unique_ptr<CButton> CControlListWnd::GetControl(const char* text, unsigned id)
{
    CRect client;
    GetClientRect(&client);
    auto button = std::make_unique<CButton>();
    if (!button->Create(text, WS_CHILD | WS_VISIBLE, CRect(0, 0, client.Width(), m_itemHeight), this, id))
        return nullptr;
    button->SendMessage(WM_SETFONT, WPARAM(m_font), TRUE);
    if (m_kind == ControlButton_Radio)
        button->SetButtonStyle((button->GetButtonStyle() & ~0x9u) | BS_AUTORADIOBUTTON);
    button->ShowWindow(SW_HIDE);
    return button;
}

void CControlListWnd::AddItem(const char* text, unsigned long data)
{
    if (!text)
        return;
    ListData item;
    item.text = text;
    item.data = data;
    const int index = GetItemCount();
    item.control = GetControl(text, unsigned(index));
    // An item whose button could not be created is still stored, so it keeps its index and data
    // and its row stays blank.
    if (item.control) {
        // Automatic radio buttons clear one another within a group, and WS_GROUP marks the first
        // control of one. Items added later come without it and so join the first.
        if (index == 0 && m_kind == ControlButton_Radio) {
            item.control->SetButtonStyle(item.control->GetButtonStyle() | WS_GROUP);
            item.control->ModifyStyle(0, WS_GROUP);
        }
        CRect rect;
        item.control->GetWindowRect(&rect);
        item.control->SetWindowPos(nullptr, 0, (index - m_topIndex) * m_itemHeight, 0, 0,
                                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        item.control->ShowWindow(SW_SHOW);
    }
    m_items.push_back(std::move(item));
    UpdateScroll();
    Invalidate(TRUE);
}

void CControlListWnd::ModifyItem(int index, const char* text)
{
    if (index < 0 || index >= GetItemCount() || !text)
        return;
    m_items[size_t(index)].text = text;
    if (CButton* control = m_items[size_t(index)].control.get())
        control->SetWindowText(text);
}

void CControlListWnd::RemoveItem(int index)
{
    if (index < 0 || index >= GetItemCount())
        return;
    // The button is taken out first, so it outlives its list entry: the entry goes, then the
    // window, and the CButton object is freed on return.
    std::unique_ptr<CButton> control = std::move(m_items[size_t(index)].control);
    m_items.erase(m_items.begin() + index);
    if (control && control->m_hWnd)
        control->DestroyWindow();
    for (int later = index; later < GetItemCount(); ++later)
        if (CButton* moved = m_items[size_t(later)].control.get())
            moved->SetWindowPos(nullptr, 0, (later - m_topIndex) * m_itemHeight, 0, 0,
                                SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    UpdateScroll();
    Invalidate(TRUE);
}

void CControlListWnd::Release()
{
    for (ListData& item : m_items)
        if (item.control && item.control->m_hWnd)
            item.control->DestroyWindow();
    m_items.clear();
}

void CControlListWnd::DeleteAllItems()
{
    Release();
    m_topIndex = 0;
    if (m_hWnd) {
        UpdateScroll();
        Invalidate(TRUE);
    }
}

CButton* CControlListWnd::GetItemControl(int index) const
{
    // Null for an index out of range and also for an item without a button. The list keeps
    // ownership, so the pointer is good only as long as the item.
    return index >= 0 && index < GetItemCount() ? m_items[size_t(index)].control.get() : nullptr;
}

unsigned long CControlListWnd::GetItemData(int index) const
{
    return index >= 0 && index < GetItemCount() ? m_items[size_t(index)].data : 0;
}

// Scrolling.

void CControlListWnd::UpdateScroll()
{
    if (!m_hWnd)
        return;
    // Undoes the current offset first, bringing the buttons back to index * m_itemHeight, so that
    // the new offset starts from a known state. With no rectangle given, ScrollWindow moves the
    // child windows too.
    if (m_topIndex > 0)
        ::ScrollWindow(m_hWnd, 0, m_topIndex * m_itemHeight, nullptr, nullptr);
    CRect client;
    GetClientRect(&client);
    const int count = GetItemCount();
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    if (client.Height() < m_itemHeight * count) {
        const int page = client.Height() / m_itemHeight;
        info.nMin = 0;
        info.nMax = count - 1;
        info.nPage = UINT(page);
        info.nPos = 0;
        SetScrollInfo(SB_VERT, &info, TRUE);
        ShowScrollBar(SB_VERT, TRUE);
        if (m_topIndex > 0) {
            // The list may have shrunk. With 10 items, 4 rows to a page and m_topIndex at 8, the
            // top becomes min(8, 10 - 4) = 6, and rows 6 to 9 fill the window.
            m_topIndex = std::min(m_topIndex, count - page);
            SetScrollPos(SB_VERT, m_topIndex, TRUE);
            ::ScrollWindow(m_hWnd, 0, -m_itemHeight * m_topIndex, nullptr, nullptr);
        }
    } else {
        info.nMin = info.nMax = 0;
        info.nPage = 0;
        info.nPos = 0;
        SetScrollInfo(SB_VERT, &info, TRUE);
        ShowScrollBar(SB_VERT, FALSE);
        m_topIndex = 0;
    }
}

void CControlListWnd::ScrollTo(int position)
{
    SetScrollPos(SB_VERT, position, TRUE);
    // The bar limits the position to its range, so the value is read back: a line up from the top
    // asks for -1 and gets 0. Going from row 2 to row 5 then shifts the contents by 2 - 5 = -3
    // rows, that is, upwards.
    const int now = GetScrollPos(SB_VERT);
    if (now != m_topIndex) {
        ::ScrollWindow(m_hWnd, 0, (m_topIndex - now) * m_itemHeight, nullptr, nullptr);
        m_topIndex = now;
        UpdateWindow();
    }
}

void CControlListWnd::OnVScroll(UINT code, UINT position, CScrollBar* bar)
{
    if (!bar) {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        GetScrollInfo(SB_VERT, &info, SIF_ALL);
        const int page = int(info.nPage);
        int target = m_topIndex;
        switch (code) {
        case SB_LINEUP: target -= 1; break;
        case SB_LINEDOWN: target += 1; break;
        case SB_PAGEUP: target -= page; break;
        case SB_PAGEDOWN: target += page; break;
        // Read from SCROLLINFO because the position carried by the message has only 16 bits.
        case SB_THUMBTRACK: target = info.nTrackPos; break;
        case SB_TOP: target = info.nMin; break;
        case SB_BOTTOM: target = info.nMax; break;
        default: break;
        }
        (void)position;
        ScrollTo(target);
    }
    CWnd::OnVScroll(code, position, bar);
}

BOOL CControlListWnd::OnMouseWheel(UINT, short delta, CPoint)
{
    // Moves one row per wheel message, whatever the size of delta.
    if (delta > 0)
        OnVScroll(SB_LINEUP, 0, nullptr);
    else if (delta < 0)
        OnVScroll(SB_LINEDOWN, 0, nullptr);
    return TRUE;
}

void CControlListWnd::OnLButtonDown(UINT, CPoint) { SetFocus(); }
void CControlListWnd::OnRButtonDown(UINT, CPoint) { SetFocus(); }

// Painting and clicks.

BOOL CControlListWnd::OnEraseBkgnd(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, RGB(255, 255, 255));
    return TRUE;
}

HBRUSH CControlListWnd::OnCtlColor(CDC* dc, CWnd*, UINT)
{
    dc->SetBkMode(TRANSPARENT);
    // The list keeps ownership of this brush; it must stay alive while the buttons paint with it.
    return m_background;
}

BOOL CControlListWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    for (int index = 0; index < GetItemCount(); ++index) {
        const CButton* control = m_items[size_t(index)].control.get();
        // The whole wParam is compared, and its high word holds the notification code. Only
        // BN_CLICKED, which is 0, can match: for id 2 a click gives 2, while a double-click
        // notification gives 0x00050002.
        if (control && control->m_hWnd && WPARAM(control->GetDlgCtrlID()) == wParam) {
            SendNotify(index);
            break;
        }
    }
    return CWnd::OnCommand(wParam, lParam);
}

void CControlListWnd::SendNotify(int index)
{
    CWnd* parent = GetParent();
    if (!parent)
        return;
    // The record lives on the stack, which works because SendMessage returns only after the parent
    // has handled it. A parent that needs the data later must copy it.
    ControlListNotify record{};
    record.hdr.hwndFrom = m_hWnd;
    record.hdr.idFrom = UINT_PTR(GetDlgCtrlID());
    record.hdr.code = 1;
    record.item = index;
    record.zero = 0;
    parent->SendMessage(WM_NOTIFY, WPARAM(GetDlgCtrlID()), LPARAM(&record));
}
