// The host's message boxes in the skin: the box frame and its buttons have painters while the box
// is shown, the answer comes through, and a box shown afterwards by the platform alone has none.
#include <gtest/gtest.h>

#include "SkinnedMessageBox.h"
#include "platform/headless.h"
#include "platform/winctrl.h"
#include "skin/SkinBase.h"
#include "skin/VeneerApi.h"

namespace {

struct Seen {
    bool frame = false, yes = false, no = false;
};

TEST(SkinnedMessageBox, TheBoxAndItsButtonsAreSkinnedWhileShownAndTheAnswerComesThrough)
{
    ASSERT_EQ(Veneer_LoadSkinResourceFromFolder("skin\\ZelSkins"), 1);
    Seen seen;
    auto previous = platform::setMessageBoxResponder([&seen](const platform::MessageBoxRequest& request) {
        seen.frame = CSkinBase::FromWindow(request.box) != nullptr;
        seen.yes = CSkinBase::FromWindow(GetDlgItem(request.box, IDYES)) != nullptr;
        seen.no = CSkinBase::FromWindow(GetDlgItem(request.box, IDNO)) != nullptr;
        return IDNO;
    });
    EXPECT_EQ(host::SkinnedMessageBox(nullptr, "是否退出程序？", "确认", MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_TRUE(seen.frame);
    EXPECT_TRUE(seen.yes);
    EXPECT_TRUE(seen.no);

    // The hook lives only as long as the call: the platform's own box stays plain.
    seen = Seen{};
    EXPECT_EQ(::MessageBox(nullptr, "text", "caption", MB_YESNO), IDNO);
    EXPECT_FALSE(seen.frame);
    EXPECT_FALSE(seen.yes);
    platform::setMessageBoxResponder(previous);
    UnstallVeneer();
}

} // namespace
