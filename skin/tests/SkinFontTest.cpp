// Font, icon and cursor holders.
#include <gtest/gtest.h>

#include "TestPaths.h"
#include "skin/SkinFont.h"

// The two refused calls come first, while the holder is still empty, so each null check speaks for
// the call before it.
TEST(SkinFontTest, FontsNeedAFaceAndAPositiveHeight)
{
    CSkinFont font;
    font.Create("宋体", 0, false, false);
    EXPECT_EQ(font.GetFont(), nullptr);
    font.Create(nullptr, 12, false, false);
    EXPECT_EQ(font.GetFont(), nullptr);
    font.Create("宋体", 14, true, true);
    ASSERT_NE(font.GetFont(), nullptr);
    LOGFONT info;
    ASSERT_TRUE(GetObject(font.GetFont(), sizeof info, &info));
    EXPECT_EQ(info.lfHeight, 14);
    // 700 is FW_BOLD: the two true flags come out as the bold weight and the underline.
    EXPECT_EQ(info.lfWeight, 700);
    EXPECT_TRUE(info.lfUnderline);
    font.DeleteFont();
    EXPECT_EQ(font.GetFont(), nullptr);
}

TEST(SkinFontTest, IconSizeFromItsHotSpotOrTheSmallSize)
{
    BITMAPINFO header{};
    header.bmiHeader.biWidth = 32;
    header.bmiHeader.biHeight = -32;
    header.bmiHeader.biPlanes = 1;
    header.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    ICONINFO info;
    info.fIcon = FALSE;
    // FALSE makes a cursor, which keeps the given hot spot, where an icon's would be put at its
    // centre. The 32 expected below is twice 16.
    info.xHotspot = 16;
    info.yHotspot = 16;
    info.hbmColor = CreateDIBSection(nullptr, &header, DIB_RGB_COLORS, &bits, nullptr, 0);
    info.hbmMask = CreateBitmap(32, 32, 1, 1, nullptr);
    HICON icon = CreateIconIndirect(&info);
    ASSERT_NE(icon, nullptr);
    CSkinIcon large(icon, 0, 0);
    EXPECT_EQ(large.GetDrawWidth(), 32);
    EXPECT_EQ(large.GetDrawHeight(), 32);
    // The last argument of 1 picks the system's small icon size instead of the handle's own 32.
    CSkinIcon small(icon, 0, 1);
    EXPECT_EQ(small.GetDrawWidth(), GetSystemMetrics(SM_CXSMICON));
    EXPECT_EQ(small.GetDrawHeight(), GetSystemMetrics(SM_CYSMICON));
    CSkinIcon none(nullptr, 0, 0);
    EXPECT_FALSE(none.Draw(nullptr, 0, 0));
    // CreateIconIndirect copies its bitmaps, so both are still the test's to delete.
    DestroyIcon(icon);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
}

TEST(SkinFontTest, SystemAndNamedCursors)
{
    SkinCursorItem cursor;
    cursor.LoadSystemCursor(32649);
    EXPECT_EQ(cursor.GetCursor(), LoadCursor(nullptr, IDC_HAND));
    cursor.LoadNamedCursor(testpaths::testData("/../ZelSkins/cursor/cross.cur"));
    EXPECT_NE(cursor.GetCursor(), nullptr);
    EXPECT_NE(cursor.GetCursor(), LoadCursor(nullptr, IDC_HAND));
    // A failed load empties the holder; the cross cursor from before is not kept.
    cursor.LoadNamedCursor("/nonexistent/none.cur");
    EXPECT_EQ(cursor.GetCursor(), nullptr);
}
