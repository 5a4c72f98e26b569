#include "MxVisualManager.h"

#include <filesystem>

#include "platform/sys/FileSystem.h"
#include "util/AppFolder.h"

IMPLEMENT_DYNCREATE(CMxVisualManager, CMFCVisualManagerVS2005)

namespace {

// A skin bitmap loaded from its file at every use (never cached); null when it is not there.
HBITMAP skinBitmap(const char* name)
{
    std::string path = GetSpecialFolder(FOLDER_SKIN) + name;
    if (!std::filesystem::exists(platform::sys::toFsPath(path)))
        return nullptr;
    return HBITMAP(::LoadImage(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
}

void stretch(CDC* dc, HBITMAP bitmap, const CRect& to, bool ownHeight)
{
    BITMAP info{};
    ::GetObject(bitmap, sizeof info, &info);
    HDC memory = ::CreateCompatibleDC(dc->GetSafeHdc());
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    int height = ownHeight ? info.bmHeight : to.Height();
    ::StretchBlt(dc->GetSafeHdc(), to.left, to.top, to.Width(), height, memory, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    ::DeleteObject(bitmap);
}

} // namespace

void CMxVisualManager::OnUpdateSystemColors()
{
    CMFCVisualManagerVS2005::OnUpdateSystemColors();
    m_brMenuLight.DeleteObject();
    m_brMenuLight.CreateSolidBrush(mxlook::kDarkFace);
    m_brBarBkgnd.DeleteObject();
    m_brBarBkgnd.CreateSolidBrush(mxlook::kDarkFace);
    LOGFONT font{};
    font.lfHeight = 12;
    font.lfWeight = 400;
    font.lfCharSet = ANSI_CHARSET;
    font.lfPitchAndFamily = FF_SWISS;
    std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", "宋体");
    GetGlobalData().fontRegular.DeleteObject();
    GetGlobalData().fontRegular.CreateFontIndirect(&font);
}

void CMxVisualManager::OnFillBarBackground(CDC* dc, CBasePane* bar, CRect rectClient, CRect rectClip, BOOL ncArea)
{
    if (dynamic_cast<CMFCMenuBar*>(bar))
        if (HBITMAP bitmap = skinBitmap("menu_bar_background.bmp")) {
            stretch(dc, bitmap, rectClient, true);
            return;
        }
    CMFCVisualManagerVS2005::OnFillBarBackground(dc, bar, rectClient, rectClip, ncArea);
}

void CMxVisualManager::OnDrawButtonBorder(CDC* dc, CMFCToolBarButton*, CRect rect, AFX_BUTTON_STATE state)
{
    if (state == ButtonsIsPressed || state == ButtonsIsHighlighted)
        dc->Draw3dRect(&rect, mxlook::kDarkFace, mxlook::kDarkFace);
}

void CMxVisualManager::OnHighlightMenuItem(CDC* dc, CMFCToolBarMenuButton* button, CRect rect, COLORREF& textColour)
{
    if (HBITMAP bitmap = skinBitmap("menu_hot_background.bmp")) {
        rect.DeflateRect(2, 0);
        stretch(dc, bitmap, rect, false);
        return;
    }
    CMFCVisualManagerVS2005::OnHighlightMenuItem(dc, button, rect, textColour);
}

void CMxVisualManager::OnFillHighlightedArea(CDC* dc, CRect rect, CBrush*, CMFCToolBarButton* button)
{
    auto* menuButton = dynamic_cast<CMFCToolBarMenuButton*>(button);
    bool dropped = menuButton && menuButton->IsDroppedDown() &&
                   !dynamic_cast<CMFCPopupMenuBar*>(button->m_pWndParent);
    dc->FillSolidRect(&rect, dropped ? mxlook::kDroppedHighlight : mxlook::kHighlight);
}

void CMxVisualManager::OnEraseTabsArea(CDC* dc, CRect rect, const CMFCBaseTabCtrl* tabWnd)
{
    CMFCVisualManagerVS2005::OnEraseTabsArea(dc, rect, tabWnd);
    dc->FillSolidRect(&rect, mxlook::kTabArea);
}

void CMxVisualManager::OnDrawTab(CDC* dc, CRect rectTab, int tab, BOOL active, const CMFCBaseTabCtrl* tabWnd)
{
    CRect clip;
    tabWnd->GetTabsRect(clip);
    int extra = (tab == 0 || active) ? 0 : rectTab.Height();
    if (rectTab.left + extra + 10 > clip.right || rectTab.right - 10 <= clip.left)
        return;
    bool hot = tab == tabWnd->GetHighlightedTab();
    bool bottom = tabWnd->GetLocation() == CMFCBaseTabCtrl::LOCATION_BOTTOM;
    COLORREF colour = tabWnd->GetTabBkColor(tab);
    if (colour == COLORREF(-1) && active)
        colour = GetGlobalData().clrWindow;
    if (bottom)
        rectTab.OffsetRect(0, -1);
    int h = rectTab.Height();
    POINT points[5] = {{rectTab.left, rectTab.bottom}, {rectTab.left + h, rectTab.top}, {rectTab.right - 2, rectTab.top},
                       {rectTab.right, rectTab.top + 2}, {rectTab.right, rectTab.bottom}};
    bool cut = false;
    for (POINT& p : points) {
        if (p.x > clip.right) {
            p.x = clip.right;
            cut = true;
        }
        if (bottom)
            p.y = rectTab.top + rectTab.bottom - p.y;
    }
    CRgn shape;
    shape.Attach(::CreatePolygonRgn(points, 5, WINDING));
    dc->SelectClipRgn(&shape);
    dc->ExcludeClipRect(0, clip.top, clip.left - 1, clip.bottom);
    CRect fill = rectTab;
    if (bottom)
        fill.top += 1;
    int split = fill.top + int(0.6 * fill.Height());
    CRect upper(fill.left, fill.top, fill.right, split), lower(fill.left, split, fill.right, fill.bottom);
    COLORREF c[4];
    if (active) {
        COLORREF a[4] = {RGB(65, 104, 219), RGB(45, 97, 187), RGB(45, 97, 187), RGB(65, 104, 219)};
        std::copy(a, a + 4, c);
    } else if (hot) {
        COLORREF a[4] = {RGB(119, 149, 239), RGB(37, 83, 193), RGB(49, 94, 195), RGB(24, 70, 149)};
        std::copy(a, a + 4, c);
    } else {
        COLORREF a[4] = {RGB(200, 200, 200), RGB(102, 102, 104), RGB(78, 78, 78), RGB(81, 81, 81)};
        std::copy(a, a + 4, c);
    }
    CDrawingManager drawing(*dc);
    drawing.FillGradient(upper, c[0], c[1], TRUE);
    drawing.FillGradient(lower, c[2], c[3], TRUE);
    dc->SelectClipRgn(nullptr);
    dc->ExcludeClipRect(0, clip.top, clip.left - 1, clip.bottom);
    if (tab != 0 && !active && tab != tabWnd->GetFirstVisibleTabNum())
        dc->ExcludeClipRect(clip.left, clip.top - (bottom ? 2 : 0), rectTab.left + h - 10, clip.bottom + (bottom ? 0 : 1));
    CPen outline(PS_SOLID, 1, GetGlobalData().clrBarDkShadow);
    CPen* oldPen = dc->SelectObject(&outline);
    dc->Polyline(points, 5);
    if (cut) {
        dc->MoveTo(clip.right, rectTab.top);
        dc->LineTo(clip.right, rectTab.bottom);
    }
    dc->ExcludeClipRect(rectTab.right, clip.top, clip.right + 1, clip.bottom);
    if (!bottom) {
        CPen light(PS_SOLID, 1, GetGlobalData().clrBarHilite);
        dc->SelectObject(&light);
        dc->MoveTo(rectTab.left + 1, rectTab.bottom);
        dc->LineTo(rectTab.left + h, rectTab.top + 1);
        dc->LineTo(rectTab.right - 1, rectTab.top + 1);
        dc->SelectObject(&outline);
    }
    dc->SelectObject(oldPen);
    if (active) {
        int width = std::min(rectTab.Width() - 1, clip.right - (rectTab.left + 2));
        if (bottom)
            dc->FillSolidRect(rectTab.left + 1, rectTab.top, width, 1, colour);
        else
            dc->FillSolidRect(rectTab.left + 2, rectTab.bottom, width, 1, colour);
    }
    CRect label = rectTab;
    if (!bottom) {
        label.left += h;
        label.right -= 4;
    } else {
        label.left += h + 4;
    }
    label.right = std::min(label.right, clip.right - 2);
    COLORREF oldText = dc->GetTextColor();
    if (!active)
        dc->SetTextColor(RGB(255, 255, 255));
    OnDrawTabContent(dc, label, tab, active, tabWnd, mxlook::kTabText);
    dc->SetTextColor(oldText);
    dc->SelectClipRgn(nullptr);
}

void CMxVisualManager::OnDrawSplitterBar(CDC* dc, CRect rect) { dc->FillSolidRect(&rect, mxlook::kSplitterBar); }
