// Text in the system's faces: Chinese in "宋体" measures and draws with non-zero extents and
// the half-width Latin the system's layouts expect, DrawText's calculate and alignment rules,
// extents per character, and broken GBK that still measures instead of failing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "../FontFaces.h"
#include "../ShapedLines.h"
#include "platform/detail/textcodec.h"
#include "platform/headless.h"
#include "platform/wingdi.h"

namespace {

// These tests check text measuring and drawing on a small white bitmap with a 12-pixel face
// selected. The fixture supplies the DC, the extent of a string and a count of the pixels that are
// no longer white. String lengths are byte counts of GBK text, two for each Chinese character. The
// last two tests make their own DCs and draw the same text twice, with a drawing shortcut switched
// on and off, and expect equal pixels. Those switches outlive a test, so both tests end by turning
// theirs on.
struct TextFixture : ::testing::Test {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ oldBitmap = nullptr, oldFont = nullptr;
    HFONT font = nullptr;
    void SetUp() override
    {
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateCompatibleBitmap(dc, 200, 60);
        oldBitmap = SelectObject(dc, bitmap);
        RECT all{0, 0, 200, 60};
        FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
        // A negative height asks for the character size rather than the cell height, which gives
        // 12-pixel full-width characters.
        font = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
        oldFont = SelectObject(dc, font);
    }
    void TearDown() override
    {
        // The original objects go back first, because a font or bitmap should not be deleted while
        // a DC holds it.
        SelectObject(dc, oldFont);
        SelectObject(dc, oldBitmap);
        DeleteObject(font);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    SIZE extent(const char* text)
    {
        SIZE size{};
        GetTextExtentPoint32(dc, text, int(strlen(text)), &size);
        return size;
    }
    // Counts the pixels from the top left corner up to, but without, the given right and bottom.
    // Anything not exactly white counts, so smoothed glyph edges do too.
    int inkedPixels(int right, int bottom)
    {
        int count = 0;
        for (int y = 0; y < bottom; ++y)
            for (int x = 0; x < right; ++x)
                count += GetPixel(dc, x, y) != RGB(255, 255, 255);
        return count;
    }
};

TEST_F(TextFixture, ChineseInSongTiHasExtentsAndDraws)
{
    SIZE chinese = extent("中文行情");
    EXPECT_GT(chinese.cx, 0);
    EXPECT_GT(chinese.cy, 0);
    EXPECT_EQ(chinese.cx, 4 * 12);       // full-width characters of a 12-pixel face
    EXPECT_EQ(extent("ab12").cx, 4 * 6); // half-width Latin as the system's tables expect
    TEXTMETRIC metrics;
    ASSERT_TRUE(GetTextMetrics(dc, &metrics));
    EXPECT_EQ(metrics.tmHeight, chinese.cy);
    EXPECT_EQ(metrics.tmAscent + metrics.tmDescent, metrics.tmHeight);
    EXPECT_EQ(metrics.tmAveCharWidth, 6);
    SetBkMode(dc, TRANSPARENT);
    TextOut(dc, 0, 0, "中文", 4);
    EXPECT_GT(inkedPixels(chinese.cx, chinese.cy), 20);
    char face[LF_FACESIZE];
    // The answer is the name the font was asked for, not the installed family that stands in for
    // it.
    GetTextFace(dc, sizeof face, face);
    EXPECT_STREQ(face, "宋体");
}

TEST_F(TextFixture, FaceNamesMapToInstalledFamilies)
{
    EXPECT_EQ(platform::draw::familiesForFace("宋体"), "Noto Sans Mono CJK SC");
    EXPECT_EQ(platform::draw::familiesForFace("微软雅黑"), "Noto Sans CJK SC");
    EXPECT_EQ(platform::draw::familiesForFace("黑体"), "Noto Sans Mono CJK SC");
    // A face may map to a comma-separated list of families; here the CJK family comes second.
    EXPECT_EQ(platform::draw::familiesForFace("arial"), "Liberation Sans,Noto Sans CJK SC");
    EXPECT_EQ(platform::draw::familiesForFace("System"), "Noto Sans Mono CJK SC");
    EXPECT_EQ(platform::draw::familiesForFace("MS Shell Dlg"), "Noto Sans Mono CJK SC");
    // Every mapped face gives a usable font of the asked height.
    for (const char* name : {"微软雅黑", "黑体", "Arial", "System", "MS Shell Dlg", "NoSuchFace"}) {
        HFONT other = CreateFont(-14, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, name);
        HGDIOBJ previous = SelectObject(dc, other);
        SIZE size = extent("中A");
        // A full-width character of this size takes 14 pixels by itself, so a greater width shows
        // that the Latin letter was measured too.
        EXPECT_GT(size.cx, 14) << name;
        EXPECT_GE(size.cy, 14) << name;
        SelectObject(dc, previous);
        DeleteObject(other);
    }
}

TEST_F(TextFixture, TheBoldYaHeiFaceDrawsTheSameFamilyAtBoldWeight)
{
    EXPECT_EQ(platform::draw::familiesForFace("微软雅黑 Bold"), "Noto Sans CJK SC");
    // The named bold cut inks more than the regular face asked at normal weight.
    auto ink = [&](const char* face) {
        HFONT font = CreateFont(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, face);
        HGDIOBJ previous = SelectObject(dc, font);
        RECT all{0, 0, 200, 60};
        HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
        // Both calls draw on the fixture's bitmap, so each one whitens it first; otherwise the
        // second count would include the first one's ink.
        FillRect(dc, &all, white);
        DeleteObject(white);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(0, 0, 0));
        TextOut(dc, 0, 0, "中文", 4);
        const int inked = inkedPixels(200, 60);
        SelectObject(dc, previous);
        DeleteObject(font);
        return inked;
    };
    // The bold face must ink over a tenth more: if the regular one inks 200 pixels, the bold one
    // needs more than 220.
    EXPECT_GT(ink("微软雅黑 Bold"), ink("微软雅黑") * 11 / 10);
}

TEST_F(TextFixture, DrawTextCalcRectAndVerticalCentre)
{
    RECT rect{10, 10, 100, 30};
    // DT_CALCRECT draws nothing; it keeps the left and top edges and moves the right and bottom
    // ones to fit the text, so the expected edges start from 10.
    int height = DrawText(dc, "中文ab", -1, &rect, DT_CALCRECT | DT_SINGLELINE);
    SIZE size = extent("中文ab");
    EXPECT_EQ(height, size.cy);
    EXPECT_EQ(rect.right, 10 + size.cx);
    EXPECT_EQ(rect.bottom, 10 + size.cy);

    RECT narrow{0, 0, 40, 0};
    // Each character is 12 pixels wide, so a line of 40 holds three of them (36) and the eight
    // characters break into 3 + 3 + 2.
    int wrapped = DrawText(dc, "中文中文中文中文", -1, &narrow, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_EQ(wrapped, 3 * size.cy); // 96 pixels of text in lines of 40
    EXPECT_EQ(narrow.right, 40);     // several lines keep the given width

    RECT box{0, 0, 100, 40};
    int offset = DrawText(dc, "中", -1, &box, DT_SINGLELINE | DT_VCENTER);
    // With DT_VCENTER the answer is the distance from the top of the rectangle to the bottom of
    // the text. A 16-pixel line in a box of 40 would give 12 + 16 = 28.
    EXPECT_EQ(offset, (40 - size.cy) / 2 + size.cy);
    RECT prefix{0, 0, 200, 20};
    DrawText(dc, "&File", -1, &prefix, DT_CALCRECT | DT_SINGLELINE);
    // The ampersand marks the next letter as a shortcut and takes no width; with DT_NOPREFIX it is
    // an ordinary character and is measured.
    EXPECT_EQ(prefix.right, extent("File").cx);
    RECT literal{0, 0, 200, 20};
    DrawText(dc, "&File", -1, &literal, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_EQ(literal.right, extent("&File").cx);
}

TEST_F(TextFixture, KeptLinesFollowTheirFontAndStillWrapWhatDoesNotFit)
{
    const SIZE small = extent("中文ab");
    // A font made after the first is freed (often at its address) measures as itself.
    SelectObject(dc, oldFont);
    DeleteObject(font);
    // The new font goes into the fixture's field, so TearDown deletes it in place of the one just
    // freed.
    font = CreateFont(-24, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
    SelectObject(dc, font);
    const SIZE large = extent("中文ab");
    // At twice the size the text should be about twice as wide; the check asks for more than one
    // and a half times, which is 54 for a small width of 36.
    EXPECT_GT(large.cx, small.cx + small.cx / 2);
    // More texts than the lines kept: the first one measures the same afterwards.
    for (int i = 0; i < 3000; ++i)
        extent(("第" + std::to_string(i) + "行").c_str());
    EXPECT_EQ(extent("中文ab").cx, large.cx);
    // A kept line too wide for a rectangle that wraps or shortens it goes the full way.
    extent("中文中文中文中文");
    RECT narrow{0, 0, 80, 0};
    // The eight characters now take 24 pixels each, so 80 pixels hold three of them and the text
    // needs three lines.
    EXPECT_EQ(DrawText(dc, "中文中文中文中文", -1, &narrow, DT_CALCRECT | DT_WORDBREAK), 3 * large.cy);
    RECT wide{0, 0, 400, 0};
    // The whole text is 192 pixels wide and fits into 400, so it stays on one line and the
    // rectangle shrinks to its width.
    EXPECT_EQ(DrawText(dc, "中文中文中文中文", -1, &wide, DT_CALCRECT | DT_WORDBREAK), large.cy);
    EXPECT_EQ(wide.right, extent("中文中文中文中文").cx);
}

TEST_F(TextFixture, ExtentsPerCharacterCountDoubleByteCharactersOnce)
{
    int fit = 0;
    int extents[6] = {};
    SIZE size;
    // Extents are given per byte and run on from the start: "a" ends at 6, both bytes of the
    // Chinese character at 18, "b" at 24. The fit is also counted in bytes, and the size covers
    // the whole text whatever the limit.
    ASSERT_TRUE(GetTextExtentExPoint(dc, "a中b", 4, 20, &fit, extents, &size));
    EXPECT_EQ(extents[0], 6);
    EXPECT_EQ(extents[1], 18);
    EXPECT_EQ(extents[2], 18);
    EXPECT_EQ(extents[3], 24);
    EXPECT_EQ(fit, 3); // "a中" fits in 20 pixels, "b" does not
    EXPECT_EQ(size.cx, 24);
    DWORD tabbed = GetTabbedTextExtent(dc, "a\tb", 3, 0, nullptr);
    // Without tab stops of its own the call uses one every eight average widths, so "b" starts at
    // 48 and ends at 54.
    EXPECT_EQ(LOWORD(tabbed), 8 * 6 + 6);
}

TEST_F(TextFixture, BrokenGbkStillMeasuresAndDraws)
{
    // 0xFF starts no GBK character, while 0x81 starts a pair and takes "b" as its second byte.
    const char broken[] = {'a', char(0x81), 'b', char(0xFF), 0};
    SIZE size = extent(broken);
    EXPECT_GT(size.cx, 0);
    EXPECT_TRUE(TextOut(dc, 0, 0, broken, 4));
    EXPECT_EQ(platform::detail::gbkToUtf8("abc"), "abc");
    // The cast lets the literal be compared as plain characters even where u8 literals have a type
    // of their own.
    EXPECT_EQ(platform::detail::gbkToUtf8("中"), reinterpret_cast<const char*>(u8"中"));
}

TEST_F(TextFixture, OpaqueTextFillsItsCellWithTheBackground)
{
    // A blank has no ink, so the blue found below can come only from the background. The cell's
    // right edge is exclusive: the pixel at 50 + size.cx stays white.
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, RGB(0, 0, 255));
    TextOut(dc, 50, 20, " ", 1);
    SIZE size = extent(" ");
    EXPECT_EQ(GetPixel(dc, 50, 20), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dc, 50 + size.cx - 1, 20 + size.cy - 1), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dc, 50 + size.cx, 20), RGB(255, 255, 255));
}

TEST_F(TextFixture, AnEscapementTurnsTheLineAboutItsReferencePoint)
{
    SetBkMode(dc, TRANSPARENT);
    // Angles are in tenths of a degree, counter-clockwise, so 900 points the line straight up.
    HFONT upward = CreateFont(-12, 0, 900, 900, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
    HGDIOBJ previous = SelectObject(dc, upward);
    // The extent is measured along the line, not along the screen, so size.cx becomes the height
    // of the upright text below.
    const SIZE size = extent("中文行");
    TextOut(dc, 20, 50, "中文行", 6);
    SelectObject(dc, previous);
    DeleteObject(upward);
    // Reading upward from (20, 50): the ink lies above the point, one line height to its right.
    int left = 200, right = -1, top = 60, bottom = -1;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x)
            if (GetPixel(dc, x, y) != RGB(255, 255, 255))
                left = std::min(left, x), right = std::max(right, x), top = std::min(top, y),
                bottom = std::max(bottom, y);
    // The bounds start inside out, so right is still -1 if nothing was drawn; the test then stops
    // before the other checks.
    ASSERT_GE(right, 0) << "drawn";
    // (one pixel of smoothing either side)
    EXPECT_GE(left, 19);
    EXPECT_LE(right, 21 + size.cy);
    EXPECT_LE(bottom, 51);
    EXPECT_GE(top, 49 - size.cx);
    EXPECT_GT(bottom - top, right - left) << "taller than wide";
}

} // namespace

// Numbers are put together from their characters' glyphs; they must come out exactly as the
// laid-out line does.
TEST(NumberTextTest, ComposedNumbersDrawAsTheLaidOutLine)
{
    // Draws one text both through DrawText in a cell and through TextOut, then returns the pixels
    // with the measured width as the last element. Comparing two results therefore covers width
    // and picture together.
    const auto draw = [](bool composed, HFONT font, const char* text, UINT format) {
        platform::draw::composeNumbers(composed);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = 160;
        // A negative height stores the rows from the top down.
        info.bmiHeader.biHeight = -30;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        HDC dc = CreateCompatibleDC(nullptr);
        HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
        HGDIOBJ oldFont = SelectObject(dc, font);
        RECT all{0, 0, 160, 30};
        FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
        SetTextColor(dc, RGB(200, 0, 0));
        SetBkMode(dc, TRANSPARENT);
        RECT cell{4, 2, 150, 28};
        DrawText(dc, text, -1, &cell, format);
        TextOut(dc, 2, 16, text, int(strlen(text)));
        SIZE size{};
        GetTextExtentPoint32(dc, text, int(strlen(text)), &size);
        std::vector<COLORREF> pixels;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 160; ++x)
                pixels.push_back(GetPixel(dc, x, y));
        pixels.push_back(COLORREF(size.cx));
        SelectObject(dc, oldFont);
        SelectObject(dc, oldBitmap);
        DeleteObject(bitmap);
        DeleteDC(dc);
        return pixels;
    };
    const struct {
        const char* face;
        int height;
        int weight;
    } fonts[] = {{"宋体", -12, FW_NORMAL}, {"微软雅黑", -14, FW_BOLD}, {"Arial", -16, FW_NORMAL}};
    for (const auto& f : fonts) {
        HFONT font = CreateFont(f.height, 0, 0, 0, f.weight, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, f.face);
        for (const char* text : {"1234.56", "-0.25%", "+12,345:07", "10:30"})
            for (UINT format : {UINT(DT_RIGHT | DT_VCENTER | DT_SINGLELINE), UINT(DT_LEFT | DT_SINGLELINE)}) {
                const auto composed = draw(true, font, text, format), laidOut = draw(false, font, text, format);
                EXPECT_EQ(composed.back(), laidOut.back()) << f.face << " " << text << " width";
                EXPECT_TRUE(composed == laidOut) << f.face << " " << text << " format " << format;
            }
        DeleteObject(font);
    }
    // The last drawing above switched composing off, so it is turned on again for whatever runs
    // next.
    platform::draw::composeNumbers(true);
}

// Texts shortened with an ellipsis to fit their cell are kept shortened; they must come out
// exactly as the full layout shortens them, with DrawText's answer unchanged.
TEST(ShortenedTextTest, KeptShortenedLinesDrawAsTheFullLayout)
{
    // This lambda only ever switches keeping off. The caller turns it on once before the kept
    // drawings, so that nothing touches the switch between them.
    const auto draw = [](bool kept, HFONT font, const char* text, int width, UINT format, int mode) {
        if (!kept)
            platform::draw::keepShortenedLines(false);
        HDC dc = CreateCompatibleDC(nullptr);
        HBITMAP bitmap = CreateCompatibleBitmap(dc, 120, 24);
        HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
        HGDIOBJ oldFont = SelectObject(dc, font);
        RECT all{0, 0, 120, 24};
        FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
        SetTextColor(dc, RGB(0, 0, 160));
        SetBkColor(dc, RGB(255, 255, 0));
        SetBkMode(dc, mode);
        RECT cell{3, 2, 3 + width, 22};
        // DrawText's answer goes in as the first element, so the height can be compared on its own
        // and also counts in the comparison of the whole.
        std::vector<COLORREF> pixels{COLORREF(DrawText(dc, text, -1, &cell, format))};
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 120; ++x)
                pixels.push_back(GetPixel(dc, x, y));
        SelectObject(dc, oldFont);
        SelectObject(dc, oldBitmap);
        DeleteObject(bitmap);
        DeleteDC(dc);
        return pixels;
    };
    // The opaque entries also compare the yellow background filled behind the shortened text.
    const struct {
        UINT format;
        int mode;
    } formats[] = {{DT_LEFT | DT_SINGLELINE | DT_END_ELLIPSIS, TRANSPARENT},
                   {DT_RIGHT | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS, OPAQUE},
                   {DT_CENTER | DT_SINGLELINE | DT_PATH_ELLIPSIS, TRANSPARENT},
                   {DT_LEFT | DT_WORD_ELLIPSIS | DT_NOPREFIX, OPAQUE}};
    for (const char* face : {"宋体", "Arial"}) {
        HFONT font = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, face);
        for (const char* text : {"名称12345", "1234567.25", "中文ab中文ab中文"}) {
            // The full layouts first; then the kept lines one after the other, so each drawing
            // meets the shortenings the ones before it left.
            std::vector<std::vector<COLORREF>> laidOut;
            // The narrowest cell, 9 pixels, is smaller than one full-width character of this font.
            for (int width : {9, 26, 41})
                for (const auto& f : formats)
                    laidOut.push_back(draw(false, font, text, width, f.format, f.mode));
            platform::draw::keepShortenedLines(true);
            size_t i = 0;
            for (int width : {9, 26, 41})
                for (const auto& f : formats) {
                    const auto kept = draw(true, font, text, width, f.format, f.mode);
                    EXPECT_EQ(kept.front(), laidOut[i].front()) << face << " " << text << " height";
                    // The index moves on only here, after the height check has used it, and the
                    // loops must run in the same order as those that filled laidOut.
                    EXPECT_TRUE(kept == laidOut[i++])
                        << face << " " << text << " width " << width << " format " << f.format;
                }
        }
        DeleteObject(font);
    }
    platform::draw::keepShortenedLines(true);
}
