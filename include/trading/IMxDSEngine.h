// The data source engine "Tickwell.MxDSEngine" as the trading code relies on it: sinks that
// receive answers on the engine's thread, asynchronous trading sends, quote request packets,
// and security code lookups. The stand-in lives in outside/tickwell.
#pragma once

#include <cstdint>

namespace trading {

// The engine's report of a change that concerns its sinks, handed to ITickwellSink::IsAlive.
struct TickwellStatus {
    enum State : int32_t {
        QuoteConnected = 1, // a new quote connection: quote subscriptions may be renewed
        SecuritiesTaken = 2, // the table of securities came: codes unknown before may be known
    };
    uint32_t size = sizeof(TickwellStatus);
    int32_t state = 0; // at byte 4
};
static_assert(sizeof(TickwellStatus) == 8);

// A receiver of the engine; called on the engine's own thread.
class ITickwellSink {
public:
    // The engine's alive test (null) or a status report; what a sink does with a report and
    // what it answers is its own.
    virtual int IsAlive(const TickwellStatus* status) = 0;
    virtual void OnReceive(const uint8_t* bytes, int length, intptr_t ignored) = 0;

protected:
    ~ITickwellSink() = default;
};

#pragma pack(push, 1)
// A security: market type and six code characters (not terminated).
struct TickwellCode {
    uint16_t marketType = 0;
    char code[6] = {};
};
#pragma pack(pop)
static_assert(sizeof(TickwellCode) == 8);

// The static record of a security as the engine knows it.
struct TickwellSecurity {
    TickwellCode code;
    char name[32] = {};
    uint16_t priceDivisor = 1;
    uint16_t priceDecimals = 0;
    // Previous close and the day's price limits in the price unit (0: none known).
    int32_t previousClose = 0;
    int32_t limitUp = 0;
    int32_t limitDown = 0;
};

#pragma pack(push, 1)
// The stock information the engine's code lookup fills, at the engine's offsets (after the
// record's table pointer, which this copy does not carry): code, name area, previous close,
// price unit (internal units per yuan), decimal places, limit-up and limit-down prices.
struct StockUserInfo {
    TickwellCode code;
    char text[80] = {};
    int32_t previousClose = 0;
    int32_t reserved1 = 0;
    uint16_t priceUnit = 1;
    uint16_t decimals = 0;
    uint16_t reserved2 = 1;
    int32_t limitUp = 0;
    int32_t limitDown = 0;
    int32_t reserved3 = 0;

    void Clear() { *this = StockUserInfo(); }
};
#pragma pack(pop)
static_assert(sizeof(StockUserInfo) == 114);

// Where the engine's sends go: the trading channels and the quote server connection.
class ITickwellTransport {
public:
    // Each answers non-zero when the bytes were handed on.
    virtual int SendTrading(int channel, const uint8_t* bytes, int length, int serial) = 0;
    virtual int SendQuoteRequest(const uint8_t* bytes, int length) = 0;
    // The engine is being destroyed: the transport forgets it (modules unload in any order).
    virtual void EngineGone() {}

protected:
    ~ITickwellTransport() = default;
};

class IMxDSEngine {
public:
    // A registration handle (never 0), or 0 for a null sink.
    virtual intptr_t RegisterSink(ITickwellSink* sink, int reserved, const char* name) = 0;
    // Returns only when no call can reach the sink any more.
    virtual void UnregisterSink(intptr_t handle) = 0;
    // Sends a trading message; the answer reaches the sink through OnReceive. Non-zero when
    // it was sent; 0 without a transport or for an unknown handle.
    virtual int SendAsync(int channel, intptr_t sinkHandle, const uint8_t* bytes, int length,
                          int serial, int flag) = 0;
    // Sends a quote request packet; answers reach the sink through OnReceive.
    virtual int SendRequestPacket(intptr_t sinkHandle, const uint8_t* bytes, int length) = 0;
    // Finds a code among the engine's securities; the mask 0x4000 selects futures markets.
    virtual bool LookupCode(const char* code, int length, int marketMask, TickwellCode* found) = 0;
    virtual bool GetSecurity(const TickwellCode& code, TickwellSecurity* security) = 0;
    // A server login's reply (server kind, bytes), handed over before the account reads it.
    virtual void TakeLoginReply(int serverKind, const uint8_t* reply, int length) = 0;
    // A server connection of a kind was opened for the first time (reserved values 0).
    virtual void RegisterConnection(int handle, int serverKind, int reserved1, int reserved2) = 0;
    // A reconnect replaced the connection of a server kind: subscriptions move to the new one
    // and, for the quote connection, every sink is told (state QuoteConnected).
    virtual void ConnectionReplaced(int newHandle, int serverKind, int oldHandle) = 0;
    // The sink also receives what the server pushes on that trading connection (the counter's
    // order and deal pushes, as trading messages); 0 for an unknown sink.
    virtual int RegisterPushSink(intptr_t sinkHandle, int connection) = 0;
    virtual void UnregisterPushSink(intptr_t sinkHandle) = 0;
    // Fills the stock information of a code (its market type, any market of a class given
    // alone such as 0x1000, or any market for 0); false for an unknown code.
    virtual bool LookupStockInfo(const char* code, int length, int marketType, StockUserInfo* info,
                                 int reserved) = 0;
    // The sink's quote subscriptions end: no further quote answers reach it.
    virtual int CancelQuoteRequests(intptr_t sinkHandle) = 0;

protected:
    ~IMxDSEngine() = default;
};

} // namespace trading
