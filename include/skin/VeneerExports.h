// Every exported function of the skin library beyond those of VeneerApi.h: attachment, frames,
// colours, layout, menus, store queries, the per-control setters and the element and cell
// exports. Text arguments below 0x10000 read as empty; results are 1 or 0 unless noted.
#pragma once

#include <string>

#include "platform/commctrl.h"
#include "platform/wintypes.h"
#include "skin/SkinEngine.h"
#include "skin/VeneerApi.h"

class CSkinDrawImage;

// The image item named by the path: the store's, or a new one read from the file when first
// drawn and kept in the store under the path.
CSkinDrawImage* RegisterImageFile(const std::string& path);
// The same decoded at once (PNG or icon by the ending), kept under the upper-cased path.
CSkinDrawImage* RegisterImageFileNow(const std::string& path);

// The window procedure of the frame shadow windows (class "ComboLBox ", registered at load).
LRESULT CALLBACK SkinShadowWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

extern "C" {
int Veneer_SubclassWindow(HWND window, const char* name);
int Veneer_SubclassWindowEx(HWND window, int kind, const char* name);
int Veneer_SubclassFrameEx(HWND window, const char* name);
int Veneer_UnsubclassWindow(HWND window);
int Veneer_UpdateChildControlSkin(HWND window);
int Veneer_RefreshAllControls();
int Veneer_EnableHookSkin(BOOL enable);
// Every dialog of the calling thread skinned as it first shows (SkinDialogsWhenShown).
int Veneer_SkinDialogsWhenShown(BOOL enable);
// The window keeps the skin off: the host's hooks leave it (and its children) unskinned.
int Veneer_KeepSkinOff(HWND window);
int Veneer_GetLastError();
int Veneer_SetMsgCallbackFunction(SkinMsgCallback callback);

int Veneer_EnableAero(HWND window, BOOL enable);
int Veneer_SetAeroAttribute(HWND window, int p1, int p2, int p3, int p4, int red, int green, int blue);
int Veneer_EnableTitleMenuBar(HWND window, BOOL flag);
int Veneer_SetFrameEnableSkin(HWND window, BOOL flag);
int Veneer_SetFrameTitleText(HWND window, const char* text);
int Veneer_SetScrollBarSkin(HWND window, HBITMAP bitmap);

int Veneer_SetHSB(int hue, int saturation, int brightness);
COLORREF Veneer_SetColorHSB(COLORREF colour);
int Veneer_SetBitmapHSB(HBITMAP bitmap, COLORREF key);

int Veneer_SetLayoutWindowPos(HWND window, int left, int top, int right, int bottom);
int Veneer_SetLayoutMainFrame(HWND window);
int Veneer_RemoveLayoutPos(HWND window);

int Veneer_Menu_SetCurrentSkin(const char* name);
int Veneer_Menu_SetItemImage(const char* command, const char* image, BOOL fromSkin);
int Veneer_Menu_RemoveItem(const char* command);
int Veneer_Menu_GetImageItemCount();

HFONT Veneer_UI_GetFont(const char* name);
HBITMAP Veneer_UI_GetBitmapHandle(const char* name);
int Veneer_UI_GetResourceItem(int kind, const char* name);
int Veneer_UI_DeleteImageItem(const char* name);
int Veneer_UI_DrawBack(HWND window, HDC dc, int x, int y, int width, int height, int alpha);
int Veneer_UI_StretchBlt(const char* name, HDC dc, int x, int y, int width, int height);
int Veneer_UI_StretchBltEx(const char* path, HDC dc, int x, int y, int width, int height);

int Veneer_Button_SetFont(HWND window, const char* name, BOOL redraw);
int Veneer_Check_SetFont(HWND window, const char* name, BOOL redraw);
int Veneer_Radio_SetFont(HWND window, const char* name, BOOL redraw);
int Veneer_GroupBox_SetFont(HWND window, const char* name, BOOL redraw);
int Veneer_TabCtrl_SetFont(HWND window, const char* name, BOOL redraw);
int Veneer_Button_SetFontEx(HWND window, HFONT font, BOOL redraw);
int Veneer_Check_SetFontEx(HWND window, HFONT font, BOOL redraw);
int Veneer_Radio_SetFontEx(HWND window, HFONT font, BOOL redraw);
int Veneer_GroupBox_SetFontEx(HWND window, HFONT font, BOOL redraw);
int Veneer_TabCtrl_SetFontEx(HWND window, HFONT font, BOOL redraw);
int Veneer_Edit_SetFontEx(HWND window, HFONT font, BOOL redraw);
int Veneer_Edit_SetFont(HWND window, const char* name, BOOL redraw);
int Veneer_Static_SetFont(HWND window, const char* name, BOOL redraw);
int Veneer_Static_SetFontEx(HWND window, HFONT font, BOOL redraw);
int Veneer_ComboBox_SetFont(HWND window, const char* name, BOOL redraw);
int Veneer_ComboBox_SetFontEx(HWND window, HFONT font, BOOL redraw);
int Veneer_Button_SetCursor(HWND window, HCURSOR cursor);
int Veneer_Check_SetCursor(HWND window, HCURSOR cursor);
int Veneer_Radio_SetCursor(HWND window, HCURSOR cursor);
int Veneer_Static_SetCursor(HWND window, HCURSOR cursor);
int Veneer_Button_SetToolTipText(HWND window, const char* text);
int Veneer_Check_SetToolTipText(HWND window, const char* text);
int Veneer_Radio_SetToolTipText(HWND window, const char* text);
int Veneer_Static_SetToolTipText(HWND window, const char* text);
int Veneer_Button_EnableLockState(HWND window, BOOL lock);
int Veneer_Static_SetTextColor(HWND window, COLORREF colour, BOOL redraw);
int Veneer_Edit_SetTextColor(HWND window, COLORREF colour, BOOL redraw);
int Veneer_Edit_SetBackgroundColor(HWND window, COLORREF normal, COLORREF disabled, BOOL redraw);
int Veneer_ComboBox_SetTextColor(HWND window, COLORREF colour);
int Veneer_GroupBox_SetTextColor(HWND window, COLORREF colour, BOOL redraw);
int Veneer_GroupBox_SetBorderColor(HWND window, COLORREF colour, BOOL redraw);
int Veneer_GroupBox_SetRoundRgn(HWND window, int rounding, BOOL redraw);
int Veneer_GroupBox_SetLogoImage(HWND window, const char* name, BOOL redraw);
int Veneer_GroupBox_SetLogoImageEx(HWND window, const char* path, BOOL redraw);
int Veneer_GroupBox_SetTitleText(HWND window, const char* text);
int Veneer_TabCtrl_SetItemImage(HWND window, int item, const char* name, BOOL redraw);
int Veneer_TabCtrl_SetItemImageEx(HWND window, int item, const char* path, BOOL redraw);

int Veneer_DirectUI_SetSubItemValue(HWND window, const char* sub, const char* value, BOOL redraw);
int Veneer_DirectUI_SetSubItemImage(HWND window, const char* sub, const char* path, BOOL redraw);
int Veneer_DirectUI_SetSubItemVisible(HWND window, const char* sub, BOOL visible, BOOL redraw);
int Veneer_DirectUI_SetSubItemPlayAnimate(HWND window, const char* sub, BOOL play);
int Veneer_DirectUI_SetEventItemSubItemValue(HWND window, const char* event, const char* sub, const char* value,
                                             BOOL redraw);
int Veneer_DirectUI_SetEventItemSubItemImage(HWND window, const char* event, const char* sub, const char* path,
                                             BOOL redraw);
int Veneer_DirectUI_SetEventItemSubItemVisible(HWND window, const char* event, const char* sub, BOOL visible,
                                               BOOL redraw);
int Veneer_DirectUI_SetEventItemSubItemPlayAnimate(HWND window, const char* event, const char* sub, BOOL play);
int Veneer_DirectUI_SetDrawItemSubItemValue(HWND window, const char* draw, const char* sub, const char* value,
                                            BOOL redraw);
int Veneer_DirectUI_SetDrawItemSubItemImage(HWND window, const char* draw, const char* sub, const char* path,
                                            BOOL redraw);
int Veneer_DirectUI_SetDrawItemSubItemVisible(HWND window, const char* draw, const char* sub, BOOL visible,
                                              BOOL redraw);
int Veneer_DirectUI_SetDrawItemSubItemPlayAnimate(HWND window, const char* draw, const char* sub, BOOL play);
int Veneer_DirectUI_SetDrawItemEventItemSubItemValue(HWND window, const char* draw, const char* event,
                                                     const char* sub, const char* value, BOOL redraw);
int Veneer_DirectUI_SetDrawItemEventItemSubItemImage(HWND window, const char* draw, const char* event,
                                                     const char* sub, const char* path, BOOL redraw);
int Veneer_DirectUI_SetDrawItemEventItemSubItemVisible(HWND window, const char* draw, const char* event,
                                                       const char* sub, BOOL visible, BOOL redraw);
int Veneer_DirectUI_SetDrawItemEventItemSubItemPlayAnimate(HWND window, const char* draw, const char* event,
                                                           const char* sub, BOOL play);

int Veneer_HeaderCtrl_SetDrawItemSkin(HWND window, int item, const char* draw, BOOL redraw);
int Veneer_HeaderCtrl_SetDrawItemSubItemValue(HWND window, int item, const char* sub, const char* value, BOOL redraw);
int Veneer_HeaderCtrl_SetDrawItemSubItemImage(HWND window, int item, const char* sub, const char* path, BOOL redraw);
int Veneer_HeaderCtrl_SetDrawItemSubItemVisible(HWND window, int item, const char* sub, BOOL visible, BOOL redraw);
int Veneer_HeaderCtrl_SetDrawItemEventItemValue(HWND window, int item, const char* event, const char* sub, const char* value,
    BOOL redraw);
int Veneer_HeaderCtrl_SetDrawItemEventItemImage(HWND window, int item, const char* event, const char* sub, const char* path,
    BOOL redraw);
int Veneer_HeaderCtrl_SetDrawItemEventItemVisible(HWND window, int item, const char* event, const char* sub, BOOL visible,
    BOOL redraw);
int Veneer_HeaderCtrl_CreateItemProgressCtrl(HWND window, int item, int x, int y, int width, int height, const char* skin,
    BOOL redraw);
int Veneer_HeaderCtrl_GetItemProgressPos(HWND window, int item);
int Veneer_HeaderCtrl_SetItemProgressCtrlVisible(HWND window, int item, BOOL visible, BOOL redraw);
int Veneer_HeaderCtrl_SetItemProgressPos(HWND window, int item, int position, BOOL redraw);
int Veneer_HeaderCtrl_SetItemProgressRange(HWND window, int item, int lower, int upper, BOOL redraw);

int Veneer_ListBox_SetDrawItemSkin(HWND window, int item, const char* draw, BOOL redraw);
int Veneer_ListBox_SetDrawItemSubItemValue(HWND window, int item, const char* sub, const char* value, BOOL redraw);
int Veneer_ListBox_SetDrawItemSubItemImage(HWND window, int item, const char* sub, const char* path, BOOL redraw);
int Veneer_ListBox_SetDrawItemSubItemVisible(HWND window, int item, const char* sub, BOOL visible, BOOL redraw);
int Veneer_ListBox_SetDrawItemEventItemValue(HWND window, int item, const char* event, const char* sub, const char* value,
    BOOL redraw);
int Veneer_ListBox_SetDrawItemEventItemImage(HWND window, int item, const char* event, const char* sub, const char* path,
    BOOL redraw);
int Veneer_ListBox_SetDrawItemEventItemVisible(HWND window, int item, const char* event, const char* sub, BOOL visible,
    BOOL redraw);
int Veneer_ListBox_CreateItemProgressCtrl(HWND window, int item, int x, int y, int width, int height, const char* skin,
    BOOL redraw);
int Veneer_ListBox_GetItemProgressPos(HWND window, int item);
int Veneer_ListBox_SetItemProgressCtrlVisible(HWND window, int item, BOOL visible, BOOL redraw);
int Veneer_ListBox_SetItemProgressPos(HWND window, int item, int position, BOOL redraw);
int Veneer_ListBox_SetItemProgressRange(HWND window, int item, int lower, int upper, BOOL redraw);

int Veneer_ListCtrl_SetDrawItemSkin(HWND window, int row, int column, const char* draw, BOOL redraw);
int Veneer_ListCtrl_SetDrawItemSubItemValue(HWND window, int row, int column, const char* sub, const char* value, BOOL redraw);
int Veneer_ListCtrl_SetDrawItemSubItemImage(HWND window, int row, int column, const char* sub, const char* path, BOOL redraw);
int Veneer_ListCtrl_SetDrawItemSubItemVisible(HWND window, int row, int column, const char* sub, BOOL visible, BOOL redraw);
int Veneer_ListCtrl_SetDrawItemEventItemValue(HWND window, int row, int column, const char* event, const char* sub, const char* value,
    BOOL redraw);
int Veneer_ListCtrl_SetDrawItemEventItemImage(HWND window, int row, int column, const char* event, const char* sub, const char* path,
    BOOL redraw);
int Veneer_ListCtrl_SetDrawItemEventItemVisible(HWND window, int row, int column, const char* event, const char* sub, BOOL visible,
    BOOL redraw);
int Veneer_ListCtrl_CreateItemProgressCtrl(HWND window, int row, int column, int x, int y, int width, int height, const char* skin,
    BOOL redraw);
int Veneer_ListCtrl_GetItemProgressPos(HWND window, int row, int column);
int Veneer_ListCtrl_SetItemProgressCtrlVisible(HWND window, int row, int column, BOOL visible, BOOL redraw);
int Veneer_ListCtrl_SetItemProgressPos(HWND window, int row, int column, int position, BOOL redraw);
int Veneer_ListCtrl_SetItemProgressRange(HWND window, int row, int column, int lower, int upper, BOOL redraw);

int Veneer_TreeCtrl_SetDrawItemSkin(HWND window, HTREEITEM item, const char* draw, BOOL redraw);
int Veneer_TreeCtrl_SetDrawItemSubItemValue(HWND window, HTREEITEM item, const char* sub, const char* value, BOOL redraw);
int Veneer_TreeCtrl_SetDrawItemSubItemImage(HWND window, HTREEITEM item, const char* sub, const char* path, BOOL redraw);
int Veneer_TreeCtrl_SetDrawItemSubItemVisible(HWND window, HTREEITEM item, const char* sub, BOOL visible, BOOL redraw);
int Veneer_TreeCtrl_SetDrawItemEventItemValue(HWND window, HTREEITEM item, const char* event, const char* sub, const char* value,
    BOOL redraw);
int Veneer_TreeCtrl_SetDrawItemEventItemImage(HWND window, HTREEITEM item, const char* event, const char* sub, const char* path,
    BOOL redraw);
int Veneer_TreeCtrl_SetDrawItemEventItemVisible(HWND window, HTREEITEM item, const char* event, const char* sub, BOOL visible,
    BOOL redraw);
int Veneer_TreeCtrl_CreateItemProgressCtrl(HWND window, HTREEITEM item, int x, int y, int width, int height, const char* skin,
    BOOL redraw);
int Veneer_TreeCtrl_GetItemProgressPos(HWND window, HTREEITEM item);
int Veneer_TreeCtrl_SetItemProgressCtrlVisible(HWND window, HTREEITEM item, BOOL visible, BOOL redraw);
int Veneer_TreeCtrl_SetItemProgressPos(HWND window, HTREEITEM item, int position, BOOL redraw);
int Veneer_TreeCtrl_SetItemProgressRange(HWND window, HTREEITEM item, int lower, int upper, BOOL redraw);

int Veneer_ListBox_SetImageList(HWND window, HIMAGELIST list);
int Veneer_ListBox_SetImageListIndex(HWND window, int item, int index, BOOL redraw);
int Veneer_ListCtrl_SetImageList(HWND window, HIMAGELIST list);
int Veneer_ListCtrl_SetImageListIndex(HWND window, int row, int column, int index, BOOL redraw);
int Veneer_TreeCtrl_SetImageList(HWND window, HIMAGELIST list);
int Veneer_TreeCtrl_SetImageListIndex(HWND window, HTREEITEM item, int index, BOOL redraw);
int Veneer_ListBox_SetBackTransparent(HWND window, int alpha, BOOL redraw);
int Veneer_TreeCtrl_SetBackTransparent(HWND window, int alpha, BOOL redraw);
// The height argument is not used: the list box record's item height goes to every item.
int Veneer_ListBox_SetItemHeight(HWND window, int height, BOOL redraw);
}
