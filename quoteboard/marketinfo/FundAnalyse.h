// CFundAnalyse ("资金分析"): how money flowed in and out of a security during the day by order
// size: a pie of the eight shares, the main force's inflow, outflow and net inflow, bars of
// inflow and outflow per order size and bars of the net flow. The flows come from the
// capital-flow service on the pool's task thread "FundAnalyse", again every 60 seconds.
//
// Threads: the POST and the parsing run on the task thread; the parsed flows are applied under
// the panel lock that Draw takes (CTimedRefreshPanel keeps tasks and timers away from a freed
// panel). A reply that fails the check keeps the flows of the last good one.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "PanelRefresh.h"
#include "common/Result.h"

class IMxColor;
class IMxFont;
class IMxQuoteSys;

namespace quoteboard::marketinfo {

// The day's flows in ten-thousands of yuan, named after the reply's keys, and the eight
// shares (whole percentages).
struct FundFlows {
    double sp_in = 0, sp_out = 0, large_in = 0, large_out = 0, medium_in = 0, medium_out = 0, little_in = 0,
           little_out = 0, main_in = 0, main_out = 0, main_sub = 0;
    std::array<int, 8> percent{};
    std::array<double, 4> inflows() const { return {sp_in, large_in, medium_in, little_in}; }
    std::array<double, 4> outflows() const { return {sp_out, large_out, medium_out, little_out}; }
};

// Reads a reply into flows; a reply that fails the check or has a code other than 0 leaves
// flows as they were (logged). Code 0 starts from zeros, the last element of "datas" remains.
common::Result ParseFundFlows(const std::string& reply, FundFlows& flows);

// The request: base + "?stockCode=" + the code and market text, percent-encoded.
std::string FundFlowUrl(const std::string& base, const common::CodeID& security);

// One slice of the pie: degrees counter-clockwise from east.
struct PieSlice {
    int share = 0; // 0..7, the colour
    double start = 0, sweep = 0;
    bool labelled = false; // at least 18 degrees and a share above 1
};
std::vector<PieSlice> PieSlices(const std::array<int, 8>& shares);

// Bar length unit: 40 pixels when any inflow or outflow reaches 100000, else 50.
int FlowBarUnit(const FundFlows& flows);
// Fractions of the largest of four values; a non-zero fraction below 0.075 becomes 0.075;
// all 0 when the largest is not above 0.
std::array<double, 4> FlowFractions(const std::array<double, 4>& values);
// Net flows (inflow - outflow) per size and their bar lengths (fraction of the largest |net|
// times 100 pixels).
std::array<double, 4> NetFlows(const FundFlows& flows);
std::array<double, 4> NetBarLengths(const std::array<double, 4>& nets);

} // namespace quoteboard::marketinfo

class CFundAnalyse : public CTimedRefreshPanel {
public:
    CFundAnalyse(IMxColor* colours, IMxFont* fonts, IMxQuoteSys* system);
    ~CFundAnalyse() override;

    BOOL Draw(HDC dc) override;
    // 1007 with a parameter stops the refresh timer.
    void OnLayoutNotify(UINT message, IDrawBaseParam* param) override;

    static constexpr UINT kRepeatMilliseconds = 60000;
    quoteboard::marketinfo::FundFlows Flows();
    // Shows these flows, as a good reply does (tests, benchmarks).
    void ShowFlows(const quoteboard::marketinfo::FundFlows& flows);

protected:
    Fetch MakeFetch() override;
    void ApplyAnswer(const common::CodeID& security, const Answer& answer) override;

private:
    void DrawPie(HDC dc, const RECT& all, const quoteboard::marketinfo::FundFlows& flows);
    void DrawMainForce(HDC dc, const RECT& all, const quoteboard::marketinfo::FundFlows& flows, HFONT label);
    void DrawFlowBars(HDC dc, const RECT& all, const quoteboard::marketinfo::FundFlows& flows, HFONT label);
    void DrawNetBars(HDC dc, const RECT& all, const quoteboard::marketinfo::FundFlows& flows, HFONT label);

    IMxFont* m_pFonts = nullptr;
    IMxQuoteSys* m_pSystem = nullptr;
    HBRUSH m_sliceBrushes[8] = {};
    HBRUSH m_paintBrush = nullptr;
    HFONT m_valueFont = nullptr;
    COLORREF m_clrBack = RGB(18, 18, 18), m_clrText = RGB(204, 204, 204), m_clrRise = RGB(255, 43, 43),
             m_clrFall = RGB(0, 230, 49), m_clrLine = RGB(1, 1, 1);
    quoteboard::marketinfo::FundFlows m_flows;
};
