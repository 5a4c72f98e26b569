/*
 * Checks the conversions between GBK, UTF-8, UTF-16 and Big5, and between simplified and
 * traditional characters. One table, kTexts, holds the same words in these encodings and drives
 * both round-trip tests, so a new row is checked in both directions at once. The last test feeds
 * damaged text and looks at the two ways a failure shows: false with an emptied output, or an
 * empty return value. The reason stays in Convert::lastError() until a later success clears it.
 */
#include "common/Convert.h"

#include <gtest/gtest.h>

namespace {

// u8 literals keep their UTF-8 bytes whatever the execution character set is.
std::string utf8(const char8_t* text)
{
    // In C++20 char8_t is a type of its own and does not convert to const char*; reading the bytes
    // through a char pointer is allowed.
    return reinterpret_cast<const char*>(text);
}

struct ChineseText {
    const char* gbk; // compiled to GBK
    const char8_t* utf8;
    const char16_t* utf16;
    const char* traditionalGbk; // traditional form, GBK
    const char* big5;           // traditional form, Big5 bytes
};

const ChineseText kTexts[] = {
    {"上证指数", u8"上证指数", u"上证指数", "上證指數", "\xA4\x57\xC3\xD2\xAB\xFC\xBC\xC6"},
    {"平安银行", u8"平安银行", u"平安银行", "平安銀行", "\xA5\xAD\xA6\x77\xBB\xC8\xA6\xE6"},
    {"贵州茅台", u8"贵州茅台", u"贵州茅台", "貴州茅臺", "\xB6\x51\xA6\x7B\xAD\x54\xBB\x4F"},
    {"宋体", u8"宋体", u"宋体", "宋體", "\xA7\xBA\xC5\xE9"},
    {"微软雅黑", u8"微软雅黑", u"微软雅黑", "微軟雅黑", "\xB7\x4C\xB3\x6E\xB6\xAE\xB6\xC2"},
    {"自选股", u8"自选股", u"自选股", "自選股", "\xA6\xDB\xBF\xEF\xAA\xD1"},
    // "功" ends in the byte '\' in Big5.
    {"成功", u8"成功", u"成功", "成功", "\xA6\xA8\xA5\x5C"},
    {"600000.SH 浦发银行", u8"600000.SH 浦发银行", u"600000.SH 浦发银行", "600000.SH 浦發銀行",
     "600000.SH \xAE\xFA\xB5\x6F\xBB\xC8\xA6\xE6"},
    {"", u8"", u"", "", ""},
};

} // namespace

TEST(ConvertTest, GbkUtf8Utf16RoundTrips)
{
    for (const ChineseText& text : kTexts) {
        SCOPED_TRACE(utf8(text.utf8));
        std::string gbk = text.gbk;
        EXPECT_EQ(Convert::gbk_2_utf8(gbk), utf8(text.utf8));
        EXPECT_EQ(Convert::utf8_2_gbk(utf8(text.utf8)), gbk);
        EXPECT_EQ(Convert::gbk_2_utf16(gbk), std::u16string(text.utf16));
        EXPECT_EQ(Convert::utf16_2_gbk(text.utf16), gbk);
        EXPECT_EQ(Convert::utf8_2_utf16(utf8(text.utf8)), std::u16string(text.utf16));
        EXPECT_EQ(Convert::utf16_2_utf8(text.utf16), utf8(text.utf8));
        EXPECT_TRUE(Convert::isGbk(gbk));
    }
}

TEST(ConvertTest, BigFiveRoundTripsThroughTraditionalForms)
{
    for (const ChineseText& text : kTexts) {
        SCOPED_TRACE(utf8(text.utf8));
        std::string big5;
        // The Big5 text is in the traditional form, so the way back gives traditional GBK by
        // default and simplified GBK when the third argument is true: 贵州茅台 comes back first as
        // 貴州茅臺, then as 贵州茅台.
        ASSERT_TRUE(Convert::gbk_2_big5(text.gbk, big5)) << Convert::lastError();
        EXPECT_EQ(big5, text.big5);
        std::string back;
        ASSERT_TRUE(Convert::big5_2_gbk(big5, back));
        EXPECT_EQ(back, text.traditionalGbk);
        ASSERT_TRUE(Convert::big5_2_gbk(big5, back, true));
        EXPECT_EQ(back, text.gbk);
    }
}

TEST(ConvertTest, SimplifiedTraditionalMapping)
{
    const std::pair<const char*, const char*> words[] = {
        {"简体中文", "簡體中文"}, {"东方财富", "東方財富"},   {"涨跌幅", "漲跌幅"},
        {"创业板", "創業板"},     {"K线图 ABC", "K線圖 ABC"},
    };
    for (const auto& [simplified, traditional] : words) {
        EXPECT_EQ(Convert::simplified_2_traditional(simplified), traditional);
        EXPECT_EQ(Convert::traditional_2_simplified(traditional), simplified);
    }
}

TEST(ConvertTest, InvalidBytesFailClearly)
{
    // Two of the texts begin well (abc, or the whole pair C9 CF), so a converter that kept the
    // good part would be caught by the check for an empty output.
    const std::string brokenGbk[] = {
        std::string("\xC9"),             // lead byte without trail
        std::string("abc\xFF\x30"),      // 0xFF is never a lead byte
        std::string("\xC9\xCF\x81\x30"), // four-byte form cut short
    };
    for (const std::string& text : brokenGbk) {
        std::string out = "unchanged";
        EXPECT_FALSE(Convert::gbk_2_utf8(text, out));
        EXPECT_TRUE(out.empty());
        EXPECT_FALSE(Convert::lastError().empty());
        EXPECT_EQ(Convert::gbk_2_utf8(text), "");
        EXPECT_FALSE(Convert::isGbk(text));
        EXPECT_FALSE(Convert::simplified_2_traditional(text, out));
        EXPECT_TRUE(Convert::gbk_2_utf16(text).empty());
    }
    EXPECT_NE(Convert::lastError().find("byte"), std::string::npos);

    // A three-byte character cut after two bytes, an overlong form of '/', and an encoded
    // surrogate (D800) after valid text.
    const std::string brokenUtf8[] = {std::string("\xE4\xB8"), std::string("\xC0\xAF"),
                                      std::string("ok\xED\xA0\x80")};
    for (const std::string& text : brokenUtf8) {
        std::string out;
        EXPECT_FALSE(Convert::utf8_2_gbk(text, out));
        EXPECT_FALSE(Convert::isUtf8(text));
    }
    // A lone surrogate in UTF-16.
    EXPECT_EQ(Convert::utf16_2_gbk(std::u16string(1, char16_t(0xD800))), "");
    // An invalid Big5 pair, and a character Big5 does not hold (a Japanese kana).
    std::string out;
    EXPECT_FALSE(Convert::big5_2_gbk("\xA4", out));
    // GBK does hold this kana, so the inner call yields text; an empty string would convert
    // without error, as the last row of kTexts shows, and this check would fail.
    EXPECT_FALSE(Convert::gbk_2_big5(Convert::utf8_2_gbk(utf8(u8"あ")), out));
    // After a success the error is cleared.
    EXPECT_TRUE(Convert::gbk_2_utf8("成功", out));
    EXPECT_TRUE(Convert::lastError().empty());
}
