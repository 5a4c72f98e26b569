// The regression tools: a least-squares line through the closes between the anchors, the band
// through the most extreme high and low of the range, and the channel extending all three.
#pragma once

#include "GraphBase.h"

#include <vector>

namespace drawing {

// Least squares through (i, closes[i - first]) for i = first .. last; slope and intercept in
// single precision, as the line is kept.
void FitLeastSquares(const std::vector<double>& closes, int first, float& slope, float& intercept);

class CLinearRegression : public CGraphBase {
public:
    CLinearRegression(GRAPH_FRAME* frame, IDrawingChart* chart, int number, int type);
    int IsDegenerate() override { return m_x1 >= m_x2; }
    int Draw(HDC dc) override;
    int HitTest(int x, int y) override;
    // The band's upper and lower lines at the anchors' bars; false without bars.
    bool GetBandLines(POINT& upperStart, POINT& upperEnd, POINT& lowerStart, POINT& lowerEnd);
    float m_slope = 0;
    int m_showRange = 0;

protected:
    void anchorsMoved() override;
    void gestureEnded() override { m_showRange = 0; }
};

} // namespace drawing
