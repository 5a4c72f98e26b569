// CMxDrawTip: a tip box a diagram element paints itself over the diagram (not a window). The
// owner registers anchor rectangles (tip items) with a title, rows and a style; when the mouse
// rests on an anchor for the show delay the item's tip is shown next to the cursor. Rows can be
// selectable (hot row, Up/Down, click report) and long lists scroll behind arrow images. The
// owner forwards mouse, keys and paint and receives repaints, clicks and the timer window
// through IDrawTipNotify. Timers are the tip's address plus 0 (show), 1 (scroll), 2 (check);
// the destructor stops every one that runs.
#pragma once

#include <string>
#include <vector>

#include "platform/wingdi.h"
#include "platform/winuser.h"

class CDrawTipData {
public:
    CDrawTipData() = default;
    CDrawTipData(int id, std::string text) : m_text(std::move(text)), m_id(id) {}
    void SetParam(int id, const std::string& text)
    {
        m_id = id;
        m_text = text;
    }
    const std::string& GetText() const { return m_text; }
    int GetID() const { return m_id; }

private:
    std::string m_text;
    int m_id = 0;
};

using CDrawTipDataArray = std::vector<CDrawTipData>;

class CDrawTipItem {
public:
    void SetData(const CDrawTipDataArray& rows) { m_rows = rows; }
    void AppendData(const CDrawTipDataArray& rows)
    {
        if (&rows != &m_rows)
            m_rows.insert(m_rows.end(), rows.begin(), rows.end());
    }
    void GetData(CDrawTipDataArray& out) const { out = m_rows; }
    void SetStyle(DWORD add, DWORD remove) { m_style = add | (m_style & ~remove); }
    void SetTitle(const std::string& title) { m_title = title; }
    const std::string& GetTitle() const { return m_title; }
    DWORD GetStyle() const { return m_style; }
    int GetID() const { return m_id; }
    void SetID(int id) { m_id = id; }
    RECT GetRect() const { return m_rect; }
    void SetRect(const RECT& rect) { m_rect = rect; }

private:
    int m_id = 0;
    RECT m_rect{};
    CDrawTipDataArray m_rows;
    std::string m_title;
    DWORD m_style = 8;
};

class IDrawTipNotify {
public:
    virtual void IDrawTipNotify_Invalidate(RECT rect) = 0;
    virtual void IDrawTipNotify_MouseDown(int rowId, int lastClicked) = 0;
    virtual HWND IDrawTipNotify_GetHandle() = 0;

protected:
    ~IDrawTipNotify() = default;
};

class CMxDrawTip {
public:
    enum : DWORD {
        STYLE_SELECT = 0x01,
        STYLE_TITLE = 0x02,
        STYLE_LEFT = 0x04,
        STYLE_RIGHT_BELOW = 0x08,
        STYLE_ABOVE = 0x10,
        STYLE_BELOW = 0x20,
        STYLE_UP_LEFT = 0x40,
        STYLE_SCROLL = 0x80,
    };

    explicit CMxDrawTip(IDrawTipNotify* notify);
    ~CMxDrawTip();
    CMxDrawTip(const CMxDrawTip&) = delete;
    CMxDrawTip& operator=(const CMxDrawTip&) = delete;

    void AddData(int id, const RECT& anchor, const CDrawTipDataArray& rows, DWORD add,
                 DWORD remove, const std::string& title);
    void AddData(int id, const RECT& anchor);
    void ModifyRect(int id, const RECT& anchor);
    void ModifyData(int id, const std::string& title, const CDrawTipDataArray& rows);
    void AppendData(int id, const CDrawTipDataArray& rows);
    // The tip of one anchor goes (a shown tip is hidden first: the others' places shift).
    void RemoveData(int id);
    void RemoveAll();

    void SetScrollRow(int rows) { m_scrollRows = rows; }
    int GetScrollRow() const { return m_scrollRows; }
    void SetColor(DWORD first, DWORD text, DWORD third);
    void SetTitleColor(DWORD colour) { m_titleColour = colour; }
    void SetFont(HFONT rowFont, HFONT titleFont);
    void SetPen(const LOGPEN& pen) { m_pen = pen; }
    void SetRowMarginBlank(int rowSpacing, int horizontalMargin, int special);
    void SetSpecialExplanationTip(int on);
    void SetMarginRect(const RECT& rect) { m_marginRect = rect; }
    void SetDelayShowTime(int milliseconds) { m_showDelay = static_cast<UINT>(milliseconds); }
    void EnableAutoCheckTip(bool on) { m_autoCheck = on; }
    void SetEnableTip(bool on) { m_enabled = on; }

    int MouseMove(UINT flags, POINT point);
    int MouseDown(UINT flags, POINT point);
    int MouseDBDown(UINT flags, POINT point);
    int OnKey(UINT key, UINT repeat, UINT flags);
    int OnMouseWheel(UINT, short, POINT) { return 0; }
    void Draw(HDC dc);

    int UpdateTip(POINT cursor);
    void ClearVisibleTip();
    void KillTipTimer();
    void SetCheckTipCanVisibleTimer();
    void KillCheckTipCanVisibleTimer();
    void DoCheckTipCanVisible();
    int SetPosition(int firstRow, int, int);

    // Read-outs for owners and tests.
    int CurrentItem() const { return m_currentItem; }
    int HotRow() const { return m_hotRow; }
    int FirstVisibleRow() const { return m_firstRow; }
    RECT OuterRect() const { return m_outer; }
    bool UpArrowEnabled() const { return m_upEnabled; }
    bool DownArrowEnabled() const { return m_downEnabled; }
    RECT UpArrowRect() const { return m_upRect; }
    RECT DownArrowRect() const { return m_downRect; }
    bool ShowTimerRunning() const { return m_showTimer != 0; }
    bool CheckTimerRunning() const { return m_checkTimer != 0; }
    int Visible() const { return m_visible; }
    int ShowDelay() const { return static_cast<int>(m_showDelay); }
    RECT MarginRect() const { return m_marginRect; }
    // One step of the scroll timer with a cursor in client coordinates.
    void ScrollStep(POINT cursor);

    static void CALLBACK ShowTipProc(HWND, UINT, UINT_PTR id, DWORD);
    static void CALLBACK ScrollTipProc(HWND, UINT, UINT_PTR id, DWORD);
    static void CALLBACK CheckTipCanVisibleProc(HWND, UINT, UINT_PTR id, DWORD);

protected:
    void SetPoint(POINT point) { m_anchorPoint = point; }
    void StartScrollTime();
    void KillScrollTime();
    void ClearCurTip();
    RECT CacuTipRect(HDC dc, int& rowHeight, int& titleHeight);
    RECT CalcuInMargin(RECT box) const;

private:
    HWND window() const;
    void invalidate(RECT rect, int grow);
    bool scrolling() const;
    int visibleRows() const;
    POINT cursorInClient() const;
    CDrawTipItem* itemById(int id);

    POINT m_anchorPoint{0, 0};
    COLORREF m_firstColour = 0x60523B, m_thirdColour = 0x784A00, m_titleColour = 0x5B492C;
    COLORREF m_textColour = 0xDDDDDD;
    COLORREF m_specialColour = 0x333333;
    HFONT m_rowFont = nullptr, m_titleFont = nullptr;
    LOGPEN m_pen{PS_SOLID, POINT{1, 0}, 0x8F7852};
    IDrawTipNotify* m_notify = nullptr;
    RECT m_upRect{};
    bool m_upEnabled = false, m_upHot = false;
    RECT m_downRect{};
    bool m_downEnabled = false, m_downHot = false;
    int m_firstRow = 0;
    int m_scrollRows = 6;
    RECT m_outer{};
    int m_hotRow = 0;
    std::vector<CDrawTipItem> m_items;
    int m_currentItem = -1;
    RECT m_currentAnchor{};
    CDrawTipDataArray m_currentRows;
    std::string m_currentTitle;
    DWORD m_currentStyle = 0;
    int m_lastClicked = -1;
    int m_rowHeight = 0, m_titleHeight = 0;
    int m_horizontalMargin = 14;
    int m_rowSpacing = 14;
    int m_special = 0;
    UINT_PTR m_showTimer = 0, m_scrollTimer = 0, m_checkTimer = 0;
    POINT m_lastMouse{-1, -1};
    int m_visible = 1;
    UINT m_showDelay = 500;
    RECT m_marginRect{};
    bool m_autoCheck = false;
    bool m_enabled = true;
};
