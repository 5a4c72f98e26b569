/*
 * Checks the login password encoding, the Blowfish variant with its own treatment of tail bytes,
 * and the conversion of packed period dates to time values. The ciphers are held against known
 * results and against each other's output for related inputs. The date cases compare with local
 * time, so their expected values follow the time zone of the machine.
 */
#include "engine/LoginCiphers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <vector>

namespace trading {
namespace {

// Takes the length from strlen, so the terminating zero is left out and a text with a zero byte
// inside would be cut there.
std::vector<uint8_t> bytesOf(const char* text)
{
    return std::vector<uint8_t>(text, text + std::strlen(text));
}

TEST(EncodeLoginPasswordTest, MatchesTripleDesDecryptionWorkedWithAnotherTool)
{
    // X = D(P1, 00 "QUORVIN"), Y = D(P2, X), Z = D(P1, Y), worked with the openssl command.
    EXPECT_EQ(EncodeLoginPassword("secret123456", "QUORVINK"), "41CFCE4686206AFB535F1FAA4CCCAA56");
}

TEST(EncodeLoginPasswordTest, PaddingCuttingAndTheUnusedEighthLetter)
{
    // A password is filled with spaces to 16 characters and cut after 16, so the empty one equals
    // 16 spaces and the 20 letters equal their first 16. Of the block text, changing the eighth
    // letter alters nothing while changing the first does.
    std::string block = "QUORVINK";
    std::string empty = EncodeLoginPassword("", block);
    EXPECT_EQ(empty.size(), 32u);
    EXPECT_EQ(empty.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    EXPECT_EQ(empty, EncodeLoginPassword(std::string(16, ' '), block));
    EXPECT_EQ(EncodeLoginPassword("abcdefghijklmnopqrst", block),
              EncodeLoginPassword("abcdefghijklmnop", block));
    EXPECT_EQ(EncodeLoginPassword("pw", "QUORVINK"), EncodeLoginPassword("pw", "QUORVINZ"));
    EXPECT_NE(EncodeLoginPassword("pw", "QUORVINK"), EncodeLoginPassword("pw", "XUORVINK"));
}

TEST(BlowFishTest, StandardVectorsOnWholeBlocks)
{
    struct Case {
        std::vector<uint8_t> key, plain, cipher;
    } cases[] = {
        {std::vector<uint8_t>(8, 0), std::vector<uint8_t>(8, 0),
         {0x4E, 0xF9, 0x97, 0x45, 0x61, 0x98, 0xDD, 0x78}},
        {std::vector<uint8_t>(8, 0xFF), std::vector<uint8_t>(8, 0xFF),
         {0x51, 0x86, 0x6F, 0xD5, 0xB8, 0x5E, 0xCB, 0x8A}},
        {bytesOf("abcdefghijklmnopqrstuvwxyz"), bytesOf("BLOWFISH"),
         {0x32, 0x4E, 0xD0, 0xFE, 0xF4, 0x13, 0xA2, 0x03}},
    };
    for (const Case& test : cases) {
        CMxBlowFish cipher(test.key.data(), static_cast<int>(test.key.size()));
        std::vector<uint8_t> out(8);
        cipher.Encrypt(out.data(), test.plain.data(), 8);
        EXPECT_EQ(out, test.cipher);
        cipher.Encrypt(out.data(), test.plain.data(), 8);
        EXPECT_EQ(out, test.cipher) << "no chaining state between calls";
    }
}

// Whole 8-byte blocks are enciphered and the rest is only XORed with 76 plus the number of tail
// bytes. Length 13 leaves 5 bytes, so the mask is 81 = 0x51; length 15 leaves 7, giving 83 = 0x53.
TEST(BlowFishTest, TailBytesAreXoredWithTheirCountPlus76)
{
    std::vector<uint8_t> key = bytesOf("key");
    CMxBlowFish cipher(key.data(), 3);
    struct Case {
        int length;
        uint8_t mask;
    } cases[] = {{13, 0x51}, {3, 0x4F}, {1, 0x4D}, {15, 0x53}};
    for (const Case& test : cases) {
        std::vector<uint8_t> input(test.length);
        for (int i = 0; i < test.length; ++i)
            input[i] = static_cast<uint8_t>(0x30 + i);
        std::vector<uint8_t> output(test.length);
        cipher.Encrypt(output.data(), input.data(), test.length);
        int whole = test.length - test.length % 8;
        for (int i = whole; i < test.length; ++i)
            EXPECT_EQ(output[i], input[i] ^ test.mask) << test.length << " byte " << i;
        // Lengths 3 and 1 have no whole block and skip this. For the others the first block must
        // equal the same 8 bytes enciphered alone, so the tail has no influence on it.
        if (whole) {
            std::vector<uint8_t> block(8);
            cipher.Encrypt(block.data(), input.data(), 8);
            EXPECT_TRUE(std::equal(block.begin(), block.end(), output.begin()));
            // Holds for this key and input; with other values a cipher byte may equal its plain
            // byte by chance.
            for (int i = 0; i < 8; ++i)
                EXPECT_NE(output[i], input[i]);
        }
        std::vector<uint8_t> inPlace = input;
        cipher.Encrypt(inPlace.data(), inPlace.data(), test.length);
        EXPECT_EQ(inPlace, output) << "output may be the input";
    }
}

TEST(BlowFishTest, LongKeysUseTheFirst56BytesAndAnEmptyKeyIsUnusable)
{
    std::vector<uint8_t> longKey(60, 'k'), cutKey(56, 'k');
    // Index 58 lies beyond the 56 bytes in use, so the two keys differ only where it must not
    // matter.
    longKey[58] = 'x';
    CMxBlowFish longer(longKey.data(), 60), cut(cutKey.data(), 56);
    uint8_t in[8] = {1, 2, 3, 4, 5, 6, 7, 8}, a[8], b[8];
    longer.Encrypt(a, in, 8);
    cut.Encrypt(b, in, 8);
    EXPECT_EQ(0, std::memcmp(a, b, 8));
    CMxBlowFish none(nullptr, 0);
    EXPECT_FALSE(none.valid());
}

// Expected times in the local zone. The -1 leaves it to mktime to decide whether daylight saving
// applies on that date.
int64_t local(int year, int month, int day, int hour, int minute)
{
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_isdst = -1;
    return std::mktime(&parts);
}

TEST(PeriodDateToTimeTest, DayAndMinuteValues)
{
    // The result for dates that cannot be, such as month 13, day 32 or minute 60.
    int64_t fallback = local(1990, 1, 1, 9, 30);
    struct Case {
        uint32_t value;
        uint16_t period;
        int64_t expected;
    } cases[] = {
        {20240315, 16, local(2024, 3, 15, 0, 0)},
        {20240315, 224, local(2024, 3, 15, 0, 0)},
        {20390101, 16, local(2038, 1, 18, 0, 0)},
        {20241301, 16, fallback},
        {20240232, 128, fallback},
        {20240230, 16, local(2024, 3, 1, 0, 0)}, // rolls over as mktime does
        {340315'1430u, 48, local(2024, 3, 15, 14, 30)},
        {340315'1460u, 48, fallback},
        {341315'1430u, 192, fallback},
    };
    for (const Case& test : cases)
        EXPECT_EQ(PeriodDateToTime(test.value, test.period), test.expected)
            << test.value << " period " << test.period;
}

TEST(PeriodDateToTimeTest, SmallValuesAndOtherPeriodsGiveNow)
{
    // The first value has a day period but is too small, the second is a good date with a period
    // that is neither day nor minute.
    for (auto [value, period] : {std::pair<uint32_t, uint16_t>{19900100, 16}, {20240315, 0}}) {
        // The clock may tick during the call, so the result is bracketed by a reading before and
        // one after instead of compared for equality.
        int64_t before = std::time(nullptr);
        int64_t result = PeriodDateToTime(value, period);
        EXPECT_GE(result, before);
        EXPECT_LE(result, std::time(nullptr));
    }
}

} // namespace
} // namespace trading
