// The stock panel as a trader uses it, on the trading library against the counter peer and
// its quote server (headless): the price field takes the quote of the security in the code
// field (the ask for a buy, the bid for a sale) and takes it again when the security changes,
// a typed price stays, and every order is asked in "委托确认" first unless "下单免确认" is
// checked.
#include "AccountFixture.h"
#include "ConditionalWindow.h"
#include "FundPanel.h"
#include "GoldenImage.h"
#include "QuoteServerFixture.h"
#include "SkinnedLook.h"
#include "TradePanel.h"
#include "programmes/ExcelRWFile.h"
#include "platform/afxcmn.h"
#include "platform/headless.h"
#include "platform/winctrl.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <vector>
#include <functional>
#include <map>
#include <algorithm>
#include <string>
#include <thread>

namespace trading {
namespace {

class TradePanelTest : public WithQuoteServer<AccountFixture> {
protected:
    void SetUp() override
    {
        WithQuoteServer<AccountFixture>::SetUp();
        {
            std::lock_guard<std::mutex> guard(counter.account().lock);
            counter.account().marketPrices["600000"] = 122.0;
            counter.account().marketPrices["000001"] = 12.5;
        }
        ASSERT_NE(channels->openQuoteConnection(), 0);
        WNDCLASS frameClass{};
        frameClass.lpfnWndProc = ::DefWindowProc;
        frameClass.lpszClassName = "TradePanelTestFrame";
        ::RegisterClass(&frameClass);
        area = ::CreateWindowEx(0, "TradePanelTestFrame", "", WS_POPUP, 0, 0, 1200, 400, nullptr, nullptr, nullptr,
                                nullptr);
        panel = new brokerlink::CTradePanel(COrderdeskObj::instance(), &engine); // deletes itself with its window
        ASSERT_TRUE(panel->CreatePanel(CWnd::FromHandle(area)));
    }
    void TearDown() override
    {
        if (panel && panel->m_hWnd)
            ::DestroyWindow(panel->m_hWnd);
        ::DestroyWindow(area);
        WithQuoteServer<AccountFixture>::TearDown();
    }
    std::string field(UINT id)
    {
        char text[64] = {};
        ::GetDlgItemText(panel->m_hWnd, static_cast<int>(id), text, sizeof text);
        return text;
    }
    // Pumps the panel's messages until the price field shows the text (the quotes come on the
    // engine's thread).
    bool priceShows(const std::string& price)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (field(brokerlink::CTradePanel::kPrice) != price && std::chrono::steady_clock::now() < until) {
            platform::pumpMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return field(brokerlink::CTradePanel::kPrice) == price;
    }
    HWND area = nullptr;
    brokerlink::CTradePanel* panel = nullptr;
};

TEST_F(TradePanelTest, ThePriceIsTheQuotesAndEveryOrderIsConfirmed)
{
    // The product's skin, with captioned dialogs (the box among them) skinned as they show.
    SkinnedLook skin;
    ASSERT_TRUE(skin.on());
    ASSERT_TRUE(panel->LogIn("100001", "123456")) << panel->Status();
    EXPECT_TRUE(priceShows("122.01")) << "600000's ask (the quote's last 122.00): " << field(brokerlink::CTradePanel::kPrice);
    EXPECT_EQ(panel->QuotedPrice(false), "121.99") << "its bid";

    ::SetDlgItemText(panel->m_hWnd, brokerlink::CTradePanel::kCode, "000001");
    EXPECT_TRUE(priceShows("12.51")) << "another security: its own quote";
    ::SetDlgItemText(panel->m_hWnd, brokerlink::CTradePanel::kCode, "600000");
    EXPECT_TRUE(priceShows("122.01"));
    ::SetDlgItemText(panel->m_hWnd, brokerlink::CTradePanel::kAmount, "200");

    struct Step {
        const char* what;
        bool buy;
        const char* typedPrice; // null: the quote's
        bool skip;
        int answer;              // of the box; 0: no box expected
        std::string confirmed;   // the box's text
        bool placed;
        double orderPrice;
    };
    const std::string account = "资金账号：100001\r\n证券：600000 浦发银行"; // the name of the code table
    const Step steps[] = {
        {"a buy, cancelled in the box", true, nullptr, false, IDCANCEL,
         account + "\r\n方向：买入\r\n价格：122.01\r\n数量：200\r\n\r\n确认提交该委托吗？", false, 0},
        {"a buy at the ask, confirmed", true, nullptr, false, IDOK,
         account + "\r\n方向：买入\r\n价格：122.01\r\n数量：200\r\n\r\n确认提交该委托吗？", true, 122.01},
        {"a sale at the bid", false, nullptr, false, IDOK,
         account + "\r\n方向：卖出\r\n价格：121.99\r\n数量：200\r\n\r\n确认提交该委托吗？", true, 121.99},
        {"a typed price stays", true, "120.50", false, IDOK,
         account + "\r\n方向：买入\r\n价格：120.50\r\n数量：200\r\n\r\n确认提交该委托吗？", true, 120.50},
        {"no box when skipped", true, "120.40", true, 0, "", true, 120.40},
        {"a price field emptied: a sale at the bid", false, "", false, IDOK,
         account + "\r\n方向：卖出\r\n价格：121.99\r\n数量：200\r\n\r\n确认提交该委托吗？", true, 121.99},
        {"then the field follows the quotes again", true, nullptr, false, IDOK,
         account + "\r\n方向：买入\r\n价格：122.01\r\n数量：200\r\n\r\n确认提交该委托吗？", true, 122.01},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.typedPrice)
            ::SetDlgItemText(panel->m_hWnd, brokerlink::CTradePanel::kPrice, step.typedPrice);
        ::CheckDlgButton(panel->m_hWnd, brokerlink::CTradePanel::kSkipConfirm, step.skip ? BST_CHECKED : BST_UNCHECKED);
        int boxes = 0;
        std::string text, title;
        platform::MessageBoxResponder previous =
            platform::setMessageBoxResponder([&](const platform::MessageBoxRequest& request) {
                ++boxes;
                text = request.text;
                title = request.caption;
                if (step.answer == IDOK && !step.typedPrice && step.buy) {
                    // The box as it shows, in the skin: account, security, direction, price and
                    // amount whole.
                    HBITMAP render = platform::renderWindow(request.box);
                    EXPECT_TRUE(quorvin_test::matchesGolden(render, "order_confirmation_box"));
                    ::DeleteObject(render);
                }
                return step.answer;
            });
        size_t ordersBefore = 0;
        {
            std::lock_guard<std::mutex> guard(counter.account().lock);
            ordersBefore = counter.account().orders.size();
        }
        EXPECT_EQ(panel->PlaceFromFields(step.buy), step.placed) << panel->Status();
        platform::setMessageBoxResponder(previous);
        EXPECT_EQ(boxes, step.answer ? 1 : 0);
        if (step.answer) {
            EXPECT_EQ(title, "委托确认");
            EXPECT_EQ(text, step.confirmed);
        }
        std::lock_guard<std::mutex> guard(counter.account().lock);
        ASSERT_EQ(counter.account().orders.size(), ordersBefore + (step.placed ? 1 : 0));
        if (step.placed) {
            EXPECT_NEAR(counter.account().orders.back().price, step.orderPrice, 1e-9);
            EXPECT_EQ(counter.account().orders.back().amount, 200);
        }
    }
}

// The counter's price texts as the order list shows them.
TEST(ShownPrice, ZerosPastTheSecondDecimalGo)
{
    const std::pair<const char*, const char*> cases[] = {
        {"121.690", "121.69"}, {"121.600", "121.60"}, {"1.234", "1.234"}, {"12.5", "12.5"},
        {"10", "10"},          {"", ""},             {"abc.000", "abc.000"}, {"1.2.000", "1.2.000"},
        {".500", ".500"},      {"3.0000", "3.00"},
    };
    for (const auto& [counter, shown] : cases)
        EXPECT_EQ(brokerlink::shownPrice(counter), shown) << counter;
}

// 条件单 opens on the panel's security with its last price as the trigger price.
TEST_F(TradePanelTest, TheConditionalWindowTakesThePanelsSecurityAndLastPrice)
{
    ASSERT_TRUE(panel->LogIn("100001", "123456")) << panel->Status();
    ::SetDlgItemText(panel->m_hWnd, brokerlink::CTradePanel::kCode, "000001");
    ASSERT_TRUE(priceShows("12.51"));
    brokerlink::CConditionalWindow* window = panel->OpenConditionalWindow();
    ASSERT_NE(window, nullptr);
    char text[32] = {};
    ::GetDlgItemText(window->m_hWnd, brokerlink::CConditionalWindow::kCode, text, sizeof text);
    EXPECT_STREQ(text, "000001");
    ::GetDlgItemText(window->m_hWnd, brokerlink::CConditionalWindow::kPrice, text, sizeof text);
    EXPECT_STREQ(text, "12.50") << "the last price, not a price of another security";
}

// A click on 买入 places one order: the button's press and release are no orders of their own.
// Panels of one number share its account: the fund panel logged in to the number the trade
// panel had logged in works with that number's account, also after the trade panel logged in
// again (a mistyped password first), which replaced the account by a new one.
TEST_F(TradePanelTest, AFundPanelSharingTheAccountFollowsItWhenTheTradePanelLogsInAgain)
{
    ASSERT_TRUE(panel->LogIn("100001", "123456")) << panel->Status();
    auto* fund = new brokerlink::CFundPanel(COrderdeskObj::instance()); // deletes itself with its window
    ASSERT_TRUE(fund->CreatePanel(CWnd::FromHandle(area)));
    ASSERT_TRUE(fund->LogIn("100001", "123456")) << fund->Status();
    EXPECT_EQ(fund->Status().rfind("已登录", 0), 0u) << "not the trade panel's account: " << fund->Status();
    IAccountMng* accounts = COrderdeskObj::instance()->GetAccountMng();
    ASSERT_EQ(accounts->GetAccountCount(0), 1);
    const auto first = reinterpret_cast<std::uintptr_t>(accounts->GetAccountAt(0, 0));

    // The mistyped login took the trade panel's account away; the place it stood is taken by
    // what the process makes meanwhile, so the next account is made at another (as it may be
    // any time: a panel that kept the old account's place found the new one only by chance).
    EXPECT_FALSE(panel->LogIn("100001", "654321"));
    EXPECT_EQ(accounts->GetAccountCount(0), 0);
    std::vector<void*> taken;
    while (taken.size() < 256 &&
           (taken.empty() || reinterpret_cast<std::uintptr_t>(taken.back()) != first))
        taken.push_back(::operator new(sizeof(CAccount)));
    ASSERT_TRUE(panel->LogIn("100001", "123456")) << panel->Status();
    ASSERT_EQ(accounts->GetAccountCount(0), 1);
    ASSERT_NE(reinterpret_cast<std::uintptr_t>(accounts->GetAccountAt(0, 0)), first);

    // The fund panel's purchase goes out on the account logged in now.
    size_t before = 0;
    {
        std::lock_guard<std::mutex> guard(counter.funds().lock);
        before = counter.funds().orders.size();
    }
    platform::MessageBoxResponder previous =
        platform::setMessageBoxResponder([](const platform::MessageBoxRequest&) { return IDOK; });
    EXPECT_TRUE(fund->Place(brokerlink::CFundPanel::Order::Purchase, "01", "000001", "1000")) << fund->Status();
    platform::setMessageBoxResponder(previous);
    {
        std::lock_guard<std::mutex> guard(counter.funds().lock);
        EXPECT_EQ(counter.funds().orders.size(), before + 1);
    }
    ::DestroyWindow(fund->m_hWnd);
    for (void* block : taken)
        ::operator delete(block);
}

// An order goes to the exchange of its code: a Shanghai fund, B share or bond is Shanghai's as
// its shares are (the panel's other windows and the stop-loss task take the same rule).
TEST_F(TradePanelTest, OrdersGoToTheExchangeOfTheirCode)
{
    ASSERT_TRUE(panel->LogIn("100001", "123456")) << panel->Status();
    ::CheckDlgButton(panel->m_hWnd, brokerlink::CTradePanel::kSkipConfirm, BST_CHECKED);
    const struct {
        const char* code;
        const char* exchange;
    } cases[] = {{"600000", "1"}, {"510050", "1"}, {"900901", "1"}, {"113001", "1"},
                 {"000001", "2"}, {"159001", "2"}, {"300001", "2"}, {"123001", "2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(brokerlink::shanghaiCode(c.code), c.exchange == std::string("1"));
        ::SetDlgItemText(panel->m_hWnd, brokerlink::CTradePanel::kCode, c.code);
        ::SetDlgItemText(panel->m_hWnd, brokerlink::CTradePanel::kPrice, "1.00");
        ::SetDlgItemText(panel->m_hWnd, brokerlink::CTradePanel::kAmount, "100");
        ASSERT_TRUE(panel->PlaceFromFields(true)) << panel->Status();
        std::lock_guard<std::mutex> guard(counter.account().lock);
        EXPECT_EQ(counter.account().orders.back().code, c.code);
        EXPECT_EQ(counter.account().orders.back().exchangeType, c.exchange);
    }
}

TEST_F(TradePanelTest, AClickOnTheBuyButtonPlacesOneOrder)
{
    ASSERT_TRUE(panel->LogIn("100001", "123456")) << panel->Status();
    ASSERT_TRUE(priceShows("122.01"));
    ::CheckDlgButton(panel->m_hWnd, brokerlink::CTradePanel::kSkipConfirm, BST_CHECKED);
    size_t before = 0;
    {
        std::lock_guard<std::mutex> guard(counter.account().lock);
        before = counter.account().orders.size();
    }
    ::SendMessage(::GetDlgItem(panel->m_hWnd, brokerlink::CTradePanel::kBuy), BM_CLICK, 0, 0);
    std::lock_guard<std::mutex> guard(counter.account().lock);
    EXPECT_EQ(counter.account().orders.size(), before + 1);
}

// 当日委托 exported as a table carries the prices as the list shows them.
TEST_F(TradePanelTest, ExportedOrdersCarryThePricesAsShown)
{
    auto* files = dynamic_cast<ExcelRWFile*>(brokerlink::spreadsheets());
    ASSERT_NE(files, nullptr);
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("trade-orders-" + std::to_string(::getpid()) + ".csv");
    files->SetAskPath([&](bool, const std::string&, const char*) { return path.string(); });
    ASSERT_TRUE(panel->LogIn("100001", "123456")) << panel->Status();
    ::CheckDlgButton(panel->m_hWnd, brokerlink::CTradePanel::kSkipConfirm, BST_CHECKED);
    ::SetDlgItemText(panel->m_hWnd, brokerlink::CTradePanel::kAmount, "100");
    ::SetDlgItemText(panel->m_hWnd, brokerlink::CTradePanel::kPrice, "123.40");
    ASSERT_TRUE(panel->PlaceFromFields(true)) << panel->Status();
    // The order in 当日委托 (刷新 again until the list, asked at the login, may be asked again).
    ITradeDataCore* core = COrderdeskObj::instance()->GetAccountMng()->GetAccountAt(0, 0)->GetTradeDataCore();
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         core->GetStockEntrustList() == nullptr || core->GetStockEntrustList()->GetCount() == 0;) {
        ASSERT_LT(std::chrono::steady_clock::now(), until) << "the order never listed";
        panel->Refresh();
        platform::pumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(panel->ExportOrders(), 1) << panel->Status();
    std::ifstream in(path, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    EXPECT_NE(text.find("123.40"), std::string::npos) << text;
    EXPECT_EQ(text.find("123.400"), std::string::npos) << text;
    files->SetAskPath(&ExcelRWFile::AskWithFileDialog);
    std::filesystem::remove(path);
}

// A row of 当日委托 clicked in the product's skin is drawn in the selection's colour, the other
// rows in theirs, also once the list is filled again (刷新, or any pushed fill); 撤单 then acts on
// the row shown.
TEST_F(TradePanelTest, AClickedOrderRowIsDrawnSelected)
{
    // The panel made again once the skin is loaded, as the client makes it.
    ::DestroyWindow(panel->m_hWnd);
    panel = nullptr;
    SkinnedLook skin;
    ASSERT_TRUE(skin.on());
    panel = new brokerlink::CTradePanel(COrderdeskObj::instance(), &engine);
    ASSERT_TRUE(panel->CreatePanel(CWnd::FromHandle(area)));
    ::ShowWindow(area, SW_SHOW);
    ASSERT_TRUE(panel->LogIn("100001", "123456")) << panel->Status();
    ::CheckDlgButton(panel->m_hWnd, brokerlink::CTradePanel::kSkipConfirm, BST_CHECKED);
    for (const char* price : {"120.10", "120.20", "120.30"}) {
        ::SetDlgItemText(panel->m_hWnd, brokerlink::CTradePanel::kPrice, price);
        ASSERT_TRUE(panel->PlaceFromFields(true)) << panel->Status();
    }
    HWND list = ::GetDlgItem(panel->m_hWnd, brokerlink::CTradePanel::kOrders);
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         ::SendMessage(list, LVM_GETITEMCOUNT, 0, 0) < 3;) {
        ASSERT_LT(std::chrono::steady_clock::now(), until) << "the orders never listed";
        panel->Refresh();
        platform::pumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The user clicks the second row in its first cell.
    RECT second{};
    second.left = LVIR_LABEL;
    ASSERT_TRUE(::SendMessage(list, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second)));
    POINT at{(second.left + second.right) / 2, (second.top + second.bottom) / 2};
    ::ClientToScreen(list, &at);
    platform::injectMouseClick(platform::MouseButton::Left, at.x, at.y);
    platform::pumpMessages();
    ASSERT_EQ(::SendMessage(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED), 1) << "the click selects the row";
    // 刷新 (as each pushed fill does) fills the list again: the clicked order stays selected.
    RECT refresh{};
    ::GetWindowRect(::GetDlgItem(panel->m_hWnd, brokerlink::CTradePanel::kRefresh), &refresh);
    platform::injectMouseClick(platform::MouseButton::Left, (refresh.left + refresh.right) / 2,
                               (refresh.top + refresh.bottom) / 2);
    platform::pumpMessages();
    EXPECT_EQ(::SendMessage(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED), 1) << "the order 撤单 acts on";

    // Each row's most common colour, in the list as it shows.
    HBITMAP render = platform::renderWindow(list, false);
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, render);
    auto ground = [&](int row) {
        RECT r{};
        r.left = LVIR_BOUNDS;
        ::SendMessage(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
        std::map<COLORREF, int> counts;
        for (int y = r.top + 1; y < r.bottom - 1; ++y)
            for (int x = r.left + 1; x < r.right - 1; x += 2)
                ++counts[::GetPixel(dc, x, y)];
        return std::max_element(counts.begin(), counts.end(),
                                [](const auto& a, const auto& b) { return a.second < b.second; })
            ->first;
    };
    const COLORREF above = ground(0), picked = ground(1), below = ground(2);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    ::DeleteObject(render);
    EXPECT_EQ(picked, RGB(52, 92, 150)) << "the skin's selection colour on the clicked row";
    EXPECT_NE(above, picked);
    EXPECT_NE(below, picked);
}

} // namespace
} // namespace trading
