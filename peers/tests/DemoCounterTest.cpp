// The demo counter trades what the quote peers show: its securities carry the generated
// market's names and prices, and its holding keeps its gain in percent.
#include "CounterConditional.h"
#include "CounterPeer.h"
#include "TestFolder.h"
#include "PeerMarket.h"
#include "QuoteTable.h"
#include "common/TimeHelper.h"
#include "peerkit/MarketClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <cmath>
#include <mutex>
#include <cstdlib>
#include <set>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

TEST(DemoCounterTest, SecuritiesAreTheQuotePeersOnes)
{
    // 10:30 Beijing time: the prices of the session's sixtieth minute.
    counterpeer::CounterPeer counter;
    const counterpeer::Holding before = counter.account().holdings.at("600000");
    const double priceBefore = counter.quotedSecurities().at("600000").price;
    const uint64_t now = 1766025000000ull; // 2025-12-18 10:30 Beijing time, a trading day
    counterpeer::takeDemoMarketSecurities(counter, now);

    uint32_t date = 0, time = 0;
    counterpeer::beijingMinuteClock(now, date, time);
    const peermarket::PeerMarket market(peermarket::kDemoMarketSeed, date);
    const auto quoted = counter.quotedSecurities();
    for (const char* key : {"600000.SH", "000001.SZ", "600519.SH"}) {
        const peermarket::Security* security = market.find(key);
        ASSERT_NE(security, nullptr) << key;
        const auto& mine = quoted.at(security->code);
        EXPECT_EQ(mine.name, security->name) << key;
        EXPECT_DOUBLE_EQ(mine.price, std::round(market.snapshot(*security, 60).latest * 100) / 100) << key;
    }
    const counterpeer::Holding& holding = counter.account().holdings.at("600000");
    EXPECT_EQ(holding.name, quoted.at("600000").name);
    EXPECT_EQ(holding.amount, before.amount);
    EXPECT_NEAR(holding.costPrice / quoted.at("600000").price, before.costPrice / priceBefore, 1e-3);
}

namespace {

// The value of a column of an answer row ("(none)" for a column the answer does not have).
std::string columnOf(const counterpeer::CounterAnswer& answer, size_t row, const std::string& column)
{
    for (size_t at = 0; at < answer.columns.size(); ++at)
        if (answer.columns[at] == column)
            return row < answer.rows.size() && at < answer.rows[row].size() ? answer.rows[row][at] : "(none)";
    return "(none)";
}

} // namespace

// An order row, a deal row and the holding a fill made carry what a counter sends: the
// exchange, the stock account and trade unit a client matches rows by (the stock account the
// order was placed with), the security's name and the filled amount with its price.
TEST(DemoCounterTest, OrderDealAndHoldingRowsCarryTheFieldsClientsRead)
{
    counterpeer::CounterAccount account;
    account.securityNames["000001"] = "平安银行";
    account.marketPrices["000001"] = 12.5;
    const counterpeer::Row order{{"exchange_type", "2"}, {"stock_account", "0100001"}, {"stock_code", "000001"},
                                 {"entrust_bs", "1"},    {"entrust_price", "12.60"},     {"entrust_amount", "200"}};
    ASSERT_EQ(account.entrust(order).rows.front().front(), "0");
    const counterpeer::CounterAnswer orders = account.orderRows();
    ASSERT_EQ(orders.rows.size(), 1u);
    const counterpeer::CounterAnswer deals = account.dealRows();
    ASSERT_EQ(deals.rows.size(), 1u);
    const counterpeer::CounterAnswer holdings = account.holdingRows();
    struct Case {
        const counterpeer::CounterAnswer& answer;
        size_t row;
        const char* column;
        std::string value;
    };
    size_t held = 0;
    while (held < holdings.rows.size() && columnOf(holdings, held, "stock_code") != "000001")
        ++held;
    const Case cases[] = {
        {orders, 0, "exchange_type", "2"},       {orders, 0, "stock_account", "0100001"},
        {orders, 0, "trade_unit", "0100001"},    {orders, 0, "stock_name", "平安银行"},
        {orders, 0, "entrust_status", "8"},      {orders, 0, "business_amount", "200"},
        {orders, 0, "business_price", "12.500"}, {orders, 0, "entrust_price", "12.600"},
        {deals, 0, "exchange_type", "2"},        {deals, 0, "trade_unit", "0100001"},
        {deals, 0, "stock_name", "平安银行"},    {deals, 0, "business_price", "12.500"},
        {holdings, held, "stock_name", "平安银行"}, {holdings, held, "current_amount", "200"},
        {holdings, held, "trade_unit", account.tradeUnit},
    };
    for (const Case& test : cases)
        EXPECT_EQ(columnOf(test.answer, test.row, test.column), test.value) << test.column;
}

// The counter follows its market: an order fills at entry only when the market price of its
// moment reaches its limit, and then at the market price; the trading quote table carries the
// market's previous close and the limits that follow from it.
TEST(DemoCounterTest, OrdersFillOnlyWhenTheMarketReachesThem)
{
    counterpeer::CounterPeer counter;
    std::mutex lock;
    double latest = 20.0;
    counter.setMarketSource([&](const std::string& code, double& price, double& previousClose, std::string& name) {
        if (code != "600036")
            return false;
        std::lock_guard<std::mutex> guard(lock);
        price = latest;
        previousClose = 19.0;
        name = "招商银行";
        return true;
    });
    auto& account = counter.account();
    EXPECT_EQ(counter.quotedSecurities().count("600036"), 0u) << "not traded yet";
    // Shares of it held from before, not named yet: the sells need no shares bought today (T+1).
    account.holdings["600036"] = counterpeer::Holding{"600036", "", 1000, 1000, 19.0};
    struct Entry {
        double market;
        const char* side;
        const char* price;
        char status;
        double filledAt;
    };
    const Entry entries[] = {
        {20.0, "1", "19.90", '2', 0},    {20.0, "1", "20.10", '8', 20.0}, {20.0, "1", "20.00", '8', 20.0},
        {19.5, "2", "19.60", '2', 0},    {19.5, "2", "19.40", '8', 19.5}, {20.2, "1", "20.10", '2', 0},
    };
    for (const Entry& entry : entries) {
        SCOPED_TRACE(std::string(entry.side) + " at " + entry.price);
        {
            std::lock_guard<std::mutex> guard(lock);
            latest = entry.market;
        }
        counter.followMarketOf("600036"); // as the counter does before each order
        std::lock_guard<std::mutex> guard(account.lock);
        const counterpeer::Row order{{"stock_code", "600036"}, {"entrust_bs", entry.side},
                                     {"entrust_price", entry.price}, {"entrust_amount", "100"}};
        ASSERT_EQ(account.entrust(order).rows.front().front(), "0");
        const counterpeer::Order& placed = account.orders.back();
        EXPECT_EQ(placed.status, entry.status);
        EXPECT_DOUBLE_EQ(counterpeer::averageFillPrice(placed), entry.filledAt);
        if (placed.status == '8') {
            EXPECT_EQ(account.holdings.at("600036").name, "招商银行") << "a holding made by a fill is named";
        }
    }
    const auto quoted = counter.quotedSecurities();
    ASSERT_EQ(quoted.count("600036"), 1u);
    EXPECT_DOUBLE_EQ(quoted.at("600036").price, 20.2);
    EXPECT_DOUBLE_EQ(quoted.at("600036").previousClose, 19.0);
    EXPECT_NE(counterpeer::securityTableText(quoted).find(",600036,招商银行,1000,2,19000,20900,17100"),
              std::string::npos)
        << counterpeer::securityTableText(quoted);
}

// The demo counter's prices are those of the generated market the quote peers serve, at the
// market clock's moment, with the day's previous close.
TEST(DemoCounterTest, TheDemoCounterFollowsTheMarketClock)
{
    peerkit::openMarket();
    counterpeer::CounterPeer counter;
    counterpeer::followDemoMarket(counter);
    // Opened at 10:30: an hour of the session has passed, then seven minutes more.
    for (auto [step, minutes] : {std::pair<int64_t, int>{0, 60}, std::pair<int64_t, int>{7 * 60 * 1000, 67}}) {
        peerkit::stepMarketClock(step);
        uint32_t date = 0, time = 0;
        counterpeer::beijingMinuteClock(peerkit::marketNowMs(), date, time);
        EXPECT_EQ(time / 100, 1030u + static_cast<uint32_t>(minutes - 60)) << "HHMM of the market clock";
        const peermarket::PeerMarket market(peermarket::kDemoMarketSeed, date);
        const auto quoted = counter.quotedSecurities();
        for (const char* key : {"600000.SH", "000001.SZ"}) {
            const peermarket::Security* security = market.find(key);
            ASSERT_NE(security, nullptr);
            const peermarket::Snapshot snapshot = market.snapshot(*security, minutes);
            ASSERT_EQ(quoted.count(security->code), 1u) << key;
            // Both to the cent, as the quote peers show a stock.
            EXPECT_DOUBLE_EQ(quoted.at(security->code).price, std::round(snapshot.latest * 100) / 100)
                << key << " at " << time;
            EXPECT_DOUBLE_EQ(quoted.at(security->code).previousClose, std::round(snapshot.previousClose * 100) / 100)
                << key;
            EXPECT_EQ(quoted.at(security->code).name, security->name) << key;
        }
    }
    peerkit::closeMarketClock();
}

// The counter trades at the prices the quote peers show, on the board's step (a stock's cent, a
// fund's thousandth): an order at the shown price meets the market, and a fill and the cash it
// moves come out in whole cents. An order carries the market clock's time of its entry, a deal
// the time of its fill.
TEST(DemoCounterTest, TradesAreAtTheShownPricesAndTheTimesOfTheMarketClock)
{
    peerkit::openMarket(10 * 3600 + 37 * 60 + 12); // 10:37:12 of today
    counterpeer::CounterPeer counter;
    counterpeer::followDemoMarket(counter);
    uint32_t date = 0, time = 0;
    counterpeer::beijingMinuteClock(peerkit::marketNowMs(), date, time);
    ASSERT_EQ(time, 103712u);
    const int minutes = peermarket::sessionMinutesAt(time);
    const peermarket::PeerMarket market(peermarket::kDemoMarketSeed, date);
    std::string fundKey;
    for (const peermarket::Security& security : market.securities())
        if (fundKey.empty() && security.kind == peermarket::Fund)
            fundKey = security.key();
    ASSERT_FALSE(fundKey.empty());
    auto shown = [](double price, int decimals) {
        const double scale = std::pow(10.0, decimals);
        return std::round(price * scale) / scale;
    };
    double bought = 0;
    for (const auto& [key, decimals] : {std::pair<std::string, int>{"600000.SH", 2}, {"000001.SZ", 2}, {fundKey, 3}}) {
        const peermarket::Security* security = market.find(key);
        ASSERT_NE(security, nullptr) << key;
        const peermarket::Snapshot snapshot = market.snapshot(*security, minutes);
        counter.followMarketOf(security->code);
        const auto quoted = counter.quotedSecurities().at(security->code);
        EXPECT_DOUBLE_EQ(quoted.price, shown(snapshot.latest, decimals)) << key;
        EXPECT_DOUBLE_EQ(quoted.previousClose, shown(snapshot.previousClose, decimals)) << key;
        if (key == "600000.SH")
            bought = quoted.price;
    }

    auto& account = counter.account();
    std::unique_lock<std::mutex> guard(account.lock);
    const double cashBefore = account.cash;
    char price[32];
    std::snprintf(price, sizeof price, "%.2f", bought);
    ASSERT_EQ(account.entrust({{"stock_code", "600000"}, {"entrust_bs", "1"}, {"entrust_price", price},
                               {"entrust_amount", "100"}})
                  .rows.front()
                  .front(),
              "0");
    const counterpeer::Order filled = account.orders.back();
    EXPECT_EQ(filled.status, '8') << "at the shown price it meets the market";
    EXPECT_DOUBLE_EQ(counterpeer::averageFillPrice(filled), bought);
    EXPECT_NEAR(cashBefore - account.cash, bought * 100, 1e-6);
    EXPECT_NEAR(account.cash * 100, std::round(account.cash * 100), 1e-6) << "whole cents";
    EXPECT_EQ(filled.time, "103712");
    EXPECT_EQ(account.deals.back().time, "103712");
    std::snprintf(price, sizeof price, "%.2f", bought - 1);
    ASSERT_EQ(account.entrust({{"stock_code", "600000"}, {"entrust_bs", "1"}, {"entrust_price", price},
                               {"entrust_amount", "100"}})
                  .rows.front()
                  .front(),
              "0");
    const std::string open = account.orders.back().entrustNo;
    guard.unlock();
    peerkit::stepMarketClock(61 * 1000);
    ASSERT_TRUE(counter.fillOrder(open, 100));
    guard.lock();
    EXPECT_EQ(account.orders.back().time, "103712");
    EXPECT_EQ(account.deals.back().time, "103813") << "the deal is of its fill";
    guard.unlock();
    peerkit::closeMarketClock();
}

// The demo's futures contracts move on the market clock with their underlyings (the index
// future with 沪深300, copper with the industry 有色金属, soybean meal with 农业): the last price
// is the previous settlement times the underlying's change of the day, on the contract's price
// step, in the trading quotes and in the positions' rows with their profit.
TEST(DemoCounterTest, TheDemoContractsMoveWithTheirUnderlyings)
{
    peerkit::openMarket(); // 10:30 of today
    counterpeer::CounterPeer counter;
    counterpeer::followDemoMarket(counter);
    struct Contract {
        const char* code;
        const char* underlying; // a key, or a sector's name
        double settlement, step;
    };
    const Contract contracts[] = {{"IF2601", "000300.SH", 3480.0, 0.2},
                                  {"cu2602", "有色金属", 71000.0, 10},
                                  {"m2605", "农业", 3100.0, 1}};
    std::map<std::string, std::set<double>> prices;
    for (auto [step, minutes] : {std::pair<int64_t, int>{0, 60}, {7 * 60 * 1000, 67}, {40 * 60 * 1000, 107}}) {
        peerkit::stepMarketClock(step);
        uint32_t date = 0, time = 0;
        counterpeer::beijingMinuteClock(peerkit::marketNowMs(), date, time);
        const peermarket::PeerMarket market(peermarket::kDemoMarketSeed, date);
        const auto quoted = counter.quotedContracts();
        for (const Contract& contract : contracts) {
            const peermarket::Security* underlying = market.find(contract.underlying);
            for (const peermarket::Security& security : market.securities())
                if (!underlying && security.kind == peermarket::Block && security.name == contract.underlying)
                    underlying = &security;
            ASSERT_NE(underlying, nullptr) << contract.underlying;
            const peermarket::Snapshot day = market.snapshot(*underlying, minutes);
            const double expected =
                std::round(contract.settlement * day.latest / day.previousClose / contract.step) * contract.step;
            ASSERT_EQ(quoted.count(contract.code), 1u);
            EXPECT_NEAR(quoted.at(contract.code).price, expected, 1e-6) << contract.code << " at minute " << minutes;
            prices[contract.code].insert(quoted.at(contract.code).price);
        }
        // The demo's long copper position (3 lots at 71000, 5 tons a lot) at the price quoted.
        counterpeer::CounterAnswer rows;
        ASSERT_TRUE(counter.futures().answer(1503, {}, rows));
        ASSERT_EQ(columnOf(rows, 0, "contract_code"), "cu2602");
        const double last = quoted.at("cu2602").price;
        EXPECT_NEAR(std::atof(columnOf(rows, 0, "futu_last_price").c_str()), last, 1e-6);
        EXPECT_NEAR(std::atof(columnOf(rows, 0, "hold_profit").c_str()), (last - 71000.0) * 3 * 5, 1e-6);
    }
    for (const Contract& contract : contracts)
        EXPECT_GT(prices[contract.code].size(), 1u) << contract.code << " did not move in 47 minutes";
    peerkit::closeMarketClock();
}

// The counter fills a futures order by its stock orders' rule, against the contract's market
// price as the contract source moves it: a buy when the market is at or under its limit, a sale
// when it is at or above it, at the market price; one not reached waits and fills once the
// market comes to it. The position a fill opens is held at that price, without a loss at once;
// a fill that adds to it makes its average price the average of all its lots.
TEST(DemoCounterTest, FuturesOrdersFillOnlyWhenTheContractsMarketReachesThem)
{
    counterpeer::CounterPeer counter;
    std::mutex lock;
    double index = 3465.0; // IF2601's underlying; its previous settlement 3480.0 as the close
    counter.setContractSource([&](const std::string& contract, double& ratio) {
        std::lock_guard<std::mutex> guard(lock);
        ratio = index / 3480.0;
        return contract == "IF2601";
    });
    auto& futures = counter.futures();
    {
        std::lock_guard<std::mutex> guard(futures.lock);
        futures.positions.clear();
    }
    auto place = [&](const char* side, const char* price) {
        counterpeer::CounterAnswer rows; // the desk takes its own lock
        EXPECT_TRUE(futures.answer(1004, {{"futures_account", futures.tradingCode}, {"contract_code", "IF2601"},
                                          {"entrust_bs", side}, {"futures_direction", "1"},
                                          {"futu_entrust_price", price}, {"entrust_amount", "1"}},
                                   rows));
        return columnOf(rows, 0, "entrust_no");
    };
    auto state = [&](const std::string& number) {
        std::lock_guard<std::mutex> guard(futures.lock);
        for (const counterpeer::FuturesOrder& order : futures.orders)
            if (order.entrustNo == number)
                return std::to_string(order.filled) + "/" + std::to_string(order.status);
        return std::string("(none)");
    };
    auto held = [&](int side) {
        std::lock_guard<std::mutex> guard(futures.lock);
        for (const counterpeer::FuturesPosition& position : futures.positions)
            if (position.code == "IF2601" && position.side == side)
                return position.averagePrice;
        return 0.0;
    };
    struct Entry {
        const char* side;
        const char* price;
        bool fills;
    };
    // The market at 3465.0.
    const Entry entries[] = {{"1", "3500.0", true},  {"1", "3465.0", true},  {"1", "3464.8", false},
                             {"2", "3430.0", true},  {"2", "3465.0", true},  {"2", "3465.2", false}};
    std::vector<std::string> waiting;
    for (const Entry& entry : entries) {
        SCOPED_TRACE(std::string(entry.side) + " at " + entry.price);
        const std::string number = place(entry.side, entry.price);
        EXPECT_EQ(counter.fillFuturesWhenReached(number, 1), entry.fills);
        EXPECT_EQ(state(number), entry.fills ? "1/8" : "0/2");
        if (!entry.fills)
            waiting.push_back(number);
    }
    EXPECT_NEAR(held(1), 3465.0, 1e-6) << "a long opened at the market's price, not at 3500.0";
    EXPECT_NEAR(held(2), 3465.0, 1e-6) << "a short opened at the market's price, not at 3430.0";
    counterpeer::CounterAnswer rows;
    ASSERT_TRUE(futures.answer(1503, {}, rows));
    EXPECT_EQ(columnOf(rows, 0, "hold_profit"), "0.00") << "no loss at once";

    // The market falls to 3464.8: the buy waiting there fills at it, the sale waits on.
    {
        std::lock_guard<std::mutex> guard(lock);
        index = 3464.8;
    }
    EXPECT_TRUE(counter.fillFuturesWhenReached(waiting[0], 1));
    EXPECT_EQ(state(waiting[0]), "1/8");
    EXPECT_NEAR(held(1), (2 * 3465.0 + 3464.8) / 3, 1e-6) << "three lots long";
    EXPECT_FALSE(counter.fillFuturesWhenReached(waiting[1], 1));
    EXPECT_EQ(state(waiting[1]), "0/2");
    // It rises to 3465.2: the sale fills; an order filled or gone waits for nothing.
    {
        std::lock_guard<std::mutex> guard(lock);
        index = 3465.2;
    }
    EXPECT_TRUE(counter.fillFuturesWhenReached(waiting[1], 1));
    EXPECT_EQ(state(waiting[1]), "1/8");
    EXPECT_NEAR(held(2), (2 * 3465.0 + 3465.2) / 3, 1e-6) << "three lots short";
    EXPECT_TRUE(counter.fillFuturesWhenReached(waiting[1], 1));
    EXPECT_TRUE(counter.fillFuturesWhenReached("77777", 1));
}

// A futures order is a limit order: one without a price above 0 is refused in the counter's
// error answer and kept nowhere, whatever else it carries.
TEST(DemoCounterTest, AFuturesOrderWithoutAPriceIsRefused)
{
    counterpeer::CounterPeer counter;
    auto& futures = counter.futures();
    auto orders = [&] {
        std::lock_guard<std::mutex> guard(futures.lock);
        return futures.orders.size();
    };
    struct Case {
        const char* price; // null: no price field at all
        const char* errorNo;
    };
    const Case cases[] = {{nullptr, "-79"}, {"", "-79"},       {"0", "-79"},     {"0.0000", "-79"},
                          {"-3500.2", "-79"}, {"abc", "-79"}, {"3500.2000", "0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.price ? std::string("\"") + c.price + "\"" : std::string("no price"));
        counterpeer::Row fields = {{"futures_account", futures.tradingCode}, {"contract_code", "IF2601"},
                                   {"entrust_bs", "1"}, {"futures_direction", "1"}, {"entrust_amount", "1"}};
        if (c.price)
            fields["futu_entrust_price"] = c.price;
        const size_t before = orders();
        counterpeer::CounterAnswer rows;
        ASSERT_TRUE(futures.answer(1004, fields, rows));
        EXPECT_EQ(columnOf(rows, 0, "error_no"), c.errorNo);
        const bool placed = std::string(c.errorNo) == "0";
        EXPECT_EQ(columnOf(rows, 0, "error_info"), placed ? "委托成功" : "委托价格错误");
        EXPECT_EQ(orders(), before + (placed ? 1 : 0));
    }
}

// A position at the contract's last price has gained nothing, long or short: "0.00", never "-0.00".
TEST(DemoCounterTest, APositionAtTheLastPriceShowsNoGain)
{
    counterpeer::CounterPeer counter;
    auto& futures = counter.futures();
    {
        std::lock_guard<std::mutex> guard(futures.lock);
        for (const counterpeer::FuturesContract& contract : futures.contracts)
            if (contract.code == "IF2601")
                futures.positions = {{"IF2601", "F4", 1, 1, 1, contract.price}, {"IF2601", "F4", 2, 1, 1, contract.price}};
    }
    counterpeer::CounterAnswer rows;
    ASSERT_TRUE(futures.answer(1503, {}, rows));
    ASSERT_EQ(rows.rows.size(), 2u);
    for (size_t row = 0; row < 2; ++row) {
        EXPECT_EQ(columnOf(rows, row, "hold_profit"), "0.00") << columnOf(rows, row, "entrust_bs");
        EXPECT_EQ(columnOf(rows, row, "hold_profit_float"), "0.00") << columnOf(rows, row, "entrust_bs");
    }
}

// The futures deals query lists the day's fills, newest first, under the numbers their pushes
// gave them; the desk's state keeps them over a restart, and a new day starts without any.
TEST(DemoCounterTest, TheFuturesDealsQueryListsTheDaysFills)
{
    counterpeer::CounterPeer counter;
    counter.setContractSource([](const std::string& contract, double& ratio) {
        ratio = 1.0;
        return contract == "IF2601";
    });
    auto& futures = counter.futures();
    // The market at IF2601's previous settlement, 3480.0: a buy at 3500.0 and a sale at 3400.0
    // are both reached.
    auto place = [&](const char* side, const char* price, const char* amount) {
        counterpeer::CounterAnswer rows;
        EXPECT_TRUE(futures.answer(1004, {{"futures_account", futures.tradingCode}, {"contract_code", "IF2601"},
                                          {"entrust_bs", side}, {"futures_direction", "1"},
                                          {"futu_entrust_price", price}, {"entrust_amount", amount}},
                                   rows));
        return columnOf(rows, 0, "entrust_no");
    };
    const std::string first = place("1", "3500.0", "2"), second = place("2", "3400.0", "1");
    ASSERT_TRUE(counter.fillFuturesWhenReached(first, 1));
    ASSERT_TRUE(counter.fillFuturesWhenReached(first, 1));
    ASSERT_TRUE(counter.fillFuturesWhenReached(second, 1));
    for (int function : {1506, 1507}) {
        counterpeer::CounterAnswer deals;
        ASSERT_TRUE(futures.answer(function, {}, deals));
        ASSERT_EQ(deals.rows.size(), 3u) << function;
        EXPECT_EQ(columnOf(deals, 0, "entrust_no"), second) << "the newest first";
        EXPECT_EQ(columnOf(deals, 0, "entrust_bs"), "2");
        EXPECT_EQ(columnOf(deals, 1, "entrust_no"), first);
        EXPECT_EQ(columnOf(deals, 2, "entrust_no"), first);
        EXPECT_EQ(columnOf(deals, 2, "contract_code"), "IF2601");
        EXPECT_EQ(columnOf(deals, 2, "business_amount"), "1");
        EXPECT_EQ(columnOf(deals, 2, "futures_account"), futures.tradingCode);
        EXPECT_NE(columnOf(deals, 0, "futu_business_no"), columnOf(deals, 1, "futu_business_no"));
        EXPECT_NE(columnOf(deals, 1, "futu_business_no"), columnOf(deals, 2, "futu_business_no"));
    }

    counterpeer::CounterFutures again;
    std::string why;
    {
        std::lock_guard<std::mutex> guard(futures.lock);
        ASSERT_TRUE(again.restore(futures.stateText(), why)) << why;
    }
    counterpeer::CounterAnswer kept, listed;
    ASSERT_TRUE(again.answer(1507, {}, kept));
    ASSERT_TRUE(futures.answer(1507, {}, listed));
    EXPECT_EQ(kept.rows, listed.rows) << "the deals come back with the desk";

    again.day = "20260105";
    ASSERT_TRUE(again.beginDay("20260106"));
    ASSERT_TRUE(again.answer(1507, {}, kept));
    EXPECT_TRUE(kept.rows.empty()) << "a new day has no deals yet";
}

// A stock the market sends to its limit up is at the limit for the counter too, and the trading
// quote table's limit up is that price.
TEST(DemoCounterTest, AStockAtItsLimitIsThereForTheCounterToo)
{
    peerkit::openMarket(); // 10:30: an hour of the session
    counterpeer::CounterPeer counter;
    counterpeer::followDemoMarket(counter);
    uint32_t date = 0, time = 0;
    counterpeer::beijingMinuteClock(peerkit::marketNowMs(), date, time);
    const peermarket::PeerMarket market(peermarket::kDemoMarketSeed, date);
    const peermarket::Security* sealed = nullptr;
    for (const auto& security : market.securities()) {
        const peermarket::LimitMove move = security.limitMove(date);
        if (move.direction > 0 && move.minute < 60 && !security.bShare() && security.market != peermarket::BJ) {
            sealed = &security;
            break;
        }
    }
    ASSERT_NE(sealed, nullptr) << "no stock at its limit up by 10:30";
    const peermarket::Snapshot snapshot = market.snapshot(*sealed, 60);
    ASSERT_NEAR(snapshot.latest, snapshot.limitUp, 1e-4);
    counter.followMarketOf(sealed->code);
    const auto quoted = counter.quotedSecurities();
    ASSERT_EQ(quoted.count(sealed->code), 1u) << sealed->key();
    EXPECT_NEAR(quoted.at(sealed->code).price, snapshot.limitUp, 1e-4);
    std::map<std::string, counterpeer::QuotedSecurity> one{{sealed->code, quoted.at(sealed->code)}};
    const long up = std::lround(snapshot.limitUp * 1000), close = std::lround(snapshot.previousClose * 1000);
    EXPECT_NE(counterpeer::securityTableText(one).find(std::to_string(close) + "," + std::to_string(up) + ","),
              std::string::npos)
        << sealed->key() << ": " << counterpeer::securityTableText(one);
    peerkit::closeMarketClock();
}

// The trading quote table gives each stock the day's limits of its board, as the quote peers
// do, and a book that stops at them: a stock at its limit up has no offers.
TEST(DemoCounterTest, TheQuoteTableKeepsEachBoardsLimits)
{
    const struct {
        const char* code;
        const char* limits; // previous close 10.00: up, down in thousandths
    } cases[] = {{"600036", "10000,11000,9000"}, {"000001", "10000,11000,9000"}, {"300001", "10000,12000,8000"},
                 {"688001", "10000,12000,8000"}, {"830001", "10000,13000,7000"}};
    for (const auto& c : cases) {
        std::map<std::string, counterpeer::QuotedSecurity> one;
        counterpeer::QuotedSecurity security{10.5, "演示"};
        security.previousClose = 10.0;
        one[c.code] = security;
        EXPECT_NE(counterpeer::securityTableText(one).find(std::string(c.code) + ",演示,1000,2," + c.limits),
                  std::string::npos)
            << counterpeer::securityTableText(one);
    }
    // 300001 at its limit up of 12.00: bids below it, no offer above it.
    std::map<std::string, counterpeer::QuotedSecurity> atLimit;
    counterpeer::QuotedSecurity sealed{12.0, "演示"};
    sealed.previousClose = 10.0;
    atLimit["300001"] = sealed;
    std::string request(20 + 8, '\0');
    request[0] = char(527 & 0xff), request[1] = char(527 >> 8);
    request[16] = 1;
    const int type = counterpeer::quoteMarketTypeOf("300001");
    request[20] = char(type & 0xff), request[21] = char(type >> 8);
    request.replace(22, 6, "300001");
    const std::string answer = counterpeer::quoteAnswer(request, atLimit);
    ASSERT_EQ(answer.size(), 20u + 36 + 136);
    auto word = [&](size_t offset) {
        const auto* p = reinterpret_cast<const unsigned char*>(answer.data() + 20 + offset);
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    };
    EXPECT_EQ(word(40 + 12), 12000u);
    for (int level = 0; level < 5; ++level) {
        EXPECT_EQ(word(40 + 24 + 8 * level), uint32_t(12000 - 10 * (level + 1))) << level;
        EXPECT_EQ(word(40 + 64 + 8 * level), 0u) << level;
        EXPECT_EQ(word(40 + 68 + 8 * level), 0u) << level;
    }
}

// T+1: an A share bought today is held but not sellable until the next trading day; a fund
// bought today may be sold at once. The next day settles the last: every share held is
// sellable, the open orders expire with their frozen money free again, the day's lists start
// empty and the numbers go on.
TEST(DemoCounterTest, AnASharesBoughtTodaySellOnlyFromTheNextTradingDayOn)
{
    counterpeer::CounterAccount account;
    account.marketPrices = {{"600000", 10.0}, {"510050", 3.0}, {"300001", 20.0}};
    ASSERT_FALSE(account.beginDay("20251218")); // the first day settles nothing
    auto place = [&](const char* code, const char* side, const char* price, const char* amount) {
        const counterpeer::CounterAnswer answer = account.entrust(
            {{"stock_code", code}, {"entrust_bs", side}, {"entrust_price", price}, {"entrust_amount", amount}});
        return answer.rows.front().front() == "0" ? std::string("ok") : answer.rows.front()[1];
    };
    const double cashBefore = account.cash;
    EXPECT_EQ(place("600000", "1", "10.00", "200"), "ok"); // filled at once
    EXPECT_EQ(place("510050", "1", "3.00", "1000"), "ok");
    EXPECT_EQ(place("300001", "1", "19.00", "100"), "ok"); // under the market: open
    const struct {
        const char* code;
        long amount, enable;
    } today[] = {{"600000", 5200, 5000}, {"510050", 1000, 1000}};
    for (const auto& held : today) {
        EXPECT_EQ(account.holdings.at(held.code).amount, held.amount) << held.code;
        EXPECT_EQ(account.holdings.at(held.code).enableAmount, held.enable) << held.code;
    }
    EXPECT_EQ(place("600000", "2", "10.00", "5100"), "可卖数量不足");
    EXPECT_EQ(place("600000", "2", "10.00", "5000"), "ok");
    EXPECT_EQ(place("510050", "2", "3.00", "400"), "ok");
    EXPECT_EQ(account.holdings.at("600000").enableAmount, 0);
    EXPECT_NEAR(account.frozen, 1900.0, 1e-6);
    const double cashToday = account.cash;

    EXPECT_FALSE(account.beginDay("20251218")); // the same day again: nothing changes
    EXPECT_EQ(account.orders.size(), 5u);
    ASSERT_TRUE(account.beginDay("20251219"));
    EXPECT_EQ(account.holdings.at("600000").amount, 200);
    EXPECT_EQ(account.holdings.at("600000").enableAmount, 200);
    EXPECT_EQ(account.holdings.at("510050").enableAmount, 600);
    EXPECT_EQ(account.holdings.count("300001"), 0u);
    EXPECT_TRUE(account.orders.empty());
    EXPECT_TRUE(account.deals.empty());
    EXPECT_DOUBLE_EQ(account.frozen, 0.0);
    EXPECT_NEAR(account.cash, cashToday + 1900.0, 1e-6);
    EXPECT_NEAR(account.cash, cashBefore - 2000.0 - 3000.0 + 50000.0 + 1200.0, 1e-6);
    EXPECT_EQ(place("600000", "2", "10.00", "200"), "ok");
    EXPECT_EQ(account.orders.back().entrustNo, "1006") << "numbers go on";
    EXPECT_EQ(account.orderRows().rows.size(), 1u);
}

// What the account holds for the day reads back whole; a text that does not read leaves it.
TEST(DemoCounterTest, TheAccountsDayReadsBackFromItsStateText)
{
    counterpeer::CounterAccount account;
    account.marketPrices["000001"] = 12.5;
    account.beginDay("20251218");
    account.entrust({{"stock_code", "000001"}, {"entrust_bs", "1"}, {"entrust_price", "12.60"}, {"entrust_amount", "300"},
                     {"exchange_type", "2"}, {"stock_account", "0100001"}});
    account.entrust({{"stock_code", "000001"}, {"entrust_bs", "1"}, {"entrust_price", "12.00"}, {"entrust_amount", "100"}});
    const std::string text = account.stateText();
    counterpeer::CounterAccount again;
    std::string why;
    ASSERT_TRUE(again.restore(text, why)) << why;
    EXPECT_EQ(again.stateText(), text);
    EXPECT_EQ(again.day, "20251218");
    EXPECT_EQ(again.holdings.at("000001").enableAmount, 0);
    EXPECT_EQ(again.orderRows().rows, account.orderRows().rows);
    EXPECT_EQ(again.dealRows().rows, account.dealRows().rows);
    EXPECT_EQ(again.capital().rows, account.capital().rows);

    for (const std::string& bad : {std::string("{"), std::string("[]"), text.substr(0, text.size() / 2),
                                  std::string(R"({"day":"1","cash":"many","frozen":0,"next":[1,1,1],"holdings":[],"orders":[],"deals":[]})"),
                                  std::string(R"({"day":"1","cash":1,"frozen":0,"next":[1,1,1],"holdings":[["600000","x",1,1]],"orders":[],"deals":[]})")}) {
        counterpeer::CounterAccount untouched;
        const std::string before = untouched.stateText();
        EXPECT_FALSE(untouched.restore(bad, why)) << bad;
        EXPECT_FALSE(why.empty());
        EXPECT_EQ(untouched.stateText(), before) << bad;
    }
}

// A combination entrust's 成交金额 is what its orders filled for, at their fill prices, in the
// batch list and in its rows alike (not the orders' limits).
TEST(DemoCounterTest, ACombinationsTradedValueIsItsFillsOne)
{
    counterpeer::CounterAccount account;
    account.marketPrices = {{"600000", 10.0}, {"000001", 12.5}};
    // branch, trade unit, exchange, code, direction, amount, price, type, property, cash group, reference
    const counterpeer::CounterAnswer placed = account.combineEntrust(
        {{"combi_no", "Z1"},
         {"ptcombentrust_secu_clob", "57,A1,1,600000,1,300,10.20,0,0,0,r1;57,A1,2,000001,1,200,12.80,0,0,0,r2;"
                                     "57,A1,2,000001,1,100,12.00,0,0,0,r3"}});
    ASSERT_EQ(placed.rows.size(), 3u);
    const std::string batch = placed.rows.front()[1];
    const std::string filled = "5500.00"; // 300 x 10.00 + 200 x 12.50; the third is open
    const counterpeer::CounterAnswer list = account.combineProcesses({{"combi_no", "Z1"}, {"batch_no", batch}});
    ASSERT_EQ(list.rows.size(), 1u);
    EXPECT_EQ(columnOf(list, 0, "business_balance"), filled);
    EXPECT_EQ(columnOf(list, 0, "business_count"), "2");
    const counterpeer::CounterAnswer rows = account.combineProcessRows({{"batch_no", batch}});
    ASSERT_EQ(rows.rows.size(), 3u);
    EXPECT_EQ(columnOf(rows, 0, "business_balance"), "3000.00");
    EXPECT_EQ(columnOf(rows, 1, "business_balance"), "2500.00");
    EXPECT_EQ(columnOf(rows, 2, "business_balance"), "0.00");
}

// The trading quote server's table of securities lists every stock and fund of the market, named
// and at its previous close, so that a client finds by its code a security the counter has not
// traded yet (the trade panel names it and takes its quote); the counter's own securities and
// contracts are there as it quotes them.
TEST(DemoCounterTest, TheTableOfSecuritiesListsTheMarketsStocksAndFunds)
{
    peerkit::openMarketAt(20251218, 10 * 3600 + 30 * 60); // a trading day, an hour of the session
    auto counter = std::make_shared<counterpeer::CounterPeer>();
    counterpeer::followDemoMarket(*counter);
    uint32_t date = 0, time = 0;
    counterpeer::beijingMinuteClock(peerkit::marketNowMs(), date, time);
    const peermarket::PeerMarket market(peermarket::kDemoMarketSeed, date);
    const auto table = counterpeer::counterSecurityTable(counter)();
    const auto quoted = counter->quotedSecurities();
    std::map<int, size_t> listed;
    for (const peermarket::Security& security : market.securities()) {
        if ((security.kind != peermarket::Stock && security.kind != peermarket::Fund) || quoted.count(security.code))
            continue;
        SCOPED_TRACE(security.key());
        const auto found = table.find(security.code);
        ASSERT_NE(found, table.end()) << "not traded by the counter, yet listed";
        EXPECT_EQ(found->second.name, security.name);
        EXPECT_DOUBLE_EQ(found->second.previousClose, market.snapshot(security, 60).previousClose);
        EXPECT_EQ(found->second.decimals, security.kind == peermarket::Fund ? 3 : 2) << "as the quote board shows it";
        ++listed[security.kind];
    }
    // A fund the counter came to quote keeps its three decimals.
    const peermarket::Security* fund = nullptr;
    for (const peermarket::Security& security : market.securities())
        if (!fund && security.kind == peermarket::Fund && !quoted.count(security.code))
            fund = &security;
    ASSERT_NE(fund, nullptr);
    counter->followMarketOf(fund->code);
    EXPECT_EQ(counterpeer::counterSecurityTable(counter)().at(fund->code).decimals, 3) << fund->key();
    EXPECT_GT(listed[peermarket::Stock], 0u);
    EXPECT_GT(listed[peermarket::Fund], 0u);
    for (const auto& [code, security] : quoted) {
        ASSERT_EQ(table.count(code), 1u) << code;
        EXPECT_DOUBLE_EQ(table.at(code).price, security.price) << code;
    }
    EXPECT_EQ(table.count("IF2601"), 1u) << "the contracts too";
    peerkit::closeMarketClock();
}

// A fund trades in steps of 0.001: the counter quotes it in three decimals, its book's levels a
// thousandth apart (as the quote board's) and its limits on that step.
TEST(DemoCounterTest, AFundIsQuotedInThousandths)
{
    counterpeer::CounterPeer counter;
    counter.setMarketSource([](const std::string& code, double& price, double& previousClose, std::string& name) {
        if (code != "510010")
            return false;
        price = 1.102;
        previousClose = 1.106;
        name = "演示ETF";
        return true;
    });
    counter.followMarketOf("510010");
    const auto quoted = counter.quotedSecurities();
    ASSERT_EQ(quoted.count("510010"), 1u);
    EXPECT_EQ(quoted.at("510010").decimals, 3);
    EXPECT_EQ(quoted.at("600000").decimals, 2) << "a stock keeps two";
    const std::string table = counterpeer::securityTableText(quoted);
    EXPECT_NE(table.find(",510010,演示ETF,1000,3,1106,1217,995\n"), std::string::npos) << table;
    std::string request(20 + 8, '\0');
    request[0] = char(527 & 0xff), request[1] = char(527 >> 8);
    request[16] = 1;
    const int type = counterpeer::quoteMarketTypeOf("510010");
    request[20] = char(type & 0xff), request[21] = char(type >> 8);
    request.replace(22, 6, "510010");
    const std::string answer = counterpeer::quoteAnswer(request, quoted);
    ASSERT_EQ(answer.size(), 20u + 36 + 136);
    auto word = [&](size_t offset) {
        const auto* p = reinterpret_cast<const unsigned char*>(answer.data() + 20 + offset);
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    };
    EXPECT_EQ(word(40 + 12), 1102u);
    for (int level = 0; level < 5; ++level) {
        EXPECT_EQ(word(40 + 24 + 8 * level), uint32_t(1102 - (level + 1))) << "bid " << level;
        EXPECT_EQ(word(40 + 64 + 8 * level), uint32_t(1102 + (level + 1))) << "ask " << level;
    }
}

// The conditional-order service's file that is not a database (damaged, or another file) is put
// aside under a name of its own, every one of them, and the service starts a new database.
TEST(DemoCounterTest, AConditionalOrderFileThatIsNotADatabaseIsPutAsideAndANewOneStarts)
{
    TestFolder folder;
    const std::string path = folder.file("counter-conditional.db");
    const std::string damaged[] = {std::string(4096, 'x'), "SQLite format 2 and then nothing useful" + std::string(2048, '\0')};
    for (const std::string& bytes : damaged) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        counterpeer::CounterConditional service;
        ASSERT_TRUE(service.open(path)) << "a new database in its place";
    }
    const auto content = [](const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(content(path + ".unreadable"), damaged[0]);
    EXPECT_EQ(content(path + ".unreadable-2"), damaged[1]) << "the second kept beside the first";
    EXPECT_EQ(content(path).rfind("SQLite format 3", 0), 0u);
    counterpeer::CounterConditional again;
    ASSERT_TRUE(again.open(path));
    EXPECT_FALSE(std::filesystem::exists(path + ".unreadable-3")) << "the new database is kept";
}
