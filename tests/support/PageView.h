// The page's view as the holder makes it, for tests of diagrams that carry child windows (date
// fields, calendars, tool bars): the holder's own view class, which takes the keyboard focus on
// every press in it or in any of its child windows, in a shown top-level window. Without a page
// layer it hands its mouse input to the one diagram it shows, as that diagram's region would;
// ViewRegion is the region whose host window is the view.
#pragma once

#include "DiagramViewBase.h"
#include "HostWindow.h"
#include "RegionNodeBase.h"

namespace quorvin_test {

class PageView : public holder::CDiagramViewBase {
public:
    explicit PageView(int width = 900, int height = 500) : m_frame(width, height)
    {
        Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, width, height), &m_frame, 100);
    }
    ~PageView() override { DestroyWindow(); }

    // The diagram shown (not owned; made after the view, so it goes first).
    IDrawBase* diagram = nullptr;

    void OnLButtonDown(UINT flags, CPoint point) override
    {
        if (diagram)
            diagram->MouseDown(flags, POINT{point.x, point.y}, nullptr);
    }
    void OnLButtonUp(UINT flags, CPoint point) override
    {
        if (diagram)
            diagram->MouseUp(flags, POINT{point.x, point.y}, nullptr);
    }
    void OnMouseMove(UINT flags, CPoint point) override
    {
        if (diagram)
            diagram->MouseMove(flags, POINT{point.x, point.y}, nullptr);
    }

private:
    HostWindow m_frame;
};

class ViewRegion : public CRegionNodeBase {
public:
    explicit ViewRegion(HWND view) : m_view(view) {}
    HWND GetHostWnd() override { return m_view; }

private:
    HWND m_view;
};

} // namespace quorvin_test
