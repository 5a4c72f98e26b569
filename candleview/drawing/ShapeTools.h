// The curved shapes: the circle round anchor 1, five concentric half circles, and the half
// ellipse from anchor 1 through anchor 2. They are cut at the pane's edges by clipping.
#pragma once

#include "GraphBase.h"

namespace drawing {

class CCurveShape : public CGraphBase {
public:
    CCurveShape(GRAPH_FRAME* frame, IDrawingChart* chart, int number, int type);
    int Draw(HDC dc) override;
    int HitTest(int x, int y) override;
    // Whether a point lies on the circle of radius r round anchor 1 (q within 0.9 .. 1.1).
    bool OnCircle(double r, int x, int y) const;
    // The square round anchor 1 of a radius, its corners truncated.
    RECT CircleBox(double r) const;
    // The box of the half drawn of that circle (towards anchor 2's side) and of the half ellipse.
    RECT HalfCircleBox(double r) const;
    RECT HalfEllipseBox() const;
    RECT EllipseBox() const { return ellipseBox(); }

private:
    double distance() const;
    RECT ellipseBox() const;
};

} // namespace drawing
