// A white, vertically scrolling list whose items are real buttons one row high: automatic radio
// buttons (kind 0) or push buttons. A click on an item tells the parent through WM_NOTIFY
// (code 1, the item's current index).
#pragma once

#include "platform/afxwin.h"
#include "platform/winctrl.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

enum ControlButton_Type { ControlButton_Radio = 0, ControlButton_Push = 1 };

// The record of a click: the list's header (code 1), a reserved field, the item index, 0.
// The handle field has pointer size; the layout is fixed.
struct ControlListNotify {
    NMHDR hdr;
    int reserved;
    int item;
    int zero;
};
static_assert(sizeof(NMHDR) == 3 * sizeof(void*), "handle, id and code, each pointer-aligned");
static_assert(offsetof(ControlListNotify, reserved) == sizeof(NMHDR));
static_assert(offsetof(ControlListNotify, item) == sizeof(NMHDR) + 4);
static_assert(sizeof(ControlListNotify) == sizeof(NMHDR) + 3 * sizeof(int) + (sizeof(void*) == 8 ? 4 : 0));

class CControlListWnd : public CWnd {
public:
    struct ListData {
        std::string text;
        unsigned long data = 0;
        std::unique_ptr<CButton> control;
    };

    explicit CControlListWnd(int kind = ControlButton_Radio);
    ~CControlListWnd() override;

    // A child list window over the rectangle.
    BOOL Create(const RECT& rect, CWnd* parent, UINT id, DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER);

    void AddItem(const char* text, unsigned long data);
    void ModifyItem(int index, const char* text);
    void RemoveItem(int index);
    void DeleteAllItems();
    // The list's font from CreateChartFont (face, height, style bits 2 bold, 4 italic, 8
    // underline); controls made afterwards take it.
    void SetFont(const char* face, int height, int style);
    // A copy of the given font; null replaces nothing.
    void SetFont(CFont* font, int redraw);

    int GetItemCount() const { return int(m_items.size()); }
    int GetTopIndex() const { return m_topIndex; }
    int GetItemHeight() const { return m_itemHeight; }
    CButton* GetItemControl(int index) const;
    unsigned long GetItemData(int index) const;
    HFONT GetListFont() const { return m_font; }

protected:
    int OnCreate(LPCREATESTRUCT create) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    void OnVScroll(UINT code, UINT position, CScrollBar* bar) override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;

    void SendNotify(int index);
    std::unique_ptr<CButton> GetControl(const char* text, unsigned id);
    void Release();
    void UpdateScroll();

private:
    void ReplaceFont(HFONT font, BOOL redraw);
    void ScrollTo(int position);

    int m_kind;
    HFONT m_font = nullptr;
    HBRUSH m_background = nullptr;
    int m_topIndex = 0;
    int m_itemHeight = 20;
    std::vector<ListData> m_items;
};
