// The index panel's texts from their characters' pictures: the characters of GBK texts, widths
// as the whole text measures, the picture as DrawText paints it, cut at the area's edges.
#include <gtest/gtest.h>

#include <cstring>

#include "TextStamps.h"
#include "platform/wingdi.h"

using namespace infobar;

TEST(TextStamps, CharactersOfOneTwoAndFourBytes)
{
    EXPECT_EQ(TextStamps::Characters("1.5%"), (std::vector<std::string>{"1", ".", "5", "%"}));
    EXPECT_EQ(TextStamps::Characters("140亿"), (std::vector<std::string>{"1", "4", "0", "亿"}));
    EXPECT_EQ(TextStamps::Characters("a\x81\x30\x81\x30z"), (std::vector<std::string>{"a", "\x81\x30\x81\x30", "z"}));
    EXPECT_EQ(TextStamps::Characters("\xB0"), (std::vector<std::string>{"\xB0"})); // a cut lead byte stays one
    EXPECT_TRUE(TextStamps::Characters("").empty());
}

namespace {

struct Canvas {
    Canvas(int width, int height)
    {
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateCompatibleBitmap(dc, width, height);
        old = SelectObject(dc, bitmap);
        RECT all{0, 0, width, height};
        HBRUSH brush = CreateSolidBrush(RGB(30, 31, 32));
        FillRect(dc, &all, brush);
        DeleteObject(brush);
    }
    ~Canvas()
    {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
};

} // namespace

TEST(TextStamps, TextsLookAndMeasureAsDrawTextMakesThem)
{
    LOGFONT description{};
    description.lfHeight = -14;
    std::strcpy(description.lfFaceName, "Arial");
    HFONT font = CreateFontIndirect(&description);
    TextStamps stamps;
    stamps.SetBackground(RGB(30, 31, 32));
    // A character placed on a whole pixel may shade a glyph edge otherwise; the fallback font of
    // Chinese characters has fractional advances, so those move by up to a pixel each.
    const struct {
        const char* text;
        int differing;
    } cases[] = {{"3062.96", 12}, {"+12.96", 12}, {"-0.87%", 12}, {"140.18亿", 100}, {"上证指数", 100}};
    for (const auto& [text, allowed] : cases) {
        const RECT area{0, 0, 160, 30};
        Canvas mine(160, 30), theirs(160, 30);
        for (UINT align : {UINT(DT_LEFT), UINT(DT_CENTER), UINT(DT_RIGHT)}) {
            stamps.Draw(mine.dc, font, RGB(255, 0, 0), text, area, align);
            HGDIOBJ old = SelectObject(theirs.dc, font);
            SetBkMode(theirs.dc, TRANSPARENT);
            SetTextColor(theirs.dc, RGB(255, 0, 0));
            RECT copy = area;
            DrawText(theirs.dc, text, -1, &copy, align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            SIZE whole{};
            GetTextExtentPoint32(theirs.dc, text, int(std::strlen(text)), &whole);
            SelectObject(theirs.dc, old);
            EXPECT_NEAR(stamps.Width(mine.dc, font, text), whole.cx, int(std::strlen(text)) / 2) << text;
            int differing = 0;
            for (int y = 0; y < 30; ++y)
                for (int x = 0; x < 160; ++x)
                    differing += GetPixel(mine.dc, x, y) != GetPixel(theirs.dc, x, y);
            EXPECT_LE(differing, allowed) << text << " " << align;
        }
    }
    // Cut at the area's edges: nothing lands right of a narrow area.
    Canvas narrow(60, 30);
    stamps.Draw(narrow.dc, font, RGB(255, 255, 255), "3062.96", RECT{0, 0, 20, 30}, DT_LEFT);
    for (int y = 0; y < 30; ++y)
        for (int x = 20; x < 60; ++x)
            ASSERT_EQ(GetPixel(narrow.dc, x, y), RGB(30, 31, 32)) << x << "," << y;
    const size_t drawn = stamps.Count();
    stamps.SetBackground(RGB(0, 0, 0)); // a new background: the pictures are made again
    EXPECT_EQ(stamps.Count(), 0u);
    EXPECT_GT(drawn, 0u);
    DeleteObject(font);
}
