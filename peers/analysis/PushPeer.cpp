/*
 * Accepts JSON logins and pushes numbered notices, on a timer or on request, to the clients whose
 * login was good. The notice number alone picks the kind of notice, and together with the market
 * and the elapsed minutes it fixes the texts; noticeBody then turns them into UTF-8 JSON. The
 * service's mutex guards the clients, the recorded logins and the next notice number. The page
 * base and the timer interval are settings of the whole program, shared by its services.
 */
#include "PushPeer.h"
#include "common/Convert.h"
#include "peerkit/MarketClock.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <vector>

namespace peerpush {

using peerkit::PeerMessage;
using peerkit::TcpPeer;

namespace {

// The text of a JSON string member, or empty (enough for the login's flat object).
std::string stringMember(const std::string& json, const std::string& key)
{
    // Finds only the compact spelling, with no blank around the colon and a quoted value. The
    // value ends at the next quote; escapes are not interpreted.
    const std::string marker = "\"" + key + "\":\"";
    const size_t at = json.find(marker);
    if (at == std::string::npos)
        return {};
    const size_t end = json.find('"', at + marker.size());
    return end == std::string::npos ? std::string()
                                    : json.substr(at + marker.size(), end - at - marker.size());
}

// True only for a bare number closed by a comma or brace: 12 followed by a brace passes, while a
// quoted 12, 12.5 or a missing number does not.
bool numericUserId(const std::string& json)
{
    const std::string marker = "\"userId\":";
    const size_t at = json.find(marker);
    if (at == std::string::npos)
        return false;
    size_t digits = 0;
    for (size_t i = at + marker.size();
         i < json.size() && std::isdigit(static_cast<unsigned char>(json[i])); ++i)
        ++digits;
    const size_t next = at + marker.size() + digits;
    return digits > 0 && next < json.size() && (json[next] == ',' || json[next] == '}');
}

} // namespace

namespace {
// Guards the page base, which is a string and may be replaced while a notice is being built;
// noticePageBase therefore hands out a copy.
std::mutex g_baseLock;
std::string g_noticePageBase = "http://127.0.0.1:28180";
std::atomic<int> g_noticeIntervalMs{30000};
} // namespace

// Negative values become 0, which means no timer. The value is read when a peer is set up through
// the registry, so a later change does not reach peers already running.
void setNoticeIntervalMs(int milliseconds)
{
    g_noticeIntervalMs = std::max(0, milliseconds);
}

void setNoticePageBase(const std::string& base)
{
    std::lock_guard<std::mutex> lock(g_baseLock);
    g_noticePageBase = base;
}

std::string noticePageBase()
{
    std::lock_guard<std::mutex> lock(g_baseLock);
    return g_noticePageBase;
}

// Elapsed session minutes of the market's own day at a given moment: a later date counts as a full
// session, an earlier one as none.
int sessionMinutesOf(const peermarket::PeerMarket& market, uint64_t ms)
{
    const uint32_t date = peerkit::beijingDateOf(ms);
    if (date != market.tradingDate())
        return date > market.tradingDate() ? peermarket::kSessionMinutes : 0;
    const int seconds = peerkit::beijingSecondsOf(ms);
    // Turns seconds of the day into hhmmss digits: 34260 gives 90000 + 3100 + 0 = 93100.
    const uint32_t hhmmss =
        uint32_t(seconds / 3600 * 10000 + seconds % 3600 / 60 * 100 + seconds % 60);
    return peermarket::sessionMinutesAt(hhmmss);
}

// Returns the stock with the largest move in either direction, with its sign. On a tie the first
// one found stays, and if no stock moved the pointer is null. The pointer refers to a security of
// the given market and must not be used after it is gone.
FiveMinuteMove biggestFiveMinuteMove(const peermarket::PeerMarket& market, int minutes)
{
    FiveMinuteMove found;
    if (minutes <= 0)
        return found;
    // A look through every stock's minutes: the answer of the last minute asked is kept (a turn
    // of pushes, and the notice's page, ask the same minute again and again).
    static std::mutex lock;
    static struct {
        uint64_t seed = 0;
        uint32_t date = 0;
        int minutes = -1;
        // The key is kept rather than a pointer, because another market with the same seed and
        // date has its own security objects; the hit below looks the key up in the market at hand.
        std::string key;
        double percent = 0;
    } last;
    {
        std::lock_guard<std::mutex> guard(lock);
        if (last.seed == market.seed() && last.date == market.tradingDate() &&
            last.minutes == minutes) {
            // An empty key is a remembered result too: nothing had moved in that minute, and no
            // new search is needed.
            found.stock = last.key.empty() ? nullptr : market.find(last.key);
            found.percent = found.stock ? last.percent : 0;
            return found;
        }
    }
    for (const peermarket::Security& security : market.securities()) {
        if (security.kind != peermarket::Stock || security.bShare())
            continue;
        const double move = market.snapshot(security, minutes).fiveMinuteChange;
        if (std::fabs(move) > std::fabs(found.percent)) {
            found.stock = &security;
            found.percent = move;
        }
    }
    // The lock was free during the search, so two threads may both search the same minute; they
    // store the same result.
    std::lock_guard<std::mutex> guard(lock);
    last.seed = market.seed();
    last.date = market.tradingDate();
    last.minutes = minutes;
    last.key = found.stock ? found.stock->key() : std::string();
    last.percent = found.percent;
    return found;
}

PushNotice pushNotice(int n, const peermarket::PeerMarket& market, int minutes)
{
    // Notices 0-2 of every six: "公告" (a company's announcement, named and coded as the market
    // has it) in columns 7, 5, 1. Then the kinds the client shows differently: a decision warning
    // (column 29) of 600519.SH with no page, so the pop-up offers the security; a watch notice
    // (column 15) of the stock that moved most in the last five minutes, captioned by its title; a
    // research report (title type 100077) that marks its tool-bar button. Securities are named as
    // the demo market names them. Texts in GBK.
    auto name = [&](const char* key) {
        const peermarket::Security* security = market.find(key);
        return security ? security->name : std::string(key);
    };
    auto sector = [&](const char* key) {
        const peermarket::Security* security = market.find(key);
        const peermarket::Security* industry = security ? market.industryOf(*security) : nullptr;
        // Used when the security or its industry is missing from the market, so the title still
        // reads as a sentence.
        return industry ? industry->name : std::string("行业");
    };
    PushNotice notice;
    // Defaults for the cases below, which override what differs. Title and content start empty,
    // and a case that leaves them so produces a notice that is not sent.
    notice.page = true;
    notice.security = "600000.SH";
    notice.titleType = 2;
    switch (n % 6) {
    case 0:
    case 1:
    case 2: {
        // A listed company's announcement, a company and a kind of announcement each time.
        static const char* const kinds[] = {"关于召开临时股东大会的通知", "年度业绩预告", "关于回购股份的进展公告",
                                            "董事会决议公告", "关于获得政府补助的公告", "权益分派实施公告"};
        std::vector<const peermarket::Security*> stocks;
        for (const peermarket::Security& security : market.securities())
            if (security.kind == peermarket::Stock && !security.bShare())
                stocks.push_back(&security);
        // Numbers the announcements without gaps: notices 0, 1, 2 give 0, 1, 2 and notices 6, 7, 8
        // give 3, 4, 5. Notice 8 thus takes the last of the six kinds and the stock 185 places on,
        // wrapped round the list.
        const int k = n / 6 * 3 + n % 6;
        const char* kind = kinds[k % std::size(kinds)];
        const peermarket::Security& company = *stocks[size_t(k) * 37 % stocks.size()];
        notice.column = n % 6 == 0 ? 7 : n % 6 == 1 ? 5 : 1;
        notice.columnName = "公告";
        notice.title = company.name + "：" + kind;
        notice.content = company.name + "(" + company.code + ")发布" + kind + "，详见公告全文。";
        notice.security = company.key();
        break;
    }
    case 3: {
        // Another stock each turn, 600519.SH first: one warning coming back word for word every
        // six notices read as the same message shown again.
        std::vector<const peermarket::Security*> stocks;
        // Stays 0 if 600519.SH is not in the market, and the turns then start at the first stock.
        size_t first = 0;
        for (const peermarket::Security& security : market.securities())
            if (security.kind == peermarket::Stock && !security.bShare()) {
                if (security.key() == "600519.SH")
                    first = stocks.size();
                stocks.push_back(&security);
            }
        // Leaves the texts empty, and also keeps the remainder below from dividing by zero.
        if (stocks.empty())
            break;
        // Notice 3 takes the first stock itself, notice 9 the one 53 places further, wrapping at
        // the end of the list.
        const peermarket::Security& stock = *stocks[(first + size_t(n / 6) * 53) % stocks.size()];
        notice.column = 29;
        notice.columnName = "决策预警";
        notice.title = stock.name + " 放量突破";
        notice.content = stock.name + "(" + stock.code + ") 成交放大，突破前高";
        notice.page = false;
        notice.security = stock.key();
        break;
    }
    case 4: {
        notice.column = 15;
        notice.columnName = "盯盘";
        const FiveMinuteMove move = biggestFiveMinuteMove(market, minutes);
        if (!move.stock) {
            notice.security.clear();
            break; // nothing moved yet: no watch notice
        }
        const bool up = move.percent > 0;
        char percent[32];
        // The sign is dropped because the words before the number tell the direction: -1.234 is
        // shown as a fall of 1.23%.
        std::snprintf(percent, sizeof percent, "%.2f%%", std::fabs(move.percent));
        notice.title = "盯盘：" + move.stock->name + (up ? " 快速拉升" : " 快速下跌");
        notice.content = move.stock->name + "(" + move.stock->code + ") 5 分钟" +
                         (up ? "涨幅 " : "跌幅 ") + percent;
        notice.security = move.stock->key();
        break;
    }
    default:
        notice.column = 1;
        notice.columnName = "研报分析";
        notice.title = "新研报：" + sector("600036.SH") + "季度展望";
        notice.content = "3 家机构更新了" + sector("600036.SH") + "评级";
        notice.security = "600036.SH";
        notice.titleType = 100077;
        break;
    }
    return notice;
}

PushPeerService::PushPeerService(PushPeerOptions options) : m_options(std::move(options))
{
    // Reads m_options, since the parameter has already been moved from. The trading day is fixed
    // here for the life of the service.
    const uint32_t date =
        m_options.clock ? peerkit::beijingDateOf(m_options.clock()) : peerkit::marketTradingDate();
    m_market = std::make_shared<const peermarket::PeerMarket>(m_options.seed, date);
}

int PushPeerService::sessionMinutes() const
{
    return sessionMinutesOf(*m_market,
                            m_options.clock ? m_options.clock() : peerkit::marketNowMs());
}

std::string PushPeerService::noticeBody(int n) const
{
    // UTF-8 texts. The watch notice's page shows the market of its minute.
    const int minutes = sessionMinutes();
    // The same minutes go into the notice and into its page address, so the page can look for the
    // same move even if it is opened later.
    const PushNotice notice = pushNotice(n, *m_market, minutes);
    // Tells pushNotices to skip this number.
    if (notice.title.empty() && notice.content.empty())
        return {};
    std::string url = notice.page ? noticePageBase() + "/notice/" + std::to_string(n) : "";
    if (notice.page && notice.column == 15)
        url += "?minute=" + std::to_string(minutes);
    // Column name, title and content are GBK and are converted one by one; the remaining members
    // go in as they are.
    std::string body = std::string("{\"data\":{\"columnName\":\"") + Convert::gbk_2_utf8(notice.columnName) +
                       "\",\"title\":\"" + Convert::gbk_2_utf8(notice.title) + "\",\"content\":\"" +
                       Convert::gbk_2_utf8(notice.content) + "\",\"columnId\":" + std::to_string(notice.column) +
                       ",\"url\":\"" + url + "\",\"stockExchangeCode\":\"" + notice.security +
                       "\",\"titleType\":" + std::to_string(notice.titleType);
    // Notices 2, 5, 8 and so on carry this extra member, so a client meets messages both with and
    // without it.
    if (n % 3 == 2)
        body += ",\"extendJson\":{\"soundSwitch\":0}";
    body += "}}";
    return body;
}

size_t PushPeerService::loggedIn() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_clients.size();
}

std::vector<std::string> PushPeerService::logins() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_logins;
}

// Sends the next count notices to the logged-in clients. Disconnected clients are removed here, so
// loggedIn may still count them until the next call.
void PushPeerService::pushNotices(TcpPeer& peer, int count)
{
    std::vector<TcpPeer::ClientId> clients;
    int first = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto open = peer.clients();
        m_clients.erase(std::remove_if(m_clients.begin(), m_clients.end(),
                                       [&](TcpPeer::ClientId id) {
                                           return std::find(open.begin(), open.end(), id) ==
                                                  open.end();
                                       }),
                        m_clients.end());
        // Clients and numbers are taken in one locked step, so two calls at the same time never
        // send the same number. Sending then runs without the lock. A number is used up even if
        // its notice is skipped or nobody is connected.
        clients = m_clients;
        first = m_next;
        m_next += count;
    }
    for (int n = first; n < first + count; ++n) {
        std::string body;
        // Read for each notice, so a change of form takes effect in the middle of a run.
        switch (form.load()) {
        case NoticeForm::Good:
            body = noticeBody(n);
            if (body.empty())
                continue; // a notice without texts is not sent
            break;
        case NoticeForm::NotJson:
            body = "<html>push</html>";
            break;
        case NoticeForm::DataArray:
            body = "{\"data\":[1,2]}";
            break;
        case NoticeForm::NotUtf8:
            body = "{\"data\":{\"title\":\"\xB9\xAB\xB8\xE6\",\"columnId\":7}}"; // GBK bytes
            break;
        }
        for (TcpPeer::ClientId client : clients)
            peer.send(client, PeerMessage::make(0, body));
    }
}

// The handlers and the timer keep a plain pointer to the service, so the owner must hold on to it
// while the peer runs.
void PushPeerService::install(TcpPeer& peer)
{
    peer.setLogin(100, [](TcpPeer& p, TcpPeer::ClientId client, const PeerMessage& m) {
        p.send(client, PeerMessage::make(101, R"({"retCode":-1})", m.requestId));
    });
    peer.on(100, [this](TcpPeer& p, TcpPeer::ClientId client, const PeerMessage& m) {
        const std::string token = stringMember(m.body, "token");
        // Needs a numeric user id and a token and device id that are not empty. With no token set
        // in the options any such token will do; otherwise it must be equal.
        const bool good = numericUserId(m.body) && !token.empty() &&
                          !stringMember(m.body, "deviceId").empty() &&
                          (m_options.token.empty() || token == m_options.token);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Refused logins are recorded as well, so logins shows everything that was sent, while
            // only good ones receive notices.
            m_logins.push_back(m.body);
            if (good)
                m_clients.push_back(client);
        }
        p.send(client, PeerMessage::make(101, good ? R"({"retCode":0})" : R"({"retCode":401})",
                                         m.requestId));
    });
    // Taken in without an answer.
    peer.on(120, [](TcpPeer&, TcpPeer::ClientId, const PeerMessage&) {});
    // With an interval of 0 there is no timer, and notices go out only when pushNotices is called.
    if (m_options.noticeIntervalMs > 0)
        peer.addTimer(m_options.noticeIntervalMs, [this](TcpPeer& p) { pushNotices(p, 1); });
}

std::shared_ptr<PushPeerService> setupPushPeer(TcpPeer& peer, PushPeerOptions options)
{
    auto service = std::make_shared<PushPeerService>(std::move(options));
    peer.setFramer(peerkit::analysisFramer());
    service->install(peer);
    return service;
}

void registerPushPeer(peerkit::PeerRegistry& registry)
{
    registry.addTcp("push", [](TcpPeer& peer) {
        // Keeps the services until the program ends, because the handlers do not own them.
        static std::vector<std::shared_ptr<PushPeerService>> services;
        PushPeerOptions options;
        // Read inside the callback, so what counts is the interval set when the peer is set up,
        // not when it was registered.
        options.noticeIntervalMs = g_noticeIntervalMs;
        services.push_back(setupPushPeer(peer, options));
    });
}

} // namespace peerpush
