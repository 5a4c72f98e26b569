// The blockhqtcp schema as the wire sees it: enumeration numbers, encoded requests, open
// enumerations, unknown fields, strings that are not UTF-8, and the heartbeat packet.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "block.pb.h"
#include "quoteserver/QuotePacket.h"

namespace {

// Takes int so that values above 127 can stand in the braces without a narrowing error, next to
// character literals. Zero bytes are kept, where a plain C string would end at the first one.
std::string bytes(std::initializer_list<int> values)
{
    std::string out;
    for (int value : values)
        out.push_back(static_cast<char>(value));
    return out;
}

TEST(BlockSchema, EnumerationNumbersAreTheServers)
{
    // Values are looked up by name in the generated descriptors, so both a renamed and a
    // renumbered value fail, each reported with its name.
    struct Case {
        const google::protobuf::EnumDescriptor* type;
        const char* name;
        int number;
    } cases[] = {
        {blockhqtcp::FQType_descriptor(), "FQ_H", 2},
        {blockhqtcp::BLOCK_CATEGROY_descriptor(), "GAILIAN", 2},
        {blockhqtcp::SORT_UP_DOWN_descriptor(), "DOWN2UP", 2},
        {blockhqtcp::SORT_TYPE_descriptor(), "ZHANGTIGNSHU", 14},
        {blockhqtcp::SORT_TYPE_descriptor(), "GS_SIGNAL", 16},
        {blockhqtcp::CONSTITUENT_STOCK_SORT_TYPE_descriptor(), "STOCK_HUANSHOULV", 2},
        {blockhqtcp::PERIOD_descriptor(), "MINIUTE60", 5},
        {blockhqtcp::PERIOD_descriptor(), "YEAR", 10},
        {blockhqtcp::PERIOD_descriptor(), "MINIUTE120", 11},
        {blockhqtcp::SUBSCRIBE_TYPE_descriptor(), "TICK", 4},
        {blockhqtcp::MSG_ID_descriptor(), "MSGID_ERROR_RSP", 121},
        {blockhqtcp::MSG_ID_descriptor(), "MSGID_CONSTITUENT_STOCKS_RSP", 1063},
        {blockhqtcp::MSG_ID_descriptor(), "MSGID_KLINE_INDEX_REQ", 2000},
        {blockhqtcp::MSG_ID_descriptor(), "MSGID_CANCEL_SUBSCRIBE_INDEX_RSP", 2031},
        {blockhqtcp::BLOCKGSSIG_descriptor(), "GS_G_BUY", 4},
        {blockhqtcp::ExpandType_descriptor(), "ExpandTypeBoth", 3},
        {blockhqtcp::IndexName_descriptor(), "IndexName_HYD", 17},
    };
    for (const Case& c : cases) {
        const auto* value = c.type->FindValueByName(c.name);
        ASSERT_NE(value, nullptr) << c.name;
        EXPECT_EQ(value->number(), c.number) << c.name;
    }
    // The counts catch a value that was added or removed without being named in the table above.
    EXPECT_EQ(blockhqtcp::MSG_ID_descriptor()->value_count(), 35);
    EXPECT_EQ(blockhqtcp::IndexName_descriptor()->value_count(), 18);
    EXPECT_EQ(blockhqtcp::PKRecord::descriptor()->FindFieldByName("FlateCount")->number(), 22);
    EXPECT_EQ(blockhqtcp::PKRecord::descriptor()->FindFieldByName("SpeedUpIn5Miniute")->number(), 25);
    // The same field name has different numbers in the two messages, 3 here and 2 in
    // TrendIndexReq, so a definition cannot be copied from one to the other.
    EXPECT_EQ(blockhqtcp::TrendReq::descriptor()->FindFieldByName("Date")->number(), 3);
    EXPECT_EQ(blockhqtcp::TrendIndexReq::descriptor()->FindFieldByName("Date")->number(), 2);
}

TEST(BlockSchema, RequestsEncodeToTheseBytes)
{
    blockhqtcp::KLineReq kline;
    kline.set_code("880001.BK");
    kline.set_period(blockhqtcp::DAY);
    // Above 127 a varint needs a second byte, so 300 also tests a number that takes more than one.
    kline.set_limit(300);
    kline.mutable_range()->set_startdate(20240102);
    kline.mutable_range()->set_starttime(93000000);
    kline.set_fqtype(blockhqtcp::FQ_Q);

    blockhqtcp::SubscribeReq subscribe;
    subscribe.set_code("880001.BK");
    subscribe.set_type(blockhqtcp::KLINE);
    subscribe.set_period(blockhqtcp::MINIUTE5);
    // Filled with the same values as the subscription, because the two messages must encode alike:
    // the case table compares their bytes with each other.
    blockhqtcp::CancelSubscribeReq cancel;
    cancel.set_code("880001.BK");
    cancel.set_type(blockhqtcp::KLINE);
    cancel.set_period(blockhqtcp::MINIUTE5);

    // Calling mutable_range() is enough to mark the submessage as present. It is then written as a
    // tag and a length of 0, two bytes, while scalar fields left at their default are not written
    // at all.
    blockhqtcp::KLineIndexReq emptyRange;
    emptyRange.mutable_range();

    struct Case {
        const char* name;
        std::string encoded;
        std::string expected;
    } cases[] = {
        {"KLineReq", kline.SerializeAsString(),
         bytes({0x0a, 0x09, '8', '8', '0', '0', '0', '1', '.', 'B', 'K', 0x10, 0x06, 0x18, 0xac,
                0x02, 0x22, 0x0a, 0x08, 0xe6, 0xad, 0xd3, 0x09, 0x10, 0xc0, 0xa2, 0xac, 0x2c, 0x28,
                0x01})},
        {"SubscribeReq", subscribe.SerializeAsString(),
         bytes({0x0a, 0x09, '8', '8', '0', '0', '0', '1', '.', 'B', 'K', 0x10, 0x02, 0x18, 0x02})},
        {"CancelSubscribeReq", cancel.SerializeAsString(), subscribe.SerializeAsString()},
        {"set but empty range", emptyRange.SerializeAsString(), bytes({0x22, 0x00})},
        {"SortReq of defaults", blockhqtcp::SortReq().SerializeAsString(), std::string()},
        {"HeartbeatReq", blockhqtcp::HeartbeatReq().SerializeAsString(), std::string()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.encoded, c.expected) << c.name;
}

TEST(BlockSchema, OpenEnumerationsUnknownFieldsAndTextsThatAreNotUtf8)
{
    // SortType 99 is no listed value: kept and written again as 99.
    blockhqtcp::SortReq sort;
    ASSERT_TRUE(sort.ParseFromString(bytes({0x18, 99})));
    // No enumerator exists for 99, so the comparison is made on the number.
    EXPECT_EQ(static_cast<int>(sort.sorttype()), 99);
    EXPECT_EQ(sort.SerializeAsString(), bytes({0x18, 99}));

    // Fields 12 and 60 of a sector record are not assigned: the record still parses.
    blockhqtcp::PKRecord record;
    const std::string withUnknown = bytes({0x0a, 0x02, 'A', 'B', 0x60, 0x05, 0xe0, 0x03, 0x07});
    ASSERT_TRUE(record.ParseFromString(withUnknown));
    EXPECT_EQ(record.code(), "AB");
    // Byte equality holds because protobuf keeps unknown fields and writes them after the known
    // ones, and the input already has that order, with the code first.
    EXPECT_EQ(record.SerializeAsString(), withUnknown);

    // A negative code is a ten-byte varint.
    blockhqtcp::ErrorRsp error;
    error.set_code(-1);
    // An int32 is sign-extended to 64 bits before encoding: ten bytes of seven bits each, plus one
    // byte for the tag, make 11.
    EXPECT_EQ(error.SerializeAsString().size(), 11u);

    // A GBK text where UTF-8 belongs fails the whole message.
    blockhqtcp::LoginRsp login;
    // Proto3 checks string fields while parsing, so one badly encoded text makes the call return
    // false for the whole message, not just for that field.
    EXPECT_FALSE(login.ParseFromString(bytes({0x12, 0x02, 0xb3, 0xc9})));
    // An empty body is a reply of defaults: code 0, nothing else.
    blockhqtcp::SortRsp empty;
    ASSERT_TRUE(empty.ParseFromArray("", 0));
    EXPECT_EQ(empty.code(), 0);
    // A submessage that was not sent can be told from one sent empty; for the plain code above, 0
    // and absent look the same.
    EXPECT_FALSE(empty.has_page());

    // Line values arrive packed or one by one alike.
    blockhqtcp::Line packed, unpacked;
    packed.add_data(1.5);
    packed.add_data(2.5);
    std::string oneByOne;
    for (double value : {1.5, 2.5}) {
        // The tag of a single, unpacked double in field 3: (3 << 3) | 1 = 0x19. It is repeated
        // before each value, while the packed form has one tag and one length for the whole list.
        oneByOne.push_back(0x19);
        // Copies the double as it lies in memory. Protobuf expects little-endian order, so this
        // holds on little-endian hosts.
        oneByOne.append(reinterpret_cast<const char*>(&value), 8);
    }
    ASSERT_TRUE(unpacked.ParseFromString(oneByOne));
    // Writing normalises both to the packed form, so equal bytes mean that the same values were
    // read in the same order.
    EXPECT_EQ(unpacked.SerializeAsString(), packed.SerializeAsString());
}

// Only the message id is set; the other head fields keep their defaults. The expected packet is
// put together from 4 + 13 + 4 = 21 bytes.
TEST(BlockSchema, HeartbeatPacketIsTwentyOneBytesWithCheck100)
{
    feedstore::Package head;
    head.messageId = blockhqtcp::MSGID_HEARTBEAT_REQ;
    const feedstore::DataPackage packet = feedstore::buildHeadOnlyPacket(head);
    std::string expected = bytes({0x03, 0xe9, 0x00, 0x78});
    // Appended by count, because zeros in a string literal would end the text early.
    expected.append(13, '\0');
    expected += bytes({0x00, 0x00, 0x00, 0x64});
    // Both sides are strings with a stored length, so the zeros inside take part and a packet of
    // another length fails too.
    EXPECT_EQ(std::string(packet.bytes.begin(), packet.bytes.end()), expected);
}

} // namespace
