// The stock calculator: the sums on their own (a table of holdings and ex-rights cases), then the
// window: the worked example typed into the fields, a typed fee rate, reset keeping the rate,
// Enter moving on, the kept window, and the desktop calculator started from the PATH.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "GoldenImage.h"
#include "Scripted.h"
#include "data/DialogStockCalculator.h"
#include "data/StockCalculation.h"
#include "common/CodeProperty.h"
#include "platform/headless.h"
#include "platform/winctrl.h"

using namespace tools;

namespace {

struct HoldingCase {
    const char* name;
    HoldingInput input;
    HoldingResult expected; // buy fee, sell fee, break-even, invested, proceeds, fees, profit, ratio
};

TEST(StockCalculation, HoldingSumsFollowTheRateAndTheMinimumFee)
{
    const HoldingCase cases[] = {
        {"worked example", {1000, 5.5, 5, 10.0, 11.0},
         {55.0, 60.5, 10.110608345902464, 10055.0, 10939.5, 115.5, 884.5, 8.796618597712581}},
        {"no shares, minimum 5", {0, 5.5, 5, 10.0, 11.0}, {5, 5, 0, 5, -5, 10, -10, -200}},
        {"no shares, minimum below 1", {0, 5.5, 0.5, 10.0, 11.0}, {0.5, 0.5, 0, 0.5, -0.5, 1, -1, 0}},
        {"minimum 0: plain rate", {100, 5.5, 0, 10.0, 10.0},
         {5.5, 5.5, 10.110608345902464, 1005.5, 994.5, 11, -11, -1.0939830929885629}},
        {"no rate chosen", {100, 0, 0, 10.0, 12.0}, {0, 0, 10, 1000, 1200, 0, 200, 20}},
        // 100 x 10.11 x 0.0055 = 5.56 is below 6: the break-even pays the minimum twice.
        {"break-even on the minimum", {100, 5.5, 6, 10.0, 10.0}, {6, 6, 10.12, 1006, 994, 12, -12, -1.1928429423459244}},
    };
    for (const HoldingCase& c : cases) {
        SCOPED_TRACE(c.name);
        const HoldingResult r = computeHolding(c.input);
        EXPECT_NEAR(r.buyFee, c.expected.buyFee, 1e-9);
        EXPECT_NEAR(r.sellFee, c.expected.sellFee, 1e-9);
        EXPECT_NEAR(r.breakEven, c.expected.breakEven, 1e-4);
        EXPECT_NEAR(r.invested, c.expected.invested, 1e-4);
        EXPECT_NEAR(r.proceeds, c.expected.proceeds, 1e-4);
        EXPECT_NEAR(r.totalFees, c.expected.totalFees, 1e-9);
        EXPECT_NEAR(r.profit, c.expected.profit, 1e-4);
        EXPECT_NEAR(r.ratio, c.expected.ratio, 1e-4);
    }
}

TEST(StockCalculation, ExRightsPrice)
{
    struct Case {
        ExRightsInput input;
        double expected;
    } cases[] = {
        {{0.3, 0.2, 10, 0.2, 8}, 7.6},
        {{0, 0, 0, 0, 0}, 0},
        {{0, 0.5, 10, 0, 0}, 9.5},
        {{0, 10.0004, 10, 0, 0}, 0}, // below a thousandth in size: 0
        {{-1.5, 0, 10, 0.5, 0}, 0},  // a divisor of 0 gives 0, not infinity
    };
    for (const Case& c : cases)
        EXPECT_NEAR(computeExRightsPrice(c.input), c.expected, 1e-9);
}

void press(HWND dialog, int id) { ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
void setText(HWND dialog, int id, const char* text) { ::SetDlgItemText(dialog, id, text); }

struct StockCalculatorWindow : ::testing::Test {
    void SetUp() override
    {
        platform::pumpMessages();
        start = platform::liveObjectCounts();
        owner = std::make_unique<quorvin_test::ScriptOwner>();
    }
    void TearDown() override
    {
        calculator.reset();
        owner.reset();
        platform::pumpMessages();
        const auto end = platform::liveObjectCounts();
        EXPECT_EQ(end.windows, start.windows);
    }
    HWND open()
    {
        if (!calculator)
            calculator = std::make_unique<CDialogStockCalculator>();
        EXPECT_TRUE(calculator->OpenOver(CWnd::FromHandle(owner->handle)));
        return calculator->m_hWnd;
    }
    platform::LiveObjectCounts start;
    std::unique_ptr<quorvin_test::ScriptOwner> owner;
    std::unique_ptr<CDialogStockCalculator> calculator;
};

TEST_F(StockCalculatorWindow, WorkedExampleShowsEveryResultFormatted)
{
    HWND window = open();
    EXPECT_EQ(quorvin_test::itemText(window, kCalcFeeRateId), "5.5");
    EXPECT_EQ(quorvin_test::itemText(window, kCalcInvestedId), "0.000");
    EXPECT_EQ(quorvin_test::itemText(window, kCalcRatioId), "0.00%");
    setText(window, kCalcSharesId, "1000");
    setText(window, kCalcMinimumFeeId, "5");
    setText(window, kCalcBuyPriceId, "10.00");
    setText(window, kCalcSellPriceId, "11.00");
    setText(window, kCalcBonusId, "0.3");
    setText(window, kCalcDividendId, "0.2");
    setText(window, kCalcReferenceId, "10");
    setText(window, kCalcRightsId, "0.2");
    setText(window, kCalcRightsPriceId, "8");
    press(window, kCalcCalculateId);
    const std::pair<int, const char*> shown[] = {
        {kCalcBreakEvenId, "10.111"}, {kCalcInvestedId, "10055.000"}, {kCalcProceedsId, "10939.500"},
        {kCalcTotalFeesId, "115.500"}, {kCalcProfitId, "884.500"},     {kCalcRatioId, "8.80%"},
        {kCalcExRightsId, "7.600"},
    };
    for (const auto& [id, text] : shown)
        EXPECT_EQ(quorvin_test::itemText(window, id), text) << id;
    HBITMAP bitmap = platform::renderWindow(window, true);
    EXPECT_TRUE(quorvin_test::matchesGolden(bitmap, "stock-calculator"));
    ::DeleteObject(bitmap);
}

TEST_F(StockCalculatorWindow, TypedRateCountsAsNoneAndResetKeepsTheChosenRate)
{
    HWND window = open();
    HWND rates = ::GetDlgItem(window, kCalcFeeRateId);
    ::SendMessage(rates, CB_SETCURSEL, 1, 0); // 4.5
    setText(window, kCalcSharesId, "1000");
    setText(window, kCalcBuyPriceId, "10");
    setText(window, kCalcSellPriceId, "10");
    press(window, kCalcCalculateId);
    EXPECT_EQ(quorvin_test::itemText(window, kCalcTotalFeesId), "90.000");

    press(window, kCalcResetId);
    EXPECT_EQ(quorvin_test::itemText(window, kCalcSharesId), "0");
    EXPECT_EQ(quorvin_test::itemText(window, kCalcTotalFeesId), "0.000");
    EXPECT_EQ(::SendMessage(rates, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(::GetFocus(), ::GetDlgItem(window, kCalcCodeId));

    // A text typed over the drop-down selects no entry: no fee at all.
    ::SendMessage(rates, CB_SETCURSEL, WPARAM(-1), 0);
    ::SetWindowText(rates, "3");
    setText(window, kCalcSharesId, "1000");
    setText(window, kCalcBuyPriceId, "10");
    setText(window, kCalcSellPriceId, "11");
    press(window, kCalcCalculateId);
    EXPECT_EQ(quorvin_test::itemText(window, kCalcTotalFeesId), "0.000");
    EXPECT_EQ(quorvin_test::itemText(window, kCalcProfitId), "1000.000");
}

TEST_F(StockCalculatorWindow, ClosingHidesAndTheNextOpenResetsTheSameWindow)
{
    HWND window = open();
    setText(window, kCalcCodeId, "600000");
    setText(window, kCalcSharesId, "100");
    press(window, IDCANCEL);
    EXPECT_FALSE(::IsWindowVisible(window));
    EXPECT_EQ(open(), window);
    EXPECT_TRUE(::IsWindowVisible(window));
    EXPECT_EQ(quorvin_test::itemText(window, kCalcCodeId), "");
    EXPECT_EQ(quorvin_test::itemText(window, kCalcSharesId), "0");

    // Enter in an input moves the focus on and never closes the window.
    HWND shares = ::GetDlgItem(window, kCalcSharesId);
    ::SetFocus(shares);
    MSG enter{shares, WM_KEYDOWN, VK_RETURN, 0, 0, {}};
    EXPECT_TRUE(calculator->PreTranslateMessage(&enter));
    EXPECT_NE(::GetFocus(), shares);
    EXPECT_TRUE(::IsWindowVisible(window));

    // The keyboard wizard's security fills the code field (six characters at most).
    common::CodeProperty record;
    record.codeId.code = "6005190";
    EXPECT_EQ(::SendMessage(window, 2026, 4096, LPARAM(&record)), 1);
    EXPECT_EQ(quorvin_test::itemText(window, kCalcCodeId), "600519");
    EXPECT_EQ(::SendMessage(window, 2026, 1, LPARAM(&record)), 0);
}

TEST_F(StockCalculatorWindow, SystemCalculatorStartsTheFirstDesktopCalculatorOnThePath)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("calc-path-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path marker = folder / "started";
    // Only the second name is there: the first missing one is passed over.
    const fs::path program = folder / desktopCalculators()[1];
    {
        std::ofstream script(program);
        script << "#!/bin/sh\necho started > '" << marker.string() << "'\n";
    }
    fs::permissions(program, fs::perms::owner_all);
    const std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", folder.c_str(), 1);

    HWND window = open();
    std::string boxText;
    calculator->m_box = [&](HWND, const std::string& text) { boxText = text; };
    press(window, kCalcSystemCalculatorId);
    // The stand-in runs detached: wait for its mark with a deadline.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fs::exists(marker) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(fs::exists(marker));
    EXPECT_EQ(boxText, "");

    // No calculator on the PATH: a message box says so.
    fs::remove(program);
    press(window, kCalcSystemCalculatorId);
    EXPECT_EQ(boxText, "没有找到可用的桌面计算器。");
    ::setenv("PATH", savedPath.c_str(), 1);
    fs::remove_all(folder);
}

} // namespace
