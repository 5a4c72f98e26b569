// A pair of small image arrows a table draws in place of a horizontal scroll bar: a left arrow
// just left of the first scrolled column and a right arrow at the table's right end. A press
// moves the position by one column and keeps moving while the button is held; an arrow hides
// at its end and the owner is asked to lay itself out again.
#pragma once

#include "chartbase/SharedPictures.h"

#include "platform/winuser.h"

// Implemented by the owner; operations in slot order.
class IArrowScrollNotify {
public:
    virtual int IArrowScrollNotify_SetPosition(int position, int vertical, int redraw) = 0;
    virtual int IArrowScrollNotify_ReCalcSize(int leftHidden, int rightHidden) = 0;
    virtual void IArrowScrollNotify_Invalidate(RECT* rect, int erase) = 0;
    virtual HWND IArrowScrollNotify_GetHandle() = 0;

protected:
    ~IArrowScrollNotify() = default;
};

class CDrawArrowScroll {
public:
    enum Style : DWORD {
        STYLE_VERTICAL = 0x1,
        STYLE_HORIZONTAL = 0x2,
        STYLE_DEFAULT_START = 0x100,
        STYLE_DEFAULT_END = 0x200,
    };
    enum Part { PART_NONE = -1, PART_LEFT = 1, PART_RIGHT = 2 };

    explicit CDrawArrowScroll(DWORD style);
    CDrawArrowScroll(const CDrawArrowScroll& other);
    CDrawArrowScroll& operator=(const CDrawArrowScroll& other);
    ~CDrawArrowScroll();

    DWORD GetStyle() const { return m_dwStyle; }
    void SetStyle(DWORD style) { m_dwStyle = style; }
    bool IsVertical() const { return (m_dwStyle & STYLE_VERTICAL) != 0; }
    bool IsHorizontal() const { return (m_dwStyle & STYLE_HORIZONTAL) != 0; }
    RECT GetLeftRect() const { return m_rcLeft; }
    RECT GetRightRect() const { return m_rcRight; }
    int GetPos() const { return m_nPos; }
    int GetMax() const { return m_nMax; }
    void SetScrollNotify(IArrowScrollNotify* notify) { m_pNotify = notify; }

    SIZE GetLeftNeedSize() const;
    SIZE GetRightNeedSize() const;
    void SetRect(RECT area, int maximum, int& leftShown, int& rightShown);
    void SetRect(RECT area, int& leftShown, int& rightShown);

    void Draw(HDC dc);
    void DrawLeftArrow(HDC dc);
    void DrawRightArrow(HDC dc);

    int Scroll(int delta);
    void SetBlockToDefaultPosition();
    void SetPos(int position);
    void UpdateArrow();
    int HitTest(POINT point) const;

    int MouseDown(UINT flags, POINT point);
    int MouseUp(UINT flags, POINT point);
    int MouseMove(UINT flags, POINT point);
    void KillLButtonPressedTimer();
    static void CALLBACK DelayLButtonPressedProc(HWND window, UINT message, UINT_PTR id,
                                                 DWORD time);

private:
    HWND HostWindow() const;
    void RepaintArrows();
    void Step(int delta);

    DWORD m_dwStyle = 0;
    RECT m_rcLeft;
    RECT m_rcRight;
    int m_nHoverPart = PART_NONE;
    int m_nPressedPart = PART_NONE;
    int m_bPressed = 0;
    int m_nPos = 0;
    int m_nMax = 0;
    int m_nTimer = 0;
    IArrowScrollNotify* m_pNotify = nullptr;

    static chartbase::SharedPictureCount m_nClassCount;
};
