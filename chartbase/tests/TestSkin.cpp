// A small skin of our own for the tests: the widget images the diagram foundation loads, drawn
// with the platform image class into a temporary install folder that QUORVIN_HOME points at
// for the whole test program. Sizes are chosen so that layouts are easy to work by hand.
#include <gtest/gtest.h>

#include "platform/image.h"
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// Plain is one flat colour and Frame adds a dark border one pixel wide. The four directions draw a
// dark triangle pointing that way, within the middle half of the image.
enum class Shape { Plain, Up, Down, Left, Right, Frame };

// Whether (x, y) lies inside the triangle a, b, c (pixel centres).
bool InTriangle(double x, double y, const double (&t)[6])
{
    // Cross product of the edge from corner i to corner j with the line to the point; its sign
    // tells on which side of the edge the point lies.
    auto side = [&](int i, int j) {
        return (t[2 * j] - t[2 * i]) * (y - t[2 * i + 1]) -
               (t[2 * j + 1] - t[2 * i + 1]) * (x - t[2 * i]);
    };
    const double a = side(0, 1), b = side(1, 2), c = side(2, 0);
    // Accepts both signs, so the corners may be listed in either turning direction. Points on an
    // edge count as inside.
    return (a >= 0 && b >= 0 && c >= 0) || (a <= 0 && b <= 0 && c <= 0);
}

// Packs an opaque colour as 0xAARRGGBB. The parts must lie between 0 and 1, since a larger value
// would spill into the neighbouring channel. Fractions are cut off: 0.85 * 255 = 216.75 becomes
// 216.
uint32_t Pixel(double red, double green, double blue)
{
    return 0xFF000000u | uint32_t(red * 255) << 16 | uint32_t(green * 255) << 8 |
           uint32_t(blue * 255);
}

void WritePng(const fs::path& path, int width, int height, double red, double green, double blue,
              Shape shape = Shape::Plain)
{
    platform::CImage image;
    image.Create(width, height);
    uint32_t* pixels = image.MutablePixels();
    const double w = width, h = height;
    // Three x, y pairs. They stay zero for Plain and Frame, and InTriangle must not be asked then:
    // with three equal corners it would answer true for every pixel.
    double triangle[6] = {};
    switch (shape) {
    // y grows downwards, so the tip has the smaller y. In a 14 x 14 image the tip is (7, 3.5) and
    // the base runs from (3.5, 10.5) to (10.5, 10.5).
    case Shape::Up:
        triangle[0] = w / 2;
        triangle[1] = h / 4;
        triangle[2] = w / 4;
        triangle[3] = h * 3 / 4;
        triangle[4] = w * 3 / 4;
        triangle[5] = h * 3 / 4;
        break;
    case Shape::Down:
        triangle[0] = w / 2;
        triangle[1] = h * 3 / 4;
        triangle[2] = w / 4;
        triangle[3] = h / 4;
        triangle[4] = w * 3 / 4;
        triangle[5] = h / 4;
        break;
    case Shape::Left:
        triangle[0] = w / 4;
        triangle[1] = h / 2;
        triangle[2] = w * 3 / 4;
        triangle[3] = h / 4;
        triangle[4] = w * 3 / 4;
        triangle[5] = h * 3 / 4;
        break;
    case Shape::Right:
        triangle[0] = w * 3 / 4;
        triangle[1] = h / 2;
        triangle[2] = w / 4;
        triangle[3] = h / 4;
        triangle[4] = w / 4;
        triangle[5] = h * 3 / 4;
        break;
    default:
        break;
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            bool dark = false;
            // The frame test uses whole pixel positions, while the triangles are sampled at pixel
            // centres, hence the added 0.5.
            if (shape == Shape::Frame)
                dark = x == 0 || y == 0 || x == width - 1 || y == height - 1;
            else if (shape != Shape::Plain)
                dark = InTriangle(x + 0.5, y + 0.5, triangle);
            // Rows lie one after another with no padding, so pixel (x, y) is at y * width + x.
            pixels[size_t(y) * size_t(width) + size_t(x)] =
                dark ? Pixel(0.1, 0.1, 0.1) : Pixel(red, green, blue);
        }
    // Creates the missing parent folders first, so callers can name a path in a new folder without
    // preparing it.
    fs::create_directories(path.parent_path());
    image.SavePng(path.string());
}

// Writes twenty images into one folder: two backgrounds, and six pieces for each of three looks.
void WriteScrollSet(const fs::path& folder)
{
    WritePng(folder / "scrollbarVerBg.png", 14, 20, 0.85, 0.85, 0.85);
    WritePng(folder / "scrollbarHorBg.png", 20, 14, 0.85, 0.85, 0.85);
    // Paired by index with the shades below, so both lists must keep the same order. The lightest
    // shade, 0.7, plus the 0.2 added for the arrow buttons gives 0.9, still within the range Pixel
    // accepts.
    const char* looks[] = {"Normal", "Down", "Over"};
    const double shades[] = {0.6, 0.4, 0.7};
    for (int i = 0; i < 3; ++i) {
        const std::string look = looks[i];
        const double s = shades[i];
        WritePng(folder / ("scrollbarVer" + look + ".png"), 12, 20, s, s, s + 0.2, Shape::Frame);
        WritePng(folder / ("scrollbarHor" + look + ".png"), 20, 12, s, s, s + 0.2, Shape::Frame);
        WritePng(folder / ("scrollbarVerUp" + look + ".png"), 14, 14, s + 0.2, s + 0.2, s + 0.2,
                 Shape::Up);
        WritePng(folder / ("scrollbarVerDown" + look + ".png"), 14, 14, s + 0.2, s + 0.2, s + 0.2,
                 Shape::Down);
        WritePng(folder / ("scrollbarHorLeft" + look + ".png"), 14, 14, s + 0.2, s + 0.2, s + 0.2,
                 Shape::Left);
        WritePng(folder / ("scrollbarHorRight" + look + ".png"), 14, 14, s + 0.2, s + 0.2, s + 0.2,
                 Shape::Right);
    }
}

void WriteTestSkin(const fs::path& home)
{
    // File and folder names are part of the test data: they must match, including upper and lower
    // case, what the loading code asks for. Note that the scroll and arrow looks are capitalised
    // while the title states are not.
    const fs::path diagram = home / "skin" / "Diagram";
    WriteScrollSet(diagram / "Scroll");
    WriteScrollSet(diagram / "MiniScroll");
    const char* looks[] = {"Normal", "Over", "Down"};
    for (const char* look : looks) {
        WritePng(diagram / "ArrowScroll" / (std::string("arrowLeft") + look + ".png"), 12, 20, 0.3,
                 0.3, 0.5, Shape::Left);
        WritePng(diagram / "ArrowScroll" / (std::string("arrowRight") + look + ".png"), 12, 20, 0.3,
                 0.3, 0.5, Shape::Right);
    }
    const fs::path title = diagram / "Title";
    WritePng(title / "titlenormal_bg.png", 10, 24, 0.15, 0.15, 0.3);
    WritePng(title / "titlegradual_bg.png", 10, 24, 0.2, 0.2, 0.35);
    WritePng(title / "titleoverlapped_bg.png", 10, 26, 0.25, 0.2, 0.3);
    // Three prefixes with three states and three pieces make 27 images. The pressed state is
    // lighter, 0.5 against 0.35, so it can be told apart in a drawing.
    for (const char* prefix : {"titlenormal", "titlegradual", "titleoverlapped"})
        for (const char* state : {"normal", "down", "over"}) {
            // Wrapped in a string so that the characters are compared; two plain pointers would
            // compare addresses.
            const double s = std::string(state) == "down" ? 0.5 : 0.35;
            WritePng(title / (std::string(prefix) + "_Item_" + state + ".png"), 20, 22, s, s,
                     s + 0.1, Shape::Frame);
            WritePng(title / (std::string(prefix) + "_arrow_" + state + ".png"), 12, 22, s, s,
                     s + 0.1, Shape::Down);
            WritePng(title / (std::string(prefix) + "_arrowItem_" + state + ".png"), 20, 22, s, s,
                     s + 0.1, Shape::Frame);
        }
    WritePng(diagram / "Tip" / "tip_single_border.png", 24, 30, 0.98, 0.96, 0.82, Shape::Frame);
    WritePng(diagram / "Tip" / "tip_select.png", 12, 20, 0.2, 0.35, 0.6);
    WritePng(diagram / "Tip" / "tip_title_separate.png", 12, 2, 0.5, 0.5, 0.5);
    WritePng(diagram / "Tip" / "tip_uparrow_normal.png", 12, 8, 0.7, 0.7, 0.7, Shape::Up);
    WritePng(diagram / "Tip" / "tip_uparrow_active.png", 12, 8, 0.9, 0.8, 0.3, Shape::Up);
    WritePng(diagram / "Tip" / "tip_uparrow_disable.png", 12, 8, 0.3, 0.3, 0.3, Shape::Up);
    WritePng(diagram / "Tip" / "tip_downarrow_normal.png", 12, 8, 0.7, 0.7, 0.7, Shape::Down);
    WritePng(diagram / "Tip" / "tip_downarrow_active.png", 12, 8, 0.9, 0.8, 0.3, Shape::Down);
    WritePng(diagram / "Tip" / "tip_downarrow_disable.png", 12, 8, 0.3, 0.3, 0.3, Shape::Down);
    WritePng(diagram / "QuoteReport" / "sun.png", 16, 16, 0.95, 0.7, 0.1);
    WritePng(diagram / "checkbox_nor.png", 13, 13, 0.9, 0.9, 0.9, Shape::Frame);
    for (const char* side : {"Top", "Bottom", "Left"}) {
        // Top and Bottom tabs lie in a row and are 30 x 24; Left tabs are stacked and are 24 x 60.
        // The backgrounds swap their short side in the same way, 10 x 24 against 24 x 10.
        const bool row = std::string(side) != "Left";
        WritePng(diagram / "Tab" / (std::string("tab") + side + "Normal.png"), row ? 30 : 24,
                 row ? 24 : 60, 0.25, 0.25, 0.3, Shape::Frame);
        WritePng(diagram / "Tab" / (std::string("tab") + side + "High.png"), row ? 30 : 24,
                 row ? 24 : 60, 0.55, 0.45, 0.2, Shape::Frame);
        WritePng(diagram / "Tab" / (std::string("tab") + side + "Background.png"), row ? 10 : 24,
                 row ? 24 : 10, 0.1, 0.1, 0.12);
    }
    // The right side gets a background only, which is why it is not in the loop above.
    WritePng(diagram / "Tab" / "tabRightBackground.png", 24, 10, 0.15, 0.15, 0.2);
    WritePng(diagram / "TechKLine" / "switch_arrow_normal.png", 14, 24, 0.4, 0.4, 0.5, Shape::Down);
    WritePng(diagram / "TechKLine" / "switch_arrow_down.png", 14, 24, 0.6, 0.5, 0.2, Shape::Down);
    WritePng(diagram / "TechKLine" / "switch_arrow_over.png", 14, 24, 0.5, 0.5, 0.6, Shape::Down);
    WritePng(diagram / "TechKLine" / "toolbar_bg.png", 10, 28, 0.12, 0.12, 0.16);
    WritePng(diagram / "TechKLine" / "bar_Item_normal.png", 12, 22, 0.2, 0.2, 0.25, Shape::Frame);
    WritePng(diagram / "TechKLine" / "bar_Item_down.png", 12, 22, 0.55, 0.4, 0.15, Shape::Frame);
    WritePng(diagram / "TechKLine" / "bar_Item_over.png", 12, 22, 0.3, 0.3, 0.4, Shape::Frame);
    WritePng(diagram / "checkbox_select_nor.png", 13, 13, 0.2, 0.5, 0.9, Shape::Frame);
}

// Owns the temporary folder for the whole run. Googletest calls SetUp before the first test and
// TearDown after the last, so tests share one skin and should not change its files.
class TestSkinEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // A writable array and not a literal pointer, because mkdtemp replaces the X characters in
        // place with a unique ending.
        char pattern[] = "/tmp/chartbase-home-XXXXXX";
        const char* folder = mkdtemp(pattern);
        // A failure here leaves SetUp at once, before images could be written relative to an empty
        // path.
        ASSERT_NE(folder, nullptr);
        m_home = folder;
        WriteTestSkin(m_home);
        fs::create_directories(m_home / "system" / "kwosetting");
        fs::create_directories(m_home / "bin" / "log");
        // Set once the folder is complete, so code that follows the variable finds the images in
        // place. The 1 replaces a value inherited from the shell, keeping a real installation out
        // of the tests.
        setenv("QUORVIN_HOME", m_home.c_str(), 1);
    }
    void TearDown() override
    {
        // The overload with an error code does not throw, so a failed clean-up does not end the
        // test program with an exception.
        std::error_code error;
        fs::remove_all(m_home, error);
    }

private:
    // Holds its own copy of the path, since the array filled by mkdtemp ends with SetUp.
    fs::path m_home;
};

// Registers the environment while static objects are initialised, before main starts the tests, so
// no test has to mention it. Googletest takes ownership of the object; it must not be deleted
// here.
const ::testing::Environment* const g_skin =
    ::testing::AddGlobalTestEnvironment(new TestSkinEnvironment());

} // namespace
