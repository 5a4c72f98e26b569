// A scroll bar that a diagram element draws itself into its device context (not a window):
// laid into a strip along one edge of the owner's rectangle, with two arrow images, a track
// and a thumb; it reports position changes, repaints, the window and mouse capture through
// IScrollNotify. Positions run from 0 to the range.
#pragma once

#include "chartbase/SharedPictures.h"

#include "chartbase/ICaptureSink.h"
#include "platform/winuser.h"

// Implemented by the owner; operations in slot order.
class IScrollNotify {
public:
    // The owner moves its content to the position of the vertical (1) or horizontal (0) bar.
    virtual int IScrollNotify_SetPosition(int position, int vertical, int update) = 0;
    virtual void IScrollNotify_ScrollInvalidate(RECT* rect, int erase) = 0;
    // The window the bar's timers run on and whose client coordinates it uses.
    virtual HWND IScrollNotify_GetHandle() = 0;
    virtual void SetWindowCapture(ICaptureSink* sink) = 0;
    virtual void ReleaseWindowCapture() = 0;

protected:
    ~IScrollNotify() = default;
};

class CDrawScrollBar : public ICaptureSink {
public:
    enum Style : DWORD {
        STYLE_VERTICAL = 0x1,
        STYLE_HORIZONTAL = 0x2,
        STYLE_LEADING = 0x10,  // along the left (vertical) or top (horizontal) edge
        STYLE_TRAILING = 0x20, // along the right or bottom edge
        STYLE_DEFAULT_START = 0x100,
        STYLE_DEFAULT_END = 0x200,
        STYLE_SMALL = 0x1000,
        STYLE_NO_BAR = 0x2000,
    };
    // Timer ids: the bar's address plus these offsets.
    static constexpr UINT_PTR kRepeatTimer = 101;
    static constexpr UINT_PTR kPressDelayTimer = 102;
    static constexpr UINT_PTR kThumbHoverTimer = 103;
    static constexpr UINT_PTR kButtonHoverTimer = 104;

    explicit CDrawScrollBar(DWORD style);
    CDrawScrollBar(const CDrawScrollBar& other);
    CDrawScrollBar& operator=(const CDrawScrollBar& other);
    virtual ~CDrawScrollBar();

    // Lays the bar into the rectangle and answers what is left for the content.
    RECT SetRect(RECT rect);
    // The same with a new range; a range of 0 or less empties the bar and answers rect whole.
    RECT SetRect(RECT rect, int range);
    void SetRange(int range);
    int GetRange() const { return m_nRange; }
    // 0 when the position did not change; else notifies, recomputes and repaints.
    int Scroll(int steps);
    // Accepted for 0 ... range; no notification, no repaint.
    void SetPos(int position);
    void SetBlockToDefaultPosition();
    BOOL IsTop() const { return m_nPos == 0; }
    BOOL IsBottom() const { return m_nPos == m_nRange; }
    int getWheelPos() const { return m_nPos; }

    RECT GetRect() const { return m_rcBar; }
    RECT GetThumbRect() const { return m_rcThumb; }
    RECT GetFirstArrowRect() const { return m_rcFirstArrow; }
    RECT GetSecondArrowRect() const { return m_rcSecondArrow; }
    int GetThumbLength() const { return m_nThumbLength; }
    DWORD GetStyle() const { return m_dwStyle; }
    // The thickness: width of a vertical bar, height of a horizontal one.
    void SetSize(int size);
    void SetAutoSize(int autoSize) { m_bAutoSize = autoSize; }
    int GetAutoSize() const { return m_bAutoSize; }
    void SetVisible(int visible) { m_bVisible = visible; }
    int GetVisible() const { return m_bVisible; }
    void SetScrollNotify(IScrollNotify* notify) { m_pNotify = notify; }

    void Draw(HDC dc);
    void DrawBG(HDC dc);
    void DrawSmallBG(HDC dc);
    void DrawNormalBG(HDC dc);
    void DrawArrow(HDC dc);
    void DrawSmallArrow(HDC dc);
    void DrawNormalArrow(HDC dc);
    void DrawBlock(HDC dc);
    void DrawSmallBlock(HDC dc);
    void DrawNormalBlock(HDC dc);
    void DrawPrint(HDC dc);
    void DrawBorder(HDC dc);
    void DrawBlockPrint(HDC dc);

    int MouseDown(UINT flags, POINT point);
    int MouseUp(UINT flags, POINT point);
    int MouseMove(UINT flags, POINT point);
    int MouseWheel(UINT flags, short delta, POINT point);
    void OnCaptureReleased() override;

    static void CALLBACK DelayLButtonPressedProc(HWND window, UINT message, UINT_PTR id,
                                                 DWORD time);
    static void CALLBACK DelayMouseOverButtonProc(HWND window, UINT message, UINT_PTR id,
                                                  DWORD time);
    static void CALLBACK DelayMouseOverThumbProc(HWND window, UINT message, UINT_PTR id,
                                                 DWORD time);
    static void CALLBACK DelayMouseHoverButtonProc(HWND window, UINT message, UINT_PTR id,
                                                   DWORD time);

protected:
    void CalcBlock(int trackLength);
    void UpdateThumbPosition();
    void LimitThumbPosition();
    void SetPositionFromThumb();
    void LoadPicture();
    void ReleasePicture();
    SIZE GetRegionSize() const;

private:
    bool IsVertical() const { return (m_dwStyle & STYLE_VERTICAL) != 0; }
    int TrackStart() const;
    int TrackEnd() const;
    int Along(POINT point) const { return IsVertical() ? point.y : point.x; }
    void LayOut(RECT rect, RECT& content);
    void Repaint();
    void NotifyPosition();
    HWND TimerWindow() const;
    void StartTimer(UINT_PTR offset, UINT period, TIMERPROC procedure);
    void StopTimer(UINT_PTR offset);
    static CDrawScrollBar* FromTimer(UINT_PTR id, UINT_PTR offset);
    void ClearPressed();

    DWORD m_dwStyle = 0;
    int m_nThumbPos = 0;
    int m_nThumbLength = 0;
    int m_nPos = 0;
    int m_nRange = 0;
    RECT m_rcThumb;
    RECT m_rcBar;
    RECT m_rcFirstArrow;
    RECT m_rcSecondArrow;
    int m_nSizeA = 0;
    int m_nSizeB = 0;
    int m_bAutoSize = 1;
    int m_bThumbHot = 0;
    int m_bFirstArrowHot = 0;
    int m_bSecondArrowHot = 0;
    int m_bFirstArrowPressed = 0;
    int m_bSecondArrowPressed = 0;
    int m_bThumbPressed = 0;
    int m_bDragging = 0;
    int m_nGrabOffset = 0;
    int m_nRepeatTimer = 0;
    int m_nPressDelayTimer = 0;
    int m_nThumbHoverTimer = 0;
    int m_nButtonHoverTimer = 0;
    IScrollNotify* m_pNotify = nullptr;
    int m_bVisible = 1;

    static chartbase::SharedPictureCount m_nClassCount;
};
