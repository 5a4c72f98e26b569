// The visual manager (plain VS2005 look) with every drawing hook, the shared interface data
// and the drawing manager's gradients.
#include <algorithm>
#include <cstring>
#include <mutex>

#include "FramesInternal.h"
#include "platform/menuwindow.h"

// Draws bars, menus, tabs, captions and splitters through one current manager object, made on
// first use and replaceable at run time. The pop-up menus reach it through a small adapter that
// wraps their raw DC and menu handle in MFC objects. Colours and fonts come from one shared data
// object, which has to be refreshed before a manager rebuilds the brushes derived from it. So
// creating or replacing a manager is followed by OnUpdateSystemColors and then by installing the
// adapter. The gradient and shadow helpers keep no state here and draw on the DC they were given.
IMPLEMENT_DYNCREATE(CMFCVisualManager, CObject)
IMPLEMENT_DYNCREATE(CMFCVisualManagerOffice2003, CMFCVisualManager)
IMPLEMENT_DYNCREATE(CMFCVisualManagerVS2005, CMFCVisualManagerOffice2003)

namespace platform::frames {

// FillRect leaves out the right and bottom edges, so neighbouring rectangles that share an edge
// tile without overlap. FillGradient depends on this for its one-pixel bands.
void fillSolid(HDC dc, const RECT& rect, COLORREF colour)
{
    HBRUSH brush = ::CreateSolidBrush(colour);
    ::FillRect(dc, &rect, brush);
    ::DeleteObject(brush);
}

namespace {

// Moves numerator/denominator of the way from a to b, channel by channel. The sums are done in
// int, so falling channels work too: from 200 to 100 at 1/4 gives 200 + (-100) * 1 / 4 = 175. A
// denominator of 0 is treated as 1.
COLORREF blend(COLORREF a, COLORREF b, int numerator, int denominator)
{
    auto mix = [&](int x, int y) { return x + (y - x) * numerator / std::max(1, denominator); };
    return RGB(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)),
               mix(GetBValue(a), GetBValue(b)));
}

// Uses the pen selected in the DC. LineTo does not draw the end point, so callers pass an end one
// pixel beyond the last one they want.
void line(HDC dc, int x1, int y1, int x2, int y2)
{
    ::MoveToEx(dc, x1, y1, nullptr);
    ::LineTo(dc, x2, y2);
}

// The drawn pop-up menus paint through the current visual manager: the background as the
// bar background of a pop-up menu bar, the border, the item text colour and the highlight.
class FrameMenuLook final : public platform::MenuLook {
public:
    bool fillBackground(HDC dc, HMENU, const RECT& client) override
    {
        CDC wrapper;
        // The DC belongs to the menu code. It has to be detached again before the wrapper goes out
        // of scope, because a CDC deletes the DC it still holds.
        wrapper.Attach(dc);
        // A temporary bar stands in for the menu's own. Its type is what matters: the Office 2003
        // look tests for CMFCPopupMenuBar to choose the menu brush over the bar brush.
        CMFCPopupMenuBar bar;
        CMFCVisualManager::GetInstance()->OnFillBarBackground(&wrapper, &bar, client, client);
        wrapper.Detach();
        return true;
    }
    bool drawBorder(HDC dc, HMENU menu, const RECT& client) override
    {
        CDC wrapper;
        wrapper.Attach(dc);
        CMFCPopupMenu popup;
        popup.m_hMenu = menu;
        CMFCVisualManager::GetInstance()->OnDrawMenuBorder(&wrapper, &popup, client);
        wrapper.Detach();
        return true;
    }
    bool itemTextColour(HMENU menu, UINT id, const std::string& text, bool highlighted,
                        bool disabled, COLORREF& colour) override
    {
        CMFCPopupMenuBar bar;
        CMFCToolBarMenuButton button(id, -1, text.c_str());
        // The manager's hooks expect a toolbar menu button, so one is built for the call with the
        // item's id, text, menu and a parent bar. It lives only until this method returns.
        button.m_hMenu = menu;
        button.m_pWndParent = &bar;
        colour = CMFCVisualManager::GetInstance()->GetMenuItemTextColor(&button, highlighted,
                                                                        disabled);
        return true;
    }
    bool highlightItem(HDC dc, HMENU menu, UINT id, const std::string& text, const RECT& item,
                       COLORREF& textColour) override
    {
        CDC wrapper;
        wrapper.Attach(dc);
        CMFCPopupMenuBar bar;
        CMFCToolBarMenuButton button(id, -1, text.c_str());
        button.m_hMenu = menu;
        button.m_pWndParent = &bar;
        // Unlike the text colour query, highlighting also hands over the item's position, both in
        // the button and as the rectangle to fill.
        button.m_rect = item;
        CMFCVisualManager::GetInstance()->OnHighlightMenuItem(&wrapper, &button, item,
                                                              textColour);
        wrapper.Detach();
        return true;
    }
};

// Once a visual manager exists, the drawn menus use it.
void installMenuLook()
{
    // Static, because setMenuLook gets only a pointer and the object has to outlive this call.
    // Repeated calls pass the same object, which looks up the current manager on each use and so
    // needs no update after a swap.
    static FrameMenuLook look;
    platform::setMenuLook(&look);
}

} // namespace
} // namespace platform::frames

using namespace platform::frames;

// Shared interface data ------------------------------------------------------------------

AFX_GLOBAL_DATA::AFX_GLOBAL_DATA()
{
    // Runs inside the first GetGlobalData call, so nothing called from here may go through
    // GetGlobalData again. Both helpers work on the members directly.
    UpdateSysColors();
    LOGFONT font{};
    // A negative height asks for the character height without internal leading, here 12 units.
    font.lfHeight = -12;
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    std::strcpy(font.lfFaceName, "宋体");
    SetMenuFont(&font, TRUE);
}

void AFX_GLOBAL_DATA::UpdateSysColors()
{
    // The bar and button names share one system colour here, so they stay equal after a refresh.
    clrBarFace = clrBtnFace = ::GetSysColor(COLOR_BTNFACE);
    clrBarShadow = clrBtnShadow = ::GetSysColor(COLOR_BTNSHADOW);
    clrBarDkShadow = clrBtnDkShadow = ::GetSysColor(COLOR_3DDKSHADOW);
    clrBarLight = ::GetSysColor(COLOR_3DLIGHT);
    clrBarHilite = clrBtnHilite = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    clrBarText = clrBtnText = ::GetSysColor(COLOR_BTNTEXT);
    clrWindow = ::GetSysColor(COLOR_WINDOW);
    clrWindowText = ::GetSysColor(COLOR_WINDOWTEXT);
    clrHilite = ::GetSysColor(COLOR_HIGHLIGHT);
    clrTextHilite = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
    clrActiveCaption = ::GetSysColor(COLOR_ACTIVECAPTION);
    clrCaptionText = ::GetSysColor(COLOR_CAPTIONTEXT);
    // A brush keeps the colour it was created with, so it has to be remade after the colours above
    // are read. The old handle is released first, as the wrapper holds just one.
    brBarFace.DeleteObject();
    brBarFace.CreateSolidBrush(clrBarFace);
    brBtnFace.DeleteObject();
    brBtnFace.CreateSolidBrush(clrBtnFace);
    brWindow.DeleteObject();
    brWindow.CreateSolidBrush(clrWindow);
}

// Derives the bold and small fonts from the given one and measures the text height. A null font
// leaves the present fonts and height as they were.
void AFX_GLOBAL_DATA::SetMenuFont(const LOGFONT* logFont, BOOL)
{
    if (!logFont)
        return;
    fontRegular.DeleteObject();
    fontRegular.CreateFontIndirect(logFont);
    LOGFONT bold = *logFont;
    bold.lfWeight = FW_BOLD;
    fontBold.DeleteObject();
    fontBold.CreateFontIndirect(&bold);
    LOGFONT small = *logFont;
    // Five sixths of the regular size with the sign kept: -12 becomes -10.
    small.lfHeight = logFont->lfHeight * 5 / 6;
    fontSmall.DeleteObject();
    fontSmall.CreateFontIndirect(&small);
    // Measuring needs a DC with the font selected, and a memory DC will do as nothing is drawn.
    // The old font goes back before the DC is deleted, leaving fontRegular free to be deleted
    // later.
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, fontRegular.m_hObject);
    TEXTMETRIC metrics{};
    ::GetTextMetrics(dc, &metrics);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    m_nTextHeightHorz = metrics.tmHeight + metrics.tmExternalLeading;
}

AFX_GLOBAL_DATA& GetGlobalData()
{
    // Built on first use and never deleted, so destructors that run at program exit can still read
    // it.
    static AFX_GLOBAL_DATA* data = new AFX_GLOBAL_DATA;
    return *data;
}

// Drawing manager ------------------------------------------------------------------------

void CDrawingManager::FillGradient(CRect rect, COLORREF start, COLORREF finish, BOOL horizontal,
                                   int startFlatPercentage, int endFlatPercentage)
{
    if (rect.IsRectEmpty())
        return;
    HDC dc = m_dc.GetSafeHdc();
    // "Horizontal" means horizontal bands, so the colour then changes from top to bottom and the
    // length is the height.
    int length = horizontal ? rect.Height() : rect.Width();
    int flatStart = length * std::clamp(startFlatPercentage, 0, 100) / 100;
    int flatEnd = length * std::clamp(endFlatPercentage, 0, 100) / 100;
    // The part between the two flat ends, at least 1. With length 100 and flat ends of 10 and 20
    // percent, rows 0 to 10 have the start colour, row 79 reaches the finish colour and rows 80 to
    // 99 keep it.
    int ramp = std::max(1, length - flatStart - flatEnd);
    // One solid line per step from `start` at the top (left) to `finish` at the bottom (right).
    for (int i = 0; i < length; ++i) {
        int step = std::clamp(i - flatStart, 0, ramp - 1);
        COLORREF colour = ramp == 1 ? start : blend(start, finish, step, ramp - 1);
        // Tested last, so the finish colour wins when the flat parts overlap: with 60 and 60
        // percent of 100 rows, rows 0 to 39 get the start colour and the rest the finish colour.
        if (i >= length - flatEnd)
            colour = finish;
        RECT band = horizontal ? RECT{rect.left, rect.top + i, rect.right, rect.top + i + 1}
                               : RECT{rect.left + i, rect.top, rect.left + i + 1, rect.bottom};
        fillSolid(dc, band, colour);
    }
}

void CDrawingManager::Fill4ColorsGradient(CRect rect, COLORREF start1, COLORREF finish1,
                                          COLORREF start2, COLORREF finish2, BOOL horizontal,
                                          int percentage)
{
    // Two gradients that meet at a shared edge: a height of 40 at 50 percent splits 20 pixels
    // below the top. At 0 or 100 percent one part is empty and FillGradient skips it.
    CRect first = rect, second = rect;
    if (horizontal) {
        first.bottom = second.top = rect.top + rect.Height() * percentage / 100;
    } else {
        first.right = second.left = rect.left + rect.Width() * percentage / 100;
    }
    FillGradient(first, start1, finish1, horizontal);
    FillGradient(second, start2, finish2, horizontal);
}

// The percentage scales brightness and is not an opacity. 100 keeps the colour, 50 turns 200 into
// 100, and 150 would give 300, which is capped at 255.
COLORREF CDrawingManager::PixelAlpha(COLORREF source, int percent)
{
    auto scale = [percent](int value) { return std::min(255, value * percent / 100); };
    return RGB(scale(GetRValue(source)), scale(GetGValue(source)), scale(GetBValue(source)));
}

// Darkens pixels already in the DC, just outside the right and bottom edges, so the background
// must be painted first. The bands start depth pixels in from the top and left, which makes the
// shadow look offset. The two inner loops share no pixel, so none is darkened twice.
void CDrawingManager::DrawShadow(CRect rect, int depth, int minBrightness, int maxBrightness)
{
    HDC dc = m_dc.GetSafeHdc();
    for (int i = 0; i < depth; ++i) {
        // Brightness falls with distance from the rectangle. With depth 4 and a range of 60 to
        // 100, the bands get 100, 90, 80 and 70 percent; the minimum itself is not reached.
        int percent = maxBrightness + (minBrightness - maxBrightness) * i / std::max(1, depth);
        // Right and bottom bands darken what is below them.
        for (int y = rect.top + depth; y < rect.bottom + i; ++y) {
            COLORREF under = ::GetPixel(dc, rect.right + i, y);
            ::SetPixel(dc, rect.right + i, y, PixelAlpha(under, percent));
        }
        for (int x = rect.left + depth; x < rect.right + i; ++x) {
            COLORREF under = ::GetPixel(dc, x, rect.bottom + i);
            ::SetPixel(dc, x, rect.bottom + i, PixelAlpha(under, percent));
        }
    }
}

// Visual manager -------------------------------------------------------------------------

CMFCVisualManager::CMFCVisualManager() = default;
CMFCVisualManager::~CMFCVisualManager() = default;

// Returns a reference to the pointer, so GetInstance, SetDefaultManager and DestroyInstance can
// all replace the one shared value.
CMFCVisualManager*& CMFCVisualManager::instance()
{
    static CMFCVisualManager* current = nullptr;
    return current;
}

CMFCVisualManager* CMFCVisualManager::GetInstance()
{
    // Also taken after DestroyInstance, so a later call brings back the VS2005 look, not the one
    // that was destroyed.
    if (!instance()) {
        instance() = new CMFCVisualManagerVS2005;
        instance()->OnUpdateSystemColors();
        installMenuLook();
    }
    return instance();
}

// Replaces the current manager by one made from its runtime class. On failure it returns FALSE and
// the old manager stays in use.
BOOL CMFCVisualManager::SetDefaultManager(const CRuntimeClass* managerClass)
{
    if (!managerClass || !managerClass->IsDerivedFrom(RUNTIME_CLASS(CMFCVisualManager)))
        return FALSE;
    CObject* made = managerClass->CreateObject();
    auto* manager = dynamic_cast<CMFCVisualManager*>(made);
    // Null when the class could not make an object or made one of another type. Deleting a null
    // pointer does nothing, so both cases share this path.
    if (!manager) {
        delete made;
        return FALSE;
    }
    // The old manager goes only once the new one exists. Pointers obtained earlier from
    // GetInstance are invalid from here on, so callers should fetch it anew instead of storing it.
    delete instance();
    instance() = manager;
    manager->OnUpdateSystemColors();
    installMenuLook();
    // Every frame window redraws in the new look.
    ::RedrawWindow(nullptr, nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    return TRUE;
}

void CMFCVisualManager::DestroyInstance()
{
    // The menus are cut off first. A menu drawn through the adapter after the delete would call
    // GetInstance and create a new manager.
    platform::setMenuLook(nullptr);
    delete instance();
    instance() = nullptr;
}

void CMFCVisualManager::OnUpdateSystemColors()
{
    GetGlobalData().UpdateSysColors();
}

void CMFCVisualManager::OnFillBarBackground(CDC* dc, CBasePane*, CRect rectClient, CRect, BOOL)
{
    fillSolid(dc->GetSafeHdc(), rectClient, GetGlobalData().clrBarFace);
}

void CMFCVisualManager::OnDrawMenuBorder(CDC* dc, CMFCPopupMenu*, CRect rect)
{
    HBRUSH brush = ::CreateSolidBrush(GetGlobalData().clrBarDkShadow);
    ::FrameRect(dc->GetSafeHdc(), &rect, brush);
    ::DeleteObject(brush);
}

// Only the client rectangle and the depth are used; the brightness range is left to DrawShadow's
// defaults.
void CMFCVisualManager::OnDrawMenuShadow(CDC* dc, const CRect& client, const CRect&, int depth,
                                         int, int, CBitmap*, CBitmap*, COLORREF)
{
    CDrawingManager(*dc).DrawShadow(client, depth);
}

void CMFCVisualManager::OnDrawButtonBorder(CDC* dc, CMFCToolBarButton*, CRect rect,
                                           AFX_BUTTON_STATE state)
{
    if (state == ButtonsIsRegular)
        return;
    // Light at the top left looks raised. Pressed swaps the two colours so the button looks
    // sunken, and the other non-regular states are drawn raised.
    COLORREF topLeft = state == ButtonsIsPressed ? GetGlobalData().clrBarShadow
                                                 : GetGlobalData().clrBarHilite;
    COLORREF bottomRight = state == ButtonsIsPressed ? GetGlobalData().clrBarHilite
                                                     : GetGlobalData().clrBarShadow;
    dc->Draw3dRect(&rect, topLeft, bottomRight);
}

void CMFCVisualManager::OnHighlightMenuItem(CDC* dc, CMFCToolBarMenuButton*, CRect rect,
                                            COLORREF& textColour)
{
    fillSolid(dc->GetSafeHdc(), rect, GetGlobalData().clrHilite);
    textColour = GetGlobalData().clrTextHilite;
}

COLORREF CMFCVisualManager::GetMenuItemTextColor(CMFCToolBarMenuButton*, BOOL highlighted,
                                                 BOOL disabled)
{
    // Checked before the highlight, so a disabled item stays grey under the cursor.
    if (disabled)
        return ::GetSysColor(COLOR_GRAYTEXT);
    return highlighted ? GetGlobalData().clrTextHilite : GetGlobalData().clrBarText;
}

COLORREF CMFCVisualManager::GetToolbarButtonTextColor(CMFCToolBarButton*, AFX_BUTTON_STATE)
{
    return GetGlobalData().clrBarText;
}

void CMFCVisualManager::OnFillHighlightedArea(CDC* dc, CRect rect, CBrush* brush,
                                              CMFCToolBarButton*)
{
    if (brush && brush->m_hObject)
        ::FillRect(dc->GetSafeHdc(), &rect, HBRUSH(brush->m_hObject));
    else
        fillSolid(dc->GetSafeHdc(), rect, GetGlobalData().clrBarLight);
}

void CMFCVisualManager::OnEraseTabsArea(CDC* dc, CRect rect, const CMFCBaseTabCtrl*)
{
    fillSolid(dc->GetSafeHdc(), rect, GetGlobalData().clrBarFace);
}

COLORREF CMFCVisualManager::GetTabTextColor(const CMFCBaseTabCtrl*, int, BOOL)
{
    return GetGlobalData().clrBarText;
}

// The plain slanted tab: a polygon filled with the tab's colour (window colour when active),
// outlined with the dark shadow, the label after the slant.
void CMFCVisualManager::OnDrawTab(CDC* dc, CRect rectTab, int tab, BOOL active,
                                  const CMFCBaseTabCtrl* tabWnd)
{
    HDC hdc = dc->GetSafeHdc();
    bool bottom = tabWnd->GetLocation() == CMFCBaseTabCtrl::LOCATION_BOTTOM;
    int h = rectTab.Height();
    COLORREF fill = tabWnd->GetTabBkColor(tab);
    // A colour of -1 means the tab has none of its own.
    if (fill == COLORREF(-1))
        fill = active ? GetGlobalData().clrWindow : GetGlobalData().clrBarFace;
    // For a tab from (0,0) to (100,20) the slant runs from (0,20) to (20,0), and the corner at the
    // top right is cut from (98,0) to (100,2).
    POINT points[5] = {{rectTab.left, rectTab.bottom},
                       {rectTab.left + h, rectTab.top},
                       {rectTab.right - 2, rectTab.top},
                       {rectTab.right, rectTab.top + 2},
                       {rectTab.right, rectTab.bottom}};
    // Tabs below the pages are mirrored top to bottom: y becomes top + bottom - y, so 20 turns
    // into 0 and 0 into 20.
    if (bottom)
        for (POINT& p : points)
            p.y = rectTab.top + rectTab.bottom - p.y;
    HBRUSH brush = ::CreateSolidBrush(fill);
    HPEN pen = ::CreatePen(PS_SOLID, 1, GetGlobalData().clrBarDkShadow);
    HGDIOBJ oldBrush = ::SelectObject(hdc, brush);
    HGDIOBJ oldPen = ::SelectObject(hdc, pen);
    ::Polygon(hdc, points, 5);
    ::SelectObject(hdc, oldBrush);
    ::SelectObject(hdc, oldPen);
    ::DeleteObject(brush);
    ::DeleteObject(pen);
    CRect label = rectTab;
    label.left += h;
    label.right -= 4;
    OnDrawTabContent(dc, label, tab, active, tabWnd, GetTabTextColor(tabWnd, tab, active));
}

// Draws just the label, so a look with its own tab shape can reuse it. Without a label it returns
// before touching the DC, and otherwise it restores the font, background mode and text colour.
void CMFCVisualManager::OnDrawTabContent(CDC* dc, CRect rectTab, int tab, BOOL active,
                                         const CMFCBaseTabCtrl* tabWnd, COLORREF textColour)
{
    std::string label;
    if (!tabWnd->GetTabLabel(tab, label))
        return;
    HDC hdc = dc->GetSafeHdc();
    HGDIOBJ oldFont = ::SelectObject(hdc, (active && tabWnd->m_bBoldActive)
                                              ? GetGlobalData().fontBold.m_hObject
                                              : GetGlobalData().fontRegular.m_hObject);
    int oldMode = ::SetBkMode(hdc, TRANSPARENT);
    COLORREF oldColour = ::SetTextColor(hdc, textColour);
    ::DrawText(hdc, label.c_str(), int(label.size()), &rectTab,
               DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    ::SetTextColor(hdc, oldColour);
    ::SetBkMode(hdc, oldMode);
    ::SelectObject(hdc, oldFont);
}

void CMFCVisualManager::OnDrawCaptionBar(CDC* dc, CDockablePane* pane, CRect caption, BOOL active)
{
    HDC hdc = dc->GetSafeHdc();
    fillSolid(hdc, caption, active ? GetGlobalData().clrActiveCaption
                                   : GetGlobalData().clrBarShadow);
    HPEN pen = ::CreatePen(PS_SOLID, 1, GetGlobalData().clrBarDkShadow);
    HGDIOBJ oldPen = ::SelectObject(hdc, pen);
    line(hdc, caption.left, caption.bottom - 1, caption.right, caption.bottom - 1);
    ::SelectObject(hdc, oldPen);
    ::DeleteObject(pen);
    CRect text = caption;
    text.DeflateRect(4, 0);
    // Kept free even when the pane has no close box. In a caption from 0 to 200 the text runs from
    // 4 to 180 and the cross from 187 to 193.
    text.right -= 16; // the close box
    HGDIOBJ oldFont = ::SelectObject(hdc, GetGlobalData().fontRegular.m_hObject);
    int oldMode = ::SetBkMode(hdc, TRANSPARENT);
    COLORREF oldColour = ::SetTextColor(hdc, active ? GetGlobalData().clrCaptionText
                                                    : GetGlobalData().clrWindow);
    ::DrawText(hdc, pane->m_strCaption.c_str(), int(pane->m_strCaption.size()), &text,
               DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS | DT_NOPREFIX);
    // Close box: a small cross at the right.
    if (pane->CanBeClosed()) {
        int cx = caption.right - 10, cy = caption.top + caption.Height() / 2;
        HPEN cross = ::CreatePen(PS_SOLID, 1, active ? GetGlobalData().clrCaptionText
                                                     : GetGlobalData().clrWindow);
        HGDIOBJ oldCross = ::SelectObject(hdc, cross);
        // The +4 and -4 ends make up for the end point LineTo leaves out, so both strokes cover
        // seven pixels around the centre.
        line(hdc, cx - 3, cy - 3, cx + 4, cy + 4);
        line(hdc, cx + 3, cy - 3, cx - 4, cy + 4);
        ::SelectObject(hdc, oldCross);
        ::DeleteObject(cross);
    }
    ::SetTextColor(hdc, oldColour);
    ::SetBkMode(hdc, oldMode);
    ::SelectObject(hdc, oldFont);
}

void CMFCVisualManager::OnDrawSplitterBar(CDC* dc, CRect rect)
{
    fillSolid(dc->GetSafeHdc(), rect, GetGlobalData().clrBarFace);
}

void CMFCVisualManager::OnFillSplitterBackground(CDC* dc, CRect rect)
{
    fillSolid(dc->GetSafeHdc(), rect, GetGlobalData().clrBarFace);
}

// The Office 2003 / VS2005 look keeps its own menu and bar brushes.
void CMFCVisualManagerOffice2003::OnUpdateSystemColors()
{
    // The base call has to come first, as it refreshes the shared colours that the two brushes
    // below are made from.
    CMFCVisualManager::OnUpdateSystemColors();
    m_brMenuLight.DeleteObject();
    m_brMenuLight.CreateSolidBrush(GetGlobalData().clrWindow);
    m_brBarBkgnd.DeleteObject();
    m_brBarBkgnd.CreateSolidBrush(GetGlobalData().clrBarFace);
}

void CMFCVisualManagerOffice2003::OnFillBarBackground(CDC* dc, CBasePane* bar, CRect rectClient,
                                                      CRect rectClip, BOOL ncArea)
{
    // Without a bar brush, as before the first OnUpdateSystemColors, the plain fill of the base
    // class is used.
    if (!m_brBarBkgnd.m_hObject) {
        CMFCVisualManager::OnFillBarBackground(dc, bar, rectClient, rectClip, ncArea);
        return;
    }
    // Pop-up menu bars get the window-coloured brush; other bars, and a null bar, get the bar
    // brush.
    bool popupMenu = bar && dynamic_cast<CMFCPopupMenuBar*>(bar);
    ::FillRect(dc->GetSafeHdc(), &rectClient,
               HBRUSH(popupMenu && m_brMenuLight.m_hObject ? m_brMenuLight.m_hObject
                                                           : m_brBarBkgnd.m_hObject));
}
