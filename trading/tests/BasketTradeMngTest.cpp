// The basket manager over a temporary user folder: baskets added, renamed and deleted with
// their notices, stocks saved by mode with their weight shares kept, runs opened and filled
// from a basket, and window listeners of the manager.
#include "CSqlite3DB.h"
#include "TestPaths.h"
#include "engine/WindowPost.h"
#include "programmes/BasketTradeMng.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace trading {
namespace {

namespace fs = std::filesystem;

// The poster is a free function with no context argument, so what it records has to be global.
// SetUp empties it for each test.
std::vector<std::pair<int, int>> g_posted; // notice code, parameter

// Takes the place of the window queue. A basket notice arrives as a pointer in the last parameter
// together with a reference the receiver must give back; other messages are declined untouched,
// since their value need not be a notice.
bool recordPost(HWND, UINT message, WPARAM parameter, LPARAM value)
{
    if (message != kBasketNoticeMessage)
        return false;
    auto* notice = reinterpret_cast<BasketNotice*>(value);
    // The code is copied before Release, after which the notice may no longer exist.
    g_posted.emplace_back(notice->code, static_cast<int>(parameter));
    notice->Release(); // as the window does after reading it
    return true;
}

// Every test starts with an initialised manager on an empty user folder, with window posts
// diverted to recordPost. The tests check both the manager's live lists and, after ClearCaches or
// a new manager, what reached the database.
class BasketTradeMngTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_posted.clear();
        // Diverted before the manager exists, so no notice can go to the made-up window handle
        // through the real poster. The old one is kept for TearDown.
        previous = setWindowPoster(recordPost);
        users = fs::temp_directory_path() / ("basket-manager-" + std::to_string(::getpid()));
        // The folder is only removed, not created: Init has to succeed without it.
        fs::remove_all(users);
        BasketServices services;
        services.fundAccount = "100001";
        services.sqlite = &sqlite;
        services.templatePath = testpaths::installFolder("/system/kwoconfig/QvData.db");
        services.userFolder = users.string();
        manager = std::make_unique<CBasketTradeMng>(services);
        ASSERT_EQ(manager->Init(), 1);
        ASSERT_NE(manager->GetBasketList(), nullptr);
    }
    void TearDown() override
    {
        // The manager goes first, while the recording poster, the SQLite service and the folder
        // are still there for whatever its destructor does.
        manager.reset();
        setWindowPoster(previous);
        fs::remove_all(users);
    }
    // Builds a basket list from code and weight pairs, each with an amount of 100. The list
    // belongs to the caller, who must Release it even after it has been saved.
    IBasketDetailList* stocks(std::initializer_list<std::pair<const char*, int>> rows)
    {
        IBasketDetailList* list = manager->NewBasketDetailList();
        for (const auto& [code, ratio] : rows) {
            IBasketDetailItem* row = list->NewItem();
            row->SetStockCode(code);
            row->SetExchangeType(0x1101);
            row->SetRatio(ratio);
            row->SetEntrustAmount(100);
            list->Add(row);
        }
        return list;
    }

    WindowPoster previous = nullptr;
    fs::path users;
    // Declared before the manager, so it is destroyed after it even if TearDown did not reset the
    // manager.
    stashbox::CSqlite3DB sqlite;
    std::unique_ptr<CBasketTradeMng> manager;
    // Only a value to be told apart by; recordPost ignores it and nothing here uses it as a real
    // window.
    HWND window = reinterpret_cast<HWND>(0x51);
};

TEST_F(BasketTradeMngTest, BasketsAreAddedRenamedAndDeletedWithTheirNotices)
{
    ASSERT_EQ(manager->AddListener(window, 11), 0);
    // A window can be registered once. The second attempt with another parameter is refused, and
    // the notices below still carry 11.
    EXPECT_EQ(manager->AddListener(window, 13), -1);
    const int id = manager->AddBasket("Alpha", "first");
    ASSERT_EQ(id, 1);
    // A duplicate name gives 0 and uses up no id, so Beta gets 2.
    EXPECT_EQ(manager->AddBasket("Alpha", "again"), 0);
    EXPECT_EQ(manager->AddBasket("Beta", ""), 2);
    EXPECT_TRUE(manager->UpdateBasket(id, "Alpha", "remark only"));
    EXPECT_TRUE(manager->UpdateBasket(id, "Gamma", "renamed"));
    EXPECT_EQ(manager->GetBasketList()->FindById(id)->GetBasketName(), "Gamma");
    EXPECT_TRUE(manager->DeleteBasket("Beta"));
    EXPECT_FALSE(manager->DeleteBasket("Beta"));
    // Four notices, in order: 0 for adding Alpha, 0 for adding Beta, 2 for the rename to Gamma, 1
    // for deleting Beta. The duplicate, the update of the remark alone and the second delete post
    // nothing.
    EXPECT_EQ(g_posted, (std::vector<std::pair<int, int>>{{0, 11}, {0, 11}, {2, 11}, {1, 11}}));
    manager->RemoveListener(window, 11);
    manager->AddBasket("Delta", "");
    EXPECT_EQ(g_posted.size(), 4u);
    // What is stored is what a new manager reads.
    manager->ClearCaches();
    // The list is fetched again because the caches were just dropped. Gamma and Delta are left.
    IBasketList* baskets = manager->GetBasketList();
    ASSERT_EQ(baskets->GetCount(), 2);
    EXPECT_EQ(baskets->FindById(id)->GetRemark(), "renamed");
}

// One basket goes through the three save modes, and a run opened from it shows how changes of the
// basket reach its rows.
TEST_F(BasketTradeMngTest, StocksAreSavedByModeAndTheirSharesKept)
{
    const int id = manager->AddBasket("Alpha", "");
    IBasketDetailList* list = stocks({{"600000", 1}, {"600001", 1}, {"600002", 2}, {"600003", 0}});
    ASSERT_TRUE(manager->SaveBasketDetails(id, list, 1));
    IBasketDetailList* saved = manager->GetBasketDetailList(id);
    ASSERT_EQ(saved->GetCount(), 4);
    // The weights 1, 1, 2 and 0 add up to 4, so the shares are 1/4, 1/4, 2/4 and 0. A weight of 0
    // is kept as a row with no share.
    const double shares[] = {0.25, 0.25, 0.5, 0};
    for (int index = 0; index < 4; ++index)
        EXPECT_NEAR(saved->GetAt(index)->GetAbsRatio(), shares[index], 1e-6) << index;
    // Mode 3 adds only stocks not there yet.
    IBasketDetailList* more = stocks({{"600000", 5}, {"600009", 4}});
    ASSERT_TRUE(manager->SaveBasketDetails(id, more, 3));
    // Of the two stocks 600000 is already there, so only 600009 is added: 4 + 1 = 5. The pointer
    // from the first save shows it, since it is the manager's own list and not a copy.
    EXPECT_EQ(saved->GetCount(), 5);
    // A run opened from the basket has one row per stock.
    int tradeId = 0;
    ASSERT_TRUE(manager->OpenRun(id, "A1", &tradeId));
    // A run that is only previewed gets a negative id, which cannot meet a stored run's id, as
    // those count up from 1.
    EXPECT_EQ(tradeId, -1);
    ASSERT_TRUE(manager->FillRunDetails(id, tradeId));
    EXPECT_EQ(manager->GetRunDetailList(tradeId)->GetCount(), 5);
    manager->SetRunParameter(tradeId, kRunEntrustPiece, 3);
    // The wait amount follows the parameter at once: 100 per piece in the basket times 3 pieces
    // gives 300.
    EXPECT_EQ(manager->GetRunDetailList(tradeId)->GetAt(0)->GetWaitEntrustAmount(), 300);
    // Mode 2 with an empty list empties the basket and its previews.
    IBasketDetailList* none = manager->NewBasketDetailList();
    ASSERT_TRUE(manager->SaveBasketDetails(id, none, 2));
    EXPECT_EQ(manager->GetBasketDetailList(id)->GetCount(), 0);
    EXPECT_EQ(manager->GetRunDetailList(tradeId)->GetCount(), 0);
    manager->ClearCaches();
    // Called for its effect alone: it loads the baskets again after the caches were dropped,
    // before the details are asked for.
    manager->GetBasketList();
    EXPECT_EQ(manager->GetBasketDetailList(id)->GetCount(), 0) << "deleted in the database too";
    for (IBasketDetailList* made : {list, more, none})
        made->Release();
    // The previewed run outlived ClearCaches, so it can still be deleted, and is then no longer
    // found.
    EXPECT_TRUE(manager->DeleteRun(tradeId));
    EXPECT_EQ(manager->GetRunProcess(tradeId), nullptr);
}

// Saving recomputes the shares of the whole basket, but a share is written only when it differs
// from the old one by more than the grain.
TEST_F(BasketTradeMngTest, SharesAreRewrittenOnlyPastTheirGrain)
{
    const int id = manager->AddBasket("Alpha", "");
    IBasketDetailList* list = stocks({{"600000", 1}, {"600001", 2}});
    ASSERT_TRUE(manager->SaveBasketDetails(id, list, 1));
    IBasketDetailItem* first = manager->GetBasketDetailList(id)->GetAt(0);
    // 0.33338 and a stored 0.33335 are the same at the 0.0001 grain: nothing is written.
    ASSERT_TRUE(manager->Store()->UpdateAbsRatio(first->GetBasketDetailID(), 0.33335));
    // Database and loaded item get the same value, so the comparison starts from 0.33335 whichever
    // of them it reads.
    first->SetAbsRatio(0.33335);
    IBasketDetailList* none = manager->NewBasketDetailList();
    IBasketDetailList* same = stocks({{"600000", 1}});
    ASSERT_TRUE(manager->SaveBasketDetails(id, same, 3)); // matches, inserts nothing, recomputes
    // The recomputed share is 1 / (1 + 2) = 0.333333, about 0.00002 from 0.33335 and so below
    // 0.0001. The strict comparison would notice if it had been written over the old value.
    EXPECT_DOUBLE_EQ(first->GetAbsRatio(), 0.33335);
    for (IBasketDetailList* made : {list, none, same})
        made->Release();
}

// Run, row and order are written through the store, past the manager, so the manager built
// afterwards can know them only from the database.
TEST_F(BasketTradeMngTest, ARestartRebuildsTheRunsOfTheStoredOrders)
{
    CBasketStore* store = manager->Store();
    CBasketProcessItem run;
    run.SetBasketName("Alpha");
    run.SetTradeUnit("A1");
    run.SetTradeDate(GetTodayYmd());
    run.SetEntrustCount(1);
    store->Connection()->BeginTransaction();
    const int tradeId = store->AddProcess(&run);
    CBasketProcessDetailList rows;
    IBasketProcessDetailItem* row = rows.NewItem();
    row->SetStockCode("600000");
    rows.Add(row);
    // This must come before the order is built: it fills in the row's process id, which the order
    // copies.
    ASSERT_TRUE(store->AddProcessDetails(tradeId, &rows));
    ASSERT_EQ(store->CommitOrRollback(), 1);
    CBasketEntrustDetailList orders;
    IBasketEntrustDetailItem* order = orders.NewItem();
    order->SetTradeID(tradeId);
    order->SetTradeDate(GetTodayYmd());
    order->SetProcessID(row->GetProcessID());
    order->SetEntrustNo("1001");
    orders.Add(order);
    ASSERT_TRUE(store->AddEntrustDetails(&orders));
    // The first manager is closed before a second opens the same database. The store pointer taken
    // from it must not be used from here on.
    manager.reset();

    BasketServices services;
    services.fundAccount = "100001";
    services.sqlite = &sqlite;
    services.templatePath = testpaths::installFolder("/system/kwoconfig/QvData.db");
    services.userFolder = users.string();
    manager = std::make_unique<CBasketTradeMng>(services);
    ASSERT_EQ(manager->Init(), 1);
    // Init alone has rebuilt the run; nothing asked for it by id before.
    ASSERT_NE(manager->GetRunProcess(tradeId), nullptr);
    EXPECT_EQ(manager->GetRunProcess(tradeId)->GetBasketName(), "Alpha");
    EXPECT_EQ(manager->GetRunDetailList(tradeId)->GetCount(), 1);
    EXPECT_EQ(manager->Runs()->FindRun(tradeId)->GetEntrustList()->GetAt(0)->GetEntrustNo(), "1001");
    // The result is a list of its own that the caller must release, unlike the manager's live
    // lists above.
    IBasketProcessList* saved = manager->GetRunsOfTradeUnit("A1");
    EXPECT_EQ(saved->GetCount(), 1);
    saved->RemoveAll();
    saved->Release();
}

} // namespace
} // namespace trading
