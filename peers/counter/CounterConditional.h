// The conditional-order service of the counter peer: orders kept per "mx_openid" and fund
// account in a SQLite file of its own (values bound, never spliced), so that they outlive a
// restart of the peer and of the client. It watches the counter's market prices and, when an
// order's condition holds, enters it on the counter's account and marks it done.
//   28116 account binding (the trading password checked against the account, never stored),
//   28106 stop-loss, 28107 take-profit, 28105 sale after a rise and a fall back, 28104 buy
//   after a fall and a rebound, 28101 hung buy, 28109 order state (2 open, 6 paused, 4 ended),
//   28114 orders (fund_account, "ymd_status" list, "start", "limit"), 28110 holdings, 28111
//   suggestions, 28112 configuration (ENTRUST_PRICE_OFFSET in ticks, EXPIRY_DAY), 28117 its
//   setting. States: 2 open, 6 paused, 3 done (entered), 4 ended.
#pragma once

#include "CounterAccount.h"

#include <mutex>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;

namespace counterpeer {

struct ConditionalFaults {
    int refuseNext = 0;        // the next N conditional-order requests are refused
    int refuseNumber = -301;   // with this error_no
    std::string refuseText = "条件单服务暂停受理";
};

class CounterConditional {
public:
    CounterConditional() = default;
    ~CounterConditional();
    CounterConditional(const CounterConditional&) = delete;
    CounterConditional& operator=(const CounterConditional&) = delete;

    // Opens (or makes) the service's file; false with a log line when it cannot.
    bool open(const std::string& path);
    void close();
    void setFaults(const ConditionalFaults& faults);

    // The answer of a conditional-order function; false when the function is none of the
    // service's. The account is the counter's, locked by the caller.
    bool answer(int function, const Row& fields, CounterAccount& account, CounterAnswer& rows);
    // The fields of each request in the order they came (the password's value is not kept);
    // read under the account's lock.
    std::vector<std::pair<int, Row>> seen;

    // Enters every open order whose condition holds at the account's market prices; the
    // number entered. The account is locked by the caller.
    int watch(CounterAccount& account);

private:
    CounterAnswer placeOrder(int strategy, const Row& fields, CounterAccount& account);
    CounterAnswer controlOrder(const Row& fields);
    CounterAnswer queryOrders(const Row& fields);
    CounterAnswer queryConfig(const Row& fields);
    CounterAnswer setConfig(const Row& fields);
    std::string configValue(const std::string& openId, const std::string& name, const std::string& fallback);
    bool execute(const char* sql);
    bool openLocked(const std::string& path);
    // Opens or makes the database and its tables; m_notADatabase tells when the file is not one.
    bool createLocked(const std::string& path);
    void closeLocked();
    int watchLocked(CounterAccount& account);

    std::mutex m_lock; // the file and the switches: the peer's thread and the tests
    sqlite3* m_db = nullptr;
    bool m_notADatabase = false;
    ConditionalFaults m_faults;
    std::string m_boundOpenId; // the last account binding's open id
};

} // namespace counterpeer
