// The two message boxes of the logins (a Level-2 session closed by the server, a failed manual
// reconnect) on a real X server (Xvfb): the screen shows what the headless render gives, and that
// render is the golden picture the login tests compare the engine's boxes with.
#include "DisplayTestSupport.h"
#include "GoldenImage.h"
#include "platform/headless.h"
#include "platform/winctrl.h"

using namespace quorvin_test;

namespace {

::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new DisplayEnvironment);

} // namespace

TEST(TradeBoxDisplayTest, TheLoginBoxesShowTheirGoldenPicturesOnScreen)
{
    const struct {
        const char* text;
        const char* golden;
    } boxes[] = {
        {"当前的Level2账号已在异地登陆，您已被强制下线！", "level2_forced_offline_box"},
        {"nosuch服务器连接失败！", "manual_reconnect_failed_box"},
    };
    for (const auto& box : boxes) {
        int shown = 0;
        platform::MessageBoxResponder previous =
            platform::setMessageBoxResponder([&](const platform::MessageBoxRequest& request) {
                ++shown;
                expectScreenIsTheRender(request.box, box.golden);
                HBITMAP render = platform::renderWindow(request.box);
                EXPECT_TRUE(matchesGolden(render, box.golden));
                DeleteObject(render);
                return IDOK;
            });
        EXPECT_EQ(MessageBox(nullptr, box.text, "提示", MB_OK), IDOK);
        platform::setMessageBoxResponder(previous);
        EXPECT_EQ(shown, 1) << box.golden;
    }
}
