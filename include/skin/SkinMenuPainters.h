// Skinned pop-up menus: the items of every "#32768" window of the thread are made owner-drawn
// (and given back on close), the owner's measure and draw requests for them are answered here,
// and the menu window painter draws frame, background and items from the "menu" record.
#pragma once

#include <string>

#include "skin/SkinControlPainters.h"
#include "skin/SkinEngine.h"
#include "skin/SkinRecords.h"

class CSkinDrawImage;

inline constexpr UINT_PTR kMenuRepaintTimer = 26145;

// One item a menu painter made owner-drawn: its address is the item's new item data.
struct SkinMenuItemRecord : SkinOwnerDrawItem {
    HMENU menu = nullptr;
    int position = 0;
    ULONG_PTR previousData = 0;
    HBITMAP previousBitmap = nullptr;
};

// The owner window's measure and draw requests for menu items.
class CSkinContextMenu {
public:
    // The one-shot procedure put on the owner for the one request being sent.
    static LRESULT CALLBACK OwnerWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT OnMeasureItem(WNDPROC kept, HWND owner, WPARAM wParam, MEASUREITEMSTRUCT* measure);
    static LRESULT OnDrawItem(WNDPROC kept, HWND owner, WPARAM wParam, DRAWITEMSTRUCT* draw);
    // Gives the owner the one-shot procedure (the hook, for a menu request).
    static void InterceptOwner(HWND owner);
};

// The width of a menu item's text in the font (0 when the item cannot be read).
int GetMenuItemTextWidth(HWND window, HMENU menu, int position, HFONT font);

class CSkinPopupMenuPainter : public CSkinMenuSB {
public:
    explicit CSkinPopupMenuPainter(HWND window);
    ~CSkinPopupMenuPainter() override;

    void ApplySkin() override;
    void ApplyColourAdjust(int hue, int saturation, int brightness) override;
    void OnTimer(UINT_PTR id) override;
    void MakeItemsOwnerDrawn() override { ApplyAlpha(); }
    void OnMenuMove() override { UpdateWindowRegion(); }
    LRESULT OnMenuMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnMenuDestroy() override;

    void SetRecord(const SkinMenuRecord& record, int topLevel);
    void ConvertItems();
    void RestoreItems();
    HBITMAP RenderFrameBitmap();
    void PaintFrame(HDC dc);
    void UpdateWindowRegion();
    void ApplyAlpha();
    void PaintMenu(HDC dc);
    void DrawClientBackground(HDC dc, const RECT& client);
    void DrawTextItem(HDC dc, const RECT& item, const MENUITEMINFO& info, const char* text);
    void DrawSubMenuArrow(HDC dc, const RECT& item, const MENUITEMINFO& info, const char* text);
    void DrawItemIcon(HDC dc, const RECT& item, const MENUITEMINFO& info);
    void DrawSeparator(HDC dc, const RECT& item);
    void DrawOwnerItem(HDC dc, const RECT& item, const MENUITEMINFO& info);
    // The hover or separator bar: caps of the part offset, the middle stretched.
    void DrawBar(CSkinDrawImage* image, HDC dc, const RECT& place);

    SkinMenuRecord m_record;
    int m_topLevel = 0;
    CSkinDrawImage* m_backgroundImage = nullptr;
    CSkinDrawImage* m_hoverImage = nullptr;
    CSkinDrawImage* m_separatorImage = nullptr;
    CSkinDrawImage* m_arrowImage = nullptr;
    HBITMAP m_clientBitmap = nullptr;
    HBITMAP m_frameBitmap = nullptr;
    int m_lastSelected = -1;
    int m_converting = 0;
};

// The menu manager's share of the measure and draw requests and the skinned menu's values.
struct SkinMenuState {
    HWND owner = nullptr;       // the owner of the menu being drawn
    HDC offscreenDC = nullptr;  // where the painter asks the owner to draw an item
    int positioning = 0;        // the title menu bar places its popups
    HFONT normalFont = nullptr; // the menu font and its bold form
    HFONT boldFont = nullptr;
    SkinMenuRecord defaults;    // never filled by a skin
};
SkinMenuState& MenuState();
void ReleaseMenuState();

// Enters the menu window row (kind 1026) in the painter registry.
void RegisterMenuPainters();
