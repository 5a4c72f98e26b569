// The hqtcp messages on the wire: byte vectors of requests and records, and how bodies the
// server may send are read.
#include <gtest/gtest.h>

#include <google/protobuf/descriptor.h>

#include <cstring>
#include <functional>
#include <string>

#include "indicators.pb.h"

namespace {

// Writes two lowercase digits per byte with one space between bytes, the form in which the
// expected vectors are spelled. An empty message gives an empty text, which is what the case of
// zeros compares with.
std::string hex(const std::string& bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string text;
    // The unsigned loop variable matters: as a signed char a byte like 0xdd would be negative and
    // index before the digits. Here 0xdd gives 13 and 13, so "dd".
    for (unsigned char byte : bytes) {
        if (!text.empty())
            text += ' ';
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

// Each value must fit in one byte, as the cast keeps only the low eight bits. The list carries its
// own length, so zero bytes are held like the others.
std::string bytes(std::initializer_list<unsigned> values)
{
    std::string out;
    for (unsigned value : values)
        out += static_cast<char>(value);
    return out;
}

// Copies the double's bytes in the order the machine holds them. The wire wants the lowest byte
// first, so the result fits a little-endian machine: 1.5 becomes 00 00 00 00 00 00 f8 3f.
std::string doubleBytes(double value)
{
    std::string out(8, '\0');
    std::memcpy(out.data(), &value, 8);
    return out;
}

// One row of the encoding table: encode builds and serializes a message when the loop calls it,
// and expected is the same body in the format of hex().
struct EncodeCase {
    const char* name;
    std::function<std::string()> encode;
    const char* expected;
};

TEST(HqtcpWireTest, MessagesEncodeToTheirByteVectors)
{
    // To read a vector, split each tag into field number times 8 plus wire type: 0x10 is field 2
    // as a varint, 0x1a is field 3 with a length. Fields come out in number order, whatever the
    // order of the setters.
    const EncodeCase cases[] = {
        {"KlineIndexReq QFQ DAY",
         [] {
             // The bytes put FqType at field 2 with QFQ as 1, and Level at field 3 with DAY as 6.
             hqtcp::KlineIndexReq message;
             message.set_fqtype(hqtcp::QFQ);
             message.set_level(hqtcp::DAY);
             return message.SerializeAsString();
         },
         "10 01 18 06"},
        {"SubscribeKlineIndexReq numbers Level before FqType",
         [] {
             // Same setters as the case above, but the two numbers are swapped. Both fields are
             // varints, so a body sent as the wrong message still parses, with the level taken for
             // the adjustment type: 10 06 18 01 would read there as FqType 6 and Level 1.
             hqtcp::SubscribeKlineIndexReq message;
             message.set_fqtype(hqtcp::QFQ);
             message.set_level(hqtcp::DAY);
             return message.SerializeAsString();
         },
         "10 06 18 01"},
        {"KlineIndexReq by dates leaves Count and a zero StartDate out",
         [] {
             // After the text "1.SH" come Level 11 (18 0b), EndDate at field 6 and AttachIndex at
             // field 7. The varint dd b1 d3 09 is 93 + 49*128 + 83*16384 + 9*2097152 = 20240605.
             // Plain fields left at zero take no bytes, hence the jump from field 3 to 6.
             hqtcp::KlineIndexReq message;
             message.set_code("1.SH");
             message.set_level(hqtcp::MINIUTE120);
             message.set_enddate(20240605);
             message.set_attachindex(true);
             return message.SerializeAsString();
         },
         "0a 04 31 2e 53 48 18 0b 30 dd b1 d3 09 38 01"},
        {"TrendIndexReq",
         [] {
             hqtcp::TrendIndexReq message;
             message.set_code("A");
             message.set_date(1);
             message.set_attachindex(true);
             return message.SerializeAsString();
         },
         "0a 01 41 10 01 18 01"},
        {"CmfbByDateReq HFQ YEAR with a time",
         [] {
             // Level is field 2 and FqType field 3 here, as in the subscribe request. The time a2
             // 07 is 34 + 7*128 = 930, an hour and minute written as one decimal number.
             hqtcp::CmfbByDateReq message;
             message.set_level(hqtcp::YEAR);
             message.set_fqtype(hqtcp::HFQ);
             message.set_date(20240605);
             message.set_time(930);
             return message.SerializeAsString();
         },
         "10 0a 18 02 20 dd b1 d3 09 28 a2 07"},
        {"UnsubscribeTrendIndexReq",
         [] {
             hqtcp::UnsubscribeTrendIndexReq message;
             message.set_code("B");
             return message.SerializeAsString();
         },
         "0a 01 42"},
        {"HqtcpPKSortReq of zeros and no page is empty",
         [] {
             // Setting a plain field to its zero value is the same on the wire as not setting it,
             // so a reader cannot tell the two apart. The page request is never touched and stays
             // absent too.
             hqtcp::HqtcpPKSortReq message;
             message.set_field(hqtcp::HQTCP_PK_PRE_CLOSE);
             message.set_desc(hqtcp::ORDER_ASC);
             message.set_market(0);
             return message.SerializeAsString();
         },
         ""},
        {"HqtcpOptionalPKSortReq numbers Field 2 and Desc 3",
         [] {
             // Calling mutable_pagereq() is what makes the nested message present. It is written
             // as field 4 with length 2 (22 02), and inside it PageSize 20 is field 2 (10 14).
             hqtcp::HqtcpOptionalPKSortReq message;
             message.set_field(hqtcp::PK_PH_TOTAL_AMT);
             message.set_desc(hqtcp::ORDER_DESC);
             message.mutable_pagereq()->set_pagesize(20);
             return message.SerializeAsString();
         },
         "10 2d 18 01 22 02 10 14"},
        {"HqtcpBondPKRecord price slice packed as floats",
         [] {
             // Packing writes one tag and one length for the whole list: 7a is field 15 with a
             // length, and 0c is the 12 bytes of three floats, lowest byte first.
             hqtcp::HqtcpBondPKRecord message;
             message.add_buypriceslice(1.0F);
             message.add_buypriceslice(2.0F);
             message.add_buypriceslice(0.5F);
             return message.SerializeAsString();
         },
         "7a 0c 00 00 80 3f 00 00 00 40 00 00 00 3f"},
        {"HqtcpStockPKRecord volume slice packed as varints",
         [] {
             // Field 18 needs a two-byte tag, since 18*8 + 2 = 146 is above 127 and becomes 92 01.
             // The length counts bytes and not entries: 1 takes one byte and 300 takes two (ac
             // 02), so it is 3.
             hqtcp::HqtcpStockPKRecord message;
             message.add_buyvolslice(1);
             message.add_buyvolslice(300);
             return message.SerializeAsString();
         },
         "92 01 03 01 ac 02"},
        {"Line Data packed as doubles",
         [] {
             hqtcp::Line message;
             message.add_data(1.0);
             message.add_data(-2.0);
             return message.SerializeAsString();
         },
         "1a 10 00 00 00 00 00 00 f0 3f 00 00 00 00 00 00 00 c0"},
        {"HqtcpChoumaRst puts Time last",
         [] {
             // 0x60 is 12*8, so Time is field 12 although it belongs with Date at field 1.
             hqtcp::HqtcpChoumaRst message;
             message.set_date(1);
             message.set_time(930);
             return message.SerializeAsString();
         },
         "08 01 60 a2 07"},
        {"SignalGroup map entry: key 1, value 2",
         [] {
             // A map entry travels as a small message of its own, here 8 bytes at field 2: key 5
             // (08 05), then the Signal (12 04) holding one icon of type 3. The case keeps to one
             // entry because the order in which a map is written is not fixed.
             hqtcp::SignalGroup message;
             (*message.mutable_signals())[5].add_icons()->set_type(3);
             return message.SerializeAsString();
         },
         "12 08 08 05 12 04 12 02 10 03"},
        {"KlineRecord",
         [] {
             // The tag 1d is field 3 with a fixed four-byte value, so Open is a float, while Date,
             // Time and Vol are varints. Vol is field 7 here, unlike in TrendRecord.
             hqtcp::KlineRecord message;
             message.set_date(2);
             message.set_time(931);
             message.set_open(1.0F);
             message.set_vol(7);
             return message.SerializeAsString();
         },
         "08 02 10 a3 07 1d 00 00 80 3f 38 07"},
        {"TrendRecord puts Vol first and Date at 5",
         [] {
             // The same three values as in the bar record, but Vol is field 1, Date 5 and Time 6.
             // The two record types cannot stand in for each other on the wire.
             hqtcp::TrendRecord message;
             message.set_vol(7);
             message.set_date(2);
             message.set_time(931);
             return message.SerializeAsString();
         },
         "08 07 28 02 30 a3 07"},
    };
    // EXPECT rather than ASSERT lets the remaining cases run after a mismatch, and the case name
    // says which row differs.
    for (const EncodeCase& testCase : cases)
        EXPECT_EQ(hex(testCase.encode()), testCase.expected) << testCase.name;
}

TEST(HqtcpWireTest, SchemaIsOneFileOfSevenEnumsAndFiftyOneMessages)
{
    // The pool holds the schema compiled into this program, so the counts below describe the
    // generated code that is linked in, not a schema file read at run time.
    const google::protobuf::FileDescriptor* file =
        google::protobuf::DescriptorPool::generated_pool()->FindFileByName("indicators.proto");
    // The lookup gives null for an unknown file name, so the test must stop here before the
    // descriptor is used.
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->package(), "hqtcp");
    EXPECT_EQ(file->enum_type_count(), 7);
    EXPECT_EQ(file->message_type_count(), 51);
    EXPECT_EQ(file->dependency_count(), 0);
    // Field numbers run from 1 without gaps in declaration order.
    for (int m = 0; m < file->message_type_count(); ++m) {
        const google::protobuf::Descriptor* message = file->message_type(m);
        // The index f counts fields as declared, from 0, so the first must carry number 1. A field
        // inserted in the middle, or a number skipped after a removal, fails here with the
        // message's name.
        for (int f = 0; f < message->field_count(); ++f)
            EXPECT_EQ(message->field(f)->number(), f + 1) << message->name();
    }
    // The name must be one the schema holds: the lookup result is used without a null check.
    const auto fieldCount = [&](const char* name) {
        return file->FindMessageTypeByName(name)->field_count();
    };
    EXPECT_EQ(fieldCount("HqtcpBondPKRecord"), 27);
    EXPECT_EQ(fieldCount("HqtcpFundPKRecord"), 31);
    EXPECT_EQ(fieldCount("HqtcpIndexPKRecord"), 32);
    EXPECT_EQ(fieldCount("HqtcpStockPKRecord"), 57);
    EXPECT_EQ(file->FindEnumTypeByName("HQTCP_SORT_FIELD")->value_count(), 46);
    // Looks values up by number and compares names, which pins both. A renumbered enum would still
    // compile everywhere while changing what goes on the wire.
    EXPECT_EQ(file->FindEnumTypeByName("KLineLevel")->FindValueByNumber(11)->name(), "MINIUTE120");
    EXPECT_EQ(file->FindEnumTypeByName("KLineLevel")->FindValueByNumber(0)->name(),
              "KlineLevel_UNDEFINED");
    EXPECT_EQ(file->FindEnumTypeByName("IndexName")->FindValueByNumber(17)->name(),
              "IndexName_HYD");
}

TEST(HqtcpWireTest, RepliesParseAsTheServerMaySendThem)
{
    // An empty body is a success with nothing in it.
    hqtcp::KlineIndexRsp empty;
    ASSERT_TRUE(empty.ParseFromString(""));
    EXPECT_EQ(empty.code(), 0);
    EXPECT_EQ(empty.kline_size(), 0);
    EXPECT_EQ(empty.signalgroupmap_size(), 0);

    // Field 4 before field 3 reads as the ascending form.
    const std::string record = bytes({0x08, 0x02}); // KlineRecord Date 2
    const std::string group = bytes({0x08, 0x06});  // SignalGroupMap IndexName_GS
    // 1a 02 opens field 3, a bar record of two bytes, and 22 02 opens field 4, an indicator group
    // of two bytes. The second body holds the same two pieces the other way round.
    const std::string ascending = bytes({0x1a, 0x02}) + record + bytes({0x22, 0x02}) + group;
    const std::string descending = bytes({0x22, 0x02}) + group + bytes({0x1a, 0x02}) + record;
    hqtcp::KlineIndexRsp first, second;
    ASSERT_TRUE(first.ParseFromString(ascending));
    ASSERT_TRUE(second.ParseFromString(descending));
    // Serializing puts both messages back into field order, so equal output shows that the order
    // of arrival leaves no trace.
    EXPECT_EQ(first.SerializeAsString(), second.SerializeAsString());
    EXPECT_EQ(second.kline(0).date(), 2U);
    EXPECT_EQ(second.signalgroupmap(0).indexname(), hqtcp::IndexName_GS);

    // Enums are open: a Level of 12 and a FqType of 7 are held as those numbers.
    hqtcp::KlineIndexReq request;
    // 10 07 is FqType 7 and 18 0c is Level 12. Code that switches on these enums must therefore
    // expect numbers without a name.
    ASSERT_TRUE(request.ParseFromString(bytes({0x10, 0x07, 0x18, 0x0c})));
    EXPECT_EQ(static_cast<int>(request.fqtype()), 7);
    EXPECT_EQ(static_cast<int>(request.level()), 12);

    // A Msg that is not UTF-8 fails the whole reply.
    hqtcp::ErrorRsp error;
    // The code, 08 01, is well formed, but in the two-byte text c4 asks for a following byte in
    // the range 80 to bf, and e3 is outside it. The caller gets false for the whole body and not
    // just an empty text.
    EXPECT_FALSE(error.ParseFromString(bytes({0x08, 0x01, 0x12, 0x02, 0xc4, 0xe3})));

    // A field the schema does not hold is kept and written out again.
    hqtcp::TrendIndexRsp trend;
    // 48 05 is field 9 holding 5. It stands after the known field because unknown fields are
    // written back behind the known ones, and the comparison below is byte for byte.
    const std::string withUnknown = bytes({0x08, 0x01, 0x48, 0x05});
    ASSERT_TRUE(trend.ParseFromString(withUnknown));
    EXPECT_EQ(trend.code(), 1);
    EXPECT_EQ(trend.SerializeAsString(), withUnknown);

    // Line Data one double per field, packed, or both, read as the same list.
    const std::string unpacked =
        bytes({0x19}) + doubleBytes(1.5) + bytes({0x19}) + doubleBytes(2.5);
    // 0x19 is field 3 as a single eight-byte value, and 0x1a 08 is the same field as a packed run
    // of eight bytes. Both forms append to one list in the order they arrive.
    const std::string mixed =
        bytes({0x19}) + doubleBytes(1.5) + bytes({0x1a, 0x08}) + doubleBytes(2.5);
    for (const std::string& body : {unpacked, mixed}) {
        hqtcp::Line line;
        ASSERT_TRUE(line.ParseFromString(body));
        ASSERT_EQ(line.data_size(), 2);
        EXPECT_EQ(line.data(0), 1.5);
        EXPECT_EQ(line.data(1), 2.5);
    }

    // A Signals key written twice keeps the later Signal; Expand 5 is held as 5.
    const std::string firstEntry =
        bytes({0x12, 0x08, 0x08, 0x05, 0x12, 0x04, 0x12, 0x02, 0x10, 0x01});
    // Both entries carry key 5. The earlier Signal holds an icon of type 1 (12 02 10 01), the
    // later one a line whose field 5, Expand, is 5 (1a 02 28 05).
    const std::string laterEntry =
        bytes({0x12, 0x08, 0x08, 0x05, 0x12, 0x04, 0x1a, 0x02, 0x28, 0x05});
    hqtcp::SignalGroup signals;
    ASSERT_TRUE(signals.ParseFromString(firstEntry + laterEntry));
    ASSERT_EQ(signals.signals().size(), 1U);
    const hqtcp::Signal& kept = signals.signals().at(5);
    // No icon is left, so the later Signal replaces the earlier one as a whole. A plain nested
    // message sent twice would have been merged instead.
    EXPECT_EQ(kept.icons_size(), 0);
    ASSERT_EQ(kept.lines_size(), 1);
    EXPECT_EQ(static_cast<int>(kept.lines(0).expand()), 5);
}

// A body written as either record must be readable as the other, so the fields set here need the
// same number and a compatible type in both messages. A change to one of them has to be made in
// the other as well.
TEST(HqtcpWireTest, StockAndOptionalRecordsReadEachOther)
{
    hqtcp::HqtcpStockPKRecord stock;
    stock.set_code("600000.SH");
    stock.set_newprice(10.5F);
    stock.add_sellvolslice(9);
    stock.set_gs(hqtcp::G_BUY);
    stock.set_phtotalamt(3.25);
    stock.set_industry("bank");
    hqtcp::HqtcpOptionalPKRecord optional;
    ASSERT_TRUE(optional.ParseFromString(stock.SerializeAsString()));
    // Reading through the accessors shows that the values landed in real fields. Equal bytes alone
    // would not prove it, because unknown fields are also kept and written out again.
    EXPECT_EQ(optional.code(), "600000.SH");
    EXPECT_EQ(optional.gs(), hqtcp::G_BUY);
    EXPECT_EQ(optional.phtotalamt(), 3.25);
    EXPECT_EQ(optional.SerializeAsString(), stock.SerializeAsString());
    hqtcp::HqtcpStockPKRecord back;
    ASSERT_TRUE(back.ParseFromString(optional.SerializeAsString()));
    // Industry and the sell volumes are checked after the way there and back, which shows that
    // nothing was lost in passing through the optional record.
    EXPECT_EQ(back.industry(), "bank");
    EXPECT_EQ(back.sellvolslice(0), 9U);
}

} // namespace
