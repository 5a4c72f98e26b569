// The trading panels as the main window docks them and the trading windows they open, in the
// product's skin, rendered headless and compared with their golden pictures: the skin library's
// frame, fields, buttons, check boxes, labels and lists, every text whole.
#include "AccountFixture.h"
#include "BasketWindow.h"
#include "CombineWindow.h"
#include "ConditionalWindow.h"
#include "FundPanel.h"
#include "FuturesPanel.h"
#include "GoldenImage.h"
#include "SkinnedLook.h"
#include "QuoteServerFixture.h"
#include "TradePanel.h"
#include "engine/TradeBizEngine.h"
#include "platform/afxcmn.h"
#include "platform/headless.h"
#include "trading/IBasketRecords.h"
#include "trading/IBasketTrade.h"
#include "trading/ICombineTrade.h"
#include "trading/IMxDSEngine.h"
#include "trading/IPrependOrder.h"

#include <chrono>
#include <functional>
#include <thread>
#include <string>
#include <vector>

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

class TradingLookTest : public AccountFixture {
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        skin = std::make_unique<SkinnedLook>();
        ASSERT_TRUE(skin->on());
    }
    void TearDown() override
    {
        skin.reset();
        AccountFixture::TearDown();
    }
    // The window whole, caption and frame too, against its golden picture.
    static bool looksLike(HWND window, const char* golden, bool frame)
    {
        platform::pumpMessages();
        HBITMAP render = platform::renderWindow(window, frame);
        const bool matched = quorvin_test::matchesGolden(render, golden);
        ::DeleteObject(render);
        return matched;
    }
    std::unique_ptr<SkinnedLook> skin;
};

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
        EXPECT_TRUE(looksLike(panel->m_hWnd, test.golden, false));
        ::DestroyWindow(panel->m_hWnd);
    }
    ::DestroyWindow(area);
}

// With the quote server on the channels: the stocks are named from its table of securities.
class TradingWindowsLookTest : public WithQuoteServer<TradingLookTest> {};

TEST_F(TradingWindowsLookTest, TheTradingWindowsShowTheirGoldenPictures)
{
    {
        std::lock_guard<std::mutex> guard(counter.account().lock);
        counter.account().marketPrices["600000"] = 122.0;
        counter.account().marketPrices["000001"] = 12.5;
    }
    ASSERT_NE(channels->openQuoteConnection(), 0);
    StockUserInfo info;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline && !engine.LookupStockInfo("000001", 6, 0x1000, &info, 0))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_NE(info.text[0], '\0') << "the table of securities arrived";
    IAccount* account = loggedInAccount();
    ASSERT_EQ(account->GetLoginResult(), 1);
    ASSERT_EQ(account->GetTradeDataCore()->Refresh(kDataFund, 1), 1);

    // The basket window as it opens on an account without baskets (the baskets of the run's
    // other cases go first: their database stays in the run).
    IBasketTradeMng* baskets = account->GetBasketTradeMng();
    ASSERT_NE(baskets, nullptr);
    ASSERT_NE(baskets->GetBasketList(), nullptr);
    std::vector<std::string> names;
    for (int index = 0; index < baskets->GetBasketList()->GetCount(); ++index)
        names.push_back(baskets->GetBasketList()->GetAt(index)->GetBasketName());
    for (const std::string& name : names)
        baskets->DeleteBasket(name.c_str());
    {
        brokerlink::CBasketWindow window(account);
        ASSERT_TRUE(window.CreateWindowOf(nullptr));
        EXPECT_TRUE(looksLike(window.m_hWnd, "basket_window", true));
        window.DestroyWindow();
    }

    // The conditional-order window with a stop-loss order placed below the last price.
    {
        auto* biz = dynamic_cast<IPrependOrderBiz*>(
            COrderdeskObj::instance()->GetTradeBizEngine()->GetPrependOrderBiz(account));
        brokerlink::CConditionalWindow window(account, biz);
        ASSERT_TRUE(window.CreateWindowOf(nullptr));
        window.TakeSecurity("600000", "118.00"); // as the trading panel opens it
        ASSERT_TRUE(window.Place(brokerlink::CConditionalWindow::StopLoss, "600000", "118.00", "100"))
            << window.Status();
        EXPECT_TRUE(looksLike(window.m_hWnd, "conditional_window", true));
        window.DestroyWindow();
    }

    // The combination window with a weights combination of two stocks shown.
    {
        using W = brokerlink::CCombineWindow;
        W window(account->GetCombineTradeMng(), account);
        ASSERT_TRUE(window.CreateWindowOf(nullptr));
        ASSERT_TRUE(window.AddCombination("蓝筹", 2)) << window.Status(); // by weights
        auto& combinations = *static_cast<CListCtrl*>(CWnd::FromHandle(::GetDlgItem(window.m_hWnd, W::kCombinations)));
        combinations.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        ::SetFocus(combinations.m_hWnd);
        ASSERT_EQ(window.ShowRows(), 0);
        ASSERT_TRUE(window.AddRow("600000", "1")) << window.Status();
        ASSERT_TRUE(window.AddRow("000001", "3")) << window.Status();
        EXPECT_TRUE(looksLike(window.m_hWnd, "combination_window", true));
        window.DestroyWindow();
    }
}

} // namespace
} // namespace trading
