/*
 * Checks the compressed form, an 8-byte plain length followed by the packed data. Text is taken
 * through files and through memory in both directions, then damaged in several ways. The announced
 * length has to match the data exactly, so a wrong length, a cut and extra bytes are refused
 * alike, with an emptied output and a reason.
 */
#include "common/Packlet.h"
#include "platform/sys/FileSystem.h"

#include "TestFolder.h"

#include <gtest/gtest.h>

TEST(PackletTest, TextsAndFilesRoundTrip)
{
    TestFolder folder;
    CPacklet* packlet = CPacklet::GetInstance();
    ASSERT_NE(packlet->Load(), 0);
    std::string text = "<QuoteConfig name=\"上证指数\">";
    for (int i = 0; i < 500; ++i)
        text += "<Item id=\"" + std::to_string(i) + "\" face=\"宋体\"/>";
    std::string path = folder.file("config.dat");

    ASSERT_EQ(packlet->StrCompressToFile(text, path), PACKLET_OK);
    char* buffer = nullptr;
    size_t length = 0;
    // The call allocates the buffer and the caller must give it back through FreeBuffer. A zero
    // follows the text and is not counted in length.
    ASSERT_EQ(packlet->FileDecompressToStrEx(path.c_str(), buffer, length), PACKLET_OK);
    EXPECT_EQ(std::string(buffer, length), text);
    EXPECT_EQ(buffer[length], '\0');
    CPacklet::FreeBuffer(buffer);

    std::string packed;
    ASSERT_TRUE(CPacklet::compressBuffer(text, packed));
    EXPECT_LT(packed.size(), text.size());
    // The header is the plain length, 8 bytes little-endian.
    uint64_t announced = 0;
    // Starts at the highest byte: 2C 01 and six zeros give 1 * 256 + 44 = 300. The unsigned cast
    // keeps bytes from 80 up from being sign-extended.
    for (int i = 7; i >= 0; --i)
        announced = (announced << 8) | static_cast<unsigned char>(packed[i]);
    EXPECT_EQ(announced, text.size());
    ASSERT_EQ(packlet->StrDeCompressToStr(packed.data(), packed.size(), buffer, length),
              PACKLET_OK);
    EXPECT_EQ(std::string(buffer, length), text);
    CPacklet::FreeBuffer(buffer);

    ASSERT_EQ(packlet->FileCompress(path + "", folder.file("plain.z")), PACKLET_OK);
    ASSERT_EQ(packlet->FileDecompress(folder.file("plain.z"), folder.file("plain.out")),
              PACKLET_OK);
    std::string original, restored;
    platform::sys::readWholeFile(path, original);
    platform::sys::readWholeFile(folder.file("plain.out"), restored);
    EXPECT_EQ(original, restored);

    std::string empty;
    // Packed empty text still has its header, unlike the empty input that the next test expects to
    // be refused.
    ASSERT_TRUE(CPacklet::compressBuffer("", packed));
    EXPECT_EQ(CPacklet::decompressBuffer(packed, empty), PACKLET_OK);
    EXPECT_TRUE(empty.empty());
}

TEST(PackletTest, CorruptInputIsRefused)
{
    std::string packed;
    ASSERT_TRUE(CPacklet::compressBuffer("平安银行 贵州茅台 平安银行 贵州茅台", packed));

    std::string truncated = packed.substr(0, packed.size() - 3);
    std::string flipped = packed;
    // Byte 12 lies behind the 8-byte header, so the packed data is hit and not the length.
    flipped[12] = static_cast<char>(flipped[12] ^ 0x55);
    std::string lyingLonger = packed;
    lyingLonger[0] = static_cast<char>(lyingLonger[0] + 1);
    std::string lyingHuge = packed;
    // The top byte makes the length about 9 * 10^18, which must be reported as corrupt and not end
    // in a failed allocation.
    lyingHuge[7] = '\x7F';
    std::string trailing = packed + "junk";
    const std::string cases[] = {"",        "short", "<?xml version=\"1.0\"?><a/>",
                                 truncated, flipped, lyingLonger,
                                 lyingHuge, trailing};
    for (const std::string& input : cases) {
        std::string plain = "unchanged", error;
        EXPECT_EQ(CPacklet::decompressBuffer(input, plain, &error), PACKLET_CORRUPT);
        EXPECT_TRUE(plain.empty());
        EXPECT_FALSE(error.empty());
    }
    char* buffer = reinterpret_cast<char*>(1);
    size_t length = 1;
    EXPECT_EQ(CPacklet::GetInstance()->FileDecompressToStrEx("/nonexistent/x", buffer, length),
              PACKLET_READ_FAILED);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(length, 0u);
}
