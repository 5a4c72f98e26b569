// The installation identifier: created once per product key, kept in the registry store.
#include "machine/MachineUid.h"
#include "platform/sys/Registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace platform::sys;

namespace {

class MachineUidTest : public ::testing::Test {
protected:
    void SetUp() override { setRegistryFile(store.string()); }
    void TearDown() override
    {
        setRegistryFile("");
        std::error_code ignored;
        fs::remove(store, ignored);
        fs::remove(store.string() + ".lock", ignored);
    }
    fs::path store = fs::temp_directory_path() / ("qv-uid-" + std::to_string(::getpid()) + ".ini");
};

TEST_F(MachineUidTest, CreatedOnceAndReadBack)
{
    const std::string first = prefstore::GetMachineUidOf("kwo3pc");
    EXPECT_TRUE(
        std::regex_match(first, std::regex(R"(\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\})")))
        << first;
    EXPECT_EQ(first.size(), 38u);
    EXPECT_EQ(prefstore::GetMachineUidOf("kwo3pc"), first);
    std::string stored;
    ASSERT_TRUE(regGetString(HKEY_CURRENT_USER_ROOT, "SOFTWARE\\MxQuorvin\\kwo3pc", "UID", stored));
    EXPECT_EQ(stored, first);

    // Another product has a key and an identifier of its own; so has the key without product.
    const std::string other = prefstore::GetMachineUidOf("other");
    EXPECT_NE(other, first);
    EXPECT_NE(prefstore::GetMachineUidOf(""), first);
    EXPECT_TRUE(regKeyExists(HKEY_CURRENT_USER_ROOT, "SOFTWARE\\MxQuorvin\\"));

    // An empty stored value is replaced.
    ASSERT_TRUE(regSetString(HKEY_CURRENT_USER_ROOT, "SOFTWARE\\MxQuorvin\\kwo3pc", "UID", ""));
    const std::string renewed = prefstore::GetMachineUidOf("kwo3pc");
    EXPECT_EQ(renewed.size(), 38u);
    EXPECT_NE(renewed, first);
    EXPECT_EQ(prefstore::GetMachineUidOf("kwo3pc"), renewed);
}

TEST_F(MachineUidTest, NewGuidsDiffer)
{
    EXPECT_NE(prefstore::NewGuidText(), prefstore::NewGuidText());
}

} // namespace
