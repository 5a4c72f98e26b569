// The combination window against the counter: a weights combination made, stocks added with
// their shares shown, changed and removed, a name in use refused, the combination renamed and
// deleted; a new window lists what the counter kept; with quotes, added stocks are named.
#include "CombineTradeWindow.h"
#include "CombineWindow.h"
#include "AccountFixture.h"
#include "TradeWindow.h"
#include "programmes/ExcelRWFile.h"
#include "QuoteServerFixture.h"
#include "platform/afxcmn.h"
#include "trading/ICombineTrade.h"
#include "trading/IMxDSEngine.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <thread>

namespace trading {
namespace {

// Each test logs an account in against the fixture's counter, opens a combination window on that
// account's combination manager and calls the window's actions directly, then reads the result
// from its list controls and status text. Actions work on the row selected in a list, so the tests
// set the selection first, as a user's click would. Tests on the quoted variant also open the
// quote connection and wait for data from the engine's thread. Combinations are kept by the
// counter, not by the window, which is why a second window can list them.
class CombineWindowTest : public AccountFixture {
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        account = loggedInAccount();
        ASSERT_EQ(account->GetLoginResult(), 1);
    }
    // The window must already be created, and the id must be that of a list control: the handle
    // lookup is cast and dereferenced unchecked.
    CListCtrl& list(brokerlink::CCombineWindow& window, UINT id)
    {
        return *static_cast<CListCtrl*>(CWnd::FromHandle(::GetDlgItem(window.m_hWnd, id)));
    }
    IAccount* account = nullptr;
};

TEST_F(CombineWindowTest, WeightsCombinationEditedThroughTheWindow)
{
    using W = brokerlink::CCombineWindow;
    W window(account->GetCombineTradeMng());
    ASSERT_TRUE(window.CreateWindowOf(nullptr));
    EXPECT_EQ(window.Status(), "共0个组合");
    CListCtrl& combinations = list(window, W::kCombinations);
    CListCtrl& rows = list(window, W::kRows);

    // Type 2 makes a weights combination, which the list shows as 权重. The other tests pass 1,
    // whose rows hold quantities.
    ASSERT_TRUE(window.AddCombination("蓝筹", 2)) << window.Status();
    // The name alone decides: another type does not make it free. Together with the empty name
    // below, this leaves the list at one row.
    EXPECT_FALSE(window.AddCombination("蓝筹", 1));
    EXPECT_EQ(window.Status(), "组合名称已存在");
    EXPECT_FALSE(window.AddCombination("", 1));
    ASSERT_EQ(combinations.GetItemCount(), 1);
    EXPECT_EQ(combinations.GetItemText(0, 2), "权重");

    // -1 tells "nothing selected" apart from 0, a chosen combination that has no rows yet.
    EXPECT_EQ(window.ShowRows(), -1) << "nothing selected";
    combinations.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(window.ShowRows(), 0);
    ASSERT_TRUE(window.AddRow("600000", "1")) << window.Status();
    ASSERT_TRUE(window.AddRow("000001", "3")) << window.Status();
    EXPECT_FALSE(window.AddRow("600000", "2")) << "one row per stock";
    // A code of five digits and a negative weight are both refused, so the list still holds the
    // two rows added above.
    EXPECT_FALSE(window.AddRow("60000", "2"));
    EXPECT_FALSE(window.AddRow("600036", "-2"));
    ASSERT_EQ(rows.GetItemCount(), 2);
    // A share is the row's weight over the sum of weights: 1 / (1 + 3) = 25% and 3 / (1 + 3) =
    // 75%.
    EXPECT_EQ(rows.GetItemText(0, 3), "25.00%");
    EXPECT_EQ(rows.GetItemText(1, 3), "75.00%");

    rows.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    // Changing one weight moves the shares of the others too: with 3 and 3 the first row goes from
    // 25% to 50%.
    ASSERT_TRUE(window.ChangeSelectedRow("3")) << window.Status();
    EXPECT_EQ(rows.GetItemText(0, 2), "3");
    EXPECT_EQ(rows.GetItemText(0, 3), "50.00%");
    rows.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    // 000001 is the row removed; 600000 is left with the whole weight, 3 / 3, and is what the
    // second window finds below.
    ASSERT_TRUE(window.DeleteSelectedRow()) << window.Status();
    ASSERT_EQ(rows.GetItemCount(), 1);
    EXPECT_EQ(rows.GetItemText(0, 3), "100.00%");

    // A new manager state (Clear) and a new window read back what the counter kept.
    account->GetCombineTradeMng()->Clear();
    W again(account->GetCombineTradeMng());
    ASSERT_TRUE(again.CreateWindowOf(nullptr));
    EXPECT_EQ(again.Status(), "共1个组合");
    list(again, W::kCombinations).SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    // The result is the number of rows shown, here the one stock left on the counter.
    EXPECT_EQ(again.ShowRows(), 1);
    EXPECT_EQ(list(again, W::kRows).GetItemText(0, 0), "600000");
    ASSERT_TRUE(again.RenameSelected("红利")) << again.Status();
    EXPECT_EQ(list(again, W::kCombinations).GetItemText(0, 1), "红利");
    list(again, W::kCombinations).SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    ASSERT_TRUE(again.DeleteSelected()) << again.Status();
    EXPECT_EQ(list(again, W::kCombinations).GetItemCount(), 0);
    // Deleting the combination shown also empties its rows, so no stock stays listed without an
    // owner.
    EXPECT_EQ(list(again, W::kRows).GetItemCount(), 0);
    again.DestroyWindow();
    window.DestroyWindow();
}

TEST_F(CombineWindowTest, AStockGoesIntoTheCombinationChosenInTheList)
{
    using W = brokerlink::CCombineWindow;
    W window(account->GetCombineTradeMng());
    ASSERT_TRUE(window.CreateWindowOf(nullptr));
    CListCtrl& combinations = list(window, W::kCombinations);
    CListCtrl& rows = list(window, W::kRows);
    ASSERT_TRUE(window.AddCombination("蓝筹", 1)) << window.Status();
    ASSERT_TRUE(window.AddCombination("成长", 1)) << window.Status();
    ASSERT_EQ(combinations.GetItemCount(), 2);
    // Sets the selection bit on the row with this name and clears it on the others, so one
    // combination at most is chosen. The mask leaves the rows' other state bits alone.
    auto choose = [&](const char* name) {
        for (int i = 0; i < combinations.GetItemCount(); ++i)
            combinations.SetItemState(i, combinations.GetItemText(i, 1) == name ? LVIS_SELECTED : 0, LVIS_SELECTED);
    };
    EXPECT_FALSE(window.AddRow("600000", "100")) << "no combination chosen or shown";
    choose("成长"); // chosen, its rows not asked for
    // AddRow goes by the selection, not by the rows last shown, and then shows the chosen
    // combination's rows. No ShowRows call is needed in between.
    ASSERT_TRUE(window.AddRow("600036", "100")) << window.Status();
    ASSERT_EQ(rows.GetItemCount(), 1);
    EXPECT_EQ(rows.GetItemText(0, 0), "600036");
    choose("蓝筹");
    ASSERT_TRUE(window.AddRow("600000", "200")) << window.Status();
    // Two rows here would mean that 600036 of the other combination was still listed, or that the
    // stock had gone into the wrong one.
    ASSERT_EQ(rows.GetItemCount(), 1) << "the rows shown are the chosen combination's";
    EXPECT_EQ(rows.GetItemText(0, 0), "600000");
    choose("成长");
    EXPECT_EQ(window.ShowRows(), 1) << "成长 kept its one stock";
    window.DestroyWindow();
}

// With the quote server on the channels, a stock added is named from the engine's code table.
class QuotedCombineWindowTest : public WithQuoteServer<CombineWindowTest> {};

TEST_F(QuotedCombineWindowTest, AddedStocksAreNamedFromTheCodeTable)
{
    using W = brokerlink::CCombineWindow;
    ASSERT_NE(channels->openQuoteConnection(), 0);
    StockUserInfo info;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The table of securities arrives on another thread after the connection opens, so the lookup
    // is repeated for up to ten seconds. The check after the loop stops the test there if no name
    // came, rather than at a later comparison.
    while (std::chrono::steady_clock::now() < deadline &&
           !engine.LookupStockInfo("600000", 6, 0x1000, &info, 0))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_NE(info.text[0], '\0') << "the table of securities arrived";
    W window(account->GetCombineTradeMng());
    ASSERT_TRUE(window.CreateWindowOf(nullptr));
    ASSERT_TRUE(window.AddCombination("quoted", 1));
    list(window, W::kCombinations).SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    ASSERT_EQ(window.ShowRows(), 0);
    ASSERT_TRUE(window.AddRow("600000", "100")) << window.Status();
    // strnlen stops at the array's end, so a name that fills the field without a terminator is
    // still read within bounds.
    EXPECT_EQ(list(window, W::kRows).GetItemText(0, 1),
              std::string(info.text, strnlen(info.text, sizeof info.text)));
    EXPECT_EQ(list(window, W::kRows).GetItemText(0, 3), "") << "a quantities row has no share";
    window.DestroyWindow();
}

} // namespace
} // namespace trading

namespace trading {
namespace {

// The trade window of a combination opened from the combination window: rows priced by the
// quotes, two units entrusted below the market so that they stay open, then withdrawn.
TEST_F(QuotedCombineWindowTest, ACombinationTradedFromItsWindowAndWithdrawn)
{
    using W = brokerlink::CCombineWindow;
    using T = brokerlink::CCombineTradeWindow;
    ASSERT_NE(channels->openQuoteConnection(), 0);
    StockUserInfo info;
    const auto tableDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < tableDeadline && !engine.LookupStockInfo("000001", 6, 0x1000, &info, 0))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    W window(account->GetCombineTradeMng(), account);
    ASSERT_TRUE(window.CreateWindowOf(nullptr));
    EXPECT_EQ(window.OpenTradeWindow(), nullptr) << "no combination chosen";
    ASSERT_TRUE(window.AddCombination("traded", 1));
    list(window, W::kCombinations).SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    ASSERT_EQ(window.ShowRows(), 0);
    ASSERT_TRUE(window.AddRow("600000", "100")) << window.Status();
    ASSERT_TRUE(window.AddRow("000001", "200")) << window.Status();

    T* trade = window.OpenTradeWindow();
    ASSERT_NE(trade, nullptr) << window.Status();
    // The sign of the id tells the state: negative while the trade exists only locally, positive
    // once it is sent.
    EXPECT_LT(trade->TradeId(), 0) << "a local process until it is sent";
    EXPECT_EQ(window.OpenTradeWindow(), trade) << "one trade window per combination";
    CListCtrl& rows = *static_cast<CListCtrl*>(CWnd::FromHandle(::GetDlgItem(trade->m_hWnd, T::kRows)));
    // The quotes arrive on the engine's thread; the window reads the rows when it is told.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Waits until both rows are listed and neither price is still 0.00. Pumping is part of the
    // wait: the window is told of new quotes by messages handled on this thread, so sleeping alone
    // would leave the list unchanged.
    while (std::chrono::steady_clock::now() < deadline &&
           (rows.GetItemCount() < 2 || rows.GetItemText(0, 3) == "0.00" || rows.GetItemText(1, 3) == "0.00")) {
        platform::pumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(rows.GetItemCount(), 2);
    EXPECT_EQ(rows.GetItemText(0, 3), "10.00");
    EXPECT_EQ(rows.GetItemText(1, 3), "12.50");
    EXPECT_EQ(rows.GetItemText(1, 4), "200") << "one unit";

    // Type 2 trades by value, which is split by weight; this combination has only quantities, so
    // the amount falls to 0 and the status says why.
    trade->SetTradeType(2);
    EXPECT_EQ(rows.GetItemText(0, 4), "0") << "a quantities combination has no weights to share a value by";
    EXPECT_EQ(trade->Status(), "按金额交易按成分股权重分配金额，数量组合没有权重，请按份数交易");
    // Back to trading by units, which the checks on the number of units below depend on.
    trade->SetTradeType(1);
    // Values that are no number are refused with the window's words, and nothing goes out.
    const struct {
        const char *pieces, *offset, *status;
    } refused[] = {
        {"abc", "0", "份数/金额须为大于0的数字：abc"},
        {"0", "0", "份数/金额须为大于0的数字：0"},
        {"2", "-5x", "价格偏移%须为数字：-5x"},
        {"2", "", "价格偏移%须为数字："},
    };
    // Each case has one bad field, so the status must name that field and repeat its text. The id
    // stays negative and no order opens, which lets the same window send the trade afterwards.
    for (const auto& bad : refused) {
        ::SetWindowText(::GetDlgItem(trade->m_hWnd, T::kPieces), bad.pieces);
        ::SetWindowText(::GetDlgItem(trade->m_hWnd, T::kOffset), bad.offset);
        EXPECT_EQ(trade->Entrust(), 0) << bad.pieces << " " << bad.offset;
        EXPECT_EQ(trade->Status(), bad.status);
        EXPECT_LT(trade->TradeId(), 0) << "not sent";
        EXPECT_EQ(openOrders(), 0);
    }
    ::SetWindowText(::GetDlgItem(trade->m_hWnd, T::kPieces), "2");
    ::SetWindowText(::GetDlgItem(trade->m_hWnd, T::kOffset), "-5");
    // The direction is set after the two fields, and the rows then show all three: -5% turns 10.00
    // into 9.50, and 2 units of 200 make 400.
    trade->SetDirection(1);
    EXPECT_EQ(trade->Status(), "买入，2份，最新价-5.00%");
    EXPECT_EQ(rows.GetItemText(0, 3), "9.50");
    EXPECT_EQ(rows.GetItemText(1, 4), "400");
    // The result 1 means the trade went out; it is not the number of orders, which is 2, one for
    // each stock.
    EXPECT_EQ(trade->Entrust(), 1) << trade->Status();
    EXPECT_GT(trade->TradeId(), 0);
    EXPECT_EQ(openOrders(), 2) << "both below the market: open";
    EXPECT_EQ(trade->Status(),
              "组合委托已发送，批号" + std::to_string(trade->TradeId()) + "，柜台受理2笔（失败的见信息栏）");
    EXPECT_EQ(trade->Entrust(), 0) << "a sent trade is not sent again";
    EXPECT_TRUE(trade->Withdraw()) << trade->Status();
    EXPECT_EQ(openOrders(), 0);
    // Refresh brings the trade's progress into the status line: both orders were withdrawn
    // unfilled, so 0 of 2 are dealt and the value is 0.00.
    trade->Refresh();
    EXPECT_EQ(trade->Status(), "已成交0笔，共2笔，成交金额0.00");
    EXPECT_EQ(rows.GetItemText(0, 6), "0") << "nothing hangs after the withdrawal";
    EXPECT_EQ(window.OpenTradeWindow(), trade) << "the sent trade while its window is shown";
    trade->ShowWindow(SW_HIDE); // closed by the user
    // A sent trade is handed back only while its window is visible. Once that is hidden, the same
    // call gives a fresh trade with a negative id, ready to be sent.
    T* next = window.OpenTradeWindow();
    ASSERT_NE(next, nullptr);
    EXPECT_LT(next->TradeId(), 0) << "a new trade of the combination";
    window.DestroyWindow();
}

// A combination's stocks saved to a workbook from the window and read into another one: only
// the stocks it lacks are added on the counter.
TEST_F(CombineWindowTest, StocksAreExportedToAWorkbookAndImportedIntoAnotherCombination)
{
    using W = brokerlink::CCombineWindow;
    // The path hook is set through the concrete class, so the cast must succeed before the test
    // can answer for the file dialog.
    auto* files = dynamic_cast<ExcelRWFile*>(brokerlink::spreadsheets());
    ASSERT_NE(files, nullptr);
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("combination-stocks-" + std::to_string(::getpid()) + ".xlsx");
    std::string answer = path.string();
    // The lambda holds answer by reference: assigning to answer later steers the next export or
    // import without setting the hook again.
    files->SetAskPath([&](bool, const std::string&, const char*) { return answer; });
    W window(account->GetCombineTradeMng());
    ASSERT_TRUE(window.CreateWindowOf(nullptr));
    CListCtrl& combinations = list(window, W::kCombinations);
    // Besides selecting the named combination this shows its rows, so the export and import below
    // start from the list of the combination just chosen.
    auto select = [&](const char* name) {
        for (int index = 0; index < combinations.GetItemCount(); ++index)
            combinations.SetItemState(index, combinations.GetItemText(index, 1) == name ? LVIS_SELECTED : 0,
                                      LVIS_SELECTED);
        window.ShowRows();
    };
    ASSERT_TRUE(window.AddCombination("源组合", 1));
    ASSERT_TRUE(window.AddCombination("新组合", 1));
    select("源组合");
    ASSERT_TRUE(window.AddRow("600000", "300"));
    ASSERT_TRUE(window.AddRow("000001", "1200"));
    EXPECT_EQ(window.ExportRows(), 2);
    ASSERT_TRUE(std::filesystem::exists(path));

    select("新组合");
    // 600000 is in the workbook too, with 300. The import must skip it, so one of the two stocks
    // is added and the amount stays 100.
    ASSERT_TRUE(window.AddRow("600000", "100"));
    EXPECT_EQ(window.ImportRows(), 1) << window.Status();
    EXPECT_EQ(window.Status(), "已导入成分股1只");
    CListCtrl& rows = list(window, W::kRows);
    ASSERT_EQ(rows.GetItemCount(), 2);
    EXPECT_EQ(rows.GetItemText(0, 2), "100") << "the stock it had keeps its amount";
    EXPECT_EQ(rows.GetItemText(1, 0), "000001");
    EXPECT_EQ(rows.GetItemText(1, 2), "1200");

    // An import that reads nothing says why.
    const std::filesystem::path text = path.string() + ".txt.xlsx";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // it is imported. It holds tab-separated text under an .xlsx name, so the refusal must come
    // from the content, not the extension.
    std::ofstream(text) << "证券代码\t数量\n600036\t100\n";
    const struct {
        std::string file;
        const char* status;
    } nothing[] = {
        {text.string(), "文件不是Excel表格,没有读到成分股"},
        {path.string() + ".missing.xlsx", "文件无法打开,没有读到成分股"},
        {"", "未导入"}, // the dialog cancelled
    };
    // All three imports return 0, so only the status tells a wrong format, a file that does not
    // open and a cancelled dialog apart. The rows already listed stay as they were.
    for (const auto& c : nothing) {
        answer = c.file;
        EXPECT_EQ(window.ImportRows(), 0) << c.status;
        EXPECT_EQ(window.Status(), c.status);
    }
    EXPECT_EQ(rows.GetItemCount(), 2);
    std::filesystem::remove(text);
    // The hook refers to the local answer, so the real dialog is put back before that variable
    // goes out of scope.
    files->SetAskPath(&ExcelRWFile::AskWithFileDialog);
    std::filesystem::remove(path);
    window.DestroyWindow();
}

} // namespace
} // namespace trading
