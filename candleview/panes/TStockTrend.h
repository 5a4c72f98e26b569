// The time-sharing price pane CDrawTStockTrend and its volume pane CDrawTStockTrendVolume. They
// hold no data: the owner answers the minute points, averages, call-auction points, reference
// price and the day and point counts. One slot per minute point, several days side by side with
// a gap between them; a price scale symmetric around the reference price.
#pragma once

#include <vector>

#include "TechKLineImp.h"

// Minute-point geometry shared by the time-sharing panes and the indicator panes under them.
struct TrendPointLayout {
    int left = 0;          // inner left edge
    int innerWidth = 0;
    int slotCount = 0;     // points laid out (slot array has slotCount + 1 entries)
    int pointsPerDay = 241;
    int days = 1;
    int extra = 0;         // call-auction points before the (last) day
    int gap = 3;           // pixels between two days
};
// Fills the slots and the auction slots; answers the point width (0 when nothing fits).
float LayoutTrendPoints(const TrendPointLayout& layout, std::vector<SlotEntry>& slots,
                        std::vector<SlotEntry>& auctionSlots);

// The symmetric price range of a time-sharing price pane, in price units. The inputs are what
// the owner answers; the fraction fields are the pane's.
struct TrendRangeInput {
    int reference = 0;
    double presetHigh = 0, presetLow = 0;
    std::vector<double> prices;    // minute and shown auction prices, averages, histogram
    bool hasCode = true;
    int kind = 0;                  // security kind, 2 = index
    int unit = 1000, decimals = 2;
};
struct TrendFraction {
    float stored = 0;      // the fraction kept for the next calculation
    bool locked = false;   // use the stored fraction
    float last = 0;        // the last computed fraction
    bool ownerFraction = false;
    float ownerValue = 0;  // the owner's fraction (owner-fraction switch on)
};
void CalcTrendPriceRange(const TrendRangeInput& in, TrendFraction& fraction, double& maximum,
                         double& minimum, double& reference);

class CDrawTStockTrend : public CTechKLineImp {
public:
    CDrawTStockTrend(CManagerBase* owner, IRegionNode* regionNode, float barWidth);

    BOOL SetRect(RECT rect) override;
    BOOL Draw(HDC dc) override;
    int CalcValueRange(formula::MxDrawData* maxCell, formula::MxDrawData* minCell,
                       formula::MxDrawData* refCell) override;
    void SetSlotCount(int n) override;
    int GetSlotCount() override;
    int GetMaxBars() override;
    int GetBarX(int index, int secondIndex) override;
    int GetCloseY(int index) override;
    // New last operation: lays the points out in the rectangle.
    virtual int LayoutPoints(RECT rect);

    // The close y of an auction point (the second point set); the pane top when there is none.
    int GetAuctionCloseY(int auctionIndex);
    // The owner-fraction switch.
    void SetOwnerFraction(bool on) { m_ownerFraction = on; }
    void SetFractionLock(bool on, float fraction)
    {
        m_upperOn = on;
        m_upperMargin = fraction;
    }
    float PointWidth() const { return m_pointWidth; }
    const std::vector<SlotEntry>& AuctionSlots() const { return m_secondSlots; }

protected:
    // Rectangle, layout, time labels; the caller sets the value grid.
    BOOL layoutRect(RECT rect);
    // The owner's points as price records of the painters, from index first.
    void trendPrices(std::vector<TrendPricePoint>& out, int first, int count);
    double priceUnit();
    bool m_ownerFraction = false;
    float m_pointWidth = 0;
};

class CDrawTStockTrendVolume : public CDrawTStockTrend {
public:
    CDrawTStockTrendVolume(CManagerBase* owner, IRegionNode* regionNode, float barWidth);

    BOOL SetRect(RECT rect) override;
    BOOL Draw(HDC dc) override;
    int CalcValueRange(formula::MxDrawData* maxCell, formula::MxDrawData* minCell,
                       formula::MxDrawData* refCell) override;
    int IsMainPane() override;
    int GetPaneKind() override;
    int GetTitleItems(std::vector<TitleItem*>& items, int reserved) override;
};
