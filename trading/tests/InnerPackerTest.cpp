/*
 * Checks the bytes of packed requests and the reading of packed answers, both with a 19-byte or a
 * 26-byte header in front of the body. Requests are compared byte by byte, while answers are built
 * from a header and packed rows and then read back through the unpacker's result set.
 */
#include "engine/InnerPacker.h"

#include "Crateform.h"

#include <gtest/gtest.h>

namespace trading {
namespace {

TEST(RequestPackerTest, BodyAndHeaderBytes)
{
    // A body is the column count, the row count, the names and then the values, each ended by
    // \x01. For a=1 and b=22 that makes 2+2+2+2+2+3 = 13 bytes. The literals are split because a
    // hex escape would otherwise swallow a following digit or a letter from a to f.
    struct Case {
        std::map<std::string, std::string> values;
        std::string body;
    } cases[] = {
        {{{"a", "1"}, {"b", "22"}}, std::string("2\x01" "1\x01" "a\x01" "b\x01" "1\x01" "22\x01")},
        {{}, std::string("0\x01" "1\x01")},
        {{{"stock_code", "600000"}}, std::string("1\x01" "1\x01" "stock_code\x01" "600000\x01")},
    };
    for (const Case& test : cases) {
        RequestPacker packer;
        packer.values() = test.values;
        std::string packed = packer.Pack19();
        ASSERT_EQ(packed.size(), 19 + test.body.size());
        EXPECT_EQ(packed.substr(19), test.body);
        // The body length starts eight bytes before the body in both headers, at 11 of 19 and at
        // 18 of 26. One byte is enough to compare here because the bodies are shorter than 256
        // bytes.
        EXPECT_EQ(static_cast<uint8_t>(packed[11]), test.body.size());
        EXPECT_EQ(packed.substr(12, 7), std::string(7, '\0'));

        std::string packed26 = packer.Pack26();
        ASSERT_EQ(packed26.size(), 26 + test.body.size());
        EXPECT_EQ(packed26.substr(26), test.body);
        EXPECT_EQ(static_cast<uint8_t>(packed26[18]), test.body.size());
    }
}

TEST(RequestPackerTest, HeaderFieldsAsTheConnectionSetsThem)
{
    RequestPacker packer;
    // A reference, so the bytes written below land in the packer's own header and come out of
    // Pack19; two-byte fields go low byte first.
    std::array<uint8_t, 19>& header = packer.header19();
    EXPECT_EQ(header[0], 1); // a fresh packer holds 1 as a 32-bit number
    header[2] = 0x39; // branch 57
    header[3] = 0;
    header[4] = 0xBE; // function 9406 = 0x24BE
    header[5] = 0x24;
    packer.values() = {{"a", "1"}, {"b", "22"}};
    std::string packed = packer.Pack19();
    const uint8_t expected[19] = {1, 0, 0x39, 0, 0xBE, 0x24, 0, 0, 0, 0, 0, 13, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(packed.size(), 32u);
    EXPECT_EQ(packed.substr(0, 19), std::string(reinterpret_cast<const char*>(expected), 19));
}

TEST(AnswerUnpackerTest, ReadsRowsBehindEitherHeaderAndRefusesShortAnswers)
{
    std::string rows = crateform::packRows({"error_no", "entrust_no"}, {{"0", "7"}, {"0", "8"}});
    AnswerUnpacker unpacker;
    std::string answer19 = std::string(19, '\0') + rows;
    ASSERT_TRUE(unpacker.Unpack(answer19.data(), static_cast<int>(answer19.size()), false));
    EXPECT_EQ(unpacker.columnCount(), 2);
    EXPECT_STREQ(unpacker.resultSet()->GetStrByIndex(1), "7");

    std::string head26(26, '\0');
    head26[1] = 3;
    head26[2] = static_cast<char>(200);
    std::string answer26 = head26 + rows;
    ASSERT_TRUE(unpacker.Unpack(answer26.data(), static_cast<int>(answer26.size()), true));
    EXPECT_EQ(unpacker.answerHeader26()[1], 3);
    EXPECT_EQ(unpacker.answerHeader26()[2], 200);

    // Ten bytes cannot hold even the shorter header. The failed call also drops the rows of the
    // answer read before it.
    std::string tenBytes(10, 'x');
    EXPECT_FALSE(unpacker.Unpack(tenBytes.data(), 10, false));
    EXPECT_EQ(unpacker.resultSet(), nullptr);
    EXPECT_EQ(unpacker.columnCount(), 0);
}

} // namespace
} // namespace trading
