// Basket runs placed against the counter peer: a preview saved and placed as one batch order
// (20603), refusals recorded with the counter's text and counted in the summary, fills moving
// the progress to completion and writing the run, cancels of the open orders only, and a
// preview whose save fails placing nothing.
#include "AccountFixture.h"
#include "CSqlite3DB.h"
#include "TestPaths.h"
#include "business/StockAutoPushLogic.h"
#include "business/StockBusinessLogic.h"
#include "engine/TradeBizEngine.h"
#include "engine/TradeTexts.h"
#include "programmes/BasketEntrustMng.h"
#include "programmes/InfoCenter.h"
#include "trading/IStockBiz.h"

#include "platform/headless.h"
#include "trading/ITradeDataCore.h"

#include <chrono>
#include <filesystem>
#include <thread>

namespace trading {
namespace {

namespace fs = std::filesystem;

// Runs a basket manager against a simulated counter, a real SQLite store in a temporary folder and
// an information centre that collects its messages. A test builds a preview run, places it with
// EntrustRun and then reports order states back, either by hand through tellState or by the
// counter's pushes. Placing replaces the preview number -1 with the saved run's number, so a run
// has to be looked up again afterwards. The checks compare three places: the run in memory, the
// rows in the database and the requests the counter received.
class BasketPlacementTest : public AccountFixture {
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        account = loggedInAccount();
        ASSERT_EQ(account->GetLoginResult(), 1);
        stock = COrderdeskObj::instance()->GetTradeBizEngine()->GetStockBiz(account);
        ASSERT_NE(stock, nullptr);
        // The process number keeps test processes running at the same time out of each other's
        // databases. Removing the folder first clears what an earlier process with the same number
        // may have left.
        users = fs::temp_directory_path() / ("basket-placement-" + std::to_string(::getpid()));
        fs::remove_all(users);
        // The store needs its SQLite service and its folders before Open.
        store.SetService(&sqlite);
        store.SetFolders(testpaths::installFolder("/system/kwoconfig/QvData.db"), users.string());
        ASSERT_EQ(store.Open("100001"), 1);
        infoCenter = new CInfoCenter();
        // The last argument is the account's data core. With null the manager hears of no order
        // changes by itself, so the tests decide through tellState when a state arrives.
        runs = std::make_unique<CBasketTradeEntrustMng>("100001", &store, stock, &engine, infoCenter, nullptr);
        ASSERT_EQ(runs->Load(), 1);
        basket.SetBasketID(1);
        basket.SetBasketName("三只股票");
    }
    void TearDown() override
    {
        // The manager goes first, because it was given pointers to the information centre and the
        // store, whose files are removed next.
        runs.reset();
        infoCenter->Release();
        fs::remove_all(users);
        AccountFixture::TearDown();
    }
    // A preview run with one row per (code, market, amount, price), every row a buy.
    int previewOf(std::initializer_list<std::tuple<const char*, int, int64_t, double>> rows)
    {
        int id = 0;
        CBasketTradeEntrustData* run = runs->OpenPreviewRun(&basket, "A1", &id);
        for (const auto& [code, market, amount, price] : rows) {
            IBasketProcessDetailItem* row = run->GetDetailList()->NewItem();
            row->SetStockCode(code);
            row->SetStockName(code);
            row->SetExchangeType(market);
            row->SetEntrustBS(1);
            // Needed and waiting amounts start equal because nothing has been sent yet. Placing
            // lowers the waiting amount, and a cancel raises it again.
            row->SetNeedEntrustAmount(amount);
            row->SetWaitEntrustAmount(amount);
            row->SetEntrustPrice(price);
            run->GetDetailList()->Add(row);
        }
        return id;
    }
    // Two rows placed on the counter: the run and its two orders' numbers (no run when it was not placed).
    struct Placed {
        int id = 0;
        CBasketTradeEntrustData* run = nullptr;
        std::string first, second;
    };
    Placed placeTwo()
    {
        Placed placed;
        placed.id = previewOf({{"600000", 0x1101, 100, 1.0}, {"000001", 0x1201, 200, 1.0}});
        // EntrustRun receives the address of the number and changes it from -1 to the saved one,
        // so the lookup below already uses the new number. On each early return the run stays
        // null, and the callers assert on that.
        if (runs->EntrustRun("A1", &placed.id) != 1)
            return placed;
        CBasketTradeEntrustData* run = runs->FindRun(placed.id);
        if (!run || run->GetEntrustList()->GetCount() != 2)
            return placed;
        placed.run = run;
        placed.first = run->GetEntrustList()->GetAt(0)->GetEntrustNo();
        placed.second = run->GetEntrustList()->GetAt(1)->GetEntrustNo();
        return placed;
    }
    // The counter's state of an order, as the account's order list reports it.
    void tellState(const std::string& entrustNo)
    {
        CDataItem row;
        {
            std::lock_guard<std::mutex> guard(counter.account().lock);
            for (const counterpeer::Order& order : counter.account().orders)
                if (order.entrustNo == entrustNo) {
                    row.SetValue("entrust_no", order.entrustNo.c_str());
                    row.SetValue("trade_unit", "A1");
                    row.SetValue("entrust_status", std::string(1, order.status).c_str());
                    row.SetInt64("business_amount", order.filled);
                    row.SetDouble("business_price", order.price);
                    row.SetInt64("entrust_amount", order.amount);
                }
        }
        runs->OnEntrustItem(&row);
    }
    // Texts keep the information centre's order. The tests expect the placement summary and the
    // withdrawal message at the front.
    std::vector<std::string> infoTexts()
    {
        std::vector<std::string> texts;
        for (int index = 0; index < infoCenter->GetCount(); ++index)
            texts.push_back(infoCenter->GetAt(index)->GetValue("info_content"));
        return texts;
    }

    IAccount* account = nullptr;
    IStockBiz* stock = nullptr;
    fs::path users;
    // Declared before the store, so it is destroyed after the store that was given its address.
    stashbox::CSqlite3DB sqlite;
    CBasketStore store;
    CInfoCenter* infoCenter = nullptr;
    std::unique_ptr<CBasketTradeEntrustMng> runs;
    CBasketItem basket;
};

TEST_F(BasketPlacementTest, APreviewIsSavedAndPlacedAsOneBatchWithEachRowsOutcome)
{
    // Four rows with three outcomes: the first two are accepted, the third costs 100000 × 1500 =
    // 150,000,000 and is refused for lack of funds, and the fourth has amount 0 and is never sent.
    // That makes 3 sent, 2 placed and 1 failed.
    int id = previewOf({{"600000", 0x1101, 100, 1.0}, {"000001", 0x1201, 200, 1.0},
                        {"600519", 0x1101, 100000, 1500.0}, {"600036", 0x1101, 0, 1.0}});
    ASSERT_EQ(id, -1);
    // Only the difference is checked, so requests made before this point do not matter.
    const size_t batchesBefore = counter.requestCount(6394);
    EXPECT_EQ(runs->EntrustRun("A1", &id), 1);
    EXPECT_EQ(counter.requestCount(6394) - batchesBefore, 1u);
    ASSERT_EQ(id, 1) << "the saved run's number";
    CBasketTradeEntrustData* run = runs->FindRun(1);
    ASSERT_NE(run, nullptr);
    // Saving turns the preview into run 1, so its old number no longer finds anything.
    EXPECT_EQ(runs->FindRun(-1), nullptr);
    EXPECT_EQ(run->GetProcessItem()->GetEntrustCount(), 3);
    ASSERT_EQ(run->GetEntrustList()->GetCount(), 2);
    EXPECT_EQ(run->GetEntrustList()->GetAt(0)->GetStockCode(), "600000");
    EXPECT_EQ(run->GetEntrustList()->GetAt(0)->GetExchangeType(), "1");
    EXPECT_EQ(run->GetEntrustList()->GetAt(1)->GetExchangeType(), "2");
    // The process number ties an order record to the row it came from. Later states of the order
    // reach the right row only if the two match.
    EXPECT_EQ(run->GetEntrustList()->GetAt(1)->GetProcessID(), run->GetDetailList()->GetAt(1)->GetProcessID());
    const auto texts = infoTexts();
    ASSERT_EQ(texts.size(), 2u);
    char failures[64], summary[256];
    // The failure text is formatted first and then inserted as the last argument of the summary,
    // after the 3 rows sent and the 2 placed.
    std::snprintf(failures, sizeof failures, tradeTextOf(12040).c_str(), 1);
    std::snprintf(summary, sizeof summary, tradeTextOf(12039).c_str(), 3, 2, failures);
    EXPECT_EQ(texts[0], summary);
    EXPECT_EQ(texts[1], "600519可用资金不足");
    EXPECT_EQ(infoCenter->GetAt(1)->GetValue("info_account"), "A1");
    // The run, its rows and its two orders are in the database.
    CBasketEntrustDetailList stored;
    ASSERT_TRUE(store.LoadEntrustDetails(CBasketStore::Rows::OfTrade, 1, &stored));
    EXPECT_EQ(stored.GetCount(), 2);
    CBasketProcessDetailList rows;
    ASSERT_TRUE(store.LoadProcessDetails(CBasketStore::Rows::OfTrade, 1, &rows));
    // All four rows are stored, including the refused one and the one with nothing to send.
    EXPECT_EQ(rows.GetCount(), 4);
    // Placing the saved run again sends only the rows still waiting and stores only the new
    // order records.
    EXPECT_EQ(runs->FindRun(1)->GetDetailList()->GetAt(0)->GetWaitEntrustAmount(), 0);
    EXPECT_EQ(runs->FindRun(1)->GetDetailList()->GetAt(0)->GetHangAmount(), 100);
    // The placed rows now wait for 0 and have 100 and 200 open at the counter, so only the refused
    // row goes out again. With no order accepted the answer is 0, and the stored orders stay at 2.
    EXPECT_EQ(runs->EntrustRun("A1", &id), 0) << "the refused row is refused again";
    CBasketEntrustDetailList again;
    ASSERT_TRUE(store.LoadEntrustDetails(CBasketStore::Rows::OfTrade, 1, &again));
    EXPECT_EQ(again.GetCount(), 2);
}

TEST_F(BasketPlacementTest, FillsMoveTheProgressToCompletionAndWriteTheRun)
{
    const auto [id, run, first, second] = placeTwo();
    ASSERT_NE(run, nullptr) << "both rows placed";
    ASSERT_TRUE(counter.fillOrder(first, 40));
    tellState(first);
    IBasketProcessDetailItem* row = run->GetDetailList()->GetAt(0);
    EXPECT_EQ(row->GetBusinessAmount(), 40);
    EXPECT_EQ(row->GetHangAmount(), 60);
    // Progress counts completed rows, not shares, so 40 of 100 still reads 0. It becomes 1 when
    // the first row is full and 2 when both are.
    EXPECT_EQ(run->GetProcessItem()->GetValueProgress(), 0);
    tellState(first); // the same state twice changes nothing
    EXPECT_EQ(row->GetBusinessAmount(), 40);
    ASSERT_TRUE(counter.fillOrder(first, 60));
    tellState(first);
    // The state now reports 40 + 60 = 100 in total. Adding reported amounts up instead of taking
    // the total would give 40 + 40 + 100 = 180 here.
    EXPECT_EQ(row->GetBusinessAmount(), 100);
    EXPECT_EQ(run->GetProcessItem()->GetValueProgress(), 1);
    EXPECT_TRUE(run->GetEntrustList()->GetAt(0)->IsFinished());
    ASSERT_TRUE(counter.fillOrder(second, 200));
    tellState(second);
    EXPECT_EQ(run->GetProcessItem()->GetValueProgress(), 2);
    EXPECT_GT(run->GetProcessItem()->GetTradeEndTime(), 0);
    // 100 × 1.0 + 200 × 1.0 = 300.
    EXPECT_NEAR(run->GetProcessItem()->GetBusinessBalance(), 300.0, 1e-6);
    // Written in the database.
    CBasketProcessList saved;
    ASSERT_TRUE(store.LoadProcesses(CBasketStore::Rows::OfTrade, id, &saved));
    ASSERT_EQ(saved.GetCount(), 1);
    EXPECT_EQ(saved.GetAt(0)->GetValueProgress(), 2);
    EXPECT_NEAR(saved.GetAt(0)->GetBusinessBalance(), 300.0, 1e-6);
    CBasketEntrustDetailList orders;
    ASSERT_TRUE(store.LoadEntrustDetails(CBasketStore::Rows::OfTrade, id, &orders));
    EXPECT_EQ(orders.GetAt(1)->GetBusinessAmount(), 200);
    EXPECT_EQ(orders.GetAt(1)->GetEntrustStatus(), "8");
}

TEST_F(BasketPlacementTest, WithdrawingCancelsOnlyTheOpenOrders)
{
    const auto [id, run, first, second] = placeTwo();
    ASSERT_NE(run, nullptr) << "both rows placed";
    // Filling the first order completely finishes it, so the withdrawal text below may name only
    // the second order.
    ASSERT_TRUE(counter.fillOrder(first, 100));
    tellState(first);
    EXPECT_TRUE(runs->WithdrawRun(id));
    {
        std::lock_guard<std::mutex> guard(counter.account().lock);
        ASSERT_FALSE(counter.account().withdrawTexts.empty());
        EXPECT_EQ(counter.account().withdrawTexts.back(), "2,A1," + second + ";");
    }
    char sent[128];
    std::snprintf(sent, sizeof sent, tradeTextOf(12120).c_str(), "篮子");
    EXPECT_EQ(infoTexts().front(), sent) << "the leading blank of \" 篮子\" trimmed";
    // The run learns of the cancel only from this report. The 200 cancelled shares then go back to
    // the row's waiting amount, so a later placement could send them again.
    tellState(second);
    IBasketEntrustDetailItem* cancelled = run->GetEntrustList()->GetAt(1);
    EXPECT_EQ(cancelled->GetEntrustStatus(), "6");
    EXPECT_EQ(cancelled->GetCancelAmount(), 200);
    EXPECT_EQ(run->GetDetailList()->GetAt(1)->GetWaitEntrustAmount(), 200) << "what was cancelled waits again";
    // A number that belongs to no run is answered with false.
    EXPECT_FALSE(runs->WithdrawRun(-5));
}

TEST_F(BasketPlacementTest, APreviewWhoseSaveFailsStaysAPreviewAndPlacesNothing)
{
    int id = previewOf({{"600000", 0x1101, 100, 1.0}});
    // Without this table the run's rows cannot be written, so the save fails part way. The run row
    // has to be rolled back with it, the preview must keep -1, and no batch may reach the counter.
    store.Connection()->SetStatement("DROP TABLE BasketProcessDetail;", {});
    ASSERT_EQ(store.Connection()->Execute(), 0);
    const size_t batchesBefore = counter.requestCount(6394);
    EXPECT_EQ(runs->EntrustRun("A1", &id), 0);
    EXPECT_EQ(id, -1);
    EXPECT_NE(runs->FindRun(-1), nullptr);
    EXPECT_EQ(counter.requestCount(6394), batchesBefore);
    CBasketProcessList saved;
    ASSERT_TRUE(store.LoadProcesses(CBasketStore::Rows::All, 0, &saved));
    EXPECT_EQ(saved.GetCount(), 0) << "the run row was rolled back";
    ASSERT_EQ(infoCenter->GetCount(), 1);
    EXPECT_NE(infoTexts()[0].find("保存失败"), std::string::npos);
}

TEST_F(BasketPlacementTest, FillsArriveByTheCountersPushes)
{
    // The run manager as the account makes it: listening to the account's order rows, which the
    // auto-push keeps current.
    ITradeDataCore* core = account->GetTradeDataCore();
    // The new manager is built before the old one is destroyed, so for a moment both exist. This
    // one gets the data core and follows the order rows by itself, with no tellState.
    runs = std::make_unique<CBasketTradeEntrustMng>("100001", &store, stock, &engine, infoCenter, core);
    ASSERT_EQ(runs->Load(), 1);
    auto* logic = dynamic_cast<CStockBusinessLogic*>(stock);
    ASSERT_NE(logic, nullptr);
    CStockAutoPushLogic push(account, logic, &engine);
    push.SetPushProcessing(true);
    // The push logic is registered with the core before it starts, so it is already listening when
    // the first push comes in.
    core->AddCallBack(&push);
    ASSERT_EQ(push.Start(), 1);
    // Polls for up to 20 seconds and tests the condition once more at the end. The messages must
    // be pumped in the loop, because a plain sleep would never let the changes reach this thread.
    auto waitFor = [](auto done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            platform::pumpMessages(); // the order rows' changes are handed to this thread
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    };
    // Orders are placed only once the counter has its subscriber. A fill made earlier could be
    // pushed to nobody.
    ASSERT_TRUE(waitFor([&] { return counter.subscribers() == 1; }));

    const auto [id, run, first, second] = placeTwo();
    ASSERT_NE(run, nullptr) << "both rows placed";
    ASSERT_EQ(core->Refresh(kDataStockEntrust, 1), 1) << "the run's orders in the account's list";
    auto traded = [&](int row) {
        // The run is read under its own lock, since the amounts may change while the test is
        // polling.
        std::lock_guard<std::recursive_mutex> guard(run->Lock());
        return run->GetDetailList()->GetAt(row)->GetBusinessAmount();
    };
    ASSERT_TRUE(counter.fillOrder(first, 40));
    EXPECT_TRUE(waitFor([&] { return traded(0) == 40; })) << "a partial fill";
    // Both fills are made without a wait between them, so the test does not depend on each push
    // being handled before the next.
    ASSERT_TRUE(counter.fillOrder(first, 60));
    ASSERT_TRUE(counter.fillOrder(second, 200));
    EXPECT_TRUE(waitFor([&] { return run->GetProcessItem()->GetValueProgress() == 2; })) << "both rows done";
    EXPECT_EQ(traded(0), 100);
    EXPECT_EQ(traded(1), 200);
    CBasketProcessList saved;
    ASSERT_TRUE(store.LoadProcesses(CBasketStore::Rows::OfTrade, id, &saved));
    ASSERT_EQ(saved.GetCount(), 1);
    EXPECT_EQ(saved.GetAt(0)->GetValueProgress(), 2) << "the finished run written";
    // The push logic is a local object, so it is stopped and taken off the core before it goes out
    // of scope. The manager that listens to the same core is dropped here too, while the account
    // still exists.
    EXPECT_EQ(push.Stop(), 1);
    core->RemoveCallBack(&push);
    runs.reset();
}

} // namespace
} // namespace trading
