/*
 * Drives a CMxViewInfo text view through its public calls and checks how it splits lines, chooses
 * scroll bars, answers keys and paints. A headless region node supplies the window, and ViewOwner
 * hands that window to the view and counts its redraw requests. The scrolling and painting tests
 * give the view its rectangle first and its text second, then read the bars and the first visible
 * line. The last test paints into a memory bitmap and compares the saved PNG with a stored one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ChartbaseTestSupport.h"
#include "TestPaths.h"
#include "chartbase/MxViewInfo.h"
#include "platform/headless.h"

namespace {

class ViewOwner : public IViewInfoNotify {
public:
    explicit ViewOwner(HWND window) : m_window(window) {}
    void ViewInvalidate(RECT*, int) override { ++invalidations; }
    HWND ViewGetHandle() override { return m_window; }
    void ViewSetCapture(ICaptureSink*) override {}
    void ViewReleaseCapture() override {}
    int invalidations = 0;

private:
    HWND m_window;
};

std::string lines(int count, int width = 5)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += std::string(static_cast<size_t>(width), static_cast<char>('a' + i % 26));
        if (i + 1 < count)
            text += "\r\n";
    }
    return text;
}

class MxViewInfoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        chartbase_test::InstallTestSections();
        view.SetViewNotify(&owner);
    }
    // Members are built in this order: owner needs the node's window, and view is destroyed first,
    // while the owner it was given still exists.
    chartbase_test::TestRegionNode node{400, 300};
    ViewOwner owner{node.Window()};
    CMxViewInfo view;
};

} // namespace

TEST_F(MxViewInfoTest, TextSplitsAtLineFeedsAndDropsTheirCarriageReturns)
{
    view.SetText("a\r\nbb\r\nccc");
    EXPECT_EQ(view.Lines(), (std::vector<std::string>{"a", "bb", "ccc"}));
    EXPECT_EQ(view.LongestLine(), "ccc");
    view.SetText("x\n");
    EXPECT_EQ(view.Lines(), (std::vector<std::string>{"x", ""}));
    view.SetText("");
    EXPECT_EQ(view.Lines().size(), 1u);
}

TEST_F(MxViewInfoTest, TallTextGetsTheVerticalBarAndPagesByTheVisibleLines)
{
    view.SetRect(RECT{0, 0, 300, 250});
    view.SetText(lines(100));
    ASSERT_GT(view.VisibleLineCount(), 0);
    EXPECT_TRUE(view.VerticalBar().GetVisible());
    EXPECT_FALSE(view.HorizontalBar().GetVisible());
    EXPECT_EQ(view.VerticalBar().GetRange(), 100 - view.VisibleLineCount());
    EXPECT_EQ(view.OnKey(VK_NEXT, 1, 0), 1);
    EXPECT_EQ(view.FirstVisibleLine(), view.VisibleLineCount());
    EXPECT_EQ(view.OnKey(VK_UP, 1, 0), 1);
    EXPECT_EQ(view.FirstVisibleLine(), view.VisibleLineCount() - 1);
    EXPECT_EQ(view.DrawTextShown().substr(0, 5), std::string(5, static_cast<char>('a' + (view.VisibleLineCount() - 1) % 26)));
    EXPECT_GT(owner.invalidations, 0);
    EXPECT_EQ(view.OnKey('A', 1, 0), 0);
}

TEST_F(MxViewInfoTest, WideTextGetsOnlyTheHorizontalBarAndAFittingTextNone)
{
    view.SetRect(RECT{0, 0, 200, 120});
    view.SetText(lines(2, 120));
    EXPECT_TRUE(view.HorizontalBar().GetVisible());
    EXPECT_FALSE(view.VerticalBar().GetVisible());
    EXPECT_EQ(view.FirstVisibleLine(), 0);
    EXPECT_EQ(view.OnKey(VK_NEXT, 1, 0), 0) << "keys need the vertical bar";

    view.SetText(lines(2, 3));
    EXPECT_FALSE(view.HorizontalBar().GetVisible());
    EXPECT_FALSE(view.VerticalBar().GetVisible());
    for (UINT key : {VK_UP, VK_DOWN, VK_PRIOR, VK_NEXT})
        EXPECT_EQ(view.OnKey(key, 1, 0), 0);
}

TEST_F(MxViewInfoTest, PaintsTextWithBothBars)
{
    view.SetRect(RECT{0, 0, 240, 160});
    view.SetText(lines(30, 60));
    EXPECT_TRUE(view.HorizontalBar().GetVisible());
    EXPECT_TRUE(view.VerticalBar().GetVisible());
    view.OnKey(VK_DOWN, 1, 0);
    view.OnKey(VK_DOWN, 1, 0);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 240, 160);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, 240, 160};
    // The whole bitmap is compared, so a known fill goes under the text; no pixel may depend on
    // what a new bitmap holds.
    HBRUSH background = CreateSolidBrush(0x303030);
    FillRect(dc, &all, background);
    DeleteObject(background);
    EXPECT_EQ(view.Draw(dc), 1);
    const std::string actual = (std::filesystem::temp_directory_path() / "chartbase_text_view.png").string();
    ASSERT_TRUE(platform::saveDCPng(dc, actual));
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    const std::string golden = testpaths::testData("/golden/text_view.png");
    // Copied before the golden is read below, so an update run compares the new picture with
    // itself.
    if (std::getenv("QUORVIN_UPDATE_GOLDEN") != nullptr)
        std::filesystem::copy_file(actual, golden, std::filesystem::copy_options::overwrite_existing);
    auto read = [](const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        std::stringstream bytes;
        bytes << file.rdbuf();
        return bytes.str();
    };
    const std::string expected = read(golden);
    ASSERT_FALSE(expected.empty()) << "golden " << golden << " missing";
    EXPECT_TRUE(read(actual) == expected) << "painted " << actual << " differs from " << golden;
}
