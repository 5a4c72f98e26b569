// Stock orders end to end against the counter peer: buy, withdraw, withdraw and place again,
// the maximum buy amount, holdings, cached queries, refusals and the combination entrust.
#include "AccountFixture.h"
#include "ConfirmingOwner.h"
#include "business/StockBusinessLogic.h"
#include "engine/BaseParam.h"
#include "engine/TradeBizEngine.h"
#include "engine/TradeDataCore.h"
#include "engine/TradeDataMng.h"
#include "platform/winmessages.h"
#include "platform/winuser.h"
#include "trading/IAccountAnswers.h"
#include "trading/ICombineRequests.h"
#include "trading/IStockBiz.h"
#include "trading/ITradeDataCore.h"

#include <condition_variable>
#include <future>

namespace trading {
namespace {

// The caller-owned order to withdraw and place again.
class WithdrawAndEntrust final : public CReqParam, public virtual IWithdrawAndEntrust {
public:
    int delayMs = 0;
    // Fixed values for the order to be placed again: 200 at 9.60, which differ from the 100 at
    // 9.50 being withdrawn. The price is passed as text here.
    std::string GetExchangeType() override { return "1"; }
    std::string GetStockAccount() override { return "A123"; }
    std::string GetStockCode() override { return "600000"; }
    int GetEntrustBs() override { return 1; }
    std::string GetEntrustProp() override { return "0"; }
    int GetEntrustAmount() override { return 200; }
    std::string GetEntrustPrice() override { return "9.60"; }
    int GetDelayMs() override { return delayMs; }
};

// Each test works on a fresh login through the stock interface of the trade engine and checks
// results on two sides: what the request or the client's lists show, and what the counter peer has
// received or holds open. Requests come from CreateReqByType() and are released with
// DestroySelf(1) by the test that made them, after their numbers and texts have been read.
class StockBusinessLogicTest : public AccountFixture {
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        {
            // Ordinary shareholder accounts on both exchanges (one without a property), two
            // credit ones (7) and a product one (8).
            std::lock_guard<std::mutex> guard(counter.account().lock);
            // Set before the login, because it is the login that asks for the shareholder accounts
            // and keeps them.
            counter.account().shareholders = {{"1", "A100001", "0"}, {"2", "0100001", "0"}, {"1", "E100001", "7"},
                                              {"2", "N100001", ""},  {"2", "E200001", "7"}, {"1", "P100001", "8"}};
        }
        account = loggedInAccount();
        ASSERT_EQ(account->GetLoginResult(), 1);
        stock = COrderdeskObj::instance()->GetTradeBizEngine()->GetStockBiz(account);
        ASSERT_NE(stock, nullptr);
        // The wait is a static setting shared by all stock logics, so a test that shortens it
        // would pass that on to the next one; every test starts again from ten seconds.
        CStockBusinessLogic::setConfirmWaitMs(10000);
    }
    // Returns a request that the caller owns and must destroy after reading its number or message.
    IReqStockEntrust* buy(const char* code, double price, int64_t amount)
    {
        auto* request = dynamic_cast<IReqStockEntrust*>(stock->CreateReqByType(20000));
        request->SetExchangeType("1");
        request->SetStockCode(code);
        request->SetEntrustBs(1);
        request->SetEntrustPrice(price);
        request->SetEntrustAmount(amount);
        return request;
    }
    // The price of 9.5 leaves the order open, which the withdrawing test needs. The number is
    // copied before the request that holds it is destroyed.
    std::string placeOpenBuy()
    {
        IReqStockEntrust* request = buy("600000", 9.5, 100);
        EXPECT_EQ(stock->Entrust(request), 1) << request->GetMessageText();
        std::string number = request->GetEntrustNo();
        request->DestroySelf(1);
        return number;
    }
    IAccount* account = nullptr;
    IStockBiz* stock = nullptr;
    ConfirmingOwner owner;
};

TEST_F(StockBusinessLogicTest, BuyListWithdrawAndRefusal)
{
    IReqStockEntrust* order = buy("600000", 9.5, 100);
    ASSERT_EQ(stock->Entrust(order), 1) << order->GetMessageText();
    EXPECT_EQ(order->GetMessageText(), "委托成功，委托编号：1001");
    order->DestroySelf(1);

    ITradeDataCore* core = account->GetTradeDataCore();
    // The list is not followed by pushes in this test, so it has to be refreshed before the new
    // order can appear in it.
    ASSERT_EQ(core->Refresh(kDataStockEntrust, 1), 1);
    ASSERT_NE(core->GetStockEntrustList(), nullptr);
    ASSERT_EQ(core->GetStockEntrustList()->GetCount(), 1);
    EXPECT_EQ(core->GetStockEntrustList()->GetItem(0)->GetStockCode(), "600000");

    auto* withdraw = dynamic_cast<IReqStockWithDraw*>(stock->CreateReqByType(20001));
    withdraw->SetEntrustNo("1001");
    EXPECT_EQ(stock->WithDraw(withdraw), 1) << withdraw->GetMessageText();
    withdraw->DestroySelf(1);
    EXPECT_EQ(openOrders(), 0);

    // 1000000 shares at 10.0 cost ten million, against the one million of capital at the counter.
    IReqStockEntrust* tooMuch = buy("600000", 10.0, 1000000);
    EXPECT_EQ(stock->Entrust(tooMuch), 0);
    EXPECT_EQ(tooMuch->GetMessageText(), "可用资金不足") << "the counter's text, never a success";
    tooMuch->DestroySelf(1);
    EXPECT_EQ(stock->Entrust(nullptr), 0);

    size_t sent = counter.requestCount(302);
    // The literal is split because a hex escape takes in every hex digit that follows: written in
    // one piece, the final 1 would become part of the escape instead of a character of its own.
    IReqStockEntrust* shifted = buy("600000\x01" "1", 9.5, 100);
    EXPECT_EQ(stock->Entrust(shifted), 0);
    EXPECT_EQ(shifted->GetMessageText(), "请求字段stock_code含有非法字符，请求未发送");
    EXPECT_EQ(counter.requestCount(302), sent) << "a value holding the separator is never sent";
    shifted->DestroySelf(1);
}

TEST_F(StockBusinessLogicTest, WithdrawAndPlaceAgain)
{
    struct Case {
        const char* name;
        bool confirm;
        bool quit;
        int result;
        int openAfter;
    };
    // In each case the old order is withdrawn first, so the open count afterwards shows whether a
    // new one followed: 1 when confirmed, 0 when the confirmation does not come or the wait is
    // broken off.
    const Case cases[] = {
        {"confirmed", true, false, 1, 1},
        {"not confirmed in time", false, false, 0, 0},
        {"quit during the wait", false, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string number = placeOpenBuy();
        // The logic does not own this item, which lives on the stack. It must be out of the
        // logic's reach when the call returns; the lookup by the old number below checks that.
        WithdrawAndEntrust item;
        item.SetEntrustNo(number.c_str());
        // A short wait in the two cases that get no confirmation, so that they do not last the
        // full ten seconds.
        CStockBusinessLogic::setConfirmWaitMs(c.confirm ? 10000 : 300);
        // WithDrawAndEntrust() blocks until it is confirmed or gives up, so the confirmation has
        // to be arranged before the call.
        if (c.confirm)
            owner.confirmLater(&item);
        // Puts the quit message in the queue before the call, so the wait meets it while handling
        // messages.
        if (c.quit)
            PostQuitMessage(3);
        EXPECT_EQ(stock->WithDrawAndEntrust(&item), c.result) << item.GetMessageText();
        EXPECT_EQ(openOrders(), c.openAfter) << "nothing is placed unconfirmed";
        auto* logic = dynamic_cast<CStockBusinessLogic*>(stock);
        EXPECT_EQ(logic->FindWithdrawAndEntrust(number.c_str()), nullptr);
        if (c.quit) {
            MSG message;
            // The wait has to give the quit message back with its exit code 3, or the program's
            // main loop would never end. Removing it here also keeps it from breaking off a later
            // wait on this thread.
            ASSERT_TRUE(PeekMessage(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "re-posted";
            EXPECT_EQ(message.wParam, 3u);
        }
        if (c.confirm) {
            // On success the item's entrust number is overwritten with that of the new order.
            std::string placed = item.GetEntrustNo();
            EXPECT_NE(placed, number);
            // Clears the new order away, since openOrders() counts everything open at the counter
            // and the next cases expect 0.
            auto* withdraw = dynamic_cast<IReqStockWithDraw*>(stock->CreateReqByType(20001));
            withdraw->SetEntrustNo(placed.c_str());
            EXPECT_EQ(stock->WithDraw(withdraw), 1) << "the new order was placed";
            withdraw->DestroySelf(1);
        }
    }
}

// After the login the account's lists hold its ordinary shareholder accounts (asset property
// class 0 or 1); asking for the asset accounts keeps the credit ones (class 2) instead, which a
// synchronous caller asking again is given without a second question to the counter.
TEST_F(StockBusinessLogicTest, OrdinaryShareholderAccountsAfterLoginCreditOnesOnAsking)
{
    // A missing list gives an empty result, so it fails the comparison instead of crashing the
    // test.
    auto accountsOf = [](IStockAccountList* list) {
        std::vector<std::string> names;
        for (int index = 0; list && index < list->GetCount(); ++index)
            names.push_back(list->GetItem(index)->GetExchangeType() + ":" + list->GetItem(index)->GetStockAccount());
        return names;
    };
    using Names = std::vector<std::string>;
    ITradeDataCore* core = account->GetTradeDataCore();
    // Of the six accounts three remain: the two with property 0 and N100001, whose empty property
    // counts as ordinary. The credit ones (7) and the product one (8) are left out.
    EXPECT_EQ(accountsOf(core->GetStockAccountList()), (Names{"1:A100001", "2:0100001", "2:N100001"}));
    EXPECT_EQ(counter.requestCount(407), 1u);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        auto* query = dynamic_cast<ICommQuery*>(stock->CreateReqByType(20104));
        ASSERT_NE(query, nullptr);
        ASSERT_EQ(stock->QueryAssetStockAccount(query), 1) << query->GetMessageText();
        EXPECT_EQ(accountsOf(dynamic_cast<IStockAccountList*>(query->GetAnswerList())),
                  (Names{"1:E100001", "2:E200001"}));
        query->DestroySelf(1); // the kept list outlives the request
        // The credit accounts take the place of the ordinary ones in the core's own list as well;
        // the two kinds are not held side by side.
        EXPECT_EQ(accountsOf(core->GetStockAccountList()), (Names{"1:E100001", "2:E200001"}));
        EXPECT_EQ(counter.requestCount(407), 2u) << "asked once, then given the kept list";
    }
}

// Without a trade unit the largest buy and the enabled amount are those of the marked
// shareholder accounts the login kept: 10000 of money at 10.0 buys 9 lots of 100 (900).
TEST_F(StockBusinessLogicTest, WithoutATradeUnitTheMarkedShareholderAccountsCount)
{
    ITradeDataCore* core = account->GetTradeDataCore();
    ASSERT_EQ(core->Refresh(kDataFund, 1), 1);
    auto* logic = dynamic_cast<CStockBusinessLogic*>(stock);
    IStockAccountList* accounts = logic->GetStockAccountList();
    ASSERT_NE(accounts, nullptr);
    ASSERT_EQ(accounts->GetCount(), 3);
    // The unmarked middle row has by far the largest figures, so counting it by mistake would show
    // at once. The marked rows give 6000 + 4000 = 10000 of money and 300 + 200 = 500 to sell.
    const struct {
        double money;
        int64_t sellable;
        uint8_t mark;
    } rows[] = {{6000.0, 300, 1}, {50000.0, 7000, 0}, {4000.0, 200, 1}};
    for (int index = 0; index < 3; ++index) {
        IStockAccountItem* row = accounts->GetItem(index);
        row->SetEnableBalance(rows[index].money);
        row->SetEnableSellAmount(rows[index].sellable);
        row->SetMark(rows[index].mark);
    }
    // 10000 x 0.997 / 10 = 997, cut down to whole lots: 900 in hundreds, and 990 in tens on the
    // next line.
    EXPECT_EQ(stock->CalcMaxBuyAmount(0, 1, 10.0, ""), 900);
    EXPECT_EQ(stock->CalcMaxBuyAmount(0, 0x13, 10.0, ""), 990) << "lots of 10";
    EXPECT_EQ(stock->GetEnableAmount("600000", 0x1101, ""), 500);
    for (int index = 0; index < 3; ++index)
        accounts->GetItem(index)->SetMark(0);
    EXPECT_EQ(stock->CalcMaxBuyAmount(0, 1, 10.0, ""), 0) << "no account marked";
}

// The start after the login has an account with the optional data kind refresh its asset
// accounts (60061), whichever logic starts: the stock logic's own start and the base's alike.
TEST_F(StockBusinessLogicTest, TheStartRefreshesTheAssetAccountsOfAnAccountWithTheOptionalKind)
{
    IBusinessLogic* fund = COrderdeskObj::instance()->GetTradeBizEngine()->GetFundBiz(account);
    ASSERT_NE(fund, nullptr);
    const size_t before = counter.requestCount(28142);
    // The start succeeds here too; without the optional kind it just asks nothing.
    EXPECT_EQ(stock->StartOneShotTimer(), 1);
    EXPECT_EQ(counter.requestCount(28142), before) << "an account without the kind";
    // With this role the account has the optional data kind. The role is set back at the end of
    // the test.
    account->SetRoleType(1);
    for (IBusinessLogic* logic : {static_cast<IBusinessLogic*>(stock), fund}) {
        const size_t asked = counter.requestCount(28142);
        // Both logics refresh the same list, so the second start would otherwise fall within the
        // refresh interval of the first and ask nothing.
        dynamic_cast<CTradeDataCore*>(account->GetTradeDataCore())->manager(kDataStockAccount)->setRefreshInterval(0);
        EXPECT_EQ(logic->StartOneShotTimer(), 1);
        EXPECT_EQ(counter.requestCount(28142), asked + 1) << (logic == fund ? "the fund logic" : "the stock logic");
    }
    account->SetRoleType(0);
}

// The price steps of Hong Kong shares are asked once while callers ask with parameter 0; one
// asking with another parameter has them asked again, and that answer is kept. An asynchronous
// caller's answer is its own: it leaves nothing kept, so the next caller asks again.
TEST_F(StockBusinessLogicTest, PriceStepsAreKeptForCallersAskingWithParameterZero)
{
    struct Receiver final : INotifyCallback {
        int OnNotify(int, LPARAM value) override
        {
            // An asynchronous request is released by its receiver. This happens before the answer
            // is counted, so once the test sees the count the request is already gone and must not
            // be used.
            reinterpret_cast<IBaseParam*>(value)->DestroySelf(1);
            std::lock_guard<std::mutex> guard(lock);
            ++answers;
            changed.notify_all();
            return 1;
        }
        std::mutex lock;
        std::condition_variable changed;
        int answers = 0;
    } receiver;
    struct Ask {
        int param;
        bool synchronous;
        size_t asked; // 7761 questions the counter has seen after this one
    };
    // The totals in order: the first 0 asks (1), the second is given the kept list (1), parameter
    // 1 asks again (2) and its answer serves the next 0 (2). The asynchronous call asks (3) and
    // leaves nothing kept, so the last 0 has to ask once more (4).
    for (Ask ask : {Ask{0, true, 1}, Ask{0, true, 1}, Ask{1, true, 2}, Ask{0, true, 2}, Ask{1, false, 3},
                    Ask{0, true, 4}}) {
        SCOPED_TRACE(testing::Message() << "parameter " << ask.param << (ask.synchronous ? "" : ", asynchronous"));
        auto* query = dynamic_cast<ICommQuery*>(stock->CreateReqByType(70000));
        ASSERT_NE(query, nullptr);
        query->SetParam(ask.param);
        if (!ask.synchronous) {
            query->SetNotifyObject(&receiver);
            ASSERT_EQ(stock->QueryHKPriceStep(query), 1);
            std::unique_lock<std::mutex> guard(receiver.lock);
            // The predicate covers an answer that arrives before the wait begins, which a plain
            // wait would miss.
            ASSERT_TRUE(receiver.changed.wait_for(guard, std::chrono::seconds(10), [&] { return receiver.answers == 1; }));
        } else {
            ASSERT_EQ(stock->QueryHKPriceStep(query), 1) << query->GetMessageText();
            auto* steps = dynamic_cast<IHKPriceStepList*>(query->GetAnswerList());
            ASSERT_NE(steps, nullptr);
            EXPECT_DOUBLE_EQ(steps->GetPriceStep(15.0, 0), 0.02);
            EXPECT_DOUBLE_EQ(steps->GetPriceStep(20.0, 0), 0.02) << "a band's end belongs to it with flag 0";
            EXPECT_DOUBLE_EQ(steps->GetPriceStep(20.0, 1), 0.05) << "and to the next band with flag 1";
            query->DestroySelf(1); // the kept list outlives the request
        }
        EXPECT_EQ(counter.requestCount(7761), ask.asked);
    }
}

TEST_F(StockBusinessLogicTest, AmountsFromCapitalAndHoldings)
{
    EXPECT_EQ(stock->CalcMaxBuyAmount(0, 1, 13.0, "A1"), 0) << "no capital list yet";
    ITradeDataCore* core = account->GetTradeDataCore();
    ASSERT_EQ(core->Refresh(kDataFund, 1), 1);
    ASSERT_EQ(core->Refresh(kDataStockHold, 1), 1);
    // 1000000 x 0.997 / 13 = 76692.3: lots of 100 on market 1, of 10 on a market whose low
    // four bits are 3.
    EXPECT_EQ(stock->CalcMaxBuyAmount(0, 1, 13.0, "A1"), 76600);
    // The trade unit is matched without regard to case: "a1" finds the capital of A1.
    EXPECT_EQ(stock->CalcMaxBuyAmount(0, 0x13, 13.0, "a1"), 76690);
    // A price of zero gives 0 instead of a division by it, and so does a trade unit without
    // capital on the next line.
    EXPECT_EQ(stock->CalcMaxBuyAmount(0, 1, 0.0, "A1"), 0);
    EXPECT_EQ(stock->CalcMaxBuyAmount(0, 1, 13.0, "B9"), 0);
    EXPECT_DOUBLE_EQ(stock->GetEnableBalance("A1"), 1000000.0);
    // The capital list is read under its lock (the engine's thread replaces a refreshed list's
    // rows under it): while another thread holds it, the balance waits for it.
    {
        IFundList* funds = core->GetFundList();
        funds->Lock();
        // The async policy forces a second thread. A deferred call would run only at get(), on the
        // thread that holds the lock, and would show nothing about waiting.
        auto balance = std::async(std::launch::async, [&] { return stock->GetEnableBalance("A1"); });
        EXPECT_EQ(balance.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout)
            << "the capital list was read while another thread held its lock";
        // Must come before get(), which would otherwise wait for a thread that is itself waiting
        // for this lock.
        funds->Unlock();
        EXPECT_DOUBLE_EQ(balance.get(), 1000000.0);
    }
    // Holdings by quote market code: Shanghai A shares 0x1101 trade as "1", Shenzhen 0x1201 as "2".
    EXPECT_EQ(stock->GetEnableAmount("600000", 0x1101, "A1"), 5000);
    int64_t enable = -1;
    EXPECT_EQ(stock->GetHoldAmounts("600000", 0x1101, "A1", &enable), 5000);
    EXPECT_EQ(enable, 5000);
    EXPECT_EQ(stock->GetCurrentAmount("600000", 0x1201, "A1"), 0) << "another exchange";
    {
        std::lock_guard<std::mutex> guard(counter.account().lock);
        // Held and enabled amounts differ here (300 and 200), so a mix-up of the two would show,
        // which the 5000 and 5000 above cannot reveal.
        counter.account().holdings["000001"] = counterpeer::Holding{"000001", "", 300, 200, 9.0};
    }
    // The holdings were refreshed a moment ago; with an interval above zero the new holding might
    // not be asked for.
    dynamic_cast<CTradeDataCore*>(core)->manager(kDataStockHold)->setRefreshInterval(0);
    ASSERT_EQ(core->Refresh(kDataStockHold, 1), 1);
    EXPECT_EQ(stock->GetHoldAmounts("000001", 0x1201, "A1", &enable), 300) << "a Shenzhen holding";
    EXPECT_EQ(enable, 200);
    dynamic_cast<CTradeDataCore*>(core)->manager(kDataStockHold)->setRefreshInterval(1000);
    size_t asked = counter.requestCount(403);
    ASSERT_EQ(core->Refresh(kDataStockHold, 1), 1);
    EXPECT_EQ(counter.requestCount(403), asked) << "within the refresh interval nothing is asked";
}

TEST_F(StockBusinessLogicTest, CombinationEntrustNumbersEachSecuritiesEntrust)
{
    auto make = [&] {
        auto* request = dynamic_cast<IReqCombineEntrust*>(stock->CreateReqByType(20606));
        // A fatal assertion returns from its function without a value, which a lambda that returns
        // the request cannot do, so this check is non-fatal.
        EXPECT_NE(request, nullptr);
        return request;
    };
    auto addEntrust = [](IReqCombineEntrust* request, const char* code, double price, int64_t amount) {
        ISecuClobEntrustList* list = request->GetEntrust()->GetSecuList();
        ISecuClobEntrustItem* entrust = list->NewItem();
        entrust->SetBranchNo("12");
        entrust->SetTradeUnit("T1");
        entrust->SetExchangeType("1");
        entrust->SetStockCode(code);
        entrust->SetEntrustBs(1);
        entrust->SetEntrustAmount(amount);
        entrust->SetEntrustPrice(price);
        // Runs through four setters that take the same text by way of member pointers; each of the
        // fields is set to "0".
        for (auto set : {&ISecuClobEntrustItem::SetEntrustType, &ISecuClobEntrustItem::SetPtEntrustProp,
                         &ISecuClobEntrustItem::SetCashgroupProp, &ISecuClobEntrustItem::SetPtEntrustReference})
            (entrust->*set)("0");
        list->Add(entrust);
        request->SetSecuText(list);
    };
    auto send = [&](IReqCombineEntrust* request, int* batch) {
        return stock->CombineEntrust(dynamic_cast<ICommQuery*>(request), batch);
    };

    // Refused before anything is sent: no entrusts, or both separate and change notify.
    const size_t sent = counter.requestCount(28158);
    int batch = -1;
    IReqCombineEntrust* empty = make();
    // The two refusals give different results, 0 for no entrusts and 2 for the conflicting flags.
    // Neither touches the batch number, which is still -1 below.
    EXPECT_EQ(send(empty, &batch), 0);
    dynamic_cast<IBaseParam*>(empty)->DestroySelf(1);
    IReqCombineEntrust* both = make();
    addEntrust(both, "600000", 9.5, 100);
    both->SetSeperate(1);
    both->SetChangeNotify(1);
    EXPECT_EQ(send(both, &batch), 2);
    dynamic_cast<IBaseParam*>(both)->DestroySelf(1);
    EXPECT_EQ(counter.requestCount(28158), sent);
    EXPECT_EQ(batch, -1);

    // One entrust accepted, one refused by the counter: each gets its own number or text.
    IReqCombineEntrust* request = make();
    request->SetBatchNo(0);
    request->SetCombiNo("5");
    addEntrust(request, "600000", 9.5, 100);
    addEntrust(request, "600036", 10.0, 1000000);
    request->SetFutuTextEmpty();
    // The call returns 1 because the counter took the batch, even though one entrust in it was
    // refused. Success of single entrusts has to be read from their own fields.
    EXPECT_EQ(send(request, &batch), 1) << dynamic_cast<IBaseParam*>(request)->GetMessageText();
    EXPECT_EQ(batch, 5001);
    ISecuClobEntrustList* entrusts = request->GetEntrust()->GetSecuList();
    EXPECT_EQ(entrusts->GetEntrustAt(0)->GetValue("entrust_no"), "1001");
    EXPECT_EQ(entrusts->GetEntrustAt(0)->GetValue("error_info"), "委托成功");
    // A refused entrust keeps an empty number and carries the counter's text instead: 1000000 at
    // 10.0 is more than the capital covers.
    EXPECT_EQ(entrusts->GetEntrustAt(1)->GetValue("entrust_no"), "");
    EXPECT_EQ(entrusts->GetEntrustAt(1)->GetValue("error_info"), "可用资金不足");
    EXPECT_EQ(counter.requestCount(28158), sent + 1);
    // Only the accepted entrust became an order; the refusal of one did not undo the other.
    EXPECT_EQ(openOrders(), 1);
    dynamic_cast<IBaseParam*>(request)->DestroySelf(1);
}

} // namespace
} // namespace trading
