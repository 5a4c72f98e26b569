// CMxVisualManager: the main program's frame look, the docking-frame VS2005 look with a dark
// menu and tool bar, blue slanted tabs and flat grey splitter bars.
#pragma once

#include "platform/afxframe.h"

namespace mxlook {
constexpr COLORREF kDarkFace = RGB(59, 60, 64);
constexpr COLORREF kLightText = RGB(238, 238, 238);
constexpr COLORREF kHighlight = RGB(43, 98, 181);
constexpr COLORREF kDroppedHighlight = RGB(30, 88, 176);
constexpr COLORREF kTabArea = RGB(222, 222, 222);
constexpr COLORREF kSplitterBar = RGB(155, 155, 155);
constexpr COLORREF kTabText = RGB(255, 255, 255);
} // namespace mxlook

class CMxVisualManager : public CMFCVisualManagerVS2005 {
    DECLARE_DYNCREATE(CMxVisualManager)
public:
    void OnUpdateSystemColors() override;
    void OnFillBarBackground(CDC* dc, CBasePane* bar, CRect rectClient, CRect rectClip, BOOL ncArea = FALSE) override;
    void OnDrawMenuBorder(CDC*, CMFCPopupMenu*, CRect) override {}
    void OnDrawMenuShadow(CDC*, const CRect&, const CRect&, int, int, int, CBitmap*, CBitmap*, COLORREF) override {}
    void OnDrawButtonBorder(CDC* dc, CMFCToolBarButton* button, CRect rect, AFX_BUTTON_STATE state) override;
    void OnHighlightMenuItem(CDC* dc, CMFCToolBarMenuButton* button, CRect rect, COLORREF& textColour) override;
    COLORREF GetMenuItemTextColor(CMFCToolBarMenuButton*, BOOL, BOOL) override { return mxlook::kLightText; }
    COLORREF GetToolbarButtonTextColor(CMFCToolBarButton*, AFX_BUTTON_STATE) override { return mxlook::kLightText; }
    void OnFillHighlightedArea(CDC* dc, CRect rect, CBrush* brush, CMFCToolBarButton* button) override;
    void OnEraseTabsArea(CDC* dc, CRect rect, const CMFCBaseTabCtrl* tabWnd) override;
    void OnDrawTab(CDC* dc, CRect rectTab, int tab, BOOL active, const CMFCBaseTabCtrl* tabWnd) override;
    void OnDrawSplitterBar(CDC* dc, CRect rect) override;
};
