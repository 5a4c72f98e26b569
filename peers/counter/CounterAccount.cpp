/*
 * Keeps the cash, holdings, orders and deals of one account in memory and answers each request
 * with a table of column names and string rows. At entry a buy moves money from cash to frozen and
 * a sell takes shares off the sellable amount; a fill later turns that reservation into a trade,
 * and a withdrawal gives it back. Batch and combination requests split a packed text into records
 * and send each through the same single-order entry or withdrawal. The list methods only format
 * this shared state, while the day change and the restore replace it. No method here takes the
 * account's mutex, so locking is left to the caller.
 */
#include "CounterAccount.h"
#include "QuoteTable.h"
#include "StateRows.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "common/Convert.h"
#include "common/TimeHelper.h"
#include "peerkit/MarketClock.h"

namespace counterpeer {
namespace {

// The market's date, yyyymmdd.
std::string tradingDate()
{
    uint32_t date = 0, time = 0;
    TimeHelper::splitBeijing(peerkit::marketNowMs(), date, time);
    return std::to_string(date);
}

// The market clock's time of day, HHMMSS.
std::string clockTime()
{
    uint32_t date = 0, time = 0;
    TimeHelper::splitBeijing(peerkit::marketNowMs(), date, time); // HHMMSSmmm
    char text[16];
    // The number has no leading zero before ten o'clock, so the width puts it back: 93015250 /
    // 1000 is 93015, written as "093015".
    std::snprintf(text, sizeof text, "%06u", time / 1000);
    return text;
}

// Rounds only the text to two decimals; the balances themselves stay unrounded doubles.
std::string money(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// Three decimals, because prices run in thousandths.
std::string price(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

// Splits a packed text into records at ';' and each record into fields at ','. "a,b;c;" gives
// {a,b} and {c}: the closing ';' opens no further record, and an empty text gives none. Each
// record has at least one field, possibly empty, which lets a caller take its last field
// unchecked.
std::vector<std::vector<std::string>> records(const std::string& packed)
{
    std::vector<std::vector<std::string>> out;
    size_t start = 0;
    while (start < packed.size()) {
        size_t end = packed.find(';', start);
        if (end == std::string::npos)
            end = packed.size();
        std::vector<std::string> fields;
        size_t from = start;
        for (;;) {
            size_t comma = packed.find(',', from);
            // A comma past the end belongs to a later record, so the current record's last field
            // is cut at the ';' instead.
            if (comma == std::string::npos || comma > end) {
                fields.push_back(packed.substr(from, end - from));
                break;
            }
            fields.push_back(packed.substr(from, comma - from));
            from = comma + 1;
        }
        out.push_back(fields);
        start = end + 1;
    }
    return out;
}

} // namespace

std::string field(const Row& fields, const char* name)
{
    auto found = fields.find(name);
    return found == fields.end() ? std::string() : found->second;
}

// Signs, blanks and decimal points are refused along with the empty text. On refusal the amount
// keeps its earlier value, so callers set a default before the call.
bool readAmount(const std::string& text, long& amount)
{
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos ||
        text.size() > 12)
        return false;
    amount = std::atol(text.c_str());
    return true;
}

bool readPrice(const std::string& text, double& value)
{
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    // The end check refuses trailing characters such as "10.5x", and the range check also drops
    // infinity and NaN, which strtod accepts. Unlike readAmount, this has already written the
    // value when it refuses.
    return !text.empty() && end && *end == '\0' && value > 0 && value < 1e6;
}


// A refusal is one row of two cells, number then text. Callers tell it from a success by the first
// cell, which is "0" only when the request went through.
CounterAnswer errorAnswer(int number, const std::string& text)
{
    return CounterAnswer{{"error_no", "error_info"}, {{std::to_string(number), text}}};
}

// The position is the number of the last row the client already has. With five rows, position "2"
// and request number "2", the page holds the third and fourth rows, marked "3" and "4".
CounterAnswer pageOf(const CounterAnswer& all, const std::string& position,
                     const std::string& requestNumber, bool shortPage)
{
    CounterAnswer page{all.columns, {}};
    page.columns.push_back("position_str");
    long after = 0;
    // A position that is empty or not a number leaves this at 0, so the list starts at its first
    // row.
    readAmount(position, after);
    long limit = 0;
    if (!readAmount(requestNumber, limit) || limit <= 0)
        limit = static_cast<long>(all.rows.size());
    // Whole-number halving rounds down: a limit of 5 becomes 2.
    if (shortPage)
        limit = limit / 2;
    for (size_t index = static_cast<size_t>(after); index < all.rows.size(); ++index) {
        if (static_cast<long>(page.rows.size()) >= limit)
            break;
        page.rows.push_back(all.rows[index]);
        // Counted over the whole list, not the page, so sending the last row's value back as the
        // position continues right after it.
        page.rows.back().push_back(std::to_string(index + 1));
    }
    return page;
}

std::string exchangeOf(const Order& order)
{
    if (!order.exchangeType.empty())
        return order.exchangeType;
    return exchangeTypeOfCode(order.code);
}

bool settlesNextDay(const std::string& code)
{
    // The two-digit heads are judged only on six-digit codes: "600000" gives true, "510300" gives
    // false. Both fill paths ask this to decide whether bought shares become sellable at once.
    if (code.size() != 6)
        return false;
    const std::string head = code.substr(0, 2);
    return head == "60" || head == "68" || head == "00" || head == "30" || code[0] == '4' || code[0] == '8';
}

double averageFillPrice(const Order& order)
{
    // The businessValue sums every fill at its own price, so this is weighted by shares: 200 at
    // 10.00 and 100 at 10.30 give 3030 / 300 = 10.10. The test avoids dividing by zero before the
    // first fill.
    return order.filled > 0 ? order.businessValue / static_cast<double>(order.filled) : 0.0;
}

CounterAnswer locateOrders(const CounterAnswer& all, const Row& fields)
{
    std::string wanted = field(fields, "locate_entrust_no");
    if (wanted.empty())
        return all;
    bool fromOn = field(fields, "query_kind") == "2";
    long first = 0;
    readAmount(wanted, first);
    // The column is found by name, so the list's columns may be reordered freely. Without an
    // "entrust_no" column the index ends past every row and the answer has no rows.
    size_t column = 0;
    while (column < all.columns.size() && all.columns[column] != "entrust_no")
        ++column;
    CounterAnswer found{all.columns, {}};
    for (const auto& row : all.rows) {
        if (column >= row.size())
            continue;
        long number = 0;
        bool numeric = readAmount(row[column], number);
        // The range is compared as numbers because text would put "999" after "1001". The equality
        // on text also finds an order number that is not all digits.
        if (row[column] == wanted || (fromOn && numeric && number >= first))
            found.rows.push_back(row);
    }
    return found;
}

// The pointer leads into the orders vector, so it holds only until an order is added or the list
// is cleared or replaced.
const Order* CounterAccount::findOrder(const std::string& entrustNo) const
{
    for (const Order& order : orders)
        if (order.entrustNo == entrustNo)
            return &order;
    return nullptr;
}

std::string CounterAccount::unitOf(const Order& order) const
{
    return order.stockAccount.empty() ? tradeUnit : order.stockAccount;
}

std::string CounterAccount::nameOf(const std::string& code) const
{
    auto found = securityNames.find(code);
    return found == securityNames.end() ? std::string() : found->second;
}

// Compares prices only and does not look at the order's status. Without a positive market price it
// returns false and leaves the price argument as it was; otherwise the argument is set even when
// the limit is not reached.
bool CounterAccount::marketReaches(const Order& order, double& at) const
{
    auto market = marketPrices.find(order.code);
    if (market == marketPrices.end() || market->second <= 0)
        return false;
    at = market->second;
    // Prices are in thousandths; a limit equal to the market price (in whole thousandths) meets it.
    const double tolerance = 0.0005;
    // Half a thousandth absorbs the rounding of doubles without letting a neighbouring price
    // through: against a market of 10.000 a buy at 10.000 passes, while 9.999 + 0.0005 = 9.9995
    // does not.
    return order.side == '1' ? order.price + tolerance >= at : order.price - tolerance <= at;
}

CounterAccount::CounterAccount()
{
    // A code without an entry here never fills at entry; its orders stay open until a price is set
    // or fillPart is called.
    marketPrices = {{"600000", 10.0}, {"000001", 12.5}, {"600519", 1500.0}};
    securityNames = {{"600000", "浦发银行"}, {"000001", "平安银行"}, {"600519", "贵州茅台"}};
    holdings["600000"] = Holding{"600000", "浦发银行", 5000, 5000, 9.8};
}

CounterAnswer CounterAccount::login(const Row& fields, bool& accepted)
{
    // Recorded before the credentials are checked, so a refused login leaves its field names too.
    lastLoginFields.clear();
    for (const auto& [name, value] : fields)
        lastLoginFields.push_back(name);
    std::string account = field(fields, "account_content");
    if (account.empty())
        account = field(fields, "fund_account");
    // The account may be a portfolio id instead of the fund account. Such a login skips the
    // communication password and gets no rows for further fund accounts.
    bool portfolio = false;
    for (const std::string& id : portfolios)
        portfolio = portfolio || id == account;
    accepted = (account == fundAccount || portfolio) && field(fields, "password") == password;
    if (!accepted)
        return errorAnswer(-51, "客户号或密码错误");
    if (!portfolio && !commPassword.empty() &&
        (field(fields, "comm_pwd") != commPassword || field(fields, "CommPassword") != commPassword)) {
        // The account and password had already passed, so the flag has to be taken back here.
        accepted = false;
        return errorAnswer(-52, "通讯密码错误");
    }
    CounterAnswer answer{{"error_no", "error_info", "fund_account", "client_id", "client_name",
                          "branch_no", "SessionNo", "asset_prop"},
                         {{"0", "登录成功", account, clientId, clientName, branchNo,
                           "S-" + clientId, "0"}}};
    // Further accounts repeat the first row's layout with their own number in the account and
    // session cells, so a client reads one account per row.
    if (!portfolio)
        for (const std::string& further : furtherFundAccounts)
            answer.rows.push_back({"0", "登录成功", further, clientId, clientName, branchNo,
                                   "S-" + further, "0"});
    return answer;
}

CounterAnswer CounterAccount::operatorLogin(const Row& fields, bool& accepted)
{
    accepted = field(fields, "l_op_code") == operatorCode && field(fields, "vc_op_password") == password;
    if (!accepted)
        return errorAnswer(-53, "操作员代码或密码错误");
    CounterAnswer answer{{"error_no", "error_info", "fund_account", "client_id", "client_name",
                          "branch_no", "l_workgroup_id", "futures_flag", "l_login_session",
                          "l_login_data"},
                         {}};
    // One row per portfolio: the fund account cell repeats the operator code, and the portfolio id
    // stands in the workgroup cell and in the session and login data.
    for (const std::string& id : portfolios)
        answer.rows.push_back({"0", "登录成功", operatorCode, clientId, clientName, branchNo, id, "0",
                               "L-" + id, "D-" + id});
    return answer;
}

CounterAnswer CounterAccount::capital()
{
    double market = 0;
    // A holding without a market price counts at cost. The count test comes first because
    // operator[] would add the code with a price of 0, and orders and holdings would then see that
    // price.
    for (const auto& [code, holding] : holdings)
        market += holding.amount * (marketPrices.count(code) ? marketPrices[code] : holding.costPrice);
    // Frozen money is still the client's, so it counts in the current and asset balances but not
    // in the enabled one. With 1000 of 1000000 frozen, they read 1000000.00 current and 999000.00
    // enabled.
    return CounterAnswer{{"error_no", "money_type", "current_balance", "enable_balance",
                          "frozen_balance", "market_value", "asset_balance", "trade_unit"},
                         {{"0", "0", money(cash + frozen), money(cash), money(frozen),
                           money(market), money(cash + frozen + market), tradeUnit}}};
}

CounterAnswer CounterAccount::shareholderRows() const
{
    CounterAnswer answer{{"error_no", "exchange_type", "stock_account", "asset_prop", "main_flag", "client_name",
                          "trade_unit"},
                         {}};
    for (const Shareholder& holder : shareholders)
        answer.rows.push_back({"0", holder.exchangeType, holder.stockAccount, holder.assetProp, "1", clientName,
                               tradeUnit});
    return answer;
}

CounterAnswer CounterAccount::holdingRows()
{
    CounterAnswer answer{{"error_no", "stock_code", "stock_name", "current_amount",
                          "enable_amount", "cost_price", "last_price", "market_value",
                          "income_balance", "exchange_type", "stock_account", "trade_unit"},
                         {}};
    for (const auto& [code, holding] : holdings) {
        auto market = marketPrices.find(code);
        // Falls back to cost just as capital does, so the rows add up to its market value and an
        // unquoted holding shows no income. 5000 shares bought at 9.8 and quoted at 10 show an
        // income of 1000.00.
        const double last = market != marketPrices.end() ? market->second : holding.costPrice;
        const std::string name = holding.name.empty() ? nameOf(code) : holding.name;
        answer.rows.push_back({"0", code, name, std::to_string(holding.amount),
                               std::to_string(holding.enableAmount), price(holding.costPrice),
                               price(last), money(last * holding.amount),
                               money((last - holding.costPrice) * holding.amount),
                               exchangeTypeOfCode(code), tradeUnit, tradeUnit});
    }
    return answer;
}

CounterAnswer CounterAccount::orderRows()
{
    // An order row as a counter lists it: its exchange, stock account and trade unit (by which
    // a client tells orders of the same number apart), the security's name and the filled
    // amount with its average price.
    CounterAnswer answer{{"error_no", "entrust_no", "report_no", "exchange_type", "stock_account",
                          "trade_unit", "stock_code", "stock_name", "entrust_bs", "entrust_prop",
                          "entrust_price", "entrust_amount", "business_amount", "business_price",
                          "business_balance", "entrust_status", "cancel_flag", "entrust_date",
                          "entrust_time"},
                         {}};
    for (const Order& order : orders) {
        const bool open = order.status == '2' || order.status == '7';
        // Until a first day has begun the date comes from the market clock, afterwards from the
        // account's own day.
        answer.rows.push_back({"0", order.entrustNo, "R" + order.entrustNo, exchangeOf(order),
                               unitOf(order), unitOf(order), order.code, nameOf(order.code), std::string(1, order.side), "0",
                               price(order.price), std::to_string(order.amount),
                               std::to_string(order.filled), price(averageFillPrice(order)),
                               money(order.businessValue), std::string(1, order.status),
                               open ? "1" : "0", day.empty() ? tradingDate() : day, order.time});
    }
    return answer;
}

CounterAnswer CounterAccount::dealRows()
{
    CounterAnswer answer{{"error_no", "business_no", "entrust_no", "exchange_type", "stock_account",
                          "trade_unit", "stock_code", "stock_name", "entrust_bs", "business_price",
                          "business_amount", "business_balance", "business_time", "real_status"},
                         {}};
    for (const Deal& deal : deals) {
        // A deal keeps only its order's number, so exchange, unit and side are read from the
        // order. If that order is not in the list, the code and the account's trade unit stand in
        // and the side stays empty.
        const Order* order = findOrder(deal.entrustNo);
        answer.rows.push_back({"0", deal.dealNo, deal.entrustNo,
                               order ? exchangeOf(*order) : exchangeTypeOfCode(deal.code),
                               order ? unitOf(*order) : tradeUnit, order ? unitOf(*order) : tradeUnit, deal.code, nameOf(deal.code),
                               order ? std::string(1, order->side) : "", price(deal.price),
                               std::to_string(deal.amount), money(deal.price * deal.amount), deal.time,
                               "0"});
    }
    return answer;
}

// Fills the whole order at the market price or leaves it untouched. It expects a fresh order whose
// money or shares entrust has already reserved, and works on that order before it joins the list.
void CounterAccount::fill(Order& order)
{
    double at = 0;
    if (!marketReaches(order, at))
        return;
    double value = at * order.amount;
    if (order.side == '1') {
        // The reservation was made at the limit, the trade is at the market price, and the
        // difference returns to cash. For 100 shares at a limit of 10.10 and a market of 10.00,
        // frozen drops by 1010 and cash rises by 10.
        frozen -= order.price * order.amount;
        cash += order.price * order.amount - value;
        // A first purchase creates an empty holding here, which is why the code and name are set
        // next.
        Holding& holding = holdings[order.code];
        holding.code = order.code;
        if (holding.name.empty())
            holding.name = nameOf(order.code);
        // Has to run before the amount grows, since it weights the old cost by the old amount:
        // 5000 at 9.80 plus 100 at 10.00 give 50000 / 5100, about 9.804.
        holding.costPrice = (holding.costPrice * holding.amount + value) /
                            static_cast<double>(holding.amount + order.amount);
        holding.amount += order.amount;
        if (!settlesNextDay(order.code))
            holding.enableAmount += order.amount;
    } else {
        Holding& holding = holdings[order.code];
        // Only the total falls; the sellable amount was already reduced when the sell was entered.
        holding.amount -= order.amount;
        cash += value;
        // Erasing ends the life of the reference above, so nothing may use it after this point.
        if (holding.amount == 0)
            holdings.erase(order.code);
    }
    order.filled = order.amount;
    order.businessValue = value;
    order.status = '8';
    deals.push_back(Deal{std::to_string(m_nextDeal++), order.entrustNo, order.code, at, order.amount,
                         order.time});
}

bool CounterAccount::beginDay(const std::string& date)
{
    if (date.empty() || date == day)
        return false;
    // The first date is only noted: orders placed before it stay in the list and nothing is
    // settled.
    if (day.empty()) {
        day = date;
        return false;
    }
    for (const Order& order : orders) {
        if (order.status != '2' && order.status != '7')
            continue;
        if (order.side == '1') { // what the rest of an expired buy froze is free again
            // Fills have already released their share of the money, so only the unfilled part
            // comes back: 300 shares at 10 with 100 filled return 2000. Sells need no step here
            // because the holdings loop below resets every sellable amount.
            const double rest = order.price * static_cast<double>(order.amount - order.filled);
            frozen -= rest;
            cash += rest;
        }
    }
    // Repeated adding and subtracting of doubles leaves tiny remainders; less than half a cent is
    // taken as nothing frozen.
    if (std::abs(frozen) < 0.005)
        frozen = 0;
    for (auto held = holdings.begin(); held != holdings.end();) {
        held->second.enableAmount = held->second.amount;
        // Erase returns the next element; advancing an erased iterator would be undefined.
        held = held->second.amount > 0 ? std::next(held) : holdings.erase(held);
    }
    // Must follow the loop that frees the frozen money, which reads these orders. The number
    // counters run on, so a new day does not reuse old order numbers, and a combination batch that
    // still lists a cleared order finds nothing to withdraw.
    orders.clear();
    deals.clear();
    day = date;
    return true;
}

// {"day":..,"cash":..,"frozen":..,"next":[entrust,deal,batch],"holdings":[[code,name,amount,
// enable,cost],..],"orders":[[no,code,side,price,amount,filled,status,time,exchange,stock
// account,value],..],"deals":[[no,entrust,code,price,amount,time],..]}; names in UTF-8.
std::string CounterAccount::stateText() const
{
    // Rows are arrays without member names, so the position of each append is the format. A change
    // here needs the same change in the kinds and indexes that restore uses.
    Json::Value root(Json::objectValue);
    root["day"] = day;
    root["cash"] = cash;
    root["frozen"] = frozen;
    root["next"] = Json::Value(Json::arrayValue);
    // Entrust, deal, batch: restore reads them back by this position. The combination batch number
    // is not among them; it has its own getter and setter.
    for (int next : {m_nextEntrust, m_nextDeal, m_nextBatch})
        root["next"].append(next);
    Json::Value& held = root["holdings"] = Json::Value(Json::arrayValue);
    for (const auto& [code, holding] : holdings) {
        Json::Value row(Json::arrayValue);
        row.append(code);
        // Names are held in GBK, while the text is UTF-8; restore converts them back.
        row.append(Convert::gbk_2_utf8(holding.name));
        row.append(Json::Int64(holding.amount));
        row.append(Json::Int64(holding.enableAmount));
        row.append(holding.costPrice);
        held.append(row);
    }
    Json::Value& placed = root["orders"] = Json::Value(Json::arrayValue);
    for (const Order& order : orders) {
        Json::Value row(Json::arrayValue);
        row.append(order.entrustNo);
        row.append(order.code);
        row.append(std::string(1, order.side));
        row.append(order.price);
        row.append(Json::Int64(order.amount));
        row.append(Json::Int64(order.filled));
        row.append(std::string(1, order.status));
        row.append(order.time);
        row.append(order.exchangeType);
        row.append(order.stockAccount);
        row.append(order.businessValue);
        placed.append(row);
    }
    Json::Value& made = root["deals"] = Json::Value(Json::arrayValue);
    for (const Deal& deal : deals) {
        Json::Value row(Json::arrayValue);
        row.append(deal.dealNo);
        row.append(deal.entrustNo);
        row.append(deal.code);
        row.append(deal.price);
        row.append(Json::Int64(deal.amount));
        row.append(deal.time);
        made.append(row);
    }
    return stateDocumentText(root);
}

bool CounterAccount::restore(const std::string& text, std::string& why)
{
    Json::Value root;
    if (!readStateDocument(text, root)) {
        why = "not a document of an account";
        return false;
    }
    const Json::Value& next = root["next"];
    // The kind strings have one letter per column: five for a holding, eleven for an order, six
    // for a deal. Checking everything here lets the reads below index the rows directly.
    if (!root["day"].isString() || !isNumber(root["cash"]) || !isNumber(root["frozen"]) || !stateNumbers(next, 3) ||
        !stateRows(root["holdings"], "ssnnn") || !stateRows(root["orders"], "sscnnncsssn") ||
        !stateRows(root["deals"], "sssnns")) {
        why = "a member is missing or of another kind";
        return false;
    }
    // The lists are built aside and the account is assigned only after all of them are complete,
    // so a text refused above changes nothing.
    std::map<std::string, Holding> keptHoldings;
    for (const Json::Value& row : root["holdings"]) {
        std::string name;
        Convert::utf8_2_gbk(row[1].asString(), name);
        keptHoldings[row[0].asString()] =
            Holding{row[0].asString(), name, static_cast<long>(row[2].asInt64()),
                    static_cast<long>(row[3].asInt64()), row[4].asDouble()};
    }
    std::vector<Order> keptOrders;
    for (const Json::Value& row : root["orders"]) {
        // The constructor takes the first eight columns; exchange, stock account and value are set
        // after it.
        Order order{row[0].asString(), row[1].asString(), row[2].asString()[0], row[3].asDouble(),
                    static_cast<long>(row[4].asInt64()), static_cast<long>(row[5].asInt64()),
                    row[6].asString()[0], row[7].asString()};
        order.exchangeType = row[8].asString();
        order.stockAccount = row[9].asString();
        order.businessValue = row[10].asDouble();
        keptOrders.push_back(order);
    }
    std::vector<Deal> keptDeals;
    for (const Json::Value& row : root["deals"])
        keptDeals.push_back(Deal{row[0].asString(), row[1].asString(), row[2].asString(), row[3].asDouble(),
                                 static_cast<long>(row[4].asInt64()), row[5].asString()});
    day = root["day"].asString();
    cash = root["cash"].asDouble();
    frozen = root["frozen"].asDouble();
    m_nextEntrust = next[0].asInt();
    m_nextDeal = next[1].asInt();
    m_nextBatch = next[2].asInt();
    holdings = std::move(keptHoldings);
    orders = std::move(keptOrders);
    deals = std::move(keptDeals);
    return true;
}

// All checks come before the first change, and the order number is drawn last, so a refused order
// neither reserves anything nor uses up a number.
CounterAnswer CounterAccount::entrust(const Row& fields)
{
    std::string code = field(fields, "stock_code");
    std::string side = field(fields, "entrust_bs");
    long amount = 0;
    double limit = 0;
    if (code.size() != 6 || code.find_first_not_of("0123456789") != std::string::npos)
        return errorAnswer(-61, "证券代码错误");
    if (side != "1" && side != "2")
        return errorAnswer(-62, "买卖方向错误");
    if (!readAmount(field(fields, "entrust_amount"), amount) || amount <= 0)
        return errorAnswer(-63, "委托数量错误");
    if (!readPrice(field(fields, "entrust_price"), limit))
        return errorAnswer(-64, "委托价格错误");
    if (side == "1") {
        // The lot rule holds for buys only; a sell may be of any amount up to what is sellable.
        if (amount % 100 != 0)
            return errorAnswer(-65, "买入数量须为100股的整数倍");
        // Reserves at the limit, the most the order can cost when it fills at entry. A buy of 1000
        // at 10.50 moves 10500 from cash to frozen even if the market stands at 10.00.
        if (limit * amount > cash)
            return errorAnswer(-66, "可用资金不足");
        cash -= limit * amount;
        frozen += limit * amount;
    } else {
        auto holding = holdings.find(code);
        if (holding == holdings.end() || holding->second.enableAmount < amount)
            return errorAnswer(-67, "可卖数量不足");
        // Taken at entry so that a second sell cannot use the same shares: with 5000 held, an open
        // sell of 3000 leaves 2000 to sell.
        holding->second.enableAmount -= amount;
    }
    Order order{std::to_string(m_nextEntrust++), code, side[0], limit, amount, 0, '2', clockTime()};
    order.exchangeType = field(fields, "exchange_type");
    // Any other value is cleared, and exchangeOf then derives the exchange from the code.
    if (order.exchangeType != "1" && order.exchangeType != "2")
        order.exchangeType.clear();
    order.stockAccount = field(fields, "stock_account");
    // Has to come before the push, which stores a copy: a later fill of this local order would not
    // reach the list or the answer.
    if (fillAtEntry)
        fill(order);
    orders.push_back(order);
    return CounterAnswer{{"error_no", "error_info", "entrust_no", "report_no", "entrust_time"},
                         {{"0", "委托成功", order.entrustNo, "R" + order.entrustNo, order.time}}};
}

CounterAnswer CounterAccount::withdraw(const Row& fields)
{
    std::string number = field(fields, "entrust_no");
    for (Order& order : orders) {
        if (order.entrustNo != number)
            continue;
        if (order.status != '2')
            return errorAnswer(-71, "委托已成交或已撤单，不能撤单");
        // The order stays in the list as withdrawn, so order queries still show it and a second
        // withdrawal is refused.
        order.status = '6';
        if (order.side == '1') {
            // Nothing of a '2' order has been filled, so the full amount reserved at entry goes
            // back.
            frozen -= order.price * order.amount;
            cash += order.price * order.amount;
        } else {
            holdings[order.code].enableAmount += order.amount;
        }
        return CounterAnswer{{"error_no", "error_info", "entrust_no"}, {{"0", "撤单成功", number}}};
    }
    return errorAnswer(-72, "委托不存在");
}

bool CounterAccount::fillPart(const std::string& entrustNo, long amount, Order& after, Deal& deal, double at)
{
    for (Order& order : orders) {
        if (order.entrustNo != entrustNo)
            continue;
        // An amount beyond the rest is refused as a whole, not cut down. On refusal the two output
        // arguments stay untouched.
        if ((order.status != '2' && order.status != '7') || amount <= 0 || order.filled + amount > order.amount)
            return false;
        // The given price is used as it is, without comparing it with the limit or the market.
        const double fillPrice = at > 0 ? at : order.price;
        double value = fillPrice * amount;
        if (order.side == '1') {
            // The frozen money of the shares goes; what the fill saved against the limit is free.
            frozen -= order.price * amount;
            // For 100 of 300 shares bought at a limit of 10.00 and filled at 9.90, frozen drops by
            // 1000, cash gains 10, and 2000 stays frozen for the rest.
            cash += (order.price - fillPrice) * amount;
            Holding& holding = holdings[order.code];
            holding.code = order.code;
            if (holding.name.empty())
                holding.name = nameOf(order.code);
            // Weighted with this part only, and before the amount grows; the parts of an order
            // thus add up to the same cost as a single fill of equal value.
            holding.costPrice = (holding.costPrice * holding.amount + value) /
                                static_cast<double>(holding.amount + amount);
            holding.amount += amount;
            if (!settlesNextDay(order.code))
                holding.enableAmount += amount;
        } else {
            Holding& holding = holdings[order.code];
            holding.amount -= amount;
            cash += value;
            if (holding.amount == 0)
                holdings.erase(order.code);
        }
        order.filled += amount;
        order.businessValue += value;
        order.status = order.filled == order.amount ? '8' : '7';
        // Stamped with the market clock now, since a partial fill can come long after the entry;
        // the fill at entry uses the order's own time.
        deal = Deal{std::to_string(m_nextDeal++), order.entrustNo, order.code, fillPrice, amount, clockTime()};
        deals.push_back(deal);
        // Copied last so that the caller sees the new filled amount, value and status.
        after = order;
        return true;
    }
    return false;
}

CounterAnswer CounterAccount::batchEntrust(const Row& fields)
{
    CounterAnswer answer{{"error_no", "stock_code", "entrust_no", "entrust_result", "batch_no",
                          "report_time"},
                         {}};
    // Drawn once per request, so all its rows share it, and used up even if every record is
    // refused.
    std::string batch = "B" + std::to_string(m_nextBatch++);
    batchTexts.push_back(field(fields, "commbatchentrustinfo"));
    for (const auto& record : records(field(fields, "commbatchentrustinfo"))) {
        // Read before the field count is checked, so that even the row of a malformed record names
        // its code where it has one.
        std::string code = record.size() > 2 ? record[2] : "";
        if (record.size() != 8) {
            answer.rows.push_back({"0", code, "-150", "委托记录格式错误", batch, ""});
            continue;
        }
        Row order{{"exchange_type", record[0]}, {"stock_account", record[1]}, {"stock_code", code},
                  {"entrust_bs", record[3]}, {"entrust_price", record[4]}, {"entrust_amount", record[5]}};
        // Records are placed in turn and independently: money reserved by one is missing for the
        // next, and a refusal does not undo those before it.
        CounterAnswer placed = entrust(order);
        const auto& row = placed.rows.front();
        // A success row has five cells and a refusal only two, so the number and time may be read
        // only on this branch.
        if (row[0] == "0")
            answer.rows.push_back({"0", code, row[2], "委托成功", batch, row[4]});
        else
            answer.rows.push_back({"0", code, row[0], row[1], batch, ""});
    }
    return answer;
}

CounterAnswer CounterAccount::combineEntrust(const Row& fields)
{
    CounterAnswer answer{{"error_no", "batch_no", "entrust_no", "error_info"}, {}};
    int number = std::atoi(field(fields, "batch_no").c_str());
    // An empty or unknown batch number opens a new batch, while a known one, such as "5001" sent
    // again, adds its orders to that batch.
    if (number < 1 || !combineBatches.count(number))
        number = m_nextCombineBatch++;
    const std::string batch = std::to_string(number);
    CombineBatch& kept = combineBatches[number];
    kept.combiNo = field(fields, "combi_no");
    const std::string text = field(fields, "ptcombentrust_secu_clob");
    combineTexts.push_back(text);
    // branch, trade unit, exchange, code, direction, amount, price, type, property, cash group,
    // reference
    for (const auto& record : records(text)) {
        if (record.size() != 11) {
            answer.rows.push_back({"0", batch, "", "委托记录格式错误"});
            continue;
        }
        // Here the amount comes before the price, the other way round from the records of
        // batchEntrust.
        Row order{{"exchange_type", record[2]}, {"stock_account", record[1]}, {"stock_code", record[3]}, {"entrust_bs", record[4]},
                  {"entrust_amount", record[5]}, {"entrust_price", record[6]}};
        CounterAnswer placed = entrust(order);
        const auto& row = placed.rows.front();
        kept.tradeUnit = record[1];
        // Only accepted orders join the batch, so later withdrawals and counts leave out refused
        // records.
        if (row[0] == "0")
            kept.entrustNos.push_back(row[2]);
        if (row[0] == "0")
            answer.rows.push_back({"0", batch, row[2], "委托成功"});
        else
            answer.rows.push_back({"0", batch, "", row[1]});
    }
    return answer;
}

CounterAnswer CounterAccount::combineWithdraw(const Row& fields)
{
    auto batch = combineBatches.find(std::atoi(field(fields, "batch_no").c_str()));
    if (batch == combineBatches.end())
        return errorAnswer(-81, "组合委托批次不存在");
    int withdrawn = 0;
    // Each successful withdrawal adds 1; orders already filled or withdrawn are refused one by one
    // and add nothing. One success is enough for the whole request to succeed.
    for (const std::string& number : batch->second.entrustNos)
        withdrawn += withdraw(Row{{"entrust_no", number}}).rows.front()[0] == "0";
    if (withdrawn == 0)
        return errorAnswer(-82, "组合委托已全部成交或撤单");
    return CounterAnswer{{"error_no", "error_info", "batch_no"}, {{"0", "撤单成功", std::to_string(batch->first)}}};
}

CounterAnswer CounterAccount::combineProcesses(const Row& fields)
{
    CounterAnswer answer{{"error_no", "batch_no", "combi_no", "trade_date", "trade_time", "sum_count",
                          "business_count", "business_balance"},
                         {}};
    const std::string wanted = field(fields, "batch_no");
    for (const auto& [number, batch] : combineBatches) {
        // The combination number must match exactly, while an empty batch number or "0" selects
        // all its batches.
        if (batch.combiNo != field(fields, "combi_no") || (!wanted.empty() && wanted != "0" && wanted != std::to_string(number)))
            continue;
        int traded = 0;
        double balance = 0;
        for (const Order& order : orders)
            if (std::find(batch.entrustNos.begin(), batch.entrustNos.end(), order.entrustNo) != batch.entrustNos.end()) {
                // Counts only completely filled orders, whereas the balance beside it also
                // includes part fills.
                traded += order.status == '8';
                balance += order.businessValue; // at the fill prices
            }
        char money[32];
        std::snprintf(money, sizeof money, "%.2f", balance);
        answer.rows.push_back({"0", std::to_string(number), batch.combiNo, "20260105", "103000",
                               std::to_string(batch.entrustNos.size()), std::to_string(traded), money});
    }
    return answer;
}

CounterAnswer CounterAccount::combineProcessRows(const Row& fields)
{
    CounterAnswer answer{{"error_no", "trade_unit", "stock_code_reset", "exchange_type", "entrust_bs",
                          "target_amount", "short_amount", "entrust_amount", "business_amount", "business_balance"},
                         {}};
    auto batch = combineBatches.find(std::atoi(field(fields, "batch_no").c_str()));
    if (batch == combineBatches.end())
        return answer;
    for (const Order& order : orders) {
        if (std::find(batch->second.entrustNos.begin(), batch->second.entrustNos.end(), order.entrustNo) ==
            batch->second.entrustNos.end())
            continue;
        char money[32];
        std::snprintf(money, sizeof money, "%.2f", order.businessValue);
        // A withdrawn order has nothing open, though its short amount remains. Of 300 shares with
        // 100 filled, short is 200 and entrust 300; withdrawn with none filled, short is 300 and
        // entrust 0.
        const long open = order.status == '6' ? 0 : order.amount - order.filled;
        answer.rows.push_back({"0", batch->second.tradeUnit, order.code, exchangeTypeOfCode(order.code),
                               std::string(1, order.side), std::to_string(order.amount),
                               std::to_string(order.amount - order.filled), std::to_string(order.filled + open),
                               std::to_string(order.filled), money});
    }
    return answer;
}

CounterAnswer CounterAccount::batchWithdraw(const Row& fields)
{
    CounterAnswer answer{{"error_no", "entrust_no", "withdraw_no", "entrust_result"}, {}};
    withdrawTexts.push_back(field(fields, "commbatchentrustinfo"));
    for (const auto& record : records(field(fields, "commbatchentrustinfo"))) {
        // The order number is the last field in both record layouts, so the length need not be
        // checked.
        std::string number = record.back();
        CounterAnswer done = withdraw(Row{{"entrust_no", number}});
        const auto& row = done.rows.front();
        // The leading "0" belongs to the row, not the outcome: a refusal shows as an empty
        // withdrawal number, with its text in the last cell.
        answer.rows.push_back({"0", number, row[0] == "0" ? "W" + number : "", row[1]});
    }
    return answer;
}

} // namespace counterpeer
