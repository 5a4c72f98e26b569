/*
 * Answers logins, subscriptions and history requests with big-endian bodies computed from a
 * generated market, and pushes today's figures to subscribers on a timer. A request or a timer
 * turn asks for a body, which comes from the cache or is computed there, then passes through the
 * switch that falsifies list counts, and is sent plain or compressed. Subscriptions, cached bodies
 * and computations have a mutex each. The cache mutex is not held while a body is computed,
 * because computing strengths asks the cache again for the trend and closing counts it adds up.
 */
#include "AnalysisPeer.h"
#include "peerkit/MarketClock.h"

#include <chrono>
#include <algorithm>
#include <cmath>

namespace peeranalysis {

using peerkit::PeerMessage;
using peerkit::TcpPeer;

namespace {

// Bands of change as the distribution diagram reads them, from the rises down to the falls:
// above 9 %, 8..9 %, ... 0..1 %, then -1..0 %, ... below -9 % (20 bands of one percent, the
// outer two open). An unchanged security is in no band, as it is in neither total.
constexpr int kBands = 20;

// High byte first; bits above the low 16 are dropped.
void putU16(std::string& out, uint32_t v)
{
    out.push_back(static_cast<char>(v >> 8));
    out.push_back(static_cast<char>(v));
}
void putI32(std::string& out, int32_t value)
{
    // The shifts work on the unsigned value, so a negative number goes out as its two's complement
    // bytes.
    const auto v = static_cast<uint32_t>(value);
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>(v >> shift));
}
void putI64(std::string& out, int64_t value)
{
    const auto v = static_cast<uint64_t>(value);
    for (int shift = 56; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>(v >> shift));
}
// Reads up to eight bytes, high byte first. Where the body ends early, only the bytes present are
// shifted in, without padding, so an empty body reads as 0 and the caller needs no length check.
uint64_t readI64(const std::string& body, size_t at)
{
    uint64_t v = 0;
    for (size_t i = 0; i < 8 && at + i < body.size(); ++i)
        v = (v << 8) | static_cast<unsigned char>(body[at + i]);
    return v;
}

// Puts date, time and three zero digits of milliseconds side by side as decimal digits: 20240605
// and 93000 give 20240605093000000. The date is widened before multiplying, as the product does
// not fit 32 bits. Dividing by 1000000000 gives the date back, which is how the request handlers
// read it.
int64_t timeValue(uint32_t date, uint32_t hhmmss)
{
    return static_cast<int64_t>(date) * 1000000000ll + static_cast<int64_t>(hhmmss) * 1000ll;
}

// Turns days since 1970-01-01 into a calendar date. Years are counted from 1 March, so a leap day
// falls at the end of a year and the month lengths follow one formula. Day 0 becomes 719468: era
// 4, day 135080 of the era, year 369 of it, day 306 of that year, which is 1 January, and so 1970.
void civilFromDays(int64_t z, int& y, int& m, int& d)
{
    z += 719468;
    // Division truncates toward zero, so negative days are moved down first to land in the era
    // before.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t year = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the March-based year before, hence the added one.
    y = static_cast<int>(year + (m <= 2));
}

// Beijing is eight hours ahead of UTC all year, so a fixed offset is enough. For ms = 0 this gives
// 19700101 and 80000, that is 08:00:00.
void beijingOf(uint64_t ms, uint32_t& date, uint32_t& time)
{
    const int64_t seconds = static_cast<int64_t>(ms / 1000) + 8 * 3600;
    int year, month, day;
    civilFromDays(seconds / 86400, year, month, day);
    date = static_cast<uint32_t>(year * 10000 + month * 100 + day);
    const int64_t inDay = seconds % 86400;
    time = static_cast<uint32_t>(inDay / 3600 * 10000 + inDay % 3600 / 60 * 100 + inDay % 60);
}

uint64_t nowMs(const AnalysisPeerOptions& options)
{
    if (options.clock)
        return options.clock();
    return peerkit::marketNowMs();
}

// Percent changes within this distance of zero count as unchanged. bandOf also takes it off before
// rounding up, so that floating-point noise above a whole percent does not move a security one
// band outward.
constexpr double kFlat = 0.000001;

// The band of a change in percent; -1 for an unchanged one.
int bandOf(double change)
{
    // A rise of 0.5 rounds up to 1 and lands in band 9, 8.5 in band 1 and 9.5 in band 0. A rise
    // over 10 would give a negative index, which the clamp puts into the open band 0.
    if (change > kFlat)
        return std::clamp(9 - static_cast<int>(std::ceil(change - kFlat)) + 1, 0, 9);
    // The falls mirror this: -0.5 lands in band 10, -9.5 in band 19, and anything deeper stays in
    // 19.
    if (change < -kFlat)
        return std::clamp(10 + static_cast<int>(std::ceil(-change - kFlat)) - 1, 10, 19);
    return -1;
}

} // namespace

AnalysisPeerService::AnalysisPeerService(AnalysisPeerOptions options,
                                         std::shared_ptr<const peermarket::PeerMarket> market)
    : m_options(std::move(options)), m_market(std::move(market))
{
}

// The market's trading day is fixed when the market is made while the clock runs on. Once the
// clock's date is later, the day counts as fully traded; on an earlier date nothing has been
// traded yet.
int AnalysisPeerService::sessionMinutes() const
{
    uint32_t date = 0, time = 0;
    beijingOf(nowMs(m_options), date, time);
    if (date != today())
        return date > today() ? peermarket::kSessionMinutes : 0;
    return peermarket::sessionMinutesAt(time);
}

std::vector<double> AnalysisPeerService::dailyChanges(uint32_t date) const
{
    std::vector<double> changes;
    for (const auto& security : m_market->securities()) {
        if (security.kind != peermarket::Stock)
            continue;
        const auto& bars = m_market->dailyBars(security);
        // Starts at the second bar because a change needs the close before it. The first day of
        // the bars therefore yields no changes, like a date that is not among them.
        for (size_t i = 1; i < bars.size(); ++i)
            if (bars[i].date == date) {
                changes.push_back((bars[i].close / bars[i - 1].close - 1.0) * 100.0);
                break;
            }
    }
    return changes;
}

std::string AnalysisPeerService::computeDistribution(uint32_t date) const
{
    std::vector<int32_t> bands(kBands, 0);
    int32_t rising = 0, falling = 0;
    uint32_t hhmmss = 150000;
    std::vector<double> changes;
    if (date == today()) {
        const int minutes = sessionMinutes();
        // The stamp is the time of the last minute traded, or 09:30:00 before the first one. The
        // market's minute times carry no seconds, hence the factor 100.
        hhmmss = minutes > 0 ? peermarket::sessionMinuteTime(minutes - 1) * 100 : 93000;
        for (const auto& security : m_market->securities()) {
            if (security.kind != peermarket::Stock)
                continue;
            const peermarket::Snapshot snap = m_market->snapshot(security, minutes);
            // Without a previous close there is no change to compute, so the security is left out
            // of the bands and both totals.
            if (snap.previousClose > 0)
                changes.push_back((snap.latest / snap.previousClose - 1.0) * 100.0);
        }
    } else {
        changes = dailyChanges(date);
    }
    // The totals use the same threshold as bandOf, so rising equals the sum of bands 0 to 9 and
    // falling the sum of bands 10 to 19.
    for (double change : changes) {
        rising += change > kFlat;
        falling += change < -kFlat;
        if (const int band = bandOf(change); band >= 0)
            ++bands[static_cast<size_t>(band)];
    }
    std::string body;
    if (changes.empty() && date != today())
        return body; // no such trading day: the all-zero record
    // Eight bytes of time and two totals of four put the band count at offset 16; distributionBody
    // passes that offset on, so the two must change together.
    putI64(body, timeValue(date, hhmmss));
    putI32(body, rising);
    putI32(body, falling);
    putU16(body, kBands);
    for (int32_t count : bands)
        putI32(body, count);
    return body;
}

std::string AnalysisPeerService::computeTrend(uint32_t date) const
{
    // One entry a minute of the day, as the trend diagram's axis has them: 09:30 (the open),
    // then the end of each minute traded so far (all 240 of a day of the history).
    const bool live = date == today();
    const int minutes = live ? sessionMinutes() : peermarket::kSessionMinutes;
    std::vector<Entry> entries;
    // Before the first minute the live trend is a list of zero entries, still with its two-byte
    // count.
    if (live && minutes == 0)
        return limitCounts(entries);
    // Today's entries are kept whatever the bars hold. A history date must first have one stock
    // with usable bars, otherwise the prepared entries are dropped and the list goes out empty.
    bool found = live;
    // One more than the minutes, for the open: a history day of 240 minutes has 241 entries.
    entries.resize(static_cast<size_t>(minutes) + 1);
    for (int m = 0; m <= minutes; ++m)
        entries[static_cast<size_t>(m)].time =
            timeValue(date, m == 0 ? 93000 : peermarket::sessionMinuteTime(m - 1) * 100);
    for (const auto& security : m_market->securities()) {
        if (security.kind != peermarket::Stock)
            continue;
        double up = 0, down = 0;
        std::vector<peermarket::Bar> bars;
        if (live) {
            const peermarket::Snapshot limits = m_market->snapshot(security, 0);
            up = limits.limitUp;
            down = limits.limitDown;
            bars = m_market->minuteBars(security, minutes);
        } else {
            const double previous = m_market->previousCloseOf(security, date);
            bars = m_market->historyMinuteBars(security, date);
            if (bars.empty() || previous <= 0)
                continue;
            // The history limits are worked out from the previous close: 10.00 with a limit of 10
            // percent gives 11.00 and 9.00.
            const double limit = security.limitPercent() / 100.0;
            up = previous * (1 + limit);
            down = previous * (1 - limit);
        }
        if (bars.empty() || up <= 0)
            continue;
        found = true;
        double low = bars.front().open;
        // Entry m belongs to bar m - 1, and entry 0 to the opening price. A stock with fewer bars
        // than minutes counts only as far as its bars reach.
        for (int m = 0; m <= minutes && static_cast<size_t>(m) <= bars.size(); ++m) {
            const double latest = m == 0 ? bars.front().open : bars[static_cast<size_t>(m) - 1].close;
            if (m > 0)
                low = std::min(low, static_cast<double>(bars[static_cast<size_t>(m) - 1].low));
            Entry& entry = entries[static_cast<size_t>(m)];
            // Half a cent of tolerance, because computed limits are not rounded to cents: from a
            // previous close of 10.03 the limit is 11.033, and a price of 11.03 must still count
            // as limit-up.
            if (latest >= up - 0.005) {
                ++entry.up;
                // Counts a stock at its upper limit that has traded below it earlier in the day,
                // by the lowest price so far. A stock that opened at the limit and never left it
                // is counted in up alone.
                entry.notOneWord += low < up - 0.005;
            }
            entry.down += latest <= down + 0.005;
        }
    }
    if (!found)
        entries.clear();
    return limitCounts(entries);
}

// Two bytes of count, then 20 bytes an entry: time, up, down, notOneWord. computeStrength reads
// the last entry from the end of this layout, so a changed field breaks it without any compile
// error.
std::string AnalysisPeerService::limitCounts(const std::vector<Entry>& entries)
{
    std::string body;
    putU16(body, static_cast<uint32_t>(entries.size()));
    for (const auto& entry : entries) {
        putI64(body, entry.time);
        putI32(body, entry.up);
        putI32(body, entry.down);
        putI32(body, entry.notOneWord);
    }
    return body;
}

// Applies the rules of computeTrend to one closing price a stock, with the day's low in place of
// the running low. A date missing from the bars, or held only by the first bar, gives zero counts.
AnalysisPeerService::Entry AnalysisPeerService::closingLimits(uint32_t date) const
{
    // The limit counts at the close of a day of the history, from its daily bars.
    Entry entry{timeValue(date, 150000), 0, 0, 0};
    for (const auto& security : m_market->securities()) {
        if (security.kind != peermarket::Stock)
            continue;
        const auto& bars = m_market->dailyBars(security);
        for (size_t i = 1; i < bars.size(); ++i)
            if (bars[i].date == date) {
                const double limit = security.limitPercent() / 100.0;
                const double up = bars[i - 1].close * (1 + limit);
                const double down = bars[i - 1].close * (1 - limit);
                if (bars[i].close >= up - 0.005) {
                    ++entry.up;
                    entry.notOneWord += bars[i].low < up - 0.005;
                }
                entry.down += bars[i].close <= down + 0.005;
                break;
            }
    }
    return entry;
}

// Writes an entry for each trading day in the range, both ends included, with sums over three
// days. The days are in one list with today last, so stepping back in the list skips weekends and
// holidays.
std::string AnalysisPeerService::computeStrength(uint32_t begin, uint32_t end) const
{
    std::vector<uint32_t> days = m_market->historyDates(1000);
    days.push_back(today());
    std::string entries;
    uint32_t count = 0;
    // The first two days of the list have no two days before them and get no entry.
    for (size_t i = 2; i < days.size(); ++i) {
        if (days[i] < begin || days[i] > end)
            continue;
        // Limit-ups and limit-downs at the close of the day and the two trading days before it
        // (today: as the session stands).
        int32_t up = 0, down = 0;
        for (int back = 0; back < 3; ++back) {
            const uint32_t day = days[i - back];
            if (day == today()) {
                const std::string body = cached('t', day, 0, [&] { return computeTrend(day); });
                // A trend without entries is only its two count bytes; today then adds nothing.
                if (body.size() >= 2 + 20) {
                    const size_t last = body.size() - 20;
                    // Each read takes eight bytes and keeps the upper four: from offset 8 of the
                    // entry that is up, from offset 12 it is down. The second read ends exactly at
                    // the end of the body.
                    up += static_cast<int32_t>(readI64(body, last + 8) >> 32);
                    down += static_cast<int32_t>(readI64(body, last + 12) >> 32);
                }
                continue;
            }
            // Only the two counts are kept for a closed day, so neighbouring entries, which share
            // two of their three days, do not go through the daily bars again.
            const std::string closing = cached('c', day, 0, [&] {
                const Entry entry = closingLimits(day);
                std::string text;
                putI32(text, entry.up);
                putI32(text, entry.down);
                return text;
            });
            up += static_cast<int32_t>(readI64(closing, 0) >> 32);
            down += static_cast<int32_t>(readI64(closing, 0) & 0xFFFFFFFFu);
        }
        putI64(entries, timeValue(days[i], 150000));
        putI32(entries, up);
        putI32(entries, down);
        ++count;
    }
    std::string body;
    putU16(body, count);
    return body + entries;
}

// Looks up, computes and stores as three separate steps. Two threads may miss the same key and
// both compute; the body stored first is then returned to both.
std::string AnalysisPeerService::cached(char kind, uint32_t first, uint32_t second,
                                        const std::function<std::string()>& compute) const
{
    // With today as one of the dates the elapsed minutes become part of the key, so a new minute
    // misses the cache and the figures are computed afresh.
    const int minutes = first == today() || second == today() ? sessionMinutes() : -1;
    const auto key = std::make_tuple(kind, first, second, minutes);
    {
        std::lock_guard<std::mutex> lock(m_cacheMutex);
        auto found = m_cache.find(key);
        if (found != m_cache.end())
            return found->second;
    }
    std::string body;
    {
        // The market's own caches are filled as it is read: one computation at a time.
        std::lock_guard<std::recursive_mutex> computing(m_computeMutex);
        body = compute();
    }
    std::lock_guard<std::mutex> lock(m_cacheMutex);
    // emplace leaves an entry that is already there untouched. The result is copied out while the
    // lock is still held.
    return m_cache.emplace(key, std::move(body)).first->second;
}

// With shortLists the count (of bands or entries) announces one more than the body holds.
std::string AnalysisPeerService::shortened(std::string body, size_t countAt) const
{
    // Works on a copy of the cached body, so switching it off takes effect with the next message.
    // A body too short to hold the count, such as an empty one, passes unchanged.
    if (!shortLists || body.size() < countAt + 2)
        return body;
    const uint32_t count = (static_cast<unsigned char>(body[countAt]) << 8 |
                            static_cast<unsigned char>(body[countAt + 1])) +
                           1;
    body[countAt] = static_cast<char>(count >> 8);
    body[countAt + 1] = static_cast<char>(count);
    return body;
}

std::string AnalysisPeerService::distributionBody(uint32_t date) const
{
    return shortened(cached('d', date, 0, [&] { return computeDistribution(date); }), 16);
}

std::string AnalysisPeerService::trendBody(uint32_t date) const
{
    return shortened(cached('t', date, 0, [&] { return computeTrend(date); }), 0);
}

std::string AnalysisPeerService::strengthBody(uint32_t begin, uint32_t end) const
{
    return shortened(cached('s', begin, end, [&] { return computeStrength(begin, end); }), 0);
}

size_t AnalysisPeerService::subscriptionCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_subscriptions.size();
}

// Subscribed figures and history answers go through here, so the body switches apply to them;
// login and unsubscribe answers are sent directly and are not touched by those switches.
void AnalysisPeerService::send(TcpPeer& peer, TcpPeer::ClientId client, uint32_t messageId,
                               uint64_t requestId, std::string body)
{
    PeerMessage message =
        PeerMessage::make(messageId, emptyBodies ? std::string() : std::move(body), requestId);
    if (compress && !message.body.empty()) {
        peerkit::compressBody(message);
        // Added after compressing, so only the announced length is false and the compressed bytes
        // stay as they were.
        message.inflatedLength += static_cast<uint32_t>(lyingInflatedBy.load());
    }
    peer.send(client, message);
}

// Works on a copy of the subscriptions, so that computing and sending do not hold up the handlers
// that add or remove them. Subscriptions of clients no longer connected are dropped here, on the
// next turn, and erasing from the set leaves the loop over the copy undisturbed.
void AnalysisPeerService::push(TcpPeer& peer)
{
    std::vector<std::tuple<TcpPeer::ClientId, uint32_t, uint64_t>> subscriptions;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        subscriptions.assign(m_subscriptions.begin(), m_subscriptions.end());
    }
    const std::set<TcpPeer::ClientId> connected = [&] {
        auto list = peer.clients();
        return std::set<TcpPeer::ClientId>(list.begin(), list.end());
    }();
    for (const auto& [client, messageId, requestId] : subscriptions) {
        if (!connected.count(client)) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_subscriptions.erase({client, messageId, requestId});
            continue;
        }
        if (unknownIds)
            peer.send(client, PeerMessage::make(1999, "unknown", requestId));
        std::string body;
        if (messageId == 1001)
            body = distributionBody(today());
        else if (messageId == 1031)
            body = trendBody(today());
        else
            body = strengthBody(today(), today());
        send(peer, client, messageId, requestId, std::move(body));
    }
}

// The handlers and the timer hold a plain pointer to this service, so it must outlive their use by
// the peer.
void AnalysisPeerService::install(TcpPeer& peer)
{
    auto answerLogin = [this](TcpPeer& p, TcpPeer::ClientId client, const PeerMessage& message,
                              LoginAnswer answer) {
        std::string body;
        switch (answer) {
        case LoginAnswer::Accept:
            body = R"({"retCode":0,"retMsg":"ok"})";
            break;
        case LoginAnswer::Refuse:
            body = R"({"retCode":-1,"retMsg":"refused"})";
            break;
        case LoginAnswer::NotJson:
            body = "login refused";
            break;
        case LoginAnswer::NoRetCode:
            body = R"({"retMsg":"no code"})";
            break;
        }
        p.send(client, PeerMessage::make(101, body, message.requestId));
    };
    // This handler refuses whatever the loginAnswer switch says; the switch is read only in the
    // handler for 100 below.
    peer.setLogin(100, [answerLogin](TcpPeer& p, TcpPeer::ClientId client, const PeerMessage& m) {
        answerLogin(p, client, m, LoginAnswer::Refuse);
    });
    peer.on(100, [this, answerLogin](TcpPeer& p, TcpPeer::ClientId client, const PeerMessage& m) {
        // The identity is 16 bytes of edition text, "_" and the user id.
        if (m.body.size() != 16 || m.body.find('_') == std::string::npos) {
            answerLogin(p, client, m, LoginAnswer::Refuse);
            return;
        }
        answerLogin(p, client, m, loginAnswer.load());
    });
    peer.on(120, [](TcpPeer&, TcpPeer::ClientId, const PeerMessage&) {}); // no answer
    // A subscription gets no answer of its own; its first figures come with the next timer turn.
    // The set stores the id of the push, one above the request, and a repeated identical request
    // adds nothing.
    for (uint32_t subscribe : {1000u, 1030u, 1060u})
        peer.on(subscribe,
                [this, subscribe](TcpPeer&, TcpPeer::ClientId client, const PeerMessage& m) {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_subscriptions.insert({client, subscribe + 1, m.requestId});
                });
    for (uint32_t unsubscribe : {1010u, 1040u, 1070u})
        peer.on(unsubscribe,
                [this, unsubscribe](TcpPeer& p, TcpPeer::ClientId client, const PeerMessage& m) {
                    {
                        std::lock_guard<std::mutex> lock(m_mutex);
                        // Nine less leads to the push id: 1010 to 1001, 1040 to 1031, 1070 to
                        // 1061. The request id is part of the entry, so a client must unsubscribe
                        // with the one it subscribed with. The answer goes out even if nothing
                        // matched.
                        m_subscriptions.erase({client, unsubscribe - 9, m.requestId});
                    }
                    std::string body;
                    switch (unsubscribeAnswer.load()) {
                    case UnsubscribeAnswer::Zero:
                        // The length is given because a literal read as a C string would end at
                        // its first zero byte.
                        body = std::string("\0\0", 2);
                        break;
                    case UnsubscribeAnswer::NonZero:
                        body = std::string("\0\5", 2);
                        break;
                    case UnsubscribeAnswer::WrongLength:
                        body = std::string("\0\0\0", 3);
                        break;
                    }
                    p.send(client, PeerMessage::make(unsubscribe + 1, body, m.requestId));
                });
    peer.on(1020, [this](TcpPeer& p, TcpPeer::ClientId client, const PeerMessage& m) {
        const auto date = static_cast<uint32_t>(readI64(m.body, 0) / 1000000000ull);
        send(p, client, 1021, m.requestId, distributionBody(date));
    });
    peer.on(1050, [this](TcpPeer& p, TcpPeer::ClientId client, const PeerMessage& m) {
        const auto date = static_cast<uint32_t>(readI64(m.body, 0) / 1000000000ull);
        send(p, client, 1051, m.requestId, trendBody(date));
    });
    // The range arrives as two time values of eight bytes; only their date parts are used.
    peer.on(1080, [this](TcpPeer& p, TcpPeer::ClientId client, const PeerMessage& m) {
        const auto begin = static_cast<uint32_t>(readI64(m.body, 0) / 1000000000ull);
        const auto end = static_cast<uint32_t>(readI64(m.body, 8) / 1000000000ull);
        send(p, client, 1081, m.requestId, strengthBody(begin, end));
    });
    peer.addTimer(m_options.pushIntervalMs, [this](TcpPeer& p) { push(p); });
}

// The market is built before the options are moved into the service, since it needs their seed and
// the date of their clock. The caller must keep the returned service while the peer uses its
// handlers.
std::shared_ptr<AnalysisPeerService> setupAnalysisPeer(TcpPeer& peer, AnalysisPeerOptions options)
{
    const uint32_t date = options.clock ? peerkit::beijingDateOf(options.clock()) : peerkit::marketTradingDate();
    auto market = std::make_shared<const peermarket::PeerMarket>(options.seed, date);
    auto service = std::make_shared<AnalysisPeerService>(std::move(options), std::move(market));
    peer.setFramer(peerkit::analysisFramer());
    service->install(peer);
    return service;
}

void registerAnalysisPeer(peerkit::PeerRegistry& registry)
{
    registry.addTcp("analysis", [](TcpPeer& peer) {
        // The service lives as long as the program: the peer's handlers hold it.
        static std::vector<std::shared_ptr<AnalysisPeerService>> services;
        services.push_back(setupAnalysisPeer(peer));
    });
}

} // namespace peeranalysis
