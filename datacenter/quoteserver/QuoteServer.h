// QuoteServer: the client of one main quote server. The server directory makes one per site of
// type 0 and reaches it through IQuoteServer; the history and real-time routers call its
// requests and subscriptions with their own server request ids, and every answer goes back
// through the callback of the request under that id.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "datacenter/IServer.h"
#include "quoteserver/LastQuoteTasks.h"
#include "quoteserver/PacketAssembler.h"
#include "quoteserver/QuoteConnection.h"
#include "quoteserver/QuotePacket.h"
#include "quoteserver/SubscribeKey.h"
#include "support/PoolWork.h"

namespace google::protobuf {
class MessageLite;
}

namespace hqtcp {
class KlineIndexRsp;
}

namespace feedstore {
struct CodePropertyLists;
}

namespace feedstore {

// Message ids of the main quote server.
enum QuoteMessage : uint16_t {
    Msg_Login = 100,
    Msg_LoginReply = 101,
    Msg_Logout = 110,
    Msg_LogoutReply = 111,
    Msg_Heartbeat = 120,
    Msg_ErrorInfo = 130,
    Msg_TableQuoteQuery = 1000,
    Msg_TableQuote = 1001,
    Msg_DealTickRequest = 1010,
    Msg_DealTick = 1011,
    Msg_TimeShare = 1023,
    Msg_Kline = 1031,
    Msg_SortedTableRequest = 1040,
    Msg_SortedTable = 1041,
    Msg_SortedListRequest = 1050,
    Msg_SortedList = 1051,
    Msg_Subscribe = 1060,
    Msg_SubscribeReply = 1061,
    Msg_Unsubscribe = 1070,
    Msg_UnsubscribeReply = 1071,
    Msg_SubscribeData = 1080,
    Msg_AfterHoursRequest = 1100,
    Msg_AfterHours = 1101,
    Msg_ServerTime = 1111,
    Msg_CallAuctionRequest = 1130,
    Msg_CallAuction = 1131,
    Msg_ShortTermRequest = 1140,
    Msg_ShortTerm = 1141,
    Msg_CodeMap = 1151,
    Msg_ClassificationRequest = 1170,
    Msg_Classification = 1171,
    Msg_CodeProperty = 1181,
    Msg_Holidays = 1191,
    Msg_KlineIndexRequest = 2010,
    Msg_KlineIndex = 2011,
    Msg_SubscribeKlineIndex = 2020,
    Msg_SubscribeKlineIndexReply = 2021,
    Msg_KlineIndexPush = 2022,
    Msg_UnsubscribeKlineIndex = 2030,
    Msg_UnsubscribeKlineIndexReply = 2031,
    Msg_TrendIndexRequest = 2040,
    Msg_TrendIndex = 2041,
    Msg_SubscribeTrendIndex = 2050,
    Msg_SubscribeTrendIndexReply = 2051,
    Msg_TrendIndexPush = 2052,
    Msg_UnsubscribeTrendIndex = 2060,
    Msg_UnsubscribeTrendIndexReply = 2061,
    Msg_CostDistributionRequest = 4000,
    Msg_CostDistribution = 4001,
};

// Level of the indicator messages for a subscription data type: 6..15 -> 1..10, 19 -> 11.
int toIndicatorPeriod(int dataType);
// Level of a K-line request period: 6..16 -> 1..11, else 0.
int klineLevelOfPeriod(int period);
// Level of a cost-distribution period index.
int costDistributionLevel(int periodIndex);
// Subscription data type of a K-line period: 6..15 as they are, 16 -> 19, else 20.
int klineDataTypeOfPeriod(int period);

class QuoteServer : public IQuoteServer,
                    public IMaintainTask,
                    public IQuoteConnectionSink,
                    public std::enable_shared_from_this<QuoteServer> {
public:
    // The account's quote token; refresh asks for a fresh one (after an error reply 403).
    using TokenSource = std::function<std::string(bool refresh)>;
    // The account's user id text (empty: no account).
    using UserIdSource = std::function<bool(std::string& userId)>;

    explicit QuoteServer(const common::QuoteServerInfo& info);
    ~QuoteServer() override;

    // ---- IServer ----
    const common::QuoteServerInfo& getServerInfo() override { return m_serverInfo; }
    common::ServerLabel getServerLabel() const override { return common::ServerLabel_Quote; }
    void registerStatusCallBacker(std::shared_ptr<common::StatusCallBacker> callBacker) override;
    void unregisterStatusCallBacker(std::shared_ptr<common::StatusCallBacker> callBacker) override;
    common::Result init() override;
    common::Result reinit() override;
    common::Result release() override;
    common::Result connect() override;
    common::Result disconnect() override;
    bool isConnect() override { return m_serverInfo.connected.load(); }

    // ---- IQuoteServer ----
    int generateRequestID() override;
    bool isSupportCode(const common::CodeID& code, common::QuoteDataType dataType) override;
    common::Result requestKlineData(int id, const common::KlineRequest& request) override;
    common::Result cancelKlineDataRequest(int id) override;
    common::Result requestTimeShareData(int id, const common::TimeShareRequest& request) override;
    common::Result cancelTimeShareDataRequest(int id) override;
    common::Result requestDealTickData(int id, const common::TimeShareRequest& request) override;
    common::Result cancelDealTickDataRequest(int id) override;
    common::Result requestCallactionData(int id, const common::TimeShareRequest& request) override;
    common::Result cancelCallactionDataRequest(int id) override;
    common::Result requestShortTermData(int id, const common::ShortTermRequest& request) override;
    common::Result cancelShortTermDataRequest(int id) override;
    common::Result subscribeKline(int id, const common::KlineSubscribe& subscribe) override;
    common::Result unsubscribeKline(int id) override;
    common::Result subscribeTimeShare(int id, const common::TimeShareSubscribe& subscribe) override;
    common::Result unsubscribeTimeShare(int id) override;
    common::Result
    subscribeRTableQuoteBatch(int id, const common::RTableQuoteSubscribe& subscribe) override;
    common::Result unsubscribeRTableQuoteBatch(int id) override;
    common::Result subscribeDealTick(int id, const common::TimeShareSubscribe& subscribe) override;
    common::Result unsubscribeDealTick(int id) override;
    common::Result subscribeCallAuction(int id,
                                        const common::TimeShareSubscribe& subscribe) override;
    common::Result unsubscribeCallAuction(int id) override;
    common::Result subscribeAfterHours(int id,
                                       const common::AfterHoursQuoteSubscribe& subscribe) override;
    common::Result unsubscribeAfterHours(int id) override;
    common::Result subscribeShortTerm(int id, const common::TimeShareSubscribe& subscribe) override;
    common::Result unsubscribeShortTerm(int id) override;
    common::Result
    requestCostDistributionData(int id, const common::CostDistributionRequest& request) override;

    // ---- socket side (reading thread) ----
    void onData(const char* data, int length);
    void onStatus(int status, const common::Result& result);
    void onConnectionData(const char* data, int length) override { onData(data, length); }
    void onConnectionStatus(int status, const common::Result& result) override
    {
        onStatus(status, result);
    }

    // ---- maintenance thread ----
    void doMaintainTask() override;

    common::Result login();
    void clearRequest();
    void decodePackage(const Package& package);

    // Table-quote queries that are sent now and again by the maintenance task.
    common::Result insertTimingQuery(DataPackage package, int subscriberId);
    bool getLastQuote(int serverSubscriptionId, LastQuoteRecord& record);
    void pushLastQuote(int subscriberId, int serverSubscriptionId);

    // Where the login takes the account's token and user id (the account manager by default).
    void setTokenSource(TokenSource source);
    void setUserIdSource(UserIdSource source);
    // First wait of the socket's own reconnection after a lost connection.
    void setReconnectDelay(int milliseconds) { m_socket.setAutoReconnect(true, milliseconds); }
    // How long connect waits for the answer to its login (5 s).
    void setLoginAnswerWait(int milliseconds) { m_loginAnswerWaitMs.store(milliseconds); }

    // Where the reference tables go (the code property store and its calendar by default). The
    // holiday sink runs as pool work of the client.
    using CodePropertySink = std::function<void(const CodePropertyLists&)>;
    using HolidaySink = std::function<void(const std::set<uint32_t>&)>;
    void setReferenceTableSinks(CodePropertySink properties, HolidaySink holidays);

    // State for tests and the status bar.
    bool isReady() const { return m_ready.load(); }
    size_t subscriptionCount();
    size_t pendingRequestCount();
    size_t timedQueryCount();
    uint64_t outOfStepCount() const { return m_outOfStep.load(); }
    size_t receiveCapacity() const { return m_assembler.capacity(); }

private:
    struct TimedQuery {
        DataPackage package;
        int subscriberId = -1;
    };

    // Session.
    void onLogin(const char* body, int length);
    void onErrorInfo(int requestId, const char* body, int length);
    void requestClassification();
    void reportStatus(int status, const common::Result& result);
    void resetReceive();
    std::string makeUserID(const std::string& userId) const;
    void dropOutOfStep(const std::string& reason);
    // Every end of a connection goes through here: the receive state, the subscription and
    // request tables and the ready flag are forgotten, a waiting login is answered with the
    // failure. keepConnected: the socket reconnects by itself (the connected flag stays).
    void forgetSession(const common::Result& why, bool keepConnected);
    // Closes the socket (heartbeat first) and forgets the session.
    void closeConnection(const common::Result& why);

    // Receive path.
    void dispatch(uint16_t messageId, uint32_t requestId, const char* body, int length);
    void onSubscribeReply(int requestId, const char* body, int length);
    void onUnsubscribeReply(int requestId, const char* body, int length);
    void onSubscribeData(int requestId, const char* body, int length);

    // Senders: each frames and sends one packet and answers the send's result.
    common::Result sendPacket(const DataPackage& package);
    common::Result sendFixed(uint16_t messageId, uint32_t requestId, const char* body, int length);
    common::Result sendHeadOnly(uint16_t messageId, uint32_t requestId);
    common::Result sendMessage(uint16_t messageId, uint32_t requestId,
                               const google::protobuf::MessageLite& message);
    common::Result sendSubscribePacket(uint16_t messageId, uint32_t requestId,
                                       const SubscribeMessageEx& key);

    // Subscriptions.
    bool insertSubscribe(int subscriberId, SubscribeMessageEx& key,
                         const std::shared_ptr<common::QuoteDataCallBacker>& callBacker);
    std::vector<SubscribeMessageEx> eraseSubscribe(int subscriberId);
    common::Result subscribe(int subscriberId, SubscribeMessageEx key,
                             const std::shared_ptr<common::QuoteDataCallBacker>& callBacker,
                             bool sendLast);
    common::Result
    subscribeIndicators(int subscriberId, SubscribeMessageEx key,
                        const std::shared_ptr<common::QuoteDataCallBacker>& callBacker,
                        uint16_t messageId, bool sendLast);
    common::Result unsubscribe(int subscriberId);
    common::Result unsubscribeToServer(int subscriberId, uint16_t messageId);
    void withdrawLastQuoteTasks(const std::vector<int>& subscriberIds);

    // History.
    common::Result refuseWhenNotReady() const;
    bool lookupKey(const common::CodeID& code, std::string& key);
    void storeCallback(int id, const std::shared_ptr<common::QuoteDataCallBacker>& callBacker);
    void removeCallback(int id);
    void enterRequest(int requestId, int subscriberId);
    // Takes (and removes) the subscriber and callback of a one-shot reply.
    bool takeRequest(int requestId, int& subscriberId,
                     std::shared_ptr<common::QuoteDataCallBacker>& callBacker);
    common::Result cancelRequest(int id, const char* function, const char* text);
    void onKline(int requestId, const char* body, int length);
    void onTimeShare(int requestId, const char* body, int length);
    void onDealTick(int requestId, const char* body, int length);
    void onCallAuction(int requestId, const char* body, int length);
    void onShortTerm(int requestId, const char* body, int length);
    void onTimeRequest(const char* body, int length);
    void onAfterHours(int requestId, const char* body, int length);

    // Reference tables (QuoteServerReference.cpp).
    void onCodeMap(const char* body, int length);
    void onCodeProperty(const char* body, int length);
    void onClassification(const char* body, int length);
    void onHolidays(const char* body, int length);

    // hqtcp replies and pushes (QuoteServerIndicators.cpp).
public:
    void doKlineIndicatorsTask(int requestId, const hqtcp::KlineIndexRsp& reply);

private:
    void onKlineIndicators(int requestId, const char* body, int length);
    void onTimeShareIndicators(int requestId, const char* body, int length);
    void onSubscribeIndicatorReply(int requestId, const char* body, int length, bool kline);
    void onIndicatorPush(int requestId, const char* body, int length, bool kline);
    void onUnsubscribeIndicatorReply(int requestId, const char* body, int length, bool kline);
    void onCostDistribution(int requestId, const char* body, int length);
    std::vector<int> subscribersOfServerSubscription(int serverSubscriptionId);

    // Table quotes.
    void onTableQuote(int requestId, const char* body, int length, bool sorted);
    void mergeBatchTableQuote(int subscriberId, int serverRequestId,
                              std::vector<common::TableQuote>& quotes, bool fullReply);
    int timedQuerySubscriber(int serverRequestId);

    const int m_supportedDataTypes = 11;
    PacketAssembler m_assembler;
    // The records of the last history reply, kept for the next one (the receiving thread's
    // only): a reply fills them again instead of allocating its own.
    std::vector<common::KlineBar> m_replyBars;
    std::vector<common::TimeShareData> m_replyPoints;
    std::vector<common::DealTick> m_replyTicks;
    std::vector<common::TableQuote> m_replyQuotes;
    std::mutex m_connectionMutex;
    std::atomic<bool> m_ready{false};
    common::QuoteServerInfo m_serverInfo;
    QuoteConnection m_socket;

    std::mutex m_statusMutex;
    std::vector<std::shared_ptr<common::StatusCallBacker>> m_statusCallBackers;

    // Held from taking a request id until its packet is sent: requests of different threads
    // (a resend after a reconnect, the classification request) reach the server with their ids
    // in the order they were taken. Recursive: a request may make another on the way.
    std::recursive_mutex m_requestOrder;
    std::mutex m_requestMutex;
    std::map<int, std::shared_ptr<common::QuoteDataCallBacker>> m_callBackers;
    std::map<int, int> m_requestIds;

    std::mutex m_subscribeMutex;
    std::map<SubscribeMessageEx, std::vector<int>> m_subscriptions;

    std::mutex m_timedQueryMutex;
    std::map<int, TimedQuery> m_timedQueries;
    int64_t m_lastResend = 0;

    std::mutex m_batchMutex;
    std::map<int, std::map<int, std::vector<common::TableQuote>>> m_batchResults;
    std::map<int, common::RTableQuoteSubscribe> m_batchSorts;

    std::mutex m_lastQuoteMutex;
    std::map<int, LastQuoteRecord> m_lastQuotes;

    std::mutex m_taskMutex;
    std::map<int, uint32_t> m_pendingTasks;

    // The answer to the login that connect waits for.
    std::mutex m_loginMutex;
    std::condition_variable m_loginAnswered;
    bool m_waitingForLogin = false;
    // A login was sent on this connection and its answer is still wanted; an answer that comes
    // when none is wanted (after a timed-out login, on a closed connection) is ignored.
    bool m_loginPending = false;
    std::atomic<int> m_loginAnswerWaitMs{5000};
    bool m_haveLoginAnswer = false;
    common::Result m_loginAnswer;

    std::atomic<bool> m_tokenRenewal{false};
    std::atomic<bool> m_replayAfterLogin{false};
    std::atomic<uint64_t> m_outOfStep{0};
    bool m_maintaining = false;

    // Work of the receive thread handed to the pool (the holiday list); release ends it.
    PoolWork m_poolWork;

    std::mutex m_sourceMutex;
    TokenSource m_tokenSource;
    CodePropertySink m_codePropertySink;
    HolidaySink m_holidaySink;
    UserIdSource m_userIdSource;
};

// Registers the main quote server client as the maker of sites of type 0.
void registerQuoteServerType();

} // namespace feedstore
