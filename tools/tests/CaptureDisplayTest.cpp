// "截屏" on screen under Xvfb with XTest input: the frozen screen, a drag, a resize by a handle,
// a right click, and the double click whose picture GTK's chooser saves as a BMP file.
#include "DisplayTestSupport.h"

#include <gtk/gtk.h>

#include <filesystem>
#include <fstream>

#include "TestPaths.h"
#include "capture/CatchScreenDlg.h"
#include "platform/headless.h"

using namespace quorvin_test;
using namespace tools;

namespace {

// Fills the whole client area with one colour, so any pixel of the scene has a known value on
// screen and in the saved file.
LRESULT CALLBACK sceneProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        RECT client;
        GetClientRect(window, &client);
        HBRUSH green = CreateSolidBrush(RGB(20, 160, 60));
        FillRect(dc, &client, green);
        DeleteObject(green);
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

// Looks through GTK's top-level windows, since the test holds no handle to the chooser. Returns
// null while none is visible. Freeing the list leaves the windows themselves alone.
GtkFileChooser* shownChooser()
{
    GtkFileChooser* chooser = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* at = windows; at; at = at->next)
        if (GTK_IS_FILE_CHOOSER(at->data) && gtk_widget_get_visible(GTK_WIDGET(at->data)))
            chooser = GTK_FILE_CHOOSER(at->data);
    g_list_free(windows);
    return chooser;
}

void click(unsigned button, int x, int y)
{
    xMove(x, y);
    xButton(button, true);
    xButton(button, false);
}

// Moves through the midpoint with the button held, so the window sees motion during the drag and
// not just its end point.
void drag(int fromX, int fromY, int toX, int toY)
{
    xMove(fromX, fromY);
    xButton(1, true);
    xMove((fromX + toX) / 2, (fromY + toY) / 2);
    xMove(toX, toY);
    xButton(1, false);
}

} // namespace

TEST(CaptureDisplayTest, ADragAResizeAndADoubleClickSaveTheFrozenScreenOnScreen)
{
    const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "capture-display";
    // Clears leftovers of an earlier run, so a shot.bmp found at the end was written by this one.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    WNDCLASS description{};
    description.lpfnWndProc = sceneProcedure;
    description.lpszClassName = "QuorvinCaptureDisplayScene";
    RegisterClass(&description);
    HWND scene = CreateWindowEx(0, "QuorvinCaptureDisplayScene", "scene", WS_POPUP | WS_VISIBLE, 250, 150, 400, 300,
                                nullptr, nullptr, nullptr, nullptr);
    // The capture freezes what is on screen, so the scene must have been painted before the dialog
    // starts.
    ASSERT_TRUE(runUntil([&] { return screenPixel(scene, 200, 150) == RGB(20, 160, 60); }));

    CCatchScreenDlg dialog(CWnd::FromHandle(scene));
    dialog.m_mainWindow = scene;
    std::vector<CRect> rects;
    std::vector<int> selected;
    int stage = 0, ticks = 0;
    bool framed = false;
    const std::string shots = testpaths::buildFolder("/tools-web-shots");
    std::filesystem::create_directories(shots);
    // A state machine called on timer ticks while the modal loop runs. Each call handles one stage
    // and returns; a stage whose condition isn't met yet is tried again on the next tick.
    const std::function<void()> step = [&] {
        // The ticks are counted over the whole run, not per stage: 600 ticks in 30 s is one every
        // 50 ms. Stage 80 switches the guard off.
        if (stage < 80 && ++ticks > 600) { // a failure guard: 30 s of ticks
            ADD_FAILURE() << "stuck at stage " << stage << " file " << std::filesystem::exists(folder / "shot.bmp")
                          << " chooser " << (shownChooser() != nullptr) << " windows " << xViewableWindows();
            stage = 80;
            // Ends the modal loop so that a stuck run returns, with a result that can't be taken
            // for IDOK.
            EndDialog(dialog.m_hWnd, IDABORT);
            return;
        }
        switch (stage) {
        case 0: // the frozen screen is up
            if (dialog.m_hWnd && !dialog.m_waiting && IsWindowVisible(dialog.m_hWnd)) {
                drag(300, 200, 500, 400);
                stage = 1;
            }
            break;
        case 1: // the selection from (301, 201)
            // The input passes through the X server, so the stage waits until the release has
            // arrived before it reads the rectangle.
            if (!dialog.m_buttonHeld && dialog.m_selected) {
                rects.push_back(dialog.m_tracker.m_rect);
                framed = platform::saveScreenshotPng(dialog.m_hWnd, shots + "/capture-selected.png");
                // Grabs 3 pixels inside the corner (500, 400) and moves by 50 both ways, which
                // takes the corner to (550, 450).
                drag(497, 397, 547, 447); // the bottom-right handle
                stage = 2;
            }
            break;
        case 2:
            if (dialog.m_tracker.m_rect != rects.back()) {
                rects.push_back(dialog.m_tracker.m_rect);
                // Lies outside the selection, which shows that a right click clears it from there
                // too.
                click(3, 800, 600);
                stage = 3;
            }
            break;
        case 3: // the right click took it away
            if (!dialog.m_selected) {
                selected.push_back(dialog.m_selected);
                drag(300, 200, 500, 400);
                stage = 4;
            }
            break;
        case 4:
            if (dialog.m_selected && !dialog.m_buttonHeld) {
                // Two clicks on one spot inside the selection make the double click that starts
                // saving.
                click(1, 400, 300);
                click(1, 400, 300);
                stage = 5;
            }
            break;
        case 5: // GTK's chooser: the folder, then the name typed and Enter
            if (GtkFileChooser* chooser = shownChooser()) {
                gtk_file_chooser_set_current_folder(chooser, folder.c_str());
                stage = 6;
            }
            break;
        case 6:
            // Key events go to the window that has the focus, so the name is not set before the
            // chooser holds it.
            if (GtkFileChooser* chooser = shownChooser();
                chooser && xFocusWindowNamed(reinterpret_cast<const char*>(u8"另存为"))) {
                gtk_file_chooser_set_current_name(chooser, "shot.bmp");
                stage = 7;
            }
            break;
        case 7: // Enter in the name field once 保存 takes it (GTK makes it sensitive for the
                // name a moment after it is set; Enter before that does nothing)
            if (GtkFileChooser* chooser = shownChooser()) {
                GtkWidget* accept = gtk_dialog_get_widget_for_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);
                GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(chooser));
                if (accept && gtk_widget_is_sensitive(accept) && focus && GTK_IS_ENTRY(focus)) {
                    xKey("Return", true);
                    xKey("Return", false);
                    stage = 71;
                }
            }
            break;
        case 71: // the chooser goes with that Enter
            if (!shownChooser())
                stage = 75;
            break;
        case 75: // "保存完毕"
            // Waits for the message box to have the focus, or the Return meant for it could land
            // elsewhere.
            if (!shownChooser() && xFocusWindowNamed(reinterpret_cast<const char*>(u8"提示"))) {
                xKey("Return", true);
                xKey("Return", false);
                stage = 80;
            }
            break;
        default:
            break;
        }
    };
    INT_PTR result = 0;
    // DoModal blocks, so the steps have to be driven by a timer from within its loop.
    withTimerSteps(step, [&] { result = dialog.DoModal(); });

    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(framed);
    ASSERT_EQ(rects.size(), 2u);
    // The drag began at (300, 200); the selection starts one pixel further in. The resize then
    // moves the right and bottom edges alone.
    EXPECT_EQ(rects[0], CRect(301, 201, 500, 400));
    EXPECT_EQ(rects[1], CRect(301, 201, 550, 450));
    EXPECT_EQ(selected, std::vector<int>{0});
    std::ifstream in(folder / "shot.bmp", std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // BMP rows are padded to four bytes: 199 pixels take 597 bytes, rounded up to 600.
    const uint32_t row = ((199 * 24 + 31) / 32) * 4;
    // 54 bytes of headers, then 199 rows of picture and 50 of bands: 54 + 600 * 249 = 149454.
    ASSERT_EQ(file.size(), 54 + row * (199 + 50));
    EXPECT_EQ(file.substr(0, 2), "BM");
    // A pixel of the scene in the selection (screen (400, 300), picture row 25 + 99 from the top).
    const size_t at = 54 + size_t(249 - 1 - (25 + 99)) * row + size_t(99) * 3;
    // The file keeps each pixel as blue, green, red, so the bytes are read in reverse.
    EXPECT_EQ(RGB(uint8_t(file[at + 2]), uint8_t(file[at + 1]), uint8_t(file[at])), RGB(20, 160, 60));
    DestroyWindow(scene);
    std::filesystem::remove_all(folder);
}
