/*
 * Keeps conditional orders in SQLite and enters them in the account as ordinary entrusts once the
 * market price meets their condition. A request goes through answer, which first runs a watch pass
 * and then places, controls or queries orders or handles settings; placing runs a second pass. An
 * order starts open (2), can be paused (6) and resumed, and finishes as done (3) or ended (4). The
 * database handle and the fault settings are guarded by m_lock: public methods take it, and the
 * Locked methods and private helpers expect it to be held.
 */
#include "CounterConditional.h"

#include "SqliteStatement.h"

#include "journaler/MxLogger.h"
#include "peerkit/PeerState.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <set>
#include <sstream>

namespace counterpeer {
namespace {

// Built on first use and shared by the whole file; the language makes that first construction
// thread-safe.
CMxLoggerWrapper& logger()
{
    static CMxLoggerWrapper instance("CounterPeer");
    return instance;
}

// Ties a request function to the id stored in the orders table, the name shown in queries and the
// side of the entrust. Stored orders refer to the id, so changing one would give existing orders
// another condition.
struct Strategy {
    int function;
    int id;
    const char* name;
    char side; // '1' buy, '2' sell
};

// clang-format off
const Strategy kStrategies[] = {
    {28106, 1, "止损卖出", '2'}, {28107, 2, "止盈卖出", '2'}, {28105, 3, "回落卖出", '2'},
    {28104, 4, "反弹买入", '1'}, {28101, 5, "挂单买入", '1'},
};
// clang-format on

constexpr int kOpen = 2, kDone = 3, kEnded = 4, kPaused = 6;

// Null means that the function does not place an order; answer uses this to tell placing from its
// other functions.
const Strategy* strategyOfFunction(int function)
{
    for (const Strategy& strategy : kStrategies)
        if (strategy.function == function)
            return &strategy;
    return nullptr;
}

// The id may come from the database, so callers reading stored orders must allow for null:
// queryOrders then shows an empty name and watchLocked leaves the order alone.
const Strategy* strategyOfId(int id)
{
    for (const Strategy& strategy : kStrategies)
        if (strategy.id == id)
            return &strategy;
    return nullptr;
}

// Local time as text; an offset counts each day as 86400 seconds. The result has 19 characters for
// a four-digit year, so it fits the buffer.
std::string now(int daysLater = 0)
{
    std::time_t time = std::time(nullptr) + static_cast<std::time_t>(daysLater) * 86400;
    std::tm parts{};
    localtime_r(&time, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

// Keeps empty items, since setConfig pairs names and values by position: "a,,b" gives three items.
// An empty text gives an empty list, which the queries read as no filter.
std::vector<std::string> splitList(const std::string& text)
{
    std::vector<std::string> out;
    std::stringstream stream(text);
    std::string item;
    while (std::getline(stream, item, ','))
        out.push_back(item);
    // getline reports no item after a final comma, so "7," would come out as one item instead of
    // two.
    if (!text.empty() && text.back() == ',')
        out.push_back("");
    return out;
}

// Fixed two decimals, so 10.5 becomes "10.50" both in answers and in the price handed to the
// account.
std::string money(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

} // namespace

CounterConditional::~CounterConditional()
{
    closeLocked();
}

bool CounterConditional::execute(const char* sql)
{
    char* error = nullptr;
    const int result = sqlite3_exec(m_db, sql, nullptr, nullptr, &error);
    if (result == SQLITE_OK)
        return true;
    // SQLite reads a file lazily: one that is not a database can open without error and fail only
    // at the first statement. The flag tells openLocked that this was the reason.
    if (result == SQLITE_NOTADB)
        m_notADatabase = true;
    MXLOG_ERROR(logger(), "conditional orders: %s", error ? error : "unknown error");
    // SQLite allocated the message, so it has to be released with its own function, and only after
    // the log line has used it.
    sqlite3_free(error);
    return false;
}

bool CounterConditional::open(const std::string& path)
{
    std::lock_guard<std::mutex> guard(m_lock);
    return openLocked(path);
}

// Moves a file aside only when SQLite says it is not a database. Other failures, such as a missing
// directory, leave the path as it is and return false.
bool CounterConditional::openLocked(const std::string& path)
{
    if (createLocked(path))
        return true;
    // A file that is not a database (damaged, or another file): kept aside, and a new one.
    if (m_notADatabase) {
        closeLocked();
        std::error_code error;
        const std::string aside = peerkit::putAsideUnreadable(path, error);
        if (error) {
            MXLOG_ERROR(logger(), "conditional orders: %s is not a database and cannot be put aside: %s", path.c_str(),
                        error.message().c_str());
            // Without having moved the old file there is no room for a new one, so the attempt
            // ends here.
            return false;
        }
        MXLOG_ERROR(logger(), "conditional orders: %s is not a database: put aside as %s, starting a new one",
                    path.c_str(), aside.c_str());
        // Tried once more and no further: if the new file fails too, the caller gets false.
        return createLocked(path);
    }
    return false;
}

// Ends with either an open handle and all three tables or with no handle at all. An earlier
// database is closed first, so it is gone even if the new path fails.
bool CounterConditional::createLocked(const std::string& path)
{
    closeLocked();
    m_notADatabase = false;
    if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        // The error text belongs to the handle, so it must be read before the handle is closed.
        // The handle is null when SQLite could not allocate it.
        MXLOG_ERROR(logger(), "conditional orders: %s cannot be opened: %s", path.c_str(),
                    m_db ? sqlite3_errmsg(m_db) : "out of memory");
        closeLocked();
        return false;
    }
    // The chain stops at the first failure. AUTOINCREMENT keeps an order id from being given out
    // again, and the primary key of config is what the upsert in setConfig relies on.
    bool made = execute("CREATE TABLE IF NOT EXISTS orders (ymd_id INTEGER PRIMARY KEY AUTOINCREMENT, "
                        "mx_openid TEXT, fund_account TEXT, strategy_id INTEGER, stock_code TEXT, stock_name TEXT, "
                        "exchange_type TEXT, entrust_bs INTEGER, trigger_price REAL, entrust_amount INTEGER, "
                        "rate REAL, extreme REAL, ymd_status INTEGER, create_datetime TEXT, update_datetime TEXT, "
                        "expiry_datetime TEXT, entrust_no TEXT, amount INTEGER, price REAL, remark TEXT)") &&
                execute("CREATE TABLE IF NOT EXISTS config (mx_openid TEXT, param_name TEXT, param_value TEXT, "
                        "create_datetime TEXT, PRIMARY KEY (mx_openid, param_name))") &&
                execute("CREATE TABLE IF NOT EXISTS suggestions (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                        "mx_openid TEXT, title TEXT, content TEXT, create_datetime TEXT)");
    if (!made)
        closeLocked();
    return made;
}

// A request that arrives after this does not return to the earlier file: answer then opens a
// database in memory.
void CounterConditional::close()
{
    std::lock_guard<std::mutex> guard(m_lock);
    closeLocked();
}

void CounterConditional::closeLocked()
{
    if (m_db)
        sqlite3_close(m_db);
    // Makes a second close harmless and serves as the sign for "no database" that answer and
    // watchLocked test.
    m_db = nullptr;
}

void CounterConditional::setFaults(const ConditionalFaults& faults)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Replaces the whole setting, including what was left of an earlier refusal count.
    m_faults = faults;
}

// Returns false only for a function it does not handle, leaving rows untouched; errors and
// refusals are answers too and return true.
bool CounterConditional::answer(int function, const Row& fields, CounterAccount& account, CounterAnswer& rows)
{
    const bool ours = strategyOfFunction(function) || function == 28109 || function == 28110 || function == 28111 ||
                      function == 28112 || function == 28114 || function == 28116 || function == 28117;
    if (!ours)
        return false;
    Row kept = fields;
    // Removed from the copy only, because the binding request below still compares the password in
    // the original fields.
    kept.erase("password");
    seen.emplace_back(function, std::move(kept));
    std::lock_guard<std::mutex> guard(m_lock);
    // Works without a file as well, but orders kept in memory are lost when the database is
    // closed.
    if (!m_db && !openLocked(":memory:")) {
        rows = errorAnswer(-300, "条件单服务不可用");
        return true;
    }
    // Comes after the request was recorded and before any work, so a refused request is still
    // listed in seen but neither changes an order nor starts a watch pass.
    if (m_faults.refuseNext > 0) {
        --m_faults.refuseNext;
        rows = errorAnswer(m_faults.refuseNumber, m_faults.refuseText);
        return true;
    }
    // Brings the orders up to date before they are read or changed. An order whose condition
    // already holds is entered here, so a request to pause it is then refused as finished.
    watchLocked(account);
    if (const Strategy* strategy = strategyOfFunction(function)) {
        rows = placeOrder(strategy->id, fields, account);
        watchLocked(account); // a condition that holds already is entered at once
        return true;
    }
    switch (function) {
    case 28116:
        // The trading password is compared, never kept.
        if (field(fields, "fund_account") != account.fundAccount || field(fields, "password") != account.password) {
            rows = errorAnswer(-311, "交易密码错误");
        } else {
            m_boundOpenId = field(fields, "mx_openid");
            rows = CounterAnswer{{"error_no", "error_info"}, {{"0", "绑定成功"}}};
        }
        break;
    case 28109: rows = controlOrder(fields); break;
    case 28114: rows = queryOrders(fields); break;
    case 28112: rows = queryConfig(fields); break;
    case 28117: rows = setConfig(fields); break;
    case 28111:
        Statement(m_db, "INSERT INTO suggestions (mx_openid, title, content, create_datetime) VALUES (?, ?, ?, ?)")
            .text(field(fields, "mx_openid"))
            .text(field(fields, "title"))
            .text(field(fields, "content"))
            .text(now())
            .run();
        rows = CounterAnswer{{"error_no", "error_info"}, {{"0", "提交成功"}}};
        break;
    case 28110: {
        rows = CounterAnswer{{"error_no", "stock_code", "stock_name", "fund_amount", "stock_sell_amount"}, {}};
        const std::string code = field(fields, "stock_code");
        // An empty stock code lists all holdings; a code that is not held gives an answer with no
        // rows, not an error.
        for (const auto& [held, holding] : account.holdings)
            if (code.empty() || held == code)
                rows.rows.push_back({"0", held, holding.name, std::to_string(holding.amount),
                                     std::to_string(holding.enableAmount)});
        break;
    }
    default: break;
    }
    return true;
}

// Checks everything before the insert, so a refused order leaves no trace in the table. The
// strategy id comes from the table above, which is why the lookup is not tested for null.
CounterAnswer CounterConditional::placeOrder(int strategyId, const Row& fields, CounterAccount& account)
{
    const Strategy* strategy = strategyOfId(strategyId);
    const std::string openId = field(fields, "mx_openid");
    const std::string code = field(fields, "stock_code");
    long amount = 0;
    double trigger = 0, rate = 0;
    if (openId.empty())
        return errorAnswer(-302, "缺少用户标识");
    if (field(fields, "fund_account") != account.fundAccount)
        return errorAnswer(-302, "资金账号不符");
    // A known market price is required, as it is the starting point for the extreme below.
    auto market = account.marketPrices.find(code);
    if (market == account.marketPrices.end())
        return errorAnswer(-303, "证券代码不存在");
    if (!readAmount(field(fields, "entrust_amount"), amount) || amount <= 0)
        return errorAnswer(-304, "委托数量错误");
    // Falling back (3) and rebounding (4) work with a percentage from the extreme price; the
    // others compare with a fixed trigger. The value that does not apply is stored as 0.
    const bool rated = strategyId == 3 || strategyId == 4;
    if (!rated && !readPrice(field(fields, "entrust_price"), trigger))
        return errorAnswer(-305, "触发价格错误");
    // A rate is in percent and must stay below 100: a fall of 100 percent would put the selling
    // threshold at 0.
    if (rated && (!readPrice(field(fields, strategyId == 3 ? "decline_rate" : "rebound_rate"), rate) || rate >= 100))
        return errorAnswer(-306, "比例错误");
    double extreme = market->second;
    double original = 0;
    // The client may set the starting extreme itself. If its price cannot be read, the order is
    // not refused but starts from the market price.
    if (rated && field(fields, "original_price_enable") == "1" && readPrice(field(fields, "original_price"), original))
        extreme = original;
    const std::string made = now();
    const int expiryDays = std::atoi(configValue(openId, "EXPIRY_DAY", "365").c_str());
    // The fifteen placeholders are bound strictly in column order. The last four columns start
    // empty or at 0 and are filled when the order is entered: amount is what was entered,
    // entrust_amount what was asked for.
    Statement insert(m_db, "INSERT INTO orders (mx_openid, fund_account, strategy_id, stock_code, stock_name, "
                           "exchange_type, entrust_bs, trigger_price, entrust_amount, rate, extreme, ymd_status, "
                           "create_datetime, update_datetime, expiry_datetime, entrust_no, amount, price, remark) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '', 0, 0, '')");
    insert.text(openId)
        .text(account.fundAccount)
        .integer(strategyId)
        .text(code)
        .text(field(fields, "stock_name"))
        .text(field(fields, "exchange_type"))
        .integer(strategy->side - '0')
        .number(trigger)
        .integer(amount)
        .number(rate)
        .number(extreme)
        .integer(kOpen)
        .text(made)
        .text(made)
        .text(now(expiryDays));
    if (!insert.run())
        return errorAnswer(-300, "条件单未能保存");
    // The row id is the ymd_id, as that column is the integer primary key. The lock keeps another
    // insert on this connection from coming between.
    const std::string id = std::to_string(sqlite3_last_insert_rowid(m_db));
    return CounterAnswer{{"error_no", "error_info", "ymd_id"}, {{"0", "条件单已受理", id}}};
}

// Open and paused orders can be switched either way or ended; done and ended are final. A missing
// or non-numeric status becomes 0 and is refused.
CounterAnswer CounterConditional::controlOrder(const Row& fields)
{
    const std::string id = field(fields, "ymd_id");
    const int wanted = std::atoi(field(fields, "ymd_status").c_str());
    if (wanted != kOpen && wanted != kPaused && wanted != kEnded)
        return errorAnswer(-307, "条件单状态不允许此操作");
    Statement find(m_db, "SELECT ymd_status FROM orders WHERE ymd_id = ?");
    // The id is bound as text; SQLite converts it for the comparison with the integer column, so
    // "12" finds order 12.
    find.text(id);
    if (!find.step())
        return errorAnswer(-308, "条件单不存在");
    const long long status = find.whole(0);
    if (status != kOpen && status != kPaused)
        return errorAnswer(-307, "条件单状态不允许此操作");
    // The stored extreme is left alone. Since watchLocked reads only open orders, prices seen
    // during a pause do not move it, and a resumed order goes on from the old value.
    Statement(m_db, "UPDATE orders SET ymd_status = ?, update_datetime = ? WHERE ymd_id = ?")
        .integer(wanted)
        .text(now())
        .text(id)
        .run();
    return CounterAnswer{{"error_no", "error_info", "ymd_id"}, {{"0", "操作成功", id}}};
}

CounterAnswer CounterConditional::queryOrders(const Row& fields)
{
    // "2,6" selects open and paused orders; an empty set means no filter by status.
    std::set<long long> statuses;
    for (const std::string& status : splitList(field(fields, "ymd_status")))
        if (!status.empty())
            statuses.insert(std::atoll(status.c_str()));
    long start = 0, limit = 0;
    readAmount(field(fields, "start"), start);
    readAmount(field(fields, "limit"), limit);
    CounterAnswer rows{{"error_no", "ymd_id", "fund_account", "stock_code", "stock_name", "exchange_type",
                        "entrust_bs", "strategy_id", "strategy_name", "ymd_status", "entrust_amount", "amount",
                        "price", "entrust_price", "expiry_datetime", "create_datetime", "update_datetime",
                        "entrust_no", "remark"},
                       {}};
    // The column order here is not that of the answer: the strategy name is inserted after column
    // 6, and the trigger price, column 11, goes out as entrust_price. Changing the list means
    // adjusting the indexes below.
    Statement select(m_db, "SELECT ymd_id, fund_account, stock_code, stock_name, exchange_type, entrust_bs, "
                           "strategy_id, ymd_status, entrust_amount, amount, price, trigger_price, expiry_datetime, "
                           "create_datetime, update_datetime, entrust_no, remark FROM orders "
                           "WHERE fund_account = ? ORDER BY ymd_id");
    select.text(field(fields, "fund_account"));
    // Counts orders that passed the status filter, so paging refers to matches and not to table
    // rows. With start 2 and limit 2, five matches give the third and fourth. This local hides the
    // request list of the same name.
    long seen = 0;
    while (select.step()) {
        if (!statuses.empty() && !statuses.count(select.whole(7)))
            continue;
        if (seen++ < start)
            continue;
        // A limit of 0 or less returns all remaining matches.
        if (limit > 0 && static_cast<long>(rows.rows.size()) >= limit)
            break;
        const Strategy* strategy = strategyOfId(static_cast<int>(select.whole(6)));
        rows.rows.push_back({"0", select.column(0), select.column(1), select.column(2), select.column(3),
                             select.column(4), select.column(5), select.column(6), strategy ? strategy->name : "",
                             select.column(7), select.column(8), select.column(9), money(select.real(10)),
                             money(select.real(11)), select.column(12), select.column(13), select.column(14),
                             select.column(15), select.column(16)});
    }
    return rows;
}

// The fallback stands in only when no row is stored, so defaults live with the callers: 365 for
// EXPIRY_DAY and 3 for ENTRUST_PRICE_OFFSET.
std::string CounterConditional::configValue(const std::string& openId, const std::string& name,
                                            const std::string& fallback)
{
    Statement select(m_db, "SELECT param_value FROM config WHERE mx_openid = ? AND param_name = ?");
    select.text(openId).text(name);
    return select.step() ? select.column(0) : fallback;
}

// Returns stored settings only; a name that was never set yields no row, even though a default
// applies to it elsewhere.
CounterAnswer CounterConditional::queryConfig(const Row& fields)
{
    const std::string openId = field(fields, "mx_openid");
    std::vector<std::string> names = splitList(field(fields, "param_name"));
    CounterAnswer rows{{"error_no", "create_datetime", "param_name", "param_value"}, {}};
    Statement select(m_db, "SELECT create_datetime, param_name, param_value FROM config WHERE mx_openid = ? "
                           "ORDER BY param_name");
    select.text(openId);
    while (select.step()) {
        const std::string name = select.column(1);
        // Without names in the request each setting of the user is returned.
        bool asked = names.empty();
        for (const std::string& wanted : names)
            asked = asked || wanted == name;
        if (asked)
            rows.rows.push_back({"0", select.column(0), name, select.column(2)});
    }
    return rows;
}

// Names and values are parallel lists: "ENTRUST_PRICE_OFFSET,EXPIRY_DAY" with "2,30" sets 2 ticks
// and 30 days. Lists of different length are refused.
CounterAnswer CounterConditional::setConfig(const Row& fields)
{
    const std::string openId = field(fields, "mx_openid");
    std::vector<std::string> names = splitList(field(fields, "param_name"));
    std::vector<std::string> values = splitList(field(fields, "param_value"));
    if (openId.empty() || names.empty() || names.size() != values.size())
        return errorAnswer(-309, "参数值错误");
    // All pairs are checked before the first is written, so a bad one at the end does not leave
    // the earlier ones changed.
    for (size_t index = 0; index < names.size(); ++index) {
        long value = 0;
        if (names[index] != "ENTRUST_PRICE_OFFSET" && names[index] != "EXPIRY_DAY")
            return errorAnswer(-310, "参数名错误");
        if (!readAmount(values[index], value))
            return errorAnswer(-309, "参数值错误");
    }
    // An existing setting gets only a new value and keeps its create_datetime. If a name occurs
    // twice in the list, the later value stands.
    for (size_t index = 0; index < names.size(); ++index)
        Statement(m_db, "INSERT INTO config (mx_openid, param_name, param_value, create_datetime) VALUES (?, ?, ?, ?) "
                        "ON CONFLICT (mx_openid, param_name) DO UPDATE SET param_value = excluded.param_value")
            .text(openId)
            .text(names[index])
            .text(values[index])
            .text(now())
            .run();
    return CounterAnswer{{"error_no", "error_info"}, {{"0", "设置成功"}}};
}

// Returns how many orders were handed to the account, counting those it refused.
int CounterConditional::watch(CounterAccount& account)
{
    std::lock_guard<std::mutex> guard(m_lock);
    return watchLocked(account);
}

int CounterConditional::watchLocked(CounterAccount& account)
{
    if (!m_db)
        return 0;
    // A copy of what the pass needs from an order, so the table need not be open for reading while
    // orders are updated.
    struct Open {
        long long id;
        std::string openId, code;
        int strategy;
        double trigger, rate, extreme;
        long long amount;
    };
    std::vector<Open> open;
    {
        // Runs in its own block so that the statement is gone before the loop below updates the
        // same table.
        Statement select(m_db, "SELECT ymd_id, mx_openid, stock_code, strategy_id, trigger_price, rate, extreme, "
                               "entrust_amount FROM orders WHERE ymd_status = ? AND fund_account = ?");
        select.integer(kOpen).text(account.fundAccount);
        while (select.step())
            open.push_back(Open{select.whole(0), select.column(1), select.column(2), static_cast<int>(select.whole(3)),
                                select.real(4), select.real(5), select.real(6), select.whole(7)});
    }
    int entered = 0;
    for (Open& order : open) {
        auto market = account.marketPrices.find(order.code);
        const Strategy* strategy = strategyOfId(order.strategy);
        // Without a market price, or with an unknown strategy, the order stays open and is looked
        // at again in the next pass.
        if (market == account.marketPrices.end() || !strategy)
            continue;
        const double price = market->second;
        bool holds = false;
        switch (order.strategy) {
        case 1: holds = price <= order.trigger; break;
        case 2: holds = price >= order.trigger; break;
        case 5: holds = price <= order.trigger; break;
        case 3:
            // The high is raised before the test, so the threshold follows the price up. With a
            // rate of 5 and a high of 10, a price of 12 moves the threshold from 9.50 to 11.40; a
            // later 11.30 then sells.
            order.extreme = std::max(order.extreme, price);
            holds = price <= order.extreme * (1 - order.rate / 100);
            break;
        case 4:
            // The mirror image for buying: with a rate of 5 and a low of 10, a price of 8 lowers
            // the threshold from 10.50 to 8.40, and a later 8.50 buys.
            order.extreme = std::min(order.extreme, price);
            holds = price >= order.extreme * (1 + order.rate / 100);
            break;
        }
        if (!holds) {
            // The extreme has to outlive this pass, since the next one reads the orders from the
            // table again. The other strategies do not use it.
            if (order.strategy == 3 || order.strategy == 4)
                Statement(m_db, "UPDATE orders SET extreme = ? WHERE ymd_id = ?").number(order.extreme).integer(order.id).run();
            continue;
        }
        // Entered at the price now, the configured number of ticks towards the other side.
        const double ticks = std::atof(configValue(order.openId, "ENTRUST_PRICE_OFFSET", "3").c_str());
        // A tick is 0.01: at a price of 10.00 and 3 ticks a buy is entered at 10.03 and a sell at
        // 9.97. Rounding to cents removes the remainder of the floating-point arithmetic.
        const double limit = std::round((price + (strategy->side == '1' ? 1 : -1) * ticks * 0.01) * 100) / 100;
        Row entrust{{"stock_code", order.code},
                    {"entrust_bs", std::string(1, strategy->side)},
                    {"entrust_amount", std::to_string(order.amount)},
                    {"entrust_price", money(limit)}};
        CounterAnswer result = account.entrust(entrust);
        // The account's answer is read by position: "0" in the first cell means accepted, the
        // second is kept as the remark and the third as the entrust number. The size checks cover
        // shorter rows.
        const bool accepted = !result.rows.empty() && !result.rows[0].empty() && result.rows[0][0] == "0";
        const std::string number = accepted && result.rows[0].size() > 2 ? result.rows[0][2] : "";
        const std::string remark = !result.rows.empty() && result.rows[0].size() > 1 ? result.rows[0][1] : "";
        // Either result takes the order out of the open state, so the next pass cannot enter it a
        // second time. A refused order ends with amount 0 and the account's text as remark; it is
        // not tried again.
        Statement(m_db, "UPDATE orders SET ymd_status = ?, update_datetime = ?, entrust_no = ?, amount = ?, price = ?, "
                        "remark = ? WHERE ymd_id = ?")
            .integer(accepted ? kDone : kEnded)
            .text(now())
            .text(number)
            .integer(accepted ? order.amount : 0)
            .number(limit)
            .text(remark)
            .integer(order.id)
            .run();
        MXLOG_INFO(logger(), "conditional order %lld of %s entered: %s", order.id, order.code.c_str(), remark.c_str());
        ++entered;
    }
    return entered;
}

} // namespace counterpeer
