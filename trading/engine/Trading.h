// CTrading: one request to the broker's counter and its answer. The request is composed into
// a trading message (headers, plain units, the packed inner request), sent through the network
// channels and waited for, or sent through the data source engine and answered on its thread.
// CReqHeart: the heartbeat connection (request type 10000) with the answer's own values.
#pragma once

#include "engine/InnerPacker.h"
#include "engine/Interface.h"
#include "engine/QuibMessage.h"
#include "platform/mmsystem.h"
#include "trading/IMxDSEngine.h"
#include "trading/ITrading.h"

#include <atomic>
#include <map>
#include <memory>
#include <string>

namespace trading {

class IChannels;

class CTrading : public CNotifyMng, public virtual ITrading, public ITickwellSink {
public:
    // The channels and the engine are looked up by service id when not given.
    explicit CTrading(int selfDelete, IChannels* channels = nullptr, IMxDSEngine* engine = nullptr);
    ~CTrading() override;

    virtual int SelfDelete();
    virtual IDataList* CreateAnswerList();
    // The connection's own reference (the one it is made with) given up, once whoever asks:
    // its self-delete after the answer, or the account that closes while it is bound. True
    // when this call gave it up (the connection may be gone then, unless the caller holds
    // another reference).
    bool dropOwnReference();

    void CancelAsync() override;
    void SetReqType(int type) override;
    void SetAccount(IAccount* account) override;
    int GetAsyncResult() override;
    void Reset() override;
    std::string& ReadUnitText(std::string& text, const char* unitName) override;
    void SetReqValue(const char* name, const char* value) override;
    char* GetAnsUnit(const char* unitName, int* length) override;
    int PushUnit(const char* unitName, const char* bytes, int length) override;
    std::string GetInnerValue(const char* name) override;
    void SetInnerValue(const char* name, const char* value) override;
    int SyncSend(int timeoutSeconds) override;
    int AsyncSend(ITradingAsyncCallBack* callback, int ignored) override;
    IDataList* GetAnswerList() override;
    void SetChannel(int channel) override;
    std::string GetLastErrorText() override;
    int GetAnswerError(std::string& text) override;
    bool IsSuccess() override;
    int ReleaseAnswerList() override;
    void FireAsyncCallBack() override;
    int GetAsyncSerial() override;
    int GetIsQuery() override;
    void SetIsQuery(int query) override;
    IBaseParam* GetRequest() override;
    void SetRequest(IBaseParam* request) override;
    int GetReqType() override;
    std::string& GetUnitText(std::string& text, const char* unitName) override;

    int IsAlive(const TickwellStatus*) override { return 1; }
    void OnReceive(const uint8_t* bytes, int length, intptr_t ignored) override;

    // The composed message of the current request; empty (and the last error text set) when
    // the composer failed. Public for the tests of the message layout.
    std::string TradePack();
    int ParseData(const char* bytes, int length);
    int channelSerial() const { return m_channelSerial; }
    // Connections alive in the process (self-deleting ones go some time after their answer).
    static int liveCount();
    void setSelfDelete(int selfDelete) { m_selfDelete = selfDelete; }
    QuibMessage& message() { return *m_message; }

private:
    static void CALLBACK selfDeleteTick(UINT timer, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR);
    void dumpAnswer(const char* bytes, int length);
    std::string counterText(const std::string& text) const;

    IDataList* m_answerList = nullptr;
    int m_functionNo = -1;
    IAccount* m_account = nullptr;
    std::map<std::string, std::string> m_units;
    std::map<std::string, std::string> m_inner;
    std::unique_ptr<QuibMessage> m_message;
    std::unique_ptr<RequestPacker> m_packer;
    std::unique_ptr<AnswerUnpacker> m_unpacker;
    IChannels* m_channels = nullptr;
    int m_channel = 0;
    std::string m_lastError;
    IMxDSEngine* m_engine = nullptr;
    intptr_t m_sinkHandle = 0;
    ITradingAsyncCallBack* m_callback = nullptr;
    int m_channelSerial = 0;
    int m_asyncResult = 1;
    std::atomic<UINT> m_timer{0};
    std::atomic<bool> m_ownReferenceDropped{false};
    int m_answerMatches = 1;
    int m_selfDelete;
    int m_asyncSerial = 0;
    int m_isQuery = 0;
    IBaseParam* m_request = nullptr;
    int m_reqType = -1;
    int m_registered = 0;
};

class CReqHeart : public CTrading, public IReqHeart {
public:
    explicit CReqHeart(IChannels* channels = nullptr, IMxDSEngine* engine = nullptr);

    std::string GetVersion() override;
    int GetHeaderValue5() override;
    std::string GetJrid() override;
    std::string GetUpdateStrCrc() override;
    int GetOnlineNums() override;
    int GetMaxNums() override;
};

// The texts of section "trade" the connection reports (10022 not connected, 10023 server
// fault, 10024 time-out).
std::string tradeText(int number);

} // namespace trading
