// The two pages of the time-sharing statistics dialog, child dialogs over one rectangle:
// CStatisticDataDlg (template 4014), sixteen range figures with a legend and a pie of the
// volume split into big and small active buying and selling; CPriceVolDistributeDlg (template
// 4015), bought and sold volume per traded price as bars left and right of a centre line.
// Both only paint what the dialog gives them.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "ChartDialogBase.h"
#include "platform/afxwin.h"
#include "platform/dialogtemplate.h"

namespace candleview {

// Five percentages of a pie: the four shares truncated, the rest (the unknown part) last.
std::array<int, 5> PieParts(const double shares[4]);
// Sectors counter-clockwise from the right, a white outline, a "%d%%" label where it fits.
void DrawPieChart(HDC dc, const RECT& rect, const std::array<int, 5>& parts, const COLORREF colours[5]);
// 101 stripes from top to bottom, each channel moving from the first colour to the second.
void FillGradientBar(HDC dc, const RECT& rect, COLORREF from, COLORREF to);

class CStatisticDataDlg : public CPaintedDialog {
public:
    static constexpr UINT kTemplateId = 4014;
    static constexpr int kFirstFrameId = 4075, kLegendFrameId = 4091, kPieFrameId = 4092;
    static constexpr COLORREF kColours[5] = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF};

    explicit CStatisticDataDlg(CWnd* parent = nullptr);
    static const platform::DialogTemplate& Template();
    BOOL CreatePage(CWnd* parent);
    void PaintContent(HDC dc) override;
    // A frame's rectangle in the page's pixels.
    RECT FrameRect(int id) const;

    std::string texts[16];     // frames 4075..4090
    std::string legend[5];     // in the order of the pie parts
    double shares[4] = {};     // big buy, small buy, big sell, small sell
};

struct PriceVolRow {
    int price = 0;
    int buy = 0, sell = 0;
};

class CPriceVolDistributeDlg : public CPaintedDialog {
public:
    static constexpr UINT kTemplateId = 4015;
    static constexpr int kFrameId = 4097;

    explicit CPriceVolDistributeDlg(CWnd* parent = nullptr);
    static const platform::DialogTemplate& Template();
    BOOL CreatePage(CWnd* parent);
    void PaintContent(HDC dc) override;
    RECT FrameRect() const;

    // The volume goes to the buy or sell side of the price's row; a new price is inserted
    // before the first lower one.
    void AddDeal(int price, int volume, bool buying);
    void Clear();
    const std::vector<PriceVolRow>& Rows() const { return m_rows; }
    int LargestBuy() const { return m_largestBuy; }
    int LargestSell() const { return m_largestSell; }
    // Buy and sell bar of each row inside the frame (empty rectangles where a side has none).
    std::vector<std::pair<RECT, RECT>> Bars(const RECT& frame) const;

    int priceDivisor = 1;

private:
    std::vector<PriceVolRow> m_rows;
    int m_largestBuy = 0, m_largestSell = 0;
};

} // namespace candleview
