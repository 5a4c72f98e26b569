// CMainForceTracke ("主力跟踪"): the main force's money flow of a security over the last 3, 5
// or 10 trading days: total inflow, outflow and net flow, and inflow and outflow by order
// size. Three tabs choose the period; one reply of the data service holds all three, fetched
// on the pool's task thread "ForceTracke", again every 5 seconds while shown.
//
// A reply that does not parse or has a code other than 0 keeps the blocks of the last good
// reply, so zeros are never shown as data.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "PanelRefresh.h"

class IMxColor;
class IMxQuoteSys;

namespace quoteboard::marketinfo {

// One period's values in yuan, in the reply's order.
struct ForceBlock {
    enum Field {
        capital_inflow, capital_outflow, capital_net_inflow, large_buy_amt, big_buy_amt, middle_buy_amt,
        small_buy_amt, large_sell_amt, big_sell_amt, middle_sell_amt, small_sell_amt, kFieldCount
    };
    std::array<double, kFieldCount> values{};
};
// The blocks of 3, 5 and 10 days.
using ForceBlocks = std::array<ForceBlock, 3>;

// The blocks of a good reply (code 0 with a "data" object; a missing or non-numeric key reads
// 0); nothing for any other reply (logged).
std::optional<ForceBlocks> ParseMainForce(const std::string& reply);
// The request: base + "/getMainInformation?code=" + the code and market text.
std::string MainForceUrl(const std::string& base, const common::CodeID& security);
// Yuan shown in ten-thousands: "0" for exactly 0, else two decimals ("250.00").
std::string TenThousands(double yuan);

} // namespace quoteboard::marketinfo

class CMainForceTracke : public CTimedRefreshPanel {
public:
    CMainForceTracke(IMxColor* colours, IMxQuoteSys* system);
    ~CMainForceTracke() override;

    BOOL Draw(HDC dc) override;
    // A click in a tab selects its period (1); elsewhere 0.
    BOOL MouseDown(UINT flags, POINT point, mxRefMouseMsg* message) override;

    static constexpr UINT kRepeatMilliseconds = 5000;
    int Period();
    quoteboard::marketinfo::ForceBlocks Blocks();
    void ShowBlocks(const quoteboard::marketinfo::ForceBlocks& blocks);

protected:
    Fetch MakeFetch() override;
    void ApplyAnswer(const common::CodeID& security, const Answer& answer) override;

private:
    IMxQuoteSys* m_pSystem = nullptr;
    HFONT m_hLabelFont = nullptr;
    COLORREF m_clrBack = RGB(18, 18, 18), m_clrText = RGB(204, 204, 204), m_clrRise = RGB(255, 43, 43),
             m_clrFall = RGB(0, 230, 49), m_clrLine = RGB(1, 1, 1);
    int m_nPeriod = 3;
    RECT m_tabs[3] = {};
    quoteboard::marketinfo::ForceBlocks m_blocks{};
};
