// The conditional-order window against the counter peer's conditional-order service, headless:
// orders placed from its buttons' actions and listed with their states, paused and resumed, one
// whose condition holds at once entered, and a refusal shown with the service's text.
#include "AccountFixture.h"
#include "ConditionalWindow.h"
#include "engine/TradeBizEngine.h"
#include "trading/IPrependOrder.h"
#include "platform/afxcmn.h"

namespace trading {
namespace {

class ConditionalWindowTest : public AccountFixture {
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        account = loggedInAccount();
        ASSERT_EQ(account->GetLoginResult(), 1);
    }
    IAccount* account = nullptr;
};

TEST_F(ConditionalWindowTest, OrdersArePlacedListedPausedAndEntered)
{
    auto* biz = dynamic_cast<IPrependOrderBiz*>(COrderdeskObj::instance()->GetTradeBizEngine()->GetPrependOrderBiz(account));
    brokerlink::CConditionalWindow window(account, biz);
    ASSERT_TRUE(window.CreateWindowOf(nullptr));
    EXPECT_EQ(window.Status(), "条件单服务已连接");
    CListCtrl& orders = *static_cast<CListCtrl*>(
        CWnd::FromHandle(::GetDlgItem(window.m_hWnd, brokerlink::CConditionalWindow::kOrders)));

    ASSERT_TRUE(window.Place(brokerlink::CConditionalWindow::StopLoss, "600000", "9.50", "100")) << window.Status();
    ASSERT_EQ(orders.GetItemCount(), 1);
    EXPECT_EQ(orders.GetItemText(0, 2), "止损卖出");
    EXPECT_EQ(orders.GetItemText(0, 3), "运行中");
    orders.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    ASSERT_TRUE(window.SetSelectedState(6)) << window.Status();
    EXPECT_EQ(orders.GetItemText(0, 3), "已暂停");

    // The market is at 10.00: a take-profit at 9.80 holds at once and is entered on the counter.
    ASSERT_TRUE(window.Place(brokerlink::CConditionalWindow::StopProfit, "600000", "9.80", "200"));
    ASSERT_EQ(orders.GetItemCount(), 2);
    EXPECT_EQ(orders.GetItemText(0, 3), "已暂停") << "open and paused first";
    EXPECT_EQ(orders.GetItemText(1, 3), "已完成");
    EXPECT_EQ(orders.GetItemText(1, 5), "9.97") << "three ticks under the price";
    EXPECT_FALSE(orders.GetItemText(1, 6).empty()) << "the counter's order number";

    EXPECT_FALSE(window.Place(brokerlink::CConditionalWindow::HungBuy, "999999", "9.00", "100"));
    EXPECT_EQ(window.Status(), "条件单失败：证券代码不存在");
    EXPECT_EQ(orders.GetItemCount(), 2);
    window.DestroyWindow();
}

} // namespace
} // namespace trading
