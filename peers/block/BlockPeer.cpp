#include "BlockPeer.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "block.pb.h"
#include "common/Convert.h"
#include "peerkit/MarketClock.h"

namespace peerblock {

using peerkit::PeerMessage;
using peerkit::TcpPeer;

namespace {

void civilFromDays(int64_t z, int& year, int& month, int& day)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(y + (month <= 2));
}

void beijingOf(uint64_t ms, uint32_t& date, uint32_t& time)
{
    const int64_t seconds = static_cast<int64_t>(ms / 1000) + 8 * 3600;
    int year, month, day;
    civilFromDays(seconds / 86400, year, month, day);
    date = static_cast<uint32_t>(year * 10000 + month * 100 + day);
    const int64_t inDay = seconds % 86400;
    time = static_cast<uint32_t>(inDay / 3600 * 10000 + inDay % 3600 / 60 * 100 + inDay % 60);
}

uint64_t nowOf(const BlockPeerOptions& options)
{
    if (options.clock)
        return options.clock();
    return peerkit::marketNowMs();
}

std::string utf8(const std::string& gbk)
{
    return Convert::gbk_2_utf8(gbk);
}

std::string serialized(const google::protobuf::MessageLite& message)
{
    std::string out;
    message.SerializeToString(&out);
    return out;
}

// Keys without their market ending ("880001.BK" and "880001" both name the sector).
std::string keyOf(const std::string& code)
{
    return code.find('.') == std::string::npos ? code + ".BK" : code;
}

void fillKline(blockhqtcp::KlineRecord* record, const peermarket::Bar& bar)
{
    record->set_date(bar.date);
    record->set_time(bar.time);
    record->set_open(bar.open);
    record->set_high(bar.high);
    record->set_low(bar.low);
    record->set_close(bar.close);
    record->set_amt(bar.amount);
    record->set_vol(bar.volume);
    record->set_turnoverratio(bar.turnoverRate);
}

void fillTrend(blockhqtcp::TrendRecord* record, const peermarket::Bar& bar, double previousClose,
               double& volume, double& amount)
{
    volume += static_cast<double>(bar.volume);
    amount += bar.amount;
    record->set_vol(bar.volume);
    record->set_amt(bar.amount);
    record->set_price(bar.close);
    record->set_avgprice(volume > 0 ? static_cast<float>(amount / volume) : bar.close);
    record->set_date(bar.date);
    record->set_time(bar.time);
    record->set_preclose(static_cast<float>(previousClose));
}

// The BS indicator: MA5 and MA10 of the closes, a text where they cross.
template <typename Reply>
void addIndicator(Reply& reply, const std::vector<double>& closes, const std::vector<uint64_t>& keys)
{
    blockhqtcp::SignalGroupMap* group = reply.add_signalgroupmap();
    group->set_indexname(blockhqtcp::IndexName_BS);
    blockhqtcp::SignalGroup* signals = group->mutable_signalgroup();
    std::vector<double> averages[2];
    const int spans[2] = {5, 10};
    for (int l = 0; l < 2; ++l) {
        blockhqtcp::Line* line = signals->add_lines();
        line->set_name(spans[l] == 5 ? "MA5" : "MA10");
        line->set_color(spans[l] == 5 ? "#FFFFFF" : "#FFFF00");
        line->set_isshowtitle(true);
        line->set_draw(true);
        line->set_width(1);
        double sum = 0;
        for (size_t i = 0; i < closes.size(); ++i) {
            sum += closes[i];
            if (i >= static_cast<size_t>(spans[l]))
                sum -= closes[i - spans[l]];
            const double value = sum / static_cast<double>(std::min<size_t>(i + 1, spans[l]));
            averages[l].push_back(value);
            line->add_data(value);
        }
    }
    for (size_t i = 1; i < closes.size(); ++i) {
        const bool above = averages[0][i] > averages[1][i];
        const bool wasAbove = averages[0][i - 1] > averages[1][i - 1];
        if (above == wasAbove)
            continue;
        blockhqtcp::Signal& signal = (*signals->mutable_signals())[keys[i]];
        blockhqtcp::SignalText* text = signal.add_texts();
        text->set_pos(static_cast<float>(closes[i]));
        text->set_content(utf8(above ? "金叉" : "死叉"));
        text->set_color(above ? "#FF0000" : "#00FF00");
    }
}

uint64_t signalKey(const peermarket::Bar& bar)
{
    return uint64_t{bar.date} * 10000ULL + bar.time;
}

} // namespace

BlockPeerService::BlockPeerService(BlockPeerOptions options,
                                   std::shared_ptr<const peermarket::PeerMarket> market)
    : m_options(std::move(options)), m_market(std::move(market))
{
    const auto& securities = m_market->securities();
    for (size_t i = 0; i < securities.size(); ++i)
        if (securities[i].kind == peermarket::Block)
            m_sectors.push_back(static_cast<int>(i));
}

int BlockPeerService::sessionMinutes() const
{
    uint32_t date = 0, time = 0;
    beijingOf(nowOf(m_options), date, time);
    if (date != m_market->tradingDate())
        return date > m_market->tradingDate() ? peermarket::kSessionMinutes : 0;
    return peermarket::sessionMinutesAt(time);
}

void BlockPeerService::garbleNextReplies(int count)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_garble = count;
}

size_t BlockPeerService::subscriptionCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    size_t count = 0;
    for (const auto& [client, state] : m_clients)
        count += state.subscriptions.size();
    return count;
}

size_t BlockPeerService::loginCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_logins;
}

void BlockPeerService::reply(TcpPeer& peer, uint64_t client, uint16_t messageId, uint64_t requestId,
                             std::string body) const
{
    PeerMessage message;
    message.messageId = messageId;
    message.requestId = requestId;
    message.body = std::move(body);
    bool garbage = false;
    if (messageId != blockhqtcp::MSGID_LOGIN_RSP) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_garble > 0) {
            --m_garble;
            garbage = true;
        }
    }
    if (garbage) {
        // Bytes that are no protobuf message: an unterminated length-delimited field.
        message.body = std::string("\x0a\xff\xff\xff\x0f", 5) + message.body;
    }
    if (m_options.compressReplies && message.body.size() >= m_options.compressAbove)
        peerkit::compressBody(message);
    peer.send(client, message);
}

bool BlockPeerService::admit(TcpPeer& peer, uint64_t client, const PeerMessage& message)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto found = m_clients.find(client);
        if (found != m_clients.end() && found->second.loggedIn)
            return true;
    }
    blockhqtcp::ErrorRsp error;
    error.set_code(401);
    error.set_msg(utf8("未登录"));
    reply(peer, client, blockhqtcp::MSGID_ERROR_RSP, message.requestId, serialized(error));
    return false;
}

namespace {

struct SectorRow {
    int index = 0;
    blockhqtcp::PKRecord record;
};

blockhqtcp::PKRecord sectorRecord(const peermarket::PeerMarket& market, int index, int minutes)
{
    const peermarket::Security& sector = market.securities()[static_cast<size_t>(index)];
    const peermarket::Snapshot snap = market.snapshot(sector, minutes);
    blockhqtcp::PKRecord record;
    record.set_code(sector.key());
    record.set_name(utf8(sector.name));
    record.set_preclose(static_cast<float>(snap.previousClose));
    record.set_open(static_cast<float>(snap.open));
    record.set_high(static_cast<float>(snap.high));
    record.set_low(static_cast<float>(snap.low));
    record.set_close(static_cast<float>(snap.latest));
    record.set_pxchange(static_cast<float>(snap.change));
    record.set_pxchangerate(static_cast<float>(snap.changeRatio));
    record.set_upcount(snap.rising);
    record.set_downcount(snap.falling);
    record.set_flatecount(snap.unchanged);
    record.set_totalamt(snap.amount);
    record.set_totalvol(snap.volume);
    record.set_turnoverratio(static_cast<float>(snap.turnoverRate));
    record.set_marketvalue(snap.totalMarketValue);
    record.set_circulationvalue(snap.circulatingMarketValue);
    record.set_entrustrate(static_cast<float>(snap.orderRatio));
    record.set_speedupin5miniute(static_cast<float>(snap.fiveMinuteChange));
    // Leaders and the counts at the price limits, from the constituents.
    const auto& members = market.constituents(index);
    double best = -1e9, worst = 1e9;
    uint32_t atTop = 0, atBottom = 0;
    for (int member : members) {
        const peermarket::Security& stock = market.securities()[static_cast<size_t>(member)];
        const peermarket::Snapshot s = market.snapshot(stock, minutes);
        if (s.limitUp > 0 && s.latest >= s.limitUp - 1e-9)
            ++atTop;
        if (s.limitDown > 0 && s.latest <= s.limitDown + 1e-9)
            ++atBottom;
        if (s.changeRatio > best) {
            best = s.changeRatio;
            record.set_topstockcode(stock.key());
            record.set_topstockname(utf8(stock.name));
            record.set_topstockpxchangerate(static_cast<float>(s.changeRatio));
        }
        if (s.changeRatio < worst) {
            worst = s.changeRatio;
            record.set_lowstockcode(stock.key());
            record.set_lowstockname(utf8(stock.name));
            record.set_lowstockpxchangerate(static_cast<float>(s.changeRatio));
        }
    }
    record.set_topcount(atTop);
    record.set_lowcount(atBottom);
    record.set_type(sector.kind);
    return record;
}

double sortValue(const blockhqtcp::PKRecord& r, int type)
{
    switch (type) {
    case blockhqtcp::ZHANGFU: return r.pxchangerate();
    case blockhqtcp::LINGZHANGGUZHANGFU: return r.topstockpxchangerate();
    case blockhqtcp::LINGDIEGUZHANGFU: return r.lowstockpxchangerate();
    case blockhqtcp::ZONGLIANG: return static_cast<double>(r.totalvol());
    case blockhqtcp::ZUIXINJIA: return r.close();
    case blockhqtcp::ZONGE: return r.totalamt();
    case blockhqtcp::SHANGZHANGJIASHU: return r.upcount();
    case blockhqtcp::XIADIEJIASHU: return r.downcount();
    case blockhqtcp::SUZHANG: return r.speedupin5miniute();
    case blockhqtcp::HUANSHOULV: return r.turnoverratio();
    case blockhqtcp::ZHANGTIGNSHU: return r.topcount();
    case blockhqtcp::DIETINGSHU: return r.lowcount();
    default: return 0;
    }
}

// Sorted (stable, by the key then as listed) and cut to the page; Total is the whole count.
template <typename Reply>
void fillPage(Reply& reply, std::vector<blockhqtcp::PKRecord> rows, int sortType, int direction,
              const blockhqtcp::PageReq& page)
{
    if (sortType != blockhqtcp::DEFAULT_TYPE && direction != blockhqtcp::DEFAULT_UPDOWN) {
        std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
            const double x = sortValue(a, sortType), y = sortValue(b, sortType);
            return direction == blockhqtcp::UP2DOWN ? x > y : x < y;
        });
    }
    const int64_t size = page.pagesize() > 0 ? page.pagesize() : static_cast<int64_t>(rows.size());
    const int64_t number = page.page() > 0 ? page.page() : 1;
    blockhqtcp::PageRsp* out = reply.mutable_page();
    out->set_total(static_cast<int64_t>(rows.size()));
    out->set_page(number);
    out->set_pagesize(size);
    const int64_t first = (number - 1) * size;
    for (int64_t i = first; i < first + size && i < static_cast<int64_t>(rows.size()); ++i)
        *reply.add_records() = rows[static_cast<size_t>(i)];
}

std::vector<peermarket::Bar> barsOf(const peermarket::PeerMarket& market,
                                    const peermarket::Security& security, int period, int minutes,
                                    uint32_t limit, const blockhqtcp::TimeRange& range)
{
    const int level = period >= 1 && period <= 11 ? period : 6;
    uint32_t count = limit;
    if (count == 0 && range.startdate() == 0)
        count = 300;
    return market.klineBars(security, level, minutes, count, range.startdate(), range.enddate());
}

} // namespace

void BlockPeerService::install(TcpPeer& peer)
{
    peer.on(blockhqtcp::MSGID_LOGIN_REQ, [this](TcpPeer& p, TcpPeer::ClientId client,
                                                const PeerMessage& message) {
        blockhqtcp::LoginReq request;
        blockhqtcp::LoginRsp answer;
        if (!request.ParseFromString(message.body)) {
            answer.set_code(2);
            answer.set_msg(utf8("登录消息无法解析"));
        } else if (request.token().empty() ||
                   (!m_options.token.empty() && request.token() != m_options.token)) {
            answer.set_code(1);
            answer.set_msg(utf8("行情令牌无效"));
        } else {
            answer.set_msg(utf8("登录成功"));
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_clients[client].loggedIn = answer.code() == 0;
            if (answer.code() == 0)
                ++m_logins;
        }
        reply(p, client, blockhqtcp::MSGID_LOGIN_RSP, message.requestId, serialized(answer));
    });
    peer.setLogin(blockhqtcp::MSGID_LOGIN_REQ, [this](TcpPeer& p, TcpPeer::ClientId client,
                                                      const PeerMessage& message) {
        blockhqtcp::LoginRsp answer;
        answer.set_code(-1);
        answer.set_msg(utf8("拒绝登录"));
        reply(p, client, blockhqtcp::MSGID_LOGIN_RSP, message.requestId, serialized(answer));
    });
    peer.on(blockhqtcp::MSGID_LOGOUT_REQ, [this](TcpPeer& p, TcpPeer::ClientId client,
                                                 const PeerMessage& message) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_clients.erase(client);
        }
        reply(p, client, blockhqtcp::MSGID_LOGOUT_RSP, message.requestId,
              serialized(blockhqtcp::LogoutRsp()));
    });
    // Heartbeats come back as they went (the client drops the echo).
    peer.on(blockhqtcp::MSGID_HEARTBEAT_REQ, [this](TcpPeer& p, TcpPeer::ClientId client,
                                                    const PeerMessage& message) {
        reply(p, client, blockhqtcp::MSGID_HEARTBEAT_REQ, message.requestId, std::string());
    });

    peer.on(blockhqtcp::MSGID_SORT_REQ, [this](TcpPeer& p, TcpPeer::ClientId client,
                                               const PeerMessage& message) {
        if (!admit(p, client, message))
            return;
        blockhqtcp::SortReq request;
        blockhqtcp::SortRsp answer;
        if (!request.ParseFromString(message.body)) {
            answer.set_code(400);
            answer.set_msg(utf8("请求无法解析"));
        } else {
            const int minutes = sessionMinutes();
            std::vector<blockhqtcp::PKRecord> rows;
            // A category is the market's sector group (1 region, 2 concept, 3 industry).
            for (int sector : m_sectors)
                if (request.category() == blockhqtcp::DEFAULT_CATEGORY ||
                    m_market->securities()[static_cast<size_t>(sector)].group == request.category())
                    rows.push_back(sectorRecord(*m_market, sector, minutes));
            fillPage(answer, std::move(rows), request.sorttype(), request.sortupdown(),
                     request.page());
        }
        reply(p, client, blockhqtcp::MSGID_SORT_RSP, message.requestId, serialized(answer));
    });
    peer.on(blockhqtcp::MSGID_PK_REQ, [this](TcpPeer& p, TcpPeer::ClientId client,
                                             const PeerMessage& message) {
        if (!admit(p, client, message))
            return;
        blockhqtcp::PKReq request;
        blockhqtcp::PKRsp answer;
        if (!request.ParseFromString(message.body)) {
            answer.set_code(400);
            answer.set_msg(utf8("请求无法解析"));
        } else {
            const int minutes = sessionMinutes();
            std::vector<blockhqtcp::PKRecord> rows;
            for (const std::string& code : request.codes()) {
                const int index = m_market->indexOf(keyOf(code));
                if (index >= 0 && m_market->securities()[static_cast<size_t>(index)].kind ==
                                      peermarket::Block)
                    rows.push_back(sectorRecord(*m_market, index, minutes));
            }
            fillPage(answer, std::move(rows), request.sorttype(), request.sortupdown(),
                     request.page());
        }
        reply(p, client, blockhqtcp::MSGID_PK_RSP, message.requestId, serialized(answer));
    });
    peer.on(blockhqtcp::MSGID_CONSTITUENT_STOCKS_REQ, [this](TcpPeer& p, TcpPeer::ClientId client,
                                                             const PeerMessage& message) {
        if (!admit(p, client, message))
            return;
        blockhqtcp::ConstituentStocksReq request;
        blockhqtcp::ConstituentStocksRsp answer;
        const int index = request.ParseFromString(message.body) ? m_market->indexOf(keyOf(request.code())) : -1;
        if (index < 0) {
            answer.set_code(404);
            answer.set_msg(utf8("板块不存在"));
        } else {
            const int minutes = sessionMinutes();
            const auto& members = m_market->constituents(index);
            answer.mutable_page()->set_total(static_cast<int64_t>(members.size()));
            for (int member : members) {
                const auto& stock = m_market->securities()[static_cast<size_t>(member)];
                const peermarket::Snapshot s = m_market->snapshot(stock, minutes);
                blockhqtcp::ConstituentStockRecord* record = answer.add_records();
                record->set_code(stock.key());
                record->set_name(utf8(stock.name));
                record->set_price(static_cast<float>(s.latest));
                record->set_pxchangerate(static_cast<float>(s.changeRatio));
                record->set_turnoverratio(static_cast<float>(s.turnoverRate));
            }
        }
        reply(p, client, blockhqtcp::MSGID_CONSTITUENT_STOCKS_RSP, message.requestId,
              serialized(answer));
    });

    auto klines = [this](TcpPeer& p, TcpPeer::ClientId client, const PeerMessage& message,
                         bool indicators) {
        if (!admit(p, client, message))
            return;
        blockhqtcp::KLineIndexReq request; // KLineReq is its prefix on the wire
        blockhqtcp::KLineIndexRsp answer;
        const peermarket::Security* sector =
            request.ParseFromString(message.body) ? m_market->find(keyOf(request.code())) : nullptr;
        if (!sector) {
            answer.set_code(404);
            answer.set_msg(utf8("板块不存在"));
        } else {
            const std::vector<peermarket::Bar> bars = barsOf(
                *m_market, *sector, request.period(), sessionMinutes(), request.limit(), request.range());
            std::vector<double> closes;
            std::vector<uint64_t> keys;
            for (const auto& bar : bars) {
                fillKline(answer.add_records(), bar);
                closes.push_back(bar.close);
                keys.push_back(signalKey(bar));
            }
            if (indicators && request.attachindex())
                addIndicator(answer, closes, keys);
        }
        if (indicators) {
            reply(p, client, blockhqtcp::MSGID_KLINE_INDEX_RSP, message.requestId, serialized(answer));
        } else {
            blockhqtcp::KLineRsp plain;
            plain.set_code(answer.code());
            plain.set_msg(answer.msg());
            *plain.mutable_records() = answer.records();
            reply(p, client, blockhqtcp::MSGID_KLINE_RSP, message.requestId, serialized(plain));
        }
    };
    peer.on(blockhqtcp::MSGID_KLINE_INDEX_REQ,
            [klines](TcpPeer& p, TcpPeer::ClientId c, const PeerMessage& m) { klines(p, c, m, true); });
    peer.on(blockhqtcp::MSGID_KLINE_REQ,
            [klines](TcpPeer& p, TcpPeer::ClientId c, const PeerMessage& m) { klines(p, c, m, false); });

    auto trend = [this](TcpPeer& p, TcpPeer::ClientId client, const PeerMessage& message,
                        bool indicators) {
        if (!admit(p, client, message))
            return;
        std::string code;
        bool attach = false;
        bool parsed = false;
        if (indicators) {
            blockhqtcp::TrendIndexReq request;
            parsed = request.ParseFromString(message.body);
            code = request.code();
            attach = request.attachindex();
        } else {
            blockhqtcp::TrendReq request;
            parsed = request.ParseFromString(message.body);
            code = request.code();
        }
        blockhqtcp::TrendIndexRsp answer;
        const peermarket::Security* sector = parsed ? m_market->find(keyOf(code)) : nullptr;
        if (!sector) {
            answer.set_code(404);
            answer.set_msg(utf8("板块不存在"));
        } else {
            double volume = 0, amount = 0;
            std::vector<double> closes;
            std::vector<uint64_t> keys;
            for (const auto& bar : m_market->minuteBars(*sector, sessionMinutes())) {
                fillTrend(answer.add_records(), bar, sector->previousClose, volume, amount);
                closes.push_back(bar.close);
                keys.push_back(signalKey(bar));
            }
            if (attach)
                addIndicator(answer, closes, keys);
        }
        if (indicators) {
            reply(p, client, blockhqtcp::MSGID_TREND_INDEX_RSP, message.requestId, serialized(answer));
        } else {
            blockhqtcp::TrendRsp plain;
            plain.set_code(answer.code());
            plain.set_msg(answer.msg());
            *plain.mutable_records() = answer.records();
            reply(p, client, blockhqtcp::MSGID_TREND_RSP, message.requestId, serialized(plain));
        }
    };
    peer.on(blockhqtcp::MSGID_TREND_REQ,
            [trend](TcpPeer& p, TcpPeer::ClientId c, const PeerMessage& m) { trend(p, c, m, false); });
    peer.on(blockhqtcp::MSGID_TREND_INDEX_REQ,
            [trend](TcpPeer& p, TcpPeer::ClientId c, const PeerMessage& m) { trend(p, c, m, true); });

    peer.on(blockhqtcp::MSGID_TICK_REQ, [this](TcpPeer& p, TcpPeer::ClientId client,
                                               const PeerMessage& message) {
        if (!admit(p, client, message))
            return;
        blockhqtcp::TickReq request;
        blockhqtcp::TickRsp answer;
        const peermarket::Security* sector =
            request.ParseFromString(message.body) ? m_market->find(keyOf(request.code())) : nullptr;
        if (!sector) {
            answer.set_code(404);
            answer.set_msg(utf8("板块不存在"));
        } else {
            for (const auto& tick : m_market->ticks(*sector, sessionMinutes())) {
                blockhqtcp::TickRecord* record = answer.add_records();
                record->set_code(sector->key());
                record->set_newprice(tick.price);
                record->set_vol(tick.volume);
                record->set_count(tick.dealCount);
                record->set_time(uint64_t{m_market->tradingDate()} * 1000000000ULL +
                                 uint64_t{tick.time} * 1000ULL);
                record->set_buyorsell(static_cast<int32_t>(tick.direction));
            }
        }
        reply(p, client, blockhqtcp::MSGID_TICK_RSP, message.requestId, serialized(answer));
    });

    auto subscribe = [this](TcpPeer& p, TcpPeer::ClientId client, const PeerMessage& message,
                            bool indicators, bool cancel) {
        if (!admit(p, client, message))
            return;
        blockhqtcp::SubscribeReq request; // all four requests share these fields
        request.ParseFromString(message.body);
        bool found = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            auto& subscriptions = m_clients[client].subscriptions;
            if (!cancel) {
                subscriptions[static_cast<uint32_t>(message.requestId)] =
                    Subscription{request.code(), request.type(), request.period(), indicators};
            } else {
                for (auto it = subscriptions.begin(); it != subscriptions.end(); ++it) {
                    if (it->second.code == request.code() && it->second.type == request.type() &&
                        it->second.period == request.period() &&
                        it->second.indicators == indicators) {
                        subscriptions.erase(it);
                        found = true;
                        break;
                    }
                }
            }
        }
        if (!cancel)
            return;
        if (indicators) {
            blockhqtcp::CancelSubscribeIndexRsp answer;
            if (!found) {
                answer.set_code(404);
                answer.set_msg(utf8("没有这个订阅"));
            }
            reply(p, client, blockhqtcp::MSGID_CANCEL_SUBSCRIBE_INDEX_RSP, message.requestId,
                  serialized(answer));
        } else {
            reply(p, client, blockhqtcp::MSGID_CANCEL_SUBSCRIBE_RSP, message.requestId,
                  serialized(blockhqtcp::CancelSubscribeRsp()));
        }
    };
    peer.on(blockhqtcp::MSGID_SUBSCRIBE_REQ, [subscribe](TcpPeer& p, TcpPeer::ClientId c,
                                                         const PeerMessage& m) { subscribe(p, c, m, false, false); });
    peer.on(blockhqtcp::MSGID_CANCEL_SUBSCRIBE_REQ, [subscribe](TcpPeer& p, TcpPeer::ClientId c,
                                                                const PeerMessage& m) { subscribe(p, c, m, false, true); });
    peer.on(blockhqtcp::MSGID_SUBSCRIBE_INDEX_REQ, [subscribe](TcpPeer& p, TcpPeer::ClientId c,
                                                               const PeerMessage& m) { subscribe(p, c, m, true, false); });
    peer.on(blockhqtcp::MSGID_CANCEL_SUBSCRIBE_INDEX_REQ, [subscribe](TcpPeer& p, TcpPeer::ClientId c,
                                                                      const PeerMessage& m) { subscribe(p, c, m, true, true); });
    peer.addTimer(m_options.pushIntervalMs, [this](TcpPeer& p) { push(p); });
}

std::string BlockPeerService::pushBody(const Subscription& subscription) const
{
    const int minutes = sessionMinutes();
    const int index = m_market->indexOf(keyOf(subscription.code));
    if (index < 0)
        return std::string();
    const peermarket::Security& sector = m_market->securities()[static_cast<size_t>(index)];
    if (subscription.type == blockhqtcp::PK) {
        blockhqtcp::SubscribePKRsp answer;
        *answer.add_records() = sectorRecord(*m_market, index, minutes);
        return serialized(answer);
    }
    if (subscription.type == blockhqtcp::KLINE) {
        const std::vector<peermarket::Bar> bars =
            barsOf(*m_market, sector, subscription.period, minutes, 20, blockhqtcp::TimeRange());
        if (subscription.indicators) {
            blockhqtcp::PushKLineIndexRsp answer;
            std::vector<double> closes;
            std::vector<uint64_t> keys;
            for (const auto& bar : bars) {
                fillKline(answer.add_records(), bar);
                closes.push_back(bar.close);
                keys.push_back(signalKey(bar));
            }
            addIndicator(answer, closes, keys);
            return serialized(answer);
        }
        blockhqtcp::SubscribeKLineRsp answer;
        if (!bars.empty())
            fillKline(answer.add_records(), bars.back());
        answer.set_period(static_cast<blockhqtcp::PERIOD>(subscription.period));
        return serialized(answer);
    }
    if (subscription.type == blockhqtcp::TREND) {
        const std::vector<peermarket::Bar> bars = m_market->minuteBars(sector, minutes);
        double volume = 0, amount = 0;
        if (subscription.indicators) {
            blockhqtcp::PushTrendIndexRsp answer;
            std::vector<double> closes;
            std::vector<uint64_t> keys;
            for (const auto& bar : bars) {
                fillTrend(answer.add_records(), bar, sector.previousClose, volume, amount);
                closes.push_back(bar.close);
                keys.push_back(signalKey(bar));
            }
            addIndicator(answer, closes, keys);
            return serialized(answer);
        }
        blockhqtcp::SubscribeTrendRsp answer;
        blockhqtcp::TrendRecord last;
        for (const auto& bar : bars)
            fillTrend(&last, bar, sector.previousClose, volume, amount);
        if (!bars.empty())
            *answer.add_records() = last;
        return serialized(answer);
    }
    if (subscription.type == blockhqtcp::TICK) {
        blockhqtcp::SubscribeTickRsp answer;
        const auto ticks = m_market->ticks(sector, minutes);
        for (size_t i = ticks.size() >= 4 ? ticks.size() - 4 : 0; i < ticks.size(); ++i) {
            blockhqtcp::TickRecord* record = answer.add_records();
            record->set_code(sector.key());
            record->set_newprice(ticks[i].price);
            record->set_vol(ticks[i].volume);
            record->set_count(ticks[i].dealCount);
            record->set_time(uint64_t{m_market->tradingDate()} * 1000000000ULL +
                             uint64_t{ticks[i].time} * 1000ULL);
            record->set_buyorsell(static_cast<int32_t>(ticks[i].direction));
        }
        return serialized(answer);
    }
    return std::string();
}

void BlockPeerService::push(TcpPeer& peer)
{
    std::vector<std::pair<uint64_t, std::pair<uint32_t, Subscription>>> work;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& [client, state] : m_clients)
            for (const auto& [requestId, subscription] : state.subscriptions)
                work.push_back({client, {requestId, subscription}});
    }
    for (const auto& [client, item] : work) {
        const Subscription& subscription = item.second;
        uint16_t messageId = 0;
        switch (subscription.type) {
        case blockhqtcp::PK: messageId = blockhqtcp::MSGID_SUBSCRIBE_PK_RSP; break;
        case blockhqtcp::KLINE:
            messageId = subscription.indicators ? blockhqtcp::MSGID_PUSH_KLINE_INDEX_RSP
                                                : blockhqtcp::MSGID_SUBSCRIBE_KLINE_RSP;
            break;
        case blockhqtcp::TREND:
            messageId = subscription.indicators ? blockhqtcp::MSGID_PUSH_TREND_INDEX_RSP
                                                : blockhqtcp::MSGID_SUBSCRIBE_TREND_RSP;
            break;
        case blockhqtcp::TICK: messageId = blockhqtcp::MSGID_SUBSCRIBE_TICK_RSP; break;
        default: continue;
        }
        reply(peer, client, messageId, item.first, pushBody(subscription));
    }
}

std::shared_ptr<BlockPeerService> setupBlockPeer(TcpPeer& peer, BlockPeerOptions options)
{
    const uint32_t date = options.clock ? peerkit::beijingDateOf(options.clock()) : peerkit::marketTradingDate();
    auto market = std::make_shared<const peermarket::PeerMarket>(options.seed, date);
    auto service = std::make_shared<BlockPeerService>(std::move(options), std::move(market));
    service->install(peer);
    return service;
}

void registerBlockPeer(peerkit::PeerRegistry& registry)
{
    registry.addTcp("sector", [](TcpPeer& peer) {
        // The service lives as long as the program: the peer's handlers hold it.
        static std::vector<std::shared_ptr<BlockPeerService>> services;
        services.push_back(setupBlockPeer(peer));
    });
}

} // namespace peerblock
