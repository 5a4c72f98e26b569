// The main program's small windows: the five-level quote panel, the about box, the crash
// warning, the guide pages and GIF player, the start-up slideshow and the advertising page.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "AboutDialog.h"
#include "CrashWarningDialog.h"
#include "FiveQuoteDialog.h"
#include "GoldenImage.h"
#include "GuideDialogs.h"
#include "HostServices.h"
#include "Scripted.h"
#include "StartupDialogs.h"
#include "TestPaths.h"
#include "platform/headless.h"

namespace {

void click(HWND window)
{
    quorvin_test::clickCentre(window);
}

std::string textOf(HWND dialog, int id)
{
    return quorvin_test::itemText(dialog, id);
}

// A folder of solid PNG pictures, removed with the object.
struct PictureFolder {
    // The destructor deletes this folder with everything in it, so it must never point at a
    // directory that holds anything else.
    std::filesystem::path path;
    explicit PictureFolder(const std::vector<COLORREF>& colours)
    {
        // The name depends on the process id alone. Two objects alive at once in one process would
        // share the folder, and the first to go would remove it for both.
        path = std::filesystem::temp_directory_path() / ("quorvin-pictures-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        for (size_t i = 0; i < colours.size(); ++i) {
            HDC screen = GetDC(nullptr);
            HDC dc = CreateCompatibleDC(screen);
            // The bitmap is made compatible with the screen, not with dc: a new memory DC holds a
            // monochrome bitmap, and one made to match it would lose the colours.
            HBITMAP bitmap = CreateCompatibleBitmap(screen, 20, 10);
            HGDIOBJ old = SelectObject(dc, bitmap);
            RECT all {0, 0, 20, 10};
            HBRUSH brush = CreateSolidBrush(colours[i]);
            FillRect(dc, &all, brush);
            DeleteObject(brush);
            // GDI does not delete a bitmap that is still selected into a DC, so the old one goes
            // back before the picture is saved and deleted.
            SelectObject(dc, old);
            // The files are named p0.png, p1.png and so on in the order of the colours. The tests
            // build the same names and expect the pictures in that order.
            platform::saveBitmapPng(bitmap, (path / ("p" + std::to_string(i) + ".png")).string());
            DeleteObject(bitmap);
            DeleteDC(dc);
            ReleaseDC(nullptr, screen);
        }
        // Not a picture: skipped.
        FILE* f = fopen((path / "broken.png").c_str(), "wb");
        // The name ends in .png like the others, so only the content tells this file from a
        // picture.
        fputs("not a png", f);
        fclose(f);
    }
    ~PictureFolder() { std::filesystem::remove_all(path); }
};

// Renders the window afresh on each call and reads one pixel, counted from the picture's top left
// corner. A point outside the picture gives CLR_INVALID, which equals no RGB value, so a wrong
// coordinate fails the comparison instead of passing it.
COLORREF pixelAt(HWND window, int x, int y)
{
    HBITMAP picture = platform::renderWindow(window, false);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, picture);
    COLORREF colour = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(picture);
    return colour;
}

// Counts the pixels of the client area that have exactly this colour. Blended pixels at the edges
// of letters do not count, so for text the tests ask for a minimum, not an exact number. An empty
// client area gives 0.
int pixelsOf(HWND window, COLORREF colour)
{
    RECT r;
    GetClientRect(window, &r);
    HBITMAP picture = platform::renderWindow(window, false);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, picture);
    int count = 0;
    for (int y = 0; y < r.bottom; ++y)
        for (int x = 0; x < r.right; ++x)
            count += GetPixel(dc, x, y) == colour;
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(picture);
    return count;
}

// The owner is declared before the panel. Members are destroyed in reverse order, so the owner
// outlives the panel that was created on its window.
struct FiveQuoteTest : ::testing::Test {
    quorvin_test::ScriptOwner owner;
    CDlgNewFiveQuote panel;
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // panel without checking that it was created.
        ASSERT_TRUE(panel.CreatePanel(CWnd::FromHandle(owner.handle)));
        ::ShowWindow(panel.m_hWnd, SW_SHOW);
        platform::pumpMessages();
    }
};

TEST_F(FiveQuoteTest, FiguresAreColouredAgainstTheReferencePrice)
{
    CDlgPanKouInfo* page = panel.QuotePage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(panel.CurrentPage(), 0);
    // The reference is given in thousandths, the figures as decimal text: 10500 stands for 10.50,
    // so "10.60" is up, "10.40" down and "10.50" flat.
    page->SetReferencePrice(10500);
    // Before any figure arrives "--.--" counts as 0: below a reference above 0.
    EXPECT_EQ(textOf(page->m_hWnd, 1152), "--.--");
    EXPECT_EQ(page->TextColourOf(1152), CDlgPanKouInfo::kDown);

    // Not every figure is measured against the reference price. The "0" of 20081 is flat although
    // 0 is below 10.50, so its base is zero; "12345" for 20080 stays flat although it is far above
    // 10.50; 20089 has a colour of its own.
    struct Case {
        int field;
        const char* text;
        int control;
        COLORREF colour;
    } cases[] = {
        {10004, "10.60", 1152, CDlgPanKouInfo::kUp},
        {10004, "10.40", 1152, CDlgPanKouInfo::kDown},
        {10004, "10.50", 1152, CDlgPanKouInfo::kFlat},
        {20087, "11.55", 1164, CDlgPanKouInfo::kUp},
        {20090, "-1.25%", 1154, CDlgPanKouInfo::kDown},
        {20081, "0", 1176, CDlgPanKouInfo::kFlat},
        {20089, "1.2亿", 1157, CDlgPanKouInfo::kAmount},
        {20080, "12345", 1156, CDlgPanKouInfo::kFlat},
    };
    // All rows go to the same page one after another. Field 10004 passes through up, down and
    // flat, so a colour left over from the figure before would fail.
    for (const Case& c : cases) {
        page->SetQuoteField(c.field, c.text);
        EXPECT_EQ(textOf(page->m_hWnd, c.control), c.text) << c.field;
        EXPECT_EQ(page->TextColourOf(c.control), c.colour) << c.field << " " << c.text;
    }
    // Outside and inside volume are both coloured by their comparison.
    page->SetQuoteField(20086, "12000");
    // 20086 holds 12000 and 20083 now 9000. The first figure was set before its counterpart was
    // known, so both controls are checked only after the second has arrived.
    page->SetQuoteField(20083, "9000");
    EXPECT_EQ(page->TextColourOf(1166), CDlgPanKouInfo::kUp);
    EXPECT_EQ(page->TextColourOf(1167), CDlgPanKouInfo::kUp);
    // Only 20083 changes. Its 15000 passes the 12000 still held for 20086, so the result for 1167
    // turns from up to down.
    page->SetQuoteField(20083, "15000");
    EXPECT_EQ(page->TextColourOf(1167), CDlgPanKouInfo::kDown);
    // A field not in the grid changes nothing.
    EXPECT_EQ(CDlgPanKouInfo::ValueControlOf(20002), 0);
    page->SetQuoteField(20002, "999");
    // No field above was given 999, so finding it under one of these ids would mean that the
    // unknown field had been written into the grid.
    for (int id = 1152; id <= 1176; ++id)
        EXPECT_NE(textOf(page->m_hWnd, id), "999");
}

TEST_F(FiveQuoteTest, CaptionClicksSwitchPagesAndTheCurrentCaptionTurnsRed)
{
    // Caption ids follow the page index: kFirstCaption + 2 belongs to page 2.
    HWND depth = GetDlgItem(panel.m_hWnd, CDlgNewFiveQuote::kFirstCaption + 2);
    ASSERT_NE(depth, nullptr);
    EXPECT_EQ(textOf(panel.m_hWnd, CDlgNewFiveQuote::kFirstCaption + 2), "深度数据");
    click(depth);
    platform::pumpMessages();
    EXPECT_EQ(panel.CurrentPage(), 2);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(IsWindowVisible(panel.Page(i)->m_hWnd) != FALSE, i == 2) << i;
    // The page is solid blue and lies just under the captions.
    RECT caption, page;
    GetWindowRect(depth, &caption);
    GetWindowRect(panel.Page(2)->m_hWnd, &page);
    // Both rectangles are in screen coordinates and bottom is exclusive, so equal values mean that
    // the page touches the caption with neither gap nor overlap.
    EXPECT_EQ(page.top, caption.bottom);
    EXPECT_EQ(pixelAt(panel.Page(2)->m_hWnd, 5, 5), RGB(0, 0, 255));
    // The text cells of the current caption are red, those of the others black.
    EXPECT_GT(pixelsOf(depth, CDlgNewFiveQuote::kCurrentCaption), 20);
    HWND first = GetDlgItem(panel.m_hWnd, CDlgNewFiveQuote::kFirstCaption);
    // This caption belonged to the page shown at the start. No red pixel may be left in it, which
    // shows that it was repainted when the page changed.
    EXPECT_EQ(pixelsOf(first, CDlgNewFiveQuote::kCurrentCaption), 0);
    EXPECT_GT(pixelsOf(first, RGB(0, 0, 0)), 20);
    // A click on the caption that is already current must leave its page shown, not toggle it.
    click(depth);
    platform::pumpMessages();
    EXPECT_EQ(panel.CurrentPage(), 2);
    EXPECT_TRUE(IsWindowVisible(panel.Page(2)->m_hWnd));
}

TEST_F(FiveQuoteTest, PanelPicture)
{
    CDlgPanKouInfo* page = panel.QuotePage();
    page->SetReferencePrice(10500);
    // The picture is compared with a stored one, so the reference price and these figures are
    // fixed. Changing one of them changes what is drawn and calls for a new golden picture.
    const std::pair<int, const char*> figures[] = {
        {10004, "10.60"}, {20079, "10.52"}, {20090, "0.95%"}, {20091, "0.10"}, {20080, "35.2万"},
        {20089, "3.71亿"}, {20077, "0.12%"}, {20081, "-0.85"}, {10002, "10.66"}, {10003, "10.41"},
        {10001, "10.50"}, {20093, "10.50"}, {20087, "11.55"}, {20084, "9.45"}, {20086, "12000"},
        {20083, "9000"}, {20023, "21.3"}, {20024, "8.9%"}, {20022, "1.52"}, {20076, "5.12"},
    };
    for (const auto& [field, text] : figures)
        page->SetQuoteField(field, text);
    platform::pumpMessages();
    HBITMAP picture = platform::renderWindow(panel.m_hWnd, false);
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "five_quote_panel"));
    DeleteObject(picture);
}

TEST(AboutBox, TitleSourceLinesAndEscape)
{
    auto& services = host::hostServices();
    // The services object is shared by the whole process. Both callables are copied here and put
    // back at the end, so later tests do not see this test's settings.
    auto savedHas = services.hasSystemSettings;
    auto savedText = services.quoteSourceDescription;
    services.hasSystemSettings = [] { return true; };
    services.quoteSourceDescription = [] { return std::string("行情来源: 上海证券交易所\r\n深圳证券交易所"); };

    quorvin_test::ScriptOwner owner;
    {
        CMxAboutDlg box(CWnd::FromHandle(owner.handle));
        ASSERT_TRUE(box.CreateShown());
        EXPECT_EQ(textOf(box.m_hWnd, 1014), CMxAboutDlg::TitleText());
        EXPECT_NE(CMxAboutDlg::TitleText().find("_V"), std::string::npos);
        EXPECT_EQ(textOf(box.m_hWnd, 1013), "行情来源: 上海证券交易所\r\n深圳证券交易所");
        EXPECT_NE(GetWindowLong(GetDlgItem(box.m_hWnd, 1017), GWL_STYLE) & SS_ICON, 0u);
        platform::pumpMessages();
        HBITMAP picture = platform::renderWindow(box.m_hWnd);
        EXPECT_TRUE(quorvin_test::matchesGolden(picture, "about_box"));
        DeleteObject(picture);
        box.DestroyWindow();
    }
    // Escape and the close button end the box alike.
    for (int key : {VK_ESCAPE, 0}) {
        // Key 0 stands for a mouse click on the close button; any other value is pressed as a key.
        CMxAboutDlg box(CWnd::FromHandle(owner.handle));
        // The step is queued before DoModal, which does not return until something closes the box.
        owner.play({[key](HWND d) {
            if (key)
                platform::injectKeyPress(key);
            else
                click(GetDlgItem(d, IDCANCEL));
        }});
        EXPECT_EQ(box.DoModal(), IDCANCEL);
    }
    services.hasSystemSettings = savedHas;
    services.quoteSourceDescription = savedText;
}

TEST(CrashWarning, ResultAndCheckBoxHoweverItCloses)
{
    quorvin_test::ScriptOwner owner;
    // A dialog's data exchange normally runs on OK only, so the rows that close by Cancel or
    // Escape matter most. In the first, the box is unticked and then cancelled, and m_sendLog must
    // still go from 1 to 0.
    struct Case {
        bool untick;
        int button; // IDOK, IDCANCEL, or 0 for Escape
        INT_PTR result;
        int sendLog;
    } cases[] = {
        {true, IDCANCEL, IDCANCEL, 0},
        {false, IDOK, IDOK, 1},
        {true, 0, IDCANCEL, 0},
        {false, 0, IDCANCEL, 1},
    };
    for (const Case& c : cases) {
        CCrashWarningDlg dialog(CWnd::FromHandle(owner.handle), "程序遇到问题需要关闭。");
        EXPECT_EQ(dialog.m_sendLog, 1);
        // Unticking and closing are separate steps, so the check box has changed before the dialog
        // starts to end. The captures by reference hold because DoModal returns within the same
        // pass of the loop.
        owner.play({
            [&](HWND d) {
                EXPECT_EQ(IsDlgButtonChecked(d, 1178), BST_CHECKED);
                if (c.untick)
                    click(GetDlgItem(d, 1178));
            },
            [&](HWND d) {
                if (c.button)
                    click(GetDlgItem(d, c.button));
                else
                    platform::injectKeyPress(VK_ESCAPE);
            },
        });
        EXPECT_EQ(dialog.DoModal(), c.result) << c.button;
        EXPECT_EQ(dialog.m_sendLog, c.sendLog) << c.button;
    }
}

TEST(CrashWarning, Picture)
{
    CCrashWarningDlg dialog(nullptr, "很抱歉，程序出现异常，即将关闭。是否重新启动系统？");
    ASSERT_TRUE(dialog.CreateShown());
    EXPECT_EQ(textOf(dialog.m_hWnd, 1177), dialog.Message());
    platform::pumpMessages();
    HBITMAP picture = platform::renderWindow(dialog.m_hWnd);
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "crash_warning"));
    DeleteObject(picture);
    dialog.DestroyWindow();
}

TEST(GifPlayer, PlaysFramesOneToLastAndCloses)
{
    // Frame 0 is not among the recorded frames: ten frames give 1 to 9, and a single frame gives
    // an empty list, just like a file that does not exist.
    struct Case {
        const char* file;
        std::vector<int> frames;
    } cases[] = {
        {"ten_frames.gif", {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"one_frame.gif", {}},
        {"missing.gif", {}},
    };
    for (const Case& c : cases) {
        CDlgGifPlayer player(nullptr, testpaths::testData("/data/") + c.file);
        // Nothing clicks or presses a key here. The player has to end its own modal loop in each
        // case, even with nothing to play; otherwise the test would hang.
        EXPECT_EQ(player.DoModal(), IDCANCEL) << c.file;
        EXPECT_EQ(player.FramesDrawn(), c.frames) << c.file;
        EXPECT_EQ(player.m_hWnd, nullptr) << c.file;
    }
}

TEST(GuidePages, ClicksPageThroughAndTheLastHides)
{
    PictureFolder folder({RGB(200, 0, 0), RGB(0, 200, 0), RGB(0, 0, 200)});
    quorvin_test::ScriptOwner owner;
    CGuideDlg guide;
    ASSERT_TRUE(guide.CreateHidden(CWnd::FromHandle(owner.handle)));
    EXPECT_FALSE(IsWindowVisible(guide.m_hWnd));
    EXPECT_EQ(GetWindowLong(guide.m_hWnd, GWL_STYLE) & WS_CAPTION, 0u);
    for (int i = 0; i < 3; ++i)
        guide.AddPage((folder.path / ("p" + std::to_string(i) + ".png")).string());
    guide.AddPage((folder.path / "broken.png").string()); // kept, draws nothing
    EXPECT_EQ(guide.PageCount(), 4);
    // The window is far larger than the 20 by 10 pictures, so a picture drawn at its own size
    // would not reach the point (150, 100) checked below.
    SetWindowPos(guide.m_hWnd, nullptr, 100, 100, 200, 120, SWP_NOZORDER);
    ShowWindow(guide.m_hWnd, SW_SHOW);
    platform::pumpMessages();
    EXPECT_EQ(pixelAt(guide.m_hWnd, 150, 100), RGB(200, 0, 0)); // stretched to the whole client
    // The list starts with the second colour because the first page is already on show before any
    // click.
    COLORREF expected[] = {RGB(0, 200, 0), RGB(0, 0, 200)};
    for (COLORREF colour : expected) {
        click(guide.m_hWnd);
        platform::pumpMessages();
        EXPECT_TRUE(IsWindowVisible(guide.m_hWnd));
        EXPECT_EQ(pixelAt(guide.m_hWnd, 10, 10), colour);
    }
    click(guide.m_hWnd); // the broken page
    platform::pumpMessages();
    EXPECT_EQ(guide.CurrentPage(), 3);
    // This click on the last page hides the window but does not destroy the object's pages;
    // ClearPages below empties them and takes the current page from 3 back to 0.
    click(guide.m_hWnd);
    platform::pumpMessages();
    EXPECT_FALSE(IsWindowVisible(guide.m_hWnd));
    guide.ClearPages();
    EXPECT_EQ(guide.PageCount(), 0);
    EXPECT_EQ(guide.CurrentPage(), 0);
}

TEST(WaitingSlideshow, CyclesPicturesAndNoKeyClosesIt)
{
    PictureFolder folder({RGB(200, 0, 0), RGB(0, 200, 0), RGB(0, 0, 200)});
    CDlgNewWaitingAd slideshow(nullptr, folder.path.string());
    EXPECT_EQ(slideshow.PictureCount(), 3); // the broken file is skipped
    ASSERT_TRUE(slideshow.CreateShown());
    RECT window;
    GetWindowRect(slideshow.m_hWnd, &window);
    EXPECT_EQ(window.right - window.left, 700);
    EXPECT_EQ(window.bottom - window.top, 428);
    std::vector<int> shown;
    for (int tick = 0; tick < 3; ++tick) {
        // The timer message is sent directly, so the test need not wait for the interval. No
        // messages are pumped inside the loop, so a real timer tick cannot slip in. From picture 0
        // the three ticks give 1, 2 and, wrapping at 3, 0 again.
        SendMessage(slideshow.m_hWnd, WM_TIMER, CDlgNewWaitingAd::kTimerId, 0);
        shown.push_back(slideshow.CurrentPicture());
    }
    EXPECT_EQ(shown, (std::vector<int> {1, 2, 0}));
    platform::pumpMessages();
    EXPECT_EQ(pixelAt(slideshow.m_hWnd, 350, 200), RGB(200, 0, 0));
    SetForegroundWindow(slideshow.m_hWnd);
    // Escape and Enter normally end a dialog through IDCANCEL and IDOK. This one must survive both
    // and stay visible.
    platform::injectKeyPress(VK_ESCAPE);
    platform::injectKeyPress(VK_RETURN);
    platform::pumpMessages();
    EXPECT_TRUE(IsWindow(slideshow.m_hWnd));
    EXPECT_TRUE(IsWindowVisible(slideshow.m_hWnd));
    slideshow.DestroyWindow();
}

// Tells the test when the slideshow's window is up.
class WatchedSlideshow : public CDlgNewWaitingAd {
public:
    using CDlgNewWaitingAd::CDlgNewWaitingAd;
    // Written by the worker thread and read by the test's thread, hence atomic.
    std::atomic<bool> up {false};

protected:
    BOOL OnInitDialog() override
    {
        BOOL result = CDlgNewWaitingAd::OnInitDialog();
        // Set only after the base class has finished its own set-up, so whoever sees true finds an
        // initialised dialog.
        up = true;
        return result;
    }
};

TEST(WaitingSlideshow, EndsWith2000WhenTheHostStopsIt)
{
    WatchedSlideshow slideshow(nullptr, "/nonexistent/img");
    EXPECT_EQ(slideshow.PictureCount(), 0);
    INT_PTR result = 0;
    // The host runs the slideshow on a worker thread and stops it from the main thread.
    std::thread worker([&] {
        // Set before DoModal and so before up can turn true. Were it set later, it could overwrite
        // the false from the main thread, and the slideshow would not end.
        slideshow.SetRunning(true);
        result = slideshow.DoModal();
    });
    while (!slideshow.up)
        std::this_thread::yield();
    // Reached only once the window is up, so the stop meets a running dialog and not one still
    // being created.
    slideshow.SetRunning(false);
    // The result is a plain variable written by the worker, so it may be read only after the join.
    worker.join();
    EXPECT_EQ(result, CDlgNewWaitingAd::kEndedByHost);
}

TEST(AdvertisingPage, OnlyWebAddressesAreNavigatedAndTheWindowIs800By600)
{
    struct Case {
        const char* url;
        bool navigated;
    } cases[] = {
        {"https://ad.example.com/page?id=1", true},
        {"HTTP://ad.example.com/", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"", false},
    };
    for (const Case& c : cases) {
        CDlgAdvertising page;
        ASSERT_TRUE(page.CreateAndShow(c.url));
        // An accepted address is reported exactly as it was given, with capitals kept; a refused
        // one is reported as an empty string.
        EXPECT_EQ(page.NavigatedAddress(), c.navigated ? c.url : "") << c.url;
        char caption[32] = {};
        GetWindowText(page.m_hWnd, caption, sizeof caption);
        EXPECT_STREQ(caption, "广告");
        RECT r;
        GetWindowRect(page.m_hWnd, &r);
        EXPECT_EQ(r.right - r.left, 800);
        EXPECT_EQ(r.bottom - r.top, 600);
        EXPECT_EQ(GetParent(page.m_hWnd), nullptr);
        page.DestroyWindow();
    }
}

} // namespace
