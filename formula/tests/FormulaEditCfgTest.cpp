// The formula editor configuration: colours and switches from resource 142 with the user's
// FormulaCfgUser.xml over them, and the special output names.
#include <gtest/gtest.h>

#include <fstream>

#include "TestFolder.h"
#include "store/FormulaEditCfg.h"

using namespace formula;

// Checks how colour texts convert to and from packed numbers, and how a user's settings file is
// laid over the built-in configuration. The restart test writes a partial file, changes values
// through one configuration object and reads them back through a second on the same folder. The
// last test looks up output labels by formula name and kind, first from the defaults and then from
// a user file.
TEST(FormulaEditCfg, ColourTextsRoundTripAndBadTextsAreRefused)
{
    uint32_t colour = 0;
    // Red is the low byte: 0x408000 splits into 0x00, 0x80 and 0x40, which gives 0, 128 and 64.
    EXPECT_EQ(FormatColorText(0x408000), "RGB(0,128,64)");
    ASSERT_TRUE(ParseColorText("RGB(0,128,64)", colour));
    EXPECT_EQ(colour, 0x408000u);
    ASSERT_TRUE(ParseColorText("RGB( 255 , 0,300)", colour));
    // 300 is 0x12C, so blue becomes 0x2C while red stays 0xFF.
    EXPECT_EQ(colour, 0x2C00FFu) << "each component keeps its low byte";
    for (const char* bad : {"", "RGB(1,2)", "RGB(1,2,3,4)", "RGB(a,2,3)", "1,2,3", "RGB)1,2,3("}) {
        // The marker value 7 shows that a refused text leaves the caller's colour untouched.
        colour = 7;
        EXPECT_FALSE(ParseColorText(bad, colour)) << bad;
        EXPECT_EQ(colour, 7u) << bad;
    }
}

TEST(FormulaEditCfg, ChangedColoursAndSwitchesSurviveARestart)
{
    TestFolder folder;
    const std::string settings = folder.path().string() + "/";
    {
        std::ofstream(folder.file("FormulaCfgUser.xml"))
            << "<?xml version=\"1.0\" encoding=\"GB2312\"?><root><DisplayLineNum value=\"0\"/>"
               "<ColorGroup><Item id=\"5\" name=\"x\" fore_color=\"RGB(1,1,1)\" back_color=\"RGB(1,1,1)\"/>"
               "<Item id=\"4\" name=\"函数\" fore_color=\"RGB(9,9)\" back_color=\"RGB(1,2,3)\"/></ColorGroup></root>";
        CFormulaEditCfg config(settings);
        EXPECT_EQ(config.GetDisplayLineNum(), 0);
        EXPECT_EQ(config.GetDefaultDisplayLineNum(), 1);
        EXPECT_EQ(config.GetDisplayFunTip(), 1);
        ASSERT_EQ(config.GetColorCount(), 9) << "the items are the resource's; id 5 adds none";
        EXPECT_EQ(config.FindColor(5), nullptr);
        EXPECT_EQ(config.FindColor(4)->fore, 0u) << "a colour text without three numbers keeps the default";
        EXPECT_EQ(config.FindColor(4)->back, 0x030201u);
        // GetColorAt takes a position, whereas FindColor takes an item id.
        EXPECT_EQ(config.GetColorAt(3)->name, "注释");
        config.SetColor(1, 0x0000FF, 0xFFFFFF);
        config.SetColor(3, 0x408000, 0xF0F0F0);
        config.SetColor(4, 0x000080, 0xFFFFFF); // its user item exists
        config.SetColor(42, 1, 1);              // no such item
        config.SetDisplayFunTip(0);
        uint32_t fore = 1, back = 1;
        // The default is asked for after SetColor changed item 3. Only the background tells the
        // two apart: 0xFFFFFF by default, 0xF0F0F0 as set.
        config.GetDefaultColor(3, fore, back);
        EXPECT_EQ(fore, 0x408000u);
        EXPECT_EQ(back, 0xFFFFFFu);
    }
    // The first object's scope has ended, so these values can only come from what it left in the
    // folder.
    CFormulaEditCfg config(settings);
    EXPECT_EQ(config.GetDisplayFunTip(), 0);
    EXPECT_EQ(config.FindColor(1)->fore, 0x0000FFu);
    EXPECT_EQ(config.FindColor(3)->back, 0xF0F0F0u);
    EXPECT_EQ(config.FindColor(4)->fore, 0x000080u);
    EXPECT_EQ(config.FindColor(6)->fore, 0xFF0000u) << "untouched items keep their defaults";
    EXPECT_EQ(config.FindColor(42), nullptr);
}

TEST(FormulaEditCfg, SpecialNamesOfTheDefaultsAndOfAUserFile)
{
    CFormulaEditCfg defaults("");
    const CIndexSpecialName* ma = defaults.FindSpecialName("MA", 1);
    ASSERT_NE(ma, nullptr);
    ASSERT_EQ(ma->items.count("MA1"), 1u);
    EXPECT_EQ(ma->items.at("MA1").parameter, "M1");
    EXPECT_EQ(ma->items.at("MA1").prefix, "MA");
    EXPECT_EQ(ma->items.size(), 6u);
    EXPECT_EQ(defaults.FindSpecialName("MA", 2), nullptr);
    EXPECT_EQ(defaults.SpecialNames().size(), 6u);

    TestFolder folder;
    std::ofstream(folder.file("FormulaCfgUser.xml"))
        << "<root><IndexSpecialName><IndexItem name=\"A\" type=\"2\">"
           "<Item var_name=\"X1\" param_name=\"P\" special_name=\"X\"/>"
           "<Item var_name=\"X2\" special_name=\"X\"/></IndexItem></IndexSpecialName></root>";
    CFormulaEditCfg user(folder.path().string() + "/");
    EXPECT_EQ(user.FindSpecialName("MA", 1), nullptr) << "the user's section replaces the defaults";
    ASSERT_NE(user.FindSpecialName("A", 2), nullptr);
    EXPECT_EQ(user.FindSpecialName("A", 2)->items.size(), 1u) << "a line without a parameter has no label";

    CFormulaEditCfg missing("", [](int) { return std::string(); });
    // With an empty resource text there are no colour items, and the line number switch reads as
    // the largest int instead of 0 or 1.
    EXPECT_EQ(missing.GetColorCount(), 0);
    EXPECT_EQ(missing.GetDisplayLineNum(), 2147483647);
}
