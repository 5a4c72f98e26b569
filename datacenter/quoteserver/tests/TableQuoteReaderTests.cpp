// Table-quote records and the 1001 / 1041 bodies, written by the quote server peer's encoder.
#include <gtest/gtest.h>

#include "QuotePeer.h"
#include "quoteserver/TableQuoteReaders.h"
#include "quoteserver/WireBytes.h"

using namespace feedstore;

namespace {

const peermarket::PeerMarket& market()
{
    static const peermarket::PeerMarket instance(20240605, 20240605);
    return instance;
}

std::string u16(int value)
{
    std::string out(2, '\0');
    wire::writeU16(out.data(), static_cast<uint16_t>(value));
    return out;
}

std::string item(const std::string& key, int minutes)
{
    const peermarket::Security* security = market().find(key);
    return u16(peerquote::tableKindOf(*security)) +
           peerquote::encodeTableQuote(*security, market().snapshot(*security, minutes));
}

double scaled(double price)
{
    return static_cast<double>(static_cast<float>(price)) * 1000.0;
}

} // namespace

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
    EXPECT_FLOAT_EQ(static_cast<float>(quotes[0].changeRatio), static_cast<float>(s.changeRatio));
    EXPECT_GT(quotes[0].totalMarketValue, 0);

    const peermarket::Snapshot index = market().snapshot(*market().find("000001.SH"), 60);
    EXPECT_DOUBLE_EQ(quotes[1].latest, scaled(index.latest));
    EXPECT_NEAR(quotes[1].amplitude,
                (scaled(index.high) - scaled(index.low)) / scaled(index.previousClose) * 100, 1e-9);
}

TEST(TableQuoteReaderTest, IndexWithoutPreviousCloseHasNoAmplitude)
{
    const peermarket::Security* index = market().find("000300.SH");
    peermarket::Snapshot s = market().snapshot(*index, 60);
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
    cut.resize(cut.size() - 100);
    // The copy ends exactly where the body ends, so a read past it is caught by the sanitizers.
    std::vector<char> exact(cut.begin(), cut.end());
    EXPECT_FALSE(decodeTableQuote(exact.data(), static_cast<int>(exact.size()), quotes, problem));
    EXPECT_EQ(quotes.size(), 1u);

    quotes.clear();
    const std::string unknown = u16(2) + item("600000.SH", 10) + u16(7) + std::string(300, '\1');
    EXPECT_FALSE(
        decodeTableQuote(unknown.data(), static_cast<int>(unknown.size()), quotes, problem));
    EXPECT_EQ(quotes.size(), 1u);
    EXPECT_NE(problem.find("unknown kind 7"), std::string::npos);

    quotes.clear();
    const std::string sorted = u16(1) + u16(40) + item("600000.SH", 10).substr(2);
    EXPECT_FALSE(
        decodeTableQuoteSort(sorted.data(), static_cast<int>(sorted.size()), quotes, problem));
    EXPECT_EQ(quotes.size(), 1u);
}

TEST(TableQuoteReaderTest, UnknownCodeTextNamesItsSecurityByTheKindWord)
{
    std::string record = item("600000.SH", 10).substr(2);
    std::memcpy(record.data(), "ABC.XX\0\0\0", 9);
    common::TableQuote quote;
    ASSERT_EQ(readStockQuote(record.data(), static_cast<int>(record.size()), quote), 237);
    EXPECT_EQ(quote.code.code, "ABC");
    EXPECT_EQ(quote.code.kind, common::KIND_STOCK);
}
