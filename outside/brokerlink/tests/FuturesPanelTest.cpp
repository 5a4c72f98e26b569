// The futures panel's position list follows what the account's trade data core tells it: a
// position a fill opened, the lists the push's queries bring, a position closed to nothing.
#include "AccountFixture.h"
#include "BasketWindow.h"
#include "CombineTradeWindow.h"
#include "CombineWindow.h"
#include "ConditionalWindow.h"
#include "FundPanel.h"
#include "FuturesPanel.h"
#include "ProfitMonitorWindow.h"
#include "TradePanel.h"
#include "business/BusinessAnswers.h"
#include "platform/afxcmn.h"
#include "platform/headless.h"
#include "trading/ITradeDataCore.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace trading {
namespace {

class FuturesPanelTest : public AccountFixture {
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        account = loggedInAccount();
        ASSERT_EQ(account->GetLoginResult(), 1);
    }
    IAccount* account = nullptr;
};

CFuturesHoldItem* position(CFuturesHoldList& list, const char* code, int side, int amount)
{
    auto* row = dynamic_cast<CFuturesHoldItem*>(list.NewItem());
    row->SetValue("contract_code", code);
    row->SetValue("entrust_bs", std::to_string(side).c_str());
    row->SetValue("real_amount", std::to_string(amount).c_str());
    row->SetValue("today_open_amount", std::to_string(amount).c_str());
    row->SetValue("futu_average_price", "3500.0");
    list.Add(row);
    return row;
}

TEST_F(FuturesPanelTest, PositionsFollowFillsAndThePushesQueries)
{
    // The panel is a child of the frame's panel area: a plain window stands in for it.
    WNDCLASS frameClass{};
    frameClass.lpfnWndProc = ::DefWindowProc;
    frameClass.lpszClassName = "FuturesPanelTestFrame";
    ::RegisterClass(&frameClass);
    HWND frame = ::CreateWindowEx(0, "FuturesPanelTestFrame", "", WS_POPUP, 0, 0, 1200, 400, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(frame, nullptr);
    // A docked panel deletes itself when its window goes.
    auto* made = new brokerlink::CFuturesPanel();
    brokerlink::CFuturesPanel& panel = *made;
    ASSERT_TRUE(panel.CreatePanel(CWnd::FromHandle(frame)));
    CListCtrl& shown = *static_cast<CListCtrl*>(
        CWnd::FromHandle(::GetDlgItem(panel.m_hWnd, brokerlink::CFuturesPanel::kPositions)));
    ITradeDataCore* core = account->GetTradeDataCore();
    ITradeDataCallBack& listener = panel.DataListener();
    auto lines = [&] {
        std::vector<std::string> texts;
        for (int line = 0; line < shown.GetItemCount(); ++line)
            texts.push_back(std::string(shown.GetItemText(line, 0)) + " " + std::string(shown.GetItemText(line, 1)) +
                            " " + std::string(shown.GetItemText(line, 2)));
        return texts;
    };
    // The core's own position list, as the futures push keeps it.
    auto* held = new CFuturesHoldList();
    core->SetFuturesHoldList(held); // the core takes the reference
    CFuturesHoldItem* opened = nullptr;
    struct Step {
        const char* what;
        std::function<void()> tell;
        std::vector<std::string> shown;
    };
    const Step steps[] = {
        {"a fill opened a position the panel did not show",
         [&] {
             opened = position(*held, "IF2601", 1, 1);
             listener.OnDataChange(opened, 0, kDataFuturesHold, account);
         },
         {"IF2601 多 1"}},
        {"a fill added to it",
         [&] {
             opened->SetValue("real_amount", "2");
             listener.OnDataChange(opened, 1, kDataFuturesHold, account);
         },
         {"IF2601 多 2"}},
        {"the push replaced the shown row by a fresh one (the old one is gone)",
         [&] {
             auto* fresh = dynamic_cast<CFuturesHoldItem*>(held->NewItem());
             fresh->SetValue("contract_code", "IF2601");
             fresh->SetValue("entrust_bs", "1");
             fresh->SetValue("real_amount", "3");
             held->SetAt(0, fresh); // deletes the row shown
             opened = fresh;
             listener.OnDataChange(fresh, 1, kDataFuturesHold, account);
         },
         {"IF2601 多 3"}},
        {"the position query after a deal",
         [&] {
             auto* answer = new CFuturesHoldList();
             position(*answer, "IF2601", 1, 2);
             position(*answer, "IC2601", 2, 1);
             listener.OnDataList(answer, kDataFuturesHold, account);
             answer->Release();
         },
         {"IF2601 多 2", "IC2601 空 1"}},
        {"a position closed to nothing",
         [&] {
             auto* answer = new CFuturesHoldList();
             position(*answer, "IF2601", 1, 2);
             CFuturesHoldItem* closing = position(*answer, "IC2601", 2, 1);
             listener.OnDataList(answer, kDataFuturesHold, account);
             closing->SetValue("real_amount", "0");
             listener.OnDataChange(closing, 1, kDataFuturesHold, account);
             answer->Release();
         },
         {"IF2601 多 2"}},
        {"清仓: the query after the deals holds none",
         [&] {
             auto* answer = new CFuturesHoldList();
             listener.OnDataList(answer, kDataFuturesHold, account);
             answer->Release();
         },
         {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.tell();
        EXPECT_EQ(lines(), step.shown);
    }
    ::DestroyWindow(panel.m_hWnd);
    ::DestroyWindow(frame);
}

// One rule for the three panels: a fund order and a futures order are asked in "委托确认" first,
// as a stock order is; Cancel sends nothing.
// The panels log in themselves, as a user does.
class OrderConfirmTest : public AccountFixture {};

TEST_F(OrderConfirmTest, FundAndFuturesOrdersAreConfirmedAsStockOrdersAre)
{
    WNDCLASS frameClass{};
    frameClass.lpfnWndProc = ::DefWindowProc;
    frameClass.lpszClassName = "OrderConfirmTestFrame";
    ::RegisterClass(&frameClass);
    HWND frame = ::CreateWindowEx(0, "OrderConfirmTestFrame", "", WS_POPUP, 0, 0, 1200, 400, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(frame, nullptr);
    // The order asked, cancelled (nothing sent) and then confirmed (sent).
    auto confirmedOnce = [](const std::function<bool()>& place, const std::function<size_t()>& orders,
                            const std::string& expected) {
        for (const int answer : {IDCANCEL, IDOK}) {
            SCOPED_TRACE(answer == IDOK ? "confirmed" : "cancelled");
            int boxes = 0;
            std::string title, text;
            platform::MessageBoxResponder previous =
                platform::setMessageBoxResponder([&](const platform::MessageBoxRequest& request) {
                    ++boxes;
                    title = request.caption;
                    text = request.text;
                    return answer;
                });
            const size_t before = orders();
            EXPECT_EQ(place(), answer == IDOK);
            platform::setMessageBoxResponder(previous);
            EXPECT_EQ(boxes, 1);
            EXPECT_EQ(title, "委托确认");
            EXPECT_EQ(text, expected);
            EXPECT_EQ(orders(), before + (answer == IDOK ? 1 : 0));
        }
    };
    {
        SCOPED_TRACE("a fund purchase");
        auto* fund = new brokerlink::CFundPanel(); // deletes itself with its window
        ASSERT_TRUE(fund->CreatePanel(CWnd::FromHandle(frame)));
        ASSERT_TRUE(fund->LogIn("100001", "123456")) << fund->Status();
        confirmedOnce([&] { return fund->Place(brokerlink::CFundPanel::Order::Purchase, "01", "000001", "1000"); },
                      [&] {
                          std::lock_guard<std::mutex> guard(counter.funds().lock);
                          return counter.funds().orders.size();
                      },
                      "资金账号：100001\r\n基金公司：01\r\n基金代码：000001\r\n业务：申购\r\n金额：1000\r\n\r\n"
                      "确认提交该委托吗？");
        ::DestroyWindow(fund->m_hWnd);
    }
    {
        SCOPED_TRACE("a futures open");
        tradeConfig.servers["2"].type = 1; // the demo's futures counter (channel 1002), the same peer
        auto* futures = new brokerlink::CFuturesPanel();
        ASSERT_TRUE(futures->CreatePanel(CWnd::FromHandle(frame)));
        ASSERT_TRUE(futures->LogIn("100001", "123456")) << futures->Status();
        confirmedOnce([&] { return futures->Place(1, 1, "IF2601", "3500.0", "1"); },
                      [&] {
                          std::lock_guard<std::mutex> guard(counter.futures().lock);
                          return counter.futures().orders.size();
                      },
                      "资金账号：100001\r\n合约：IF2601\r\n方向：买入开仓\r\n价格：3500.0\r\n手数：1\r\n\r\n"
                      "确认提交该委托吗？");
        ::DestroyWindow(futures->m_hWnd);
    }
    ::DestroyWindow(frame);
}

// Every trading window has a template of its own: the registry keeps one template per id, so
// a shared id made the futures panel of a later login out of the conditional-order window's
// template (and the fund panel out of the basket window's).
TEST(TradingWindowTemplates, EachWindowKindHasItsOwnId)
{
    const std::vector<unsigned> ids = {brokerlink::CTradePanel::IDD,        brokerlink::CFundPanel::IDD,
                                       brokerlink::CFuturesPanel::IDD,      brokerlink::CBasketWindow::IDD,
                                       brokerlink::CCombineWindow::IDD,     brokerlink::CCombineTradeWindow::IDD,
                                       brokerlink::CConditionalWindow::IDD, brokerlink::CProfitMonitorWindow::IDD};
    EXPECT_EQ(std::set<unsigned>(ids.begin(), ids.end()).size(), ids.size());
}

} // namespace
} // namespace trading
