/*
 * Checks the registry functions over a profile file that stands for the registry. The fixture
 * points them at a file in a fresh folder before each test, so no test sees another's values. Some
 * checks go round the registry functions and use the profile functions on the same file, to pin
 * the stored form and to plant values the setters would not write.
 */
#include "platform/sys/Registry.h"
#include "platform/sys/Profile.h"

#include "TestFolder.h"

#include <gtest/gtest.h>

using namespace platform::sys;

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override { setRegistryFile(folder.file("User/registry.ini")); }
    // Runs before the fixture's folder is destroyed, so the process-wide setting does not go on
    // naming a file in it.
    void TearDown() override { setRegistryFile(""); }
    TestFolder folder;
};

TEST_F(RegistryTest, StringAndDwordValuesRoundTrip)
{
    const std::string key = "SOFTWARE\\MxQuorvin\\";
    ASSERT_TRUE(regSetString(HKEY_CURRENT_USER_ROOT, key, "UID", "用户12345"));
    // Above 2147483647, so a value passed through a signed 32-bit integer on the way would not
    // come back the same.
    ASSERT_TRUE(regSetDword(HKEY_CURRENT_USER_ROOT, key, "Count", 4000000000u));
    ASSERT_TRUE(regSetString(HKEY_LOCAL_MACHINE_ROOT, key, "UID", "machine"));

    std::string text;
    uint32_t number = 0;
    // The same key with other slashes and case.
    ASSERT_TRUE(regGetString(HKEY_CURRENT_USER_ROOT, "software/mxquorvin", "UID", text));
    EXPECT_EQ(text, "用户12345");
    ASSERT_TRUE(regGetDword(HKEY_CURRENT_USER_ROOT, key, "Count", number));
    EXPECT_EQ(number, 4000000000u);
    ASSERT_TRUE(regGetString(HKEY_LOCAL_MACHINE_ROOT, key, "UID", text));
    EXPECT_EQ(text, "machine");
    // A value of the other type is not read as this one.
    EXPECT_FALSE(regGetDword(HKEY_CURRENT_USER_ROOT, key, "UID", number));
    EXPECT_FALSE(regGetString(HKEY_CURRENT_USER_ROOT, key, "Count", text));

    // The documented file form.
    EXPECT_EQ(profileString(registryFile(), "HKEY_CURRENT_USER\\SOFTWARE\\MxQuorvin", "UID"),
              "sz:用户12345");
    EXPECT_EQ(regValueNames(HKEY_CURRENT_USER_ROOT, key),
              (std::vector<std::string>{"UID", "Count"}));
}

TEST_F(RegistryTest, DeletingValuesAndKeys)
{
    ASSERT_TRUE(regSetString(HKEY_CURRENT_USER_ROOT, "SOFTWARE\\A", "v", "1"));
    ASSERT_TRUE(regSetString(HKEY_CURRENT_USER_ROOT, "SOFTWARE\\A\\B", "v", "2"));
    // Shares the leading text "SOFTWARE\A" with the key deleted below without being under it: a
    // comparison that ignores the separator would delete it too.
    ASSERT_TRUE(regSetString(HKEY_CURRENT_USER_ROOT, "SOFTWARE\\AB", "v", "3"));

    EXPECT_TRUE(regDeleteValue(HKEY_CURRENT_USER_ROOT, "SOFTWARE\\A\\B", "v"));
    EXPECT_FALSE(regDeleteValue(HKEY_CURRENT_USER_ROOT, "SOFTWARE\\A\\B", "v"));
    EXPECT_TRUE(regDeleteKey(HKEY_CURRENT_USER_ROOT, "SOFTWARE\\A"));
    EXPECT_FALSE(regKeyExists(HKEY_CURRENT_USER_ROOT, "SOFTWARE\\A"));
    EXPECT_FALSE(regKeyExists(HKEY_CURRENT_USER_ROOT, "SOFTWARE\\A\\B"));
    // A key whose name only starts the same stays.
    std::string text;
    EXPECT_TRUE(regGetString(HKEY_CURRENT_USER_ROOT, "SOFTWARE\\AB", "v", text));
    EXPECT_EQ(text, "3");
}

TEST_F(RegistryTest, CorruptValuesReadAsMissing)
{
    // Planted directly in the file: 99999999999 is beyond the 32-bit maximum of 4294967295, and
    // "12x" has a tail after its digits. Both must be refused whole, not cut to a number.
    ASSERT_TRUE(
        writeProfileString(registryFile(), "HKEY_CURRENT_USER\\K", "big", "dword:99999999999"));
    ASSERT_TRUE(writeProfileString(registryFile(), "HKEY_CURRENT_USER\\K", "junk", "dword:12x"));
    uint32_t number = 0;
    EXPECT_FALSE(regGetDword(HKEY_CURRENT_USER_ROOT, "K", "big", number));
    EXPECT_FALSE(regGetDword(HKEY_CURRENT_USER_ROOT, "K", "junk", number));
    // Each value takes one line of the file, so a line break inside it would start a line of its
    // own.
    EXPECT_FALSE(regSetString(HKEY_CURRENT_USER_ROOT, "K", "x", "a\nb"));
}
