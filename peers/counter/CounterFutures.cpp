/*
 * Answers futures requests from in-memory contracts, positions, orders and deals. answer lets
 * through a fixed set of function numbers, locks the desk, logs the request and either builds the
 * rows itself or calls order or withdraw, which rely on that lock. Entering an order only checks
 * and lists it; marketReaches is the separate test of whether the market price meets its limit.
 * beginDay clears what belongs to one day while positions go on, and stateText and restore write
 * and read the same row layouts, so they have to be changed together.
 */
#include "CounterFutures.h"
#include "StateRows.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <cstdlib>
#include <strings.h>

namespace counterpeer {
namespace {

// A missing field reads as an empty text, which atoi, atol and atof turn into 0.
std::string fieldOf(const Row& fields, const char* name)
{
    auto found = fields.find(name);
    return found == fields.end() ? std::string() : found->second;
}

std::string fixed(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

} // namespace

CounterFutures::CounterFutures()
{
    // The contract codes mix upper and lower case, which is why contractOf ignores case. The
    // positions below use the same spelling as the contracts, since order compares the two
    // exactly.
    contracts = {{"F4", "IF2601", "沪深300股指2601", "0.2", 300, 0.12, 3500.0, 3480.0},
                 {"F1", "cu2602", "沪铜2602", "10", 5, 0.10, 71200, 71000},
                 {"F2", "m2605", "豆粕2605", "1", 10, 0.08, 3080, 3100}};
    // The columns are code, exchange, side (1 long, 2 short), amount, today's opens and average
    // price. So the desk starts with 3 long lots of cu2602, one of them opened today, and 2 short
    // lots of m2605.
    positions = {{"cu2602", "F1", 1, 3, 1, 71000.0}, {"m2605", "F2", 2, 2, 0, 3100.0}};
}

const FuturesContract* CounterFutures::contractOf(const std::string& code) const
{
    // Callers go on with the code of the contract found, not the text they were sent: "CU2602"
    // finds cu2602. The pointer is into contracts and holds only until that vector changes.
    for (const FuturesContract& contract : contracts)
        if (::strcasecmp(contract.code.c_str(), code.c_str()) == 0)
            return &contract;
    return nullptr;
}

// The price is handed out in at as soon as the contract has one, even if the limit is not met.
// Without a known contract or a price above 0, at is not written.
bool CounterFutures::marketReaches(const FuturesOrder& order, double& at) const
{
    const FuturesContract* contract = contractOf(order.code);
    if (!contract || contract->price <= 0)
        return false;
    // The tolerance grows with the price and is never below 1e-6. At a market price of 71200 it is
    // about 0.07, far less than a step of 10, so a buy at 71200 is met and one at 71190 is not.
    at = contract->price;
    // The market price is on the contract's step as a double: a limit equal to it meets it.
    const double limit = std::atof(order.price.c_str()), tolerance = 1e-6 * std::max(1.0, at);
    // Side 1 buys and is met at or above the market price; any other side sells and is met at or
    // below it.
    return order.side == 1 ? limit + tolerance >= at : limit - tolerance <= at;
}

// The checks run from contract to trading code, amount, price and closable position, and the first
// that fails decides the error. A refusal uses no order number.
CounterAnswer CounterFutures::order(const Row& fields)
{
    const FuturesContract* contract = contractOf(fieldOf(fields, "contract_code"));
    if (!contract)
        return errorAnswer(-71, "合约代码不存在");
    // An order of a trade unit goes on that unit's trading code, chosen here.
    const bool ofUnit = fieldOf(fields, "futures_account").empty() && !fieldOf(fields, "trade_unit").empty();
    // A trade unit counts only when no futures account is given; an account that is given has to
    // equal the desk's trading code.
    if (!ofUnit && fieldOf(fields, "futures_account") != tradingCode)
        return errorAnswer(-74, "交易编码不存在");
    // Text that is no number gives 0 and is refused along with negative amounts.
    long amount = std::atol(fieldOf(fields, "entrust_amount").c_str());
    if (amount <= 0)
        return errorAnswer(-72, "委托数量无效");
    // Every futures order is a limit order: one without a price above 0 is no order.
    double limit = 0;
    // The value read into limit serves this check only. The order keeps the price as the text
    // sent, which marketReaches converts again.
    if (!readPrice(fieldOf(fields, "futu_entrust_price"), limit))
        return errorAnswer(-79, "委托价格错误");
    int side = std::atoi(fieldOf(fields, "entrust_bs").c_str());
    int direction = std::atoi(fieldOf(fields, "futures_direction").c_str());
    // Direction 2 closes. With 2 short lots of m2605 held, a buy that closes 2 is accepted, one
    // that closes 3 is refused, and a sell finds no long lots to close.
    if (direction == 2) {
        // A close of a buy takes the short position, of a sell the long one.
        long held = 0;
        for (const FuturesPosition& position : positions)
            if (position.code == contract->code && position.side != side)
                held += position.amount;
        if (amount > held)
            return errorAnswer(-73, "可平仓数量不足");
    }
    std::string number = std::to_string(m_nextEntrust++);
    // The order is stored with status 2, which withdraw accepts, and with the contract's own code
    // and exchange, so that it compares equal with the positions. The positions are not touched
    // here.
    orders.push_back({number, contract->code, contract->exchange, side, direction, amount,
                      fieldOf(fields, "futu_entrust_price"), 2});
    return CounterAnswer{{"error_no", "error_info", "entrust_no"}, {{"0", "委托成功", number}}};
}

// Only status 2 or 7 can be withdrawn. The order stays in the list with status 6, so a second
// withdrawal of it finds it and is refused with -75, while an unknown number gets -76.
CounterAnswer CounterFutures::withdraw(const Row& fields)
{
    for (FuturesOrder& placed : orders)
        if (placed.entrustNo == fieldOf(fields, "entrust_no")) {
            if (placed.status != 2 && placed.status != 7)
                return errorAnswer(-75, "该委托不可撤单");
            placed.status = 6;
            return CounterAnswer{{"error_no", "error_info", "entrust_no"}, {{"0", "撤单成功", placed.entrustNo}}};
        }
    return errorAnswer(-76, "委托不存在");
}

bool CounterFutures::answer(int function, const Row& fields, CounterAnswer& rows)
{
    // This set and the cases below have to agree: a number listed here without a case would return
    // true with rows unchanged. Numbers outside it are turned away before the lock and are not
    // logged.
    static const std::set<int> kFunctions = {1004, 1005, 1051, 1500, 1503, 1504, 1505, 1506, 1507,
                                             1508, 1510, 1521, 28148, 28150, 28151, 28152};
    if (!kFunctions.count(function))
        return false;
    // order and withdraw run while this is held and must not take it themselves, as a std::mutex
    // cannot be locked twice by one thread.
    std::lock_guard<std::mutex> guard(lock);
    seen.emplace_back(function, fields);
    switch (function) {
    case 1004:
        rows = order(fields);
        break;
    case 1005:
        rows = withdraw(fields);
        break;
    case 1500: // trading codes, one per exchange
        rows = CounterAnswer{{"error_no", "exchange_type", "stock_account", "hedge_type", "seat_no", "asset_prop"}, {}};
        for (const char* exchange : {"F1", "F2", "F3", "F4"})
            rows.rows.push_back({"0", exchange, tradingCode, "0", "S01", "9"});
        // The further codes repeat the same trading code under another asset property, so an
        // exchange can appear more than once.
        for (const auto& [exchange, property] : otherCodes)
            rows.rows.push_back({"0", exchange, tradingCode, "0", "S01", property});
        break;
    case 1503:
        // A position carries the contract's last price and what it has gained at it since it
        // was opened (a long one when the price rose, a short one when it fell), from which the
        // client's quotes go on.
        rows = CounterAnswer{{"error_no", "contract_code", "futu_exch_type", "futures_account", "entrust_bs",
                              "real_amount", "enable_amount", "today_open_amount", "futu_average_price", "hedge_type",
                              "futu_last_price", "hold_profit", "hold_profit_float"},
                             {}};
        for (const FuturesPosition& position : positions) {
            const FuturesContract* contract = contractOf(position.code);
            // Without a contract price the average price stands in, which makes the profit 0. A
            // long position of 3 opened at 71000 with a last price of 71200 and 5 units per lot
            // has gained 200 * 3 * 5 = 3000.00. A short one of 2 opened at 3100 with a last price
            // of 3080 and 10 per lot has gained 400.00.
            const double last = contract && contract->price > 0 ? contract->price : position.averagePrice;
            // Adding 0 turns the short side's -0 (nothing gained) into 0, shown "0.00".
            const double profit = (last - position.averagePrice) * static_cast<double>(position.amount) *
                                      (contract ? contract->perHand : 1) * (position.side == 2 ? -1 : 1) +
                                  0.0;
            // The whole amount is reported as available, and both profit columns carry the same
            // figure.
            rows.rows.push_back({"0", position.code, position.exchange, tradingCode, std::to_string(position.side),
                                 std::to_string(position.amount), std::to_string(position.amount),
                                 std::to_string(position.todayOpen), fixed(position.averagePrice, 2), "0",
                                 fixed(last, 2), fixed(profit, 2), fixed(profit, 2)});
        }
        break;
    case 1505: // orders over a date range: the day's here
    case 1504:
        rows = CounterAnswer{{"error_no", "entrust_no", "contract_code", "futu_exch_type", "entrust_bs",
                              "futures_direction", "entrust_amount", "business_amount", "futu_entrust_price",
                              "entrust_status", "hedge_type"},
                             {}};
        // A locate query ("locate_entrust_no") answers that order only.
        for (const FuturesOrder& placed : orders) {
            // An unknown number gives the column names and no rows rather than an error.
            const std::string located = fieldOf(fields, "locate_entrust_no");
            if (!located.empty() && located != placed.entrustNo)
                continue;
            rows.rows.push_back({"0", placed.entrustNo, placed.code, placed.exchange, std::to_string(placed.side),
                                 std::to_string(placed.direction), std::to_string(placed.amount),
                                 std::to_string(placed.filled), placed.price, std::to_string(placed.status), "0"});
        }
        break;
    case 1506:
    case 1507: // deals over a date range: the day's here, newest first
        rows = CounterAnswer{{"error_no", "futures_account", "futu_business_no", "entrust_no", "contract_code",
                              "futu_exch_type", "entrust_bs", "futures_direction", "business_amount",
                              "futu_business_price", "business_time", "deal_type", "hedge_type"},
                             {}};
        // The business_time column carries the trading day, which is empty until beginDay or
        // restore has set one.
        for (auto deal = deals.rbegin(); deal != deals.rend(); ++deal)
            rows.rows.push_back({"0", tradingCode, deal->businessNo, deal->entrustNo, deal->code, deal->exchange,
                                 std::to_string(deal->side), std::to_string(deal->direction),
                                 std::to_string(deal->amount), deal->price, day, "0", "0"});
        break;
    case 1521: // the statement
        rows = CounterAnswer{{"error_no", "bill_content"}, {{"0", "期货结算单"}}};
        break;
    case 1051: // a booked withdrawal of funds
        // The sum asked for is only compared with the balance, which the booking leaves as it is.
        // A sum equal to the balance is accepted.
        if (std::atof(fieldOf(fields, "occur_balance").c_str()) > enableBalance)
            rows = errorAnswer(-77, "可取资金不足");
        else
            rows = CounterAnswer{{"error_no", "error_info"}, {{"0", "预约成功"}}};
        break;
    case 28148: // investment advice
    case 28150: // an instruction
        if (!contractOf(fieldOf(fields, "contract_code"))) {
            rows = errorAnswer(-71, "合约代码不存在");
            break;
        }
        // A number sent by the caller is kept as it is; otherwise one is made from the counter
        // with a D in front. The counter moves only in the second case.
        directs.push_back(fieldOf(fields, "direct_no").empty() ? "D" + std::to_string(m_nextDirect++)
                                                                : fieldOf(fields, "direct_no"));
        rows = CounterAnswer{{"error_no", "direct_no"}, {{"0", directs.back()}}};
        break;
    case 28151: // an instruction audited
    case 28152: // an instruction cancelled
        // Auditing and cancelling give the same answer: both look the number up in directs and
        // leave the list as it is.
        rows = std::find(directs.begin(), directs.end(), fieldOf(fields, "direct_no")) == directs.end()
                   ? errorAnswer(-78, "指令不存在")
                   : CounterAnswer{{"error_no", "direct_no"}, {{"0", fieldOf(fields, "direct_no")}}};
        break;
    case 1508:
        rows = CounterAnswer{{"error_no", "money_type", "enable_balance", "current_balance", "trade_unit"},
                             {{"0", "0", fixed(enableBalance, 2), fixed(enableBalance, 2), tradeUnit}}};
        break;
    case 1510:
        rows = CounterAnswer{{"error_no", "futu_exch_type", "contract_code", "contract_name", "futu_price_step",
                              "amount_per_hand", "open_bail_ratio"},
                             {}};
        // The margin ratio goes out with four decimals, so 0.12 is sent as 0.1200.
        for (const FuturesContract& contract : contracts)
            rows.rows.push_back({"0", contract.exchange, contract.code, contract.name, contract.step,
                                 std::to_string(contract.perHand), fixed(contract.bailRatio, 4)});
        break;
    }
    return true;
}


// The first date only names the day: orders and today's opens already there are kept and the
// result is false. A later, different date clears orders and deals and sets today's opens to 0,
// while the amounts held, the instructions and both counters go on.
bool CounterFutures::beginDay(const std::string& date)
{
    if (date.empty() || date == day)
        return false;
    const bool settled = !day.empty();
    if (settled) {
        orders.clear();
        deals.clear();
        for (FuturesPosition& position : positions)
            position.todayOpen = 0;
    }
    day = date;
    return settled;
}

// {"day":..,"next":[entrust,instruction],"positions":[[code,exchange,side,amount,today's opens,
// average price],..],"orders":[[no,code,exchange,side,direction,amount,price,status,filled],..],
// "deals":[[no,entrust,code,exchange,side,direction,amount,price],..],"directs":[number,..]}; a
// document without deals (written before the desk kept them) reads as a day without any.
std::string CounterFutures::stateText() const
{
    Json::Value root(Json::objectValue);
    root["day"] = day;
    root["next"] = Json::Value(Json::arrayValue);
    // The position in this array is the meaning: restore reads the order counter at 0 and the
    // instruction counter at 1.
    for (int next : {m_nextEntrust, m_nextDirect})
        root["next"].append(next);
    Json::Value& held = root["positions"] = Json::Value(Json::arrayValue);
    for (const FuturesPosition& position : positions) {
        Json::Value row(Json::arrayValue);
        row.append(position.code);
        row.append(position.exchange);
        row.append(position.side);
        // The long amounts go in as 64-bit integers and are read back with asInt64, so large ones
        // are not cut to an int.
        row.append(Json::Int64(position.amount));
        row.append(Json::Int64(position.todayOpen));
        row.append(position.averagePrice);
        held.append(row);
    }
    Json::Value& placed = root["orders"] = Json::Value(Json::arrayValue);
    for (const FuturesOrder& order : orders) {
        Json::Value row(Json::arrayValue);
        row.append(order.entrustNo);
        row.append(order.code);
        row.append(order.exchange);
        row.append(order.side);
        row.append(order.direction);
        row.append(Json::Int64(order.amount));
        row.append(order.price);
        row.append(order.status);
        row.append(Json::Int64(order.filled));
        placed.append(row);
    }
    Json::Value& filled = root["deals"] = Json::Value(Json::arrayValue);
    for (const FuturesDeal& deal : deals) {
        Json::Value row(Json::arrayValue);
        row.append(deal.businessNo);
        row.append(deal.entrustNo);
        row.append(deal.code);
        row.append(deal.exchange);
        row.append(deal.side);
        row.append(deal.direction);
        row.append(Json::Int64(deal.amount));
        row.append(deal.price);
        filled.append(row);
    }
    // Instructions are plain strings rather than rows, which is why restore checks them with a
    // loop of its own.
    Json::Value& given = root["directs"] = Json::Value(Json::arrayValue);
    for (const std::string& number : directs)
        given.append(number);
    return stateDocumentText(root);
}

bool CounterFutures::restore(const std::string& text, std::string& why)
{
    Json::Value root;
    if (!readStateDocument(text, root)) {
        why = "not a document of a futures desk";
        return false;
    }
    // The result is carried through the loop, so one entry that is no text spoils the list even
    // when later ones are fine.
    bool directsRead = root["directs"].isArray();
    for (const Json::Value& number : root["directs"])
        directsRead = directsRead && number.isString();
    // Each letter stands for a column in the order stateText writes it, s for text and n for a
    // number; an order's price is text, a position's average price a number. Deals are checked
    // only when the member is there.
    if (!root["day"].isString() || !stateNumbers(root["next"], 2) || !stateRows(root["positions"], "ssnnnn") ||
        !stateRows(root["orders"], "sssnnnsnn") || !directsRead ||
        (root.isMember("deals") && !stateRows(root["deals"], "ssssnnns"))) {
        why = "a member is missing or of another kind";
        return false;
    }
    std::vector<FuturesPosition> keptPositions;
    // The values are given by place, so this order has to follow both the columns in stateText and
    // the members of the struct.
    for (const Json::Value& row : root["positions"])
        keptPositions.push_back({row[0].asString(), row[1].asString(), row[2].asInt(),
                                 static_cast<long>(row[3].asInt64()), static_cast<long>(row[4].asInt64()),
                                 row[5].asDouble()});
    std::vector<FuturesOrder> keptOrders;
    for (const Json::Value& row : root["orders"])
        keptOrders.push_back({row[0].asString(), row[1].asString(), row[2].asString(), row[3].asInt(),
                              row[4].asInt(), static_cast<long>(row[5].asInt64()), row[6].asString(), row[7].asInt(),
                              static_cast<long>(row[8].asInt64())});
    std::vector<FuturesDeal> keptDeals;
    // In a document without deals this loop runs over nothing and the list ends up empty, which
    // also removes deals the desk held before.
    for (const Json::Value& row : root["deals"])
        keptDeals.push_back({row[0].asString(), row[1].asString(), row[2].asString(), row[3].asString(),
                             row[4].asInt(), row[5].asInt(), static_cast<long>(row[6].asInt64()),
                             row[7].asString()});
    std::vector<std::string> keptDirects;
    for (const Json::Value& number : root["directs"])
        keptDirects.push_back(number.asString());
    // The desk is first changed here, after all checks and conversions, so a document that was
    // refused leaves it as it was. The contracts, the balance and the request log are not part of
    // the document and stay.
    day = root["day"].asString();
    m_nextEntrust = root["next"][0].asInt();
    m_nextDirect = root["next"][1].asInt();
    positions = std::move(keptPositions);
    orders = std::move(keptOrders);
    deals = std::move(keptDeals);
    directs = std::move(keptDirects);
    return true;
}

} // namespace counterpeer
