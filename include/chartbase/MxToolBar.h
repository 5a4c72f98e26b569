// The drawn tool bar of the K-line chart's strips (CMxToolBar) and its items
// (CDrawToolBarItem): text or bitmap items on skin images, drop-down items with a menu of
// entries (MenuListStruct), toggles, a hide and show area, and tips. Neither is a window: the
// owner gives rectangles and the host window and forwards mouse events and paints.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "chartbase/MxDrawTip.h"
#include "platform/image.h"
#include "platform/wingdi.h"

struct MenuListStruct {
    enum : uint16_t { SEPARATOR_AFTER = 0x1, CAN_BE_CURRENT = 0x4, CHECK_INVERTED = 0x8, DISABLED = 0x10 };
    int itemIndex = 0;
    int commandId = 0;
    char text[512] = {};
    HBITMAP bitmap = nullptr;
    int data = 0;
    uint16_t style = CAN_BE_CURRENT;
    std::vector<MenuListStruct> subEntries;

    MenuListStruct() = default;
    MenuListStruct(int index, int command, const std::string& caption, uint16_t entryStyle = CAN_BE_CURRENT)
        : itemIndex(index), commandId(command), style(entryStyle)
    {
        SetText(caption);
    }
    // Copies everything but the sub-entries; a null source is ignored.
    void CopyFrom(const MenuListStruct* other);
    void SetText(const std::string& caption);
    std::string GetText() const { return std::string(text); }
};

struct MxLOGPEN {
    int32_t leading = 0;
    int32_t style = PS_SOLID;
    int32_t width = 1;
    int32_t reservedA = 0, reservedB = 0;
    COLORREF colour = 0x564239;
};

class CDrawToolBarItem {
public:
    enum : DWORD {
        ALIGN_LEFT = 0x1, ALIGN_RIGHT = 0x2, ALIGN_TOP = 0x4, ALIGN_BOTTOM = 0x8, DEFAULT_BIT = 0x10,
        DROPDOWN = 0x20, BITMAP_ITEM = 0x40, TEXT_ITEM = 0x80, TOGGLE = 0x400, FIXED_HEAD = 0x2000,
        SELF_DRAWN = 0x4000, UNDERLINE = 0x8000, NO_BACKGROUND = 0x10000, DISABLED = 0x20000,
    };
    CDrawToolBarItem();
    ~CDrawToolBarItem();
    CDrawToolBarItem(const CDrawToolBarItem&) = delete;
    CDrawToolBarItem& operator=(const CDrawToolBarItem&) = delete;

    void SetStyle(DWORD add, DWORD remove) { m_style = add | (m_style & ~remove); }
    DWORD GetStyle() const { return m_style; }
    void SetRect(const RECT& rect);
    RECT GetRect() const { return m_rect; }
    RECT GetArrowRect() const { return m_arrowRect; }
    void SetNoFixedRect(HDC dc, RECT& space, BOOL fromLeft);
    void SetText(const std::string& text);
    const std::string& GetText() const { return m_text; }
    void SetBitmap(HBITMAP bitmap) { m_bitmap = bitmap; }
    void SetMenuList(const std::vector<MenuListStruct>& entries);
    void SetMenuItem(const MenuListStruct* entry);
    void GetMenuItem(MenuListStruct& out);
    void SetSelectedItem(const MenuListStruct* entry);
    void SetSelectedItem(int itemIndex, int commandId);
    const MenuListStruct* GetItemByIndex(int commandId) const;
    void ModifyItemStyle(int itemIndex, int commandId, WORD add, WORD remove);
    void ModifyItemText(int itemIndex, int commandId, const char* text);
    void SetSelected(BOOL on) { m_selected = on; }
    BOOL IsSelected() const { return m_selected; }
    BOOL IsStyleSelected() const { return (m_style & TOGGLE) != 0; }
    void SetMouseMove(BOOL on) { m_hover = on; }
    BOOL GetMouseMove() const { return m_hover; }
    void SetHostWnd(HWND host) { m_host = host; }
    void SetVisible(BOOL on) { m_visible = on; }
    BOOL GetVisible() const { return m_visible; }
    void SetID(int id) { m_id = id; }
    int GetID() const { return m_id; }
    void SetTipText(const std::string& text) { m_tipText = text; }
    const std::string& GetTipText() const { return m_tipText; }
    void SetTextColor(COLORREF colour) { m_textColour = colour; }
    void SetMDTextColor(COLORREF colour) { m_pressedTextColour = colour; }
    // Background, pressed background, hover text and menu button colours: kept for the owner,
    // the item paints on its skin images and does not use them.
    void SetBkColor(COLORREF colour) { m_bkColour = colour; }
    void SetMDBkColor(COLORREF colour) { m_pressedBkColour = colour; }
    void SetMMTextColor(COLORREF colour) { m_hoverTextColour = colour; }
    void SetMenuBtnColor(COLORREF first, COLORREF second, COLORREF third)
    {
        m_menuButtonColours[0] = first;
        m_menuButtonColours[1] = second;
        m_menuButtonColours[2] = third;
    }
    COLORREF GetBkColor() const { return m_bkColour; }
    COLORREF GetMDBkColor() const { return m_pressedBkColour; }
    COLORREF GetMMTextColor() const { return m_hoverTextColour; }
    COLORREF GetMenuBtnColor(int which) const { return m_menuButtonColours[which]; }
    void SetFont(HFONT font) { m_font = font; }
    void SetPen(const MxLOGPEN& pen) { m_pen = pen; }
    void ToolBarInvalidate();
    void Draw(HDC dc);
    BOOL MouseDown(UINT flags, POINT point);
    BOOL MouseMove(UINT flags, POINT point);
    BOOL MouseUp(UINT flags, POINT point);
    int OpenMenu(POINT point);
    static int GetHeight();
    BOOL IsPressed() const { return m_pressed; }
    // A self-drawn button (SELF_DRAWN): its pictures for the normal, hovered and pressed
    // states, files of the skin's "Diagram/TechKLine/" folder. The button is as wide as the
    // normal picture; a missing picture leaves the state to the normal one.
    void SetSelfDrawImage(const std::string& normal, const std::string& over, const std::string& down);
    bool HasSelfDrawImage() const { return m_selfImages[0].IsValid(); }

private:
    void DrawImageBg(HDC dc, int item, int arrow);
    void CheckMenuItem(HMENU menu, const MenuListStruct& entry, bool fixedHead);
    void follow(const MenuListStruct& entry);
    int textWidth(HDC dc, const std::string& text) const;

    DWORD m_style = 0x90;
    RECT m_rect{};
    RECT m_arrowRect{};
    COLORREF m_textColour = 0xDDDDDD, m_pressedTextColour = 0xFFFFFF;
    COLORREF m_bkColour = 0x2B211A, m_pressedBkColour = 0x604534, m_hoverTextColour = 0xFFFFFF;
    COLORREF m_menuButtonColours[3] = {0xC0C000, 0xC06400, 0xC06400};
    HFONT m_font = nullptr;
    MxLOGPEN m_pen;
    HBITMAP m_bitmap = nullptr;
    std::string m_text;
    MenuListStruct m_own;
    std::vector<MenuListStruct> m_entries;
    MenuListStruct m_second;
    MenuListStruct* m_current = nullptr;
    HWND m_host = nullptr;
    BOOL m_pressed = 0, m_hover = 0, m_pressedArrow = 0, m_hoverArrow = 0;
    BOOL m_selected = 0;
    BOOL m_visible = 1;
    std::string m_tipText;
    int m_id = 0;
    platform::CImage m_selfImages[3];
    mutable std::mutex m_lock;
};

class IToolBarNotify {
public:
    virtual ~IToolBarNotify() = default;
    virtual void OnItemCommand(MenuListStruct* entry, CDrawToolBarItem* previous,
                               CDrawToolBarItem* pressed) = 0;
    virtual void OnHideChanged(int hideState) = 0;
};

class CMxToolBar : public IDrawTipNotify {
public:
    enum : DWORD { SELF_SIZING = 0x200, HIDE_AREA = 0x800, DEFAULT_BIT = 0x1000 };
    CMxToolBar();
    ~CMxToolBar();
    CMxToolBar(const CMxToolBar&) = delete;
    CMxToolBar& operator=(const CMxToolBar&) = delete;

    void SetRect(const RECT& rect);
    RECT GetRect() const { return m_rect; }
    void SetChildRect(const RECT& rect);
    void SetParentWnd(HWND host);
    void SetStyle(DWORD add, DWORD remove) { m_style = add | (m_style & ~remove); }
    // Changes the style of the first left item, or without one of the first right item; the
    // text names no item.
    void SetStyle(const std::string& text, DWORD add, DWORD remove);
    DWORD GetStyle() const { return m_style; }
    void SetColorPen(const MxLOGPEN& pen, COLORREF colour)
    {
        m_pen = pen;
        m_colour = colour;
    }
    const MxLOGPEN& GetPen() const { return m_pen; }
    COLORREF GetColor() const { return m_colour; }
    void SetToolBarNotify(IToolBarNotify* notify) { m_notify = notify; }
    void Add(CDrawToolBarItem* item, BOOL left);
    CDrawToolBarItem* Add(DWORD add, DWORD remove, const MenuListStruct* entry, BOOL left,
                          const std::string& tip, BOOL visible);
    CDrawToolBarItem* Add(DWORD add, DWORD remove, const std::vector<MenuListStruct>& entries,
                          BOOL left, const std::string& tip, BOOL visible);
    CDrawToolBarItem* GetToolBarItem(int index, BOOL left) const;
    int GetLeftToolBarItemNum() const { return static_cast<int>(m_left.size()); }
    void DeleteItem(int index, BOOL left);
    void DeleteAll(BOOL left);
    void SetToolBarItemVisible(const char* text, BOOL visible);
    void SetToolBarItemVisible(int index, BOOL visible, BOOL left);
    // The item at the index chooses, restyles or renames its entry (index, command id); the
    // index is also the entries' item index.
    void SetSelectedItem(int index, int commandId, BOOL left);
    void ModifyItemStyle(int index, int commandId, WORD add, WORD remove, BOOL left);
    void ModifyItemText(int index, int commandId, const char* text, BOOL left);
    // The toggle state or the entries of the item at the index, repainted.
    void SetSelectedToolBarItem(int index, BOOL selected, BOOL left);
    void ReSetToolBarItem(int index, const std::vector<MenuListStruct>& entries, BOOL left);
    // The call-auction and Stallis switches of the chart strip: item 1 of the left side shows
    // with b1 and the others without it; with b2 the "Stallis" item (text 4875) follows b5,
    // without it that item is hidden and, with b4, "打开竞价" (4671) shows unless b3 and
    // "关闭竞价" (4672) with b3; texts from "Lexipack.CLexipack". Nothing is laid out again.
    void setOAMV(bool b1, bool b2, bool b3, bool b4, bool b5);
    void SetHideVisible();
    int GetHideVisible() const { return m_hideState; }
    int GetHeight() const;
    void Draw(HDC dc);
    void DrawTop(HDC dc) { m_tip->Draw(dc); }
    // A line along the rectangle's bottom in the bar's pen.
    void DrawRect(HDC dc, const RECT& rect);
    BOOL MouseDown(UINT flags, POINT point);
    BOOL MouseMove(UINT flags, POINT point);
    BOOL MouseUp(UINT flags, POINT point);
    // Double clicks and the right button belong to the bar where it shows: 1 there, else 0.
    BOOL MouseDBDown(UINT, POINT point) { return takesPoint(point); }
    BOOL RButtonDown(UINT, POINT point) { return takesPoint(point); }
    BOOL RButtonUp(UINT, POINT point) { return takesPoint(point); }
    void DiagramInvalidate(const RECT& rect);

    // IDrawTipNotify
    void IDrawTipNotify_Invalidate(RECT rect) override { DiagramInvalidate(rect); }
    void IDrawTipNotify_MouseDown(int, int) override {}
    HWND IDrawTipNotify_GetHandle() override { return m_host; }

    RECT HideArea() const { return m_hideArea; }
    CMxDrawTip& Tip() { return *m_tip; }

    // While an item is hovered the pointer is checked every 100 ms (a timer of the host window
    // at the bar's address): once it is off the item, in another diagram of the window or off
    // the window (no mouse move then reaches the bar), the item loses its hover look.
    static void CALLBACK CheckHoverProc(HWND, UINT, UINT_PTR id, DWORD);
    void CheckHover();
    bool HoverCheckRunning() const { return m_hoverCheck != 0; }

private:
    void place(CDrawToolBarItem& item, BOOL left);
    void setHover(CDrawToolBarItem* item);
    BOOL takesPoint(POINT point) const;
    using Items = std::vector<std::unique_ptr<CDrawToolBarItem>>;
    Items m_left, m_right;
    IToolBarNotify* m_notify = nullptr;
    RECT m_rect{}, m_items{}, m_hideArea{};
    CDrawToolBarItem* m_previousPressed = nullptr;
    CDrawToolBarItem* m_pressed = nullptr;
    CDrawToolBarItem* m_hover = nullptr;
    CDrawToolBarItem* m_lastToggle = nullptr;
    MxLOGPEN m_pen;
    COLORREF m_colour = 0;
    DWORD m_style = 0x1200;
    MenuListStruct m_entry;
    int m_hideState = 0;
    int m_hideAreaState = 0;
    RECT m_topStrip{};
    std::unique_ptr<CMxDrawTip> m_tip;
    int m_nextId = 1000;
    HWND m_host = nullptr;
    UINT_PTR m_hoverCheck = 0;
};
