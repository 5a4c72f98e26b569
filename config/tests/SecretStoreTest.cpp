// Saved passwords at rest: protected under the user's key, clear values of older files read.
#include "protect/SecretStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class SecretStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::remove_all(folder);
        prefstore::setUserKeyFile(keyFile.string());
    }
    void TearDown() override
    {
        prefstore::setUserKeyFile("");
        fs::remove_all(folder);
    }
    fs::path folder = fs::temp_directory_path() / ("qv-key-" + std::to_string(::getpid()));
    fs::path keyFile = folder / "quorvin" / "userkey";
};

mode_t modeOf(const fs::path& path)
{
    struct stat status {};
    ::stat(path.c_str(), &status);
    return status.st_mode & 0777;
}

TEST_F(SecretStoreTest, ProtectedValuesRoundTripUnderANewPrivateKey)
{
    std::string stored;
    ASSERT_TRUE(prefstore::protectSecret("密码907381", stored));
    EXPECT_TRUE(prefstore::isProtectedSecret(stored));
    EXPECT_EQ(stored.find("907381"), std::string::npos);
    ASSERT_TRUE(fs::exists(keyFile));
    EXPECT_EQ(fs::file_size(keyFile), 32u);
    EXPECT_EQ(modeOf(keyFile), 0600u);
    EXPECT_EQ(modeOf(keyFile.parent_path()), 0700u);

    std::string plain;
    ASSERT_TRUE(prefstore::revealSecret(stored, plain));
    EXPECT_EQ(plain, "密码907381");
    std::string again;
    ASSERT_TRUE(prefstore::protectSecret("密码907381", again));
    EXPECT_NE(again, stored); // a fresh nonce each time

    // The key is read back from its file by a later process.
    prefstore::setUserKeyFile(keyFile.string());
    ASSERT_TRUE(prefstore::revealSecret(stored, plain));
    EXPECT_EQ(plain, "密码907381");

    ASSERT_TRUE(prefstore::protectSecret("", stored));
    EXPECT_EQ(stored, "");
}

TEST_F(SecretStoreTest, ClearValuesAreTakenAsTheyStand)
{
    std::string plain;
    ASSERT_TRUE(prefstore::revealSecret("old-clear-password", plain));
    EXPECT_EQ(plain, "old-clear-password");
    EXPECT_FALSE(prefstore::isProtectedSecret("old-clear-password"));
    EXPECT_FALSE(fs::exists(keyFile)); // reading never makes a key
}

TEST_F(SecretStoreTest, DamagedValuesAndOtherKeysDoNotOpen)
{
    std::string stored;
    ASSERT_TRUE(prefstore::protectSecret("secret", stored));
    std::string plain = "unchanged";
    std::string tampered = stored;
    const size_t at = std::string(prefstore::kProtectedMarker).size() + 20; // inside the text
    tampered[at] = tampered[at] == 'A' ? 'B' : 'A';
    EXPECT_FALSE(prefstore::revealSecret(tampered, plain));
    EXPECT_EQ(plain, "");
    EXPECT_FALSE(prefstore::revealSecret(std::string(prefstore::kProtectedMarker) + "AAAA", plain));
    EXPECT_FALSE(prefstore::revealSecret(std::string(prefstore::kProtectedMarker), plain));

    // Another user's key (another file) does not open it; a missing key neither.
    prefstore::setUserKeyFile((folder / "other" / "userkey").string());
    EXPECT_FALSE(prefstore::revealSecret(stored, plain));
    std::string other;
    ASSERT_TRUE(prefstore::protectSecret("x", other));
    EXPECT_FALSE(prefstore::revealSecret(stored, plain));
}

TEST_F(SecretStoreTest, KeyFileOpenToOthersIsTightenedAndShortKeysRefused)
{
    std::string stored;
    ASSERT_TRUE(prefstore::protectSecret("secret", stored));
    ::chmod(keyFile.c_str(), 0644);
    prefstore::setUserKeyFile(keyFile.string());
    std::string plain;
    ASSERT_TRUE(prefstore::revealSecret(stored, plain));
    EXPECT_EQ(plain, "secret");
    EXPECT_EQ(modeOf(keyFile), 0600u);

    std::ofstream(keyFile, std::ios::trunc) << "short";
    prefstore::setUserKeyFile(keyFile.string());
    EXPECT_FALSE(prefstore::revealSecret(stored, plain));
    EXPECT_FALSE(prefstore::protectSecret("secret", stored)); // never replaces a key file
    EXPECT_EQ(stored, "");
}

TEST(SecretStoreLocationTest, KeyLivesUnderTheUsersConfigFolder)
{
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    const std::string restore = saved ? saved : "";
    setenv("XDG_CONFIG_HOME", "/tmp/qv-xdg", 1);
    EXPECT_EQ(prefstore::userKeyFile(), "/tmp/qv-xdg/quorvin/userkey");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(prefstore::userKeyFile(),
              std::string(std::getenv("HOME")) + "/.config/quorvin/userkey");
    if (!restore.empty())
        setenv("XDG_CONFIG_HOME", restore.c_str(), 1);
}

} // namespace
