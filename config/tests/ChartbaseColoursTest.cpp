// The diagram foundation takes its colours and fonts from "Prefstore.QuoteConfig": the shipped
// defaults, and the user overlay where it holds a value.
#include "InstallFolder.h"
#include "chartbase/DrawTool.h"
#include "config/IFontCfg.h"
#include "config/IMxInterfaceMng.h"

namespace {

const auto* kEnvironment = ::testing::AddGlobalTestEnvironment(new testhome::InstallFolder(testhome::Reset::OncePerProgram, [] {
    testhome::writeFile("system/kwoconfig/ColorFont/ZelColorUser.xml",
                        R"X(<?xml version="1.0" encoding="GB2312"?>
<root><ColorScheme name="经典风格"><ID10 name="上涨价格" PenStyle="-1" PenWidth="0" ColorValue="RGB(215,10,30)"/></ColorScheme></root>)X");
    testhome::writeFile("system/kwoconfig/ColorFont/ZelFontUser.xml",
                        R"X(<?xml version="1.0" encoding="GB2312"?>
<root><ClassicalFont><Group name=""><ID2040 name="键盘精灵第二列" FontName="Arial" FontHeight="15" FontWeight="FONT_BOLD"/></Group></ClassicalFont></root>)X");
}));

LONG heightOf(HFONT font)
{
    LOGFONT description;
    EXPECT_NE(GetObject(font, sizeof description, &description), 0);
    return description.lfHeight;
}

TEST(ChartbaseConfigurationTest, DrawToolAndDrawStyleFillFromTheSections)
{
    // The diagram caches start empty, as in a fresh process (the test may run repeatedly).
    DrawTool::m_mapColor.clear();
    DrawTool::m_mapFont.clear();
    DrawStyle::m_mapColor.clear();
    DrawStyle::m_mapFont.clear();
    COLORREF builtIn = 0;
    // Ids 1 ("背景", entry 3) and 8 ("上涨价格", entry 10) come from the colour section.
    ASSERT_FALSE(DrawTool::GetBuiltInColor(1, builtIn));
    ASSERT_FALSE(DrawTool::GetBuiltInColor(8, builtIn));
    EXPECT_EQ(DrawTool::GetColor(1), RGB(18, 18, 18));
    EXPECT_EQ(DrawTool::GetColor(8), RGB(215, 10, 30)); // the user overlay's value
    EXPECT_EQ(DrawTool::GetColor(10), RGB(0, 230, 49)); // entry 12, falling price

    auto* config = static_cast<IMxInterfaceMng*>(IModulePluginMgr::getInstance()->GetServiceObject(
        prefstore::kQuoteConfigServiceId, nullptr));
    ASSERT_NE(config, nullptr);
    IMxFont* fonts = config->GetFont();
    ASSERT_NE(fonts, nullptr);
    EXPECT_EQ(DrawTool::GetFont(9), fonts->GetQuoteNameFont(false));
    EXPECT_EQ(heightOf(DrawTool::GetFont(9)), -14);  // 2003
    EXPECT_EQ(heightOf(DrawTool::GetFont(12)), -15); // 2040 from the overlay
    EXPECT_EQ(heightOf(DrawTool::GetFont(1)), -14);  // 2020
    EXPECT_EQ(DrawTool::GetFont(16), nullptr);
    HFONT title = DrawStyle::GetFont(1); // 2036 System 14 bold
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title, fonts->GetDiagramTitleFont(false));
    EXPECT_EQ(heightOf(title), -14);

    // Emptying the font cache makes the section read its fonts again.
    HFONT before = DrawTool::GetFont(9);
    DrawTool::EmptyFontCache();
    EXPECT_NE(DrawTool::GetFont(9), before);
    EXPECT_EQ(heightOf(before), -14); // still usable
}

} // namespace
