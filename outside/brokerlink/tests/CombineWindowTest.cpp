// The combination window against the counter: a weights combination made, stocks added with
// their shares shown, changed and removed, a name in use refused, the combination renamed and
// deleted; a new window lists what the counter kept; with quotes, added stocks are named.
#include "CombineWindow.h"
#include "AccountFixture.h"
#include "QuoteServerFixture.h"
#include "platform/afxcmn.h"
#include "trading/ICombineTrade.h"
#include "trading/IMxDSEngine.h"

#include <chrono>
#include <cstring>
#include <thread>

namespace trading {
namespace {

class CombineWindowTest : public AccountFixture {
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        account = loggedInAccount();
        ASSERT_EQ(account->GetLoginResult(), 1);
    }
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

    ASSERT_TRUE(window.AddCombination("蓝筹", 2)) << window.Status();
    EXPECT_FALSE(window.AddCombination("蓝筹", 1));
    EXPECT_EQ(window.Status(), "组合名称已存在");
    EXPECT_FALSE(window.AddCombination("", 1));
    ASSERT_EQ(combinations.GetItemCount(), 1);
    EXPECT_EQ(combinations.GetItemText(0, 2), "权重");

    EXPECT_EQ(window.ShowRows(), -1) << "nothing selected";
    combinations.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(window.ShowRows(), 0);
    ASSERT_TRUE(window.AddRow("600000", "1")) << window.Status();
    ASSERT_TRUE(window.AddRow("000001", "3")) << window.Status();
    EXPECT_FALSE(window.AddRow("600000", "2")) << "one row per stock";
    EXPECT_FALSE(window.AddRow("60000", "2"));
    EXPECT_FALSE(window.AddRow("600036", "-2"));
    ASSERT_EQ(rows.GetItemCount(), 2);
    EXPECT_EQ(rows.GetItemText(0, 3), "25.00%");
    EXPECT_EQ(rows.GetItemText(1, 3), "75.00%");

    rows.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    ASSERT_TRUE(window.ChangeSelectedRow("3")) << window.Status();
    EXPECT_EQ(rows.GetItemText(0, 2), "3");
    EXPECT_EQ(rows.GetItemText(0, 3), "50.00%");
    rows.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    ASSERT_TRUE(window.DeleteSelectedRow()) << window.Status();
    ASSERT_EQ(rows.GetItemCount(), 1);
    EXPECT_EQ(rows.GetItemText(0, 3), "100.00%");

    // A new manager state (Clear) and a new window read back what the counter kept.
    account->GetCombineTradeMng()->Clear();
    W again(account->GetCombineTradeMng());
    ASSERT_TRUE(again.CreateWindowOf(nullptr));
    EXPECT_EQ(again.Status(), "共1个组合");
    list(again, W::kCombinations).SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(again.ShowRows(), 1);
    EXPECT_EQ(list(again, W::kRows).GetItemText(0, 0), "600000");
    ASSERT_TRUE(again.RenameSelected("红利")) << again.Status();
    EXPECT_EQ(list(again, W::kCombinations).GetItemText(0, 1), "红利");
    list(again, W::kCombinations).SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    ASSERT_TRUE(again.DeleteSelected()) << again.Status();
    EXPECT_EQ(list(again, W::kCombinations).GetItemCount(), 0);
    EXPECT_EQ(list(again, W::kRows).GetItemCount(), 0);
    again.DestroyWindow();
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
    EXPECT_EQ(list(window, W::kRows).GetItemText(0, 1),
              std::string(info.text, strnlen(info.text, sizeof info.text)));
    EXPECT_EQ(list(window, W::kRows).GetItemText(0, 3), "") << "a quantities row has no share";
    window.DestroyWindow();
}

} // namespace
} // namespace trading
