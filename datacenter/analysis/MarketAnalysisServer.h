// CMarketAnalysisServer: the client of one market-analysis server (site type 4). The server
// directory makes one per site and reaches it through IMarketAnalysisServer; the
// market-analysis service (CMarketAnalysis) hands it requests and subscriptions under the
// caller's request ids, and every answer and push goes to the callback kept under that id.
//
// Threads: requests, cancels, connect and disconnect come from callers' threads; received data
// and statuses come on the socket's thread, which also owns the receive state (cleared there,
// or once the socket thread has stopped). Callbacks run on the socket thread with no lock of
// the client held but the per-id gate that a cancel closes.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "analysis/AnalysisPacket.h"
#include "datacenter/IMarketAnalysis.h"
#include "quoteserver/QuoteConnection.h"

namespace feedstore {

enum AnalysisMessage : uint16_t {
    Analysis_Login = 100,
    Analysis_LoginReply = 101,
    Analysis_Heartbeat = 120,
    Analysis_SubscribeDistribution = 1000,
    Analysis_Distribution = 1001,
    Analysis_UnsubscribeDistribution = 1010,
    Analysis_UnsubscribeDistributionReply = 1011,
    Analysis_DistributionRequest = 1020,
    Analysis_DistributionReply = 1021,
    Analysis_SubscribeTrend = 1030,
    Analysis_Trend = 1031,
    Analysis_UnsubscribeTrend = 1040,
    Analysis_UnsubscribeTrendReply = 1041,
    Analysis_TrendRequest = 1050,
    Analysis_TrendReply = 1051,
    Analysis_SubscribeStrength = 1060,
    Analysis_Strength = 1061,
    Analysis_UnsubscribeStrength = 1070,
    Analysis_UnsubscribeStrengthReply = 1071,
    Analysis_StrengthRequest = 1080,
    Analysis_StrengthReply = 1081,
};

// The 16-byte login identity: edition text, "_", user id; of a longer text the last 16.
std::string analysisLoginIdentity(const std::string& edition, const std::string& userId);

class CMarketAnalysisServer : public IMarketAnalysisServer,
                              public IQuoteConnectionSink,
                              public std::enable_shared_from_this<CMarketAnalysisServer> {
public:
    explicit CMarketAnalysisServer(const common::QuoteServerInfo& info);
    ~CMarketAnalysisServer() override;

    // ---- IServer ----
    const common::QuoteServerInfo& getServerInfo() override { return m_serverInfo; }
    common::ServerLabel getServerLabel() const override
    {
        return common::ServerLabel_MarketAnalysis;
    }
    void registerStatusCallBacker(std::shared_ptr<common::StatusCallBacker> callBacker) override;
    void unregisterStatusCallBacker(std::shared_ptr<common::StatusCallBacker> callBacker) override;
    common::Result init() override;
    common::Result release() override;
    common::Result connect() override;
    common::Result disconnect() override;
    bool isConnect() override { return m_serverInfo.connected.load(); }

    // ---- IMarketAnalysisServer ----
    int generateRequestID() override;
    common::Result
    requestDistributionOfFluctuations(int id, int64_t day,
                                      PtrMarketAnalysisCallBacker callBacker) override;
    common::Result cancelDistributionOfFluctuationsRequest(int id) override;
    common::Result requestTrendOfFluctuations(int id, int64_t day,
                                              PtrMarketAnalysisCallBacker callBacker) override;
    common::Result cancelTrendOfFluctuationsRequest(int id) override;
    common::Result requestStrengthAnalysis(int id, int64_t begin, int64_t end,
                                           PtrMarketAnalysisCallBacker callBacker) override;
    common::Result cancelStrengthAnalysisRequest(int id) override;
    common::Result
    subscribeDistributionOfFluctuations(int id, PtrMarketAnalysisCallBacker callBacker) override;
    common::Result unsubscribelDistributionOfFluctuations(int id) override;
    common::Result subscibeTrendOfFluctuations(int id,
                                               PtrMarketAnalysisCallBacker callBacker) override;
    common::Result unsubscribeTrendOfFluctuations(int id) override;
    common::Result subscibeStrengthAnalysis(int id,
                                            PtrMarketAnalysisCallBacker callBacker) override;
    common::Result unsubscribeStrengthAnalysis(int id) override;

    // ---- socket side ----
    void onData(const char* data, int length);
    void onStatus(int status, const common::Result& result);
    void onConnectionData(const char* data, int length) override { onData(data, length); }
    void onConnectionStatus(int status, const common::Result& result) override
    {
        onStatus(status, result);
    }

    common::Result login();
    void decodePackage(const AnalysisPackage& package);

    // Tests and the status bar.
    void setReconnectDelay(int milliseconds) { m_socket.setAutoReconnect(true, milliseconds); }
    size_t callbackCount();
    uint64_t outOfStepCount() const { return m_outOfStep.load(); }
    // Packets dropped whole (not inflatable, unknown message ids).
    uint64_t droppedCount() const { return m_dropped.load(); }

private:
    enum class Kind { Distribution, Trend, Strength, LiveDistribution, LiveTrend, LiveStrength };
    // Closed by a cancel or unsubscription: no delivery starts after that returned (recursive,
    // so that a callback may end its own id).
    struct Gate {
        std::recursive_mutex mutex;
        bool open = true;
    };
    struct Entry {
        Kind kind = Kind::Distribution;
        int64_t first = 0, second = 0;
        PtrMarketAnalysisCallBacker callBacker;
        std::shared_ptr<Gate> gate;
        uint64_t session = 0; // the connection it was last sent on
    };

    common::Result startRequest(int id, Kind kind, int64_t first, int64_t second,
                                PtrMarketAnalysisCallBacker callBacker, const char* okText,
                                const char* failText);
    common::Result sendEntry(int id, const Entry& entry);
    common::Result stopRequest(int id, const char* text);
    common::Result unsubscribe(int id, uint16_t messageId, const char* okText,
                               const char* failText);
    // The entry's callback and gate; history answers take the entry out of the table.
    bool takeCallback(int id, bool history, PtrMarketAnalysisCallBacker& callBacker,
                      std::shared_ptr<Gate>& gate);
    template <class Deliver> void deliver(int id, bool history, Deliver&& deliverTo);
    void closeGate(const std::shared_ptr<Gate>& gate);
    void resendAfterLogin();

    void onLogin(const char* body, uint32_t length);
    void onUnsubscribeReply(int id, const char* body, uint32_t length);
    void onDistribution(int id, const char* body, uint32_t length, bool history);
    void onTrend(int id, const char* body, uint32_t length, bool history);
    void onStrength(int id, const char* body, uint32_t length, bool history);
    void dropOutOfStep(const std::string& reason);
    void reportStatus(int status, const common::Result& result);
    common::Result send(const std::string& bytes);

    QuoteConnection m_socket;
    std::mutex m_connectionMutex;
    common::QuoteServerInfo m_serverInfo;
    AnalysisReceiver m_receiver; // the socket thread's

    std::mutex m_statusMutex;
    std::vector<std::shared_ptr<common::StatusCallBacker>> m_statusCallBackers;

    std::recursive_mutex m_tableMutex;
    std::map<int, Entry> m_entries;
    std::atomic<uint64_t> m_session{0};
    std::atomic<uint64_t> m_outOfStep{0};
    std::atomic<uint64_t> m_dropped{0};
};

void registerMarketAnalysisServerType();

} // namespace feedstore
