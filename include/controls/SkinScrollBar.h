// A scroll bar painted wholly from one skin bitmap of 9 x 3 square cells (columns: up arrow,
// down arrow, thumb, channel, then the same four for a horizontal bar; rows: normal, hot,
// pressed). It keeps its own copy of the scroll information, answers SBM_SETSCROLLINFO and
// SBM_GETSCROLLINFO from it and tells its parent with WM_VSCROLL / WM_HSCROLL, so a parent
// written for a standard scroll bar works unchanged when it sets positions through those
// messages. Held arrows and channel presses repeat after 500 ms, then every 100 ms.
#pragma once

#include "platform/afxwin.h"
#include "platform/winctrl.h"

#include <functional>

class CSkinScrollBar : public CScrollBar {
public:
    // Part codes: also the scroll codes sent to the parent.
    enum { kNone = -1, kLineUp = 0, kLineDown = 1, kPageUp = 2, kPageDown = 3, kThumb = 5 };
    static constexpr UINT kFirstRepeatTimer = 200; // 500 ms
    static constexpr UINT kRepeatTimer = 100;      // 100 ms

    CSkinScrollBar();
    ~CSkinScrollBar() override;

    BOOL IsVertical() const;
    // Keeps the bitmap (the owner deletes it) and answers the window's rectangle in its
    // parent's client coordinates with the skin's thickness.
    CRect SetBitmap(HBITMAP bitmap);
    RECT GetRect(int part) const;
    UINT HitTest(CPoint point) const;
    RECT GetImageRect(int part, int look) const;
    void DrawArrow(int part, int look);
    void DrawThumb(CDC* destination, RECT* destinationRect, CDC* source, RECT* sourceRect);
    void TileBlt(CDC* destination, RECT* destinationRect, CDC* source, RECT* sourceRect);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void OnPaint() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnMouseLeave() override;
    void OnTimer(UINT_PTR id) override;

private:
    int Position() const;
    void Notify(int code, int position = 0);
    void DrawPart(int part, int look); // arrows and thumb in a look, channel parts tiled
    // Draws on the window with the bitmap selected into a memory DC.
    void OnWindow(const std::function<void(CDC& window, CDC& bitmap)>& draw);
    void TileChannel(RECT area);
    void CopyArrow(HDC destination, HDC source, const RECT& target, const RECT& cell);
    void MouseMoved(CPoint point, bool requestLeave);
    void StopRepeat();

    HBITMAP m_bitmap = nullptr;
    int m_cell = 0;
    int m_cellHeight = 0;
    int m_length = 0;
    SCROLLINFO m_info{};
    bool m_dragging = false;
    POINT m_dragStart{0, 0};
    int m_dragStartPosition = 0;
    int m_pressed = kNone;
    bool m_fastRepeat = false;
    int m_hot = kNone;
    bool m_paused = false;
    bool m_trackingLeave = false;
};

namespace widgetry {

// The along-axis geometry of a skinned scroll bar of length L with cells of C pixels.
// Positions count from the minimum and stop at maximum - page.
struct ScrollGeometry {
    int length = 0;
    int cell = 0;
    int minimum = 0, maximum = 0, page = 0;
    int position = 0; // the track position while dragged, else the scroll position

    int Track() const;        // L - 2C, at least 0
    int ThumbLength() const;  // at least 6, 0 on a track below 6
    int ArrowLength() const;  // C, or L / 2 without a track
    int Range() const;        // maximum - page - minimum, at least 0
    // [from, to) of a part along the axis.
    void Extent(int part, int& from, int& to) const;
    int HitTest(int along) const;
    // The position a drag by `offset` pixels from `startPosition` gives.
    int DragPosition(int startPosition, int offset) const;
};

} // namespace widgetry
