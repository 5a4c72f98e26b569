// The update dialogs on a real X display (an Xvfb of their own): each shows on the screen as
// its headless render, and XTest's Enter and Escape close none of them.
#include <gtest/gtest.h>

#include "DisplayTestSupport.h"
#include "UpdateDialogs.h"

namespace {

const auto* kDisplay = ::testing::AddGlobalTestEnvironment(new quorvin_test::DisplayEnvironment);

void pressAndRelease(const char* key)
{
    quorvin_test::xKey(key, true);
    quorvin_test::xKey(key, false);
}

void showAndPress(CUpdateDialogBase& dialog, const std::string& name, const std::string& title)
{
    ASSERT_TRUE(dialog.CreateShown());
    quorvin_test::expectScreenIsTheRender(dialog.m_hWnd, name);
    ASSERT_TRUE(quorvin_test::xFocusWindowNamed(title));
    pressAndRelease("Return");
    pressAndRelease("Escape");
    // The keys have arrived once the window has had the focus and its messages ran.
    quorvin_test::runUntil([&] { return ::GetFocus() != nullptr && ::IsChild(dialog.m_hWnd, ::GetFocus()); });
    platform::pumpMessages();
    EXPECT_TRUE(::IsWindowVisible(dialog.m_hWnd)) << name;
    dialog.DestroyWindow();
}

} // namespace

TEST(UpdateDialogsOnScreen, EachShowsAsRenderedAndKeysCloseNone)
{
    CAskUserDlg forced;
    forced.SetTexts("更新内容：\r\n1. 行情表格刷新更快\r\n2. 修正若干问题\r\n",
                    "由于新版本有较大更新，当前版本将不能正常使用，必须进行升级。当前版本:3.5.6.9  即将升级至3.5.7.0");
    showAndPress(forced, "update_ask_forced", reinterpret_cast<const char*>(u8"检测到可升级版本"));

    CAskUserNewDlg optional;
    optional.SetTexts("更新内容：\r\n1. 行情表格刷新更快\r\n", "当前版本:3.5.6.9  即将升级至3.5.7.0");
    showAndPress(optional, "update_ask_optional", reinterpret_cast<const char*>(u8"自动升级"));

    CUpdateEndDlg end;
    end.SetTexts("升级文件下载完成", "点击确定开始安装新版本");
    showAndPress(end, "update_end", reinterpret_cast<const char*>(u8"自动升级"));
}
