// The futures desk of the counter peer: the contract table, the client's trading codes (one
// per exchange), positions, orders and deals, the statement, booked withdrawals, instructions
// and investment advice, answered by futures function number (1004 to 1521, 28148 to 28152). Orders are checked as a counter would: an unknown contract or trading code, an amount
// not above 0 and a close above the opposite position are refused with a text.
#pragma once

#include "CounterAccount.h"

#include <mutex>
#include <string>
#include <vector>

namespace counterpeer {

struct FuturesContract {
    std::string exchange, code, name, step;
    int perHand = 1;
    double bailRatio = 0.1;
    // The quote server's prices of the contract (tests set them by hand).
    double price = 0, settlement = 0;
};

struct FuturesPosition {
    std::string code, exchange;
    int side = 1; // 1 long, 2 short
    long amount = 0;
    long todayOpen = 0;
    double averagePrice = 0;
};

struct FuturesOrder {
    std::string entrustNo, code, exchange;
    int side = 1, direction = 1;
    long amount = 0;
    std::string price;
    int status = 2; // 2 reported, 7 partly filled, 8 filled, 6 withdrawn
    long filled = 0;
};

// A fill of a futures order, as the deals query lists it.
struct FuturesDeal {
    std::string businessNo, entrustNo, code, exchange;
    int side = 1, direction = 1;
    long amount = 0;
    std::string price;
};

class CounterFutures {
public:
    CounterFutures();

    // The answer of a futures function; false when the function is none of the desk's.
    bool answer(int function, const Row& fields, CounterAnswer& rows);

    std::mutex lock;
    std::vector<FuturesContract> contracts;
    std::string tradingCode = "0112345678";
    // Codes answered after the four futures ones: exchange and asset property.
    std::vector<std::pair<std::string, std::string>> otherCodes;
    std::string tradeUnit = "U1"; // the trade unit of the funds
    double enableBalance = 500000.0;
    std::vector<FuturesPosition> positions;
    std::vector<FuturesOrder> orders;
    std::vector<FuturesDeal> deals; // the day's, oldest first
    std::vector<std::pair<int, Row>> seen;
    std::vector<std::string> directs; // the instruction and advice numbers given

    // The trading day (yyyymmdd) the orders are of; empty until the first day begins. A new day
    // settles the last: its orders and deals go (the open orders expire), the positions stay,
    // none of them opened today.
    std::string day;
    bool beginDay(const std::string& date);
    // Whether the contract's market price reaches an open order's limit (a buy at or above it,
    // a sell at or below it), as a stock order's is reached; the price it fills at. False for
    // a contract without a market price.
    bool marketReaches(const FuturesOrder& order, double& at) const;
    // What the desk holds for the day (positions, orders, deals, instructions, the numbering) as a
    // text it restores from; restore leaves the desk as it was and says why when the text does
    // not read.
    std::string stateText() const;
    bool restore(const std::string& text, std::string& why);

private:
    CounterAnswer order(const Row& fields);
    CounterAnswer withdraw(const Row& fields);
    const FuturesContract* contractOf(const std::string& code) const;
    int m_nextEntrust = 9001;
    int m_nextDirect = 501;
};

} // namespace counterpeer
