// "股市计算器": the modeless stock calculator kept by the tools service. The holding group gives
// invested funds, proceeds, fees, profit, ratio and break-even price; the second group the
// ex-rights price. The code field is for reference only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "StockCalculation.h"
#include "platform/afxwin.h"

class IKeyboard;

namespace tools {

inline constexpr UINT kStockCalculatorTemplateId = 7018;
inline constexpr int kCalcCodeId = 7075;
inline constexpr int kCalcSharesId = 7076;
inline constexpr int kCalcMinimumFeeId = 7078;
inline constexpr int kCalcBuyPriceId = 7079;
inline constexpr int kCalcSellPriceId = 7080;
inline constexpr int kCalcFeeRateId = 7081;
inline constexpr int kCalcBreakEvenId = 7082;
inline constexpr int kCalcInvestedId = 7083;
inline constexpr int kCalcProceedsId = 7084;
inline constexpr int kCalcTotalFeesId = 7085;
inline constexpr int kCalcProfitId = 7086;
inline constexpr int kCalcRatioId = 7087;
inline constexpr int kCalcBonusId = 7088;
inline constexpr int kCalcDividendId = 7089;
inline constexpr int kCalcReferenceId = 7090;
inline constexpr int kCalcRightsId = 7091;
inline constexpr int kCalcRightsPriceId = 7092;
inline constexpr int kCalcExRightsId = 7093;
inline constexpr int kCalcResetId = 7047;
inline constexpr int kCalcCalculateId = 7073;
inline constexpr int kCalcSystemCalculatorId = 7074;

// The desktop calculators tried in order on the PATH for "Windows计算器".
const std::vector<std::string>& desktopCalculators();
// Starts the first desktop calculator found on the PATH; false when none is there or it fails.
bool startDesktopCalculator();

class CDialogStockCalculator : public CDialog {
public:
    CDialogStockCalculator();
    ~CDialogStockCalculator() override;

    // Created on the first call (centred on the parent), then reset and shown every time.
    bool OpenOver(CWnd* parent);
    void Reset();
    // Reads the inputs (false, nothing changed, when one is malformed), computes, shows.
    bool Calculate();

    const HoldingResult& Holding() const { return m_holding; }
    double ExRights() const { return m_exRights; }

    // "Windows计算器"; a test replaces it. False shows the message box of m_box.
    std::function<bool()> m_startCalculator = startDesktopCalculator;
    std::function<void(HWND owner, const std::string& text)> m_box;

    BOOL PreTranslateMessage(MSG* message) override;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    void OnCancel() override;

private:
    void computeAndShow();
    void showValues();
    double chosenRate() const;

    std::string m_code;
    int m_shares = 0;
    std::vector<double> m_rates{1.5, 4.5, 5.0, 5.5, 6.5, 7.5};
    double m_minimumFee = 0.0;
    double m_buyPrice = 0.0;
    double m_sellPrice = 0.0;
    HoldingResult m_holding;
    ExRightsInput m_exInput;
    double m_exRights = 0.0;
    IKeyboard* m_keyboard = nullptr;
};

} // namespace tools
