// Print preview and printing: the dpi mapping, the page picture drawn once and moved by the
// margins and cut by the print area, direct print into a PDF file and through the platform's
// print sink, and the preview frame (its bar, the area boxes, a second request, Escape).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <zlib.h>

#include "GoldenImage.h"
#include "Scripted.h"
#include "SundryObj.h"
#include "platform/commdlg.h"
#include "platform/detail/drawbackend.h"
#include "platform/headless.h"
#include "platform/winctrl.h"
#include "print/PrintFrame.h"
#include "print/PrintView.h"
#include "tools/IPrintFrameNotify.h"

using namespace tools;
namespace fs = std::filesystem;

namespace {

// Draws a black 100 x 100 square at the page's corner and a red one at (200, 300).
struct Squares : IPrintFrameNotify {
    int drawn = 0;
    void PrintFrame(HDC dc) override
    {
        ++drawn;
        RECT black{0, 0, 100, 100}, red{200, 300, 300, 400};
        ::FillRect(dc, &black, HBRUSH(::GetStockObject(BLACK_BRUSH)));
        HBRUSH brush = ::CreateSolidBrush(RGB(255, 0, 0));
        ::FillRect(dc, &red, brush);
        ::DeleteObject(brush);
    }
};

COLORREF pixel(HBITMAP bitmap, int x, int y)
{
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    const COLORREF colour = ::GetPixel(dc, x, y);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    return colour;
}

// The page picture of a PDF page as the printing writes it (one RGB image per page, deflated),
// painted into a bitmap; null when the file holds none.
HBITMAP pdfPageImage(const fs::path& pdf)
{
    std::ifstream in(pdf, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t image = bytes.find("/Subtype /Image");
    if (image == std::string::npos)
        return nullptr;
    const std::size_t dictionary = bytes.rfind("<<", image);
    const auto number = [&](const char* key) {
        const std::size_t at = bytes.find(key, dictionary);
        return at == std::string::npos ? 0 : std::atoi(bytes.c_str() + at + std::strlen(key));
    };
    const int width = number("/Width "), height = number("/Height ");
    std::size_t data = bytes.find("stream", image);
    if (width <= 0 || height <= 0 || data == std::string::npos)
        return nullptr;
    data += 6;
    while (data < bytes.size() && (bytes[data] == '\r' || bytes[data] == '\n'))
        ++data;
    std::vector<unsigned char> rgb(std::size_t(width) * std::size_t(height) * 3);
    uLongf length = uLongf(rgb.size());
    if (::uncompress(rgb.data(), &length, reinterpret_cast<const Bytef*>(bytes.data() + data),
                     uLong(bytes.size() - data)) != Z_OK ||
        length != rgb.size())
        return nullptr;
    return quorvin_test::paintCase(width, height, [&](HDC dc) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const unsigned char* at = &rgb[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3];
                if (at[0] != 255 || at[1] != 255 || at[2] != 255)
                    ::SetPixel(dc, x, y, RGB(at[0], at[1], at[2]));
            }
    });
}

HBITMAP drawPage(CPrintView& view, const RECT& page)
{
    return quorvin_test::paintCase(page.right, page.bottom, [&](HDC dc) { view.DrawPage(dc, page); });
}

TEST(PrintMapping, ViewportFollowsTheTargetsResolution)
{
    EXPECT_EQ(printViewportExtent({1920, 1080}, {96, 96}, {96, 96}).cx, 1920);
    const SIZE printer = printViewportExtent({1920, 1080}, {96, 96}, {600, 600});
    EXPECT_EQ(printer.cx, 12000); // 6.25 dots per screen pixel
    EXPECT_EQ(printer.cy, 6750);
    const SIZE mixed = printViewportExtent({1000, 1000}, {96, 96}, {300, 150});
    EXPECT_EQ(mixed.cx, 3125);
    EXPECT_EQ(mixed.cy, 1562);
}

TEST(PrintPage, PictureIsDrawnOnceMovedByTheMarginsAndCutByTheArea)
{
    Squares squares;
    CPrintView view;
    view.SetSource(&squares);
    const RECT page{0, 0, 400, 500};
    printArea() = PrintArea{0, 0, 400, 500};
    HBITMAP plain = drawPage(view, page);
    EXPECT_EQ(pixel(plain, 10, 10), RGB(0, 0, 0));
    EXPECT_EQ(pixel(plain, 250, 350), RGB(255, 0, 0));
    ::DeleteObject(plain);

    // A left margin of 50 moves the content right; a width of 230 whitens from x 280 on.
    printArea() = PrintArea{50, 20, 230, 500};
    HBITMAP moved = drawPage(view, page);
    EXPECT_EQ(pixel(moved, 40, 30), RGB(255, 255, 255));
    EXPECT_EQ(pixel(moved, 60, 30), RGB(0, 0, 0));
    EXPECT_EQ(pixel(moved, 60, 10), RGB(255, 255, 255)); // above the top margin
    EXPECT_EQ(pixel(moved, 275, 330), RGB(255, 0, 0));
    EXPECT_EQ(pixel(moved, 285, 330), RGB(255, 255, 255));
    EXPECT_EQ(pixel(moved, 275, 310), RGB(255, 255, 255)); // the red square moved 20 down
    ::DeleteObject(moved);
    EXPECT_EQ(squares.drawn, 1); // the kept picture, not the source again

    Squares other;
    view.SetSource(&other);
    printArea() = PrintArea{0, 0, 400, 500};
    ::DeleteObject(drawPage(view, page));
    EXPECT_EQ(other.drawn, 1);

    // No source: a white page.
    CPrintView empty;
    empty.SetSource(nullptr);
    HBITMAP white = drawPage(empty, page);
    EXPECT_EQ(pixel(white, 10, 10), RGB(255, 255, 255));
    ::DeleteObject(white);
}

TEST(PrintPage, DirectPrintHandsOnePageToThePrinterAndWritesAPdf)
{
    Squares squares;
    CPrintView view;
    view.SetSource(&squares);
    const RECT page = defaultPageRect();
    printArea() = PrintArea{30, 0, page.right, page.bottom};
    std::vector<std::vector<uint32_t>> pages;
    int width = 0;
    platform::PrintSink previous = platform::setPrintSink([&](const platform::PrintedDocument& document) {
        pages = document.pages;
        width = document.width;
        return true;
    });
    EXPECT_TRUE(view.Print());
    platform::setPrintSink(std::move(previous));
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(width, page.right);
    auto at = [&](int x, int y) { return pages[0][std::size_t(y * width + x)] & 0xFFFFFF; };
    EXPECT_EQ(at(20, 10), 0xFFFFFFu);
    EXPECT_EQ(at(40, 10), 0x000000u);
    EXPECT_EQ(at(240, 350), 0xFF0000u);

    // A job naming a file writes it as PDF, reusing the kept picture.
    const fs::path pdf = fs::temp_directory_path() / ("direct-print-" + std::to_string(::getpid()) + ".pdf");
    EXPECT_TRUE(view.Print(pdf.string()));
    std::ifstream in(pdf, std::ios::binary);
    char head[5] = {};
    in.read(head, 4);
    EXPECT_STREQ(head, "%PDF");
    EXPECT_EQ(squares.drawn, 1);
    fs::remove(pdf);
}

// A direct print before any preview (the print area never set) prints the whole picture; an
// area set to nothing by the preview's boxes prints a white page.
TEST(PrintPage, APrintBeforeAnyPreviewShowsTheWholePicture)
{
    const auto printed = [](const PrintArea& area) {
        printArea() = area;
        Squares squares;
        CPrintView view;
        view.SetSource(&squares);
        std::vector<uint32_t> page;
        int width = 0;
        platform::PrintSink previous = platform::setPrintSink([&](const platform::PrintedDocument& document) {
            if (!document.pages.empty())
                page = document.pages[0];
            width = document.width;
            return true;
        });
        EXPECT_TRUE(view.Print());
        platform::setPrintSink(std::move(previous));
        printArea() = PrintArea{};
        return std::make_pair(page, width);
    };
    const auto [page, width] = printed(PrintArea{});
    ASSERT_GT(width, 300);
    ASSERT_GT(page.size(), std::size_t(width) * 400);
    EXPECT_EQ(page[std::size_t(10 * width + 10)] & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(page[std::size_t(350 * width + 250)] & 0xFFFFFF, 0xFF0000u);
    const auto [none, noneWidth] = printed(PrintArea{0, 0, 0, 0});
    ASSERT_GT(none.size(), std::size_t(noneWidth) * 400);
    EXPECT_EQ(none[std::size_t(10 * noneWidth + 10)] & 0xFFFFFF, 0xFFFFFFu);
}

// Under a screen of 144 dots per inch the printer (96 per inch) answers with its own page and
// resolution, and a screen pixel prints at the size it has on the screen: 100 pixels, 67 dots.
TEST(PrintPage, AScreenPixelPrintsAtItsSizeOnTheScreen)
{
    platform::detail::setScreenMetrics(1920, 1080, 144);
    PRINTDLG ask;
    ask.Flags = PD_RETURNDEFAULT | PD_RETURNDC;
    ASSERT_TRUE(::PrintDlg(&ask));
    EXPECT_EQ(::GetDeviceCaps(ask.hDC, LOGPIXELSX), 96);
    EXPECT_EQ(::GetDeviceCaps(ask.hDC, HORZRES), 794); // A4 across at 96 dots per inch
    EXPECT_EQ(::GetDeviceCaps(ask.hDC, VERTRES), 1123);
    ::DeleteDC(ask.hDC);
    HDC screen = ::GetDC(nullptr);
    EXPECT_EQ(::GetDeviceCaps(screen, LOGPIXELSX), 144);
    ::ReleaseDC(nullptr, screen);

    Squares squares;
    CPrintView view;
    view.SetSource(&squares);
    const RECT page = defaultPageRect();
    EXPECT_EQ(page.right, 794 * 144 / 96); // the page in screen pixels
    printArea() = PrintArea{0, 0, page.right, page.bottom};
    std::vector<std::vector<uint32_t>> pages;
    int width = 0;
    platform::PrintSink previous = platform::setPrintSink([&](const platform::PrintedDocument& document) {
        pages = document.pages;
        width = document.width;
        return true;
    });
    EXPECT_TRUE(view.Print());
    platform::setPrintSink(std::move(previous));
    platform::detail::setScreenMetrics(1920, 1080, 96);
    printArea() = PrintArea{};
    ASSERT_EQ(pages.size(), 1u);
    auto at = [&](int x, int y) { return pages[0][std::size_t(y * width + x)] & 0xFFFFFF; };
    EXPECT_EQ(at(60, 60), 0x000000u);
    EXPECT_EQ(at(72, 60), 0xFFFFFFu);
    EXPECT_EQ(at(72, 10), 0xFFFFFFu);
    EXPECT_EQ(at(160, 230), 0xFF0000u); // the red square from (133, 200) to (200, 267)
    EXPECT_EQ(at(210, 230), 0xFFFFFFu);
}

// The pages written into PDF files, read back: the picture at its place on the page, moved by the
// margins and cut by the area, at the page's 96 pixels per inch.
TEST(PrintPage, PdfPagesShowThePictureWithTheAreasMargins)
{
    const RECT page = defaultPageRect();
    const struct {
        PrintArea area;
        const char* golden;
    } cases[] = {
        {PrintArea{0, 0, page.right, page.bottom}, "print-pdf-whole"},
        {PrintArea{60, 40, 250, 330}, "print-pdf-margins"},
    };
    for (const auto& c : cases) {
        Squares squares;
        CPrintView view;
        view.SetSource(&squares);
        printArea() = c.area;
        const fs::path pdf = fs::temp_directory_path() / ("pdf-page-" + std::to_string(::getpid()) + ".pdf");
        ASSERT_TRUE(view.Print(pdf.string())) << c.golden;
        HBITMAP picture = pdfPageImage(pdf);
        ASSERT_NE(picture, nullptr) << c.golden;
        EXPECT_TRUE(quorvin_test::matchesGolden(picture, c.golden));
        ::DeleteObject(picture);
        fs::remove(pdf);
    }
    printArea() = PrintArea{};
}

TEST(PrintPreviewFrame, BarBoxesSecondRequestAndEscape)
{
    platform::pumpMessages();
    const auto start = platform::liveObjectCounts();
    {
        CSundryObj::Environment environment;
        CSundryObj service(environment);
        Squares squares, later;
        service.PrintPreview(&squares);
        CPrintFrame* frame = service.PreviewFrame();
        ASSERT_NE(frame, nullptr);
        HWND window = frame->m_hWnd;
        EXPECT_EQ(quorvin_test::itemText(window, kPreviewLeftId), "0");
        EXPECT_EQ(quorvin_test::itemText(window, kPreviewWidthId), std::to_string(frame->Page().right));
        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(window, kPreviewNextId)));
        EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(window, kPreviewPrintId)));
        RECT place;
        ::GetWindowRect(window, &place);
        EXPECT_EQ(place.left, 200);
        EXPECT_EQ(place.top, 100);
        char title[64] = {};
        ::GetWindowText(window, title, sizeof title);
        EXPECT_STREQ(title, "打印预览");

        // Typing into a box changes the area at once.
        ::SetDlgItemText(window, kPreviewLeftId, "50");
        EXPECT_EQ(printArea().left, 50);
        ::SetDlgItemText(window, kPreviewTopId, "x");
        EXPECT_EQ(printArea().top, 0);
        HBITMAP page = frame->RenderPage();
        EXPECT_EQ(pixel(page, 45, 10), RGB(255, 255, 255));
        EXPECT_EQ(pixel(page, 55, 10), RGB(0, 0, 0));
        ::DeleteObject(page);
        ::SendMessage(window, WM_COMMAND, kPreviewZoomInId, 0);
        EXPECT_EQ(frame->Zoom(), 2);
        ::SendMessage(window, WM_COMMAND, kPreviewZoomOutId, 0);
        ::SetDlgItemText(window, kPreviewLeftId, "0");
        ::SetDlgItemText(window, kPreviewTopId, "0");
        HBITMAP shown = platform::renderWindow(window, true);
        EXPECT_TRUE(quorvin_test::matchesGolden(shown, "print-preview"));
        ::DeleteObject(shown);

        // A second request while open keeps the frame and its content.
        ::ShowWindow(window, SW_MINIMIZE);
        service.PrintPreview(&later);
        EXPECT_EQ(service.PreviewFrame(), frame);
        EXPECT_FALSE(::IsIconic(window));
        HBITMAP again = frame->RenderPage();
        EXPECT_EQ(later.drawn, 0);
        ::DeleteObject(again);

        // Escape in a box closes the preview; the service forgets it.
        MSG escape{::GetDlgItem(window, kPreviewLeftId), WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
        EXPECT_TRUE(frame->PreTranslateMessage(&escape));
        EXPECT_FALSE(::IsWindow(window));
        EXPECT_EQ(service.PreviewFrame(), nullptr);
        service.PrintPreview(&later);
        ASSERT_NE(service.PreviewFrame(), nullptr);
        ::DeleteObject(service.PreviewFrame()->RenderPage());
        EXPECT_EQ(later.drawn, 1);
    }
    platform::pumpMessages();
    EXPECT_EQ(platform::liveObjectCounts().windows, start.windows);
}

} // namespace
