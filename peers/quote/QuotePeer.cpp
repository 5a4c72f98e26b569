/*
 * Answers quote requests over TCP from an in-memory market built from a seed and a trading date.
 * install binds message numbers to handlers; a typical handler passes admit, decodes the body,
 * reads bars, ticks or snapshots from the market, encodes fixed-width records and sends them
 * through reply. A client must log in first, because admit turns away clients without the login
 * flag. Subscriptions are kept per client under the id of the subscribing request, and a timer
 * runs pushAll, which sends each one its current record under that id. Login flags, subscriptions
 * and refused keys are shared under m_mutex, the computed alerts under m_alertMutex.
 */
#include "QuotePeer.h"

#include "IndicatorReplies.h"
#include "ReferenceTables.h"
#include "common/Convert.h"
#include "peerkit/MarketClock.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

namespace peerquote {

using peerkit::PeerMessage;
using peerkit::TcpPeer;
using peermarket::Bar;
using peermarket::Security;
using peermarket::Snapshot;

namespace {

// Integers go out high byte first: 1011 is 0x03F3 and becomes 03 F3. The low 16 bits alone are
// kept, so a count of 65536 would be written as 0; the bar and tick handlers cap their lists at
// 65535 for this reason.
void putU16(std::string& out, uint32_t v)
{
    out.push_back(static_cast<char>(v >> 8));
    out.push_back(static_cast<char>(v));
}
void putU32(std::string& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>(v >> shift));
}
void putU64(std::string& out, uint64_t v)
{
    for (int shift = 56; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>(v >> shift));
}
// Floats go out low byte first, unlike the integers above: 1.0 has the bits 0x3F800000 and is
// written as 00 00 80 3F. Shifting the copied bits makes the order independent of the host, and
// memcpy reads them without breaking the aliasing rules. The value is narrowed to float precision
// first.
void putFloat(std::string& out, double value)
{
    const float f = static_cast<float>(value);
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>(bits >> (8 * i)));
}
// Same low-byte-first order as putFloat, over eight bytes. A reader must therefore switch byte
// order between the integer and the floating-point fields of one record.
void putDouble(std::string& out, double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<char>(bits >> (8 * i)));
}
// Writes exactly width bytes, so the fields behind it keep their offsets. Shorter text is padded
// with NULs, longer text is cut. The width counts bytes, not characters, and a text that fills the
// field has no terminating NUL.
void putText(std::string& out, const std::string& text, size_t width)
{
    std::string field = text.substr(0, width);
    field.resize(width, '\0');
    out += field;
}
uint16_t getU16(const char* p)
{
    // The casts to unsigned char matter where char is signed: a byte of 0x80 or more would
    // otherwise be sign-extended and set the upper bits of the result.
    return static_cast<uint16_t>((static_cast<unsigned char>(p[0]) << 8) |
                                 static_cast<unsigned char>(p[1]));
}
uint32_t getU32(const char* p)
{
    // Each byte is widened to 32 unsigned bits before the shift, since shifting a byte of 0x80 or
    // more by 24 in a signed int would overflow.
    return (uint32_t(static_cast<unsigned char>(p[0])) << 24) |
           (uint32_t(static_cast<unsigned char>(p[1])) << 16) |
           (uint32_t(static_cast<unsigned char>(p[2])) << 8) | static_cast<unsigned char>(p[3]);
}
// Reads a nine-byte key field, ending at the first NUL and dropping trailing spaces. The caller
// must make sure that nine bytes are there. A field of nine spaces gives an empty string, which is
// how the key of a short-term alert subscription is stored.
std::string keyText(const char* p)
{
    size_t length = 0;
    while (length < 9 && p[length] != '\0')
        ++length;
    std::string text(p, length);
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// Turns days since 1970-01-01 into a Gregorian date. It counts from 1 March of year 0, so the leap
// day falls at the end of a counted year and needs no special case. For day 0 the shifted count is
// 719468, era 4, day of era 135080, year of era 369, day of year 306 and month index 10, which
// gives 1 January 1970.
void civilFromDays(int64_t days, int& year, int& month, int& day)
{
    days += 719468;
    // Division truncates towards zero, so negative counts are moved down first to get the floor;
    // doe then stays between 0 and 146096, the days of a 400-year cycle.
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t doe = days - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March here (0 is March, 10 is January). Five months from March hold 153
    // days, which lets one linear formula give the month and, reversed, its first day.
    const int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the counted year that began the March before, so they need
    // one year added.
    year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

// Beijing time is a fixed eight hours ahead of UTC with no summer time, so adding 28800 seconds is
// enough. The results are decimal numbers, yyyymmdd and hhmmss: 0 ms gives 19700101 and 80000,
// that is 08:00:00.
void beijingOf(uint64_t ms, uint32_t& date, uint32_t& time)
{
    const int64_t seconds = static_cast<int64_t>(ms / 1000) + 8 * 3600;
    int year, month, day;
    civilFromDays(seconds / 86400, year, month, day);
    date = static_cast<uint32_t>(year * 10000 + month * 100 + day);
    const int64_t inDay = seconds % 86400;
    time = static_cast<uint32_t>(inDay / 3600 * 10000 + inDay % 3600 / 60 * 100 + inDay % 60);
}

uint64_t systemMs()
{
    return peerkit::marketNowMs();
}

// Value of a sort field of the quote table for the peer's own sorting; fields without a value
// here sort by the code's number.
double sortValue(const Security& security, const Snapshot& s, int field)
{
    switch (field) {
    case 0:
        return s.previousClose;
    case 1:
        return s.limitUp;
    case 2:
        return s.limitDown;
    case 3:
        return s.currentVolume;
    case 4:
        return static_cast<double>(s.outerVolume);
    case 5:
        return static_cast<double>(s.innerVolume);
    case 6:
        return s.open;
    case 7:
        return s.high;
    case 8:
        return s.low;
    case 9:
        return s.latest;
    case 10:
        return static_cast<double>(s.volume);
    case 11:
        return s.amount;
    case 12:
        return s.changeRatio;
    case 13:
        return s.change;
    case 14:
        return s.bidVolume[0];
    case 15:
        return s.askVolume[0];
    case 16:
        return s.orderRatio;
    case 17:
        return s.orderDifference;
    case 18:
        return s.volumeRatio;
    case 19:
        return s.averagePrice;
    case 20:
        return s.turnoverRate;
    case 21:
        return s.fiveMinuteChange;
    case 22:
        return s.peRatio;
    case 23:
        return s.pbRatio;
    case 24:
        return s.amplitude;
    case 25:
        return s.totalMarketValue;
    case 26:
        return s.circulatingMarketValue;
    case 27:
        return s.previousNetAssetValue;
    case 35:
        return s.bidPrice[0];
    case 36:
        return s.askPrice[0];
    default:
        // strtod stops at the first character that is not part of a number and gives 0 if there is
        // none. Codes with equal values tie, and the stable sort in sendSorted leaves them in the
        // order they came.
        return std::strtod(security.code.c_str(), nullptr);
    }
}

// The fields of a protobuf request by number: varints and length-delimited texts. The peer
// reads the few request messages it answers without the generated classes, which the client
// library already registers in the process.
struct ProtoFields {
    // Values by field number. A field that occurs more than once keeps its last value, as each
    // assignment overwrites the one before.
    std::map<int, uint64_t> numbers;
    std::map<int, std::string> texts;
    // Walks the message once, with at shared between the loop and the varint reader. The bytes 08
    // 96 01 show the path: tag 8 is field 1 of wire type 0, then 0x16 plus 1 shifted by 7 gives
    // 150. An empty body parses as a message without fields. On false the maps may already hold
    // the fields read before the failure, so callers drop the whole request.
    bool parse(const std::string& bytes)
    {
        size_t at = 0;
        auto varint = [&](uint64_t& value) {
            value = 0;
            // Seven bits a byte, lowest group first, in at most ten bytes (shifts 0 to 63).
            // Running out of bytes or a tenth byte that still asks for more fails.
            for (int shift = 0; shift < 64; shift += 7) {
                if (at >= bytes.size())
                    return false;
                const auto byte = static_cast<unsigned char>(bytes[at++]);
                value |= uint64_t(byte & 0x7F) << shift;
                if (!(byte & 0x80))
                    return true;
            }
            return false;
        };
        while (at < bytes.size()) {
            uint64_t tag = 0;
            if (!varint(tag))
                return false;
            const int field = static_cast<int>(tag >> 3);
            const int wireType = static_cast<int>(tag & 7);
            if (wireType == 0) {
                uint64_t value = 0;
                if (!varint(value))
                    return false;
                numbers[field] = value;
            } else if (wireType == 2) {
                uint64_t length = 0;
                // The length is compared with the bytes left instead of adding it to at, because a
                // length near the 64-bit maximum would wrap the sum round and pass the test.
                if (!varint(length) || length > bytes.size() - at)
                    return false;
                texts[field] = bytes.substr(at, length);
                at += length;
            } else {
                // Fixed 32-bit and 64-bit fields and groups end the parse: the requests read here
                // use varints and length-delimited fields.
                return false;
            }
        }
        return true;
    }
    // A missing field reads as 0, so callers cannot tell it from a field sent as 0 and treat both
    // as the default. Larger values keep their low 32 bits.
    uint32_t number(int field) const
    {
        auto found = numbers.find(field);
        return found == numbers.end() ? 0 : static_cast<uint32_t>(found->second);
    }
    std::string text(int field) const
    {
        auto found = texts.find(field);
        return found == texts.end() ? std::string() : found->second;
    }
};

} // namespace

// Picks the record layout of encodeTableQuote; onTableQuery also sends the number ahead of each
// record so that the client knows which layout follows. Indexes and blocks share layout 0, and a
// kind not named here gets the stock layout 1.
int tableKindOf(const Security& security)
{
    switch (security.kind) {
    case peermarket::Index:
    case peermarket::Block:
        return 0;
    case peermarket::Fund:
        return 2;
    case peermarket::Bond:
        return 3;
    default:
        return 1;
    }
}

// Writes one of four fixed layouts of 185, 197, 213 or 237 bytes. The client finds fields by
// offset, so order, widths and zero fillers are all part of the format. An index record adds up as
// 9 for the key, 58 up to the falling and unchanged counts, 46 of filler and 72 behind it, 185 in
// all.
std::string encodeTableQuote(const Security& security, const Snapshot& s)
{
    std::string out;
    putText(out, security.key(), 9);
    const int kind = tableKindOf(security);
    if (kind == 0) {
        putFloat(out, s.previousClose);
        putFloat(out, s.open);
        putFloat(out, s.high);
        putFloat(out, s.low);
        putFloat(out, s.latest);
        putU64(out, s.volume);
        putDouble(out, s.amount);
        putFloat(out, s.change);
        putFloat(out, s.changeRatio);
        putU16(out, 0);
        putU32(out, s.rising);
        putU32(out, s.falling);
        putU32(out, s.unchanged);
        // Zero bytes hold the places from offset 67 to 113, so the volumes behind them stay at
        // their offsets.
        out.append(46, '\0');
        putU64(out, s.outerVolume);
        putU64(out, s.innerVolume);
        // Its market's book: the totals, and the order ratio and difference they make.
        putU64(out, s.totalBidVolume);
        putU64(out, s.totalAskVolume);
        putFloat(out, s.orderRatio);
        // The totals are subtracted as signed numbers because asks may exceed bids. A negative
        // result travels as its two's complement in 32 bits: 100 bid against 300 asked is -200,
        // written as 0xFFFFFF38.
        putU32(out, static_cast<uint32_t>(static_cast<int64_t>(s.totalBidVolume) -
                                          static_cast<int64_t>(s.totalAskVolume)));
        putFloat(out, s.turnoverRate);
        putFloat(out, s.volumeRatio);
        putDouble(out, s.totalMarketValue);
        putDouble(out, s.circulatingMarketValue);
        putU64(out, 0);
        return out; // 185
    }
    // Five levels, the two extra values, order ratio and difference, volume ratio, average.
    auto levelsAndOrders = [&] {
        // Adds 112 bytes shared by the stock, fund and bond layouts: four runs of five 4-byte
        // values, then 32 bytes of totals, ratios and average. Prices and volumes of a side are
        // separate runs, not pairs, and a change here moves the later fields of all three layouts.
        for (double price : s.bidPrice)
            putFloat(out, price);
        for (uint32_t volume : s.bidVolume)
            putU32(out, volume);
        for (double price : s.askPrice)
            putFloat(out, price);
        for (uint32_t volume : s.askVolume)
            putU32(out, volume);
        putU64(out, s.totalBidVolume);
        putU64(out, s.totalAskVolume);
        putFloat(out, s.orderRatio);
        putU32(out, static_cast<uint32_t>(s.orderDifference));
        putFloat(out, s.volumeRatio);
        putFloat(out, s.averagePrice);
    };
    if (kind == 3) {
        putFloat(out, s.previousClose);
        putU32(out, s.currentVolume);
        putU64(out, s.outerVolume);
        putU64(out, s.innerVolume);
        putFloat(out, s.open);
        putFloat(out, s.high);
        putFloat(out, s.low);
        putFloat(out, s.latest);
        putU64(out, s.volume);
        putDouble(out, s.amount);
        putFloat(out, s.change);
        putFloat(out, s.changeRatio);
        levelsAndOrders();
        putFloat(out, s.amplitude);
        putU64(out, 0);
        return out; // 197
    }
    putFloat(out, s.previousClose);
    putFloat(out, s.limitUp);
    putFloat(out, s.limitDown);
    putU32(out, s.currentVolume);
    putU64(out, s.outerVolume);
    putU64(out, s.innerVolume);
    putFloat(out, s.open);
    putFloat(out, s.high);
    putFloat(out, s.low);
    putFloat(out, s.latest);
    putU64(out, s.volume);
    putDouble(out, s.amount);
    if (kind == 2) {
        putFloat(out, s.previousNetAssetValue);
        putFloat(out, s.change);
        putFloat(out, s.changeRatio);
        levelsAndOrders();
        putFloat(out, s.fiveMinuteChange);
        putFloat(out, s.amplitude);
        putU64(out, 0);
        return out; // 213
    }
    putFloat(out, s.change);
    putFloat(out, s.changeRatio);
    levelsAndOrders();
    putFloat(out, s.turnoverRate);
    putFloat(out, s.fiveMinuteChange);
    putFloat(out, s.pbRatio);
    putFloat(out, s.peRatio);
    putFloat(out, s.amplitude);
    putDouble(out, s.totalMarketValue);
    putDouble(out, s.circulatingMarketValue);
    putU64(out, 0);
    return out; // 237
}

// One bar takes 48 bytes. The same record serves the history reply of onKlineRequest and the
// pushes of recordOf, so both change together.
std::string encodeKlineBar(const Bar& bar)
{
    std::string out;
    putU64(out, bar.date);
    putU32(out, bar.time);
    putFloat(out, bar.open);
    putFloat(out, bar.high);
    putFloat(out, bar.low);
    putFloat(out, bar.close);
    putU64(out, bar.volume);
    // The bar's amount goes out in units of ten thousand, while the table record sends its amount
    // undivided.
    putDouble(out, bar.amount / 10000.0);
    putFloat(out, bar.turnoverRate);
    return out;
}

// One minute takes 28 bytes. averagePrice is the matching value of timeShareSecondLine; for an
// index that is its second line and not an average.
std::string encodeTimeSharePoint(const Bar& minute, double averagePrice)
{
    std::string out;
    putU32(out, minute.time);
    putU64(out, minute.volume);
    // The divisor is 1000 here and 10000 in a K-line bar, so the two amounts cannot be compared
    // without scaling.
    putDouble(out, minute.amount / 1000.0);
    putFloat(out, averagePrice);
    putFloat(out, minute.close);
    return out;
}

// Shortcut for the minutes of the market's own trading date, whose base is the security's stored
// previous close. A day of the history needs the overload with its own base.
std::vector<double> timeShareSecondLine(const Security& security, const std::vector<Bar>& minutes)
{
    return timeShareSecondLine(security, minutes, security.previousClose);
}

// Gives one value for each minute, so callers may index both lists together. For an index it
// stretches the distance from the previous close by a quarter: base 3000 and close 3010 give
// 3012.5. For the rest it is the running average price: 100 shares for 1000 and then 300 for 3300
// give 10 and then 4300 / 400 = 10.75.
std::vector<double> timeShareSecondLine(const Security& security, const std::vector<Bar>& minutes,
                                        double previousClose)
{
    std::vector<double> line;
    line.reserve(minutes.size());
    uint64_t volume = 0;
    double amount = 0;
    for (const auto& minute : minutes) {
        if (security.kind == peermarket::Index) {
            const double base = previousClose;
            line.push_back(std::round((base + (minute.close - base) * 1.25) * 100) / 100);
            continue;
        }
        volume += minute.volume;
        amount += minute.amount;
        // Until something has traded the volume is 0, so the minute's close stands in and the
        // division by zero is avoided.
        line.push_back(volume ? amount / static_cast<double>(volume) : minute.close);
    }
    return line;
}

std::string encodeDealTick(uint32_t date, const peermarket::Tick& tick)
{
    std::string out;
    // Date and time share one decimal number, with nine digits left for hhmmss and milliseconds:
    // 20240105 and 93015 become 20240105093015000. The 64-bit factor is needed, as the product
    // does not fit in 32 bits.
    putU64(out, static_cast<uint64_t>(date) * 1000000000ull +
                    static_cast<uint64_t>(tick.time) * 1000ull);
    putFloat(out, tick.price);
    putU32(out, tick.volume);
    putU32(out, tick.dealCount);
    putU32(out, tick.direction);
    return out;
}

std::string encodeAfterHours(const Security& security, const peermarket::AfterHours& a)
{
    std::string out;
    putText(out, security.key(), 9);
    putU32(out, a.time);
    putU64(out, a.volume);
    putU64(out, a.deals);
    putFloat(out, a.price);
    putU64(out, a.dayVolume);
    putDouble(out, a.amount);
    putU32(out, a.buyVolume);
    putU32(out, a.sellVolume);
    putU64(out, a.orders);
    return out; // 65
}

// The market flag for the reference tables is read from m_options, not from the parameter, which
// has been moved from by then. Members are initialised in the order of their declaration, so
// m_options has to stay declared before m_referenceTables.
QuotePeerService::QuotePeerService(QuotePeerOptions options,
                                   std::shared_ptr<const peermarket::PeerMarket> market)
    : m_options(std::move(options)), m_market(std::move(market)),
      m_referenceTables(m_options.referenceTables)
{
}

// A clock in the options takes the place of the market clock, in milliseconds. The service's
// dates, session minutes and login time come through here, so one replaced clock shifts them all
// together.
uint64_t QuotePeerService::nowMs() const
{
    return m_options.clock ? m_options.clock() : systemMs();
}

void QuotePeerService::beijingNow(uint32_t& date, uint32_t& time) const
{
    beijingOf(nowMs(), date, time);
}

// Tells how much of the trading date's session has passed. On a later calendar day the session
// counts as complete, on an earlier one as not begun: with trading date 20240105, a clock on
// 20240106 gives kSessionMinutes. Handlers pass the result to the market, which decides how much
// of the day a client sees.
int QuotePeerService::sessionMinutes() const
{
    uint32_t date = 0, time = 0;
    beijingNow(date, time);
    if (date != m_market->tradingDate())
        return date > m_market->tradingDate() ? peermarket::kSessionMinutes : 0;
    return peermarket::sessionMinutesAt(time);
}

// Sets a flag that the next call of admit takes and clears, whichever client that request comes
// from.
void QuotePeerService::expireTokenOnce()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_expireToken = true;
}

// Adds the key to a set that both subscribe handlers consult. Subscriptions made earlier stay and
// go on being pushed. The key must be spelled as Security::key gives it, since the indicator
// handler compares that form.
void QuotePeerService::refuseSubscriptions(const std::string& key)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_refusedKeys.insert(key);
}

// Counts plain and indicator subscriptions together. A client that has dropped its connection is
// still counted until the next pushAll removes it.
size_t QuotePeerService::subscriptionCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    size_t count = 0;
    for (const auto& [client, state] : m_clients)
        count += state.subscriptions.size();
    return count;
}

// Counts successful logins since the start, so a client that logs in twice adds two.
size_t QuotePeerService::loginCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_logins;
}

// Common way out for replies and pushes. The body is taken by value and moved into the message.
// Compression needs both the option and a body of at least compressAbove bytes, so small replies
// stay plain.
void QuotePeerService::reply(TcpPeer& peer, uint64_t client, uint16_t messageId, uint64_t requestId,
                             std::string body) const
{
    PeerMessage message;
    message.messageId = messageId;
    message.requestId = requestId;
    message.body = std::move(body);
    if (m_options.compressReplies && message.body.size() >= m_options.compressAbove)
        peerkit::compressBody(message);
    peer.send(client, message);
}

// Message 130 is a two-byte code and 30 bytes of text, longer text being cut. It repeats the
// request's id so that the client can match the error to what it asked.
void QuotePeerService::sendError(TcpPeer& peer, uint64_t client, uint64_t requestId, int code,
                                 const std::string& text) const
{
    std::string body;
    putU16(body, static_cast<uint16_t>(code));
    putText(body, text, 30);
    reply(peer, client, 130, requestId, body);
}

// Data requests need a logged-in client; an expired token is answered with 403 once.
bool QuotePeerService::admit(TcpPeer& peer, uint64_t client, const PeerMessage& message)
{
    bool loggedIn = false, expired = false;
    {
        // The expiry flag is read and cleared under one lock, so a single request takes it even
        // when several arrive at once. operator[] adds an entry for a client that has none, as
        // after a logout. The replies below are sent after the lock is released.
        std::lock_guard<std::mutex> lock(m_mutex);
        loggedIn = m_clients[client].loggedIn;
        expired = m_expireToken;
        m_expireToken = false;
    }
    if (!loggedIn) {
        sendError(peer, client, message.requestId, 401, "not logged in");
        return false;
    }
    if (expired) {
        sendError(peer, client, message.requestId, 403, "quote token expired");
        return false;
    }
    return true;
}

// The body is 48 bytes, with the token in the last 32, padded with NULs. The codes are 0 for
// success, 1 for a token not accepted and 2 for a wrong size. The answer 101 goes first, then the
// server time, then the reference tables.
void QuotePeerService::onLogin(TcpPeer& peer, uint64_t client, const PeerMessage& message)
{
    int code = 0;
    if (message.body.size() != 48) {
        code = 2;
    } else {
        std::string token = message.body.substr(16, 32);
        // Cuts at the first NUL. A token that fills all 32 bytes has none, find returns the end
        // and nothing is erased.
        token.erase(std::find(token.begin(), token.end(), '\0'), token.end());
        // An empty token is refused in each case. If the options set no token, a non-empty one is
        // enough.
        if (token.empty() || (!m_options.token.empty() && token != m_options.token))
            code = 1;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Assigned on failure too, so a failed login on a connection that was logged in takes its
        // access away.
        m_clients[client].loggedIn = code == 0;
        if (code == 0)
            ++m_logins;
    }
    std::string body;
    putU16(body, static_cast<uint16_t>(code));
    reply(peer, client, 101, message.requestId, body);
    if (code != 0)
        return;
    // The time goes out in whole seconds, and with request id 0 because no request asked for it.
    std::string time;
    putU64(time, nowMs() / 1000);
    reply(peer, client, 1111, 0, time);
    // The reference tables come unrequested after every login.
    if (!m_referenceTables.load())
        return;
    reply(peer, client, 1151, 0, writeCodeMap(*m_market));
    reply(peer, client, 1191, 0, writeHolidays());
    reply(peer, client, 1181, 0, writeCodePropertyTable(*m_market));
}

// Serves K-line bars in two formats: with AttachIndex set, the protobuf reply 2011 with
// indicators, otherwise the binary reply 1031. An unreadable request or unknown code is answered
// with error 130, but an unknown level with a 2011 that carries code 400.
void QuotePeerService::onKlineRequest(TcpPeer& peer, uint64_t client, const PeerMessage& message)
{
    if (!admit(peer, client, message))
        return;
    // KlineIndexReq: Code 1, FqType 2, Level 3, Count 4, StartDate 5, EndDate 6, AttachIndex 7.
    ProtoFields request;
    if (!request.parse(message.body)) {
        sendError(peer, client, message.requestId, 400, "bad KlineIndexReq");
        return;
    }
    const Security* security = m_market->find(request.text(1));
    if (!security) {
        sendError(peer, client, message.requestId, 404, "unknown code");
        return;
    }
    const int level = static_cast<int>(request.number(3));
    if (!peermarket::PeerMarket::isKlineLevel(level)) {
        // The undefined level 0 (a period the client has no level for) or an unknown one: no
        // bars of some other period in its place.
        reply(peer, client, 2011, message.requestId,
              writeKlineIndexReply(400, "unknown K-line level " + std::to_string(level), {}, false));
        return;
    }
    // A request with neither a count nor a start date gets 800 bars. With a start date the zero
    // count is passed on as it is, so the default does not cut the range asked for.
    uint32_t count = request.number(4);
    if (count == 0 && request.number(5) == 0)
        count = 800;
    std::vector<Bar> bars =
        m_market->klineBars(*security, level, sessionMinutes(), count, request.number(5),
                            request.number(6));
    // The binary reply has a 16-bit count. Bars are dropped from the front, which keeps the
    // newest; the cut comes before the branch below and so applies to both formats.
    if (bars.size() > 65535)
        bars.erase(bars.begin(), bars.end() - 65535);
    if (request.number(7) != 0) {
        // Asked with the indicators: the hqtcp reply, its indicator computed from these bars.
        reply(peer, client, 2011, message.requestId, writeKlineIndexReply(0, "", bars, true));
        return;
    }
    // Nine bytes of key, two of count and 48 a bar: 800 bars make 38411 bytes.
    std::string body;
    putText(body, security->key(), 9);
    putU16(body, static_cast<uint32_t>(bars.size()));
    for (const auto& bar : bars)
        body += encodeKlineBar(bar);
    reply(peer, client, 1031, message.requestId, body);
}

// Serves the minutes of one day, again as protobuf (2041) or binary (1023). The date decides the
// source: the trading date gives the session so far, an earlier date the stored day, a later one
// an empty list that is still answered as a normal reply.
void QuotePeerService::onTrendRequest(TcpPeer& peer, uint64_t client, const PeerMessage& message)
{
    if (!admit(peer, client, message))
        return;
    // TrendIndexReq: Code 1, Date 2, AttachIndex 3.
    ProtoFields request;
    if (!request.parse(message.body)) {
        sendError(peer, client, message.requestId, 400, "bad TrendIndexReq");
        return;
    }
    const Security* security = m_market->find(request.text(1));
    if (!security) {
        sendError(peer, client, message.requestId, 404, "unknown code");
        return;
    }
    uint32_t date = request.number(2) ? request.number(2) : m_market->tradingDate();
    // The calendar's today while the market still shows its last session (before the call
    // auction, on a weekend) is that session, as a client on the server's date asks for it.
    uint32_t today = 0, time = 0;
    beijingNow(today, time);
    // With trading date Friday 20240105 and a clock on Sunday 20240107, a request for the 7th is
    // answered as the 5th. A request for the 8th lies after today, keeps its date and gets no
    // minutes.
    if (date > m_market->tradingDate() && date <= today)
        date = m_market->tradingDate();
    // Today's minutes so far; a day of the history whole, measured against the close of the
    // day before it. A day without trading (a weekend, a day to come) has no minutes.
    std::vector<Bar> minutes;
    double previousClose = security->previousClose;
    if (date == m_market->tradingDate()) {
        minutes = m_market->minuteBars(*security, sessionMinutes());
    } else if (date < m_market->tradingDate()) {
        minutes = m_market->historyMinuteBars(*security, date);
        // The base is replaced when the day has minutes; for a day without trading the security's
        // own previous close stays in the reply.
        if (!minutes.empty())
            previousClose = m_market->previousCloseOf(*security, date);
    }
    // The overload with an explicit base is needed for past days: an index line stretches its
    // distance from that base, and today's base would put a historical line in the wrong place.
    const std::vector<double> second = timeShareSecondLine(*security, minutes, previousClose);
    if (request.number(3) != 0) {
        reply(peer, client, 2041, message.requestId,
              writeTrendIndexReply(0, "", minutes, second, static_cast<float>(previousClose),
                                   true));
        return;
    }
    // The date sent is the one resolved above, not the one asked for, so the client learns which
    // session it received. The header takes 23 bytes and each minute 28.
    std::string body;
    putText(body, security->key(), 9);
    putU64(body, date);
    putFloat(body, previousClose);
    putU16(body, static_cast<uint32_t>(minutes.size()));
    for (size_t i = 0; i < minutes.size(); ++i)
        body += encodeTimeSharePoint(minutes[i], second[i]);
    reply(peer, client, 1023, message.requestId, body);
}

// The request starts with a nine-byte key; the length is tested before keyText reads it, and a
// shorter body is answered like an unknown code.
void QuotePeerService::onDealTicks(TcpPeer& peer, uint64_t client, const PeerMessage& message)
{
    if (!admit(peer, client, message))
        return;
    const Security* security =
        message.body.size() >= 9 ? m_market->find(keyText(message.body.data())) : nullptr;
    if (!security) {
        sendError(peer, client, message.requestId, 404, "unknown code");
        return;
    }
    std::vector<peermarket::Tick> ticks = m_market->ticks(*security, sessionMinutes());
    // Keeps the count within 16 bits. resize keeps the start of the list, where onKlineRequest
    // keeps the end.
    if (ticks.size() > 65535)
        ticks.resize(65535);
    std::string body;
    putText(body, security->key(), 9);
    putU16(body, static_cast<uint32_t>(ticks.size()));
    for (const auto& tick : ticks)
        body += encodeDealTick(m_market->tradingDate(), tick);
    reply(peer, client, 1011, message.requestId, body);
}

// Builds the opening auction from random draws seeded by the security and the trading date, around
// one fixed price. Each item makes three draws in a set order, so adding, removing or swapping one
// changes the values after it.
void QuotePeerService::onCallAuction(TcpPeer& peer, uint64_t client, const PeerMessage& message)
{
    if (!admit(peer, client, message))
        return;
    const Security* security =
        message.body.size() >= 9 ? m_market->find(keyText(message.body.data())) : nullptr;
    if (!security) {
        sendError(peer, client, message.requestId, 404, "unknown code");
        return;
    }
    // The opening auction: one item every 30 seconds from 09:15:00 to 09:25:00.
    peermarket::Random random(security->seed ^ m_market->tradingDate());
    std::string body;
    putText(body, security->key(), 9);
    // From 09:15:00 to 09:25:00 there are 600 / 30 = 20 steps, and both ends are sent, hence 21
    // items. The number must match the loop bound below. At 40 bytes an item the body has 851
    // bytes.
    putU16(body, 21);
    const Snapshot open = m_market->snapshot(*security, 1);
    for (int item = 0; item < 21; ++item) {
        // Seconds of the day, turned into hhmmss below: item 3 is 33390, which gives 9, 16 and 30
        // and so 91630.
        const int second = 9 * 3600 + 15 * 60 + item * 30;
        const uint64_t time =
            static_cast<uint64_t>(m_market->tradingDate()) * 1000000000ull +
            static_cast<uint64_t>(second / 3600 * 10000 + second % 3600 / 60 * 100 + second % 60) *
                1000ull;
        // An opening price of 0 means there is none to show, so the previous close takes its
        // place.
        const double price = open.open > 0 ? open.open : security->previousClose;
        // About as much as a minute of the session trades (up to 40,000 shares).
        const uint64_t volume = static_cast<uint64_t>(random.range(10, 400)) * 100;
        putFloat(body, price);
        putU64(body, volume);
        putU64(body, static_cast<uint64_t>(random.range(0, 2000)) * 100);
        putDouble(body, price * static_cast<double>(volume) / 10000.0);
        putU32(body, static_cast<uint32_t>(random.range(1, 3)));
        putU64(body, time);
    }
    reply(peer, client, 1131, message.requestId, body);
}

// Keeps the result for one minute count, since polls and pushes within a minute would otherwise
// scan the stocks again. The lock is held through the computation, so a second caller waits for
// the result instead of repeating the work. Callers get a copy that stays valid when the list is
// replaced.
std::vector<QuotePeerService::ShortTermAlert> QuotePeerService::shortTermAlerts(int minutes) const
{
    std::lock_guard<std::mutex> lock(m_alertMutex);
    if (minutes != m_alertMinutes) {
        m_alerts = computeShortTermAlerts(minutes);
        m_alertMinutes = minutes;
    }
    return m_alerts;
}

// Derives alerts from the minute bars of the session: 1 and 2 for a burst of volume in a rising or
// falling minute, 3 and 4 for reaching and leaving the upper limit, 5 and 6 the same for the lower
// limit, 7 and 8 for a fast rise or fall. One minute can raise several. The alerts point to
// securities of the market, so the market must outlive them.
std::vector<QuotePeerService::ShortTermAlert> QuotePeerService::computeShortTermAlerts(int minutes) const
{
    std::vector<ShortTermAlert> alerts;
    if (minutes <= 0)
        return alerts;
    // The first stocks of the list (the wizard is a sample of the market, not all of it).
    int watched = 0;
    for (const Security& security : m_market->securities()) {
        if (security.kind != peermarket::Stock)
            continue;
        // Counted after the kind test, so indexes, funds and the like do not use up the 400
        // places.
        if (++watched > 400)
            break;
        const Snapshot limits = m_market->snapshot(security, 0);
        const std::vector<Bar> bars = m_market->minuteBars(security, minutes);
        // volumes sums the minutes before the current one, and before is the last close. It starts
        // at the previous day's close, so an opening gap counts as the first minute's change.
        double volumes = 0, before = security.previousClose;
        bool sealedUp = false, sealedDown = false;
        for (size_t m = 0; m < bars.size(); ++m) {
            const Bar& bar = bars[m];
            auto alert = [&](int kind, double value) { alerts.push_back({bar.time, &security, kind, value}); };
            // A limit price of 0 means the security has none; without this test each close would
            // count as at or above it.
            if (limits.limitUp > 0) {
                // The margin of 0.0005 absorbs rounding in the stored prices and is far smaller
                // than a cent: with a limit of 11.00 the threshold is 10.9995, which 10.99 does
                // not reach.
                const bool up = bar.close >= limits.limitUp - 0.0005, down = bar.close <= limits.limitDown + 0.0005;
                // Alerts come on a change of state, not for each minute at the limit. Closes of
                // 10.90, 11.00, 11.00 and 10.95 under a limit of 11.00 give one alert 3 in the
                // second minute and one alert 4 in the fourth. A first minute at the limit reports
                // at once, as both states start false.
                if (up != sealedUp)
                    alert(up ? 3 : 4, up ? limits.limitUp : bar.close);
                if (down != sealedDown)
                    alert(down ? 5 : 6, down ? limits.limitDown : bar.close);
                sealedUp = up;
                sealedDown = down;
            }
            // The change is a fraction, not a percentage: a move from 10.00 to 10.07 is 0.007 and
            // raises alert 7. The test of before avoids a division by zero.
            const double change = before > 0 ? bar.close / before - 1 : 0;
            if (change >= 0.006)
                alert(7, change);
            else if (change <= -0.006)
                alert(8, change);
            // Five earlier minutes are needed before their average means anything. If they sum to
            // 50000 shares, the average is 10000, and a sixth minute of 30100 passes the threshold
            // of 30000 and reports 301 lots of a hundred.
            if (m >= 5 && static_cast<double>(bar.volume) > 3.0 * volumes / static_cast<double>(m))
                alert(bar.close >= bar.open ? 1 : 2, static_cast<double>(bar.volume / 100));
            // Added after the test, so a minute is not part of the average it is measured against.
            volumes += static_cast<double>(bar.volume);
            before = bar.close;
        }
    }
    // The loop lists alerts stock by stock, and sorting by time merges them. Equal times keep the
    // order of the list. Alerts of later minutes land at the end, which lets recordOf take the
    // last one as the latest and pushAll use an old list length as a position.
    std::stable_sort(alerts.begin(), alerts.end(),
                     [](const ShortTermAlert& a, const ShortTermAlert& b) { return a.time < b.time; });
    return alerts;
}

namespace {

// A record of 39 bytes. Its last four depend on the kind: for 1 and 2 an integer, high byte first,
// for the others a float, low byte first. A reader must look at the kind before the value.
void putShortTermAlert(std::string& out, const QuotePeerService::ShortTermAlert& alert)
{
    char time[16];
    // The alert's time is hhmm, so 931 becomes 09:31:00, which fills the eight bytes of the field
    // exactly.
    std::snprintf(time, sizeof time, "%02u:%02u:%02u", alert.time / 100, alert.time % 100, 0u);
    putText(out, time, 8);
    putText(out, alert.security->key(), 9);
    // The name is converted first and then fitted to the field, so the 16 bytes are bytes of
    // UTF-8.
    putText(out, Convert::gbk_2_utf8(alert.security->name), 16);
    putU16(out, static_cast<uint32_t>(alert.kind));
    if (alert.kind == 1 || alert.kind == 2)
        putU32(out, static_cast<uint32_t>(alert.value));
    else
        putFloat(out, static_cast<float>(alert.value));
}

} // namespace

void QuotePeerService::onShortTerm(TcpPeer& peer, uint64_t client, const PeerMessage& message)
{
    if (!admit(peer, client, message))
        return;
    // The day's alerts so far, the latest 60 of them.
    std::vector<ShortTermAlert> alerts = shortTermAlerts(sessionMinutes());
    if (alerts.size() > 60)
        alerts.erase(alerts.begin(), alerts.end() - 60);
    std::string body;
    // At 39 bytes an alert, a full reply of 60 takes 2342 bytes.
    putU16(body, static_cast<uint32_t>(alerts.size()));
    for (const auto& alert : alerts)
        putShortTermAlert(body, alert);
    reply(peer, client, 1141, message.requestId, body);
}

// Builds the current record of one data type: up to 3 the table quote, 4 the latest minute, 5 the
// latest tick, 6 to 15 a K-line, 16 after hours, 17 the latest alert, 18 an auction item. pushAll
// sends the result, onAfterHours collects it, and onSubscribe calls it as a test. On false out is
// left unchanged.
bool QuotePeerService::recordOf(const std::string& key, uint16_t dataType, std::string& out) const
{
    const int minutes = sessionMinutes();
    // Handled before the lookup, because an alert subscription carries a blank key that names no
    // security.
    if (dataType == 17) {
        // The latest alert of the session.
        const std::vector<ShortTermAlert> alerts = shortTermAlerts(minutes);
        if (alerts.empty())
            return false;
        std::string record;
        putShortTermAlert(record, alerts.back());
        out = record;
        return true;
    }
    const Security* security = m_market->find(key);
    if (!security)
        return false;
    if (dataType <= 3) {
        out = encodeTableQuote(*security, m_market->snapshot(*security, minutes));
        return true;
    }
    if (dataType == 4) {
        // back needs a bar to return. Before the session the minute count is 0, so at least one
        // minute is asked for; the tick and K-line branches do the same.
        const std::vector<Bar> bars = m_market->minuteBars(*security, std::max(1, minutes));
        out = encodeTimeSharePoint(bars.back(), timeShareSecondLine(*security, bars).back());
        return true;
    }
    if (dataType == 5) {
        const std::vector<peermarket::Tick> ticks =
            m_market->ticks(*security, std::max(1, minutes));
        out = encodeDealTick(m_market->tradingDate(), ticks.back());
        return true;
    }
    if (dataType >= 6 && dataType <= 15) {
        // Types 6 to 15 map to levels 1 to 10.
        const int level = dataType - 5;
        const std::vector<Bar> bars =
            m_market->klineBars(*security, level, std::max(1, minutes), 1, 0, 0);
        if (bars.empty())
            return false;
        out = encodeKlineBar(bars.back());
        return true;
    }
    if (dataType == 16) {
        out = encodeAfterHours(*security, m_market->afterHours(*security));
        return true;
    }
    if (dataType == 18) {
        // A fixed item in the 40-byte layout of onCallAuction: 1000 shares at the previous close,
        // stamped 09:25:00.000. At a close of 10 the amount is 10 * 1000 / 10000 = 1.
        std::string record;
        putFloat(record, security->previousClose);
        putU64(record, 1000);
        putU64(record, 0);
        putDouble(record, security->previousClose * 1000 / 10000.0);
        putU32(record, 1);
        putU64(record,
               static_cast<uint64_t>(m_market->tradingDate()) * 1000000000ull + 92500000ull);
        out = record;
        return true;
    }
    return false;
}

// The body is 11 bytes, a key of nine and a data type of two. Code 2 means a wrong size, code 1
// that the type is unknown, the key refused or no record can be built now.
void QuotePeerService::onSubscribe(TcpPeer& peer, uint64_t client, const PeerMessage& message)
{
    if (!admit(peer, client, message))
        return;
    int code = 0;
    std::string key;
    uint16_t dataType = 0;
    if (message.body.size() != 11) {
        code = 2;
    } else {
        key = keyText(message.body.data());
        dataType = getU16(message.body.data() + 9);
        std::string probe;
        // Short-term alerts are of the whole market: subscribed before the first one comes.
        if (dataType > 18 || (dataType != 17 && !recordOf(key, dataType, probe)))
            code = 1;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_refusedKeys.count(key))
            code = 1;
        // The low 32 bits of the request id are the subscription's key, and pushes carry them
        // back. A second subscription under the same id replaces the first, and one security may
        // be subscribed under several ids.
        if (code == 0)
            m_clients[client].subscriptions[static_cast<uint32_t>(message.requestId)] =
                Subscription{key, dataType};
    }
    std::string body;
    putU16(body, static_cast<uint16_t>(code));
    reply(peer, client, 1061, message.requestId, body);
}

// Matches by key and data type, as the request does not name the id it was subscribed under. One
// match is removed per request, so a security subscribed twice needs two. Code 1 covers both a
// malformed body and no match.
void QuotePeerService::onUnsubscribe(TcpPeer& peer, uint64_t client, const PeerMessage& message)
{
    if (!admit(peer, client, message))
        return;
    int code = 1;
    if (message.body.size() == 11) {
        const std::string key = keyText(message.body.data());
        const uint16_t dataType = getU16(message.body.data() + 9);
        std::lock_guard<std::mutex> lock(m_mutex);
        auto& subscriptions = m_clients[client].subscriptions;
        for (auto it = subscriptions.begin(); it != subscriptions.end(); ++it) {
            if (it->second.key == key && it->second.dataType == dataType) {
                subscriptions.erase(it);
                code = 0;
                break;
            }
        }
    }
    std::string body;
    putU16(body, static_cast<uint16_t>(code));
    reply(peer, client, 1071, message.requestId, body);
}

// Runs on the push timer. It drops the state of clients that have gone, copies the subscriptions
// under the lock, then builds and sends without it. That keeps handlers from waiting for a whole
// round, and the alert branch below locks m_mutex again, which would deadlock if it were still
// held.
void QuotePeerService::pushAll(TcpPeer& peer)
{
    std::vector<std::pair<uint64_t, std::pair<uint32_t, Subscription>>> all;
    const std::vector<TcpPeer::ClientId> live = peer.clients();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Clients that have gone take their subscriptions with them.
        for (auto it = m_clients.begin(); it != m_clients.end();)
            it = std::find(live.begin(), live.end(), it->first) == live.end() ? m_clients.erase(it)
                                                                              : std::next(it);
        // Follows the removal above, since it keeps the positions of clients that are still in
        // m_clients. Without it the map would grow with each client that leaves.
        for (auto it = m_alertsSent.begin(); it != m_alertsSent.end();)
            it = m_clients.count(it->first.first) ? std::next(it) : m_alertsSent.erase(it);
        for (const auto& [client, state] : m_clients)
            for (const auto& [id, subscription] : state.subscriptions)
                all.push_back({client, {id, subscription}});
    }
    for (const auto& [client, entry] : all) {
        const auto& [id, subscription] = entry;
        std::string record;
        // Indicator types lie above the plain ones, with the trend type above the K-line range, so
        // two comparisons tell them apart. Their record is the whole message body and gets no key
        // or count in front.
        if (subscription.dataType >= kIndicatorKline) {
            if (indicatorPushOf(subscription.key, subscription.dataType, record))
                reply(peer, client, subscription.dataType >= kIndicatorTrend ? 2052 : 2022, id,
                      record);
            continue;
        }
        if (subscription.dataType == 17) {
            // The alerts that came since the last push, else the latest again (the wizard
            // drops an alert equal to its last one).
            const std::vector<ShortTermAlert> alerts = shortTermAlerts(sessionMinutes());
            if (alerts.empty())
                continue;
            size_t sent = 0;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                // Remembers how many alerts this subscription has been sent. The first time, the
                // existing alerts count as sent, so a new subscriber does not get the whole day.
                // The minimum covers a list that has become shorter, as when a new session begins.
                auto [at, fresh] = m_alertsSent.try_emplace({client, id}, alerts.size());
                sent = fresh ? alerts.size() : std::min(at->second, alerts.size());
                at->second = alerts.size();
            }
            // Leaves at least one alert to send. With 12 alerts and 9 sent, items 9 to 11 go out;
            // with all 12 sent, the position drops to 11 and the last goes again.
            sent = std::min(sent, alerts.size() - 1);
            std::string body;
            putU16(body, static_cast<uint32_t>(alerts.size() - sent));
            for (size_t i = sent; i < alerts.size(); ++i) {
                // Each item of a push repeats key and type in front of its record, so one message
                // can hold several.
                putText(body, std::string(9, ' '), 9);
                putU16(body, 17);
                putShortTermAlert(body, alerts[i]);
            }
            reply(peer, client, 1080, id, body);
            continue;
        }
        // No record at the moment skips this round; the subscription itself stays.
        if (!recordOf(subscription.key, subscription.dataType, record))
            continue;
        std::string body;
        putU16(body, 1);
        // Short-term events are of the whole market: their key is the nine spaces subscribed.
        putText(body, subscription.dataType == 17 ? std::string(9, ' ') : subscription.key, 9);
        putU16(body, subscription.dataType);
        body += record;
        reply(peer, client, 1080, id, body);
    }
}

// The body is a count and then units of 11 bytes, whose last nine are the key. Unknown keys are
// left out, so the reply may hold fewer records than were asked for, and the client must match
// them by the key in each.
void QuotePeerService::onTableQuery(TcpPeer& peer, uint64_t client, const PeerMessage& message)
{
    if (!admit(peer, client, message))
        return;
    const std::string& in = message.body;
    if (in.size() < 2)
        return sendError(peer, client, message.requestId, 400, "bad table query");
    const int units = getU16(in.data());
    // Taken once, so that the rows of a reply belong to the same minute.
    const int minutes = sessionMinutes();
    std::string items;
    int count = 0;
    // Stops at the count or at the end of the body, whichever comes first: 24 bytes hold two units
    // (2 + 2 * 11), even if the count says five.
    for (int unit = 0; unit < units && 2 + (unit + 1) * 11 <= static_cast<int>(in.size()); ++unit) {
        const Security* security = m_market->find(keyText(in.data() + 2 + unit * 11 + 2));
        if (!security)
            continue;
        // The kind goes ahead of each record because the layouts differ in length; without it the
        // client could not find the next one.
        putU16(items, static_cast<uint32_t>(tableKindOf(*security)));
        items += encodeTableQuote(*security, m_market->snapshot(*security, minutes));
        ++count;
    }
    std::string body;
    putU16(body, static_cast<uint32_t>(count));
    body += items;
    reply(peer, client, 1001, message.requestId, body);
}

// Shared end of onSortedList and onSortedBlock: ranks the members, cuts out a page and sends it.
// members holds indexes into the market's list of securities and must contain no negative ones. A
// snapshot is taken of each member, even for a small page.
void QuotePeerService::sendSorted(TcpPeer& peer, uint64_t client, uint16_t messageId,
                                  uint64_t requestId, std::vector<int> members, int field,
                                  int order, int pageIndex, int pageSize)
{
    const int minutes = sessionMinutes();
    const auto& securities = m_market->securities();
    std::vector<std::pair<double, int>> ranked;
    for (int member : members)
        ranked.push_back(
            {sortValue(securities[member], m_market->snapshot(securities[member], minutes), field),
             member});
    // Sort field 44 or sort type 2 ask for no order: the list stays as asked, only paged.
    if (field != 44 && order != 2)
        std::stable_sort(ranked.begin(), ranked.end(), [order](const auto& a, const auto& b) {
            // Order 1 sorts downwards, other values upwards. The comparison is strict, as the sort
            // requires, and members with equal values keep their order, so pages do not shift
            // between requests.
            return order == 1 ? a.first > b.first : a.first < b.first;
        });
    // Pages count from 0. With 45 members and a size of 20, page 2 covers 40 to 45 and holds five;
    // a page past the end is empty. The cast comes before the product because two 16-bit values
    // multiplied can exceed an int.
    const size_t begin = std::min(ranked.size(), static_cast<size_t>(pageIndex) * pageSize);
    const size_t end = std::min(ranked.size(), begin + static_cast<size_t>(pageSize));
    std::string body;
    putU16(body, 1);
    putU16(body, static_cast<uint32_t>(end - begin));
    for (size_t i = begin; i < end; ++i) {
        const Security& security = securities[ranked[i].second];
        Snapshot s = m_market->snapshot(security, minutes);
        // Sorted tables carry stock records: every listed code is written in that layout.
        Security asStock = security;
        // Changes a copy, and the snapshot was taken from the real security, so the kind affects
        // the layout alone. Each row has 237 bytes.
        asStock.kind = peermarket::Stock;
        body += encodeTableQuote(asStock, s);
    }
    reply(peer, client, messageId, requestId, body);
}

// Keys start at offset 10 and run up to the last four bytes, which hold page index and page size.
// Two keys make a body of 32 bytes: keysLength is 18, the index sits at 28 and the size at 30.
// Codes the market does not know are dropped.
void QuotePeerService::onSortedList(TcpPeer& peer, uint64_t client, const PeerMessage& message)
{
    if (!admit(peer, client, message))
        return;
    const std::string& in = message.body;
    if (in.size() < 14)
        return sendError(peer, client, message.requestId, 400, "bad list query");
    const int field = getU16(in.data());
    const int order = static_cast<int>(getU32(in.data() + 2));
    const size_t keysLength = in.size() - 14;
    std::vector<int> members;
    // Keys have no separator: each is a code of six digits, a dot and a market of two letters.
    for (size_t offset = 0; offset + 9 <= keysLength; offset += 9) {
        const int index = m_market->indexOf(in.substr(10 + offset, 9));
        if (index >= 0)
            members.push_back(index);
    }
    const int pageIndex = getU16(in.data() + 10 + keysLength);
    const int pageSize = getU16(in.data() + 12 + keysLength);
    sendSorted(peer, client, 1051, message.requestId, members, field, order, pageIndex, pageSize);
}

// Resolves the number of a whole-market list to indexes of securities. Rules with the same number
// add up in table order, so 999002 lists Shanghai before Shenzhen. A number without a rule gives
// an empty list, which sendSorted answers with an empty page.
std::vector<int> marketList(const peermarket::PeerMarket& market, uint32_t number)
{
    using namespace peermarket;
    struct Rule {
        uint32_t number;
        int exchange; // -1: Shanghai and Shenzhen
        int kind;
        const char* prefix;
    };
    // A list of several rules holds the members of each (B shares of both exchanges).
    static const Rule rules[] = {
        {999001, -1, Stock, ""},     {999002, SH, Stock, "900"}, {999002, SZ, Stock, "200"},
        {999006, SH, Stock, "6"},    {999007, SH, Stock, "900"}, {999008, SZ, Stock, ""},
        {999009, SZ, Stock, "200"},  {999010, SZ, Stock, "002"}, {999011, SZ, Stock, "300"},
        {999012, SH, Stock, "688"},  {999013, SH, Stock, "689"}, {999017, -1, Index, ""},
        {999018, -1, Index, ""},     {999019, SH, Index, ""},    {999020, SZ, Index, ""},
        {999021, SH, Index, "000905"}, {999022, -1, Fund, ""},   {999023, SH, Fund, ""},
        {999024, SZ, Fund, ""},      {999028, -1, Bond, ""},     {999029, SH, Bond, ""},
        {999030, SZ, Bond, ""},      {999031, -1, Bond, ""},
    };
    std::vector<int> members;
    const auto& all = market.securities();
    for (const Rule& rule : rules) {
        if (rule.number != number)
            continue;
        for (size_t i = 0; i < all.size(); ++i) {
            const Security& s = all[i];
            const bool exchange = rule.exchange < 0 ? (s.market == SH || s.market == SZ)
                                                    : s.market == rule.exchange;
            // The A-share lists hold no B share; the B-share lists only B shares.
            const bool bList = std::string_view(rule.prefix) == "900" || std::string_view(rule.prefix) == "200";
            // An empty prefix matches each code. For stocks the share class must also agree with
            // the rule: 999008 has no prefix, so bList is false and Shenzhen's B shares stay out,
            // while 999009 takes just those that start with 200.
            if (exchange && s.kind == rule.kind && s.code.rfind(rule.prefix, 0) == 0 &&
                (s.kind != Stock || s.bShare() == bList))
                members.push_back(static_cast<int>(i));
        }
    }
    return members;
}

// The body has exactly 14 bytes: field, order, block number, page index and page size, at offsets
// 0, 2, 6, 10 and 12.
void QuotePeerService::onSortedBlock(TcpPeer& peer, uint64_t client, const PeerMessage& message)
{
    if (!admit(peer, client, message))
        return;
    const std::string& in = message.body;
    if (in.size() != 14)
        return sendError(peer, client, message.requestId, 400, "bad block query");
    char code[16];
    const uint32_t number = getU32(in.data() + 6);
    // The number is padded to six digits to match the market's block codes: 1036 becomes
    // 001036.BK.
    std::snprintf(code, sizeof code, "%06u.BK", number);
    const int sector = m_market->indexOf(code);
    // A block of the market under this number comes first; the built-in lists are used when there
    // is none.
    if (sector < 0 && number >= 999001 && number <= 999032)
        return sendSorted(peer, client, 1041, message.requestId, marketList(*m_market, number),
                          getU16(in.data()), static_cast<int>(getU32(in.data() + 2)),
                          getU16(in.data() + 10), getU16(in.data() + 12));
    if (sector < 0)
        return sendError(peer, client, message.requestId, 404, "unknown block");
    sendSorted(peer, client, 1041, message.requestId, m_market->constituents(sector),
               getU16(in.data()), static_cast<int>(getU32(in.data() + 2)), getU16(in.data() + 10),
               getU16(in.data() + 12));
}

void QuotePeerService::onAfterHours(TcpPeer& peer, uint64_t client, const PeerMessage& message)
{
    if (!admit(peer, client, message))
        return;
    const std::string& in = message.body;
    if (in.size() < 2)
        return sendError(peer, client, message.requestId, 400, "bad after-hours query");
    std::string records;
    int count = 0;
    // The number of keys follows from the body's length, not from the two bytes in front. A rest
    // shorter than nine bytes is ignored, and so are unknown keys.
    for (size_t offset = 2; offset + 9 <= in.size(); offset += 9) {
        std::string record;
        if (!recordOf(in.substr(offset, 9), 16, record))
            continue;
        records += record;
        ++count;
    }
    std::string body;
    putU16(body, static_cast<uint32_t>(count));
    body += records;
    reply(peer, client, 1101, message.requestId, body);
}

// Binds message numbers to handlers, and by convention here a reply uses a number close above its
// request's. The handlers capture a plain this, so the service must outlive the peer's use of
// them. Call it once for a peer, or the push timer is added twice.
void QuotePeerService::install(TcpPeer& peer)
{
    auto bind = [this](void (QuotePeerService::*handler)(TcpPeer&, uint64_t, const PeerMessage&)) {
        // Captures the member pointer by value, because the returned handler is used long after
        // bind itself has returned.
        return [this, handler](TcpPeer& p, TcpPeer::ClientId client, const PeerMessage& message) {
            (this->*handler)(p, client, message);
        };
    };
    peer.on(100, bind(&QuotePeerService::onLogin));
    // Answers a login with code 0xFFFF, apart from the codes 0 to 2 that onLogin gives.
    peer.setLogin(100, [this](TcpPeer& p, TcpPeer::ClientId client, const PeerMessage& message) {
        std::string body;
        putU16(body, 0xFFFF);
        reply(p, client, 101, message.requestId, body);
    });
    peer.on(110, [this](TcpPeer& p, TcpPeer::ClientId client, const PeerMessage& message) {
        {
            // Dropping the entry takes the login and the subscriptions with it, so pushes stop and
            // data requests need a new login. The reply is sent after the lock is released.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_clients.erase(client);
        }
        reply(p, client, 111, message.requestId, std::string());
    });
    // Echoed with an empty body and without admit, so it works before a login as well.
    peer.on(120, [this](TcpPeer& p, TcpPeer::ClientId client, const PeerMessage&) {
        reply(p, client, 120, 0, std::string());
    });
    peer.on(1000, bind(&QuotePeerService::onTableQuery));
    peer.on(1010, bind(&QuotePeerService::onDealTicks));
    peer.on(1040, bind(&QuotePeerService::onSortedBlock));
    peer.on(1050, bind(&QuotePeerService::onSortedList));
    peer.on(1060, bind(&QuotePeerService::onSubscribe));
    peer.on(1070, bind(&QuotePeerService::onUnsubscribe));
    peer.on(1100, bind(&QuotePeerService::onAfterHours));
    peer.on(1130, bind(&QuotePeerService::onCallAuction));
    peer.on(1140, bind(&QuotePeerService::onShortTerm));
    peer.on(2010, bind(&QuotePeerService::onKlineRequest));
    peer.on(2040, bind(&QuotePeerService::onTrendRequest));
    peer.on(2020, [this](TcpPeer& p, TcpPeer::ClientId client, const PeerMessage& message) {
        onIndicatorSubscribe(p, client, message, true);
    });
    peer.on(2030, [this](TcpPeer& p, TcpPeer::ClientId client, const PeerMessage& message) {
        onIndicatorUnsubscribe(p, client, message, true);
    });
    peer.on(2050, [this](TcpPeer& p, TcpPeer::ClientId client, const PeerMessage& message) {
        onIndicatorSubscribe(p, client, message, false);
    });
    peer.on(2060, [this](TcpPeer& p, TcpPeer::ClientId client, const PeerMessage& message) {
        onIndicatorUnsubscribe(p, client, message, false);
    });
    peer.on(4000, bind(&QuotePeerService::onCostDistribution));
    peer.on(1170, [this](TcpPeer& p, TcpPeer::ClientId client, const PeerMessage& message) {
        if (admit(p, client, message))
            reply(p, client, 1171, message.requestId, std::string(2, '\0'));
    });
    // Each connection starts from a fresh state, so nothing is left of an earlier one under the
    // same id.
    peer.onConnect([this](TcpPeer&, TcpPeer::ClientId client) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_clients[client] = ClientState{};
    });
    peer.addTimer(m_options.pushIntervalMs, [this](TcpPeer& p) { pushAll(p); });
}

// Serves both indicator subscriptions; kline selects reply number and data type. Except for the
// login check, failures are reported in the status reply itself, not as error 130.
void QuotePeerService::onIndicatorSubscribe(TcpPeer& peer, uint64_t client,
                                            const PeerMessage& message, bool kline)
{
    if (!admit(peer, client, message))
        return;
    const uint16_t replyId = kline ? 2021 : 2051;
    // SubscribeKlineIndexReq: Code 1, Level 2, FqType 3; SubscribeTrendIndexReq: Code 1.
    ProtoFields request;
    if (!request.parse(message.body))
        return reply(peer, client, replyId, message.requestId,
                     writeStatusReply(400, "bad request"));
    const Security* security = m_market->find(request.text(1));
    if (!security)
        return reply(peer, client, replyId, message.requestId,
                     writeStatusReply(404, "unknown code"));
    if (kline && !peermarket::PeerMarket::isKlineLevel(static_cast<int>(request.number(2))))
        return reply(peer, client, replyId, message.requestId,
                     writeStatusReply(400, "unknown K-line level " + std::to_string(request.number(2))));
    // The level is folded into the data type, and pushAll and indicatorPushOf take it out again by
    // subtraction. It has been checked above, so it fits.
    const uint16_t dataType =
        kline ? static_cast<uint16_t>(kIndicatorKline + request.number(2)) : kIndicatorTrend;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_refusedKeys.count(security->key()))
            return reply(peer, client, replyId, message.requestId, writeStatusReply(1, "refused"));
        // Stores the security's own key, not the text of the request, so that unsubscribing and
        // the refusal test compare one spelling. The map is shared with plain subscriptions, so an
        // id used for either replaces the other.
        m_clients[client].subscriptions[static_cast<uint32_t>(message.requestId)] =
            Subscription{security->key(), dataType};
    }
    reply(peer, client, replyId, message.requestId, writeStatusReply(0, ""));
}

// Removes each subscription of the client with this key and type, where onUnsubscribe removes one.
// An unknown code matches nothing and ends in 404, the same as a security that was not subscribed.
void QuotePeerService::onIndicatorUnsubscribe(TcpPeer& peer, uint64_t client,
                                              const PeerMessage& message, bool kline)
{
    if (!admit(peer, client, message))
        return;
    ProtoFields request;
    if (!request.parse(message.body))
        return reply(peer, client, kline ? 2031 : 2061, message.requestId,
                     writeStatusReply(400, "bad request"));
    const Security* security = m_market->find(request.text(1));
    const uint16_t dataType =
        kline ? static_cast<uint16_t>(kIndicatorKline + request.number(2)) : kIndicatorTrend;
    int removed = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto& subscriptions = m_clients[client].subscriptions;
        for (auto it = subscriptions.begin(); it != subscriptions.end();) {
            if (security && it->second.key == security->key() && it->second.dataType == dataType) {
                it = subscriptions.erase(it);
                ++removed;
            } else {
                ++it;
            }
        }
    }
    reply(peer, client, kline ? 2031 : 2061, message.requestId,
          writeStatusReply(removed ? 0 : 404, removed ? "" : "not subscribed"));
}

// Builds the whole body of an indicator push from current data. False means there is nothing to
// show yet, and pushAll then skips the round.
bool QuotePeerService::indicatorPushOf(const std::string& key, uint16_t dataType,
                                       std::string& out) const
{
    const Security* security = m_market->find(key);
    if (!security)
        return false;
    // A trend push carries all minutes of the session so far, so a client that missed one is
    // complete again with the next.
    if (dataType >= kIndicatorTrend) {
        const std::vector<Bar> minutes = m_market->minuteBars(*security, sessionMinutes());
        if (minutes.empty())
            return false;
        out = writeTrendIndexReply(0, "", minutes, timeShareSecondLine(*security, minutes),
                                   security->previousClose, true);
        return true;
    }
    // The latest bars of the level, enough for the averages of the last one.
    const std::vector<Bar> bars =
        m_market->klineBars(*security, dataType - kIndicatorKline, sessionMinutes(), 20, 0, 0);
    if (bars.empty())
        return false;
    out = writeKlineIndexReply(0, "", bars, true);
    return true;
}

// Computes the chip distribution from daily bars. Errors after the login check come as a 4001
// reply with a code and no bars, so the client reads one message type for success and failure.
void QuotePeerService::onCostDistribution(TcpPeer& peer, uint64_t client,
                                          const PeerMessage& message)
{
    if (!admit(peer, client, message))
        return;
    // CmfbByDateReq: Code 1, Level 2, FqType 3, Date 4, Time 5.
    ProtoFields request;
    if (!request.parse(message.body))
        return reply(peer, client, 4001, message.requestId,
                     writeCostDistributionReply(400, "bad CmfbByDateReq", {}, 0, 0));
    const Security* security = m_market->find(request.text(1));
    if (!security)
        return reply(peer, client, 4001, message.requestId,
                     writeCostDistributionReply(404, "unknown code", {}, 0, 0));
    // Without a date the trading date is used. Up to 60 bars are asked for with that date as their
    // end, so a past date is not coloured by later trading.
    const uint32_t date = request.number(4) ? request.number(4) : m_market->tradingDate();
    const std::vector<Bar> days = m_market->klineBars(*security, 6, sessionMinutes(), 60, 0, date);
    reply(peer, client, 4001, message.requestId,
          writeCostDistributionReply(0, "", days, date, request.number(5)));
}

// Builds market and service and binds them to the peer. The caller must keep the returned pointer
// as long as the peer runs, because the handlers refer to the service without owning it.
std::shared_ptr<QuotePeerService> setupQuotePeer(TcpPeer& peer, QuotePeerOptions options)
{
    // A clock of the options trades its own date; the market clock's day follows the calendar.
    const uint32_t date = options.clock ? peerkit::beijingDateOf(options.clock()) : peerkit::marketTradingDate();
    // Date and seed are read before the options are moved into the service; the other way round
    // they would come from a moved-from object.
    auto market = std::make_shared<const peermarket::PeerMarket>(options.seed, date);
    auto service = std::make_shared<QuotePeerService>(std::move(options), std::move(market));
    service->install(peer);
    return service;
}

void registerQuoteServerPeer(peerkit::PeerRegistry& registry)
{
    registry.addTcp("quote", [](TcpPeer& peer) {
        // The service lives as long as the program: the peer's handlers hold it.
        static std::vector<std::shared_ptr<QuotePeerService>> services;
        QuotePeerOptions options;
        options.referenceTables = true;
        // Each peer started under this name gets a service of its own, with its own clients and
        // subscriptions. Holding the pointer in the static list keeps the handlers' reference
        // valid.
        services.push_back(setupQuotePeer(peer, options));
    });
}

} // namespace peerquote
