// Table-quote records and the 1001 / 1041 bodies, written by the quote server peer's encoder.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <set>

#include "QuotePeer.h"
#include "quoteserver/QuoteCodeLookup.h"
#include "quoteserver/TableQuoteReaders.h"
#include "quoteserver/WireBytes.h"

using namespace feedstore;

namespace {

// The market is built on the first call and kept for the rest of the run. Tests take a snapshot a
// second time to get their expected values, so the same security and minute must give the same
// numbers each time.
const peermarket::PeerMarket& market()
{
    static const peermarket::PeerMarket instance(20240605, 20240605);
    return instance;
}

// Builds the two-byte words the bodies are made of: counts and kind words. The value is narrowed
// to 16 bits, so callers must stay within 0 to 65535.
std::string u16(int value)
{
    std::string out(2, '\0');
    wire::writeU16(out.data(), static_cast<uint16_t>(value));
    return out;
}

// One entry of a 1001 body: the kind word, then the encoded record. The key must be one the peer
// market lists, because the pointer found is dereferenced at once. Tests that need the bare record
// cut the kind word off with substr(2).
std::string item(const std::string& key, int minutes)
{
    const peermarket::Security* security = market().find(key);
    return u16(peerquote::tableKindOf(*security)) +
           peerquote::encodeTableQuote(*security, market().snapshot(*security, minutes));
}

// What a price becomes after travelling as a float and being multiplied by 1000 in double. The
// trip through float matters: 10.1 turns into about 10100.00038, not 10100, and a comparison with
// the plain product would fail.
double scaled(double price)
{
    return static_cast<double>(static_cast<float>(price)) * 1000.0;
}

// One field of a record layout: where it lies, how it travels, and the member it fills.
enum class Wire { Float, ScaledFloat, Double, U16, U32, I32, U64 };
// The offset counts from the start of the record, so the first field after the 9-byte code lies at
// 9. The member text must be a key of members(), with the level in brackets for the five-level
// arrays, as in "bidPrices[0]".
struct LayoutField {
    int offset;
    Wire wire;
    std::string member;
};

using Q = const common::TableQuote&;

// Every number the record holds, by name.
const std::map<std::string, std::function<double(Q)>>& members()
{
    // Built once, on first use. All values pass through double, which is exact for integers up to
    // 2^53; the 64-bit fixture values stay far below that, so they can be compared with EXPECT_EQ.
    static const auto all = [] {
        std::map<std::string, std::function<double(Q)>> m = {
            {"previousClose", [](Q q) { return q.previousClose; }},
            {"open", [](Q q) { return q.open; }},
            {"high", [](Q q) { return q.high; }},
            {"low", [](Q q) { return q.low; }},
            {"latest", [](Q q) { return q.latest; }},
            {"limitUpPrice", [](Q q) { return q.limitUpPrice; }},
            {"limitDownPrice", [](Q q) { return q.limitDownPrice; }},
            {"currentVolume", [](Q q) { return q.currentVolume; }},
            {"outerVolume", [](Q q) { return double(q.outerVolume); }},
            {"innerVolume", [](Q q) { return double(q.innerVolume); }},
            {"volume", [](Q q) { return double(q.volume); }},
            {"amount", [](Q q) { return q.amount; }},
            {"changeRatio", [](Q q) { return q.changeRatio; }},
            {"change", [](Q q) { return q.change; }},
            {"orderRatio", [](Q q) { return q.orderRatio; }},
            {"turnoverRatio", [](Q q) { return q.turnoverRatio; }},
            {"orderDifference", [](Q q) { return q.orderDifference; }},
            {"volumeRatio", [](Q q) { return q.volumeRatio; }},
            {"averagePrice", [](Q q) { return q.averagePrice; }},
            {"fiveMinuteChange", [](Q q) { return q.fiveMinuteChange; }},
            {"previousNetAssetValue", [](Q q) { return q.previousNetAssetValue; }},
            {"pbRatio", [](Q q) { return q.pbRatio; }},
            {"peRatio", [](Q q) { return q.peRatio; }},
            {"amplitude", [](Q q) { return q.amplitude; }},
            {"totalMarketValue", [](Q q) { return q.totalMarketValue; }},
            {"circulatingMarketValue", [](Q q) { return q.circulatingMarketValue; }},
            {"quoteTime", [](Q q) { return double(q.quoteTime); }},
            {"risingCount", [](Q q) { return q.risingCount; }},
            {"fallingCount", [](Q q) { return q.fallingCount; }},
            {"unchangedCount", [](Q q) { return q.unchangedCount; }},
            {"leadingRiserChangeRatio", [](Q q) { return q.leadingRiserChangeRatio; }},
            {"leadingFallerChangeRatio", [](Q q) { return q.leadingFallerChangeRatio; }},
            {"upperLimitCount", [](Q q) { return q.upperLimitCount; }},
            {"lowerLimitCount", [](Q q) { return q.lowerLimitCount; }},
            {"totalBidVolume", [](Q q) { return double(q.totalBidVolume); }},
            {"totalAskVolume", [](Q q) { return double(q.totalAskVolume); }},
            {"thirdExtra", [](Q q) { return double(q.thirdExtra); }},
            {"extraShort", [](Q q) { return q.extraShort; }},
        };
        // Adds the names "bidPrices[0]" to "offerVolumes[4]". The level is captured by value
        // because the functions outlive the loop.
        for (int level = 0; level < 5; ++level) {
            const std::string n = "[" + std::to_string(level) + "]";
            m["bidPrices" + n] = [level](Q q) { return q.bidPrices[level]; };
            m["bidVolumes" + n] = [level](Q q) { return q.bidVolumes[level]; };
            m["offerPrices" + n] = [level](Q q) { return q.offerPrices[level]; };
            m["offerVolumes" + n] = [level](Q q) { return q.offerVolumes[level]; };
        }
        return m;
    }();
    return all;
}

// Bytes a field takes in the record. The default covers the four-byte kinds: both floats, U32 and
// I32. A new Wire kind of another width needs its own case, or expectWholeLayout counts the wrong
// bytes.
int widthOf(Wire wire)
{
    switch (wire) {
    case Wire::Double:
    case Wire::U64:
        return 8;
    case Wire::U16:
        return 2;
    default:
        return 4;
    }
}

// A value of its own for every offset, using the whole width of the field: integers above 32
// bits, a negative order difference, floats that are exact in single precision.
double fixtureValue(const LayoutField& field)
{
    const int o = field.offset;
    switch (field.wire) {
    case Wire::Float:
    case Wire::ScaledFloat:
        // The quarter is exact in single precision and stays exact after the scaling: offset 53
        // gives 53.25, and 53250 once multiplied by 1000.
        return o + 0.25;
    case Wire::Double:
        // Too fine for a float: offset 65 gives 65000000.5, and single precision would lose the
        // half.
        return o * 1000000.0 + 0.5;
    case Wire::U16:
        // Above 32767, so a signed read shows up: offset 53 gives 40053, which would come out as
        // -25483.
        return 40000 + o;
    case Wire::U32:
        // Grows by about a million an offset, so it needs more than 16 bits, yet even at offset
        // 161 it is only 161000490 and fits in 32.
        return o * 1000003.0 + 7;
    case Wire::I32:
        // Offset 149 gives -149007; read as unsigned it would be 4294818289.
        return -(o * 1000.0 + 7);
    case Wire::U64:
        // The shift leaves the low 32 bits holding just 7, so a reader that took only four bytes
        // would return 7 whatever the offset. Offset 25 gives 214748364807.
        return static_cast<double>((static_cast<uint64_t>(o) << 33) + 7);
    }
    return 0;
}

// The record of a layout with the fixture values, and the member each field must land in.
std::string fixtureRecord(const char* key, int size, const std::vector<LayoutField>& layout)
{
    std::string record(static_cast<size_t>(size), '\x5A'); // unread bytes are not zeros
    // The code field is nine bytes, padded with zeros when the key is shorter. The keys used here,
    // such as "000001.SH", fill it completely, so no terminator follows; a longer key would run
    // into the first field at offset 9.
    std::memset(record.data(), 0, 9);
    std::memcpy(record.data(), key, std::strlen(key));
    for (const LayoutField& field : layout) {
        char* p = record.data() + field.offset;
        const double v = fixtureValue(field);
        switch (field.wire) {
        case Wire::Float:
        case Wire::ScaledFloat:
            wire::writeFloat(p, static_cast<float>(v));
            break;
        case Wire::Double:
            wire::writeDouble(p, v);
            break;
        case Wire::U16:
            wire::writeU16(p, static_cast<uint16_t>(v));
            break;
        case Wire::U32:
            wire::writeU32(p, static_cast<uint32_t>(v));
            break;
        case Wire::I32:
            // Goes through int32_t first: converting a negative double straight to an unsigned
            // type is undefined, while int32_t to uint32_t keeps the two's complement bits.
            wire::writeU32(p, static_cast<uint32_t>(static_cast<int32_t>(v)));
            break;
        case Wire::U64:
            wire::writeU64(p, static_cast<uint64_t>(v));
            break;
        }
    }
    return record;
}

// Each field's value in its member; every member the layout does not name stays 0 (but the
// computed ones given).
void expectEveryMember(const common::TableQuote& quote, const std::vector<LayoutField>& layout,
                       const std::set<std::string>& computed = {})
{
    // Collects the members that may be nonzero: the computed ones from the start, then each one
    // the layout names.
    std::set<std::string> named = computed;
    for (const LayoutField& field : layout) {
        // Only ScaledFloat members are held at 1000 times the value on the wire; ratios and the
        // other plain floats must arrive unscaled.
        const double wanted = fixtureValue(field) * (field.wire == Wire::ScaledFloat ? 1000 : 1);
        // Stops on a name that members() does not know, before at() would throw. It leaves only
        // this helper; the calling test goes on.
        ASSERT_TRUE(members().count(field.member)) << field.member;
        EXPECT_EQ(members().at(field.member)(quote), wanted)
            << field.member << " at offset " << field.offset;
        named.insert(field.member);
    }
    // The opposite check: a reader that also fills a member its record does not carry is caught
    // here, since the fixture's bytes are nonzero outside the code.
    for (const auto& [name, member] : members()) {
        if (!named.count(name)) {
            EXPECT_EQ(member(quote), 0) << name << " is not in the record";
        }
    }
    // The two names are text and so have no entry in members(); they are checked by their first
    // character.
    EXPECT_EQ(quote.leadingRiserName[0], '\0');
    EXPECT_EQ(quote.leadingFallerName[0], '\0');
}

// The layout covers every byte after the code once, but for the gaps given.
void expectWholeLayout(const std::vector<LayoutField>& layout, int size,
                       std::vector<std::pair<int, int>> gaps = {})
{
    // Counts how often each byte of the record is claimed, by a field or by a gap.
    std::vector<int> uses(static_cast<size_t>(size), 0);
    // The at() makes a field that reaches past the record size throw, which fails the test,
    // instead of writing outside the vector.
    for (const LayoutField& field : layout)
        for (int i = 0; i < widthOf(field.wire); ++i)
            ++uses.at(static_cast<size_t>(field.offset + i));
    // Gaps count as claims too, so a gap that overlaps a field gives 2 and fails below. This loop
    // indexes unchecked: gaps must lie within the size.
    for (auto [from, length] : gaps)
        for (int i = from; i < from + length; ++i)
            ++uses[static_cast<size_t>(i)];
    // Starts after the nine code bytes. A count of 0 means a forgotten byte, 2 or more an overlap,
    // so a mistyped offset in a layout is reported before any reader is tested with it.
    for (int i = 9; i < size; ++i)
        ASSERT_EQ(uses[static_cast<size_t>(i)], 1) << "byte " << i;
}

// Five prices and five volumes each side from a base offset, then the two extra values, order
// ratio, order difference, volume ratio and average price: the run stock, fund and bond share.
void addLevelsAndOrders(std::vector<LayoutField>& layout, int base)
{
    // Four blocks of 20 bytes, five 4-byte entries each, one block after the other and not
    // interleaved by level. With base 81, bidPrices[1] lies at 85 and offerPrices[0] at 121.
    for (int level = 0; level < 5; ++level) {
        const std::string n = "[" + std::to_string(level) + "]";
        layout.push_back({base + 4 * level, Wire::ScaledFloat, "bidPrices" + n});
        layout.push_back({base + 20 + 4 * level, Wire::U32, "bidVolumes" + n});
        layout.push_back({base + 40 + 4 * level, Wire::ScaledFloat, "offerPrices" + n});
        layout.push_back({base + 60 + 4 * level, Wire::U32, "offerVolumes" + n});
    }
    // The run goes on after the 80 bytes of levels and ends at base + 112. That is where the
    // callers continue: 81 + 112 = 193 for stocks, 85 + 112 = 197 for funds, 73 + 112 = 185 for
    // bonds.
    layout.push_back({base + 80, Wire::U64, "totalBidVolume"});
    layout.push_back({base + 88, Wire::U64, "totalAskVolume"});
    layout.push_back({base + 96, Wire::Float, "orderRatio"});
    layout.push_back({base + 100, Wire::I32, "orderDifference"});
    layout.push_back({base + 104, Wire::Float, "volumeRatio"});
    layout.push_back({base + 108, Wire::ScaledFloat, "averagePrice"});
}

// Previous close, limits, current, outer and inner volume, open, high, low, latest, volume and
// amount: the head of stock and fund records.
std::vector<LayoutField> tradedHead()
{
    // Ends at 73 (amount at 65 plus 8 bytes), the offset where the stock and fund layouts add
    // their own fields.
    return {
        {9, Wire::ScaledFloat, "previousClose"},
        {13, Wire::ScaledFloat, "limitUpPrice"},
        {17, Wire::ScaledFloat, "limitDownPrice"},
        {21, Wire::U32, "currentVolume"},
        {25, Wire::U64, "outerVolume"},
        {33, Wire::U64, "innerVolume"},
        {41, Wire::ScaledFloat, "open"},
        {45, Wire::ScaledFloat, "high"},
        {49, Wire::ScaledFloat, "low"},
        {53, Wire::ScaledFloat, "latest"},
        {57, Wire::U64, "volume"},
        {65, Wire::Double, "amount"},
    };
}

// Has neither limit prices nor levels. The last count ends at 67 and outerVolume starts at 113, so
// the 46 bytes between them must be given to expectWholeLayout as a gap. Amplitude is absent
// because the reader computes it.
std::vector<LayoutField> indexLayout()
{
    return {
        {9, Wire::ScaledFloat, "previousClose"},
        {13, Wire::ScaledFloat, "open"},
        {17, Wire::ScaledFloat, "high"},
        {21, Wire::ScaledFloat, "low"},
        {25, Wire::ScaledFloat, "latest"},
        {29, Wire::U64, "volume"},
        {37, Wire::Double, "amount"},
        {45, Wire::ScaledFloat, "change"},
        {49, Wire::Float, "changeRatio"},
        {53, Wire::U16, "extraShort"},
        {55, Wire::U32, "risingCount"},
        {59, Wire::U32, "fallingCount"},
        {63, Wire::U32, "unchangedCount"},
        {113, Wire::U64, "outerVolume"},
        {121, Wire::U64, "innerVolume"},
        {129, Wire::U64, "totalBidVolume"},
        {137, Wire::U64, "totalAskVolume"},
        {145, Wire::Float, "orderRatio"},
        {149, Wire::I32, "orderDifference"},
        {153, Wire::Float, "turnoverRatio"},
        {157, Wire::Float, "volumeRatio"},
        {161, Wire::Double, "totalMarketValue"},
        {169, Wire::Double, "circulatingMarketValue"},
        {177, Wire::U64, "thirdExtra"},
    };
}

// The last field starts at 229 and takes 8 bytes, which gives the record size of 237. Change is a
// scaled price, whereas changeRatio right after it is a plain float.
std::vector<LayoutField> stockLayout()
{
    std::vector<LayoutField> layout = tradedHead();
    layout.push_back({73, Wire::ScaledFloat, "change"});
    layout.push_back({77, Wire::Float, "changeRatio"});
    addLevelsAndOrders(layout, 81);
    layout.push_back({193, Wire::Float, "turnoverRatio"});
    layout.push_back({197, Wire::Float, "fiveMinuteChange"});
    layout.push_back({201, Wire::Float, "pbRatio"});
    layout.push_back({205, Wire::Float, "peRatio"});
    layout.push_back({209, Wire::Float, "amplitude"});
    layout.push_back({213, Wire::Double, "totalMarketValue"});
    layout.push_back({221, Wire::Double, "circulatingMarketValue"});
    layout.push_back({229, Wire::U64, "thirdExtra"});
    return layout;
}

// The net asset value at 73 pushes change, changeRatio and the shared run four bytes further than
// in a stock record. It travels as a plain float, unlike the prices around it. There is no
// turnoverRatio here.
std::vector<LayoutField> fundLayout()
{
    std::vector<LayoutField> layout = tradedHead();
    layout.push_back({73, Wire::Float, "previousNetAssetValue"});
    layout.push_back({77, Wire::ScaledFloat, "change"});
    layout.push_back({81, Wire::Float, "changeRatio"});
    addLevelsAndOrders(layout, 85);
    layout.push_back({197, Wire::Float, "fiveMinuteChange"});
    layout.push_back({201, Wire::Float, "amplitude"});
    layout.push_back({205, Wire::U64, "thirdExtra"});
    return layout;
}

// Does not use tradedHead: without the two limit prices everything from currentVolume on lies 8
// bytes earlier, at 13 instead of 21.
std::vector<LayoutField> bondLayout()
{
    std::vector<LayoutField> layout = {
        {9, Wire::ScaledFloat, "previousClose"},
        {13, Wire::U32, "currentVolume"},
        {17, Wire::U64, "outerVolume"},
        {25, Wire::U64, "innerVolume"},
        {33, Wire::ScaledFloat, "open"},
        {37, Wire::ScaledFloat, "high"},
        {41, Wire::ScaledFloat, "low"},
        {45, Wire::ScaledFloat, "latest"},
        {49, Wire::U64, "volume"},
        {57, Wire::Double, "amount"},
        {65, Wire::ScaledFloat, "change"},
        {69, Wire::Float, "changeRatio"},
    };
    addLevelsAndOrders(layout, 73);
    layout.push_back({185, Wire::Float, "amplitude"});
    layout.push_back({189, Wire::U64, "thirdExtra"});
    return layout;
}

} // namespace

// Checks the readers against layouts written out by hand, not against the peer's encoder, so a
// field misplaced on both sides alike would still be noticed.
TEST(TableQuoteReaderTest, EveryMemberOfEachKindLandsWhereItsRecordCarriesIt)
{
    const struct {
        int kind;
        const char* key;
        int size;
        std::vector<LayoutField> layout;
        std::vector<std::pair<int, int>> gaps;
    } kinds[] = {
        {TableKind_Index, "000001.SH", 185, indexLayout(), {{67, 46}}},
        {TableKind_Stock, "600000.SH", 237, stockLayout(), {}},
        {TableKind_Fund, "510010.SH", 213, fundLayout(), {}},
        {TableKind_Bond, "113001.SH", 197, bondLayout(), {}},
    };
    for (const auto& k : kinds) {
        // Adds the key to failures reported from inside the helpers, which otherwise would not
        // tell which of the four kinds was being read.
        SCOPED_TRACE(k.key);
        expectWholeLayout(k.layout, k.size, k.gaps);
        const std::string record = fixtureRecord(k.key, k.size, k.layout);
        common::TableQuote quote;
        // The reader returns the number of bytes it consumed, here the whole record.
        ASSERT_EQ(readTableQuote(k.kind, record.data(), k.size, quote), k.size);
        EXPECT_EQ(quote.code.code, std::string(k.key).substr(0, 6));
        // High lies at 17, low at 21 and previous close at 9, hence 17.25, 21.25 and 9.25 and a
        // result near -43.24. It is negative because fixture values follow offsets, not market
        // sense. The factor of 1000 cancels out, so unscaled values will do.
        if (k.kind == TableKind_Index) {
            // Computed: (high - low) / previous close * 100.
            EXPECT_DOUBLE_EQ(quote.amplitude, (17.25 - 21.25) / 9.25 * 100);
            expectEveryMember(quote, k.layout, {"amplitude"});
        } else {
            expectEveryMember(quote, k.layout);
        }
    }
}

// Holds the peer's encoder and the reader's size table to the same literal numbers, so that
// neither can change a record length alone, nor both together, without failing.
TEST(TableQuoteReaderTest, RecordSizesOfTheFourKinds)
{
    const struct {
        const char* key;
        size_t size;
    } cases[] = {{"000001.SH", 185}, {"600000.SH", 237}, {"510010.SH", 213}, {"113001.SH", 197}};
    for (const auto& c : cases) {
        const peermarket::Security* security = market().find(c.key);
        ASSERT_NE(security, nullptr) << c.key;
        const std::string record =
            peerquote::encodeTableQuote(*security, market().snapshot(*security, 30));
        EXPECT_EQ(record.size(), c.size) << c.key;
        EXPECT_EQ(tableQuoteRecordSize(peerquote::tableKindOf(*security)),
                  static_cast<int>(c.size));
    }
}

TEST(TableQuoteReaderTest, QueryReplyKeepsReplyOrderAcrossKinds)
{
    // A count, then entries that each bring their own kind word, which lets kinds mix in one body.
    // 000001 appears in both markets on purpose: in Shanghai it is an index, in Shenzhen a stock.
    const std::string body =
        u16(3) + item("600000.SH", 60) + item("000001.SH", 60) + item("000001.SZ", 60);
    std::vector<common::TableQuote> quotes;
    std::string problem;
    ASSERT_TRUE(decodeTableQuote(body.data(), static_cast<int>(body.size()), quotes, problem))
        << problem;
    ASSERT_EQ(quotes.size(), 3u);
    EXPECT_EQ(quotes[0].code, common::CodeID(common::KIND_STOCK, common::MARKET_SH, "600000"));
    EXPECT_EQ(quotes[1].code, common::CodeID(common::KIND_INDEX, common::MARKET_SH, "000001"));
    EXPECT_EQ(quotes[2].code, common::CodeID(common::KIND_STOCK, common::MARKET_SZ, "000001"));

    const peermarket::Security* stock = market().find("600000.SH");
    const peermarket::Snapshot s = market().snapshot(*stock, 60);
    EXPECT_DOUBLE_EQ(quotes[0].previousClose, scaled(s.previousClose));
    EXPECT_DOUBLE_EQ(quotes[0].latest, scaled(s.latest));
    EXPECT_DOUBLE_EQ(quotes[0].high, scaled(s.high));
    EXPECT_EQ(quotes[0].volume, s.volume);
    EXPECT_DOUBLE_EQ(quotes[0].amount, s.amount);
    // The ratio is compared in single precision, the precision in which it travels.
    EXPECT_FLOAT_EQ(static_cast<float>(quotes[0].changeRatio), static_cast<float>(s.changeRatio));
    EXPECT_GT(quotes[0].totalMarketValue, 0);

    const peermarket::Snapshot index = market().snapshot(*market().find("000001.SH"), 60);
    EXPECT_DOUBLE_EQ(quotes[1].latest, scaled(index.latest));
    // Computed by the reader, not carried, so a small tolerance allows for rounding in a different
    // order of operations.
    EXPECT_NEAR(quotes[1].amplitude,
                (scaled(index.high) - scaled(index.low)) / scaled(index.previousClose) * 100, 1e-9);
}

TEST(TableQuoteReaderTest, IndexWithoutPreviousCloseHasNoAmplitude)
{
    const peermarket::Security* index = market().find("000300.SH");
    peermarket::Snapshot s = market().snapshot(*index, 60);
    // The snapshot is altered before encoding, so the record carries a zero divisor. The amplitude
    // must then be 0, not an infinity or NaN.
    s.previousClose = 0;
    const std::string record = peerquote::encodeTableQuote(*index, s);
    common::TableQuote quote;
    ASSERT_EQ(readIndexQuote(record.data(), static_cast<int>(record.size()), quote), 185);
    EXPECT_EQ(quote.amplitude, 0.0);
}

TEST(TableQuoteReaderTest, LyingCountsAndUnknownKindsStopWithoutReadingPastTheBody)
{
    std::vector<common::TableQuote> quotes;
    std::string problem;
    // Two records announced, one and a half present.
    std::string cut = u16(2) + item("600000.SH", 10) + item("600001.SH", 10);
    // Takes 100 bytes off the second record, leaving its kind word whole and its contents short.
    cut.resize(cut.size() - 100);
    // The copy ends exactly where the body ends, so a read past it is caught by the sanitizers.
    std::vector<char> exact(cut.begin(), cut.end());
    // Failure does not discard what was read: the first, complete record stays in quotes.
    EXPECT_FALSE(decodeTableQuote(exact.data(), static_cast<int>(exact.size()), quotes, problem));
    EXPECT_EQ(quotes.size(), 1u);

    quotes.clear();
    // The 300 filler bytes are more than the longest record, 237, so it is the kind word that
    // stops the decoding and not a lack of data.
    const std::string unknown = u16(2) + item("600000.SH", 10) + u16(7) + std::string(300, '\1');
    EXPECT_FALSE(
        decodeTableQuote(unknown.data(), static_cast<int>(unknown.size()), quotes, problem));
    EXPECT_EQ(quotes.size(), 1u);
    EXPECT_NE(problem.find("unknown kind 7"), std::string::npos);

    quotes.clear();
    // A sort body has one kind word ahead of the count, and its records carry none, hence the
    // substr(2). It announces 40 records and holds one, which is still delivered.
    const std::string sorted = u16(1) + u16(40) + item("600000.SH", 10).substr(2);
    EXPECT_FALSE(
        decodeTableQuoteSort(sorted.data(), static_cast<int>(sorted.size()), quotes, problem));
    EXPECT_EQ(quotes.size(), 1u);
}

TEST(TableQuoteReaderTest, UnknownCodeTextNamesItsSecurityByTheKindWord)
{
    std::string record = item("600000.SH", 10).substr(2);
    // Overwrites the whole nine-byte code field, zeros included, so that nothing of the old key
    // remains behind the shorter text.
    std::memcpy(record.data(), "ABC.XX\0\0\0", 9);
    common::TableQuote quote;
    ASSERT_EQ(readStockQuote(record.data(), static_cast<int>(record.size()), quote), 237);
    // The part before the dot becomes the code, although its suffix is no known market; the kind
    // comes from the stock reader.
    EXPECT_EQ(quote.code.code, "ABC");
    EXPECT_EQ(quote.code.kind, common::KIND_STOCK);
}

namespace {

// Knows what the test tells it; counts the questions.
class TeachableLookup : public IQuoteCodeLookup {
public:
    bool codeKey(const common::CodeID&, std::string&) override { return false; }
    bool findCodeID(const std::string& key, common::CodeID& code) override
    {
        // Counted before the search, so questions it cannot answer count as well.
        ++asked;
        auto found = known.find(key);
        if (found == known.end())
            return false;
        code = found->second;
        return true;
    }
    void notePrices(const common::CodeID&, double, double, double) override {}
    // Tests set the version by hand. Changing known without raising it leaves answers the decoder
    // has already kept in force.
    uint64_t answersVersion() override { return version; }

    std::map<std::string, common::CodeID> known;
    uint64_t version = 1;
    int asked = 0;
};

// The lookup is global to the process. A destructor takes it out even when an ASSERT leaves the
// test early, so later tests do not run with it.
struct RestoreLookup {
    ~RestoreLookup() { setQuoteCodeLookup(nullptr); }
};

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a failure
// the quotes read so far are returned, so callers that index should check the size first.
std::vector<common::TableQuote> decoded(const std::string& body)
{
    std::vector<common::TableQuote> quotes;
    std::string problem;
    EXPECT_TRUE(decodeTableQuote(body.data(), static_cast<int>(body.size()), quotes, problem))
        << problem;
    return quotes;
}

} // namespace

// A body names the same securities again and again: the lookup is asked once a key while its
// answers stand, again once it says they changed, and a lookup put in place answers at once.
TEST(TableQuoteReaderTest, SecuritiesAreAskedOnceAKeyWhileTheLookupsAnswersStand)
{
    RestoreLookup restore;
    auto lookup = std::make_shared<TeachableLookup>();
    setQuoteCodeLookup(lookup);
    const std::string body = u16(3) + item("600000.SH", 10) + item("600000.SH", 20) +
                             item("000001.SH", 10);
    const auto first = decoded(body);
    ASSERT_EQ(first.size(), 3u);
    // Three records but two questions. The lookup knows nothing yet, so a "no" is kept just like
    // an answer: the second 600000.SH does not ask again.
    EXPECT_EQ(lookup->asked, 2); // two keys
    // Unknown to the lookup: named by the key text and the record's kind.
    EXPECT_EQ(first[0].code, common::CodeID(common::KIND_STOCK, common::MARKET_SH, "600000"));
    EXPECT_EQ(first[1].code, first[0].code);
    EXPECT_EQ(first[2].code, common::CodeID(common::KIND_INDEX, common::MARKET_SH, "000001"));

    // The lookup learns a security and says so.
    const common::CodeID learned(common::KIND_FUND, common::MARKET_SZ, "L1");
    lookup->known["600000.SH"] = learned;
    lookup->version = 2;
    const auto second = decoded(body);
    // The lookup's answer wins over the record's own kind: these are stock records, yet they get
    // the fund code.
    EXPECT_EQ(second[0].code, learned);
    EXPECT_EQ(second[1].code, learned);
    EXPECT_EQ(second[2].code, first[2].code);
    // The new version drops all kept answers, not only the changed one, so both keys are asked
    // again: 2 + 2 = 4. The decode after this adds none.
    EXPECT_EQ(lookup->asked, 4);
    decoded(body);
    EXPECT_EQ(lookup->asked, 4);

    // Another lookup, with the same version: its own answers, not the kept ones.
    auto other = std::make_shared<TeachableLookup>();
    // Equal to the first lookup's current version, so comparing versions alone would not reveal
    // the change; putting a lookup in place must itself end the kept answers.
    other->version = 2;
    other->known["600000.SH"] = common::CodeID(common::KIND_BOND, common::MARKET_SH, "O1");
    setQuoteCodeLookup(other);
    EXPECT_EQ(decoded(body)[0].code, other->known["600000.SH"]);
}

// What the lookup answers is what a record gets, also where the answer is too long to keep
// (a long code, a market number out of the usual range): such a key is asked each time.
TEST(TableQuoteReaderTest, AnswersTooLongToKeepAreAskedEachTimeAndGivenWhole)
{
    RestoreLookup restore;
    auto lookup = std::make_shared<TeachableLookup>();
    // Fourteen characters, against the eleven of the plain code below, which still fits.
    const common::CodeID longCode(common::KIND_STOCK, common::MARKET_SH, "A-CODE-OF-14CH");
    const common::CodeID oddMarket(common::KIND_INDEX, -3, "000300");
    const common::CodeID plain(common::KIND_BOND, common::MARKET_OTHER, "12345678901");
    lookup->known = {{"600000.SH", longCode}, {"000300.SH", oddMarket}, {"000016.SH", plain}};
    setQuoteCodeLookup(lookup);
    const std::string body = u16(3) + item("600000.SH", 10) + item("000300.SH", 10) +
                             item("000016.SH", 10);
    // The first pass gives the decoder its chance to keep answers; the second shows which it kept
    // and that the codes come out uncut both times.
    for (int pass = 1; pass <= 2; ++pass) {
        const auto quotes = decoded(body);
        ASSERT_EQ(quotes.size(), 3u);
        EXPECT_EQ(quotes[0].code, longCode);
        EXPECT_EQ(quotes[1].code, oddMarket);
        EXPECT_EQ(quotes[2].code, plain); // eleven characters are kept
        // Three questions in the first pass. In the second only the long code and the odd market
        // are asked again, so the total is 3 + 2 = 5.
        EXPECT_EQ(lookup->asked, pass == 1 ? 3 : 5);
    }
}
