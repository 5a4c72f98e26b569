// The quotes of the rows of a basket run or a combination process through the data source
// engine: the snapshot (527) and then the push (2575) request of the rows' stocks, and the
// stock quotes an answer of either carries.
#pragma once

#include "trading/IMxDSEngine.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace trading {

constexpr uint16_t kRowsSnapshotRequest = 527;
constexpr uint16_t kRowsPushRequest = 2575;

struct RowStock {
    std::string code;
    int market = 0;
};

// Sends the snapshot request of the stocks, then, when taken, the push request (the owner is
// the request's 32-bit owner field); true when both were taken.
bool SubscribeRowQuotes(IMxDSEngine* engine, intptr_t sink, uint32_t owner, const std::vector<RowStock>& stocks);

struct RowQuote {
    std::string code;
    int market = 0;
    std::array<uint8_t, 112> block{};
    int notTradeable = 0;
};

// The answer's type with its stock quotes; 0 for a missing or unreadable answer. An answer of
// another request gives its type and no quotes.
uint16_t ReadRowQuotes(const uint8_t* bytes, size_t length, std::vector<RowQuote>& quotes);

// The quote feed of one run's or process's rows: its sink with the engine (registered for the
// owner, left when the feed goes), whether its stocks are subscribed, and the last quote block
// of each stock. No lock of its own: the owner holds its lock around every call.
class CRowQuoteFeed {
public:
    // owner: the 32-bit owner field of the feed's requests.
    CRowQuoteFeed(IMxDSEngine* engine, uint32_t owner) : m_engine(engine), m_owner(owner) {}
    ~CRowQuoteFeed() { Close(); }
    CRowQuoteFeed(const CRowQuoteFeed&) = delete;
    CRowQuoteFeed& operator=(const CRowQuoteFeed&) = delete;

    void Attach(ITickwellSink* sink); // registers the sink once
    // Unsubscribes and leaves the engine; returns once no answer can reach the sink, so the
    // owner calls it first in its destructor, before the rows the answers touch go.
    void Close();
    void Subscribe(const std::vector<RowStock>& stocks); // when not subscribed yet
    void Unsubscribe();                                  // and forgets the quotes
    int SubscriptionCount() const { return m_subscriptions; }
    // The engine's reports of states 1 (a new quote connection) and 2 (the table of
    // securities came) ask a feed to subscribe again.
    static bool AsksRenewal(const TickwellStatus* status)
    {
        return status && (status->state == TickwellStatus::QuoteConnected ||
                          status->state == TickwellStatus::SecuritiesTaken);
    }
    // Keeps the answer's quotes and hands each to apply(quote, pushed); the answer's type as
    // ReadRowQuotes gives it.
    template <class Apply> uint16_t Receive(const uint8_t* bytes, size_t length, Apply apply)
    {
        std::vector<RowQuote> quotes;
        const uint16_t type = ReadRowQuotes(bytes, length, quotes);
        for (const RowQuote& quote : quotes) {
            m_quotes[quote.code + std::to_string(quote.market)] = quote.block;
            apply(quote, type == kRowsPushRequest);
        }
        return type;
    }
    // The last quote block of the stock, or null.
    const uint8_t* Find(const std::string& code, int market) const;

private:
    IMxDSEngine* m_engine;
    uint32_t m_owner;
    intptr_t m_sink = 0;
    int m_subscriptions = 0;
    std::map<std::string, std::array<uint8_t, 112>> m_quotes;
};

} // namespace trading
