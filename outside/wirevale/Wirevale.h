// The network channels and the channel manager in one object: connections by handle to the
// configured servers, send-and-wait with answers matched by frame serial, and the transport of
// the data source engine (asynchronous sends answered by channel serial, failed with an error
// answer when the connection drops and with an empty answer when no answer comes in time).
// Every request is answered once: a second answer of the same serial is dropped.
#pragma once

#include "Connection.h"
#include "ServerConfig.h"
#include "trading/IChannels.h"
#include "trading/IMxDSEngine.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace tickwell {
class CMxDSEngine;
}

namespace wirevale {

class CWirevale final : public trading::IChannels,
                        public trading::IChannelManager,
                        public trading::ITickwellTransport {
public:
    explicit CWirevale(ChannelConfig config = {});
    ~CWirevale();
    CWirevale(const CWirevale&) = delete;
    CWirevale& operator=(const CWirevale&) = delete;

    // IChannels
    int SendAndWait(int channel, const char* bytes, int length, int timeoutMs, char** answer,
                    int* answerLength) override;
    void FreeAnswer(int channel, char* answer) override;
    const char* GetLastErrorText(int channel) override;
    int GetNextSerial(int channel) override;
    // Message 18: 16-bit 18, then the user and the password each after its 16-bit length; the
    // reply's 16-bit status at 16 is 0 when the server accepted.
    int ChannelLogin(int channel, const char* user, const char* password) override;

    // IChannelManager
    int RegisterCallback(trading::ChannelCallback callback) override;
    int UnregisterCallback(trading::ChannelCallback callback) override;
    int Connect(int channelType, const char* server,
                const trading::SslCredentials* credentials) override;
    void Close(int handle) override;
    void Stop() override;
    int GetConnectInfos(int channelType, trading::ConnectInfo* entries, int capacity) override;
    const char* GetMacText(int handle) override;
    int IsSecure(int handle) override;
    int Redirect(const char* target) override;

    // ITickwellTransport: the engine's sends.
    int SendTrading(int channel, const uint8_t* bytes, int length, int serial) override;
    int SendQuoteRequest(const uint8_t* bytes, int length) override;
    void EngineGone() override;

    // The engine that receives the asynchronous answers; Wirevale becomes its transport.
    void attachEngine(tickwell::CMxDSEngine* engine);
    // The engine's own connection to the quote server (channel type 1): opened when none is
    // live, and then asked for the table of securities, which goes to the engine. Its handle,
    // 0 when no quote server is configured or it cannot be reached.
    int openQuoteConnection();
    ChannelConfig config() const;
    size_t pendingCount() const;

private:
    using Clock = std::chrono::steady_clock;
    struct Waiter {
        int handle;
        bool done = false;
        bool failed = false;
        std::string answer;
        std::string error;
    };
    struct Pending {
        int handle;
        int functionNo;
        Clock::time_point deadline;
    };

    std::shared_ptr<Connection> find(int handle);
    void setError(int channel, std::string text);
    void onFrame(int handle, Frame& frame);
    void onLost(int handle, bool byServer, const std::string& reason);
    void notify(int handle, int code);
    void housekeeping();
    void failAsync(int serial, const Pending& pending, const std::string& reason);
    void attachEngineFromPlugInManager();
    void takeSecurities(const std::string& text);

    mutable std::mutex m_lock;
    std::condition_variable m_answered;
    std::condition_variable m_wake;
    ChannelConfig m_config;
    std::map<int, std::string> m_preferred; // channel type -> "host:port" after a redirect
    std::map<int, std::shared_ptr<Connection>> m_connections;
    std::vector<std::shared_ptr<Connection>> m_retired;
    std::map<uint32_t, Waiter*> m_waiters;
    std::map<int, Pending> m_pending;
    std::set<trading::ChannelCallback> m_callbacks;
    // The threads telling the callbacks of an event now (notify), one entry per telling:
    // UnregisterCallback waits until no other thread is among them.
    std::multiset<std::thread::id> m_notifying;
    std::condition_variable m_notified;
    std::map<int, std::string> m_macTexts;
    tickwell::CMxDSEngine* m_engine = nullptr;
    // Calls into the engine under way, each held by an EngineCall made under m_lock:
    // EngineGone (the engine's destructor) waits until they have returned, so that an answer
    // being handed over meanwhile does not reach a destroyed engine.
    class EngineCall;
    int m_engineCalls = 0;
    std::condition_variable m_engineIdle;
    bool m_engineLookedUp = false;
    int m_nextHandle = 1;
    int m_quoteHandle = 0;    // the engine's quote connection, 0 while none is live
    std::mutex m_quoteOpening; // one opening of the quote connection at a time
    uint32_t m_nextFrameSerial = 1;
    bool m_stopping = false;
    std::thread m_housekeeper;
};

} // namespace wirevale
