// The trading panels as the main window docks them, rendered headless and compared with their
// golden pictures: the dark look of the other panels (dark fields, buttons and lists, light
// texts), every text whole.
#include "AccountFixture.h"
#include "FundPanel.h"
#include "FuturesPanel.h"
#include "GoldenImage.h"
#include "TradePanel.h"
#include "platform/headless.h"

#include <functional>
#include <string>

namespace trading {
namespace {

// A plain window of the panel area's size stands in for the frame's panel area.
HWND panelArea()
{
    WNDCLASS frameClass{};
    frameClass.lpfnWndProc = ::DefWindowProc;
    frameClass.lpszClassName = "TradingLookTestFrame";
    ::RegisterClass(&frameClass);
    return ::CreateWindowEx(0, "TradingLookTestFrame", "", WS_POPUP, 0, 0, 1200, 400, nullptr, nullptr, nullptr,
                            nullptr);
}

class TradingLookTest : public AccountFixture {};

TEST_F(TradingLookTest, ThePanelsShowTheirGoldenPictures)
{
    HWND area = panelArea();
    ASSERT_NE(area, nullptr);
    ::ShowWindow(area, SW_SHOW);
    struct Case {
        const char* golden;
        std::function<brokerlink::CCounterPanel*()> make;
    };
    const Case cases[] = {
        {"trade_panel", [this] { return new brokerlink::CTradePanel(COrderdeskObj::instance(), &engine); }},
        {"fund_panel", [] { return new brokerlink::CFundPanel(COrderdeskObj::instance()); }},
        {"futures_panel", [] { return new brokerlink::CFuturesPanel(COrderdeskObj::instance()); }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.golden);
        brokerlink::CCounterPanel* panel = test.make(); // deletes itself when its window goes
        ASSERT_TRUE(panel->CreatePanel(CWnd::FromHandle(area)));
        ::MoveWindow(panel->m_hWnd, 0, 0, 1000, 300, TRUE);
        platform::pumpMessages();
        HBITMAP render = platform::renderWindow(panel->m_hWnd, false);
        EXPECT_TRUE(quorvin_test::matchesGolden(render, test.golden));
        ::DeleteObject(render);
        ::DestroyWindow(panel->m_hWnd);
    }
    ::DestroyWindow(area);
}

} // namespace
} // namespace trading
