/*
 * Checks that product and version values are read from version.ini in the install folder and that
 * built-in values apply when the file is missing. The fixture points QUORVIN_HOME at a temporary
 * folder for each test. The definition is one shared object that keeps its values, so a test has
 * to call Reload after preparing the folder, and TearDown reloads once the old home is back.
 */
#include "common/VersionDefine.h"
#include "platform/sys/FileSystem.h"

#include "TestFolder.h"
#include "TestPaths.h"
#include "journaler/MxLogger.h"

#include <gtest/gtest.h>

#include <cstdlib>

class VersionDefineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* home = std::getenv("QUORVIN_HOME");
        // Copied before setenv, which may invalidate the pointer. An empty variable is treated
        // like an unset one and is removed again in TearDown.
        saved = home ? home : "";
        setenv("QUORVIN_HOME", folder.path().c_str(), 1);
    }
    void TearDown() override
    {
        // Has to come before the variable changes back and before the folder member is destroyed.
        journaler::flushAll(); // log lines of the test go to its install folder
        if (saved.empty())
            unsetenv("QUORVIN_HOME");
        else
            setenv("QUORVIN_HOME", saved.c_str(), 1);
        // Without this the shared object would carry the test's values into later tests.
        IVersionDefine::instance()->Reload();
    }
    TestFolder folder;
    std::string saved;
};

TEST_F(VersionDefineTest, ValuesComeFromTheSettingsFile)
{
    ASSERT_TRUE(platform::sys::writeFileAtomic(
        folder.file("system/kwosetting/version.ini"),
        "[Version]\r\nProductName=智能手环行情\r\nVersion=2.3.10.1\r\nEdition=5\r\n"
        "ClientType=7\r\nPlatform=12\r\nPhoneLogin=1\r\nProductCode5=ZNSH\r\nColorStyle=x\r\n"));
    IVersionDefine* definition = IVersionDefine::instance();
    definition->Reload();
    EXPECT_EQ(definition->GetProductName(), "智能手环行情");
    EXPECT_EQ(definition->GetVersion(), "2.3.10.1");
    EXPECT_EQ(definition->GetVersionNumber(), 2031001);
    EXPECT_EQ(definition->GetEdition(), 5);
    EXPECT_EQ(definition->GetClientType(), 7);
    EXPECT_EQ(definition->GetPlatformNumber(), 12);
    EXPECT_TRUE(definition->IsPhoneLoginEdition());
    // The number in the key ProductCode5 matches the Edition=5 written above.
    EXPECT_EQ(definition->GetProductCode(), "ZNSH");
    EXPECT_EQ(definition->GetColorStyle(), 0); // not a number: the default
    EXPECT_EQ(getIVersionDefineObject(), definition);
}

TEST_F(VersionDefineTest, MissingFileGivesDefaults)
{
    IVersionDefine* definition = IVersionDefine::instance();
    definition->Reload();
    EXPECT_EQ(definition->GetProductName(), "Quorvin");
    EXPECT_EQ(definition->GetVersion(), "1.0.0.1");
    EXPECT_EQ(definition->GetVersionNumber(), 1000001);
    EXPECT_EQ(definition->GetEdition(), 0);
    EXPECT_EQ(definition->GetClientType(), 1);
    // With no PhoneLogin entry, login by account applies.
    EXPECT_TRUE(definition->IsAccountLoginEdition());
    EXPECT_FALSE(definition->IsPhoneLoginEdition());
    EXPECT_EQ(definition->GetRegistryRoot(), "SOFTWARE\\MxQuorvin\\");
}

// Uses no fixture, so it reads the real install folder and not a temporary one. Only the product
// name line is compared.
TEST(VersionDefineShippedTest, ShippedFileMatchesTheDefaults)
{
    // The install folder of the build ships version.ini with the built-in values.
    std::string shipped;
    ASSERT_TRUE(platform::sys::readWholeFile(
        testpaths::installFolder("/system/kwosetting/version.ini"), shipped));
    EXPECT_NE(shipped.find("ProductName=Quorvin"), std::string::npos);
}
