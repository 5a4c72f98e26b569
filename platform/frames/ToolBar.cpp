// Tool bars: buttons in a row drawn through the visual manager, commands to the owning frame,
// and the combo-box button that puts a drop list on the bar.
#include <algorithm>

#include "FramesInternal.h"

// Runs a bar that owns its buttons, places them from left to right, draws them and turns clicks
// into WM_COMMAND. AdjustLayout gives the buttons their rectangles, which painting and hit testing
// use, so it runs again whenever the list or the bar's size changes. A combo-box button keeps its
// own item list and copies it into a real combo box once the bar has a window; failing that, it
// draws a box itself. Commands go to the window chosen by commandTarget: plain clicks are posted,
// control notifications are sent on.
IMPLEMENT_DYNCREATE(CMFCToolBar, CBasePane)
IMPLEMENT_DYNCREATE(CMFCMenuBar, CMFCToolBar)
IMPLEMENT_DYNCREATE(CMFCPopupMenuBar, CMFCToolBar)
IMPLEMENT_DYNAMIC(CMFCPopupMenu, CWnd)

using namespace platform::frames;

namespace {
// A button with ID 0 is a separator: it is drawn as a line, skipped by mouse handling and not
// found by CommandToIndex.
constexpr UINT separatorId = 0;
constexpr int separatorWidth = 6;
} // namespace

// Buttons --------------------------------------------------------------------------------

CMFCToolBarButton::CMFCToolBarButton(UINT id, int image, LPCSTR text)
    : m_nID(id), m_iImage(image), m_strText(text ? text : "")
{
}

int CMFCToolBarButton::Width(CDC* dc) const
{
    if (m_nID == separatorId)
        return separatorWidth;
    SIZE extent{0, 0};
    if (dc && !m_strText.empty())
        ::GetTextExtentPoint32(dc->GetSafeHdc(), m_strText.c_str(), int(m_strText.size()),
                               &extent);
    // Six pixels on either side of the text, but at least 23 in all: text 40 wide gives 52, text 8
    // wide gives 23, as does a missing DC or an empty text.
    return std::max(23, int(extent.cx) + 12);
}

void CMFCToolBarButton::OnDraw(CDC* dc, const CRect& rect, BOOL highlighted, BOOL disabled)
{
    if (m_nID == separatorId) {
        // A two-pixel line in the middle, shadow on its left and highlight on its right.
        int x = rect.left + rect.Width() / 2;
        dc->Draw3dRect(CRect(x - 1, rect.top + 2, x + 1, rect.bottom - 2),
                       GetGlobalData().clrBarShadow, GetGlobalData().clrBarHilite);
        return;
    }
    CMFCVisualManager* look = CMFCVisualManager::GetInstance();
    auto state = highlighted ? CMFCVisualManager::ButtonsIsHighlighted
                             : CMFCVisualManager::ButtonsIsRegular;
    // A button that is not highlighted paints no background, so the bar's own fill shows through.
    if (highlighted) {
        look->OnFillHighlightedArea(dc, rect, nullptr, this);
        look->OnDrawButtonBorder(dc, this, rect, state);
    }
    COLORREF colour = disabled ? ::GetSysColor(COLOR_GRAYTEXT)
                               : look->GetToolbarButtonTextColor(this, state);
    HDC hdc = dc->GetSafeHdc();
    // The bar draws all its buttons on one DC, so mode and colour are put back for the next one.
    int oldMode = ::SetBkMode(hdc, TRANSPARENT);
    COLORREF oldColour = ::SetTextColor(hdc, colour);
    CRect text = rect;
    ::DrawText(hdc, m_strText.c_str(), int(m_strText.size()), &text,
               DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
    ::SetTextColor(hdc, oldColour);
    ::SetBkMode(hdc, oldMode);
}

BOOL CMFCToolBarButton::OnClick(CWnd*, BOOL)
{
    // FALSE tells OnLButtonUp that the click was not handled here, and the bar then posts the
    // command.
    return FALSE;
}

// Combo-box button -----------------------------------------------------------------------

CMFCToolBarComboBoxButton::CMFCToolBarComboBoxButton(UINT id, int image, DWORD style, int width)
    : CMFCToolBarButton(id, image), m_iWidth(width), m_dwStyle(style)
{
}

CMFCToolBarComboBoxButton::~CMFCToolBarComboBoxButton() = default;

void CMFCToolBarComboBoxButton::OnChangeParentWnd(CWnd* parent)
{
    CMFCToolBarButton::OnChangeParentWnd(parent);
    // The combo box is made once, when a parent with a window is first available. That can be at
    // insertion or later, when CreateEx goes through the buttons already on the bar.
    if (!parent || !parent->GetSafeHwnd() || m_pWndCombo)
        return;
    m_pWndCombo = std::make_unique<CComboBox>();
    // For drop-down styles the height given at creation includes the opened list, hence 200
    // instead of the height of the button.
    CRect rect = m_rect.IsRectEmpty() ? CRect(0, 0, m_iWidth, 200)
                                      : CRect(m_rect.left, m_rect.top, m_rect.right, m_rect.top + 200);
    if (!m_pWndCombo->Create(m_dwStyle | WS_CHILD | WS_VISIBLE | WS_VSCROLL, rect, parent,
                             m_nID)) {
        // Dropping the object makes OnDraw fall back to its own box and lets a later call try
        // again.
        m_pWndCombo.reset();
        return;
    }
    m_pWndCombo->SetFont(HFONT(GetGlobalData().fontRegular.m_hObject), FALSE);
    // Brings in the items added before the window existed. The data goes to the index AddString
    // returns, because a sorted combo box may not put the text at the end.
    for (const auto& [text, data] : m_items) {
        int index = m_pWndCombo->AddString(text.c_str());
        m_pWndCombo->SetItemData(index, data);
    }
    if (m_iSelIndex >= 0)
        m_pWndCombo->SetCurSel(m_iSelIndex);
}

int CMFCToolBarComboBoxButton::AddItem(LPCSTR text, DWORD_PTR data)
{
    // The list is kept up even when a combo box exists, since GetCount, GetItem and the range
    // checks read it. The result is the position in this list.
    m_items.emplace_back(text ? text : "", data);
    if (m_pWndCombo) {
        int index = m_pWndCombo->AddString(text ? text : "");
        m_pWndCombo->SetItemData(index, data);
    }
    return int(m_items.size()) - 1;
}

int CMFCToolBarComboBoxButton::GetCount() const
{
    return int(m_items.size());
}

int CMFCToolBarComboBoxButton::GetCurSel() const
{
    // A choice made by the user changes the combo box but not m_iSelIndex, so the window is asked
    // first.
    if (m_pWndCombo && m_pWndCombo->GetSafeHwnd())
        return m_pWndCombo->GetCurSel();
    return m_iSelIndex;
}

BOOL CMFCToolBarComboBoxButton::SelectItem(int index, BOOL notify)
{
    // -1 is accepted and clears the selection.
    if (index < -1 || index >= int(m_items.size()))
        return FALSE;
    m_iSelIndex = index;
    // The bar's handle stands in as sender when there is no combo box. The notification needs a
    // non-zero LPARAM, or CMFCToolBar::OnCommand would not treat it as coming from a control.
    HWND source = m_pWndParent ? m_pWndParent->GetSafeHwnd() : nullptr;
    if (m_pWndCombo && m_pWndCombo->GetSafeHwnd()) {
        m_pWndCombo->SetCurSel(index);
        source = m_pWndCombo->GetSafeHwnd();
    } else if (source) {
        ::InvalidateRect(source, &m_rect, TRUE); // drawn by the button itself
    }
    // Setting the selection from code makes a combo box send no CBN_SELCHANGE, so it is sent here
    // on request.
    if (notify && source && m_pWndParent && m_pWndParent->GetSafeHwnd())
        m_pWndParent->SendMessage(WM_COMMAND, MAKEWPARAM(m_nID, CBN_SELCHANGE), LPARAM(source));
    return TRUE;
}

BOOL CMFCToolBarComboBoxButton::SelectItem(DWORD_PTR data)
{
    // With equal data in several items the first one is selected; if none matches, the selection
    // stays as it is.
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].second == data)
            return SelectItem(int(i));
    return FALSE;
}

LPCSTR CMFCToolBarComboBoxButton::GetItem(int index) const
{
    // -1 stands for the current selection. With nothing selected it remains -1 and the result is
    // null. The returned pointer refers to the stored string and is good until the item list
    // changes.
    if (index == -1)
        index = GetCurSel();
    if (index < 0 || index >= int(m_items.size()))
        return nullptr;
    return m_items[size_t(index)].first.c_str();
}

DWORD_PTR CMFCToolBarComboBoxButton::GetItemData(int index) const
{
    if (index == -1)
        index = GetCurSel();
    // 0 is also what an item with data 0 returns, so it does not prove that nothing is selected.
    if (index < 0 || index >= int(m_items.size()))
        return 0;
    return m_items[size_t(index)].second;
}

void CMFCToolBarComboBoxButton::RemoveAllItems()
{
    m_items.clear();
    m_iSelIndex = -1;
    if (m_pWndCombo && m_pWndCombo->GetSafeHwnd())
        m_pWndCombo->ResetContent();
}

int CMFCToolBarComboBoxButton::Width(CDC*) const
{
    // Fixed at construction; the longest item has no influence.
    return m_iWidth;
}

void CMFCToolBarComboBoxButton::OnMove()
{
    if (m_pWndCombo && m_pWndCombo->GetSafeHwnd()) {
        CRect rect;
        m_pWndCombo->GetWindowRect(&rect);
        // Just the height is taken from this rectangle, so its being in screen coordinates does
        // not matter.
        int height = std::max(1, int(rect.Height()));
        // Centres the combo box in its slot: top 2, slot height 22 and combo height 20 give 3. One
        // taller than the slot starts at the slot's top.
        int top = m_rect.top + std::max(0, int(m_rect.Height() - height) / 2);
        m_pWndCombo->SetWindowPos(nullptr, m_rect.left, top, m_rect.Width(), height,
                                  SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void CMFCToolBarComboBoxButton::OnShow(BOOL show)
{
    if (m_pWndCombo && m_pWndCombo->GetSafeHwnd())
        m_pWndCombo->ShowWindow(show ? SW_SHOWNA : SW_HIDE);
}

void CMFCToolBarComboBoxButton::OnDraw(CDC* dc, const CRect& rect, BOOL, BOOL disabled)
{
    if (m_pWndCombo && m_pWndCombo->GetSafeHwnd())
        return; // the combo box draws itself
    // Without a combo box window (the control class is not there) the button shows the
    // chosen text in a drop-list box of its own.
    const AFX_GLOBAL_DATA& data = GetGlobalData();
    CRect box = rect;
    box.DeflateRect(0, 2);
    fillSolid(dc->GetSafeHdc(), box, data.clrWindow);
    dc->Draw3dRect(&box, data.clrBarShadow, data.clrBarHilite);
    CRect arrow(box.right - 14, box.top + 1, box.right - 1, box.bottom - 1);
    fillSolid(dc->GetSafeHdc(), arrow, data.clrBarFace);
    // A triangle pointing down, three pixels in from the sides of the arrow field and four pixels
    // high around its middle.
    POINT tip[3] = {{arrow.left + 3, arrow.top + arrow.Height() / 2 - 2},
                    {arrow.right - 3, arrow.top + arrow.Height() / 2 - 2},
                    {arrow.left + arrow.Width() / 2, arrow.top + arrow.Height() / 2 + 2}};
    HBRUSH black = ::CreateSolidBrush(data.clrBarText);
    // The brush is swapped out again before it is deleted, since a selected brush cannot be
    // deleted safely.
    HGDIOBJ oldBrush = ::SelectObject(dc->GetSafeHdc(), black);
    ::Polygon(dc->GetSafeHdc(), tip, 3);
    ::SelectObject(dc->GetSafeHdc(), oldBrush);
    ::DeleteObject(black);
    // Without a selection the box stays empty. The label ends two pixels before the arrow, and
    // longer text is cut with an ellipsis.
    if (LPCSTR text = GetItem()) {
        CRect label(box.left + 3, box.top, arrow.left - 2, box.bottom);
        int oldMode = dc->SetBkMode(TRANSPARENT);
        COLORREF oldColour = dc->SetTextColor(disabled ? ::GetSysColor(COLOR_GRAYTEXT)
                                                       : data.clrWindowText);
        ::DrawText(dc->GetSafeHdc(), text, -1, &label,
                   DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX | DT_END_ELLIPSIS);
        dc->SetTextColor(oldColour);
        dc->SetBkMode(oldMode);
    }
}

// Tool bar -------------------------------------------------------------------------------

CMFCToolBar::CMFCToolBar() = default;
CMFCToolBar::~CMFCToolBar() = default;

BOOL CMFCToolBar::CreateEx(CWnd* parent, DWORD, DWORD style, CRect, UINT id)
{
    // The style carries two sets of flags: the low word holds the pane's own, including the
    // alignment, and the high word goes to the window.
    m_dwAlignment = style & CBRS_ALIGN_ANY;
    m_dwPaneStyle = style & 0xFFFF;
    if (!CWnd::CreateEx(0, paneClassName(), "",
                        (style & 0xFFFF0000) | WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                        CRect(0, 0, 100, m_nRowHeight), parent, id, nullptr))
        return FALSE;
    // Buttons inserted before the bar had a window learn of it here, which is when combo boxes are
    // made. AdjustLayout comes later so that it can place them.
    for (auto& button : m_buttons)
        button->OnChangeParentWnd(this);
    // A frame as parent registers the bar with it, at the top when the style names no side.
    if (auto* frame = dynamic_cast<CFrameWnd*>(parent))
        frame->AddControlBar(this, m_dwAlignment ? m_dwAlignment : CBRS_ALIGN_TOP);
    AdjustLayout();
    return TRUE;
}

// The bar takes ownership of the button and deletes it later. A null button gives -1; a position
// that is negative or past the end means append.
int CMFCToolBar::InsertButton(CMFCToolBarButton* button, int at)
{
    if (!button)
        return -1;
    if (at < 0 || at > int(m_buttons.size()))
        at = int(m_buttons.size());
    m_buttons.insert(m_buttons.begin() + at, std::unique_ptr<CMFCToolBarButton>(button));
    // Without a window this step is left to CreateEx.
    if (m_hWnd)
        button->OnChangeParentWnd(this);
    AdjustLayout();
    return at;
}

int CMFCToolBar::InsertSeparator(int at)
{
    return InsertButton(new CMFCToolBarButton(separatorId), at);
}

BOOL CMFCToolBar::ReplaceButton(UINT id, CMFCToolBarButton* button)
{
    int index = CommandToIndex(id);
    // On this failure the bar has not taken the new button, so it still belongs to the caller.
    if (index < 0 || !button)
        return FALSE;
    // Deletes the old button; pointers obtained from GetButton for it are no longer usable.
    m_buttons[size_t(index)].reset(button);
    if (m_hWnd)
        button->OnChangeParentWnd(this);
    AdjustLayout();
    return TRUE;
}

CMFCToolBarButton* CMFCToolBar::GetButton(int index) const
{
    if (index < 0 || index >= int(m_buttons.size()))
        return nullptr;
    return m_buttons[size_t(index)].get();
}

int CMFCToolBar::CommandToIndex(UINT id) const
{
    // Separators share ID 0, so asking for 0 finds nothing. Of several buttons with the same ID
    // the first is returned.
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i]->m_nID == id && id != separatorId)
            return int(i);
    return -1;
}

CSize CMFCToolBar::CalcFixedLayout(BOOL, BOOL horizontal)
{
    CRect parent;
    if (HWND owner = m_hWnd ? ::GetParent(m_hWnd) : nullptr)
        ::GetClientRect(owner, &parent);
    // Two pixels at either end, matching the start at 2 in AdjustLayout. Buttons of 52, 6 and 23
    // give a length of 85, which is then widened to the parent's size if that is larger.
    int length = 4;
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, GetGlobalData().fontRegular.m_hObject);
    CDC* wrapper = CDC::FromHandle(dc);
    for (auto& button : m_buttons)
        length += button->Width(wrapper);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    if (horizontal)
        return CSize(std::max(length, int(parent.Width())), m_nRowHeight + 4);
    return CSize(m_nRowHeight + 4, std::max(length, int(parent.Height())));
}

void CMFCToolBar::AdjustLayout()
{
    // Callers may change buttons before the window exists; CreateEx runs the layout once it does.
    if (!m_hWnd)
        return;
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, GetGlobalData().fontRegular.m_hObject);
    CDC* wrapper = CDC::FromHandle(dc);
    int x = 2;
    for (auto& button : m_buttons) {
        int width = button->Width(wrapper);
        // Widths of 52, 6 and 23 put the buttons at 2, 54 and 60.
        button->m_rect = CRect(x, 2, x + width, 2 + m_nRowHeight);
        // Has to follow the new rectangle: a combo-box button moves its window to it.
        button->OnMove();
        x += width;
    }
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    Invalidate(TRUE);
}

void CMFCToolBar::OnSize(UINT type, int cx, int cy)
{
    CBasePane::OnSize(type, cx, cy);
    AdjustLayout();
}

BOOL CMFCToolBar::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CMFCToolBar::OnPaint()
{
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    // Drawing goes through a memory DC, starting with a background fill over the whole client
    // area, which is why OnEraseBkgnd has nothing to do.
    CMemDC memory(paint, this);
    CDC& dc = memory.GetDC();
    CMFCVisualManager::GetInstance()->OnFillBarBackground(&dc, this, client, client);
    // The font used for measuring in AdjustLayout, so the texts fit their widths; the buttons do
    // not select one themselves.
    HGDIOBJ old = dc.SelectObject(GetGlobalData().fontRegular.m_hObject);
    for (size_t i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->OnDraw(&dc, m_buttons[i]->m_rect, int(i) == m_highlighted, FALSE);
    dc.SelectObject(old);
}

void CMFCToolBar::OnLButtonDown(UINT flags, CPoint point)
{
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i]->m_nID != separatorId && m_buttons[i]->m_rect.PtInRect(point)) {
            // A press is just remembered; the command waits for the release. Capture brings that
            // release here even when it happens outside the bar.
            m_pressed = int(i);
            SetCapture();
            return;
        }
    CBasePane::OnLButtonDown(flags, point);
}

void CMFCToolBar::OnLButtonUp(UINT flags, CPoint point)
{
    if (m_pressed < 0) {
        CBasePane::OnLButtonUp(flags, point);
        return;
    }
    int pressed = m_pressed;
    // Cleared before the capture is released and the button is called, so the press is over by the
    // time other code runs.
    m_pressed = -1;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    CMFCToolBarButton* button = m_buttons[size_t(pressed)].get();
    // Letting go outside the pressed button cancels the click, and TRUE from OnClick means that
    // the button dealt with it itself.
    if (!button->m_rect.PtInRect(point) || button->OnClick(this))
        return;
    // A plain button's command goes to the bar's owner.
    if (HWND owner = commandTarget())
        ::PostMessage(owner, WM_COMMAND, MAKEWPARAM(button->m_nID, 0), 0);
}

void CMFCToolBar::OnMouseMove(UINT flags, CPoint point)
{
    int hot = -1;
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i]->m_nID != separatorId && m_buttons[i]->m_rect.PtInRect(point))
            hot = int(i);
    // Repaints when another button, or none (-1), comes under the pointer, not on every move.
    if (hot != m_highlighted) {
        m_highlighted = hot;
        Invalidate(FALSE);
    }
    CBasePane::OnMouseMove(flags, point);
}

BOOL CMFCToolBar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Notifications of the bar's own controls (a combo box's selection) go on to the frame as
    // the button's command.
    if (lParam && CommandToIndex(LOWORD(wParam)) >= 0) {
        // Parameters go on unchanged, so the receiver still sees the notification code and the
        // control's handle.
        if (HWND owner = commandTarget())
            ::SendMessage(owner, WM_COMMAND, wParam, lParam);
        return TRUE;
    }
    return CBasePane::OnCommand(wParam, lParam);
}

HWND CMFCToolBar::commandTarget() const
{
    // An explicitly set owner comes first, then the enclosing frame, then the plain parent window;
    // without a window there is no target and nothing is sent.
    if (m_pOwner && m_pOwner->GetSafeHwnd())
        return m_pOwner->GetSafeHwnd();
    if (CFrameWnd* frame = parentFrameOf(m_hWnd))
        return frame->GetSafeHwnd();
    return m_hWnd ? ::GetParent(m_hWnd) : nullptr;
}

void CMFCToolBar::OnUpdateCmdUI(CFrameWnd*, BOOL) {}
