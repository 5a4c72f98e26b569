// "字体放大" on the installed configuration: the stored level checked and focused, OK posting
// the diagrams' notice even without a change, Cancel changing nothing; the tip edit jumping
// between its parent's top corners over its bitmap.
#include <gtest/gtest.h>

#include "datacenter/MessageRecords.h"
#include "GoldenImage.h"
#include "OwnerFixture.h"
#include "SettingsWarmUp.h"
#include "WindowHostRecorder.h"
#include "config/IFontCfg.h"
#include "config/IMxInterfaceMng.h"
#include "lang/ILexipack.h"
#include "modhost/IModulePluginMgr.h"
#include "settings/FontScaleSettingDlg.h"
#include "SundryServices.h"

using namespace tools;

namespace {

// Runs each test against the real configuration object, so the font level is shared state: it is
// remembered before a test changes it and put back afterwards. The recording host keeps the
// linkages the dialogs send, for the tests to count.
struct FontScaleFixture : tools_test::OwnerFixture {
    void SetUp() override
    {
        // The sheet loads the language and skin modules that change how every later window looks.
        tools_test::warmUpSettingsSheet();
        warmUpOnce<CFontScaleSettingDlg>();
        OwnerFixture::SetUp();
        host = std::make_unique<tools_test::RecordingHost>(false);
        IMxInterfaceMng* config = configuration();
        ASSERT_NE(config, nullptr);
        fonts = config->GetFont();
        ASSERT_NE(fonts, nullptr);
        // Taken before any test body runs, since each test may set a level of its own.
        levelAtStart = fonts->GetScaleLevel();
    }
    void TearDown() override
    {
        // Restored first, while the host and the owner window still exist.
        fonts->SetScaleLevel(levelAtStart);
        host.reset();
        OwnerFixture::TearDown();
    }
    std::unique_ptr<tools_test::RecordingHost> host;
    IMxFont* fonts = nullptr;
    int levelAtStart = 0;
};

} // namespace

TEST_F(FontScaleFixture, TheStoredLevelIsCheckedAndOkPostsTheNoticeEvenWithoutAChange)
{
    // Level 2 belongs to the largest button. Storing it before the dialog is built makes the check
    // and the focus below come from the configuration.
    fonts->SetScaleLevel(2);
    CFontScaleSettingDlg dialog(ownerWnd());
    bool largestChecked = false, largestFocused = false;
    std::string caption;
    // The step runs while DoModal is inside its loop, so what it sees is kept in locals and
    // compared after the dialog has closed.
    owner->play({[&](HWND d) {
        largestChecked = ::IsDlgButtonChecked(d, kFontScaleLargestId) == BST_CHECKED;
        largestFocused = ::GetFocus() == ::GetDlgItem(d, kFontScaleLargestId);
        char text[64] = {};
        ::GetWindowText(d, text, sizeof text);
        caption = text;
        // Drawn before OK is pressed, because the window is gone once the dialog ends.
        HBITMAP picture = platform::renderWindow(d, true);
        EXPECT_TRUE(quorvin_test::matchesGolden(picture, "font-scale"));
        DeleteObject(picture);
        ::SendMessage(d, WM_COMMAND, MAKEWPARAM(kFontScaleOkId, BN_CLICKED), 0);
    }});
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(largestChecked);
    EXPECT_TRUE(largestFocused);
    EXPECT_EQ(caption, "字体放大");
    // The level is still 2, yet exactly one linkage was recorded: the notice does not depend on a
    // change.
    EXPECT_EQ(fonts->GetScaleLevel(), 2);
    ASSERT_EQ(host->linkages.size(), 1u);
    EXPECT_EQ(host->linkages[0].message, 10003);
    EXPECT_EQ(host->linkages[0].post, 1);
    EXPECT_EQ(host->param(0, "diagram_msg_id"), "1029");
}

TEST_F(FontScaleFixture, ARadioButtonChoosesTheLevelAndCancelKeepsTheStoredOne)
{
    // The rows build on each other. From 0, middle with OK stores 1; largest with Cancel must
    // leave that 1; normal with OK returns to 0. Reordering them changes the expected levels.
    fonts->SetScaleLevel(0);
    const struct {
        int button, level;
        bool ok;
    } cases[] = {{kFontScaleMiddleId, 1, true}, {kFontScaleLargestId, 1, false}, {kFontScaleNormalId, 0, true}};
    for (const auto& c : cases) {
        CFontScaleSettingDlg dialog(ownerWnd());
        owner->play({[&](HWND d) {
            // BM_CLICK checks the button and notifies the dialog as a user's click would; setting
            // the check mark alone would send no notice.
            HWND button = ::GetDlgItem(d, c.button);
            ::SendMessage(button, BM_CLICK, 0, 0);
            ::SendMessage(d, WM_COMMAND, MAKEWPARAM(c.ok ? kFontScaleOkId : kFontScaleCancelId, BN_CLICKED), 0);
        }});
        EXPECT_EQ(dialog.DoModal(), c.ok ? IDOK : IDCANCEL);
        EXPECT_EQ(fonts->GetScaleLevel(), c.level) << c.button;
    }
    // Three dialogs ran and two ended with OK, hence two linkages.
    EXPECT_EQ(host->linkages.size(), 2u) << "Cancel posts nothing";
}

TEST_F(FontScaleFixture, TheTipEditJumpsBetweenTheTopCornersOverItsBitmap)
{
    // The parent spans the whole screen width, so the right-hand position can be worked out from
    // this number.
    const int screen = ::GetSystemMetrics(SM_CXSCREEN);
    HWND parent = ::CreateWindowEx(0, "Static", "", WS_POPUP | WS_VISIBLE, 0, 0, screen, 120, nullptr, nullptr, nullptr, nullptr);
    CTipEdit tip;
    ASSERT_TRUE(tip.Create(ES_MULTILINE | ES_READONLY | WS_CHILD | WS_VISIBLE, CRect(10, 10, 170, 70), CWnd::FromHandle(parent), 100));
    auto* language = static_cast<ILexipack*>(IModulePluginMgr::getInstance()->GetServiceObject("Lexipack.CLexipack", nullptr));
    ASSERT_NE(language, nullptr);
    HBITMAP bitmap = HBITMAP(language->GetImage(3153, IMAGE_BITMAP, 0, 0, 0));
    ASSERT_NE(bitmap, nullptr);
    tip.AttachBitmap(bitmap);
    ::SetWindowText(tip.m_hWnd, "按住鼠标左键拖动选择截图区域");
    const auto place = [&] {
        // The window rectangle is in screen coordinates and is mapped to the parent's. A RECT
        // passes as two points, hence the count of 2.
        RECT r;
        ::GetWindowRect(tip.m_hWnd, &r);
        ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
        return std::pair{int(r.left), int(r.top)};
    };
    HBITMAP picture = platform::renderWindow(tip.m_hWnd, false);
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "tip-edit"));
    DeleteObject(picture);
    // The tip starts at the left corner and the first move leaves it there; the second sends it
    // right, the third back. It is 160 wide, so with a 1024 pixel screen it stands at 844 and ends
    // at 1004, 20 short of the edge.
    const std::pair<int, int> expected[] = {{10, 10}, {screen - 180, 10}, {10, 10}};
    for (const auto& at : expected) {
        ::SendMessage(tip.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
        EXPECT_EQ(place(), at);
    }
    tip.DestroyWindow();
    ::DestroyWindow(parent);
}
