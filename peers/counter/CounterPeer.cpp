#include "CounterPeer.h"

#include "QuoteTable.h"
#include "ServerLoginPeer.h"

#include "Crateform.h"
#include "Quib.h"
#include "PeerMarket.h"
#include "common/TimeHelper.h"
#include "journaler/MxLogger.h"
#include "peerkit/MarketClock.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace counterpeer {
namespace {

CMxLoggerWrapper& logger()
{
    static CMxLoggerWrapper instance("CounterPeer");
    return instance;
}

constexpr uint16_t kAnswerFlag = 0x80;
constexpr int kPushFunction = 60000;
constexpr int kFuturesPushFunction = 60005;
constexpr int kFuturesLoginFunction = 28017;
constexpr uint16_t kPushFrame = 3; // a push of the server, serial 0

// The channel frames: same length prefix and id as the generic framing, a serial in front of
// the body.
uint32_t readSerial(const std::string& body)
{
    uint32_t serial = 0;
    for (int i = 0; i < 4; ++i)
        serial = serial << 8 | static_cast<uint8_t>(body[i]);
    return serial;
}

std::string serialBytes(uint32_t serial)
{
    std::string out;
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>(serial >> shift));
    return out;
}

struct Message {
    QuibHandle handle = quib_create_pm();
    ~Message() { quib_destroy_pm(handle); }
    int header(int index) const
    {
        int value = 0;
        quib_get_header_value(handle, index, &value);
        return value;
    }
    bool unit(const char* name, std::string& bytes) const
    {
        int length = 0;
        if (quib_get_proto_unit(handle, name, nullptr, &length) < 0)
            return false;
        bytes.assign(static_cast<size_t>(length), '\0');
        return length == 0 || quib_get_proto_unit(handle, name, bytes.data(), &length) > 0;
    }
    void text(const char* name, const std::string& value)
    {
        quib_push_back_proto_unit(handle, 1, name, value.data(), static_cast<int>(value.size()));
    }
    std::string compose() const
    {
        int length = 0;
        quib_compose(handle, nullptr, &length);
        std::string bytes(static_cast<size_t>(length), '\0');
        quib_compose(handle, bytes.data(), &length);
        return bytes;
    }
};

// The first row of the inner request behind its 19-byte header.
bool readFields(const Message& request, Row& fields, std::string& error, size_t headerSize)
{
    std::string name, inner;
    if (!request.unit("jyreq", name) || !request.unit(name.c_str(), inner)) {
        error = "请求缺少内部请求单元";
        return false;
    }
    if (inner.size() <= headerSize) {
        error = "内部请求过短";
        return false;
    }
    crateform::IPackService* service = getPackServiceInstance(0);
    crateform::IResultSet* set =
        service->Unpack(inner.data() + headerSize, static_cast<int>(inner.size() - headerSize));
    if (!set) {
        error = "内部请求无法解析";
        return false;
    }
    if (!set->IsEOF())
        for (int column = 0; column < set->GetColCount(); ++column)
            fields[set->GetColName(column)] = set->GetStrByIndex(column);
    service->Free(set);
    return true;
}

bool isListFunction(int function)
{
    return function == 401 || function == 402 || function == 403 || function == 405 ||
           function == 411;
}

bool isErrorAnswer(const CounterAnswer& rows)
{
    return rows.columns.size() == 2 && rows.columns[0] == "error_no" && rows.rows.size() == 1 &&
           rows.rows[0][0] != "0";
}

std::string fieldOf(const Row& fields, const char* name)
{
    auto found = fields.find(name);
    return found == fields.end() ? std::string() : found->second;
}

} // namespace

CounterPeer::CounterPeer() : m_account(std::make_shared<CounterAccount>()) {}

CounterPeer::~CounterPeer()
{
    {
        std::lock_guard<std::mutex> guard(m_fillLock);
        m_fillStop = true;
    }
    m_fillWake.notify_all();
    if (m_fillThread.joinable())
        m_fillThread.join();
}

void CounterPeer::setFaults(const CounterFaults& faults)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_faults = faults;
    if (m_peer) {
        peerkit::TcpFaults tcp = m_peer->faults();
        tcp.replyDelayMs = faults.delayMs;
        m_peer->setFaults(tcp);
    }
}

CounterFaults CounterPeer::faults() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_faults;
}

std::vector<std::string> CounterPeer::pagePositions(int function) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    auto found = m_positions.find(function);
    return found == m_positions.end() ? std::vector<std::string>() : found->second;
}

void CounterPeer::clearPagePositions()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_positions.clear();
}

size_t CounterPeer::requestCount(int function) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    auto found = m_counts.find(function);
    return found == m_counts.end() ? 0 : found->second;
}

void CounterPeer::install(peerkit::TcpPeer& peer)
{
    m_peer = &peer;
    peer.setFramer(peerkit::lengthPrefixFramer());
    peer.onOther([this](peerkit::TcpPeer& self, peerkit::TcpPeer::ClientId client,
                        const peerkit::PeerMessage& message) { onRequest(self, client, message); });
}

void CounterPeer::onRequest(peerkit::TcpPeer& peer, peerkit::TcpPeer::ClientId client,
                            const peerkit::PeerMessage& message)
{
    if ((message.messageId != 1 && message.messageId != 2) || message.body.size() < 4) {
        MXLOG_INFO(logger(), "frame of kind %u with %zu bytes ignored", message.messageId,
                   message.body.size());
        return;
    }
    uint32_t serial = readSerial(message.body);
    Message request;
    Message answer;
    int function = 0;
    bool readable = quib_parse_proto_mesg(request.handle, message.body.data() + 4,
                                          static_cast<int>(message.body.size() - 4)) == 0;
    if (readable)
        function = request.header(0);
    CounterFaults faults;
    int session = 0;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        ++m_counts[function];
        faults = m_faults;
        if (m_faults.dropConnection)
            m_faults.dropConnection = false;
        if (m_sessions.count(client))
            session = m_sessions[client];
    }
    if (faults.dropConnection) {
        peer.dropClient(client);
        return;
    }

    CounterAnswer rows;
    bool haveRows = true;
    std::string protocolError;
    Row fields;
    if (!readable) {
        protocolError = std::string("报文格式错误：") + quib_get_last_error();
    } else if (function == 60003) {
        haveRows = false;
        answer.text("version", "1.0.0");
        answer.text("jrid", "J001");
        answer.text("updatestr_crc", "0");
        answer.text("onlineNums", "1");
        answer.text("maxnums", "100");
    } else if (!readFields(request, fields, protocolError, function == kPushFunction ? 26 : 19)) {
    } else if (std::string accepts; function == 6200 && !faults.redirectAccess.empty() &&
                                     request.unit("accept_redirect", accepts) && accepts == "1") {
        rows = errorAnswer(301, "请连接其他交易服务器");
        answer.text("access_redirect", faults.redirectAccess);
        answer.text("jyjr", faults.redirectTarget);
    } else if (function == 200 || function == 6200 || function == kFuturesLoginFunction) {
        bool accepted = false;
        {
            std::lock_guard<std::mutex> guard(m_account->lock);
            // A futures account logs in with the client's own number and password.
            rows = function != 6200 ? m_account->login(fields, accepted)
                                   : m_account->operatorLogin(fields, accepted);
        }
        if (accepted) {
            std::lock_guard<std::mutex> guard(m_lock);
            session = m_nextSession++;
            m_sessions[client] = session;
        }
    } else if (session == 0 || request.header(3) != session) {
        rows = errorAnswer(-1, session == 0 ? "请先登录" : "会话已失效，请重新登录");
    } else if (isListFunction(function) && !faults.dropAtPosition.empty() &&
               fieldOf(fields, "position_str") == faults.dropAtPosition) {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_positions[function].push_back(faults.dropAtPosition);
        }
        peer.dropClient(client);
        return;
    } else if (m_combinations->refused(function, rows)) {
        // the combination family's fault switch answered
    } else {
        std::lock_guard<std::mutex> guard(m_account->lock);
        beginMarketDay();
        const size_t ordersBefore = m_account->orders.size();
        // An order meets the market of its moment.
        if (function == 302 || function == 9406)
            followMarket(fieldOf(fields, "stock_code"));
        else if (function == 1731 || function == 6394 || function == 28158)
            for (auto& [code, price] : std::map<std::string, double>(m_account->marketPrices))
                followMarket(code);
        else if (function == 403 || function == 405)
            for (const auto& [code, holding] : std::map<std::string, Holding>(m_account->holdings))
                followMarket(code);
        switch (function) {
        case 302: rows = m_account->entrust(fields); break;
        case 9406: rows = m_account->entrust(fields); break; // the order of an auto-push account
        case 304: rows = m_account->withdraw(fields); break;
        case 9407: rows = m_account->withdraw(fields); break; // and its withdrawal
        case 1731: rows = m_account->batchEntrust(fields); break;
        case 6394: rows = m_account->batchEntrust(fields); break; // the batch order 20603
        case 28158:
            rows = m_account->combineEntrust(fields);
            m_combinations->keepBatches(m_account->combineBatches, m_account->nextCombineBatch());
            break;
        case 28159: rows = m_account->combineWithdraw(fields); break;
        case 28169: rows = m_account->combineProcesses(fields); break;
        case 28170: rows = m_account->combineProcessRows(fields); break;
        case kPushFunction:
            m_account->subscribeFlags.push_back(fieldOf(fields, "subscribeflag"));
            {
                std::lock_guard<std::mutex> subscriptions(m_lock);
                if (fieldOf(fields, "subscribeflag") == "0")
                    m_subscribers.insert(client);
                else if (fieldOf(fields, "subscribeflag") == "2")
                    m_subscribers.erase(client);
            }
            rows = CounterAnswer{{"error_no", "error_info"}, {{"0", "订阅成功"}}};
            break;
        case kFuturesPushFunction: rows = futuresSubscription(client, fields); break;
        case 1741: rows = m_account->batchWithdraw(fields); break;
        case 405: rows = m_account->capital(); break;
        case 407: rows = m_account->shareholderRows(); break; // the shareholder accounts
        case 7761: { // the price steps of Hong Kong shares, by price band
            struct Band {
                const char* begin;
                const char* end;
                const char* step;
            };
            static const Band kBands[] = {
                {"0.010", "0.250", "0.001"},      {"0.250", "0.500", "0.005"},     {"0.500", "10.000", "0.010"},
                {"10.000", "20.000", "0.020"},    {"20.000", "100.000", "0.050"},  {"100.000", "200.000", "0.100"},
                {"200.000", "500.000", "0.200"},  {"500.000", "1000.000", "0.500"}, {"1000.000", "2000.000", "1.000"},
                {"2000.000", "5000.000", "2.000"}, {"5000.000", "9995.000", "5.000"}};
            rows = CounterAnswer{{"error_no", "begin_price", "end_price", "step_price", "spread_type"}, {}};
            for (const Band& band : kBands)
                rows.rows.push_back({"0", band.begin, band.end, band.step, "01"});
            break;
        }
        case 28141: // the instruction orders
            rows = CounterAnswer{{"error_no", "direct_no", "audit_status", "trade_unit"}, {}};
            for (const auto& [direct, audit] : m_account->directOrders)
                rows.rows.push_back({"0", direct, audit, m_account->tradeUnit});
            break;
        case 403:
            if (std::string code = fieldOf(fields, "stock_code"); !code.empty())
                m_account->holdingCodesAsked.push_back(code);
            rows = m_account->holdingRows();
            break;
        case 401:
            if (std::string number = fieldOf(fields, "locate_entrust_no"); !number.empty())
                m_account->locatedOrders.push_back(number);
            rows = locateOrders(m_account->orderRows(), fields);
            break;
        case 402:
        case 411: rows = m_account->dealRows(); break;
        case 452:
            rows = CounterAnswer{{"error_no", "money_type", "bank_no", "bank_name", "bank_account"},
                                 {{"0", "0", "1", "工商银行", "6222000011112222"}}};
            break;
        case 415:
            rows = CounterAnswer{{"error_no", "id_kind", "id_no", "address", "mobiletelephone"},
                                 {{"0", "0", "110101199001011234", "北京", "13800000000"}}};
            break;
        case 500:
        case 501:
        case 502:
            rows = CounterAnswer{{"error_no", "error_info", "serial_no"}, {{"0", "转账成功", "88"}}};
            break;
        default:
            if (function == 1503) // positions: their last prices and profits of the moment
                followContracts();
            if (!m_funds->answer(function, fields, rows, *m_account) && !m_futures->answer(function, fields, rows) &&
                !m_conditional->answer(function, fields, *m_account, rows) &&
                !m_combinations->answer(function, fields, rows))
                protocolError = "功能号" + std::to_string(function) + "不支持";
            else if (function == 1004 && !isErrorAnswer(rows) && !rows.rows.empty() && rows.rows[0].size() > 2)
                scheduleFill(true, rows.rows[0][2], std::atol(fieldOf(fields, "entrust_amount").c_str()));
        }
        // Stock orders this request left open (single, batch or combination) may fill later by
        // the switch.
        for (size_t at = ordersBefore; at < m_account->orders.size(); ++at)
            if (m_account->orders[at].status == '2')
                scheduleFill(false, m_account->orders[at].entrustNo, m_account->orders[at].amount);
        saveAccount();
        saveDesks();
    }

    if (protocolError.empty() && isListFunction(function) && !isErrorAnswer(rows)) {
        std::string position = fieldOf(fields, "position_str");
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_positions[function].push_back(position);
        }
        rows = pageOf(rows, position, fieldOf(fields, "request_num"),
                      !faults.shortAtPosition.empty() && position == faults.shortAtPosition);
    }

    quib_set_header_value(answer.handle, 0, function);
    quib_set_header_value(answer.handle, 1, 0);
    quib_set_header_value(answer.handle, 2, session ? 1 : -1);
    quib_set_header_value(answer.handle, 3, session ? session : -1);
    quib_set_header_value(answer.handle, 6, readable ? request.header(6) : 0);
    if (!protocolError.empty()) {
        quib_set_header_value(answer.handle, 4, -1);
        answer.text("errormessage", protocolError);
    } else {
        quib_set_header_value(answer.handle, 4, 0);
        if (haveRows) {
            answer.text("jyans", "mxans");
            // The stock push subscription's answer has the push header: packet type 0 (an
            // answer). The futures subscription is answered as any request.
            std::string inner = std::string(function == kPushFunction ? 26 : 19, '\0') +
                                crateform::packRows(rows.columns, rows.rows);
            inner[0] = 1;
            quib_push_back_proto_unit(answer.handle, 3, "mxans", inner.data(),
                                      static_cast<int>(inner.size()));
        }
    }

    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_faults.dropAnswers > 0) {
            --m_faults.dropAnswers;
            MXLOG_INFO(logger(), "answer to function %d dropped on request", function);
            return;
        }
    }
    peerkit::PeerMessage out;
    out.messageId = message.messageId | kAnswerFlag;
    out.body = serialBytes(serial) + answer.compose();
    peer.send(client, out);
    if (faults.duplicateAnswers)
        peer.send(client, out);
}

size_t CounterPeer::subscribers() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_subscribers.size();
}

void CounterPeer::push(int messageType, const CounterAnswer& rows, int function)
{
    Message message;
    quib_set_header_value(message.handle, 0, function);
    quib_set_header_value(message.handle, 4, 0);
    message.text("jyans", "mxans");
    std::string inner;
    if (function == kFuturesPushFunction) {
        // A futures push is framed as an answer and names its packet type, 5, in a unit.
        message.text("packettype", "5");
        inner = std::string(19, '\0') + crateform::packRows(rows.columns, rows.rows);
    } else {
        // The push header: byte 0 = 1, packet type 5 in byte 1, the message type in bytes 2 to 5.
        inner = std::string(26, '\0') + crateform::packRows(rows.columns, rows.rows);
        inner[1] = 5;
        for (int index = 0; index < 4; ++index)
            inner[2 + index] = static_cast<char>(static_cast<uint32_t>(messageType) >> (8 * index));
    }
    inner[0] = 1;
    quib_push_back_proto_unit(message.handle, 3, "mxans", inner.data(), static_cast<int>(inner.size()));
    peerkit::PeerMessage out;
    out.messageId = kPushFrame;
    out.body = serialBytes(0) + message.compose();
    std::set<peerkit::TcpPeer::ClientId> clients;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        clients = function == kFuturesPushFunction ? m_futuresSubscribers : m_subscribers;
    }
    for (peerkit::TcpPeer::ClientId client : clients)
        m_peer->send(client, out);
}

int CounterPeer::pushOrderState(const std::string& entrustNo, const std::string& status, long businessAmount,
                                const std::string& price)
{
    // The order's exchange, accounts and security as its rows name them (empty for an order
    // nobody placed).
    std::vector<std::string> order(6);
    {
        std::lock_guard<std::mutex> guard(m_account->lock);
        if (const Order* placed = m_account->findOrder(entrustNo))
            order = {exchangeOf(*placed), m_account->unitOf(*placed), m_account->unitOf(*placed), placed->code, m_account->nameOf(placed->code),
                     std::string(1, placed->side)};
    }
    push(1000, CounterAnswer{{"entrust_no", "exchange_type", "stock_account", "trade_unit", "stock_code",
                              "stock_name", "entrust_bs", "entrust_status", "business_amount",
                              "business_price"},
                             {{entrustNo, order[0], order[1], order[2], order[3], order[4], order[5], status,
                               std::to_string(businessAmount), price}}});
    return static_cast<int>(subscribers());
}

namespace {

std::string priceText(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

} // namespace

void CounterPeer::followMarket(const std::string& code)
{
    std::lock_guard<std::mutex> guard(m_marketLock);
    double latest = 0, previousClose = 0;
    std::string name;
    if (!m_marketSource || code.empty() || !m_marketSource(code, latest, previousClose, name) || latest <= 0)
        return;
    m_account->marketPrices[code] = latest;
    if (previousClose > 0)
        m_account->previousCloses[code] = previousClose;
    if (!name.empty()) {
        m_account->securityNames[code] = name;
        auto holding = m_account->holdings.find(code);
        if (holding != m_account->holdings.end() && holding->second.name.empty())
            holding->second.name = name;
    }
}

void CounterPeer::followMarketOf(const std::string& code)
{
    std::lock_guard<std::mutex> guard(m_account->lock);
    followMarket(code);
}

void CounterPeer::followMarketOf(const std::vector<std::string>& codes)
{
    std::lock_guard<std::mutex> guard(m_account->lock);
    for (const std::string& code : codes)
        if (!m_account->marketPrices.count(code) && code.size() == 6 &&
            code.find_first_not_of("0123456789") == std::string::npos)
            followMarket(code);
}

void CounterPeer::setMarketSource(MarketSource source)
{
    std::lock_guard<std::mutex> guard(m_marketLock);
    m_marketSource = std::move(source);
}

void CounterPeer::setContractSource(ContractSource source)
{
    std::lock_guard<std::mutex> guard(m_marketLock);
    m_contractSource = std::move(source);
}

void CounterPeer::followContracts()
{
    std::vector<std::pair<std::string, double>> settlements;
    {
        std::lock_guard<std::mutex> guard(m_futures->lock);
        for (const FuturesContract& contract : m_futures->contracts)
            settlements.emplace_back(contract.code, contract.settlement);
    }
    std::map<std::string, double> ratios;
    {
        std::lock_guard<std::mutex> guard(m_marketLock);
        if (!m_contractSource)
            return;
        for (const auto& [code, settlement] : settlements)
            if (double ratio = 0; settlement > 0 && m_contractSource(code, ratio) && ratio > 0)
                ratios[code] = ratio;
    }
    std::lock_guard<std::mutex> guard(m_futures->lock);
    for (FuturesContract& contract : m_futures->contracts) {
        auto found = ratios.find(contract.code);
        const double step = std::atof(contract.step.c_str());
        if (found != ratios.end() && step > 0)
            contract.price = std::round(contract.settlement * found->second / step) * step;
    }
}

bool CounterPeer::fillOrder(const std::string& entrustNo, long amount)
{
    Order after;
    Deal deal;
    {
        std::lock_guard<std::mutex> guard(m_account->lock);
        if (!m_account->fillPart(entrustNo, amount, after, deal))
            return false;
        saveAccount();
    }
    pushFill(after, deal);
    return true;
}

void CounterPeer::pushFill(const Order& after, const Deal& deal)
{
    const std::string price = priceText(deal.price);
    // The order's state carries what it has filled so far at their average price.
    pushOrderState(after.entrustNo, std::string(1, after.status), after.filled, priceText(averageFillPrice(after)));
    std::string account, unit, name;
    {
        std::lock_guard<std::mutex> guard(m_account->lock);
        account = m_account->unitOf(after);
        unit = account;
        name = m_account->nameOf(deal.code);
    }
    push(1001, CounterAnswer{{"business_no", "entrust_no", "exchange_type", "stock_account", "trade_unit",
                              "stock_code", "stock_name", "entrust_bs", "business_price", "business_amount",
                              "business_balance", "business_time", "real_type", "real_status"},
                             {{deal.dealNo, deal.entrustNo, exchangeOf(after), account, unit, deal.code, name,
                               std::string(1, after.side), price, std::to_string(deal.amount),
                               priceText(deal.price * static_cast<double>(deal.amount)), deal.time, "0", "0"}}});
}

bool CounterPeer::fillWhenReached(const std::string& entrustNo, long amount)
{
    Order after;
    Deal deal;
    {
        std::lock_guard<std::mutex> guard(m_account->lock);
        beginMarketDay();
        const Order* order = m_account->findOrder(entrustNo);
        if (!order || (order->status != '2' && order->status != '7'))
            return true; // withdrawn, done or expired meanwhile: nothing waits
        followMarket(order->code);
        double at = 0;
        if (!m_account->marketReaches(*order, at))
            return false;
        if (!m_account->fillPart(entrustNo, amount, after, deal, at))
            return true;
        saveAccount();
    }
    pushFill(after, deal);
    return true;
}

void CounterPeer::keepAccount(const std::string& documentName)
{
    std::lock_guard<std::mutex> guard(m_account->lock);
    m_accountDocument = std::make_unique<peerkit::PeerStateDocument>(documentName);
    const std::string kept = m_accountDocument->read();
    std::string why;
    if (!kept.empty() && !m_account->restore(kept, why))
        m_accountDocument->setAside(why);
    m_savedAccount = kept;
    {
        std::lock_guard<std::mutex> desks(m_desksLock);
        auto keep = [](KeptDesk& desk, const char* name, std::mutex& lock, auto& state) {
            desk.document = std::make_unique<peerkit::PeerStateDocument>(name);
            desk.saved = desk.document->read();
            std::lock_guard<std::mutex> guard(lock);
            std::string why;
            if (!desk.saved.empty() && !state.restore(desk.saved, why))
                desk.document->setAside(why);
        };
        keep(m_keptFunds, "counter-funds.json", m_funds->lock, *m_funds);
        keep(m_keptFutures, "counter-futures.json", m_futures->lock, *m_futures);
    }
    beginMarketDay();
    saveAccount();
    saveDesks();
}

void CounterPeer::beginMarketDay()
{
    if (!m_accountDocument)
        return;
    uint32_t date = 0, time = 0;
    beijingMinuteClock(peerkit::marketNowMs(), date, time);
    if (m_account->beginDay(std::to_string(date)))
        MXLOG_INFO(logger(), "trading day %u begins: the last one settled", date);
    {
        std::lock_guard<std::mutex> guard(m_funds->lock);
        m_funds->beginDay(std::to_string(date));
    }
    std::lock_guard<std::mutex> guard(m_futures->lock);
    m_futures->beginDay(std::to_string(date));
}

void CounterPeer::saveDesks()
{
    std::lock_guard<std::mutex> desks(m_desksLock);
    auto save = [](KeptDesk& desk, std::mutex& lock, const auto& state) {
        if (!desk.document || !desk.document->kept())
            return;
        std::string text;
        {
            std::lock_guard<std::mutex> guard(lock);
            text = state.stateText();
        }
        if (text != desk.saved && desk.document->write(text))
            desk.saved = std::move(text);
    };
    save(m_keptFunds, m_funds->lock, *m_funds);
    save(m_keptFutures, m_futures->lock, *m_futures);
}

void CounterPeer::saveAccount()
{
    if (!m_accountDocument || !m_accountDocument->kept())
        return;
    std::string text = m_account->stateText();
    if (text != m_savedAccount && m_accountDocument->write(text))
        m_savedAccount = std::move(text);
}

bool CounterPeer::openCombinationFile(const std::string& path)
{
    if (!m_combinations->open(path))
        return false;
    std::lock_guard<std::mutex> guard(m_account->lock);
    int next = m_account->nextCombineBatch();
    if (!m_combinations->loadBatches(m_account->combineBatches, next))
        return false;
    m_account->setNextCombineBatch(next);
    return true;
}

void CounterPeer::setStockFillAfterMs(int milliseconds)
{
    {
        // With the switch every order waits for it, so each fill is pushed.
        std::lock_guard<std::mutex> guard(m_account->lock);
        m_account->fillAtEntry = milliseconds <= 0;
    }
    std::lock_guard<std::mutex> guard(m_fillLock);
    m_stockFillAfterMs = milliseconds;
    startFillThread();
}

int CounterPeer::setMarketPrice(const std::string& code, double price)
{
    std::lock_guard<std::mutex> guard(m_account->lock);
    m_account->marketPrices[code] = price;
    return m_conditional->watch(*m_account);
}

void CounterPeer::setSecurity(const std::string& code, const std::string& name, double price)
{
    if (price <= 0)
        return;
    std::lock_guard<std::mutex> guard(m_account->lock);
    const auto known = m_account->marketPrices.find(code);
    const double before = known != m_account->marketPrices.end() ? known->second : 0;
    m_account->marketPrices[code] = price;
    m_account->securityNames[code] = name;
    auto holding = m_account->holdings.find(code);
    if (holding != m_account->holdings.end()) {
        holding->second.name = name;
        if (before > 0)
            holding->second.costPrice = std::round(holding->second.costPrice * price / before * 1000) / 1000;
    }
}

namespace {
std::mutex g_dataFolderLock;
std::string g_dataFolder;
} // namespace

void setCounterDataFolder(const std::string& folder)
{
    std::lock_guard<std::mutex> guard(g_dataFolderLock);
    g_dataFolder = folder;
}

std::map<std::string, QuotedSecurity> CounterPeer::quotedSecurities()
{
    std::lock_guard<std::mutex> guard(m_account->lock);
    for (const auto& [code, price] : std::map<std::string, double>(m_account->marketPrices))
        followMarket(code);
    std::map<std::string, QuotedSecurity> securities;
    for (const auto& [code, price] : m_account->marketPrices) {
        QuotedSecurity quoted{price, m_account->nameOf(code)};
        quoted.decimals = priceDecimalsOf(code);
        auto close = m_account->previousCloses.find(code);
        quoted.previousClose = close != m_account->previousCloses.end() ? close->second : price;
        securities[code] = quoted;
    }
    return securities;
}

std::map<std::string, QuotedSecurity> CounterPeer::quotedContracts()
{
    followContracts();
    std::lock_guard<std::mutex> guard(m_futures->lock);
    std::map<std::string, QuotedSecurity> contracts;
    for (const FuturesContract& contract : m_futures->contracts) {
        QuotedSecurity quoted{contract.price, contract.name};
        quoted.step = std::atof(contract.step.c_str());
        size_t point = contract.step.find('.');
        quoted.decimals = point == std::string::npos ? 0 : static_cast<int>(contract.step.size() - point - 1);
        quoted.settlement = contract.settlement;
        contracts[contract.code] = quoted;
    }
    return contracts;
}

void beijingMinuteClock(uint64_t ms, uint32_t& date, uint32_t& hhmmss)
{
    uint32_t time = 0;
    TimeHelper::splitBeijing(ms, date, time); // HHMMSSmmm
    hhmmss = time / 1000;
}

namespace {

// The market's trading day at a moment and the minutes of its session elapsed then: a day
// before the moment's own date is over (the last session, as it closed).
void demoSessionAt(uint64_t ms, uint32_t& date, int& minutes)
{
    uint32_t today = 0, time = 0;
    beijingMinuteClock(ms, today, time);
    date = peerkit::marketTradingDateAt(ms);
    minutes = date < today ? peermarket::kSessionMinutes : peermarket::sessionMinutesAt(time);
}

// A price of the generated market as the quote peers show it: on the board's step, the cent of a
// stock, the thousandth of a fund or bond (the market's own figures are single-precision).
double shownPrice(const std::string& code, double price)
{
    const double scale = priceDecimalsOf(code) == 3 ? 1000.0 : 100.0;
    return std::round(price * scale) / scale;
}

// The generated market at the market clock's moment, made again when its date changes.
class DemoMarketFeed {
public:
    bool quote(const std::string& code, double& latest, double& previousClose, std::string& name)
    {
        int minutes = 0;
        std::lock_guard<std::mutex> guard(m_lock);
        refresh(minutes);
        const peermarket::Security* security = nullptr;
        for (const char* suffix : {".SH", ".SZ", ".BJ"})
            if ((security = m_market->find(code + suffix)) != nullptr && security->kind != peermarket::Index)
                break;
        if (!security || security->kind == peermarket::Index || security->kind == peermarket::Block)
            return false;
        const peermarket::Snapshot snapshot = m_market->snapshot(*security, minutes);
        latest = shownPrice(code, snapshot.latest);
        previousClose = shownPrice(code, snapshot.previousClose);
        name = security->name;
        return latest > 0;
    }
    // The day's change of an index (by its key) or a sector (by its name) so far: its latest
    // price over its previous close.
    bool dayRatio(const std::string& underlying, double& ratio)
    {
        int minutes = 0;
        std::lock_guard<std::mutex> guard(m_lock);
        refresh(minutes);
        const peermarket::Security* found = m_market->find(underlying);
        for (const peermarket::Security& security : m_market->securities())
            if (!found && security.kind == peermarket::Block && security.name == underlying)
                found = &security;
        if (!found)
            return false;
        const peermarket::Snapshot snapshot = m_market->snapshot(*found, minutes);
        if (snapshot.latest <= 0 || snapshot.previousClose <= 0)
            return false;
        ratio = snapshot.latest / snapshot.previousClose;
        return true;
    }

private:
    // The market of the market clock's trading day (made again when the date changes) and the
    // clock's minute of the session; under m_lock.
    void refresh(int& minutes)
    {
        uint32_t date = 0;
        demoSessionAt(peerkit::marketNowMs(), date, minutes);
        if (!m_market || m_market->tradingDate() != date)
            m_market = std::make_unique<peermarket::PeerMarket>(peermarket::kDemoMarketSeed, date);
    }

    std::mutex m_lock;
    std::unique_ptr<peermarket::PeerMarket> m_market;
};

} // namespace

void followDemoMarket(CounterPeer& counter)
{
    auto feed = std::make_shared<DemoMarketFeed>();
    counter.setMarketSource([feed](const std::string& code, double& latest, double& previousClose, std::string& name) {
        return feed->quote(code, latest, previousClose, name);
    });
    // The stock index future moves with its index, the commodities with their industries.
    counter.setContractSource([feed](const std::string& contract, double& ratio) {
        const char* underlying = contract == "IF2601"   ? "000300.SH"
                                 : contract == "cu2602" ? "有色金属"
                                 : contract == "m2605"  ? "农业"
                                                        : nullptr;
        return underlying && feed->dayRatio(underlying, ratio);
    });
}

void takeDemoMarketSecurities(CounterPeer& counter, uint64_t nowMs)
{
    uint32_t date = 0;
    int minutes = 0;
    demoSessionAt(nowMs, date, minutes);
    const peermarket::PeerMarket market(peermarket::kDemoMarketSeed, date);
    for (const auto& [code, quoted] : counter.quotedSecurities()) {
        const peermarket::Security* security = market.find(code + (listedInShanghai(code) ? ".SH" : ".SZ"));
        if (security)
            counter.setSecurity(code, security->name, shownPrice(code, market.snapshot(*security, minutes).latest));
    }
}

QuoteSource counterQuotes(std::shared_ptr<CounterPeer> counter)
{
    return [counter] {
        std::map<std::string, QuotedSecurity> quoted = counter->quotedSecurities();
        quoted.merge(counter->quotedContracts());
        return quoted;
    };
}

std::map<std::string, QuotedSecurity> demoMarketTable(uint64_t nowMs)
{
    uint32_t date = 0;
    int minutes = 0;
    demoSessionAt(nowMs, date, minutes);
    const peermarket::PeerMarket market(peermarket::kDemoMarketSeed, date);
    std::map<std::string, QuotedSecurity> table;
    for (const peermarket::Security& security : market.securities()) {
        if (security.kind != peermarket::Stock && security.kind != peermarket::Fund)
            continue;
        const peermarket::Snapshot snapshot = market.snapshot(security, minutes);
        QuotedSecurity listed{snapshot.latest, security.name};
        listed.previousClose = snapshot.previousClose;
        listed.decimals = priceDecimalsOf(security.code); // funds are priced to 0.001
        table.emplace(security.code, listed);
    }
    return table;
}

QuoteSource counterSecurityTable(std::shared_ptr<CounterPeer> counter)
{
    return [counter] {
        std::map<std::string, QuotedSecurity> table = demoMarketTable(peerkit::marketNowMs());
        // What the counter knows (its prices, its contracts) as it quotes it.
        for (auto& [code, quoted] : counterQuotes(counter)())
            table[code] = quoted;
        return table;
    };
}

QuoteFollower counterQuoteFollower(std::shared_ptr<CounterPeer> counter)
{
    // A security the counter does not know yet is looked up in the market when a client asks
    // for its quote (a basket's or a combination's stock).
    return [counter](const std::vector<std::string>& codes) { counter->followMarketOf(codes); };
}

void registerCounterPeer(peerkit::PeerRegistry& registry)
{
    // One counter for the life of the demo peers; its account carries over reconnections.
    auto counter = std::make_shared<CounterPeer>();
    // The demo's futures orders fill by themselves, so the client sees the counter's pushes.
    counter->setFuturesFillAfterMs(1500);
    // Its stock orders left open fill by themselves too, pushed to accounts of the auto-push.
    counter->setStockFillAfterMs(10000);
    {
        std::lock_guard<std::mutex> guard(g_dataFolderLock);
        if (!g_dataFolder.empty()) {
            // Conditional orders and combinations share the peer's one file, in tables of their own.
            counter->conditional().open(g_dataFolder + "/counter-conditional.db");
            counter->openCombinationFile(g_dataFolder + "/counter-conditional.db");
        }
    }
    takeDemoMarketSecurities(*counter, peerkit::marketNowMs());
    // Its account's day outlives the peers, in the state folder.
    counter->keepAccount();
    // From then on its prices follow the market's clock: orders fill when the market reaches them.
    followDemoMarket(*counter);
    registry.addTcp("trading", [counter](peerkit::TcpPeer& peer) { counter->install(peer); });
    registerServerLoginPeer(registry, counterQuotes(counter), counterQuoteFollower(counter),
                            counterSecurityTable(counter));
}

} // namespace counterpeer
