// CFuturesAutoPushLogic: keeps one futures account's positions current between queries. It
// listens to the account's trade data core for the futures lists, subscribes the real-time
// quotes of the held contracts at the data source engine (527, then 2575) and applies each
// quote to the positions: last price, previous settlement and the profit of the move. The
// quotes it keeps (FutuQuoteData) give the futures logic its prices to close, reverse and
// clear positions.
#pragma once

#include "trading/IBusinessAnswers.h"
#include "trading/IMxDSEngine.h"
#include "trading/ITradeDataCore.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace trading {

class IAccount;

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

class CFuturesAutoPushLogic final : public ITickwellSink, public ITradeDataCallBack {
public:
    CFuturesAutoPushLogic(IAccount* account, IMxDSEngine* engine);
    ~CFuturesAutoPushLogic();
    CFuturesAutoPushLogic(const CFuturesAutoPushLogic&) = delete;
    CFuturesAutoPushLogic& operator=(const CFuturesAutoPushLogic&) = delete;

    // Listens to the core (which hands over the lists it holds) and subscribes the quotes.
    int Start();
    void Stop();

    // The quote of a contract (code case ignored); false when none came.
    bool QuoteOf(const std::string& code, FutuQuoteData& quote);
    // The amount per hand of each contract, for the profit of a move (from the contract table).
    void SetAmountsPerHand(std::map<std::string, int> amounts);
    // The positions and orders known (a reference for the caller, who releases it), or null.
    IFuturesHoldList* Holdings();
    IFuturesEntrustList* Entrusts();

    // The quote request of the held contracts (527, then the same as 2575); for tests.
    static std::vector<uint8_t> QuoteRequest(uint16_t type, const std::vector<TickwellCode>& codes);
    // A 527 or 2575 answer: 0 for nothing or a damaged answer, 1 once read (other types too).
    int OnQuoteAnswer(const uint8_t* bytes, int length);

    // ITickwellSink: called on the engine's thread.
    int IsAlive() override { return 1; }
    void OnReceive(const uint8_t* bytes, int length, intptr_t ignored) override;
    // ITradeDataCallBack
    unsigned GetDataKinds() override { return kDataFuturesEntrust | kDataFuturesHold; }
    void OnDataList(IDataList* list, unsigned kind, IAccount* account) override;
    void OnDataChange(IDataItem*, int, unsigned, IAccount*) override {}

private:
    void subscribeQuotes();
    void applyQuote(const TickwellCode& code, const uint8_t* record);

    IAccount* m_account;
    IMxDSEngine* m_engine;
    intptr_t m_sink = 0;
    ITradeDataCore* m_core = nullptr;
    bool m_listening = false;
    std::mutex m_lock; // the quote map, the lists held and the amounts per hand
    std::map<std::string, FutuQuoteData> m_quotes; // upper-cased contract code -> quote
    std::map<std::string, int> m_perHand;          // upper-cased contract code -> amount per hand
    IFuturesHoldList* m_holdings = nullptr;
    IFuturesEntrustList* m_entrusts = nullptr;
};

} // namespace trading
