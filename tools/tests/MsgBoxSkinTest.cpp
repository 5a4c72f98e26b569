// The tools plug-in's message box as the running client shows it, with the skin and the host's
// hook that skins every captioned dialog as it first shows: the box keeps its own face, text
// and icon (under the skin's dialog painter it was a 提示 box with no text, as after 自选股管理's
// 导出).
#include <gtest/gtest.h>

#include <memory>

#include "ClientLook.h"
#include "GoldenImage.h"
#include "MsgBox.h"
#include "Scripted.h"
#include "SundryObj.h"
#include "platform/headless.h"
#include "skin/SkinBase.h"


namespace {

TEST(MsgBoxSkin, TheBoxShowsItsTextWithTheHostsDialogSkinOn)
{
    auto owner = std::make_unique<quorvin_test::ScriptOwner>();
    quorvin_test::ClientLook look;
    ASSERT_TRUE(look.on());
    const tools::MessageBoxRequest request = tools::makeMessageBoxRequest(
        "行情数据下载完成。\r\n是否立即刷新当前页面？", nullptr, 0x40 | 0, "Quorvin");
    bool unskinned = false, matched = false;
    owner->play({[&](HWND box) {
        unskinned = CSkinBase::FromWindow(box) == nullptr;
        HBITMAP picture = platform::renderWindow(box, true);
        matched = quorvin_test::matchesGolden(picture, "msgbox_information");
        DeleteObject(picture);
        platform::injectKeyPress(VK_ESCAPE);
    }});
    EXPECT_EQ(tools::runMsgBox(owner->handle, request), IDCANCEL);
    EXPECT_TRUE(unskinned) << "the box keeps the skin off";
    EXPECT_TRUE(matched) << "the box as it draws itself: icon, both lines and its OK button";
}

} // namespace
