// CDiagramTab: the drawn tab strip along one side of an area (top, bottom, left or right), with
// one active tab, an optional settings area ("更多设置") and a callback that tells the owner
// which tab the user chose. Not a window: the owner gives it its rectangle, calls
// ReCalTabItemSize after changes, draws it and forwards left-button presses.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/wingdi.h"

class CDiagramTab;

class CDiagramTabItem {
public:
    int GetIndex() const { return m_index; }
    void SetIndex(int index) { m_index = index; }
    RECT GetRect() const { return m_rect; }
    void SetRect(const RECT& rect) { m_rect = rect; }
    const std::string& GetCaption() const { return m_caption; }
    void SetCaption(const std::string& caption);
    std::string GetName() const { return m_name.empty() ? m_caption : m_name; }
    void SetName(const std::string& name) { m_name = name; }
    COLORREF GetColor() const { return m_colour; }
    void SetColor(COLORREF colour) { m_colour = colour; }
    int StackedHeight() const { return m_stackedHeight; }
    int TextWidth() const { return m_textWidth; }
    void Draw(HDC dc, BOOL active, CDiagramTab* strip);
    void DrawPrint(HDC dc, BOOL active, CDiagramTab* strip) { Draw(dc, active, strip); }

private:
    int m_index = 0;
    RECT m_rect{};
    std::string m_caption;
    int m_stackedHeight = 0;
    int m_textWidth = 0;
    std::string m_name;
    COLORREF m_colour = 0;
};

class IDiagramTabNotify {
public:
    virtual ~IDiagramTabNotify() = default;
    virtual void OnTabChanged(CDiagramTabItem* now, CDiagramTabItem* previous) = 0;
    virtual void OnTabMenu(int active, int x, int y) = 0;
};

class CDiagramTab {
public:
    enum : DWORD {
        POS_TOP = 1,
        POS_BOTTOM = 2,
        POS_LEFT = 3,
        POS_RIGHT = 4,
        SIZE_EVEN = 0x10,
        SIZE_ADAPTIVE = 0x20,
        SIZE_COMPACT = 0x30,
        SIZE_MINSIZE = 0x40,
    };

    CDiagramTab();
    virtual ~CDiagramTab();
    CDiagramTab(const CDiagramTab&) = delete;
    CDiagramTab& operator=(const CDiagramTab&) = delete;

    DWORD GetStyle() const { return m_style; }
    void SetStyle(DWORD style) { m_style = style; }
    DWORD GetPosition() const { return m_style & 0xF; }
    DWORD GetTabSizeStyle() const { return m_style & 0xF0; }
    void SetRect(const RECT& rect) { m_rect = rect; }
    RECT GetRect() const { return m_rect; }
    void SetNotify(IDiagramTabNotify* notify) { m_notify = notify; }
    int AddTabItem(const std::string& caption, int index, const std::string& name = "",
                   COLORREF colour = 0);
    void RemoveTabItem(const std::string& caption);
    void RemoveTabItem(int index);
    void RemoveAllTabItem() { m_items.clear(); }
    int GetActiveItem() const { return m_active; }
    void SetActiveItem(int index) { m_active = index; }
    void SetActiveItem(const std::string& caption);
    std::string GetActiveItemCaption() const;
    void SetIsSetting(bool on, int settingsTab)
    {
        m_settings = on;
        m_settingsTab = settingsTab;
    }
    int GetRegionSize() const;
    void ReCalTabItemSize();
    void Draw(HDC dc);
    void DrawPrint(HDC dc);
    void DrawBG(HDC dc);
    void DrawDropDownMenu(HDC dc);
    int OnLButtonDown(UINT flags, POINT point);

    int GetSize() const { return static_cast<int>(m_items.size()); }
    CDiagramTabItem* GetAt(int i) const
    {
        return i >= 0 && i < GetSize() ? m_items[static_cast<size_t>(i)].get() : nullptr;
    }
    bool SettingsAreaShown() const { return m_settingsShown; }

private:
    friend class CDiagramTabItem;
    DWORD m_style = 0;
    RECT m_rect{};
    int m_active = -1;
    std::vector<std::unique_ptr<CDiagramTabItem>> m_items;
    IDiagramTabNotify* m_notify = nullptr;
    bool m_settings = false;
    RECT m_arrowRect{};
    BOOL m_settingsShown = 1;
    int m_settingsTab = -1;
};
