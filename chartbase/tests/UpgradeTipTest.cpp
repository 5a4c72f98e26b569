// The upgrade notice run modally from an owner that plays the user: its face (golden), the
// link that ignores, Esc, and the button that starts the launcher.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "ChartbaseTestSupport.h"
#include "TestPaths.h"
#include "chartbase/DlgUpgradeTip.h"
#include "platform/commctrl.h"
#include "platform/headless.h"

namespace {

// The active window during the modal run: the dialog's owner, told each time the dialog's
// queue runs empty; it plays one step per idle message.
struct IdleOwner {
    // The constructor stores the address of this object in the window, so an IdleOwner must stay
    // where it was built.
    HWND window = nullptr;
    std::vector<std::function<void(HWND)>> steps;
    // Index of the next step to play. A test that runs a second dialog with the same owner has to
    // set it back to 0.
    size_t next = 0;

    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        // Null for messages sent during CreateWindowEx, since the pointer is stored only
        // afterwards; those go straight to DefWindowProc.
        auto* self = reinterpret_cast<IdleOwner*>(GetWindowLongPtr(window, GWLP_USERDATA));
        // WM_ENTERIDLE carries the dialog's handle in lParam. The index advances before the step
        // runs, so a step that causes another idle message is not played twice.
        if (self && message == WM_ENTERIDLE && wParam == MSGF_DIALOGBOX && self->next < self->steps.size())
            self->steps[self->next++](reinterpret_cast<HWND>(lParam));
        return DefWindowProc(window, message, wParam, lParam);
    }
    IdleOwner()
    {
        // A window class can be registered only once under a name, while each test may build its
        // own owner.
        static bool registered = false;
        if (!registered) {
            WNDCLASS windowClass;
            windowClass.lpfnWndProc = &IdleOwner::Procedure;
            windowClass.lpszClassName = "UpgradeTipOwner";
            RegisterClass(&windowClass);
            registered = true;
        }
        window = CreateWindowEx(0, "UpgradeTipOwner", "", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400,
                                nullptr, nullptr, nullptr, nullptr);
        SetWindowLongPtr(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        // Run takes no owner argument, so this window has to be the active one for the idle
        // messages to arrive here.
        SetActiveWindow(window);
    }
    ~IdleOwner() { DestroyWindow(window); }
};

// A file that cannot be opened gives an empty string, which is why the golden picture is checked
// for content before the comparison.
std::string readAll(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

void clickCentre(HWND control)
{
    // GetWindowRect gives screen coordinates; a control from x = 100 to 160 is clicked at 130.
    RECT r{};
    GetWindowRect(control, &r);
    platform::injectMouseClick(platform::MouseButton::Left, (r.left + r.right) / 2,
                               (r.top + r.bottom) / 2);
}

} // namespace

TEST(UpgradeTipTest, TheNoticeLooksRightAndIgnoringOrEscEndsItWithCancel)
{
    IdleOwner owner;
    std::string text;
    RECT client{};
    // The step copies text and client size into locals because the dialog's controls can be read
    // only while Run is still going.
    owner.steps = {
        [&](HWND dialog) {
            char buffer[128] = {};
            GetDlgItemText(dialog, CDlgUpgradeTip::kTextId, buffer, sizeof buffer);
            text = buffer;
            GetClientRect(dialog, &client);
            const std::string actual =
                (std::filesystem::temp_directory_path() / "chartbase_upgrade_tip.png").string();
            ASSERT_TRUE(platform::saveWindowPng(dialog, actual, false));
            const std::string golden = testpaths::testData("/golden/upgrade_tip.png");
            // With the variable set, the new picture replaces the golden one before the
            // comparison, so that run compares it with itself.
            if (std::getenv("QUORVIN_UPDATE_GOLDEN") != nullptr)
                std::filesystem::copy_file(actual, golden,
                                           std::filesystem::copy_options::overwrite_existing);
            EXPECT_FALSE(readAll(golden).empty()) << golden;
            EXPECT_TRUE(readAll(actual) == readAll(golden)) << actual << " differs from " << golden;
            clickCentre(GetDlgItem(dialog, CDlgUpgradeTip::kIgnoreId));
        },
    };
    CDlgUpgradeTip notice;
    EXPECT_EQ(notice.Run(), IDCANCEL) << "忽略";
    EXPECT_EQ(text, "当前软件版本较低，请升级最新版本后体验。");
    EXPECT_GT(client.right, client.bottom);

    // The first run left next at 1; without the reset the Esc step would not be played and nothing
    // would end the dialog.
    owner.next = 0;
    owner.steps = {[](HWND) { platform::injectKeyPress(VK_ESCAPE); }};
    CDlgUpgradeTip again;
    EXPECT_EQ(again.Run(), IDCANCEL) << "Esc";

    // Any command of control 4001 ends it the same way, before the normal routing.
    owner.next = 0;
    // The command is posted, not sent, so the dialog's own loop picks it up after this idle step
    // has returned.
    owner.steps = {[](HWND dialog) {
        PostMessage(dialog, WM_COMMAND, MAKEWPARAM(CDlgUpgradeTip::kIgnoreId, 0), 0);
    }};
    CDlgUpgradeTip third;
    EXPECT_EQ(third.Run(), IDCANCEL);
}
