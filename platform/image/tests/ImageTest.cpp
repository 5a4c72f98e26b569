// The image class: every format decodes to the pixels it was made from, GIF frames compose
// with their delays, icons pick their largest size, corrupt or hostile data is refused with a
// message, and drawing, crop and alpha mixing give the premultiplied results.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <random>
#include <unistd.h>
#include <filesystem>

#include <gif_lib.h>
#include <jpeglib.h>

#include "ImageSamples.h"
#include "platform/headless.h"
#include "platform/image.h"

using namespace quorvin_test;
using platform::CImage;
using platform::ImageFormat;

namespace {

// A file name of this process alone: test programs run side by side under CTest.
std::string tempPath(const char* name)
{
    // Makes small files in memory, loads them through CImage and compares the decoded pixels with
    // the ones they were made from. PNG samples come from the class's own SavePng, JPEG and GIF
    // samples from libjpeg and giflib, and BMP and icon samples are assembled byte by byte. The
    // same samples are then cut, altered and randomly damaged to check that a failed load leaves
    // an invalid image with a message. The last tests build images pixel by pixel and check
    // drawing, cropping, mixing and pasting.
    return (std::filesystem::temp_directory_path() /
            ("quorvin-image-" + std::to_string(::getpid()) + "-" + name))
        .string();
}

Bytes readFile(const std::string& path)
{
    Bytes bytes;
    // A file that cannot be opened gives an empty result, which callers notice when it fails to
    // decode. The character is read into an int so that the byte 0xFF stays distinct from EOF.
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        int c;
        while ((c = std::fgetc(file)) != EOF)
            bytes.push_back(uint8_t(c));
        std::fclose(file);
    }
    return bytes;
}

// The expected colour is straight, not multiplied by alpha, and the tolerance applies to alpha as
// well as to the three colours. A failed ASSERT here leaves only this helper; the calling test
// goes on.
void expectPixel(const CImage& image, int x, int y, COLORREF colour, BYTE alpha, int tolerance = 0)
{
    COLORREF actual;
    BYTE actualAlpha;
    ASSERT_TRUE(image.GetPixel(x, y, actual, actualAlpha)) << x << "," << y;
    EXPECT_NEAR(actualAlpha, alpha, tolerance) << x << "," << y;
    EXPECT_NEAR(GetRValue(actual), GetRValue(colour), tolerance) << x << "," << y;
    EXPECT_NEAR(GetGValue(actual), GetGValue(colour), tolerance) << x << "," << y;
    EXPECT_NEAR(GetBValue(actual), GetBValue(colour), tolerance) << x << "," << y;
}

// Pixels that are not set stay fully transparent, and the PNG test relies on that at (0, 1). The
// picture goes through a file because SavePng writes to a path.
Bytes pngSample()
{
    CImage image;
    image.Create(3, 2);
    image.SetPixel(0, 0, RGB(255, 0, 0), 255);
    image.SetPixel(1, 0, RGB(0, 255, 0), 128);
    image.SetPixel(2, 1, RGB(0, 0, 255), 255);
    std::string path = tempPath("sample.png");
    EXPECT_TRUE(image.SavePng(path));
    return readFile(path);
}

Bytes jpegSample()
{
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    // The error handler must be in place before jpeg_create_compress, which can already report
    // errors.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    // Given a null buffer, libjpeg allocates the memory itself and leaves it to the caller to
    // free.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = 16;
    info.image_height = 8;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set first; the quality then
    // overrides part of them.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(16 * 3);
    // One row serves for the whole picture: the left half is (200, 40, 20) and the right half is
    // (20, 40, 200).
    for (int x = 0; x < 16; ++x) {
        row[size_t(x * 3)] = x < 8 ? 200 : 20;
        row[size_t(x * 3 + 1)] = 40;
        row[size_t(x * 3 + 2)] = x < 8 ? 20 : 200;
    }
    while (info.next_scanline < info.image_height) {
        JSAMPROW pointer = row.data();
        jpeg_write_scanlines(&info, &pointer, 1);
    }
    // Buffer and size are final only after this call, so the bytes are copied afterwards.
    jpeg_finish_compress(&info);
    Bytes bytes(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return bytes;
}

// Output callback for giflib: UserData is the pointer handed to EGifOpen. Returning the full
// length reports success; any other count is taken as a write error.
int writeToBytes(GifFileType* file, const GifByteType* data, int length)
{
    auto* out = static_cast<Bytes*>(file->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

// Two 4x4 frames: red, then a blue 2x2 patch whose transparent pixels show the red below.
Bytes gifSample()
{
    Bytes bytes;
    int error = 0;
    GifFileType* file = EGifOpen(&bytes, writeToBytes, &error);
    GifColorType colours[4] = {{255, 0, 0}, {0, 0, 255}, {0, 255, 0}, {0, 0, 0}};
    ColorMapObject* map = GifMakeMapObject(4, colours);
    // The version goes into the file together with the screen descriptor, so it has to be chosen
    // before that is written.
    EGifSetGifVersion(file, true);
    EGifPutScreenDesc(file, 4, 4, 2, 0, map);
    GraphicsControlBlock control{};
    // GIF delays count hundredths of a second: 20 here and 5 for the second frame are expected
    // back as 200 and 50 milliseconds.
    control.DelayTime = 20;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    // A graphics control block applies to the image that follows it, so each one is written before
    // its image descriptor.
    EGifPutExtension(file, GRAPHICS_EXT_FUNC_CODE, 4, extension);
    EGifPutImageDesc(file, 0, 0, 4, 4, false, nullptr);
    GifPixelType red[4] = {0, 0, 0, 0};
    for (int y = 0; y < 4; ++y)
        EGifPutLine(file, red, 4);
    control.DelayTime = 5;
    control.TransparentColor = 3;
    EGifGCBToExtension(&control, extension);
    EGifPutExtension(file, GRAPHICS_EXT_FUNC_CODE, 4, extension);
    EGifPutImageDesc(file, 1, 1, 2, 2, false, nullptr);
    // The patch sits at (1, 1) on the screen, so its transparent index 3 in the top right falls on
    // screen pixel (2, 1).
    GifPixelType patch[2][2] = {{1, 3}, {1, 1}};
    EGifPutLine(file, patch[0], 2);
    EGifPutLine(file, patch[1], 2);
    // Closing writes the end of the file, so the bytes are complete only after this. The colour
    // map is still ours to free, because giflib made its own copy.
    EGifCloseFile(file, &error);
    GifFreeMapObject(map);
    return bytes;
}

// A screen of the given size with frames of one colour, each placed at (left, top).
Bytes gifFrames(int screenWidth, int screenHeight, int frames, int frameWidth, int frameHeight,
                int left = 0, int top = 0)
{
    Bytes bytes;
    int error = 0;
    GifFileType* file = EGifOpen(&bytes, writeToBytes, &error);
    GifColorType colours[2] = {{255, 0, 0}, {0, 0, 255}};
    ColorMapObject* map = GifMakeMapObject(2, colours);
    EGifSetGifVersion(file, true);
    EGifPutScreenDesc(file, screenWidth, screenHeight, 1, 0, map);
    // Index 1 is blue. No control block is written, so no pixel is transparent. The frame may
    // deliberately be larger than the screen or reach beyond it.
    std::vector<GifPixelType> line(size_t(frameWidth), 1);
    for (int frame = 0; frame < frames; ++frame) {
        EGifPutImageDesc(file, left, top, frameWidth, frameHeight, false, nullptr);
        for (int y = 0; y < frameHeight; ++y)
            EGifPutLine(file, line.data(), frameWidth);
    }
    EGifCloseFile(file, &error);
    GifFreeMapObject(map);
    return bytes;
}

Bytes bmp24Sample()
{
    // 2x2 bottom-up: bottom row blue, white; top row red, green. Rows pad to 8 bytes.
    Bytes rows = {255, 0, 0, 255, 255, 255, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0};
    return bmpFile(2, 2, 24, BI_RGB, {}, rows);
}

struct FormatCase {
    const char* name;
    Bytes (*make)();
    ImageFormat format;
};

TEST(ImageDecodeTest, PngKeepsColourAndAlpha)
{
    CImage image;
    Bytes bytes = pngSample();
    ASSERT_TRUE(image.LoadMemory(bytes.data(), bytes.size())) << image.LastError();
    EXPECT_EQ(image.Format(), ImageFormat::Png);
    EXPECT_EQ(image.Width(), 3);
    EXPECT_EQ(image.Height(), 2);
    expectPixel(image, 0, 0, RGB(255, 0, 0), 255);
    // Colours are stored multiplied by alpha, so reading a translucent one back involves a
    // division that can round; hence the tolerance of 1.
    expectPixel(image, 1, 0, RGB(0, 255, 0), 128, 1);
    expectPixel(image, 2, 1, RGB(0, 0, 255), 255);
    expectPixel(image, 0, 1, RGB(0, 0, 0), 0);
    // Premultiplied form: half-transparent green is stored at half strength.
    uint32_t half = image.PremultipliedPixels()[1];
    EXPECT_EQ(half >> 24, 128u);
    EXPECT_EQ((half >> 8) & 0xFF, 128u);
}

TEST(ImageDecodeTest, JpegDecodesNearItsColours)
{
    CImage image;
    Bytes bytes = jpegSample();
    ASSERT_TRUE(image.LoadMemory(bytes.data(), bytes.size())) << image.LastError();
    EXPECT_EQ(image.Format(), ImageFormat::Jpeg);
    EXPECT_EQ(image.Width(), 16);
    // JPEG is lossy, so the checks allow 12 levels and stay well away from the colour edge at x =
    // 8.
    expectPixel(image, 2, 4, RGB(200, 40, 20), 255, 12);
    expectPixel(image, 13, 4, RGB(20, 40, 200), 255, 12);
}

TEST(ImageDecodeTest, GifGivesEveryFrameComposedWithItsDelay)
{
    CImage image;
    Bytes bytes = gifSample();
    ASSERT_TRUE(image.LoadMemory(bytes.data(), bytes.size())) << image.LastError();
    ASSERT_EQ(image.FrameCount(), 2);
    EXPECT_EQ(image.FrameDelay(0), 200);
    EXPECT_EQ(image.FrameDelay(1), 50);
    // Loading leaves the first frame selected, so this reads the plain red picture.
    expectPixel(image, 1, 1, RGB(255, 0, 0), 255);
    ASSERT_TRUE(image.SelectFrame(1));
    expectPixel(image, 1, 1, RGB(0, 0, 255), 255);
    expectPixel(image, 2, 1, RGB(255, 0, 0), 255); // transparent: the red below shows
    expectPixel(image, 0, 0, RGB(255, 0, 0), 255);
    // Frames count from 0, so an index equal to the frame count is already out of range.
    EXPECT_FALSE(image.SelectFrame(2));
}

TEST(ImageDecodeTest, GifFrameReachingBeyondTheScreenIsClippedToIt)
{
    // An 8 x 8 frame at (2, 2) on a 4 x 4 screen leaves only columns and rows 2 and 3 visible. The
    // picture keeps the size of the screen, not that of the frame.
    const Bytes bytes = gifFrames(4, 4, 1, 8, 8, 2, 2);
    CImage image;
    ASSERT_TRUE(image.LoadMemory(bytes.data(), bytes.size())) << image.LastError();
    EXPECT_EQ(image.Width(), 4);
    expectPixel(image, 3, 3, RGB(0, 0, 255), 255);
    expectPixel(image, 2, 2, RGB(0, 0, 255), 255);
    expectPixel(image, 1, 1, RGB(0, 0, 0), 0); // outside the frame: not painted
}

TEST(ImageDecodeTest, BmpDepthsAndRowOrders)
{
    CImage image;
    Bytes bytes = bmp24Sample();
    ASSERT_TRUE(image.LoadMemory(bytes.data(), bytes.size())) << image.LastError();
    expectPixel(image, 0, 0, RGB(255, 0, 0), 255);
    expectPixel(image, 1, 0, RGB(0, 255, 0), 255);
    expectPixel(image, 0, 1, RGB(0, 0, 255), 255);
    expectPixel(image, 1, 1, RGB(255, 255, 255), 255);

    // 8-bit with a palette, 3 pixels padded to 4 bytes, one row.
    Bytes palette = {0, 0, 0, 0, 0, 0, 255, 0, 0, 255, 0, 0};
    // Palette entries are stored blue, green, red, zero, so index 1 is red and index 2 is green.
    // The row 2, 1, 0 therefore reads green, red, black, and the fourth byte is padding.
    Bytes indexed = bmpFile(3, 1, 8, BI_RGB, palette, {2, 1, 0, 0});
    // The count of colours sits 32 bytes into the info header, after the 14-byte file header. Left
    // at 0 it would mean the full 256 entries, and this file holds three.
    indexed[14 + 32] = 3; // three colours used
    ASSERT_TRUE(image.LoadMemory(indexed.data(), indexed.size())) << image.LastError();
    expectPixel(image, 0, 0, RGB(0, 255, 0), 255);
    expectPixel(image, 1, 0, RGB(255, 0, 0), 255);
    expectPixel(image, 2, 0, RGB(0, 0, 0), 255);

    // 32-bit top-down with bit fields that carry alpha.
    Bytes masks;
    put32(masks, 0x00FF0000);
    put32(masks, 0x0000FF00);
    put32(masks, 0x000000FF);
    Bytes pixels;
    put32(pixels, 0x80FF0000); // half-transparent red
    // A negative height marks rows stored from the top down; the picture itself is one row high.
    Bytes fields = bmpFile(1, -1, 32, BI_BITFIELDS, masks, pixels);
    ASSERT_TRUE(image.LoadMemory(fields.data(), fields.size())) << image.LastError();
    expectPixel(image, 0, 0, RGB(255, 0, 0), 255); // three masks only: no alpha, opaque

    // 32-bit BI_RGB with alpha bytes present: they are used.
    Bytes alphaPixels;
    put32(alphaPixels, 0x400000FF);
    Bytes withAlpha = bmpFile(1, 1, 32, BI_RGB, {}, alphaPixels);
    ASSERT_TRUE(image.LoadMemory(withAlpha.data(), withAlpha.size()));
    expectPixel(image, 0, 0, RGB(0, 0, 255), 0x40, 2);

    // 1-bit monochrome.
    Bytes mono = bmpFile(8, 1, 1, BI_RGB, {0, 0, 0, 0, 255, 255, 255, 0}, {0xA0, 0, 0, 0});
    ASSERT_TRUE(image.LoadMemory(mono.data(), mono.size()));
    expectPixel(image, 0, 0, RGB(255, 255, 255), 255);
    expectPixel(image, 1, 0, RGB(0, 0, 0), 255);
    expectPixel(image, 2, 0, RGB(255, 255, 255), 255);
}

TEST(ImageDecodeTest, IconUsesItsMaskOrAlphaAndShowsTheLargestSize)
{
    std::vector<uint32_t> small = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    // Mask entry 1 is the pixel at (1, 0). It must disappear although the colour stored there is
    // opaque green.
    Bytes masked = iconDib(2, 24, small, {0, 1, 0, 0});
    std::vector<uint32_t> bigger(16, 0x80008000); // green at half alpha, straight as in files
    Bytes withAlpha = iconDib(4, 32, bigger, std::vector<int>(16, 0));
    Bytes file = icoFile({{2, masked}, {4, withAlpha}});
    CImage image;
    ASSERT_TRUE(image.LoadMemory(file.data(), file.size())) << image.LastError();
    EXPECT_EQ(image.Format(), ImageFormat::Ico);
    EXPECT_EQ(image.FrameCount(), 2);
    // The 4 x 4 entry comes second in the file, yet it is the one shown after loading. SelectFrame
    // still counts in file order, so frame 0 is the small icon.
    EXPECT_EQ(image.Width(), 4);
    expectPixel(image, 3, 3, RGB(0, 128, 0), 128, 1);
    ASSERT_TRUE(image.SelectFrame(0));
    expectPixel(image, 0, 0, RGB(255, 0, 0), 255);
    expectPixel(image, 1, 0, RGB(0, 0, 0), 0); // masked out
    // A PNG entry inside an icon.
    Bytes png = pngSample();
    // The directory entry says 3 x 3 while the PNG inside is 3 x 2; the icon must load all the
    // same.
    Bytes pngIcon = icoFile({{3, png}});
    ASSERT_TRUE(image.LoadMemory(pngIcon.data(), pngIcon.size())) << image.LastError();
    expectPixel(image, 0, 0, RGB(255, 0, 0), 255);
}

TEST(ImageDecodeTest, FilesLoadByPathAndMissingFilesSayWhich)
{
    Bytes bytes = bmp24Sample();
    std::string path = tempPath("sample.bmp");
    FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    CImage image;
    EXPECT_TRUE(image.LoadFile(path)) << image.LastError();
    // The same object held a picture a moment ago. A failed load must drop it, which the final
    // IsValid check confirms.
    EXPECT_FALSE(image.LoadFile(tempPath("no_such_picture.png")));
    EXPECT_NE(image.LastError().find("no_such_picture.png"), std::string::npos);
    EXPECT_FALSE(image.IsValid());
}

TEST(ImageDecodeTest, CorruptAndHostileDataIsRefusedWithAMessage)
{
    Bytes png = pngSample();
    Bytes jpeg = jpegSample();
    Bytes gif = gifSample();
    Bytes bmp = bmp24Sample();
    // 100000 x 100000 pixels of 3 bytes would need 30 GB, and the file brings 4 bytes.
    Bytes hugeBmp = bmpFile(100000, 100000, 24, BI_RGB, {}, {0, 0, 0, 0});
    Bytes offsetOutside = bmp;
    // Bytes 10 to 13 hold the offset of the pixels. It becomes 65535, far beyond the 70 bytes of
    // the file.
    offsetOutside[10] = 0xFF;
    offsetOutside[11] = 0xFF;
    // With the colour count at 0, an 8-bit picture needs 256 entries of 4 bytes, and only 3 bytes
    // are there.
    Bytes cutPalette = bmpFile(3, 1, 8, BI_RGB, {0, 0, 0}, {});
    // The palette is complete here, so it cannot be the reason for the refusal.
    Bytes rle = bmpFile(2, 2, 8, BI_RLE8, Bytes(1024, 0), {0, 0});
    Bytes lyingIcon = icoFile({{2, iconDib(2, 32, {0, 0, 0, 0}, {0, 0, 0, 0})}});
    // A directory of 200 entries takes 6 + 200 * 16 = 3206 bytes, but the whole file has 86.
    lyingIcon[4] = 200; // claims 200 entries
    Bytes iconOutside = icoFile({{2, iconDib(2, 32, {0, 0, 0, 0}, {0, 0, 0, 0})}});
    // The data offset sits 12 bytes into a directory entry, and the first entry follows the 6-byte
    // header.
    iconOutside[6 + 12] = 0xFF;
    iconOutside[6 + 13] = 0xFF;
    // The cuts fall at telling places: 8 bytes are just the PNG signature, 13 are the GIF
    // signature with its screen descriptor, and the BMP loses one of its two stored rows.
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"empty", {}},
        {"garbage", {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"png cut in half", Bytes(png.begin(), png.begin() + long(png.size() / 2))},
        {"png header only", Bytes(png.begin(), png.begin() + 8)},
        {"jpeg cut short", Bytes(jpeg.begin(), jpeg.begin() + 20)},
        {"gif header only", Bytes(gif.begin(), gif.begin() + 13)},
        {"bmp pixels cut", Bytes(bmp.begin(), bmp.end() - 8)},
        {"bmp huge size", hugeBmp},
        {"bmp offset outside", offsetOutside},
        {"bmp palette cut", cutPalette},
        {"bmp run-length", rle},
        {"icon count lies", lyingIcon},
        {"icon entry outside", iconOutside},
        // five whole 4096x4096 pictures are more than one largest picture's pixels
        {"gif animation too large", gifFrames(4096, 4096, 5, 1, 1)},
    };
    for (const auto& [name, bytes] : cases) {
        // A new image for each case, so a message cannot be left over from the case before.
        CImage image;
        EXPECT_FALSE(image.LoadMemory(bytes.data(), bytes.size())) << name;
        EXPECT_FALSE(image.LastError().empty()) << name;
        EXPECT_FALSE(image.IsValid()) << name;
    }
}

// Damaged samples from many seeds; a failure names its seed, and QUORVIN_DAMAGE_SEED=N replays
// that seed alone.
TEST(ImageDecodeTest, RandomDamageNeverCrashesTheDecoders)
{
    const std::vector<Bytes> samples = {pngSample(), jpegSample(), gifSample(), bmp24Sample(),
                                        icoFile({{2, iconDib(2, 32, {1, 2, 3, 4}, {0, 1, 0, 1})}})};
    // The loop below takes random numbers modulo the sample size, so an empty sample would mean a
    // division by zero.
    for (const Bytes& sample : samples)
        ASSERT_FALSE(sample.empty()) << "a sample could not be made";
    std::vector<uint32_t> seeds;
    if (const char* one = std::getenv("QUORVIN_DAMAGE_SEED"))
        seeds.push_back(uint32_t(std::strtoul(one, nullptr, 10)));
    else
        for (uint32_t seed = 1; seed <= 64; ++seed)
            seeds.push_back(seed);
    int decoded = 0;
    for (uint32_t seed : seeds) {
        SCOPED_TRACE("damage seed " + std::to_string(seed));
        // The output of mt19937 for a given seed is fixed by the standard. Plain modulo is used
        // rather than a distribution, whose results differ between libraries, so a seed gives the
        // same damage everywhere.
        std::mt19937 random(seed);
        for (int round = 0; round < 100; ++round) {
            // The samples take turns: with five of them, each is damaged 20 times per seed, which
            // makes 6400 inputs over the 64 seeds.
            Bytes bytes = samples[size_t(round) % samples.size()];
            int flips = 1 + int(random() % 8);
            // The XOR value runs from 1 to 255 and is never 0, so each step really changes a byte,
            // though two steps may hit the same one.
            for (int i = 0; i < flips; ++i)
                bytes[random() % bytes.size()] ^= uint8_t(1 + random() % 255);
            // About one input in four is also cut short, to anything from 0 bytes up to one less
            // than its size.
            if (random() % 4 == 0)
                bytes.resize(random() % bytes.size());
            CImage image;
            decoded += image.LoadMemory(bytes.data(), bytes.size()) ? 1 : 0;
            // Damage can leave a file that still decodes, so both outcomes are accepted, provided
            // the object is consistent: a valid image has a width, and an invalid one has a
            // message.
            if (image.IsValid())
                ASSERT_GT(image.Width(), 0);
            else
                ASSERT_FALSE(image.LastError().empty());
        }
    }
    SUCCEED() << decoded << " damaged samples still decoded";
}

TEST(ImageUseTest, DrawBlendsItsAlphaOntoTheDcAndStretches)
{
    CImage image;
    image.Create(2, 1);
    image.SetPixel(0, 0, RGB(0, 0, 0), 255);
    image.SetPixel(1, 0, RGB(0, 0, 0), 128);
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 8, 4);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, 8, 4};
    FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
    EXPECT_TRUE(image.Draw(dc, 0, 0));
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0));
    // Black at alpha 128 leaves 127 / 255 of the white below.
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(127, 127, 127));
    // Two pixels stretched over 8 columns are 4 wide each, so the change falls exactly between x =
    // 3 and x = 4, with no blending across it. Row 1 lies between the two drawings and stays
    // white.
    RECT stretched{0, 2, 8, 4};
    EXPECT_TRUE(image.Draw(dc, stretched));
    EXPECT_EQ(GetPixel(dc, 3, 3), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 4, 3), RGB(127, 127, 127));
    EXPECT_EQ(GetPixel(dc, 2, 1), RGB(255, 255, 255));
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

TEST(ImageUseTest, CropCopyMixAndPaste)
{
    CImage image;
    image.Create(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            image.SetPixel(x, y, RGB(x * 60, y * 60, 0), 255);
    // The rectangle reaches beyond the 4 x 4 picture and is cut to it: columns 1 to 3 and rows 2
    // to 3 remain, so the result is 3 x 2. Its corner is the old pixel (1, 2), coloured (60, 120,
    // 0).
    CImage part = image.Crop(RECT{1, 2, 10, 4});
    ASSERT_TRUE(part.IsValid());
    EXPECT_EQ(part.Width(), 3);
    EXPECT_EQ(part.Height(), 2);
    expectPixel(part, 0, 0, RGB(60, 120, 0), 255);
    // With no overlap at all the result is an invalid image, not an empty valid one.
    EXPECT_FALSE(image.Crop(RECT{5, 5, 9, 9}).IsValid());

    CImage copy = image.Copy();
    copy.MixAlpha(128);
    // Mixing lowers alpha from 255 to 128 but leaves the straight colour as it was; the tolerance
    // covers rounding in the premultiplied form.
    expectPixel(copy, 2, 0, RGB(120, 0, 0), 128, 2);
    expectPixel(image, 2, 0, RGB(120, 0, 0), 255); // the original is untouched

    CImage base;
    base.Create(2, 2);
    base.SetPixel(0, 0, RGB(255, 255, 255), 255);
    CImage dot;
    dot.Create(1, 1);
    dot.SetPixel(0, 0, RGB(0, 0, 0), 255);
    // The opaque black dot is pasted at strength 128, so the white below keeps 127 / 255 of its
    // value, and the opaque base stays opaque.
    EXPECT_TRUE(base.AlphaPaste(dot, 0, 0, 128));
    expectPixel(base, 0, 0, RGB(127, 127, 127), 255, 1);
    // Pasting wholly outside still counts as success.
    EXPECT_TRUE(base.AlphaPaste(dot, 5, 5)); // outside: nothing changes
    HBITMAP bitmap = base.CreateBitmap();
    CImage back;
    EXPECT_TRUE(back.FromBitmap(bitmap, true));
    expectPixel(back, 0, 0, RGB(127, 127, 127), 255, 1);
    // The handle from CreateBitmap belongs to the caller and is deleted once it has been read
    // back.
    DeleteObject(bitmap);
}

} // namespace
