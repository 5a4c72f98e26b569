// The text cipher's format: Base64 of AES-128 ECB with PKCS#7 under the shipped key.
#include <gtest/gtest.h>

#include "TextCipher.h"
#include "TestPaths.h"

using namespace tools;

namespace {

// The key of the install folder's shipped setting.
const std::string& key()
{
    static const std::string shipped = readTextCipherKey(testpaths::installFolder("/"));
    return shipped;
}

} // namespace

TEST(TextCipher, Base64MatchesTheStandardVectors)
{
    const struct {
        const char* plain;
        const char* encoded;
    } table[] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
                 {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
    for (const auto& row : table) {
        EXPECT_EQ(Base64Encode(row.plain), row.encoded);
        EXPECT_EQ(Base64Decode(row.encoded), row.plain);
    }
    EXPECT_EQ(Base64Decode("Zm9v\r\nYmFy"), "foobar");
}

TEST(TextCipher, EmptyTextIsOnePaddedBlock)
{
    std::string cipher;
    ASSERT_TRUE(AesEncryptToBase64("", cipher, key()));
    EXPECT_EQ(cipher.size(), 24u);
    std::string plain = "x";
    ASSERT_TRUE(AesDecryptFromBase64(cipher, plain, key()));
    EXPECT_EQ(plain, "");
}

TEST(TextCipher, ShippedKeyGivesTheStoredTexts)
{
    // Cipher texts stored by earlier versions must still read: these were made with the key
    // that the shipped setting holds.
    ASSERT_EQ(key().size(), 16u) << "the install folder's " << kToolsSettingsFile;
    std::string cipher;
    ASSERT_TRUE(AesEncryptToBase64("600000", cipher, key()));
    EXPECT_EQ(cipher, "RQ2FjugtN6Dt2zPRA8bS/Q==");
    ASSERT_TRUE(AesEncryptToBase64("", cipher, key()));
    EXPECT_EQ(cipher, "HLj4IAv31Zn1G4rWUZvqfg==");
}

TEST(TextCipher, RoundTripIsStableAndSizedByBlocks)
{
    for (const std::string text : {"a", "0123456789abcde", "0123456789abcdef", "上证指数 600000 \"引号\""}) {
        std::string first;
        std::string second;
        ASSERT_TRUE(AesEncryptToBase64(text, first, key()));
        ASSERT_TRUE(AesEncryptToBase64(text, second, key()));
        EXPECT_EQ(first, second); // no salt
        const std::size_t blocks = 16 * (text.size() / 16 + 1);
        EXPECT_EQ(first.size(), 4 * ((blocks + 2) / 3));
        std::string plain;
        ASSERT_TRUE(AesDecryptFromBase64(first, plain, key()));
        EXPECT_EQ(plain, text);
        // Line breaks between groups are ignored.
        std::string broken = first.substr(0, 4) + "\r\n" + first.substr(4);
        ASSERT_TRUE(AesDecryptFromBase64(broken, plain, key()));
        EXPECT_EQ(plain, text);
    }
}

TEST(TextCipher, RefusesPartialBlocksAndBadPadding)
{
    std::string cipher;
    ASSERT_TRUE(AesEncryptToBase64("some text", cipher, key()));
    std::string plain = "kept";
    // 12 bytes: not whole blocks.
    EXPECT_FALSE(AesDecryptFromBase64(Base64Encode(std::string(12, 'x')), plain, key()));
    // A different key reads the block as bad padding (almost always; this one does).
    EXPECT_FALSE(AesDecryptFromBase64(cipher, plain, "0123456789abcdef"));
    EXPECT_FALSE(AesEncryptToBase64("x", cipher, "short key"));
    EXPECT_TRUE(cipher.empty());
}
