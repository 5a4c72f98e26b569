// SystemBlockServer: the client of the sector quote server. The server directory makes one per
// site of type 1; the routers hand it the requests and subscriptions of sectors (market 4). The
// stream is framed like the main quote server's (17-byte head, body, 4-byte check); every body
// is one blockhqtcp message named by the head's message id.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "block.pb.h"
#include "datacenter/IServer.h"
#include "quoteserver/PacketAssembler.h"
#include "quoteserver/QuoteConnection.h"
#include "quoteserver/QuotePacket.h"

namespace feedstore {

namespace SystemBlockServerStruct {

// A server subscription: its request message and the packet request id it was sent under.
// Subscriptions are the same when code, type and period are (each compared as its own field)
// and they are of the same kind (plain 1022 or indicator 2020).
struct SubscribeMessageEx {
    blockhqtcp::SubscribeReq message;
    int requestId = 0;
    bool indicators = false;

    friend bool operator<(const SubscribeMessageEx& left, const SubscribeMessageEx& right)
    {
        return std::make_tuple(left.message.code(), static_cast<int>(left.message.type()),
                               static_cast<int>(left.message.period()), left.indicators) <
               std::make_tuple(right.message.code(), static_cast<int>(right.message.type()),
                               static_cast<int>(right.message.period()), right.indicators);
    }
};

struct BlockSubscribe {
    common::CodeID code;
    std::shared_ptr<common::QuoteDataCallBacker> callBacker;
    blockhqtcp::SUBSCRIBE_TYPE type = blockhqtcp::UNDEFINED;
    blockhqtcp::PERIOD period = blockhqtcp::PERIOD_UNDEFINED;
};

} // namespace SystemBlockServerStruct

struct SubscriberEntry {
    int id = 0;
    std::shared_ptr<common::QuoteDataCallBacker> callBacker;
};

// System period value (6..16) to the wire's PERIOD; anything else PERIOD_UNDEFINED.
blockhqtcp::PERIOD blockPeriodOf(int period);

class SystemBlockServer : public IQuoteServer,
                          public IQuoteConnectionSink,
                          public IMaintainTask,
                          public std::enable_shared_from_this<SystemBlockServer> {
public:
    using TokenSource = std::function<std::string()>;
    using UserIdSource = std::function<bool(std::string& userId)>;
    using CodeLookup = std::function<bool(const std::string& text, common::CodeID& code)>;
    using Clock = std::function<int64_t()>; // seconds
    // Hands a sector's previous close (times 1000) to the code-property store, which takes it
    // only when the record has none yet.
    using PreCloseUpdate = std::function<void(const common::CodeID& code, double preClose)>;

    explicit SystemBlockServer(const common::QuoteServerInfo& info);
    ~SystemBlockServer() override;

    // ---- IServer ----
    const common::QuoteServerInfo& getServerInfo() override { return m_serverInfo; }
    common::ServerLabel getServerLabel() const override { return common::ServerLabel_Quote; }
    void registerStatusCallBacker(std::shared_ptr<common::StatusCallBacker> callBacker) override;
    void unregisterStatusCallBacker(std::shared_ptr<common::StatusCallBacker> callBacker) override;
    common::Result init() override;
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
    common::Result requestCallactionData(int, const common::TimeShareRequest&) override
    {
        return common::Result::ok();
    }
    common::Result cancelCallactionDataRequest(int) override { return common::Result::ok(); }
    common::Result requestShortTermData(int, const common::ShortTermRequest&) override
    {
        return common::Result::ok();
    }
    common::Result cancelShortTermDataRequest(int) override { return common::Result::ok(); }
    common::Result subscribeKline(int id, const common::KlineSubscribe& subscribe) override;
    common::Result unsubscribeKline(int id) override;
    common::Result subscribeTimeShare(int id, const common::TimeShareSubscribe& subscribe) override;
    common::Result unsubscribeTimeShare(int id) override;
    common::Result
    subscribeRTableQuoteBatch(int id, const common::RTableQuoteSubscribe& subscribe) override;
    common::Result unsubscribeRTableQuoteBatch(int id) override;
    common::Result subscribeDealTick(int id, const common::TimeShareSubscribe& subscribe) override;
    common::Result unsubscribeDealTick(int id) override;
    common::Result subscribeCallAuction(int, const common::TimeShareSubscribe&) override
    {
        return common::Result::ok();
    }
    common::Result unsubscribeCallAuction(int) override { return common::Result::ok(); }
    common::Result subscribeAfterHours(int, const common::AfterHoursQuoteSubscribe&) override
    {
        return common::Result::ok();
    }
    common::Result unsubscribeAfterHours(int) override { return common::Result::ok(); }
    common::Result subscribeShortTerm(int, const common::TimeShareSubscribe&) override
    {
        return common::Result::ok();
    }
    common::Result unsubscribeShortTerm(int) override { return common::Result::ok(); }
    common::Result requestCostDistributionData(int, const common::CostDistributionRequest&) override
    {
        return common::Result::ok();
    }

    // ---- own operations ----
    virtual common::Result subscribeBlockData(int id,
                                              const SystemBlockServerStruct::BlockSubscribe& block);
    virtual common::Result unsubscribeBlockData(int id);

    common::Result login(const std::string& unused = std::string());
    void setServerIpPort(const std::string& address, int port);
    // Forgets every callback, subscription and stored query.
    void clearRequest();

    common::Result queryBlock(int id, const common::RTableQuoteSubscribe& subscribe);
    common::Result queryBlockPK(int id, const common::RTableQuoteSubscribe& subscribe, bool single);
    common::Result queryBlockComponent(int id, const common::RTableQuoteSubscribe& subscribe);

    // ---- socket side (reading thread) ----
    void onData(const char* data, int length);
    void onStatus(int status, const common::Result& result);
    void onConnectionData(const char* data, int length) override { onData(data, length); }
    void onConnectionStatus(int status, const common::Result& result) override
    {
        onStatus(status, result);
    }
    // One whole packet (head and body as received, plain or compressed).
    void decodePackage(const Package& package);

    // ---- maintenance thread ----
    void doMaintainTask() override;

    // For tests and the demo.
    void setTokenSource(TokenSource source);
    void setUserIdSource(UserIdSource source);
    void setCodeLookup(CodeLookup lookup);
    void setPreCloseUpdate(PreCloseUpdate update);
    void setClock(Clock clock);
    bool isLoggedIn() const { return m_loggedIn.load(); }
    size_t subscriptionCount();
    size_t timingQueryCount();
    size_t pendingReplyCount();
    uint64_t outOfStepCount() const { return m_outOfStep.load(); }

private:
    struct TimingQuery {
        DataPackage package;
        int id = -1;
    };

    // Session.
    void onLogin(const char* body, int length);
    void onErrorInfo(const char* body, int length);
    void reportStatus(int status, const common::Result& result);
    void dropOutOfStep(const std::string& reason);
    // The end of a connection: receive state, one-shot requests and the login are forgotten;
    // subscriptions and stored queries stay for the next login.
    void forgetConnection();
    void resendAfterLogin();

    // Sending.
    common::Result sendMessage(uint16_t messageId, uint32_t requestId,
                               const google::protobuf::MessageLite& message);
    DataPackage makeDataPackage(uint16_t messageId, uint32_t requestId,
                                const google::protobuf::MessageLite& message);
    common::Result sendPackage(uint16_t messageId, uint32_t requestId,
                               const google::protobuf::MessageLite& message);
    common::Result sendData(const DataPackage& package);

    // One-shot requests.
    common::Result refuseWhenNotLoggedIn() const;
    common::Result sendOneShot(int id, const std::shared_ptr<common::QuoteDataCallBacker>& callBacker,
                               uint16_t messageId, const google::protobuf::MessageLite& message,
                               const char* sentLog, const char* failLog);
    bool takeReply(int requestId, int& id, std::shared_ptr<common::QuoteDataCallBacker>& callBacker);

    // Server subscriptions.
    bool insertSubscribe(int id, SystemBlockServerStruct::SubscribeMessageEx& message,
                         const std::shared_ptr<common::QuoteDataCallBacker>& callBacker);
    std::vector<SystemBlockServerStruct::SubscribeMessageEx> eraseSubscribe(int id);
    common::Result subscribe(int id, SystemBlockServerStruct::SubscribeMessageEx message,
                             const std::shared_ptr<common::QuoteDataCallBacker>& callBacker);
    common::Result unsubscribe(int id);
    common::Result subscribeIndicators(int id, SystemBlockServerStruct::SubscribeMessageEx message,
                                       const std::shared_ptr<common::QuoteDataCallBacker>& callBacker);
    common::Result unsubscribeIndicators(int id);
    common::Result sendSubscription(const SystemBlockServerStruct::SubscribeMessageEx& message,
                                    bool cancel);
    std::vector<SubscriberEntry> subscribersOf(int requestId);

    // Stored table queries.
    common::Result insertTimingQuery(int id, DataPackage package);
    // A table query sent once by itself, then once more at once by the stored query, which
    // repeats it every 3 seconds; the stored query's result (`function` names the log lines).
    common::Result sendAndKeepQuery(int id, uint16_t messageId, uint32_t requestId,
                                    const google::protobuf::MessageLite& request, const char* function);
    void eraseTimeingQuery(int id);
    int timingQuerySubscriber(int requestId);

    // Replies and pushes.
    void dispatch(uint16_t messageId, uint32_t requestId, const char* body, int length);
    void onKline(int requestId, const char* body, int length);
    void onTimeShare(int requestId, const char* body, int length);
    void onDealTick(int requestId, const char* body, int length);
    void onSortRsp(int requestId, const char* body, int length, bool pk);
    void onConstituentSortRsp(int requestId, const char* body, int length);
    void onSubscribeData(int requestId, const char* body, int length, uint16_t messageId);
    void onKlineIndicators(int requestId, const char* body, int length);
    void onTrendIndicators(int requestId, const char* body, int length);
    void onSubKlineIndicators(int requestId, const char* body, int length);
    void onSubTrendIndicators(int requestId, const char* body, int length);
    void onUnsubscribeIndicators(int requestId, const char* body, int length);
    std::vector<common::TableQuote> parsePKData(
        const google::protobuf::RepeatedPtrField<blockhqtcp::PKRecord>& records);

    const int m_supportedDataTypes = 3;
    common::QuoteServerInfo m_serverInfo;
    QuoteConnection m_socket;
    PacketAssembler m_assembler;
    std::mutex m_connectMutex;
    std::atomic<bool> m_loggedIn{false};
    std::atomic<bool> m_loginPending{false};
    std::atomic<uint64_t> m_outOfStep{0};
    bool m_maintaining = false;

    std::mutex m_statusMutex;
    std::vector<std::shared_ptr<common::StatusCallBacker>> m_statusCallBackers;

    std::mutex m_requestMutex;
    std::map<int, std::shared_ptr<common::QuoteDataCallBacker>> m_requestCallBackers;
    std::map<int, int> m_pendingReplies; // packet request id -> caller's id

    std::mutex m_subscribeMutex;
    std::map<SystemBlockServerStruct::SubscribeMessageEx, std::vector<SubscriberEntry>>
        m_subscriptions;

    std::mutex m_timingMutex;
    std::map<int, TimingQuery> m_timingQueries; // by packet request id
    int64_t m_lastRun = 0;

    std::mutex m_sourceMutex;
    TokenSource m_tokenSource;
    UserIdSource m_userIdSource;
    CodeLookup m_codeLookup;
    PreCloseUpdate m_preCloseUpdate;
    Clock m_clock;
};

// Registers the sector client as the maker of sites of type 1.
void registerSystemBlockServerType();

} // namespace feedstore
