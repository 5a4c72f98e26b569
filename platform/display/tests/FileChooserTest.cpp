// On screen a file dialog is GTK's own chooser; the drawn dialog takes the chosen file
// through its checks and hands back the path.
#include <filesystem>
#include <fstream>

#include "DisplayTestSupport.h"
#include "TestFolder.h"
#include "TestWindow.h"
#include "platform/commdlg.h"

using namespace quorvin_test;

namespace {
::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new DisplayEnvironment);
}

TEST(FileChooserTest, AFileChosenInGtksChooserComesBackAsTheDialogsAnswer)
{
    TestFolder folder;
    std::filesystem::create_directories(folder.path() / "data");
    std::ofstream(folder.path() / "data" / "quotes.txt") << "600000\n";
    TestWindow owner;
    createTestWindow(owner, WS_POPUP | WS_VISIBLE, 0, 0, 200, 100);

    char file[1024] = {};
    std::string start = folder.path().string();
    OPENFILENAME request{};
    request.lStructSize = sizeof request;
    request.hwndOwner = owner.handle;
    request.lpstrFilter = "All files\0*.*\0\0";
    request.lpstrFile = file;
    request.nMaxFile = sizeof file;
    request.lpstrInitialDir = start.c_str();
    request.lpstrTitle = "打开行情文件"; // GBK here; the chooser's title is its UTF-8 form
    request.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;

    // The user: once the chooser is up, Ctrl+L, the relative path, Enter.
    bool typed = false;
    UINT_PTR timer = SetTimer(nullptr, 0, 50, nullptr);
    static std::function<void()>* step = nullptr;
    step = new std::function<void()>([&] {
        if (typed || !xFocusWindowNamed(reinterpret_cast<const char*>(u8"打开行情文件")))
            return;
        typed = true;
        xKey("Control_L", true);
        xKey("l", true);
        xKey("l", false);
        xKey("Control_L", false);
        xType("data/quotes.txt");
        xKey("Return", true);
        xKey("Return", false);
    });
    HHOOK hook = SetWindowsHookEx(
        WH_GETMESSAGE,
        [](int code, WPARAM wParam, LPARAM lParam) -> LRESULT {
            auto* message = reinterpret_cast<MSG*>(lParam);
            if (code >= 0 && message->message == WM_TIMER && !message->hwnd && step)
                (*step)();
            return CallNextHookEx(nullptr, code, wParam, lParam);
        },
        nullptr, GetCurrentThreadId());
    BOOL chosen = GetOpenFileName(&request);
    UnhookWindowsHookEx(hook);
    KillTimer(nullptr, timer);
    delete step;
    step = nullptr;
    EXPECT_TRUE(typed);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(std::filesystem::path(file).lexically_normal(),
              (folder.path() / "data" / "quotes.txt").lexically_normal());
    DestroyWindow(owner.handle);
}
