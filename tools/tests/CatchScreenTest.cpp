// "截屏" headless over a window of known colours: the frozen screen, a drag, a resize by a
// handle, clicks outside, right click and Escape, and the double click that saves the
// selection between white bands as a 24-bit BMP and puts it on the clipboard.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "GoldenImage.h"
#include "OwnerFixture.h"
#include "SundryServices.h"
#include "capture/CatchScreenDlg.h"
#include "platform/commdlg.h"

using namespace tools;

namespace {

constexpr COLORREF kLeftColour = RGB(200, 30, 30);
constexpr COLORREF kRightColour = RGB(30, 30, 200);
constexpr RECT kScene{200, 150, 500, 350};

// A top-level window whose left half and right half have their own colour.
LRESULT CALLBACK sceneProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        RECT client;
        GetClientRect(window, &client);
        RECT left = client, right = client;
        left.right = right.left = client.right / 2;
        HBRUSH red = CreateSolidBrush(kLeftColour), blue = CreateSolidBrush(kRightColour);
        FillRect(dc, &left, red);
        FillRect(dc, &right, blue);
        DeleteObject(red);
        DeleteObject(blue);
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

HWND makeScene()
{
    static const char* name = [] {
        WNDCLASS description{};
        description.lpfnWndProc = sceneProcedure;
        description.lpszClassName = "QuorvinCaptureScene";
        RegisterClass(&description);
        return "QuorvinCaptureScene";
    }();
    return CreateWindowEx(0, name, "", WS_POPUP | WS_VISIBLE, kScene.left, kScene.top,
                          kScene.right - kScene.left, kScene.bottom - kScene.top, nullptr, nullptr, nullptr, nullptr);
}

// A text without its line breaks: the tip box breaks long lines where its width ends.
std::string unbroken(std::string text)
{
    for (size_t at; (at = text.find("\r\n")) != std::string::npos;)
        text.erase(at, 2);
    return text;
}

std::string tipText(const CCatchScreenDlg& dialog)
{
    char text[1024] = {};
    ::GetWindowText(dialog.m_tip.m_hWnd, text, sizeof text);
    return unbroken(text);
}

// The top-left part of the capture window as it is drawn.
HBITMAP cornerOf(HWND window, int width, int height)
{
    HBITMAP whole = platform::renderWindow(window, true);
    HDC screen = GetDC(nullptr);
    HBITMAP part = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    HDC from = CreateCompatibleDC(nullptr), to = CreateCompatibleDC(nullptr);
    HGDIOBJ oldFrom = SelectObject(from, whole), oldTo = SelectObject(to, part);
    BitBlt(to, 0, 0, width, height, from, 0, 0, SRCCOPY);
    SelectObject(from, oldFrom), SelectObject(to, oldTo);
    DeleteDC(from), DeleteDC(to);
    DeleteObject(whole);
    return part;
}

uint32_t little(const std::string& bytes, size_t at, int count)
{
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | uint8_t(bytes[at + size_t(i)]);
    return value;
}

struct CatchScreenFixture : tools_test::OwnerFixture {
    void SetUp() override
    {
        // One whole capture and save first: the screen picture, the cursor, the tip's picture
        // and the file dialog's and message box's objects that are kept for the process.
        static const bool warmed = [] {
            const std::string path = (std::filesystem::path(testing::TempDir()) / "capture-warm.bmp").string();
            auto previous = platform::setCommonDialogResponder([&](HWND fileDialog, const std::string&) {
                SetDlgItemText(fileDialog, platform::commondialog::kFileName, path.c_str());
                return IDOK;
            });
            quorvin_test::BoxResponder boxes({IDOK});
            quorvin_test::ScriptOwner first;
            CCatchScreenDlg dialog(CWnd::FromHandle(first.handle));
            dialog.m_grabDelay = 1;
            first.play({waitUntilShown(first, dialog), [](HWND) { drag({600, 600}, {700, 700}); },
                        [](HWND) {
                            platform::injectMouseClick(platform::MouseButton::Left, 650, 650);
                            platform::injectMouseClick(platform::MouseButton::Left, 650, 650);
                        }});
            dialog.DoModal();
            platform::setCommonDialogResponder(previous);
            std::filesystem::remove(path);
            if (OpenClipboard(first.handle)) {
                EmptyClipboard();
                CloseClipboard();
            }
            return true;
        }();
        (void)warmed;
        OwnerFixture::SetUp();
        scene = makeScene();
        platform::pumpMessages();
    }
    void TearDown() override
    {
        DestroyWindow(scene);
        OwnerFixture::TearDown();
    }
    // A step that comes back at every idle turn until the screen is frozen and shown.
    static std::function<void(HWND)> waitUntilShown(quorvin_test::ScriptOwner& owner, CCatchScreenDlg& dialog)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        return [&owner, &dialog, deadline](HWND window) {
            if (dialog.m_waiting && std::chrono::steady_clock::now() < deadline) {
                --owner.next;
                return;
            }
            ASSERT_FALSE(dialog.m_waiting) << "the screen was never grabbed";
            EXPECT_TRUE(IsWindowVisible(window));
        };
    }
    static void drag(POINT from, POINT to)
    {
        platform::injectMouseButton(platform::MouseButton::Left, true, from.x, from.y);
        platform::injectMouseMove(to.x, to.y);
        platform::injectMouseButton(platform::MouseButton::Left, false, to.x, to.y);
    }
    HWND scene = nullptr;
};

} // namespace

TEST_F(CatchScreenFixture, ADragSelectsHandlesResizeAndADoubleClickSavesTheSelectionBetweenWhiteBands)
{
    const std::string path = (std::filesystem::path(testing::TempDir()) / "capture-drag.bmp").string();
    std::filesystem::remove(path);
    auto previous = platform::setCommonDialogResponder([&](HWND fileDialog, const std::string& kind) {
        EXPECT_EQ(kind, "save");
        SetDlgItemText(fileDialog, platform::commondialog::kFileName, path.c_str());
        return IDOK;
    });
    quorvin_test::BoxResponder boxes({IDOK});
    CCatchScreenDlg dialog(ownerWnd());
    dialog.m_grabDelay = 1;
    std::vector<std::string> tips;
    std::vector<CRect> rects;
    owner->play({
        waitUntilShown(*owner, dialog),
        [&](HWND window) {
            RECT tip;
            GetWindowRect(dialog.m_tip.m_hWnd, &tip);
            EXPECT_EQ(tip.left, 10);
            EXPECT_EQ(tip.top, 10);
            tips.push_back(tipText(dialog));
            // The window shows the frozen screen: the scene's colours where the scene was.
            HDC dc = GetDC(window);
            EXPECT_EQ(GetPixel(dc, 250, 200), kLeftColour);
            EXPECT_EQ(GetPixel(dc, 450, 200), kRightColour);
            ReleaseDC(window, dc);
            platform::injectMouseButton(platform::MouseButton::Left, true, 250, 180);
            platform::injectMouseMove(400, 260);
        },
        [&](HWND window) {
            // The button is held: the information box beside the pointer, no tip.
            EXPECT_FALSE(IsWindowVisible(dialog.m_tip.m_hWnd));
            HBITMAP corner = cornerOf(window, 640, 480);
            EXPECT_TRUE(quorvin_test::matchesGolden(corner, "capture-dragging"));
            DeleteObject(corner);
            platform::injectMouseButton(platform::MouseButton::Left, false, 400, 260);
        },
        [&](HWND window) {
            rects.push_back(dialog.m_tracker.m_rect);
            tips.push_back(tipText(dialog));
            EXPECT_TRUE(IsWindowVisible(dialog.m_tip.m_hWnd));
            HBITMAP corner = cornerOf(window, 640, 480);
            EXPECT_TRUE(quorvin_test::matchesGolden(corner, "capture-selected"));
            DeleteObject(corner);
            // The bottom-right handle lies inside the corner; dragged 20 pixels further out.
            drag({397, 257}, {417, 277});
        },
        [&](HWND) {
            rects.push_back(dialog.m_tracker.m_rect);
            // Outside the selection a press neither starts a new one nor moves the old one.
            drag({600, 420}, {650, 460});
        },
        [&](HWND) {
            rects.push_back(dialog.m_tracker.m_rect);
            platform::injectMouseClick(platform::MouseButton::Left, 300, 220);
            platform::injectMouseClick(platform::MouseButton::Left, 300, 220);
        },
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    platform::setCommonDialogResponder(previous);
    ASSERT_EQ(tips.size(), 2u);
    EXPECT_EQ(tips[0], unbroken(stringText(10433, "quote", "?")));
    EXPECT_EQ(tips[1], unbroken(stringText(10435, "quote", "?")));
    EXPECT_NE(tips[1].find("·截取范围内双击鼠标左键保存图像，结束操作·点击鼠标右键重新选择"), std::string::npos);
    ASSERT_EQ(rects.size(), 3u);
    EXPECT_EQ(rects[0], CRect(251, 181, 400, 260)) << "the selection starts one pixel in";
    EXPECT_EQ(rects[1], CRect(251, 181, 420, 280));
    EXPECT_EQ(rects[2], rects[1]);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "保存完毕");
    EXPECT_EQ(boxes.boxes[0].caption, "提示");

    // The file: the 169 x 99 selection with 25 white rows above and below, bottom-up, 24 bits.
    std::ifstream in(path, std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const int width = 169, height = 99 + 50;
    const uint32_t row = ((width * 24 + 31) / 32) * 4;
    ASSERT_EQ(file.size(), 54 + row * height);
    EXPECT_EQ(file.substr(0, 2), "BM");
    EXPECT_EQ(little(file, 2, 4), file.size());
    EXPECT_EQ(little(file, 10, 4), 54u);
    EXPECT_EQ(little(file, 14, 4), 40u);
    EXPECT_EQ(little(file, 18, 4), uint32_t(width));
    EXPECT_EQ(little(file, 22, 4), uint32_t(height));
    EXPECT_EQ(little(file, 28, 2), 24u);
    const auto pixel = [&](int x, int y) { // y counted from the top of the picture
        const size_t at = 54 + size_t(height - 1 - y) * row + size_t(x) * 3;
        return RGB(uint8_t(file[at + 2]), uint8_t(file[at + 1]), uint8_t(file[at]));
    };
    EXPECT_EQ(pixel(0, 0), RGB(255, 255, 255));
    EXPECT_EQ(pixel(width - 1, 24), RGB(255, 255, 255));
    EXPECT_EQ(pixel(0, 25), kLeftColour) << "screen (251, 181) is in the scene's left half";
    EXPECT_EQ(pixel(width - 1, 25), kRightColour) << "screen (419, 181)";
    EXPECT_EQ(pixel(10, height - 1), RGB(255, 255, 255));

    // The clipboard holds its own copy of the same picture.
    ASSERT_TRUE(OpenClipboard(owner->handle));
    auto held = HBITMAP(GetClipboardData(CF_BITMAP));
    ASSERT_NE(held, nullptr);
    BITMAP shape{};
    GetObject(held, sizeof shape, &shape);
    EXPECT_EQ(shape.bmWidth, width);
    EXPECT_EQ(shape.bmHeight, height);
    EmptyClipboard();
    CloseClipboard();
    std::filesystem::remove(path);
}

TEST_F(CatchScreenFixture, EscapeFirstTakesTheSelectionAwayAndThenEndsAndARightClickClearsIt)
{
    CCatchScreenDlg dialog(ownerWnd());
    dialog.m_grabDelay = 1;
    std::vector<int> selected;
    std::vector<std::string> tips;
    owner->play({
        waitUntilShown(*owner, dialog),
        [&](HWND) { drag({300, 200}, {360, 250}); },
        [&](HWND) {
            selected.push_back(dialog.m_selected);
            platform::injectMouseClick(platform::MouseButton::Right, 700, 500);
        },
        [&](HWND) {
            selected.push_back(dialog.m_selected);
            drag({300, 200}, {360, 250});
        },
        [&](HWND) { platform::injectKeyPress(VK_ESCAPE); },
        [&](HWND window) {
            selected.push_back(dialog.m_selected);
            tips.push_back(tipText(dialog));
            EXPECT_TRUE(IsWindow(window)) << "the first Escape keeps the capture open";
            platform::injectKeyPress(VK_RETURN); // Enter does nothing
        },
        [&](HWND) { platform::injectKeyPress(VK_ESCAPE); },
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(selected, (std::vector<int>{1, 0, 0}));
    EXPECT_EQ(tips, (std::vector<std::string>{unbroken(stringText(10433, "quote", "?"))}));
}

TEST(CatchScreenLayout, TheInformationBoxFlipsAtTheRightAndTopEdgesAndBandsGrowPerLine)
{
    const struct {
        POINT cursor;
        RECT box;
    } cases[] = {
        {{500, 400}, {503, 301, 556, 397}},  // above and to the right
        {{1900, 400}, {1844, 301, 1897, 397}}, // 1900 + 50 reaches 1920: to the left
        {{500, 96}, {503, 99, 556, 195}},    // 96 is not below six lines: under the pointer
        {{500, 97}, {503, -2, 556, 94}},
    };
    for (const auto& c : cases) {
        const RECT box = messageBoxPlace(c.cursor, 50, 16, 1920);
        EXPECT_EQ(CRect(box), CRect(c.box)) << c.cursor.x << "," << c.cursor.y;
    }
    EXPECT_EQ(pictureBandHeight(0, 100), 25);
    EXPECT_EQ(pictureBandHeight(99, 100), 25);
    EXPECT_EQ(pictureBandHeight(200, 100), 75);
}
