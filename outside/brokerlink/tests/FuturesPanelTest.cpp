// The futures panel's position list follows what the account's trade data core tells it: a
// position a fill opened, the lists the push's queries bring, a position closed to nothing.
#include "AccountFixture.h"
#include "BasketWindow.h"
#include "QuoteServerFixture.h"
#include "CombineTradeWindow.h"
#include "CombineWindow.h"
#include "ConditionalWindow.h"
#include "FundPanel.h"
#include "FuturesPanel.h"
#include "ProfitMonitorWindow.h"
#include "TradePanel.h"
#include "business/BusinessAnswers.h"
#include "business/FuturesAutoPushLogic.h"
#include "business/FuturesBusinessLogic.h"
#include "platform/afxcmn.h"
#include "platform/headless.h"
#include "platform/winctrl.h"
#include "trading/ITradeDataCore.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <thread>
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

// A user picks a row of the fund and futures panels' lists by a click; the lists filled again
// (刷新, an order's refresh) keep the row picked, by its key, also where the row moved, and the
// panel's buttons act on it.
class PanelSelectionTest : public AccountFixture {
protected:
    void SetUp() override
    {
        // The quote server quotes the counter's futures contracts.
        quotes.setQuoteSource([this] { return counter.quotedContracts(); });
        quotes.install(quotePeer);
        ASSERT_TRUE(quotePeer.start().success);
        quotePort = quotePeer.port();
        AccountFixture::SetUp();
        tradeConfig.servers["2"].type = 1; // the demo's futures counter, the same peer
        if (quotesAtStart) {
            ASSERT_NE(channels->openQuoteConnection(), 0);
        }
        previous = platform::setMessageBoxResponder([this](const platform::MessageBoxRequest& box) {
            boxes.push_back(box.text);
            return IDOK;
        });
        WNDCLASS frameClass{};
        frameClass.lpfnWndProc = ::DefWindowProc;
        frameClass.lpszClassName = "PanelSelectionTestFrame";
        ::RegisterClass(&frameClass);
        frame = ::CreateWindowEx(0, "PanelSelectionTestFrame", "", WS_POPUP, 0, 0, 1200, 400, nullptr, nullptr,
                                 nullptr, nullptr);
        ASSERT_NE(frame, nullptr);
    }
    void TearDown() override
    {
        if (panel && ::IsWindow(panel))
            ::DestroyWindow(panel);
        ::DestroyWindow(frame);
        platform::setMessageBoxResponder(previous);
        AccountFixture::TearDown();
    }
    // Shows the panel made in the frame, as the main window shows it.
    void show(HWND made)
    {
        panel = made;
        ::ShowWindow(frame, SW_SHOW);
        ::ShowWindow(panel, SW_SHOW);
        platform::pumpMessages();
    }
    static std::string cell(HWND list, int row, int column)
    {
        char text[128] = {};
        LVITEM value{};
        value.iSubItem = column;
        value.pszText = text;
        value.cchTextMax = sizeof text;
        ::SendMessage(list, LVM_GETITEMTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&value));
        return text;
    }
    static int selected(HWND list)
    {
        return static_cast<int>(::SendMessage(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED));
    }
    // The texts of a list's selected row ("" without one): its first columns, a space between.
    static std::string selectedRow(HWND list, int columns)
    {
        const int row = selected(list);
        std::string texts;
        for (int column = 0; row >= 0 && column < columns; ++column)
            texts += (column ? " " : "") + cell(list, row, column);
        return texts;
    }
    // A click in the first cell of a list's row, as the user picks it.
    static void clickRow(HWND list, int row)
    {
        RECT r{};
        r.left = LVIR_LABEL;
        ASSERT_TRUE(::SendMessage(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r)));
        POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ::ClientToScreen(list, &at);
        platform::injectMouseClick(platform::MouseButton::Left, at.x, at.y);
        platform::pumpMessages();
    }
    void clickButton(UINT id)
    {
        RECT r{};
        ::GetWindowRect(::GetDlgItem(panel, static_cast<int>(id)), &r);
        platform::injectMouseClick(platform::MouseButton::Left, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        platform::pumpMessages();
    }
    // Pumps the panel's messages until the condition holds (the engine's thread brings quotes).
    static bool pumpUntil(const std::function<bool()>& done)
    {
        for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10); !done();) {
            if (std::chrono::steady_clock::now() > until)
                return false;
            platform::pumpMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    // Whether the quote connection (with its table of securities) opens at the start; else
    // the case opens it when it means to.
    bool quotesAtStart = true;
    counterpeer::ServerLoginPeer quotes;
    peerkit::TcpPeer quotePeer{peerkit::TcpPeerOptions{"channel", 0, 60000}};
    platform::MessageBoxResponder previous;
    std::vector<std::string> boxes;
    HWND frame = nullptr;
    HWND panel = nullptr;
};

TEST_F(PanelSelectionTest, AFuturesPositionPickedStaysPickedAndIsTheOneClosed)
{
    // The quote server's table of securities first: a contract the engine does not know is not
    // subscribed, and a position without a quote is not closed.
    for (const char* code : {"cu2602", "m2605"}) {
        TickwellCode found;
        ASSERT_TRUE(pumpUntil([&] { return engine.LookupCode(code, static_cast<int>(std::strlen(code)), 0x4000, &found) != 0; }))
            << code;
    }
    // The counter's copper long 3 and soybean meal short 2, and a soybean meal long 1 besides: a
    // contract's code alone does not tell its positions apart.
    {
        std::lock_guard<std::mutex> guard(counter.futures().lock);
        counter.futures().positions.push_back(counterpeer::FuturesPosition{"m2605", "F2", 1, 1, 0, 3090.0});
    }
    auto* futures = new brokerlink::CFuturesPanel(); // deletes itself with its window
    ASSERT_TRUE(futures->CreatePanel(CWnd::FromHandle(frame)));
    show(futures->m_hWnd);
    ASSERT_TRUE(futures->LogIn("100001", "123456")) << futures->Status();
    HWND positions = ::GetDlgItem(panel, brokerlink::CFuturesPanel::kPositions);
    ASSERT_EQ(::SendMessage(positions, LVM_GETITEMCOUNT, 0, 0), 3);
    ASSERT_EQ(cell(positions, 1, 0) + " " + cell(positions, 1, 1), "m2605 空");
    // The soybean meal's quote reached the account's futures logic (the engine's thread brings it).
    FindAccountRecord record{"100001", "2", 0};
    IAccount* account = COrderdeskObj::instance()->GetAccountMng()->FindAccount(&record);
    ASSERT_NE(account, nullptr);
    auto* logic = dynamic_cast<CFuturesBusinessLogic*>(
        COrderdeskObj::instance()->GetTradeBizEngine()->GetFuturesBiz(account));
    ASSERT_TRUE(logic && logic->autoPushLogic());
    FutuQuoteData quote;
    ASSERT_TRUE(pumpUntil([&] { return logic->autoPushLogic()->QuoteOf("m2605", quote); })) << "no quote";

    clickRow(positions, 1);
    ASSERT_EQ(selectedRow(positions, 2), "m2605 空") << "the click picks the row";
    // The counter now lists the soybean meal's long first, its short second; 刷新 fills the list
    // again.
    {
        std::lock_guard<std::mutex> guard(counter.futures().lock);
        auto& held = counter.futures().positions;
        held = {held[2], held[1], held[0]};
    }
    clickButton(brokerlink::CFuturesPanel::kRefresh);
    ASSERT_EQ(cell(positions, 0, 0) + " " + cell(positions, 0, 1), "m2605 多") << "the refill's order";
    EXPECT_EQ(selectedRow(positions, 2), "m2605 空") << "the picked position after 刷新";

    // 平仓 closes the position picked: a buy closing 2 of m2605.
    size_t before = 0;
    {
        std::lock_guard<std::mutex> guard(counter.futures().lock);
        before = counter.futures().orders.size();
    }
    clickButton(brokerlink::CFuturesPanel::kClosePosition);
    EXPECT_EQ(futures->Status(), "平仓委托已提交");
    std::lock_guard<std::mutex> guard(counter.futures().lock);
    ASSERT_EQ(counter.futures().orders.size(), before + 1);
    const counterpeer::FuturesOrder& order = counter.futures().orders.back();
    EXPECT_EQ(order.code + " " + std::to_string(order.side) + std::to_string(order.direction) + " " +
                  std::to_string(order.amount),
              "m2605 12 2");
}

// The price field follows the quote of the contract a user types into the code field: the price
// a buy takes at once (the quote's word 15) as the field's text, the one a sale takes at once
// (word 16) for 卖开, in the contract's decimals; a typed price stays until another contract is
// chosen.
class FuturesPriceTest : public PanelSelectionTest {
protected:
    std::string field(UINT id)
    {
        char text[64] = {};
        ::GetDlgItemText(panel, static_cast<int>(id), text, sizeof text);
        return text;
    }
    // A click into the field, its text taken back key by key and the keys typed.
    void typeInto(UINT id, const char* keys)
    {
        clickButton(id);
        platform::injectKeyPress(VK_END);
        for (int key = 0; key < 10; ++key)
            platform::injectKeyPress(VK_BACK);
        platform::injectText(keys);
        platform::pumpMessages();
    }
    // The counter's last futures order: its contract, side, direction and price.
    std::string lastOrder()
    {
        std::lock_guard<std::mutex> guard(counter.futures().lock);
        if (counter.futures().orders.empty())
            return "(none)";
        const counterpeer::FuturesOrder& order = counter.futures().orders.back();
        char price[32];
        std::snprintf(price, sizeof price, "%.2f", std::atof(order.price.c_str()));
        return order.code + " " + std::to_string(order.side) + std::to_string(order.direction) + " " + price;
    }
};

TEST_F(FuturesPriceTest, ThePriceFollowsTheChosenContractsQuote)
{
    // The quote server's prices: IF2601 3500.0 (step 0.2), cu2602 71200 (step 10).
    for (const char* code : {"IF2601", "cu2602"}) {
        TickwellCode found;
        ASSERT_TRUE(pumpUntil([&] { return engine.LookupCode(code, static_cast<int>(std::strlen(code)), 0x4000, &found) != 0; }))
            << code;
    }
    auto* futures = new brokerlink::CFuturesPanel(COrderdeskObj::instance(), &engine); // deletes itself
    ASSERT_TRUE(futures->CreatePanel(CWnd::FromHandle(frame)));
    show(futures->m_hWnd);
    ASSERT_TRUE(futures->LogIn("100001", "123456")) << futures->Status();
    using Panel = brokerlink::CFuturesPanel;
    EXPECT_TRUE(pumpUntil([&] { return field(Panel::kPrice) == "3500.2"; }))
        << "IF2601's buying price: " << field(Panel::kPrice);
    EXPECT_EQ(futures->QuotedPrice(2), "3499.8");

    typeInto(Panel::kCode, "cu2602");
    ASSERT_EQ(field(Panel::kCode), "cu2602");
    EXPECT_TRUE(pumpUntil([&] { return field(Panel::kPrice) == "71210"; }))
        << "cu2602's buying price: " << field(Panel::kPrice);
    struct Step {
        const char* what;
        UINT button;
        const char* typed; // null: the quote's
        std::string order;
    };
    const Step steps[] = {
        {"卖开 at the selling price", Panel::kSellOpen, nullptr, "cu2602 21 71190.00"},
        {"买开 at the buying price", Panel::kBuyOpen, nullptr, "cu2602 11 71210.00"},
        {"a typed price stays", Panel::kBuyOpen, "70500", "cu2602 11 70500.00"},
        {"for a sale too", Panel::kSellOpen, nullptr, "cu2602 21 70500.00"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.typed)
            typeInto(Panel::kPrice, step.typed);
        boxes.clear();
        clickButton(step.button);
        EXPECT_EQ(boxes.size(), 1u) << "asked in 委托确认";
        EXPECT_EQ(lastOrder(), step.order) << futures->Status();
    }
    // Another contract chosen: its own quote again, the typed price gone.
    typeInto(Panel::kCode, "IF2601");
    EXPECT_TRUE(pumpUntil([&] { return field(Panel::kPrice) == "3500.2"; })) << field(Panel::kPrice);
    clickButton(Panel::kSellOpen);
    EXPECT_EQ(lastOrder(), "IF2601 21 3499.80");
}

// The futures panel opened and logged in before the quote connection (with its table of
// securities) is, as 工具 → 期货交易 is as the first trading window.
class FuturesQuotesLaterTest : public FuturesPriceTest {
protected:
    FuturesQuotesLaterTest() { quotesAtStart = false; }
    // The panel shown and logged in (it deletes itself with its window).
    brokerlink::CFuturesPanel* loggedInPanel()
    {
        auto* futures = new brokerlink::CFuturesPanel(COrderdeskObj::instance(), &engine);
        EXPECT_TRUE(futures->CreatePanel(CWnd::FromHandle(frame)));
        show(futures->m_hWnd);
        EXPECT_TRUE(futures->LogIn("100001", "123456")) << futures->Status();
        platform::pumpMessages();
        return futures;
    }
};

// The quotes come after the panel and its login: the price field fills with the contract's
// quote all the same, and 买开 takes it.
TEST_F(FuturesQuotesLaterTest, ThePriceFillsWhenTheQuotesComeAfterThePanelAndTheLogin)
{
    using Panel = brokerlink::CFuturesPanel;
    Panel* futures = loggedInPanel();
    ASSERT_FALSE(HasFailure());
    TickwellCode found;
    ASSERT_FALSE(engine.LookupCode("IF2601", 6, 0x4000, &found)) << "the engine knows no contract yet";
    ASSERT_EQ(field(Panel::kPrice), "") << "no price before a quote";

    ASSERT_NE(channels->openQuoteConnection(), 0);
    EXPECT_TRUE(pumpUntil([&] { return field(Panel::kPrice) == "3500.2"; }))
        << "IF2601's buying price: " << field(Panel::kPrice);
    clickButton(Panel::kBuyOpen);
    EXPECT_EQ(boxes.size(), 1u) << "asked in 委托确认";
    EXPECT_EQ(lastOrder(), "IF2601 11 3500.20") << futures->Status();
}

// No quote came (nor a typed price, or 0 typed): an order without a price is refused in the
// panel before it is asked or sent, also with 先平后开 checked; a price typed then places it.
TEST_F(FuturesQuotesLaterTest, AnOrderWithoutAPriceSendsNothing)
{
    using Panel = brokerlink::CFuturesPanel;
    Panel* futures = loggedInPanel();
    ASSERT_FALSE(HasFailure());
    auto sent = [&] {
        std::lock_guard<std::mutex> guard(counter.futures().lock);
        size_t orders = 0;
        for (const auto& [function, fields] : counter.futures().seen)
            orders += function == 1004;
        return orders;
    };
    struct Step {
        const char* what;
        const char* typed; // null: the field left as it is
        bool autoClose;
        UINT button;
    };
    const Step steps[] = {
        {"买开 without a quote or a typed price", nullptr, false, Panel::kBuyOpen},
        {"卖平 likewise", nullptr, false, Panel::kSellClose},
        {"0 typed", "0", false, Panel::kBuyOpen},
        {"0.00 typed, 先平后开 checked", "0.00", true, Panel::kSellOpen},
        {"a price that is no number", "abc", false, Panel::kBuyOpen},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.typed)
            typeInto(Panel::kPrice, step.typed);
        ::CheckDlgButton(panel, Panel::kAutoClose, step.autoClose ? BST_CHECKED : BST_UNCHECKED);
        boxes.clear();
        const size_t before = sent();
        clickButton(step.button);
        EXPECT_TRUE(boxes.empty()) << "nothing asked: " << (boxes.empty() ? "" : boxes[0]);
        EXPECT_EQ(sent(), before) << "nothing sent";
        EXPECT_EQ(futures->Status(), Panel::kNoPriceText);
    }
    ::CheckDlgButton(panel, Panel::kAutoClose, BST_UNCHECKED);
    typeInto(Panel::kPrice, "3500.2");
    clickButton(Panel::kBuyOpen);
    EXPECT_EQ(boxes.size(), 1u) << "asked in 委托确认";
    EXPECT_EQ(lastOrder(), "IF2601 11 3500.20") << futures->Status();
}

TEST_F(PanelSelectionTest, TheFundListsKeepTheRowsPicked)
{
    auto* fund = new brokerlink::CFundPanel(); // deletes itself with its window
    ASSERT_TRUE(fund->CreatePanel(CWnd::FromHandle(frame)));
    show(fund->m_hWnd);
    ASSERT_TRUE(fund->LogIn("100001", "123456")) << fund->Status();
    ASSERT_TRUE(fund->Place(brokerlink::CFundPanel::Order::Purchase, "01", "000001", "1000")) << fund->Status();
    ASSERT_TRUE(fund->Place(brokerlink::CFundPanel::Order::Purchase, "02", "202001", "2000")) << fund->Status();
    HWND orders = ::GetDlgItem(panel, brokerlink::CFundPanel::kOrders);
    HWND holdings = ::GetDlgItem(panel, brokerlink::CFundPanel::kHoldings);
    ASSERT_EQ(::SendMessage(orders, LVM_GETITEMCOUNT, 0, 0), 2);
    ASSERT_EQ(::SendMessage(holdings, LVM_GETITEMCOUNT, 0, 0), 3); // 000001, 110011 and 202001 bought

    // The user picks the order of 202001 and the holding of 110011.
    const int order = cell(orders, 0, 1) == "202001" ? 0 : 1;
    const std::string number = cell(orders, order, 0);
    clickRow(orders, order);
    clickRow(holdings, 1);
    ASSERT_EQ(selectedRow(orders, 2), number + " 202001");
    ASSERT_EQ(selectedRow(holdings, 1), "110011");

    // 赎回 of the fields' fund (000001) and 刷新: both lists filled again.
    ::SetDlgItemText(panel, brokerlink::CFundPanel::kValue, "100");
    clickButton(brokerlink::CFundPanel::kRedeem);
    ASSERT_EQ(::SendMessage(orders, LVM_GETITEMCOUNT, 0, 0), 3) << fund->Status();
    clickButton(brokerlink::CFundPanel::kRefresh);
    EXPECT_EQ(selectedRow(orders, 2), number + " 202001") << "the picked order";
    EXPECT_EQ(selectedRow(holdings, 1), "110011") << "the picked holding";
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
