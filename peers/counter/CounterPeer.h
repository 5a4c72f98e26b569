// The trading counter peer. Channel frames (4-byte length, 2-byte kind, 4-byte serial, the
// message) carry trading messages of the composer; the counter answers by function number from
// its scripted account:
//   200 login (account_content or fund_account, password; with further fund accounts a row
//   each; the communication password when one is set), 6200 operator login (a row per asset
//   portfolio, each of which then logs in with 200), 60003 heartbeat, 302 entrust, 304
//   withdraw, 405 capital, 403 holdings, 401 orders, 402 and 411 deals, 452 banks, 415 user
//   information, 500 to 502 bank transfers, 1731 batch entrusts, 1741 batch withdrawals,
//   60000 stock push subscriptions (subscribe flag 0) and cancellations (flag 2), 60005
//   futures push subscriptions (packet type 0, flag 0) and cancellations (packet type 2, flag 1).
// The lists (401 to 405, 411) come in pages: at most "request_num" rows after the row whose
// "position_str" the request names (every row carries its own). An order query with
// "locate_entrust_no" answers that order only, or with "query_kind" 2 the orders from it on.
// A refused login or request is answered by an error row (error_no, error_info); a message it
// cannot read or a function it does not know by return code -1 with "errormessage". Requests
// other than login and heartbeat need a login on the connection and its session headers.
#pragma once

#include <chrono>
#include <functional>
#include <condition_variable>
#include <thread>

#include "CounterAccount.h"
#include "CounterCombinations.h"
#include "CounterConditional.h"
#include "CounterFunds.h"
#include "CounterFutures.h"
#include "QuoteTable.h"
#include "peerkit/PeerRegistry.h"
#include "peerkit/PeerState.h"
#include "peerkit/TcpPeer.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace counterpeer {

struct CounterFaults {
    int dropAnswers = 0;          // the next N answers are never sent
    bool duplicateAnswers = false; // every answer is sent twice
    bool dropConnection = false;  // the next request closes its connection instead
    int delayMs = 0;              // every answer waits this long (order kept)
    // A page asked from this paging position closes its connection instead ("" never).
    std::string dropAtPosition{};
    // A page asked from this paging position comes back with half the rows it may hold.
    std::string shortAtPosition{};
    // An operator login (6200) that accepts a redirection is refused with error 301 and sent
    // elsewhere: the answer's "access_redirect" is this ("" never) and "jyjr" the target.
    std::string redirectAccess{};
    std::string redirectTarget{};
};

class CounterPeer {
public:
    CounterPeer();
    ~CounterPeer();
    CounterPeer(const CounterPeer&) = delete;
    CounterPeer& operator=(const CounterPeer&) = delete;
    // Sets the framing and handlers of the peer (before it starts).
    void install(peerkit::TcpPeer& peer);

    CounterAccount& account() { return *m_account; }
    // The open-end fund desk (fund functions 7401 to 7434).
    CounterFunds& funds() { return *m_funds; }
    // The futures desk (futures functions 1004 to 1510).
    CounterFutures& futures() { return *m_futures; }
    // The conditional-order service (functions 28101 to 28117), its orders in its own file.
    CounterConditional& conditional() { return *m_conditional; }
    CounterCombinations& combinations() { return *m_combinations; }
    // Opens the file of the combinations and the combination entrusts and takes the entrusts
    // it keeps into the account (a counter started again goes on with them).
    bool openCombinationFile(const std::string& path);
    // Sets a market price and enters the conditional orders whose condition then holds; the
    // number entered.
    int setMarketPrice(const std::string& code, double price);
    // Names a security and sets its market price; a holding of it takes the name, and its cost
    // follows the price in proportion (its gain or loss in percent stays).
    void setSecurity(const std::string& code, const std::string& name, double price);
    // The market the counter follows: the latest price, previous close and name of a code;
    // false for a code the market does not have. Set, every order, fill and quote reads the
    // price of its moment; unset, the prices stay as set.
    using MarketSource = std::function<bool(const std::string& code, double& latest, double& previousClose,
                                            std::string& name)>;
    void setMarketSource(MarketSource source);
    // What the futures contracts move with: the day's change of a contract's underlying as a
    // ratio (latest over previous close); false for a contract without one. Set, a contract's
    // last price is its previous settlement times that ratio, on its price step, read before
    // every futures request and every quote; unset, the contracts' prices stay as set.
    using ContractSource = std::function<bool(const std::string& contract, double& ratio)>;
    void setContractSource(ContractSource source);
    // Takes the market source's price of a code now (the counter does so before each order).
    void followMarketOf(const std::string& code);
    // The codes among these the counter does not know yet, taken from the market source (its
    // name, price and previous close) when it has them; known from then on.
    void followMarketOf(const std::vector<std::string>& codes);
    // Keeps the account's day (cash, holdings, orders, deals) in that document of the state
    // folder current now: what it holds is taken at once, and every change is written. From then
    // on the account follows the market clock's trading day: a request or fill of a new day
    // settles the last first (CounterAccount::beginDay). A document that does not read is put
    // aside and the account starts as it is. The fund and futures desks' days are kept the same
    // way, in "counter-funds.json" and "counter-futures.json" there.
    void keepAccount(const std::string& documentName = "counter-account.json");
    void setFaults(const CounterFaults& faults);
    CounterFaults faults() const;
    // The counter's market prices with the names of the securities, for the quote server.
    std::map<std::string, QuotedSecurity> quotedSecurities();
    // The futures contracts with their quote server prices.
    std::map<std::string, QuotedSecurity> quotedContracts();
    // Requests seen per function number.
    size_t requestCount(int function) const;
    // Fills that many more shares of an open order (at its price) and pushes the order's state
    // (message 1000) and the deal (1001) to the subscribed clients; false for an order that
    // is not open or an amount beyond what is left.
    bool fillOrder(const std::string& entrustNo, long amount);
    // Pushes an order state as given (a duplicate, one out of order, one of an order nobody
    // placed) to the subscribed clients; the number of clients reached.
    int pushOrderState(const std::string& entrustNo, const std::string& status, long businessAmount,
                       const std::string& price);
    size_t subscribers() const;
    // The futures push (60005): fills that many more lots of an open futures order at a price
    // (0: the order's own) and pushes its row (operation_sign "B", the deal with a bargain
    // number of its own) to the futures subscribers; false for an order that is not open or an
    // amount beyond what is left.
    bool fillFuturesOrder(const std::string& entrustNo, long amount, double at = 0);
    // A futures order's due fill (the switch below schedules them): that many more lots filled
    // at the contract's market price of the moment and pushed when the market reaches the
    // order's limit; false while it is open and waits for the market (true once filled, or for
    // an order no longer open).
    bool fillFuturesWhenReached(const std::string& entrustNo, long amount);
    // Pushes a futures row as given (a deal twice, one above the order's amount, an order
    // nobody placed); the number of clients reached.
    int pushFuturesRow(const Row& row);
    size_t futuresSubscribers() const;
    // The demo's switch: with a time above 0 every accepted futures order fills by itself by the
    // rule of the stock orders, at the contract's market price once the market reaches its
    // limit (see setContractSource), half (rounded up) after that time and the rest after twice
    // that time (a part the market has not reached yet is looked at again each second), each
    // fill pushed. 0 turns it off: futures orders stay open until filled by hand.
    void setFuturesFillAfterMs(int milliseconds);
    // The same for stock orders (single, batch and combination orders): none fills at its
    // entry any more; each fills by itself at the market price once the market reaches its
    // limit, half (rounded up) after that time and the rest after twice that time (a part the
    // market has not reached yet is looked at again each second), each fill pushed as the
    // order's state and its deal to the stock push's subscribers. 0 turns it off: orders the
    // market price reaches fill at entry.
    void setStockFillAfterMs(int milliseconds);
    // The futures subscriptions as they came: "packettype/subscribeflag" each.
    std::vector<std::string> futuresSubscriptions() const;
    // The paging positions of the list queries of a function, in the order asked.
    std::vector<std::string> pagePositions(int function) const;
    void clearPagePositions();

private:
    void onRequest(peerkit::TcpPeer& peer, peerkit::TcpPeer::ClientId client,
                   const peerkit::PeerMessage& message);

    std::shared_ptr<CounterAccount> m_account;
    std::shared_ptr<CounterFunds> m_funds = std::make_shared<CounterFunds>();
    std::shared_ptr<CounterFutures> m_futures = std::make_shared<CounterFutures>();
    std::shared_ptr<CounterConditional> m_conditional = std::make_shared<CounterConditional>();
    std::shared_ptr<CounterCombinations> m_combinations = std::make_shared<CounterCombinations>();
    mutable std::mutex m_lock;
    CounterFaults m_faults;
    std::map<int, size_t> m_counts;
    std::map<int, std::vector<std::string>> m_positions;
    std::set<peerkit::TcpPeer::ClientId> m_subscribers; // clients of the stock push
    std::set<peerkit::TcpPeer::ClientId> m_futuresSubscribers;
    std::vector<std::string> m_futuresSubscriptions;
    int m_nextBargain = 70001;
    void push(int messageType, const CounterAnswer& rows, int function = 60000);
    CounterAnswer futuresSubscription(peerkit::TcpPeer::ClientId client, const Row& fields);
    void scheduleFill(bool futures, const std::string& entrustNo, long amount);
    // Under the account's lock: the market source's price of a code into the account.
    void followMarket(const std::string& code);
    // The contract source's prices of the futures contracts (under neither desk's lock).
    void followContracts();
    // A stock order's due fill: filled and pushed when the market reaches it; false when it
    // is still open and waits for the market.
    bool fillWhenReached(const std::string& entrustNo, long amount);
    void pushFill(const Order& after, const Deal& deal);
    // Under the account's lock: the kept account begins the market clock's day, and what
    // changed is written.
    void beginMarketDay();
    void saveAccount();
    // The fund and futures desks' days written when they changed (under neither desk's lock).
    void saveDesks();
    std::unique_ptr<peerkit::PeerStateDocument> m_accountDocument;
    std::string m_savedAccount;
    struct KeptDesk {
        std::unique_ptr<peerkit::PeerStateDocument> document;
        std::string saved;
    };
    std::mutex m_desksLock; // around the desks' documents, taken before a desk's own lock
    KeptDesk m_keptFunds, m_keptFutures;
    MarketSource m_marketSource;
    ContractSource m_contractSource;
    std::mutex m_marketLock; // around m_marketSource and m_contractSource (set while the peer runs in tests)
    void startFillThread(); // under m_fillLock
    void runFills();
    struct PendingFill {
        std::chrono::steady_clock::time_point due;
        std::string entrustNo;
        long amount;
        bool futures;
    };
    std::mutex m_fillLock;
    std::condition_variable m_fillWake;
    std::vector<PendingFill> m_fills;
    int m_fillAfterMs = 0;
    int m_stockFillAfterMs = 0;
    bool m_fillStop = false;
    std::thread m_fillThread;
    std::map<peerkit::TcpPeer::ClientId, int> m_sessions; // client -> session header 3
    int m_nextSession = 7001;
    peerkit::TcpPeer* m_peer = nullptr;
};

// The demo peer set's trading counter (kind "trading") and the server logins (kind
// "channel"), whose quote server quotes the counter's market prices. The conditional orders
// are kept in "counter-conditional.db" of the data folder (set before the registration; the
// demo's state folder), the account's day in "counter-account.json" of the state folder.
void setCounterDataFolder(const std::string& folder);
// The demo counter trades the securities of the generated market the quote peers serve: their
// names, and their prices at nowMs (milliseconds since the epoch).
void takeDemoMarketSecurities(CounterPeer& counter, uint64_t nowMs);
// The Beijing date (yyyymmdd) and time of day (HHMMSS, as the market's session minutes are
// counted) of a moment in milliseconds since the epoch.
void beijingMinuteClock(uint64_t ms, uint32_t& date, uint32_t& hhmmss);
// From then on the counter's prices are those of the generated market at the market clock's
// moment (any stock or fund of it may be traded).
void followDemoMarket(CounterPeer& counter);
// The quotes of the server logins' quote server: the counter's securities and contracts, and
// any security of its market source a client asks for (looked up then, known from then on).
QuoteSource counterQuotes(std::shared_ptr<CounterPeer> counter);
QuoteFollower counterQuoteFollower(std::shared_ptr<CounterPeer> counter);
// The stocks and funds of the generated market at nowMs (their names, latest prices and previous
// closes), as the trading quote server's table of securities lists them.
std::map<std::string, QuotedSecurity> demoMarketTable(uint64_t nowMs);
// That table, with the counter's own securities and contracts as it quotes them: a client finds
// any security of the market by its code, not only those the counter has traded.
QuoteSource counterSecurityTable(std::shared_ptr<CounterPeer> counter);
void registerCounterPeer(peerkit::PeerRegistry& registry);

} // namespace counterpeer
