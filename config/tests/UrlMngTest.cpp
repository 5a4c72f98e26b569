// The URL section: placeholders, unknown keys, the backup base and a missing file.
#include "sections/CUrlMng.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Fixture that writes a fresh Url.xml before each test, so a test may delete or change it. The
// process id in the folder name keeps test processes running at the same time apart.
class UrlMngTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("qv-url-" + std::to_string(::getpid()));
        fs::create_directories(folder / "system" / "kwoconfig");
        setenv("QUORVIN_HOME", folder.c_str(), 1);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a test body constructs CUrlMng.
        std::ofstream(folder / "system" / "kwoconfig" / "Url.xml")
            << R"(<?xml version="1.0" encoding="GB2312"?>
<Url>
    <API>
        <Base url="http://b.example"/>
        <BaseBak url="http://c.example"/>
        <Quote url="{Base}/quote"/>
        <Quote url="http://second.example"/>
        <Nested url="{Quote}/detail"/>
        <Empty url=""/>
        <Self url="{Self}/x"/>
        <Shared url="{Base}/api-shared"/>
    </API>
    <WEB>
        <Base url="http://w.example"/>
        <Shared url="{Base}/web-shared"/>
    </WEB>
</Url>)";
    }
    void TearDown() override
    {
        // With an error_code, remove_all reports a failure there instead of throwing out of
        // TearDown.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    fs::path folder;
};

TEST_F(UrlMngTest, AnswersAddressesWithPlaceholdersFilled)
{
    CUrlMng urls;
    EXPECT_STREQ(urls.GetApiUrl("Quote"), "http://b.example/quote"); // the first entry counts
    EXPECT_STREQ(urls.GetApiUrl("Nested"), "http://b.example/quote/detail");
    EXPECT_STREQ(urls.GetApiUrl("Empty"), "");
    EXPECT_STREQ(urls.GetApiUrl("Unknown"), "");
    EXPECT_STREQ(urls.GetApiUrl("quote"), ""); // keys compare exactly
    // The same key in both tables: each side fills {Base} from its own table.
    EXPECT_STREQ(urls.GetApiUrl("Shared"), "http://b.example/api-shared");
    EXPECT_STREQ(urls.GetWebUrl("Shared"), "http://w.example/web-shared");
    // A self reference ends after a bounded number of steps.
    EXPECT_EQ(std::string(urls.GetApiUrl("Self")).find("{Self}"), 0u);
    // Expansion stops at the first unknown key.
    EXPECT_EQ(urls.ExpandApiUrl("{Base}|{Nope}|{Base}"), "http://b.example|{Nope}|{Base}");
    // Only the braces are placeholders; printf marks such as %s must come through unchanged.
    EXPECT_EQ(urls.ExpandWebUrl("{Base}/page?a=%s&b=%d"), "http://w.example/page?a=%s&b=%d");
}

TEST_F(UrlMngTest, BackupBaseReplacesTheBaseEverywhereOnce)
{
    CUrlMng urls;
    urls.UseBackupBase();
    EXPECT_STREQ(urls.GetApiUrl("Quote"), "http://c.example/quote");
    EXPECT_STREQ(urls.GetApiUrl("Base"), "http://c.example");
    EXPECT_STREQ(urls.GetWebUrl("Shared"), "http://w.example/web-shared"); // no WEB BaseBak
    urls.UseBackupBase();
    EXPECT_STREQ(urls.GetApiUrl("Quote"), "http://c.example/quote");
}

TEST_F(UrlMngTest, MissingFileGivesEmptyAddresses)
{
    // SetUp has already written the file, so it must go before the object is constructed.
    fs::remove(folder / "system" / "kwoconfig" / "Url.xml");
    CUrlMng urls;
    EXPECT_STREQ(urls.GetApiUrl("Base"), "");
    // With no table {Base} is an unknown key, so the text comes back as it was.
    EXPECT_EQ(urls.ExpandApiUrl("{Base}/x"), "{Base}/x");
    // No result to check; the call just has to return with empty tables.
    urls.UseBackupBase();
}

} // namespace

namespace {

TEST_F(UrlMngTest, ListsEveryAddressOfBothTablesForTheServiceOrigins)
{
    CUrlMng urls;
    std::vector<std::string> all = urls.GetAllUrls();
    // Addresses are expected in expanded form, and the backup base is listed although it is not in
    // use.
    for (const char* address : {"http://b.example", "http://c.example", "http://b.example/quote",
                                "http://b.example/quote/detail", "http://w.example",
                                "http://w.example/web-shared", "http://b.example/api-shared"})
        EXPECT_NE(std::find(all.begin(), all.end(), address), all.end()) << address;
    EXPECT_EQ(std::find(all.begin(), all.end(), "http://second.example"), all.end());
}

} // namespace
