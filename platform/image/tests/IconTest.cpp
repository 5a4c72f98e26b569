// Icons: loaded from icon files at the nearest stored size, drawn with their transparency at
// any size, made from colour and mask bitmaps, and refused once destroyed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include <cstdio>

#include "ImageSamples.h"
#include "platform/headless.h"
#include "platform/winicon.h"

using namespace quorvin_test;

namespace {

// Writes an icon file with two sizes in different colours, so the colour that appears on the
// canvas tells which stored size was chosen. The fixture gives each test a fresh white 16 x 16 DC,
// on which transparent pixels show up as white. Icons that are loaded, created or copied are
// separate handles, each ended by its own DestroyIcon, and the bitmaps from GetIconInfo are
// deleted by the test.
std::string writeIcon()
{
    std::vector<uint32_t> small(4, 0xFFFF0000);  // 2x2 red
    std::vector<uint32_t> large(16, 0xFF0000FF); // 4x4 blue with a transparent corner
    std::vector<int> mask(16, 0);
    // A set mask entry makes its pixel transparent; index 0 is the top left.
    mask[0] = 1;
    // 24-bit entries carry no alpha byte, so transparency can come only from the mask.
    Bytes file =
        icoFile({{2, iconDib(2, 24, small, {0, 0, 0, 0})}, {4, iconDib(4, 24, large, mask)}});
    // A file of this process alone: test programs run side by side under CTest.
    std::string path = (std::filesystem::temp_directory_path() /
                        ("quorvin-icon-" + std::to_string(::getpid()) + ".ico"))
                           .string();
    FILE* out = std::fopen(path.c_str(), "wb");
    std::fwrite(file.data(), 1, file.size(), out);
    std::fclose(out);
    return path;
}

struct IconCanvas : ::testing::Test {
    // The initialisers run in the order of declaration, and each uses the handle before it, so
    // these three must not be reordered.
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 16, 16);
    HGDIOBJ old = SelectObject(dc, bitmap);
    void SetUp() override
    {
        RECT all{0, 0, 16, 16};
        FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
    }
    void TearDown() override
    {
        // The bitmap must leave the DC before it is deleted.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
};

TEST_F(IconCanvas, LoadedIconDrawsWithItsMaskAtTheAskedSize)
{
    std::string path = writeIcon();
    HICON icon = HICON(LoadImage(nullptr, path.c_str(), IMAGE_ICON, 4, 4, LR_LOADFROMFILE));
    ASSERT_TRUE(icon);
    ICONINFO info;
    ASSERT_TRUE(GetIconInfo(icon, &info));
    EXPECT_EQ(info.xHotspot, 2u); // a 4 x 4 icon: twice the hot spot is its size
    BITMAP colour;
    GetObject(info.hbmColor, sizeof colour, &colour);
    EXPECT_EQ(colour.bmWidth, 4);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);

    // Going from 4 x 4 to 8 x 8 turns each icon pixel into a 2 x 2 block. The masked corner
    // therefore covers (0, 0) to (1, 1), blue starts at (2, 2), and (8, 8) is the first pixel
    // beyond the icon.
    ASSERT_TRUE(DrawIconEx(dc, 0, 0, icon, 8, 8, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255)); // the masked corner, stretched
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 2, 2), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dc, 7, 7), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dc, 8, 8), RGB(255, 255, 255));

    HICON small = HICON(LoadImage(nullptr, path.c_str(), IMAGE_ICON, 2, 2, LR_LOADFROMFILE));
    // Drawn at its own 2 x 2 size, the icon covers pixels 10 and 11 in both directions, so (12,
    // 12) stays white.
    DrawIcon(dc, 10, 10, small);
    EXPECT_EQ(GetPixel(dc, 11, 11), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 12, 12), RGB(255, 255, 255));
    EXPECT_TRUE(DestroyIcon(icon));
    // A destroyed handle must be recognised and refused, both here and when drawing.
    EXPECT_FALSE(DestroyIcon(icon));
    EXPECT_FALSE(DrawIconEx(dc, 0, 0, icon, 8, 8, 0, nullptr, DI_NORMAL));
    DestroyIcon(small);
    EXPECT_EQ(LoadImage(nullptr, "/no/such.ico", IMAGE_ICON, 0, 0, LR_LOADFROMFILE), nullptr);
    EXPECT_EQ(LoadImage(nullptr, path.c_str(), IMAGE_ICON, 0, 0, 0), nullptr); // resources
}

TEST_F(IconCanvas, IconFromColourAndMaskBitmaps)
{
    HBITMAP colourBitmap = CreateCompatibleBitmap(dc, 2, 1);
    HBITMAP maskBitmap = CreateCompatibleBitmap(dc, 2, 1);
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ previous = SelectObject(memory, colourBitmap);
    SetPixel(memory, 0, 0, RGB(0, 128, 0));
    SetPixel(memory, 1, 0, RGB(0, 128, 0));
    SelectObject(memory, maskBitmap);
    SetPixel(memory, 0, 0, RGB(0, 0, 0));
    SetPixel(memory, 1, 0, RGB(255, 255, 255)); // transparent
    // Putting the first bitmap back releases the mask bitmap from the DC, so both are free when
    // the icon is made from them.
    SelectObject(memory, previous);
    DeleteDC(memory);
    ICONINFO info;
    info.hbmColor = colourBitmap;
    info.hbmMask = maskBitmap;
    HICON icon = CreateIconIndirect(&info);
    ASSERT_TRUE(icon);
    // Width and height 0 without DI_DEFAULTSIZE mean the icon's own size, here 2 x 1.
    DrawIconEx(dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 128, 0));
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(255, 255, 255));
    HICON copy = CopyIcon(icon);
    EXPECT_TRUE(DestroyIcon(icon));
    // The copy has to draw after its source is destroyed, which shows that it does not depend on
    // the source's handle.
    EXPECT_TRUE(DrawIconEx(dc, 4, 4, copy, 0, 0, 0, nullptr, DI_NORMAL));
    DestroyIcon(copy);
    DeleteObject(colourBitmap);
    DeleteObject(maskBitmap);
}

} // namespace
