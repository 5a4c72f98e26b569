// The fans from anchor 1: the Gann fan (the main ray through anchor 2, four gentler and four
// steeper rays) and the speed-resistance lines (the main ray and the rays at two and one
// thirds of its rise). Only drawn left to right.
#pragma once

#include "GraphBase.h"

#include <vector>

namespace drawing {

class CFanLines : public CGraphBase {
public:
    CFanLines(GRAPH_FRAME* frame, IDrawingChart* chart, int number, int type);
    int IsDegenerate() override { return m_x1 >= m_x2; }
    int Draw(HDC dc) override;
    int HitTest(int x, int y) override;
    // The rays' visible parts, main ray first; an empty pair is not visible.
    std::vector<std::pair<POINT, POINT>> Rays();
};

} // namespace drawing
