// An account's trade settings: asked for once from the trade configuration with the account's
// server and fund account, kept by the account, and read by its business logic (the auto-push
// flag).
#include "AccountFixture.h"
#include "KeepingReceiver.h"
#include "engine/TradeBizEngine.h"
#include "trading/IStockBiz.h"
#include "trading/IStockRequests.h"
#include "platform/headless.h"

#include <algorithm>
#include <condition_variable>

namespace trading {
namespace {

class AccountConfigTest : public AccountFixture {};

TEST_F(AccountConfigTest, TheAccountKeepsItsSettingsAndItsLogicReadsTheAutoPushFlag)
{
    struct Case {
        std::map<std::string, std::string> settings;
        int autoPush;
    };
    const Case cases[] = {
        {{{"AutoPush", "1"}, {"IsUseLocal", "1"}}, 1},
        {{{"AutoPush", "0"}}, 0},
        {{}, 0}, // no settings at all
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.autoPush);
        tradeConfig.accountSettings = row.settings;
        tradeConfig.accountSettingsAsked.clear();
        IAccount* account = newAccount();
        std::string error;
        ASSERT_EQ(account->Login(error, 0, 0, ""), 1) << error;
        IAccountConfig* settings = account->GetAccountConfig();
        EXPECT_EQ(account->GetAccountConfig(), settings) << "kept, not asked again";
        if (row.settings.empty()) {
            EXPECT_EQ(settings, nullptr);
        } else {
            ASSERT_NE(settings, nullptr);
            EXPECT_EQ(settings->GetAutoPushFlag(), row.autoPush);
            EXPECT_STREQ(settings->GetValue("IsUseLocal"), row.autoPush ? "1" : "");
        }
        ASSERT_FALSE(tradeConfig.accountSettingsAsked.empty());
        EXPECT_EQ(tradeConfig.accountSettingsAsked.front(),
                  (std::pair<std::string, std::string>{"1", account->GetFundAccount()}));
        if (!row.settings.empty()) {
            EXPECT_EQ(tradeConfig.accountSettingsAsked.size(), 1u);
        }
        manager->AddAccount(account);
        IStockBiz* stock = COrderdeskObj::instance()->GetTradeBizEngine()->GetStockBiz(account);
        ASSERT_NE(stock, nullptr);
        EXPECT_EQ(stock->StopAutoPush(), row.autoPush) << "the logic took the account's flag";
        manager->RemoveAccount(account);
    }
}

TEST_F(AccountConfigTest, AnAutoPushAccountsOrdersAndWithdrawalsReachTheCounter)
{
    tradeConfig.accountSettings = {{"AutoPush", "1"}};
    IAccount* account = loggedInAccount();
    IStockBiz* stock = COrderdeskObj::instance()->GetTradeBizEngine()->GetStockBiz(account);
    ASSERT_NE(stock, nullptr);
    auto* order = dynamic_cast<IReqStockEntrust*>(stock->CreateReqByType(20000));
    ASSERT_NE(order, nullptr);
    order->SetExchangeType("1");
    order->SetStockCode("600000");
    order->SetEntrustBs(1);
    order->SetEntrustPrice(9.5);
    order->SetEntrustAmount(100);
    EXPECT_EQ(stock->Entrust(order), 1) << order->GetMessageText();
    EXPECT_EQ(order->GetMessageText(), "委托成功，委托编号：1001");
    order->DestroySelf(1);
    EXPECT_EQ(counter.requestCount(9406), 1u) << "the order of an auto-push account";
    EXPECT_EQ(openOrders(), 1);

    auto* withdraw = dynamic_cast<IReqStockWithDraw*>(stock->CreateReqByType(20001));
    ASSERT_NE(withdraw, nullptr);
    withdraw->SetEntrustNo("1001");
    EXPECT_EQ(stock->WithDraw(withdraw), 1) << withdraw->GetMessageText();
    withdraw->DestroySelf(1);
    EXPECT_EQ(counter.requestCount(9407), 1u);
    EXPECT_EQ(openOrders(), 0);
    manager->RemoveAccount(account);
}

// The lists the account's settings name for the start of the push are asked for when it starts:
// those the account keeps (orders 20105, deals 20107, instructions 60060) are refreshed, another
// type (20109) is asked of the counter; an entry that is no request type is passed over.
TEST_F(AccountConfigTest, TheListsTheSettingsNameAreAskedForWhenThePushStarts)
{
    tradeConfig.accountSettings = {{"AutoPush", "1"}, {"StockPushInitDatas", "20105, 20107|60060,x,20109"}};
    IAccount* account = loggedInAccount();
    IStockBiz* stock = COrderdeskObj::instance()->GetTradeBizEngine()->GetStockBiz(account);
    ASSERT_NE(stock, nullptr);
    const int functions[] = {401, 402, 28141, 411};
    std::map<int, size_t> before;
    for (int function : functions)
        before[function] = counter.requestCount(function);
    ASSERT_EQ(stock->StartAutoPush(), 1);
    for (int function : functions) {
        for (int round = 0; round < 2000 && counter.requestCount(function) == before[function]; ++round)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(counter.requestCount(function), before[function] + 1) << "function " << function;
    }
    ASSERT_EQ(stock->StopAutoPush(), 1);
    manager->RemoveAccount(account);
}

// An order an auto-push account places asynchronously (20601) is answered to its receiver, and
// its push logic then locates the new order (and, after a sale, asks for the sold holding), as
// it does for an order placed synchronously.
TEST_F(AccountConfigTest, AnAsynchronousOrderOfAnAutoPushAccountReachesItsPushLogic)
{
    tradeConfig.accountSettings = {{"AutoPush", "1"}};
    IAccount* account = loggedInAccount();
    IStockBiz* stock = COrderdeskObj::instance()->GetTradeBizEngine()->GetStockBiz(account);
    ASSERT_NE(stock, nullptr);
    ASSERT_EQ(stock->StartAutoPush(), 1);
    KeepingReceiver receiver;
    // Pumps the UI thread (the hand-off window runs there) until the condition holds or 10 s pass.
    const auto pumpUntil = [](const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            platform::pumpMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    };
    const auto seen = [&](const std::vector<std::string>& list, const std::string& value) {
        std::lock_guard<std::mutex> guard(counter.account().lock);
        return std::count(list.begin(), list.end(), value);
    };
    for (int side : {1, 2}) {
        SCOPED_TRACE(side == 1 ? "a buy" : "a sale");
        auto* order = dynamic_cast<IReqStockEntrust*>(stock->CreateReqByType(20000));
        ASSERT_NE(order, nullptr);
        order->SetExchangeType("1");
        order->SetStockCode("600000");
        order->SetEntrustBs(side);
        order->SetEntrustPrice(side == 1 ? 9.5 : 200.0); // left open on the counter
        order->SetEntrustAmount(100);
        order->SetNotifyObject(&receiver);
        const size_t answered = receiver.count();
        const auto heldAsked = seen(counter.account().holdingCodesAsked, "600000");
        ASSERT_EQ(stock->Entrust(order), 1) << order->GetMessageText();
        ASSERT_TRUE(pumpUntil([&] { return receiver.count() > answered; })) << "the receiver has the answer";
        std::string number;
        {
            std::lock_guard<std::mutex> guard(receiver.lock);
            number = receiver.received.back()->GetEntrustNo();
            EXPECT_EQ(receiver.received.back(), order);
        }
        ASSERT_FALSE(number.empty());
        EXPECT_TRUE(pumpUntil([&] { return seen(counter.account().locatedOrders, number) == 1; }))
            << "the push logic located order " << number;
        if (side == 2)
            EXPECT_TRUE(pumpUntil([&] { return seen(counter.account().holdingCodesAsked, "600000") > heldAsked; }))
                << "and asked for the sold holding";
    }
    EXPECT_EQ(counter.requestCount(9406), 2u) << "both went as auto-push orders";
    manager->RemoveAccount(account);
}

} // namespace
} // namespace trading
