// CMxViewInfo: a read-only, scrollable view of a multi-line text that an element paints in its
// rectangle: the lines are rendered into an off-screen bitmap in the configured font and
// colours and copied to the screen; drawn scroll bars appear when the text is taller or wider
// than the view. The owner forwards paint, mouse and keys and receives repaint, window and
// capture requests through IViewInfoNotify.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "chartbase/DrawScrollBar.h"

class IViewInfoNotify {
public:
    virtual void ViewInvalidate(RECT* rect, int erase) = 0;
    virtual HWND ViewGetHandle() = 0;
    virtual void ViewSetCapture(ICaptureSink* sink) = 0;
    virtual void ViewReleaseCapture() = 0;

protected:
    ~IViewInfoNotify() = default;
};

class CMxViewInfo : public IScrollNotify {
public:
    CMxViewInfo();
    virtual ~CMxViewInfo();
    CMxViewInfo(const CMxViewInfo&) = delete;
    CMxViewInfo& operator=(const CMxViewInfo&) = delete;

    void SetText(const std::string& text);
    void SetRect(const RECT& rect);
    void SetViewNotify(IViewInfoNotify* notify) { m_notify = notify; }
    int Draw(HDC dc);
    int DrawPrint(HDC dc) { return Draw(dc); }
    int MouseDown(UINT flags, POINT point);
    int MouseUp(UINT flags, POINT point);
    int MouseMove(UINT flags, POINT point);
    int OnMouseWheel(UINT flags, short delta, POINT point);
    int OnKey(UINT key, UINT repeat, UINT flags);

    // IScrollNotify
    int IScrollNotify_SetPosition(int position, int vertical, int update) override;
    void IScrollNotify_ScrollInvalidate(RECT* rect, int erase) override;
    HWND IScrollNotify_GetHandle() override;
    void SetWindowCapture(ICaptureSink* sink) override;
    void ReleaseWindowCapture() override;

    const std::vector<std::string>& Lines() const { return m_lines; }
    const std::string& LongestLine() const { return m_longest; }
    const std::string& DrawTextShown() const { return m_drawText; }
    int FirstVisibleLine() const { return m_firstLine; }
    int HorizontalOffset() const { return m_offsetX; }
    int VisibleLineCount() const { return m_visibleLines; }
    CDrawScrollBar& VerticalBar() { return *m_vertical; }
    CDrawScrollBar& HorizontalBar() { return *m_horizontal; }
    RECT TextArea() const { return m_textArea; }

protected:
    HDC getMemoryDC(int width, int height);
    void drawToMemoryDC();
    void updateScrollInfo();
    void updateDrawTextInfo();
    void recalcViewSizeInfo();
    void recalcViewDrawInfo();
    void resetDrawParams();

private:
    static void hideBar(CDrawScrollBar& bar);

    RECT m_view{};
    RECT m_textArea{};
    int m_offsetX = 0;
    int m_firstLine = 0;
    bool m_redraw = true;
    HDC m_memoryDC = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_oldBitmap = nullptr;
    int m_bitmapWidth = 0, m_bitmapHeight = 0;
    int m_visibleLines = 0;
    int m_extraWidth = 64;
    std::string m_drawText;
    std::unique_ptr<CDrawScrollBar> m_vertical, m_horizontal;
    std::vector<std::string> m_lines;
    std::string m_longest;
    IViewInfoNotify* m_notify = nullptr;
};
