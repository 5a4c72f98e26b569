// The colour and font caches: built-in colours never reach the configuration, configuration
// colours are cached until EmptyCache, unknown ids stay black, fonts follow their entries.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "ChartbaseTestSupport.h"

using namespace chartbase_test;

namespace {

// Gives each test its own colour and font sections, which count or remember what they were asked.
// The caches of DrawTool are static and outlive a test, so they are emptied on both sides of it.
struct DrawToolFixture : ::testing::Test {
    TestColorSection colours;
    TestFontSection fonts;
    void SetUp() override
    {
        CChartbaseApp::Get().SetSections(&colours, &fonts);
        DrawTool::EmptyCache();
    }
    void TearDown() override
    {
        DrawTool::EmptyCache();
        // The application holds pointers to this fixture's members; other sections must be in
        // place before those members are destroyed.
        InstallTestSections();
    }
};

TEST_F(DrawToolFixture, BuiltInColourIsAnsweredWithoutTheConfiguration)
{
    EXPECT_EQ(DrawTool::GetColor(0x0500), 0x766159u);
    EXPECT_EQ(DrawTool::GetColor(0x0500), 0x766159u);
    EXPECT_EQ(DrawTool::GetColor(0xF001), 0x3CBFE8u);
    // An id without an entry would be looked up as -1, which is 0xFFFF as a WORD. A count of zero
    // shows that these ids never got that far.
    EXPECT_EQ(colours.asked(0xFFFF), 0);
}

TEST_F(DrawToolFixture, ConfigurationColourIsCachedUntilEmptyCache)
{
    EXPECT_EQ(DrawTool::GetColor(1), RGB(0, 0, 0));
    DrawTool::GetColor(1);
    // Colour id 1 is stored under configuration entry 3. Two asks led to one read; after
    // EmptyCache one more is needed.
    EXPECT_EQ(colours.asked(3), 1);
    DrawTool::EmptyCache();
    DrawTool::GetColor(1);
    EXPECT_EQ(colours.asked(3), 2);
}

TEST_F(DrawToolFixture, UnknownColourIsBlackAndStaysCached)
{
    EXPECT_EQ(DrawTool::GetColor(0x1234), 0u);
    colours.set(0xFFFF, RGB(1, 2, 3)); // the entry -1 that an unknown id asks for
    // Black is cached like a found colour, so the entry added meanwhile shows only after
    // EmptyCache.
    EXPECT_EQ(DrawTool::GetColor(0x1234), 0u);
    DrawTool::EmptyCache();
    EXPECT_EQ(DrawTool::GetColor(0x1234), RGB(1, 2, 3));
}

TEST_F(DrawToolFixture, ColourIdsMapToTheirConfigurationEntries)
{
    // Several ids may share an entry, as 0x10 and 0x20 do with 23, while -1 marks an id that has
    // none.
    const std::pair<WORD, int> table[] = {{1, 3},         {15, 17},    {0x10, 23},  {0x20, 23},
                                          {0xC0, 171},    {0xF0, 41},  {0x300, 22}, {0x400, 19},
                                          {0xE000, 1405}, {0x1234, -1}};
    for (const auto& [id, entry] : table)
        EXPECT_EQ(DrawTool::MakeColorInCfg(id), entry) << id;
}

TEST_F(DrawToolFixture, FontsFollowTheirEntriesAndTheAlternativeFlag)
{
    // Valid font ids run from 1 to 15; both neighbours of that range answer null.
    EXPECT_EQ(DrawTool::GetFont(0), nullptr);
    EXPECT_EQ(DrawTool::GetFont(16), nullptr);
    EXPECT_EQ(DrawTool::GetFont(5, false), fonts.m_main);
    EXPECT_EQ(fonts.lastEntry, 2036);
    EXPECT_EQ(DrawTool::GetFont(5, true), fonts.m_alternative);
    const std::pair<WORD, int> table[] = {{1, 2020},  {4, 2030},  {6, 2019}, {10, 2002},
                                          {13, 2041}, {14, 2044}, {15, 2045}};
    for (const auto& [id, entry] : table) {
        // Called only for its effect: the section remembers the last entry it was asked for.
        DrawTool::GetFont(id);
        EXPECT_EQ(fonts.lastEntry, entry) << id;
    }
    DrawTool::EmptyFontCache();
    EXPECT_EQ(fonts.clearCount, 1);
}

// The scheme changes (EmptyCache) while a colour is read from the configuration: the colour
// read is answered once, the next ask reads the new scheme.
TEST_F(DrawToolFixture, ColourReadBeforeEmptyCacheIsNotCachedAfterIt)
{
    // Imitates a scheme change that arrives in the middle of a read. The first successful read
    // changes the entry and empties the cache, then still answers the old colour.
    struct SwitchingSection : TestColorSection {
        bool switched = false;
        ColorProperty before{};
        ColorProperty* GetColorProperty(WORD id, std::string scheme) override
        {
            ColorProperty* read = TestColorSection::GetColorProperty(id, scheme);
            if (switched || read == nullptr)
                return read;
            switched = true;
            // Copied before set changes the entry, so the old colour can still be returned
            // whatever happens to the object read points to.
            before = *read;
            set(id, RGB(1, 2, 3));
            DrawTool::EmptyCache();
            return &before;
        }
    } switching;
    CChartbaseApp::Get().SetSections(&switching, &fonts);
    DrawTool::EmptyCache();
    // The first ask gets the old black, which must not enter the emptied cache. The second reads
    // the new colour, and the third is answered from the cache, which makes two reads in all.
    EXPECT_EQ(DrawTool::GetColor(1), RGB(0, 0, 0));
    EXPECT_EQ(DrawTool::GetColor(1), RGB(1, 2, 3));
    EXPECT_EQ(DrawTool::GetColor(1), RGB(1, 2, 3));
    EXPECT_EQ(switching.asked(3), 2);
    // The local section is about to go out of scope, so the application gets the fixture's section
    // back first.
    CChartbaseApp::Get().SetSections(&colours, &fonts);
}

// Diagrams ask colours on the UI thread and on the threads that apply the data centre's
// answers; the cache is emptied meanwhile by a scheme change.
TEST(DrawToolThreadsTest, ColoursAskedFromSeveralThreadsWhileTheCacheEmpties)
{
    CChartbaseApp::Get().SetSections(nullptr, nullptr); // built-in colours and black only
    DrawTool::EmptyCache();
    // The largest id is 0x0400 + 299 * 0xC0 = 58432, which still fits a WORD, so the 300 ids are
    // all different.
    std::vector<COLORREF> expected(300);
    for (int i = 0; i < 300; ++i)
        expected[size_t(i)] = DrawTool::GetColor(WORD(0x0400 + i * 0xC0));
    DrawTool::EmptyCache();
    std::vector<std::thread> askers;
    // One counter per thread, sized before the threads start, so they need no lock. The counters
    // are read only after the joins.
    std::vector<int> wrong(4, 0);
    for (int t = 0; t < 4; ++t)
        askers.emplace_back([t, &wrong, &expected] {
            for (int i = 0; i < 2000; ++i) {
                // 7 and 300 have no common factor, so every 300 steps visit each id once; 2000
                // steps make six full rounds and 200 more. Adding t shifts the threads against
                // each other.
                const int at = (i * 7 + t) % 300;
                if (DrawTool::GetColor(WORD(0x0400 + at * 0xC0)) != expected[size_t(at)])
                    ++wrong[size_t(t)];
            }
        });
    for (int i = 0; i < 500; ++i)
        DrawTool::EmptyCache();
    for (std::thread& asker : askers)
        asker.join();
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(wrong[size_t(t)], 0) << t;
    // Without a configuration, ids that need one were cached as black. They must be dropped before
    // the sections return, or later tests would get them.
    DrawTool::EmptyCache();
    InstallTestSections();
}

TEST(DrawToolWithoutConfigurationTest, BuiltInColoursOnlyAndNoFonts)
{
    CChartbaseApp::Get().SetSections(nullptr, nullptr);
    DrawTool::EmptyCache();
    EXPECT_EQ(DrawTool::GetColor(0x0600), 0x766159u);
    // Id 1 needs a configuration entry, so without sections it falls back to black, unlike the
    // built-in 0x0600 above.
    EXPECT_EQ(DrawTool::GetColor(1), 0u);
    EXPECT_EQ(DrawTool::GetFont(5), nullptr);
    DrawTool::EmptyFontCache(); // nothing to tell
    DrawTool::EmptyCache();
    InstallTestSections();
}

TEST(DrawStyleTest, BuiltInStyleValues)
{
    EXPECT_EQ(DrawStyle::GetColor(1), 0x805B33u);
    EXPECT_EQ(DrawStyle::GetColor(9), 0x0000FFu);
    // Colours are COLORREF values with red in the lowest byte, so 0x0000FF is red and 0x00FF00
    // green.
    const MxPolygonLOGPEN pen = DrawStyle::GetLogPen(2);
    EXPECT_EQ(pen.lopnStyle, UINT(PS_SOLID));
    EXPECT_EQ(pen.lopnWidth.x, 1);
    EXPECT_EQ(pen.lopnColor, 0x0000FFu);
    EXPECT_EQ(DrawStyle::GetLogPen(1).lopnColor, 0xC8C8C8u);
    EXPECT_EQ(DrawStyle::GetLogPen(3).lopnColor, 0x00FF00u);
}

} // namespace
