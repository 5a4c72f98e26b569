// CFuturesAutoPushLogic: keeps one futures account's lists current between queries. It
// subscribes to the counter's push of order states and deals (40002) and merges the pushed
// rows into the orders and deals of the account's trade data core, locating by a query an
// order it does not know and asking for the positions and funds again after a deal. It also
// subscribes the real-time quotes of the held contracts at the data source engine (527, then
// 2575) and applies each quote to the positions: last price, previous settlement and the
// profit of the move. The quotes it keeps (FutuQuoteData) give the futures logic its prices to
// close, reverse and clear positions.
#pragma once

#include "trading/IBusinessAnswers.h"
#include "trading/IInterface.h"
#include "trading/IMxDSEngine.h"
#include "trading/ITradeDataCore.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace trading {

class CFuturesAutoPushItem;
class CFuturesBusinessLogic;
class IAccount;
class IBaseParam;

// The quote of one contract: its static record (price unit and decimals) and the 24 words of
// the real-time futures record in their order. Words used: 3 the latest price, 6 and 8 the
// prices to close a long and a short position at once, 10 the previous settlement, 15 and 16
// the prices to close or reverse a short and a long position.
struct FutuQuoteData {
    static constexpr int kWords = 24;
    StockUserInfo info;
    bool known = false; // the engine knows the contract's static record
    int32_t words[kWords] = {};

    void SetQuote(const uint8_t* record); // the 96-byte record
    // A word as a price: word ÷ the price unit.
    double price(int word) const;
};

class CFuturesAutoPushLogic final : public ITickwellSink, public ITradeDataCallBack, public INotifyCallback {
public:
    CFuturesAutoPushLogic(IAccount* account, CFuturesBusinessLogic* logic, IMxDSEngine* engine);
    ~CFuturesAutoPushLogic();
    CFuturesAutoPushLogic(const CFuturesAutoPushLogic&) = delete;
    CFuturesAutoPushLogic& operator=(const CFuturesAutoPushLogic&) = delete;

    // Subscribes to the counter's push, listens to the core (which hands over the lists it
    // holds) and subscribes the quotes.
    int Start();
    // Cancels the push subscription once the counter accepted it (a Stop before its answer
    // cancels when the answer comes) and the quotes.
    void Stop();
    bool subscribed() const { return m_subscribed; }
    void SetPushEnabled(bool enabled) { m_pushEnabled = enabled; }
    // Asks for a futures list (40102 positions, 40103 orders, 40105 deals, 40107 funds); the
    // answer comes to OnQvNotify.
    void RequestQuery(int type);
    // Asks the counter for one order; one query per entrust number and exchange at a time.
    void LocateEntrust(const std::string& entrustNo, const std::string& exchange, const std::string& status);
    // A push list (or a futures push message of the counter, as read from the connection).
    void OnPushList(IDataList* pushes);
    // INotifyCallback: the answer of a request this logic sent (the value is the request).
    int OnNotify(int parameter, LPARAM value) override;
    int OnQvNotify(IBaseParam* request);
    size_t pendingLocates();
    // The push lists that came, handled or not.
    size_t pushesReceived() const { return m_pushesReceived; }

    // The quote of a contract (code case ignored); false when none came.
    bool QuoteOf(const std::string& code, FutuQuoteData& quote);
    // Asks again for the quotes of the held contracts (those the engine knows).
    void AskQuotes() { subscribeQuotes(); }
    // The thread that an empty message wakes as each quote comes (0: none), for a wait that
    // dispatches its messages until the quotes it needs came.
    void WakeOnQuotes(uint32_t threadId) { m_wakeThread = threadId; }
    // The amount per hand of each contract, for the profit of a move (from the contract table).
    void SetAmountsPerHand(std::map<std::string, int> amounts);
    // The positions and orders known (a reference for the caller, who releases it), or null.
    IFuturesHoldList* Holdings();
    IFuturesEntrustList* Entrusts();

    // The quote request of the held contracts (527, then the same as 2575); for tests.
    static std::vector<uint8_t> QuoteRequest(uint16_t type, const std::vector<TickwellCode>& codes);
    // A 527 or 2575 answer: 0 for nothing or a damaged answer, 1 once read (other types too).
    int OnQuoteAnswer(const uint8_t* bytes, int length);

    // ITickwellSink: called on the engine's thread. A new quote connection (state 1) has the
    // positions' quotes subscribed again, once positions are known.
    int IsAlive(const TickwellStatus* status) override;
    void OnReceive(const uint8_t* bytes, int length, intptr_t ignored) override;
    // ITradeDataCallBack
    unsigned GetDataKinds() override { return kDataFuturesEntrust | kDataFuturesHold | kDataFuturesDeal; }
    void OnDataList(IDataList* list, unsigned kind, IAccount* account) override;
    void OnDataChange(IDataItem*, int, unsigned, IAccount*) override {}

private:
    // The list held in a slot is replaced by another one (a reference taken on it).
    template <class List> static void hold(List*& slot, IDataList* list)
    {
        auto* typed = dynamic_cast<List*>(list);
        if (typed)
            typed->AddRef();
        if (slot)
            slot->Release();
        slot = typed;
    }
    void subscribeQuotes();
    void applyQuote(const TickwellCode& code, const uint8_t* record);
    int sendSubscription(bool cancel);
    bool send(IBaseParam* request);
    void takePush(const uint8_t* bytes, int length);
    // The pushed state of a known order, or null (the order is located instead).
    IFuturesEntrustItem* OnPushedEntrust(CFuturesAutoPushItem* row);
    // A "B" row whose bargain number is listed already.
    bool knownDeal(CFuturesAutoPushItem* row);
    // A new deal of a "B" row not listed yet, or null.
    IDataItem* OnPushedDeal(CFuturesAutoPushItem* row);
    void mergeLocated(IDataList* answer, const std::string& status);

    IAccount* m_account;
    CFuturesBusinessLogic* m_logic;
    IMxDSEngine* m_engine;
    intptr_t m_sink = 0;
    ITradeDataCore* m_core = nullptr;
    bool m_listening = false;
    std::mutex m_lock; // the quote map, the lists held and the amounts per hand
    std::map<std::string, FutuQuoteData> m_quotes; // upper-cased contract code -> quote
    std::map<std::string, int> m_perHand;          // upper-cased contract code -> amount per hand
    IFuturesHoldList* m_holdings = nullptr;
    IFuturesEntrustList* m_entrusts = nullptr;
    IFuturesDealList* m_deals = nullptr;
    std::map<std::string, std::string> m_located; // "entrust number-exchange" -> status text
    std::atomic<bool> m_pushEnabled{true};
    std::atomic<size_t> m_pushesReceived{0};
    std::atomic<bool> m_subscribed{false}, m_subscribing{false}, m_stopAsked{false};
    std::atomic<uint32_t> m_wakeThread{0};
    std::mutex m_flightLock;
    std::set<IBaseParam*> m_inFlight; // requests sent whose answer has not come
};

} // namespace trading
