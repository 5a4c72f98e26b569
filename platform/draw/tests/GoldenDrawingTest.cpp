// A table of drawing cases rendered and checked pixel-exactly against small golden pictures:
// lines and pens, rectangles and shapes, text alignment, clipping, transparent and alpha
// blits, gradients.
#include <vector>

#include "GoldenImage.h"
#include "platform/winuser.h"

using namespace quorvin_test;

namespace {

// One row of the case table. The name serves twice, as the key handed to matchesGolden and as the
// test's name suffix, so it must be unique and hold only letters, digits and underscores.
struct DrawingCase {
    const char* name;
    int width;
    int height;
    void (*paint)(HDC);
};

// Puts the previous pen back before deleting its own, since a pen must not be deleted while a
// device context still has it selected. The callback is a plain function pointer, so the lambdas
// passed in cannot capture anything and carry their coordinates as literals.
void withPen(HDC dc, int style, int width, COLORREF colour, void (*draw)(HDC))
{
    HPEN pen = CreatePen(style, width, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    draw(dc);
    SelectObject(dc, old);
    DeleteObject(pen);
}

void line(HDC dc, int x0, int y0, int x1, int y1)
{
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

void paintLinesAndPens(HDC dc)
{
    withPen(dc, PS_SOLID, 1, RGB(0, 0, 0), [](HDC d) {
        line(d, 2, 2, 30, 2);   // horizontal, last pixel left out
        line(d, 2, 4, 2, 30);   // vertical
        line(d, 5, 5, 30, 30);  // diagonal
        line(d, 5, 30, 30, 18); // shallow slope
    });
    int y = 36;
    // Dashed and dotted styles need a pen width of 1; wider pens made by CreatePen draw solid. The
    // four rows land at y = 36, 39, 42 and 45, inside the 48 pixel high picture.
    for (int style : {PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT}) {
        HPEN pen = CreatePen(style, 1, RGB(200, 0, 0));
        HGDIOBJ old = SelectObject(dc, pen);
        // Gaps in a styled line take the background colour only in OPAQUE mode, so the dotted row
        // shows green between its dots while the other three leave the gaps untouched.
        SetBkMode(dc, style == PS_DOT ? OPAQUE : TRANSPARENT);
        SetBkColor(dc, RGB(0, 200, 0));
        line(dc, 2, y, 62, y);
        SelectObject(dc, old);
        DeleteObject(pen);
        y += 3;
    }
    // XOR cross-hair over a filled block, a wide diagonal across it, and a NOT-XOR line.
    RECT block{36, 14, 62, 32};
    HBRUSH brush = CreateSolidBrush(RGB(255, 200, 0));
    FillRect(dc, &block, brush);
    DeleteObject(brush);
    withPen(dc, PS_SOLID, 3, RGB(0, 0, 200), [](HDC d) {
        line(d, 36, 4, 60, 4);
        line(d, 40, 10, 56, 26);
    });
    // XOR with a white pen inverts what is underneath: the block's (255, 200, 0) becomes (0, 55,
    // 255). The block and the diagonal therefore have to be painted first.
    SetROP2(dc, R2_XORPEN);
    withPen(dc, PS_SOLID, 1, RGB(255, 255, 255), [](HDC d) { line(d, 34, 22, 64, 22); });
    // This mode yields NOT (pen XOR destination), so a black pen inverts as well. Where this line
    // crosses the white one, at (49, 22), the pixel is inverted twice and returns to its earlier
    // colour.
    SetROP2(dc, R2_NOTXORPEN);
    withPen(dc, PS_SOLID, 1, RGB(0, 0, 0), [](HDC d) { line(d, 49, 12, 49, 34); });
    SetROP2(dc, R2_COPYPEN);
}

void paintRectangles(HDC dc)
{
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    HBRUSH red = CreateSolidBrush(RGB(220, 40, 40));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, red);
    Rectangle(dc, 2, 2, 12, 10); // outline covers 2..11, 2..9
    SelectObject(dc, GetStockObject(NULL_PEN));
    Rectangle(dc, 14, 2, 24, 10); // without a pen one pixel smaller
    SelectObject(dc, pen);
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, 26, 2, 36, 10);
    RECT filled{38, 2, 48, 10};
    // FillRect uses the brush passed in and ignores the selected pen and brush, filling x 38..47
    // and y 2..9 with no outline.
    FillRect(dc, &filled, red);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    RECT framed{50, 2, 62, 10};
    FrameRect(dc, &framed, blue);
    HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(0, 120, 0));
    // In opaque background mode this colour fills the space between the hatch lines.
    SetBkColor(dc, RGB(230, 230, 255));
    SelectObject(dc, hatch);
    Rectangle(dc, 2, 12, 22, 30);
    SelectObject(dc, red);
    RoundRect(dc, 24, 12, 44, 30, 8, 8);
    Ellipse(dc, 46, 12, 62, 30);
    // The radials point from the centre (12, 42) to the right and to the top. With the default
    // counter-clockwise direction that gives the upper right quarter.
    Pie(dc, 2, 32, 22, 52, 22, 42, 12, 32);
    POINT triangle[3] = {{26, 50}, {34, 34}, {42, 50}};
    Polygon(dc, triangle, 3);
    // A 3 pixel pen is centred on the outline, so the rectangle drawn with it reaches one pixel
    // beyond 46..61 and 34..49.
    HPEN wide = CreatePen(PS_SOLID, 3, RGB(0, 0, 160));
    SelectObject(dc, wide);
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, 46, 34, 62, 50);
    // The wide pen is still selected here, so the original objects go back before any deletion.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(wide);
    DeleteObject(red);
    DeleteObject(blue);
    DeleteObject(hatch);
}

void paintTextAlignment(HDC dc)
{
    HFONT font = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
    HGDIOBJ oldFont = SelectObject(dc, font);
    HBRUSH frame = CreateSolidBrush(RGB(180, 180, 180));
    SetBkMode(dc, TRANSPARENT);
    struct Box {
        RECT rect;
        const char* text;
        UINT format;
    };
    // DT_VCENTER and DT_BOTTOM work only together with DT_SINGLELINE. The ellipsis text has ten
    // characters of about 12 pixels each, far more than its 76 pixel box. In the last box "&P"
    // underlines the P and "&&" prints one ampersand.
    const Box boxes[] = {
        {{2, 2, 78, 18}, "左Left", DT_LEFT | DT_SINGLELINE | DT_VCENTER},
        {{2, 20, 78, 36}, "中Center", DT_CENTER | DT_SINGLELINE | DT_VCENTER},
        {{2, 38, 78, 54}, "右Right", DT_RIGHT | DT_SINGLELINE | DT_VCENTER},
        {{82, 2, 158, 30}, "底Bottom", DT_RIGHT | DT_SINGLELINE | DT_BOTTOM},
        {{82, 32, 158, 54}, "省略号的很长很长文字", DT_LEFT | DT_SINGLELINE | DT_END_ELLIPSIS},
        {{2, 56, 78, 96}, "自动换行的文字 wraps here", DT_LEFT | DT_WORDBREAK},
        {{82, 56, 158, 96}, "&Prefix && 前缀", DT_CENTER | DT_WORDBREAK},
    };
    for (const Box& box : boxes) {
        FrameRect(dc, &box.rect, frame);
        // DrawText takes a non-const rectangle, and the table is const, so it gets a copy.
        RECT inner = box.rect;
        SetTextColor(dc, RGB(0, 0, 0));
        DrawText(dc, box.text, -1, &inner, box.format);
    }
    HFONT arial = CreateFont(-13, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    SelectObject(dc, arial);
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, RGB(255, 255, 160));
    SetTextColor(dc, RGB(200, 0, 0));
    // The point given to TextOut now marks the right end of the baseline, so the text extends
    // leftwards from x = 158.
    SetTextAlign(dc, TA_RIGHT | TA_BASELINE);
    TextOut(dc, 158, 110, "12.34%", 6);
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    SelectObject(dc, oldFont);
    DeleteObject(font);
    DeleteObject(arial);
    DeleteObject(frame);
}

void paintClipping(HDC dc)
{
    HBRUSH blue = CreateSolidBrush(RGB(40, 80, 220));
    RECT all{0, 0, 64, 64};
    IntersectClipRect(dc, 4, 4, 60, 60);
    ExcludeClipRect(dc, 20, 20, 44, 44);
    FillRect(dc, &all, blue);
    SelectClipRgn(dc, nullptr);
    POINT star[5] = {{32, 22}, {40, 42}, {22, 30}, {42, 30}, {24, 42}};
    // The five points form a self-crossing star. ALTERNATE leaves its central pentagon outside the
    // region, so no red appears there. The star fits within the hole cut at 20..43 and never
    // touches the blue.
    HRGN polygon = CreatePolygonRgn(star, 5, ALTERNATE);
    SelectClipRgn(dc, polygon);
    HBRUSH red = CreateSolidBrush(RGB(230, 30, 30));
    FillRect(dc, &all, red);
    // Without lifting the star clip, the text in the top left corner would be cut away completely.
    SelectClipRgn(dc, nullptr);
    // Text clipped by DrawText's own rectangle.
    RECT box{0, 0, 12, 12};
    SetBkMode(dc, TRANSPARENT);
    DrawText(dc, "WWWW", -1, &box, DT_LEFT | DT_SINGLELINE);
    DeleteObject(polygon);
    DeleteObject(blue);
    DeleteObject(red);
}

// The caller owns the returned bitmap and must delete it. It is deselected first because a bitmap
// can be selected into only one device context at a time.
HBITMAP makeSprite(HDC reference, int size)
{
    // A ring on magenta, the key colour skins use for transparent parts.
    HDC dc = CreateCompatibleDC(reference);
    // Made from the reference context, because a new memory context holds a monochrome bitmap and
    // would give a monochrome sprite.
    HBITMAP sprite = CreateCompatibleBitmap(reference, size, size);
    HGDIOBJ old = SelectObject(dc, sprite);
    RECT all{0, 0, size, size};
    HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255));
    FillRect(dc, &all, magenta);
    HBRUSH green = CreateSolidBrush(RGB(0, 160, 60));
    HGDIOBJ oldBrush = SelectObject(dc, green);
    SelectObject(dc, GetStockObject(NULL_PEN));
    Ellipse(dc, 1, 1, size - 1, size - 1);
    SelectObject(dc, magenta);
    // Painting the hole in the key colour makes it transparent too. For size 16 it spans 5..11.
    Ellipse(dc, size / 3, size / 3, size - size / 3, size - size / 3);
    SelectObject(dc, oldBrush);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(magenta);
    DeleteObject(green);
    return sprite;
}

// Needs a size of at least 2, as the alpha ramp divides by size - 1. The caller owns the bitmap.
HBITMAP makeAlphaSquare(int size)
{
    BITMAPINFO info;
    info.bmiHeader.biWidth = size;
    // A negative height stores the top row first, matching the y * size + x index below.
    info.bmiHeader.biHeight = -size;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    auto* pixels = static_cast<uint32_t*>(bits);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Alpha rises from 0 at the left to 255 at the right. For size 16, x = 5 gives 255 * 5
            // / 15 = 85, stored as 0x55000055.
            uint32_t alpha = uint32_t(255 * x / (size - 1));
            uint32_t blue = alpha; // premultiplied pure blue
            pixels[y * size + x] = (alpha << 24) | blue;
        }
    return bitmap;
}

void paintBlits(HDC dc)
{
    HBRUSH stripes = CreateHatchBrush(HS_VERTICAL, RGB(160, 160, 160));
    RECT all{0, 0, 96, 64};
    FillRect(dc, &all, stripes);
    DeleteObject(stripes);
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP sprite = makeSprite(dc, 16);
    HGDIOBJ old = SelectObject(memory, sprite);
    BitBlt(dc, 2, 2, 16, 16, memory, 0, 0, SRCCOPY);
    TransparentBlt(dc, 20, 2, 16, 16, memory, 0, 0, 16, 16, RGB(255, 0, 255));
    TransparentBlt(dc, 38, 2, 32, 24, memory, 0, 0, 16, 16, RGB(255, 0, 255));
    StretchBlt(dc, 72, 2, 22, 22, memory, 0, 0, 16, 16, SRCCOPY);
    BitBlt(dc, 2, 20, 16, 16, memory, 0, 0, SRCINVERT);
    // Constant alpha of about one half with no per-pixel alpha, so the magenta parts are blended
    // in as well.
    BLENDFUNCTION half{AC_SRC_OVER, 0, 128, 0};
    AlphaBlend(dc, 20, 28, 16, 16, memory, 0, 0, 16, 16, half);
    HBITMAP alpha = makeAlphaSquare(16);
    SelectObject(memory, alpha);
    // A constant of 255 leaves the per-pixel alpha unscaled. At alpha 85 two thirds of the
    // background remains, and the source is added as it is because it is premultiplied.
    BLENDFUNCTION perPixel{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    AlphaBlend(dc, 40, 28, 32, 32, memory, 0, 0, 16, 16, perPixel);
    PatBlt(dc, 74, 30, 20, 10, DSTINVERT);
    // Releases the alpha bitmap from the context so that both bitmaps can be deleted.
    SelectObject(memory, old);
    DeleteObject(sprite);
    DeleteObject(alpha);
    DeleteDC(memory);
}

void paintGradients(HDC dc)
{
    // Channels are 16 bits wide with the intensity in the high byte, so 0xFF00 means 255.
    TRIVERTEX horizontal[2] = {{2, 2, 0xFF00, 0, 0, 0}, {62, 14, 0, 0, 0xFF00, 0}};
    // These are indices into the vertex array, not coordinates, which is why the vertical gradient
    // can reuse them.
    GRADIENT_RECT rect{0, 1};
    GradientFill(dc, horizontal, 2, &rect, 1, GRADIENT_FILL_RECT_H);
    TRIVERTEX vertical[2] = {{2, 16, 0xFF00, 0xFF00, 0xFF00, 0}, {30, 46, 0, 0x8000, 0, 0}};
    GradientFill(dc, vertical, 2, &rect, 1, GRADIENT_FILL_RECT_V);
    TRIVERTEX corners[3] = {
        {34, 16, 0xFF00, 0, 0, 0}, {62, 16, 0, 0xFF00, 0, 0}, {48, 46, 0, 0, 0xFF00, 0}};
    GRADIENT_TRIANGLE triangle{0, 1, 2};
    GradientFill(dc, corners, 3, &triangle, 1, GRADIENT_FILL_TRIANGLE);
}

const DrawingCase cases[] = {
    {"lines_and_pens", 64, 48, paintLinesAndPens},
    {"rectangles_and_shapes", 64, 54, paintRectangles},
    {"text_alignment", 160, 116, paintTextAlignment},
    {"clipping", 64, 64, paintClipping},
    {"transparent_and_alpha_blits", 96, 64, paintBlits},
    {"gradients", 64, 48, paintGradients},
};

class GoldenDrawingTest : public ::testing::TestWithParam<DrawingCase> {};

TEST_P(GoldenDrawingTest, MatchesItsGoldenPicture)
{
    const DrawingCase& drawing = GetParam();
    // Counted before painting, so anything a painter fails to delete shows up as a difference at
    // the end.
    platform::LiveObjectCounts before = platform::liveObjectCounts();
    HBITMAP picture = paintCase(drawing.width, drawing.height, drawing.paint);
    // A mismatch does not end the test, so the picture is still deleted and the object count still
    // checked.
    EXPECT_TRUE(matchesGolden(picture, drawing.name));
    // Must come before the second count, or the picture itself would be reported as left behind.
    DeleteObject(picture);
    EXPECT_EQ(platform::liveObjectCounts().gdiTotal(), before.gdiTotal())
        << drawing.name << " left drawing objects behind";
}

INSTANTIATE_TEST_SUITE_P(Cases, GoldenDrawingTest, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
