// Image items: loading, key colours, every draw mode (golden pictures), colour adjustment, the
// bitmap wrapper's strips and regions, and the off-screen memory DC.
#include <gtest/gtest.h>

#include "GoldenImage.h"
#include "SkinTestSupport.h"
#include "TestFolder.h"
#include "skin/SkinBitmap.h"
#include "skin/SkinColor.h"
#include "skin/SkinDrawImage.h"

using namespace skintest;

namespace {

// The colour that stands for transparent; apart from the key pixels, the face does not use it.
constexpr COLORREF kKey = RGB(255, 0, 255);

// A 20 x 20 face: key-coloured corner pixels, a dark border, a light inside with a red cross.
COLORREF facePixel(int x, int y)
{
    // The corners must be tested before the border: (0, 0) satisfies both conditions and has to
    // come out as key.
    if ((x < 2 && y < 2) || (x > 17 && y < 2) || (x < 2 && y > 17) || (x > 17 && y > 17))
        return kKey;
    if (x == 0 || y == 0 || x == 19 || y == 19)
        return RGB(40, 60, 120);
    if (x == 10 || y == 10)
        return RGB(220, 30, 30);
    if (x == 5 && y == 5)
        return kKey; // a key pixel inside an edge part
    return RGB(200, 220, 250);
}

// What Load makes of the bytes is not checked here, so damaged input also yields an item, and the
// tests can look at how it behaves.
std::unique_ptr<CSkinDrawImage> bmpItem(const std::string& bytes)
{
    auto image = std::make_unique<CSkinDrawImage>();
    image->SetData(bytes.data(), bytes.size());
    image->Load();
    return image;
}

// Decodes first and then hands the decoded picture over to the item, which owns it from then on. A
// failed decode is passed on in the same way.
std::unique_ptr<CSkinDrawImage> pngItem(const std::string& bytes)
{
    auto decoded = std::make_unique<platform::CImage>();
    decoded->LoadMemory(bytes.data(), bytes.size());
    return std::make_unique<CSkinDrawImage>(false, std::move(decoded), SKIN_IMAGE_PNG);
}

// Reads one pixel through a DC of its own. The old bitmap is selected back before the DC goes, so
// the caller can select or delete the bitmap afterwards.
COLORREF at(HBITMAP bitmap, int x, int y)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    COLORREF colour = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    return colour;
}

} // namespace

TEST(SkinImageTest, KeyColourAndSizeByKind)
{
    TestFolder folder;
    auto bmp = bmpItem(makeBmp(20, 20, facePixel));
    EXPECT_EQ(bmp->GetWidth(), 20);
    EXPECT_EQ(bmp->GetHeight(), 20);
    EXPECT_EQ(bmp->GetKeyColor(), kKey);
    bmp->SetKeyColor(RGB(1, 2, 3));
    EXPECT_EQ(bmp->GetKeyColor(), RGB(1, 2, 3));
    EXPECT_NE(bmp->GetBitmap(), nullptr);
    auto png = pngItem(makePng(8, 6, RGB(0, 128, 0), 255, folder.file("a.png")));
    // A decoded item answers with white although the picture is plain green, so this key is not
    // taken from its pixels.
    EXPECT_EQ(png->GetKeyColor(), RGB(255, 255, 255));
    EXPECT_EQ(png->GetWidth(), 8);
    HBITMAP converted = png->GetBitmap();
    EXPECT_NE(converted, nullptr);
    EXPECT_EQ(png->GetBitmap(), converted); // made once and kept
}

TEST(SkinImageTest, DamagedPicturesGiveItemsWithoutPixels)
{
    std::string good = makeBmp(20, 20, facePixel);
    // Nothing at all, the signature alone, a cut inside the info header (which starts at byte 14
    // and takes at least 40 bytes), a cut long before the end of the pixels, and text.
    std::vector<std::string> damaged = {
        "", "BM", good.substr(0, 30), good.substr(0, 60), "not a picture at all",
    };
    std::string lying = good;
    uint32_t hugeWidth = 0x7FFFFFF0;
    // Byte 18 of a BMP holds the width. 0x7FFFFFF0 is still positive as a signed number, but
    // multiplied by three or four bytes per pixel it no longer fits 32 bits.
    std::memcpy(&lying[18], &hugeWidth, 4);
    damaged.push_back(lying);
    std::string offsetPastEnd = good;
    uint32_t offset = 0xFFFFFF;
    // Byte 10 holds the offset of the pixels; 0xFFFFFF points about 16 million bytes in, far
    // behind the end of this small picture.
    std::memcpy(&offsetPastEnd[10], &offset, 4);
    damaged.push_back(offsetPastEnd);
    HBITMAP canvas = quorvin_test::paintCase(40, 40, [&](HDC dc) {
        for (const std::string& bytes : damaged) {
            auto item = bmpItem(bytes);
            EXPECT_EQ(item->GetWidth(), 0);
            EXPECT_EQ(item->GetBitmap(), nullptr);
            EXPECT_EQ(item->DrawTransparent(dc, 0, 0), 0);
            EXPECT_EQ(item->DrawNineGrid(dc, 0, 0, 40, 40, 2, 2, 2, 2), 0);
            // This call and DrawStretched below are not checked by a result; the white pixel read
            // after the loop stands in for that.
            item->DrawThreePart(dc, 0, 0, 40, 40, 4, 4, 0);
            auto png = pngItem(bytes);
            EXPECT_EQ(png->GetWidth(), 0);
            EXPECT_EQ(png->GetBitmap(), nullptr);
            png->DrawStretched(dc, 0, 0, 40, 40);
        }
    });
    EXPECT_EQ(at(canvas, 20, 20), RGB(255, 255, 255)); // nothing was drawn
    DeleteObject(canvas);
}

TEST(SkinImageTest, EveryDrawModeOfABitmapItem)
{
    auto image = bmpItem(makeBmp(20, 20, facePixel));
    HBITMAP picture = quorvin_test::paintCase(300, 80, [&](HDC dc) {
        const char* styles[] = {"bitBlt", "stretchBlt", "draw9grid", "fill9grid",
                                "bitStretchBlt", "transparentBlt", "BitBlt"};
        // Each style gets a tile 38 wide and 56 high, 42 pixels after the one before; the seventh
        // runs from 256 to 294 and so still fits the width of 300. The last name differs from the
        // first only in its capital B, and the golden picture holds what that spelling draws.
        for (int i = 0; i < 7; ++i) {
            SkinImageDrawArgs args;
            args.rect = RECT{4 + i * 42, 4, 4 + i * 42 + 38, 60};
            args.border[0] = args.border[1] = args.border[2] = args.border[3] = 4;
            args.partOffset[0] = args.partOffset[1] = 4;
            DrawImageByStyle(*image, dc, styles[i], args);
        }
        image->DrawFrame(dc, 4, 64, 1, 2); // right half of the picture as a strip frame
        image->DrawThreePart(dc, 40, 64, 46, 80, 3, 3, 1);
    });
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "bitmap_draw_modes"));
    // draw9grid leaves the key out of the corners; fill9grid draws them opaque.
    EXPECT_EQ(at(picture, 4 + 2 * 42, 4), RGB(255, 255, 255));
    // The tile of fill9grid starts at x = 130, and its first pixel is the face's key-coloured
    // corner.
    EXPECT_EQ(at(picture, 4 + 3 * 42, 4), kKey);
    // Edges and centre of draw9grid keep key pixels they contain.
    EXPECT_EQ(at(picture, 4 + 5 * 42 + 5, 4 + 5), RGB(255, 255, 255)); // transparent part
    // The face's single key pixel at (5, 5) lands at (9, 9) in the first tile, where bitBlt copies
    // it. In the sixth tile it would land at (219, 9), and transparentBlt lets the white canvas
    // show there.
    EXPECT_EQ(at(picture, 4 + 0 * 42 + 5, 4 + 5), kKey);               // copied part
    DeleteObject(picture);
}

TEST(SkinImageTest, EveryDrawModeOfADecodedItem)
{
    TestFolder folder;
    // A PNG with half-transparent pixels, made from the same face (key pixels become clear).
    platform::CImage source;
    source.Create(20, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            COLORREF c = facePixel(x, y);
            // Clear for the key, opaque in the left half and partly transparent in the right, so
            // one picture takes the drawing through all three cases.
            source.SetPixel(x, y, c, c == kKey ? 0 : (x < 10 ? 255 : 160));
        }
    // Saved and read back, so the item starts from real PNG bytes, as it would with a picture
    // file.
    source.SavePng(folder.file("face.png"));
    auto image = pngItem(readFile(folder.file("face.png")));
    HBITMAP picture = quorvin_test::paintCase(300, 64, [&](HDC dc) {
        const char* styles[] = {"bitBlt", "stretchBlt", "draw9grid", "fill9grid",
                                "bitStretchBlt", "transparentBlt"};
        for (int i = 0; i < 6; ++i) {
            SkinImageDrawArgs args;
            args.rect = RECT{4 + i * 42, 4, 4 + i * 42 + 38, 60};
            args.border[0] = args.border[1] = args.border[2] = args.border[3] = 4;
            args.partOffset[0] = args.partOffset[1] = 4;
            DrawImageByStyle(*image, dc, styles[i], args);
        }
        // Drawn where a seventh tile would start, 4 + 6 * 42 = 256.
        image->Draw(dc, 256, 4);
    });
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "decoded_draw_modes"));
    DeleteObject(picture);
}

TEST(SkinImageTest, PartsAndSourceCompletion)
{
    // A 100-pixel strip of four 25-pixel frames in different colours.
    const COLORREF frames[4] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(9, 9, 9)};
    // x / 25 gives the frame number: columns 50 to 74 belong to frame 2.
    auto strip = bmpItem(makeBmp(100, 4, [&](int x, int) { return frames[x / 25]; }));
    HBITMAP picture = quorvin_test::paintCase(40, 10, [&](HDC dc) {
        // Frame 2 of 4 covers source columns 50 to 74 and goes to columns 0 to 24, so column 25
        // must still be white.
        EXPECT_EQ(strip->DrawFrame(dc, 0, 0, 2, 4), 0);
        // Any drawing would cover rows 5 to 8, and the pixel at (0, 6) is read to show that they
        // stayed white.
        strip->DrawFrame(dc, 0, 5, -1, 4); // a negative index draws nothing
    });
    EXPECT_EQ(at(picture, 0, 0), frames[2]);
    EXPECT_EQ(at(picture, 24, 0), frames[2]);
    EXPECT_EQ(at(picture, 25, 0), RGB(255, 255, 255));
    EXPECT_EQ(at(picture, 0, 6), RGB(255, 255, 255));
    DeleteObject(picture);

    // Horizontal three-part of a 20-pixel image into 100: the column at x = 6 fills 88 pixels.
    auto bar = bmpItem(makeBmp(20, 4, [](int x, int) {
        // Columns 6 and 7 alone are blue, so blue in the result can come only from the middle
        // part. The head takes 0 to 5 and the tail the last 6, which leaves 100 - 12 = 88 pixels,
        // from 6 to 93.
        return x == 6 || x == 7 ? RGB(0, 0, 200) : RGB(200, 0, 0);
    }));
    picture = quorvin_test::paintCase(100, 4, [&](HDC dc) { bar->DrawThreePart(dc, 0, 0, 100, 4, 6, 6, 0); });
    EXPECT_EQ(at(picture, 5, 1), RGB(200, 0, 0));  // head
    EXPECT_EQ(at(picture, 50, 1), RGB(0, 0, 200)); // the stretched column
    EXPECT_EQ(at(picture, 94, 1), RGB(200, 0, 0)); // tail
    // The two pixels at each end of the stretched part, 6 and 7 and then 92 and 93, are left out,
    // as red may mix in there.
    for (int x = 8; x < 92; ++x) // filtered at its two ends only
        EXPECT_GT(GetBValue(at(picture, x, 1)), GetRValue(at(picture, x, 1))) << x;
    DeleteObject(picture);

    // A source width of 0 on a 40-pixel image from x = 10 draws 30 pixels and keeps 30.
    auto wide = bmpItem(makeBmp(40, 2, [](int, int) { return RGB(0, 90, 0); }));
    SkinImageDrawArgs args;
    args.rect = RECT{0, 0, 50, 2};
    args.sourceX = 10;
    picture = quorvin_test::paintCase(50, 2, [&](HDC dc) { DrawImageByStyle(*wide, dc, "bitBlt", args); });
    // The call writes the completed size back into args: 40 - 10 = 30 across, and the full 2 rows
    // down.
    EXPECT_EQ(args.sourceWidth, 30);
    EXPECT_EQ(args.sourceHeight, 2);
    EXPECT_EQ(at(picture, 29, 0), RGB(0, 90, 0));
    EXPECT_EQ(at(picture, 30, 0), RGB(255, 255, 255));
    DeleteObject(picture);
}

TEST(SkinImageTest, ColourAdjustmentStartsFromTheSource)
{
    TestFolder folder;
    std::string bytes = makeBmp(20, 20, facePixel);
    writeFile(folder.file("face.bmp"), bytes);
    // Run once from bytes in memory and once from a file, since the adjustment goes back to the
    // source and the two kinds find it in different ways.
    for (bool fromFile : {false, true}) {
        auto image = std::make_unique<CSkinDrawImage>(fromFile, SKIN_IMAGE_BMP);
        if (fromFile)
            image->SetName(folder.file("face.bmp"));
        else
            image->SetData(bytes.data(), bytes.size());
        image->Load();
        // The tables are built for the same three values that the adjustment below is given.
        CColor::BuildTables(200, 100, 100);
        image->ApplyColourAdjust(200, 100, 100); // flag 0: unchanged
        EXPECT_EQ(at(image->GetBitmap(), 3, 3), RGB(200, 220, 250));
        image->SetAdjustColour(1);
        image->ApplyColourAdjust(200, 100, 100);
        COLORREF once = at(image->GetBitmap(), 3, 3);
        // The pixel at (3, 3) lies in the light inside of the face, off the border and the cross,
        // so the expected value can be worked out from one known colour.
        EXPECT_EQ(once, ShiftColorHSB(RGB(200, 220, 250), 200, 100, 100, kKey));
        EXPECT_EQ(at(image->GetBitmap(), 0, 0), kKey); // key colour untouched
        EXPECT_EQ(at(image->GetBitmap(), 5, 5), kKey);
        // Starting again from the source gives the same pixel; starting from the pixels already
        // shifted would shift them twice.
        image->ApplyColourAdjust(200, 100, 100);
        EXPECT_EQ(at(image->GetBitmap(), 3, 3), once) << "adjustments never accumulate";
    }
}

TEST(SkinImageTest, RegionsFromAKeyColour)
{
    {
        auto item = bmpItem(makeBmp(6, 3, [](int, int) { return kKey; }));
        HRGN region = item->GetBitmapWrapper()->CreateRegion(kKey);
        RECT box;
        // A picture made wholly of key colour gives an empty region and not a null handle, so it
        // is still deleted.
        EXPECT_EQ(GetRgnBox(region, &box), NULLREGION);
        DeleteObject(region);
    }
    // The notch is in the top row only. BMP files usually store their rows from the bottom up, so
    // a region built upside down would fail at (0, 0).
    auto shaped = bmpItem(makeBmp(6, 3, [](int x, int y) {
        return (y == 0 && x < 2) ? kKey : RGB(10, 10, 10);
    }));
    HRGN region = shaped->GetBitmapWrapper()->CreateRegion(kKey);
    EXPECT_FALSE(PtInRegion(region, 0, 0));
    EXPECT_FALSE(PtInRegion(region, 1, 0));
    EXPECT_TRUE(PtInRegion(region, 2, 0));
    EXPECT_TRUE(PtInRegion(region, 0, 1));
    EXPECT_TRUE(PtInRegion(region, 5, 2));
    // Six pixels reach from 0 to 5, so x = 6 is the first point outside; the box's right and
    // bottom edges below are exclusive in the same way.
    EXPECT_FALSE(PtInRegion(region, 6, 2));
    RECT box;
    GetRgnBox(region, &box);
    // The box still starts at 0 because the lower rows are full, although the top row begins at 2.
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.right, 6);
    EXPECT_EQ(box.bottom, 3);
    DeleteObject(region);
}

TEST(SkinImageTest, MemoryDcCopiesBackOnce)
{
    HBITMAP target = quorvin_test::paintCase(120, 80, [](HDC dc) {
        {
            // The numbers are edges and not sizes: 110 - 10 = 100 wide and 70 - 20 = 50 high. The
            // inner block ends the object's life while the target DC is still there to receive the
            // copy.
            CSkinMemDC memory(dc, 10, 20, 110, 70);
            BITMAP info;
            GetObject(memory.GetBitmap(), sizeof info, &info);
            EXPECT_EQ(info.bmWidth, 100);
            EXPECT_EQ(std::abs(info.bmHeight), 50);
            memory.FillSolidRect(0, 0, 100, 50, RGB(0, 0, 255));
            // Positions in the memory DC count from its own corner, so this pixel at (0, 0) comes
            // out at (10, 20) of the target.
            memory.FillSolidRect(0, 0, 1, 1, RGB(255, 0, 0));
            EXPECT_EQ(GetPixel(dc, 10, 20), RGB(255, 255, 255)); // not copied yet
        }
    });
    EXPECT_EQ(at(target, 10, 20), RGB(255, 0, 0));
    // (109, 69) is the last pixel inside; with (110, 70) and (9, 19) still white, the copy is
    // shown to end at both corners.
    EXPECT_EQ(at(target, 109, 69), RGB(0, 0, 255));
    EXPECT_EQ(at(target, 110, 70), RGB(255, 255, 255));
    EXPECT_EQ(at(target, 9, 19), RGB(255, 255, 255));
    DeleteObject(target);
}
