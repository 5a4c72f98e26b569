// The counter keeps its account's trading day in the state folder: a counter started again on
// the same day goes on with the orders, deals, holdings and money a client left, one started
// on a later day settles them first; shares bought today are not sellable (T+1).
#include "CounterFixture.h"
#include "TestFolder.h"
#include "peerkit/MarketClock.h"
#include "peerkit/PeerState.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace trading {
namespace {

class CounterStateTest : public CounterFixture {
protected:
    void SetUp() override
    {
        peerkit::setStateFolder(folder.file("peers-state"));
        peerkit::openMarket(); // 10:30 of a trading day
        counter.keepAccount();
        CounterFixture::SetUp();
    }
    void TearDown() override
    {
        CounterFixture::TearDown();
        peerkit::closeMarketClock();
        peerkit::setStateFolder("");
    }
    // A stock order placed as a client does; its entrust number, or the refusal's text.
    std::string order(const char* side, const char* price, const char* amount)
    {
        CTrading trading(0, channels.get(), &engine);
        trading.SetReqType(20000);
        trading.SetAccount(&account);
        trading.SetInnerValue("stock_code", "600000");
        trading.SetInnerValue("exchange_type", "1");
        trading.SetInnerValue("entrust_bs", side);
        trading.SetInnerValue("entrust_price", price);
        trading.SetInnerValue("entrust_amount", amount);
        std::string out = "(no answer)";
        if (trading.SyncSend(5) == 1) {
            std::string error;
            if (trading.GetAnswerError(error) == 1)
                out = error;
            else if (trading.GetAnswerList() && trading.GetAnswerList()->GetCount() > 0)
                out = trading.GetAnswerList()->GetAt(0)->GetEntrustNo();
        }
        trading.ReleaseAnswerList();
        return out;
    }
    // The holding of 600000 as the counter lists it: "current/enable".
    std::string holding()
    {
        CTrading trading(0, channels.get(), &engine);
        trading.SetReqType(20103);
        trading.SetAccount(&account);
        std::string out = "(none)";
        if (trading.SyncSend(5) == 1 && trading.GetAnswerList())
            for (int at = 0; at < trading.GetAnswerList()->GetCount(); ++at) {
                auto* row = trading.GetAnswerList()->GetAt(at);
                if (row->GetValue("stock_code") == "600000")
                    out = row->GetValue("current_amount") + "/" + row->GetValue("enable_amount");
            }
        trading.ReleaseAnswerList();
        return out;
    }
    // A request of that type with those fields as a client sends it; the entrust number
    // answered, or the refusal's text.
    std::string send(int type, const std::vector<std::pair<const char*, const char*>>& fields)
    {
        CTrading trading(0, channels.get(), &engine);
        trading.SetReqType(type);
        trading.SetAccount(&account);
        for (const auto& [name, value] : fields)
            trading.SetInnerValue(name, value);
        std::string out = "(no answer)";
        if (trading.SyncSend(5) == 1) {
            std::string error;
            if (trading.GetAnswerError(error) == 1)
                out = error;
            else if (trading.GetAnswerList() && trading.GetAnswerList()->GetCount() > 0)
                out = trading.GetAnswerList()->GetAt(0)->GetValue("entrust_no");
        }
        trading.ReleaseAnswerList();
        return out;
    }
    std::string document(const char* name = "counter-account.json")
    {
        return folder.file(std::string("peers-state/") + name);
    }
    TestFolder folder;
};

TEST_F(CounterStateTest, ARestartKeepsTheDayAndTheNextDaySettlesIt)
{
    ASSERT_TRUE(login());
    EXPECT_EQ(order("1", "10.00", "200"), "1001"); // filled at the market's 10.00
    EXPECT_EQ(order("1", "9.00", "300"), "1002");  // under the market: open
    EXPECT_EQ(holding(), "5200/5000") << "bought today, sellable tomorrow";
    EXPECT_EQ(order("2", "10.00", "5100"), "可卖数量不足");
    EXPECT_EQ(order("2", "10.00", "100"), "1003");
    EXPECT_EQ(holding(), "5100/4900");
    std::string today;
    {
        std::lock_guard<std::mutex> guard(counter.account().lock);
        today = counter.account().stateText();
        EXPECT_NEAR(counter.account().frozen, 2700.0, 1e-6);
    }

    // The peers start again on the same day: the counter goes on where it was.
    counterpeer::CounterPeer again;
    again.keepAccount();
    {
        std::lock_guard<std::mutex> guard(again.account().lock);
        EXPECT_EQ(again.account().stateText(), today);
        ASSERT_EQ(again.account().orders.size(), 3u);
        EXPECT_EQ(again.account().orders[1].status, '2');
        EXPECT_EQ(again.account().holdings.at("600000").enableAmount, 4900);
    }

    // And on the next day: today's buys are sellable, the open order expired with its money.
    peerkit::stepMarketClock(24ll * 3600 * 1000);
    counterpeer::CounterPeer nextDay;
    nextDay.keepAccount();
    std::lock_guard<std::mutex> guard(nextDay.account().lock);
    const counterpeer::CounterAccount& settled = nextDay.account();
    EXPECT_TRUE(settled.orders.empty());
    EXPECT_TRUE(settled.deals.empty());
    EXPECT_EQ(settled.holdings.at("600000").amount, 5100);
    EXPECT_EQ(settled.holdings.at("600000").enableAmount, 5100);
    EXPECT_DOUBLE_EQ(settled.frozen, 0.0);
    EXPECT_NEAR(settled.cash, 1000000.0 - 2000.0 + 1000.0, 1e-6);
    EXPECT_NE(settled.day, again.account().day);
}

TEST_F(CounterStateTest, ADocumentThatDoesNotReadIsPutAsideAndTheAccountStartsAsNew)
{
    ASSERT_TRUE(login());
    EXPECT_EQ(order("1", "10.00", "200"), "1001");
    {
        std::ofstream(document(), std::ios::trunc) << "{\"day\":\"20251218\",\"cash\":";
    }
    counterpeer::CounterPeer again;
    again.keepAccount();
    std::ifstream aside(document() + ".unreadable");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), "{\"day\":\"20251218\",\"cash\":");
    std::lock_guard<std::mutex> guard(again.account().lock);
    EXPECT_TRUE(again.account().orders.empty());
    EXPECT_EQ(again.account().holdings.at("600000").amount, 5000);
    EXPECT_TRUE(std::filesystem::exists(document())) << "written anew from the account as it starts";
}

// The fund and futures desks keep their day as the stock account does: a fund redemption and
// subscription and a futures position opened today are there after a restart of the same day;
// the next day the orders are gone, the shares and positions stay (none opened today).
TEST_F(CounterStateTest, TheFundAndFuturesDesksKeepTheirDayAcrossARestart)
{
    ASSERT_TRUE(login());
    EXPECT_EQ(send(30002, {{"fund_company", "01"}, {"fund_code", "000001"}, {"amount", "200"},
                           {"stock_account", "F01100001"}, {"trans_account", "T01100001"}}),
              "5001"); // 赎回
    EXPECT_EQ(send(30000, {{"fund_company", "02"}, {"fund_code", "202001"}, {"balance", "1000"},
                           {"stock_account", "F02100001"}, {"trans_account", "T02100001"}}),
              "5002"); // 认购
    EXPECT_EQ(send(40000, {{"contract_code", "IF2601"}, {"futures_account", "0112345678"}, {"entrust_bs", "1"},
                           {"futures_direction", "1"}, {"futu_entrust_price", "3500.2"}, {"entrust_amount", "2"}}),
              "9001");
    ASSERT_TRUE(counter.fillFuturesOrder("9001", 2));
    std::string funds, futures;
    {
        std::lock_guard<std::mutex> guard(counter.funds().lock);
        funds = counter.funds().stateText();
    }
    {
        std::lock_guard<std::mutex> guard(counter.futures().lock);
        futures = counter.futures().stateText();
    }

    counterpeer::CounterPeer again;
    again.keepAccount();
    {
        std::lock_guard<std::mutex> guard(again.funds().lock);
        EXPECT_EQ(again.funds().stateText(), funds);
        EXPECT_DOUBLE_EQ(again.funds().shares.at("000001"), 800.0);
        ASSERT_EQ(again.funds().orders.size(), 2u);
        EXPECT_EQ(again.funds().orders[1].kind, "认购") << "its text read back as it was";
    }
    {
        std::lock_guard<std::mutex> guard(again.futures().lock);
        const counterpeer::CounterFutures& desk = again.futures();
        EXPECT_EQ(desk.stateText(), futures);
        ASSERT_EQ(desk.orders.size(), 1u);
        EXPECT_EQ(desk.orders[0].status, 8);
        auto opened = std::find_if(desk.positions.begin(), desk.positions.end(),
                                   [](const counterpeer::FuturesPosition& p) { return p.code == "IF2601"; });
        ASSERT_NE(opened, desk.positions.end());
        EXPECT_EQ(opened->amount, 2);
        EXPECT_EQ(opened->todayOpen, 2);
    }

    peerkit::stepMarketClock(24ll * 3600 * 1000);
    counterpeer::CounterPeer nextDay;
    nextDay.keepAccount();
    {
        std::lock_guard<std::mutex> guard(nextDay.funds().lock);
        EXPECT_TRUE(nextDay.funds().orders.empty());
        EXPECT_DOUBLE_EQ(nextDay.funds().shares.at("000001"), 800.0);
    }
    std::lock_guard<std::mutex> guard(nextDay.futures().lock);
    const counterpeer::CounterFutures& desk = nextDay.futures();
    EXPECT_TRUE(desk.orders.empty());
    ASSERT_EQ(desk.positions.size(), 3u);
    for (const counterpeer::FuturesPosition& position : desk.positions)
        EXPECT_EQ(position.todayOpen, 0) << position.code;
}

TEST_F(CounterStateTest, ADesksDocumentThatDoesNotReadIsPutAsideAndTheDeskStartsAsNew)
{
    ASSERT_TRUE(login());
    ASSERT_EQ(send(40000, {{"contract_code", "IF2601"}, {"futures_account", "0112345678"}, {"entrust_bs", "1"},
                           {"futures_direction", "1"}, {"futu_entrust_price", "3500.2"}, {"entrust_amount", "1"}}),
              "9001");
    const char* broken = "{\"day\":\"20251218\",\"next\":[9002,501],\"positions\":[[\"IF2601\"]]}";
    {
        std::ofstream(document("counter-futures.json"), std::ios::trunc) << broken;
    }
    counterpeer::CounterPeer again;
    again.keepAccount();
    std::ifstream aside(document("counter-futures.json") + ".unreadable");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), broken);
    std::lock_guard<std::mutex> guard(again.futures().lock);
    EXPECT_TRUE(again.futures().orders.empty());
    EXPECT_EQ(again.futures().positions.size(), 2u) << "the desk as it starts";
}

} // namespace
} // namespace trading
