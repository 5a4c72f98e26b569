// The open-end fund desk of the counter peer: fund companies, the client's fund accounts at
// them, fund information, holdings and fund orders, answered by fund function number (7401 to
// 7434). Orders are checked as a counter would: an unknown fund, an amount not above 0, a
// company where the client holds no fund account, a redemption above the shares held, a sum
// above the account's cash are refused with a text. An accepted subscription or purchase pays
// its sum out of the account's cash for shares at the fund's net value (rounded down to the
// hundredth of a share), a redemption pays the shares' worth at it into the cash; both at once,
// as the demo confirms its fund orders on the day.
#pragma once

#include "CounterAccount.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace counterpeer {

struct FundCompany {
    std::string code, name;
};

struct FundAccountRow {
    std::string company, stockAccount, transAccount;
};

struct FundInfo {
    std::string company, code, name, nav;
};

struct FundOrder {
    std::string entrustNo, company, code, kind; // kind: the business, "认购", "申购", "赎回" ...
    std::string value;                          // amount or balance, as sent
    std::string stockAccount, transAccount;
};

class CounterFunds {
public:
    CounterFunds();

    // The answer of a fund function; false when the function is none of the desk's. The orders
    // move the account's cash (the caller holds the account's lock).
    bool answer(int function, const Row& fields, CounterAnswer& rows, CounterAccount& account);

    std::mutex lock;
    std::vector<FundCompany> companies;
    std::vector<FundAccountRow> accounts;
    std::vector<FundInfo> funds;
    std::map<std::string, double> shares; // fund code -> shares held
    std::vector<FundOrder> orders;

    // The trading day (yyyymmdd) the orders are of; empty until the first day begins. A new day
    // takes the last one's orders away (the shares stay).
    std::string day;
    bool beginDay(const std::string& date);
    // What the desk holds for the day (shares, orders, the numbering) as a text it restores
    // from; restore leaves the desk as it was and says why when the text does not read.
    std::string stateText() const;
    bool restore(const std::string& text, std::string& why);
    // Every fund function's request fields, in the order they came (no passwords in them).
    std::vector<std::pair<int, Row>> seen;

private:
    CounterAnswer order(int function, const Row& fields, CounterAccount& account);
    const FundInfo* fundOf(const std::string& code) const;
    int m_nextEntrust = 5001;
};

} // namespace counterpeer
