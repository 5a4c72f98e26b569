// The stock filter: its map in byte order of the names, the file it follows but never makes,
// and the mask of a filtered capital-flow request.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "FilterSettings.h"
#include "TestFolder.h"
#include "platform/sys/Profile.h"

using namespace quoteboard::marketinfo;

namespace {

std::string WriteSettings(const TestFolder& folder, const std::string& value)
{
    const std::string file = folder.file("filtersetting.ini");
    std::ofstream(file, std::ios::binary) << "[Setting]\r\nFilter=" << value << "\r\n";
    return file;
}

std::string StoredValue(const std::string& file)
{
    return platform::sys::profileString(file, "Setting", "Filter", "<none>");
}

} // namespace

TEST(FilterSettings, FileValueTurnsItsKindsOnAndAToggleRewritesIt)
{
    TestFolder folder;
    const std::string file = WriteSettings(folder, "ST股|新股|");
    FilterMap map = LoadFilterSettings(FilterMap(), file);
    EXPECT_EQ(map, (FilterMap{{"ST股", true}, {"新股", true}}));

    ToggleFilter(map, 3, file); // 新股 off: its entry stays
    EXPECT_EQ(map.at("新股"), false);
    EXPECT_EQ(StoredValue(file), "ST股|");
    // a map that holds entries is what the monitor reads, not the file
    EXPECT_EQ(LoadFilterSettings(map, file), map);
}

TEST(FilterSettings, EveryKindOnIsWrittenInByteOrderOfTheNames)
{
    TestFolder folder;
    const std::string file = WriteSettings(folder, "");
    FilterMap map = LoadFilterSettings(FilterMap(), file);
    EXPECT_TRUE(map.empty());
    for (int kind : {6, 4, 2, 5, 3, 1})
        ToggleFilter(map, kind, file);
    EXPECT_EQ(StoredValue(file), "ST股|创业股|次新股|科创股|雷股|新股|");
    ToggleFilter(map, 9, file); // no kind: nothing changes, the value is written again
    EXPECT_EQ(map.size(), 6u);
    EXPECT_EQ(StoredValue(file), "ST股|创业股|次新股|科创股|雷股|新股|");
}

TEST(FilterSettings, WithoutTheFileTogglesLiveInMemoryAndNothingIsCreated)
{
    TestFolder folder;
    const std::string file = folder.file("filtersetting.ini");
    FilterMap map = LoadFilterSettings(FilterMap(), file);
    EXPECT_TRUE(map.empty());
    ToggleFilter(map, 1, file);
    EXPECT_EQ(map, (FilterMap{{"ST股", true}}));
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(BuildFilterMask(file), "000000");
}

TEST(FilterSettings, MaskMarksTheKindsOfTheValueAndIgnoresOtherNames)
{
    TestFolder folder;
    struct Case {
        const char* value;
        const char* mask;
    } cases[] = {
        {"ST股|科创股|", "100001"},
        {"", "000000"},
        {"次新股|新股|雷股|创业股|", "011110"},
        {"蓝筹股|ST股", "100000"}, // unknown name ignored, last piece without "|" counted
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildFilterMask(WriteSettings(folder, c.value)), c.mask) << c.value;
}
