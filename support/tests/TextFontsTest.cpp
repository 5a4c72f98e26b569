// Fonts of the utility unit, read back from the drawing layer.
#include "util/TextFonts.h"

#include "platform/wingdi.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Takes over the font and deletes it after reading, so the handle must not be used again by the
// caller.
LOGFONT fontOf(HFONT font)
{
    LOGFONT read;
    EXPECT_NE(font, nullptr);
    if (font) GetObject(font, sizeof read, &read);
    DeleteObject(font);
    return read;
}

TEST(TextFontsTest, DefaultFaceHeightAndWeight)
{
    // An empty face replaces height and weight too: 16 and normal instead of 30 and 2. Negative
    // heights measure the character, not the cell.
    LOGFONT fallback = fontOf(CreateTextFont("", 30, 2, 1));
    EXPECT_STREQ(fallback.lfFaceName, "宋体");
    EXPECT_EQ(fallback.lfHeight, -16);
    EXPECT_EQ(fallback.lfWeight, FW_NORMAL);
    EXPECT_EQ(fallback.lfItalic, 1); // the italic argument still applies

    // With a named face the weight argument 2 means bold.
    LOGFONT bold = fontOf(CreateTextFont("Arial", 12, 2, 0));
    EXPECT_STREQ(bold.lfFaceName, "Arial");
    EXPECT_EQ(bold.lfHeight, -12);
    EXPECT_EQ(bold.lfWeight, FW_BOLD);
    EXPECT_EQ(bold.lfPitchAndFamily, FF_SWISS);

    LOGFONT custom = fontOf(CreateTextFontEx("微软雅黑", 13, 0, 0, 1, 0, 134));
    EXPECT_EQ(custom.lfCharSet, 134);
    EXPECT_EQ(custom.lfOutPrecision, 1);
    EXPECT_EQ(custom.lfWeight, FW_NORMAL);
}

TEST(TextFontsTest, ChartFontStyleBitsAndLongFaces)
{
    LOGFONT styled = fontOf(CreateChartFont("Arial", 14, 0x2 | 0x4 | 0x8));
    EXPECT_EQ(styled.lfWeight, FW_BOLD);
    EXPECT_EQ(styled.lfItalic, 1);
    EXPECT_EQ(styled.lfUnderline, 1);
    // Without a face the style bits are dropped as well, unlike the italic argument of
    // CreateTextFont().
    LOGFONT fallback = fontOf(CreateChartFont(nullptr, 30, 0xE));
    EXPECT_STREQ(fallback.lfFaceName, "宋体");
    EXPECT_EQ(fallback.lfHeight, -16);
    EXPECT_EQ(fallback.lfWeight, FW_NORMAL);
    EXPECT_EQ(fallback.lfItalic, 0);
    const std::string longFace(40, 'F');
    // lfFaceName holds 32 characters with the terminator, so 31 of the 40 remain.
    EXPECT_EQ(std::string(fontOf(CreateChartFont(longFace.c_str(), 12, 0)).lfFaceName).size(), 31u);
}

} // namespace
