// The message boxes of the logins (a Level-2 session closed by the server, a failed manual
// reconnect) and of the futures orders (the questions before an order with close and open parts,
// a close, a reverse and clearing all, and the outcome and refusal boxes) on a real X server
// (Xvfb): the screen shows what the headless render gives, and that render is the golden
// picture the login and futures tests compare the engine's boxes with.
#include "DisplayTestSupport.h"
#include "GoldenImage.h"
#include "platform/headless.h"
#include "platform/winctrl.h"

using namespace quorvin_test;

namespace {

::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new DisplayEnvironment);

} // namespace

TEST(TradeBoxDisplayTest, TheLoginAndFuturesBoxesShowTheirGoldenPicturesOnScreen)
{
    const UINT question = MB_OKCANCEL | MB_ICONQUESTION, information = MB_OK | MB_ICONINFORMATION;
    const struct {
        const char* text;
        const char* golden;
        UINT type;
    } boxes[] = {
        {"当前的Level2账号已在异地登陆，您已被强制下线！", "level2_forced_offline_box", MB_OK},
        {"nosuch服务器连接失败！", "manual_reconnect_failed_box", MB_OK},
        {"下单：平仓 卖 cu2602 3手 于价格71000,投机\r\n下单：开仓 卖 cu2602 2手 于价格71000,投机\r\n",
         "futures_close_open_question_box", question},
        {"下单：平仓 卖 cu2602 3手 于价格71000,投机\r\n委托成功，委托编号：9002\r\n"
         "下单：开仓 卖 cu2602 2手 于价格71000,投机\r\n委托成功，委托编号：9003\r\n",
         "futures_result_box", information},
        {"下单：平仓 卖 cu2602 2手 于价格71190,投机\r\n", "futures_close_box", question},
        {"下单：平仓 买 m2605 2手 于价格3081,投机\r\n下单：开仓 买 m2605 2手 于价格3081,投机\r\n",
         "futures_reverse_box", question},
        {"是否确认要清仓?", "futures_clear_all_box", question},
        {"无持仓记录！", "futures_no_position_box", information},
        {"当前代码不可平仓，请检查持仓！", "futures_cannot_close_box", information},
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
        EXPECT_EQ(MessageBox(nullptr, box.text, "提示", box.type), IDOK);
        platform::setMessageBoxResponder(previous);
        EXPECT_EQ(shown, 1) << box.golden;
    }
}
