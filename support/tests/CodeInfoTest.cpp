// The legacy 8-byte code record: its three code-area layouts, the code texts with a market
// suffix, and the identities it turns into.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "util/CodeInfo.h"

namespace {

uint32_t int32At(const CodeInfo& info, std::size_t offset)
{
    uint32_t value = 0;
    std::memcpy(&value, reinterpret_cast<const char*>(&info) + offset, 4);
    return value;
}

} // namespace

TEST(CodeInfo, RecordIsPackedTypeThenCodeArea)
{
    static_assert(sizeof(CodeInfo) == 8);
    static_assert(offsetof(CodeInfo, m_cCode) == 2);
    CodeInfo info;
    info.SetCode(0x1100, "600000");
    EXPECT_EQ(std::memcmp(&info, "\x00\x11" "600000", 8), 0) << "little-endian type, no terminator";
    info.SetCode(0x1200, "0000012345"); // cut to six characters
    EXPECT_EQ(CodeInfoCodeText(info), "000001");
    info.SetCode(0x1200, "12");
    EXPECT_EQ(std::memcmp(info.m_cCode, "12\0\0\0\0", 6), 0) << "the rest is zero-filled";
}

TEST(CodeInfo, IntegerAndOptionLayouts)
{
    CodeInfo info;
    info.SetCode(0x7102, "12345abc");
    EXPECT_EQ(int32At(info, 2), 12345u);
    EXPECT_EQ(info.m_cCode[4], 0);
    EXPECT_EQ(info.m_cCode[5], 0);

    const uint32_t packed = 3500u | (0u << 20) | (12u << 21) | (17u << 25);
    const struct {
        const char* text;
        const char* letters; // bytes 2-3 (and 4 for a third letter without packed value)
        bool hasPacked;
        uint32_t value;
    } cases[] = {
        {"AB1712C3500", "AB", true, packed},
        {"AB1712P3500", "AB", true, packed | (1u << 20)},
        {"AB1712c35x00", "AB", true, packed}, // non-digits in the strike are skipped
        {"AB1712", "AB", false, 0},           // digits to the end: no flag, no packed value
        {"AB171201C3500", "AB", false, 0},    // a sixth digit ends the routine
        {"AB1712x9C3500", "AB", false, 0},    // a digit before the flag letter
        {"ABCD1712C3500", "ABC", false, 0},   // a fourth letter
        {"AB1712xyz", "AB", true, (12u << 21) | (17u << 25)}, // no flag: call, strike 0
    };
    for (const auto& c : cases) {
        info.SetCode(0x7301, c.text);
        EXPECT_EQ(info.m_cCodeType, 0x7301);
        EXPECT_EQ(std::string(info.m_cCode, strnlen(info.m_cCode, c.hasPacked ? 2 : 3)), c.letters) << c.text;
        if (c.hasPacked) {
            EXPECT_EQ(int32At(info, 4), c.value) << c.text;
        } else if (std::strlen(c.letters) == 2) {
            EXPECT_EQ(int32At(info, 4), 0u) << c.text;
        }
    }
}

TEST(CodeInfo, SetFromTextChoosesTheExchangeType)
{
    const struct {
        const char* text;
        uint16_t type;
    } cases[] = {
        {"600000.SH", 0x1101}, {"000001.SH", 0x1100}, {"688001.SH", 0x1106},
        {"000001.SZ", 0x1201}, {"300750.SZ", 0x120D}, {"399001.SZ", 0x1200},
        {"200011.SZ", 0x1200 | 0x0007}, // other Shenzhen codes take the default's bits
        {"101001", 0x0007},             // no suffix: the default
        {"a.b.c", 0x0007},              // three parts: the default
        {"600000.HK", 0x4321},          // another suffix keeps the type
    };
    for (const auto& c : cases) {
        CodeInfo info;
        info.m_cCodeType = 0x4321;
        ASSERT_TRUE(info.SetFromText(c.text, 0x0007)) << c.text;
        EXPECT_EQ(info.m_cCodeType, c.type) << c.text;
    }
    CodeInfo info;
    ASSERT_TRUE(info.SetFromText("..600000..SH.", 0));
    EXPECT_EQ(info.m_cCodeType, 0x1101) << "empty parts do not count";
    EXPECT_EQ(CodeInfoCodeText(info), "600000");
    info.m_cCodeType = 77;
    EXPECT_FALSE(info.SetFromText("...", 0));
    EXPECT_FALSE(info.SetFromText("", 0));
    EXPECT_EQ(info.m_cCodeType, 77);
    EXPECT_EQ(CodeInfoCodeText(info), "600000") << "unchanged";
}

TEST(CodeInfo, IdentitiesFromTheTypeGroups)
{
    const struct {
        uint16_t type;
        int kind;
        int market;
    } cases[] = {
        {0x1100, common::KIND_INDEX, common::MARKET_SH}, {0x1101, common::KIND_STOCK, common::MARKET_SH},
        {0x1200, common::KIND_INDEX, common::MARKET_SZ}, {0x1203, common::KIND_BOND, common::MARKET_SZ},
        {0x1204, common::KIND_FUND, common::MARKET_SZ},  {0x110A, common::KIND_FUND, common::MARKET_SH},
        {0x110E, common::KIND_INDEX, common::MARKET_SH}, {0x1C00, common::KIND_INDEX, common::MARKET_OTHER},
        {0xA005, common::KIND_INDEX, common::MARKET_OTHER}, {0xA001, common::KIND_BLOCK, common::MARKET_OTHER},
        {0x2000, common::KIND_STOCK, common::MARKET_SH},
    };
    for (const auto& c : cases) {
        CodeInfo info;
        info.SetCode(c.type, "600000");
        const common::CodeID id = CodeIDFromCodeInfo(info);
        EXPECT_EQ(id.kind, c.kind) << std::hex << c.type;
        EXPECT_EQ(id.market, c.market) << std::hex << c.type;
        EXPECT_EQ(id.code, "600000");
    }

    // Assigning keeps what the record does not decide.
    common::CodeID id(common::KIND_BOND, common::MARKET_BJ, "old");
    CodeInfo info;
    info.SetCode(0x2000, "123");
    AssignCodeIDFromCodeInfo(id, info);
    EXPECT_EQ(id, common::CodeID(common::KIND_BOND, common::MARKET_BJ, "123"));
    info.SetCode(0x1205, "000001"); // low byte 5: the market only
    AssignCodeIDFromCodeInfo(id, info);
    EXPECT_EQ(id, common::CodeID(common::KIND_BOND, common::MARKET_SZ, "000001"));
    info.SetCode(0x1101, "600000");
    AssignCodeIDFromCodeInfo(id, info);
    EXPECT_EQ(id, common::CodeID(common::KIND_STOCK, common::MARKET_SH, "600000"));
    EXPECT_EQ(CodeIDFromCodeInfo(info).kind, common::KIND_STOCK);
}
