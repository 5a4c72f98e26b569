// The contact dialog of the crash uploader on a real X display (an Xvfb of its own): it shows as
// its headless render, and the typed contact reaches the report through "提交", clicked with XTest.
#include <gtest/gtest.h>

#include "DisplayTestSupport.h"
#include "UploadInfoDialog.h"

namespace {
const auto* kDisplay = ::testing::AddGlobalTestEnvironment(new quorvin_test::DisplayEnvironment);
}

TEST(UploadInfoOnScreen, ShowsAsRenderedAndSubmitsWhatWasTyped)
{
    CUploadInfoDlg dialog;
    ASSERT_TRUE(dialog.CreateShown());
    quorvin_test::expectScreenIsTheRender(dialog.m_hWnd, "upload_info");
    ::SetDlgItemText(dialog.m_hWnd, 1008, "zhang");
    RECT button{};
    ::GetWindowRect(::GetDlgItem(dialog.m_hWnd, CUploadInfoDlg::kSubmitId), &button);
    quorvin_test::xMove((button.left + button.right) / 2, (button.top + button.bottom) / 2);
    quorvin_test::xButton(1, true);
    quorvin_test::xButton(1, false);
    EXPECT_TRUE(quorvin_test::runUntil([&] { return dialog.contact().user == "zhang"; }));
    dialog.DestroyWindow();
}
