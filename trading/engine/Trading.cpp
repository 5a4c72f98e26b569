#include "engine/Trading.h"

#include "Crateform.h"
#include "Hexwire.h"
#include "platform/mmsystem.h"
#include "business/RequestFactory.h"
#include "business/BusinessAnswers.h"
#include "business/StockAnswers.h"
#include "engine/Account.h"
#include "engine/ServiceLookup.h"
#include "engine/TradeLog.h"
#include "engine/TradingSettings.h"
#include "trading/IAccount.h"
#include "trading/IChannels.h"
#include "trading/IDataItem.h"
#include "trading/ITradeConfigObj.h"
#include "trading/OrderdeskIds.h"
#include "util/ChineseText.h"
#include "util/StringTableCfg.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>

namespace trading {
namespace {

constexpr int kPushSubscriptionType = 20600;
constexpr int kFuturesPushSubscriptionType = 40002;
constexpr int kSelfDeleteDelayMs = 100;

std::atomic<int> g_asyncSerial{0};
std::atomic<int> g_liveConnections{0};

int toBranch(const std::string& text)
{
    return static_cast<int16_t>(std::atoi(text.c_str()));
}

void putU16(uint8_t* at, uint16_t value)
{
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

void putU32(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(value >> (8 * i));
}

// Names whose values are secrets: passwords and session values never reach a file in clear.
bool isSecretName(const std::string& name)
{
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* part : {"password", "pwd", "session", "token", "usercode"})
        if (lower.find(part) != std::string::npos)
            return true;
    return false;
}

// An "hxans" unit is also read as a tagged message whose raw data may carry an error; it only
// tells the log, the answer is read as every other.
void readHexwireError(const std::string& unit)
{
    hexwire::IESBMessage* message = NewESBMessage(1);
    if (!message)
        return;
    message->AddRef();
    int length = 0;
    const void* raw = message->SetBuffer(unit.data(), static_cast<int>(unit.size())) == 0
                          ? message->GetItem(hexwire::kRawDataItem, &length)
                          : nullptr;
    if (raw && length > 0) {
        if (hexwire::IUnPacker* unpacker = NewUnPacker(raw, length)) {
            unpacker->AddRef();
            if (unpacker->GetCount("error_no") > 0)
                MXLOG_INFO(tradeLogger(), "hxans answer carries error %s: %s",
                           unpacker->GetStr("error_no"), unpacker->GetStr("error_info"));
            unpacker->Release();
        }
    }
    message->Release();
}

std::string timeStamp()
{
    return std::to_string(static_cast<long long>(std::time(nullptr)));
}

} // namespace

std::string tradeText(int number)
{
    const char* fallback = number == 10022   ? "连接未建立！"
                           : number == 10023 ? "服务器异常！"
                           : number == 10024 ? "请求超时！"
                                             : "";
    return GetStringTableCfg().GetString(number, "trade", fallback);
}

CTrading::CTrading(int selfDelete, IChannels* channels, IMxDSEngine* engine)
    : m_message(std::make_unique<QuibMessage>()),
      m_channels(channels ? channels : static_cast<IChannels*>(lookUpService(kChannelsServiceId))),
      m_engine(engine ? engine
                      : static_cast<IMxDSEngine*>(lookUpService(kDataSourceEngineServiceId))),
      m_selfDelete(selfDelete)
{
    if (m_engine)
        m_sinkHandle = m_engine->RegisterSink(this, 0, "CTrading");
    ++g_liveConnections;
}

int CTrading::liveCount()
{
    return g_liveConnections.load();
}

CTrading::~CTrading()
{
    if (m_registered && m_account)
        m_account->RemoveTrading(this);
    if (UINT timer = m_timer.exchange(0))
        timeKillEvent(timer);
    CancelAsync();
    --g_liveConnections;
}

int CTrading::SelfDelete()
{
    MMRESULT killed = timeKillEvent(m_timer.load());
    if (killed != TIMERR_NOERROR)
        return static_cast<int>(killed);
    // The timer's number stays: a destructor on another thread (an account that closed
    // meanwhile let the last reference go) kills it once more, which waits for this tick to end,
    // and no new timer is set for a connection on its way out.
    // Through the count: the account may hold a reference while it walks its connections,
    // and an account that closed meanwhile gave up the own reference already.
    dropOwnReference();
    return 0;
}

bool CTrading::dropOwnReference()
{
    if (m_ownReferenceDropped.exchange(true))
        return false;
    Release();
    return true;
}

void CALLBACK CTrading::selfDeleteTick(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR)
{
    reinterpret_cast<CTrading*>(user)->SelfDelete();
}

IDataList* CTrading::CreateAnswerList()
{
    return CreateAnswerListByType(m_reqType);
}

void CTrading::CancelAsync()
{
    if (m_engine && m_sinkHandle) {
        m_engine->UnregisterSink(m_sinkHandle);
        m_sinkHandle = 0;
    }
}

void CTrading::SetReqType(int type)
{
    m_reqType = type;
    m_functionNo = ReqTypeToFunctionNo(type);
}

void CTrading::SetAccount(IAccount* account)
{
    m_account = account;
    if (!account)
        return;
    m_channel = account->GetConnectHandle();
    if (m_channel == 0) {
        std::string error;
        account->Login(error, 1, 0, "");
        m_channel = account->GetConnectHandle();
    }
}

int CTrading::GetAsyncResult()
{
    return m_asyncResult;
}

void CTrading::Reset()
{
    m_units.clear();
    m_inner.clear();
    m_message = std::make_unique<QuibMessage>();
    m_packer.reset();
    m_unpacker.reset();
}

std::string& CTrading::ReadUnitText(std::string& text, const char* unitName)
{
    return GetUnitText(text, unitName);
}

void CTrading::SetReqValue(const char* name, const char* value)
{
    if (name)
        m_units[name] = value ? value : "";
}

char* CTrading::GetAnsUnit(const char* unitName, int* length)
{
    std::string bytes;
    if (!unitName || !m_message->getUnit(unitName, bytes))
        return nullptr;
    char* copy = new char[bytes.size() + 1];
    std::memcpy(copy, bytes.data(), bytes.size());
    copy[bytes.size()] = '\0';
    if (length)
        *length = static_cast<int>(bytes.size());
    return copy;
}

int CTrading::PushUnit(const char* unitName, const char* bytes, int length)
{
    return unitName && m_message->pushUnit(3, unitName, bytes, length) ? 1 : 0;
}

std::string CTrading::GetInnerValue(const char* name)
{
    auto found = name ? m_inner.find(name) : m_inner.end();
    return found == m_inner.end() ? std::string() : found->second;
}

void CTrading::SetInnerValue(const char* name, const char* value)
{
    if (name)
        m_inner[name] = value ? value : "";
}

std::string CTrading::TradePack()
{
    TRADE_LOG_AS(journaler::LOG_TRACE, "CTrading::TradePack", "%s Client_Action_Send:%d",
                 timeStamp().c_str(), m_functionNo);
    QuibMessage& message = *m_message;
    message.setHeader(0, m_functionNo);
    if (m_account) {
        message.setHeader(1, m_account->GetHeader1());
        message.setHeader(2, m_account->GetHeader2());
        message.setHeader(3, m_account->GetHeader3());
        message.setHeader(5, static_cast<int>(m_account->GetIp()));
    } else {
        message.setHeader(1, 0);
        message.setHeader(2, 0);
        message.setHeader(3, 0);
    }
    message.setHeader(4, 0);
    // Only the stock push subscription is framed as a push (26-byte header, no account
    // fields); the futures subscription is an ordinary request with the 19-byte header.
    bool push = m_reqType == kPushSubscriptionType;
    // A push subscription takes a serial of its own too: with 0 every subscription would
    // share one waiting entry and a second one would erase the first's.
    m_channelSerial = !m_channels ? 0 : m_channels->GetNextSerial(m_channel);
    message.setHeader(6, m_channelSerial);

    if (m_account) {
        if (StringMap* data = m_account->GetAccountData())
            for (const auto& [name, value] : *data)
                m_units[name] = value;
        m_units["reqserialno"] = std::to_string(static_cast<unsigned>(m_channelSerial));
    }
    for (const auto& [name, value] : m_units)
        message.pushUnit(1, name.c_str(), value.data(), static_cast<int>(value.size()));

    if (m_account) {
        if (!push) {
            message.pushUnit(1, "providertype", "0", 1);
            message.pushUnit(1, "division", "0", 1);
        }
        if (!m_packer)
            m_packer = std::make_unique<RequestPacker>();
        if (push) {
            std::array<uint8_t, 26>& header = m_packer->header26();
            header.fill(0);
            header[0] = 1;
            putU32(header.data() + 2, 200);
        } else {
            std::array<uint8_t, 19>& header = m_packer->header19();
            header.fill(0);
            header[0] = 1;
            std::string branch = m_account->GetBranchNo2();
            if (branch.empty())
                branch = m_account->GetBranchNo();
            putU16(header.data() + 2, static_cast<uint16_t>(toBranch(branch.empty() ? "0" : branch)));
            putU16(header.data() + 4, static_cast<uint16_t>(m_functionNo & 0xFFFF));

            std::map<std::string, std::string>& values = m_packer->values();
            if (ITradeConfigObj* config = m_account->GetTradeConfig())
                if (ITradeConfigPairList* params = config->GetRequestParams(m_reqType)) {
                    for (int i = 0; i < params->GetCount(); ++i)
                        if (ITradeConfigPair* pair = params->GetAt(i))
                            values[pair->GetName() ? pair->GetName() : ""] =
                                pair->GetValue() ? pair->GetValue() : "";
                    params->Release();
                }
            if (StringMap* login = m_account->GetLoginParams())
                for (const auto& [name, value] : *login)
                    values[name] = value;
            m_inner["client_id"] = m_account->GetClientId();
            m_inner["fund_account"] = m_account->GetFundAccount();
            m_inner["password"] = m_account->GetPassword();
        }
        for (const auto& [name, value] : m_inner)
            m_packer->values()[name] = value;
        std::string holder = m_packer->separatorHolder();
        if (!holder.empty()) {
            for (char& c : holder)
                if (c == '\x01')
                    c = '?';
            m_lastError = "请求字段" + holder + "含有非法字符，请求未发送";
            return std::string();
        }
        std::string packed = push ? m_packer->Pack26() : m_packer->Pack19();
        message.pushUnit(1, "jyreq", "mxreq", 5);
        message.pushUnit(3, "mxreq", packed.data(), static_cast<int>(packed.size()));
    }

    std::string bytes;
    if (!message.compose(bytes))
        m_lastError = message.lastError();
    return bytes;
}

int CTrading::SyncSend(int timeoutSeconds)
{
    if (!m_channel || !m_channels) {
        m_lastError = tradeText(10022);
        return 0;
    }
    std::string bytes = TradePack();
    if (bytes.empty())
        return 0;
    char* answer = nullptr;
    int answerLength = 0;
    int sent = m_channels->SendAndWait(m_channel, bytes.data(), static_cast<int>(bytes.size()),
                                       timeoutSeconds * 1000, &answer, &answerLength);
    if (sent == -1 || answerLength == 0) {
        const char* error = m_channels->GetLastErrorText(m_channel);
        m_lastError = error && *error ? error : tradeText(10024);
        if (answer)
            m_channels->FreeAnswer(m_channel, answer);
        return 0;
    }
    int result = ParseData(answer, answerLength);
    m_channels->FreeAnswer(m_channel, answer);
    return result;
}

int CTrading::AsyncSend(ITradingAsyncCallBack* callback, int)
{
    if (!m_channel) {
        m_lastError = tradeText(10022);
        return 0;
    }
    if (m_account)
        m_account->AddTrading(this);
    m_callback = callback;
    m_registered = 1;
    std::string bytes = TradePack();
    m_asyncSerial = ++g_asyncSerial;
    if (bytes.empty())
        return 0;
    int sent = m_engine ? m_engine->SendAsync(m_channel, m_sinkHandle,
                                              reinterpret_cast<const uint8_t*>(bytes.data()),
                                              static_cast<int>(bytes.size()), m_channelSerial, 1)
                        : 0;
    if (!sent)
        m_lastError = tradeText(10022);
    return sent;
}

void CTrading::OnReceive(const uint8_t* bytes, int length, intptr_t)
{
    if (auto* owner = dynamic_cast<CAccount*>(m_account); owner && owner->closing())
        return; // its business objects are going or gone
    m_answerMatches = 1;
    Reset();
    m_answerList = nullptr;
    if (!bytes || length <= 0) {
        // No answer came in time (or the channel failed it without a message): the request is
        // still answered, with an error, so that its owner never waits for ever.
        m_asyncResult = 0;
        m_lastError = tradeText(10024);
        if (m_callback)
            m_callback->OnAsyncAnswer(this, m_reqType);
    } else {
        int parsed = ParseData(reinterpret_cast<const char*>(bytes), length);
        if (m_answerMatches) {
            m_asyncResult = parsed;
            if (m_callback)
                m_callback->OnAsyncAnswer(this, m_reqType);
        }
    }
    // The connection deletes itself at the first tick, once its answer has been handed on.
    if (m_answerMatches && m_selfDelete && !m_timer.load())
        m_timer.store(timeSetEvent(kSelfDeleteDelayMs, kSelfDeleteDelayMs, &CTrading::selfDeleteTick,
                                   reinterpret_cast<DWORD_PTR>(this), TIME_PERIODIC));
}

std::string CTrading::counterText(const std::string& text) const
{
    if (!IsTraditionalChineseSystem())
        return text;
    std::string converted;
    GbkToBig5(text.c_str(), converted, static_cast<int>(text.size()));
    return converted;
}

void CTrading::dumpAnswer(const char* bytes, int length)
{
    // A readable copy with every secret masked, only when diagnosis asks for it.
    QuibMessage copy;
    std::ofstream file("hxPack", std::ios::trunc);
    if (!file)
        return;
    if (!copy.parse(bytes, length)) {
        file << "unreadable answer of " << length << " bytes: " << copy.lastError() << '\n';
        return;
    }
    for (int index = 0; index <= 6; ++index)
        file << "header " << index << " = "
             << (index == 2 || index == 3 ? std::string("***") : std::to_string(copy.getHeader(index)))
             << '\n';
    std::string name = copy.unitText("jyans");
    std::string inner;
    if (copy.getUnit(name.empty() ? "mxans" : name.c_str(), inner) && inner.size() > 19) {
        crateform::IPackService* service = getPackServiceInstance(0);
        if (crateform::IResultSet* set =
                service->Unpack(inner.data() + 19, static_cast<int>(inner.size() - 19))) {
            for (; !set->IsEOF(); set->Next()) {
                for (int column = 0; column < set->GetColCount(); ++column)
                    file << set->GetColName(column) << '='
                         << (isSecretName(set->GetColName(column)) ? "***"
                                                                    : set->GetStrByIndex(column))
                         << ' ';
                file << '\n';
            }
            service->Free(set);
        }
    }
}

int CTrading::ParseData(const char* bytes, int length)
{
    TRADE_LOG_AS(journaler::LOG_TRACE, "CTrading::ParseData", "%s Client_Action_Rec:%d",
                 timeStamp().c_str(), m_functionNo);
    if (tradingSettings().dumpAnswers)
        dumpAnswer(bytes, length);
    QuibMessage& message = *m_message;
    if (!message.parse(bytes, length)) {
        m_lastError = counterText(message.lastError());
        return 0;
    }
    int function = message.getHeader(0);
    if (function != m_functionNo) {
        TRADE_LOG_AS(journaler::LOG_TRACE, "CTrading::ParseData", "%s Client_Action_Rec_Back:%d",
                     timeStamp().c_str(), function);
        m_answerMatches = 0;
        return 0;
    }
    if (m_account) {
        m_account->SetHeader2(message.getHeader(2));
        m_account->SetHeader3(message.getHeader(3));
    }
    if (message.getHeader(4) != 0) {
        m_lastError = counterText(message.unitText("errormessage"));
        return 0;
    }
    std::string innerName = message.unitText("jyans");
    std::transform(innerName.begin(), innerName.end(), innerName.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (innerName.empty())
        innerName = "mxans";
    std::string inner;
    if (!message.getUnit(innerName.c_str(), inner) || inner.empty())
        return 1;
    if (innerName == "hxans")
        readHexwireError(inner);
    if (!m_unpacker)
        m_unpacker = std::make_unique<AnswerUnpacker>();
    bool header26 = m_reqType == kPushSubscriptionType;
    bool unpacked = m_unpacker->Unpack(inner.data(), static_cast<int>(inner.size()), header26);
    m_answerList = CreateAnswerList();
    if (!m_answerList) {
        m_lastError = tradeText(10023);
        return 0;
    }
    if (header26 && inner.size() >= 26) {
        // The push header: packet type in byte 1, message type in bytes 2 to 5.
        uint32_t messageType = 0;
        for (int index = 5; index >= 2; --index)
            messageType = messageType << 8 | static_cast<uint8_t>(inner[index]);
        if (auto* pushes = dynamic_cast<CStockAutoPushList*>(m_answerList)) {
            pushes->setPacketType(static_cast<int8_t>(inner[1]));
            pushes->setMessageType(static_cast<int>(messageType));
        }
    }
    if (m_reqType == kFuturesPushSubscriptionType)
        if (auto* futures = dynamic_cast<CFuturesAutoPushList*>(m_answerList)) {
            // The futures push names its packet type in a unit of its own; 4 without one.
            const std::string packetType = message.unitText("packettype");
            futures->setPacketType(packetType.empty() ? 4 : std::atoi(packetType.c_str()));
        }
    if (!unpacked)
        return 1; // an answer without readable rows: no rows, as the counter sent none
    crateform::IResultSet* set = m_unpacker->resultSet();
    int columns = m_unpacker->columnCount();
    for (; !set->IsEOF(); set->Next()) {
        IDataItem* row = m_answerList->CreateItem();
        if (!row)
            break;
        for (int column = 0; column < columns; ++column)
            row->AddValue(set->GetColName(column), counterText(set->GetStrByIndex(column)).c_str());
        m_answerList->Add(row);
    }
    return 1;
}

IDataList* CTrading::GetAnswerList()
{
    return m_answerList;
}

void CTrading::SetChannel(int channel)
{
    m_channel = channel;
}

std::string CTrading::GetLastErrorText()
{
    return m_lastError;
}

int CTrading::GetAnswerError(std::string& text)
{
    text.clear();
    if (!m_answerList)
        return 1;
    if (m_answerList->GetCount() == 0)
        return 0;
    IDataItem* first = m_answerList->GetAt(0);
    if (!first || first->GetErrorNo() == 0)
        return 0;
    text = first->GetErrorInfo();
    return 1;
}

bool CTrading::IsSuccess()
{
    std::string text;
    return GetAnswerError(text) == 0;
}

int CTrading::ReleaseAnswerList()
{
    if (!m_answerList)
        return 0;
    IDataList* list = m_answerList;
    m_answerList = nullptr;
    return list->Release();
}

void CTrading::FireAsyncCallBack()
{
    if (m_callback)
        m_callback->OnAsyncAnswer(this, m_reqType);
}

int CTrading::GetAsyncSerial()
{
    return m_asyncSerial;
}

int CTrading::GetIsQuery()
{
    return m_isQuery;
}

void CTrading::SetIsQuery(int query)
{
    m_isQuery = query;
}

IBaseParam* CTrading::GetRequest()
{
    return m_request;
}

void CTrading::SetRequest(IBaseParam* request)
{
    m_request = request;
}

int CTrading::GetReqType()
{
    return m_reqType;
}

std::string& CTrading::GetUnitText(std::string& text, const char* unitName)
{
    text.clear();
    if (unitName)
        m_message->getUnit(unitName, text);
    return text;
}

CReqHeart::CReqHeart(IChannels* channels, IMxDSEngine* engine) : CTrading(0, channels, engine)
{
    SetReqType(10000);
}

std::string CReqHeart::GetVersion()
{
    return message().unitText("version");
}

int CReqHeart::GetHeaderValue5()
{
    return message().getHeader(5);
}

std::string CReqHeart::GetJrid()
{
    return message().unitText("jrid");
}

std::string CReqHeart::GetUpdateStrCrc()
{
    return message().unitText("updatestr_crc");
}

int CReqHeart::GetOnlineNums()
{
    return std::atoi(message().unitText("onlineNums").c_str());
}

int CReqHeart::GetMaxNums()
{
    return std::atoi(message().unitText("maxnums").c_str());
}

} // namespace trading
