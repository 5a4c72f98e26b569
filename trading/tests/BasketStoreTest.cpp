// The basket database on a temporary user folder: first and later opens, counters across a
// reopen, refused fund accounts, failed copies, hostile and GBK texts, the archive of earlier
// days (kept when the history cannot be written) and a restart in a new process.
#include "programmes/BasketStore.h"

#include "CSqlite3DB.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

namespace trading {
namespace {

namespace fs = std::filesystem;

// Each test works on a user folder of its own under the system's temporary folder and reaches the
// database through stores from newStore. A test declares its CSqlite3DB before the store, so that
// reverse destruction ends the store first; keep that order, because the store was given the
// service's address. A second store on a fresh service plays the part of a restart.
class BasketStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps parallel runs of the test program apart, and the test name keeps
        // the tests of one run apart.
        users = fs::temp_directory_path() / ("basket-store-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an aborted run with the same process id would make a first open find an
        // old database. Removing a path that does not exist is no error.
        fs::remove_all(users);
        fs::create_directories(users);
    }
    void TearDown() override { fs::remove_all(users); }

    // The store comes back unopened: the service and both folders are set here, and the test calls
    // Open itself because its result is often the thing checked.
    std::unique_ptr<CBasketStore> newStore(stashbox::CSqlite3DB& service)
    {
        auto store = std::make_unique<CBasketStore>();
        store->SetService(&service);
        store->SetFolders(testpaths::installFolder("/system/kwoconfig/QvData.db"), users.string());
        return store;
    }

    // A saved run of two rows and one order of the given date.
    static int saveRun(CBasketStore& store, int date)
    {
        // Saves header, rows and order in the sequence their ids require: the rows need the trade
        // id from AddProcess, and the order needs a process id from AddProcessDetails. Returns the
        // trade id.
        CBasketProcessItem run;
        run.SetBasketName("Alpha");
        run.SetTradeDate(date);
        run.SetFundAccount("100001");
        run.SetTradeUnit("A000001");
        run.SetPricePY(1.5);
        run.SetEntrustPiece(3);
        run.SetEntrustCount(2);
        // The transaction is opened before the header is added, so the header and its two rows are
        // committed together or not at all.
        store.Connection()->BeginTransaction();
        int id = store.AddProcess(&run);
        CBasketProcessDetailList rows;
        for (const char* code : {"600000", "000001"}) {
            IBasketProcessDetailItem* row = rows.NewItem();
            row->SetStockCode(code);
            row->SetNeedEntrustAmount(500);
            rows.Add(row);
        }
        store.AddProcessDetails(id, &rows);
        // EXPECT is used in this helper because the ASSERT macros return without a value, which a
        // function returning int cannot do.
        EXPECT_EQ(store.CommitOrRollback(), 1);
        CBasketEntrustDetailList records;
        IBasketEntrustDetailItem* record = records.NewItem();
        record->SetTradeID(id);
        record->SetTradeDate(date);
        // The process id is readable here only because AddProcessDetails wrote the new ids back
        // into the rows. Built before that call, the order would not point to the first row.
        record->SetProcessID(rows.GetAt(0)->GetProcessID());
        record->SetEntrustNo("1001");
        record->SetEntrustStatus("2");
        records.Add(record);
        EXPECT_TRUE(store.AddEntrustDetails(&records));
        // For an earlier date the header and the rows are put on that day by SQL, filtered by
        // TradeID so that another run of the same test keeps its date. The order needs no update,
        // since it got its date through SetTradeDate.
        if (date != GetTodayYmd()) { // move the rows to that day, as a run of then would be
            store.Connection()->SetStatement("UPDATE BasketProcessMain SET TradeDate = ? WHERE TradeID = ?;", {int32_t{date}, int32_t{id}});
            store.Connection()->SetStatement("UPDATE BasketProcessDetail SET TradeDate = ? WHERE TradeID = ?;", {int32_t{date}, int32_t{id}});
            EXPECT_EQ(store.Connection()->Execute(), 0);
        }
        return id;
    }

    // Root of the user folders; a store makes one subfolder per fund account below it.
    fs::path users;
};

// Two opens of one account: the first has to create the database, the second has to find it and
// keep its content. A template copied again would show as a counter back at 0 and an empty basket
// list.
TEST_F(BasketStoreTest, OpensCopyTheTemplateOnceAndCountersContinue)
{
    {
        // The inner block destroys store and service, so the second half can know the baskets only
        // from the file.
        stashbox::CSqlite3DB service;
        auto store = newStore(service);
        ASSERT_EQ(store->Open("100001"), 1);
        EXPECT_TRUE(fs::exists(users / "100001" / "QvDataExt.db"));
        // The counter holds the last id given, not the next: 0 in a new copy, so the first basket
        // gets 1.
        EXPECT_EQ(store->Counter(kBasketKind), 0);
        EXPECT_EQ(store->AddBasket("100001", "Alpha", "", 20261218), 1);
        EXPECT_EQ(store->AddBasket("100001", "Beta", "", 20261218), 2);
    }
    stashbox::CSqlite3DB service;
    auto store = newStore(service);
    ASSERT_EQ(store->Open("100001"), 1);
    // Two baskets were added before the reopen, so the counter reads 2 and Gamma gets 3. A counter
    // restarting at 0 would hand out id 1 twice.
    EXPECT_EQ(store->Counter(kBasketKind), 2);
    EXPECT_EQ(store->AddBasket("100001", "Gamma", "", 20261218), 3);
    CBasketList baskets;
    ASSERT_TRUE(store->LoadBaskets("100001", &baskets));
    EXPECT_EQ(baskets.GetCount(), 3);
}

// A failed open must leave neither an open store nor a file that a later open would take for a
// database.
TEST_F(BasketStoreTest, RefusedAccountsAndFailedCopiesOpenNothing)
{
    stashbox::CSqlite3DB service;
    // The account becomes a folder name, hence these cases: a climb to the parent folder, an empty
    // name, a path separator, 33 digits and bytes outside ASCII.
    for (const char* account : {"../x", "", "a/b", "123456789012345678901234567890123", "\xD6\xD0"}) {
        auto store = newStore(service);
        EXPECT_EQ(store->Open(account), 0) << account;
        EXPECT_FALSE(store->IsOpen());
        // Adding to a store that did not open reports 0, which is no valid id since ids start at
        // 1.
        EXPECT_EQ(store->AddBasket(account, "x", "", 1), 0);
    }
    // The refusal comes before anything touches the disk: not even an account folder exists.
    EXPECT_TRUE(fs::is_empty(users));
    // The copy cannot be made (its temporary name is taken by a folder): no file, no open.
    fs::create_directories(users / "200002" / "QvDataExt.db.copying" / "x");
    // The entry x keeps the blocking folder non-empty, so a plain remove of the temporary name
    // cannot clear the way.
    auto store = newStore(service);
    EXPECT_EQ(store->Open("200002"), 0);
    EXPECT_FALSE(fs::exists(users / "200002" / "QvDataExt.db"));
    CBasketList baskets;
    // Loading from a closed store fails instead of succeeding with an empty list, so a caller can
    // tell no database from no baskets.
    EXPECT_FALSE(store->LoadBaskets("200002", &baskets));
    // Without a template nothing is made either.
    auto orphan = std::make_unique<CBasketStore>();
    // Built by hand, because newStore would set the installed template.
    orphan->SetService(&service);
    orphan->SetFolders((users / "none.db").string(), users.string());
    EXPECT_EQ(orphan->Open("300003"), 0);
    EXPECT_FALSE(fs::exists(users / "300003" / "QvDataExt.db"));
}

TEST_F(BasketStoreTest, HostileAndGbkTextsAreStoredAndReadBackUnchanged)
{
    stashbox::CSqlite3DB service;
    auto store = newStore(service);
    ASSERT_EQ(store->Open("100001"), 1);
    // The texts hold both kinds of quotes, a statement end followed by SQL, and GBK bytes. Pasted
    // into a statement instead of bound to it, the first two would break or change it.
    const std::string texts[] = {"it's \"quoted\"", "';-- DROP TABLE BasketMain;", "\xC9\xCF\xBA\xA3\xBB\xFA\xB3\xA1"};
    for (const std::string& text : texts)
        ASSERT_GT(store->AddBasket("100001", text, text + " remark", 20261218), 0) << text;
    CBasketList baskets;
    ASSERT_TRUE(store->LoadBaskets("100001", &baskets));
    ASSERT_EQ(baskets.GetCount(), 3);
    for (const std::string& text : texts) {
        // The lookup uses the same bytes that went in, so a GBK name must come back as GBK
        // whatever the database holds.
        IBasketItem* basket = baskets.FindByName(text.c_str());
        ASSERT_NE(basket, nullptr) << text;
        EXPECT_EQ(basket->GetRemark(), text + " remark");
    }
    // The GBK name went in as UTF-8.
    store->Connection()->SetStatement("SELECT BasketID FROM BasketMain WHERE BasketName = ?;",
                                      {std::string("\xE4\xB8\x8A\xE6\xB5\xB7\xE6\x9C\xBA\xE5\x9C\xBA")});
    ASSERT_EQ(store->Connection()->Query(), 0);
    EXPECT_EQ(store->Connection()->GetResultRows()->GetCount(), 1);
}

TEST_F(BasketStoreTest, EarlierDaysMoveToTheHistoryOnlyWhenItWasWritten)
{
    stashbox::CSqlite3DB service;
    auto store = newStore(service);
    ASSERT_EQ(store->Open("100001"), 1);
    // Any date before today serves; despite the name it is not the day before.
    const int yesterday = 20200101;
    int old = saveRun(*store, yesterday);
    int current = saveRun(*store, GetTodayYmd());
    // A history file that is not a database: nothing is written there, nothing leaves.
    { std::ofstream(users / "100001" / "HistoryQvData.db") << "not a database file at all, just text"; }
    // Archiving has to write the history before it deletes. With the history unusable it returns
    // false and both runs are still in the current database.
    EXPECT_FALSE(store->ArchiveOldRuns());
    CBasketProcessList runs;
    ASSERT_TRUE(store->LoadProcesses(CBasketStore::Rows::All, 0, &runs));
    EXPECT_EQ(runs.GetCount(), 2);

    // A new service is used after the failure, so nothing the first one may hold for the broken
    // history file takes part in the second attempt.
    stashbox::CSqlite3DB freshService;
    fs::remove(users / "100001" / "HistoryQvData.db");
    auto reopened = newStore(freshService);
    ASSERT_EQ(reopened->Open("100001"), 1);
    EXPECT_TRUE(reopened->ArchiveOldRuns());
    CBasketProcessList left;
    ASSERT_TRUE(reopened->LoadProcesses(CBasketStore::Rows::All, 0, &left));
    ASSERT_EQ(left.GetCount(), 1);
    EXPECT_EQ(left.GetAt(0)->GetTradeID(), current);
    EXPECT_EQ(reopened->GetMaxNo(kBasketRunKind), 0);
    // The history holds the old run, its rows and its order with their ids and columns.
    ISqlite3Connection* history = freshService.OpenDatabase((users / "100001" / "HistoryQvData.db").c_str());
    ASSERT_NE(history, nullptr);
    // Values are read by column name: a copy that lost or shifted a column would show in TradeDate
    // or in the price of 1.5.
    history->SetStatement("SELECT * FROM BasketProcessMain;", {});
    ASSERT_EQ(history->Query(), 0);
    ASSERT_EQ(history->GetResultRows()->GetCount(), 1);
    EXPECT_EQ(history->GetResultRows()->GetAt(0)->GetInt("TradeID", 0), old);
    EXPECT_EQ(history->GetResultRows()->GetAt(0)->GetInt("TradeDate", 0), yesterday);
    EXPECT_DOUBLE_EQ(history->GetResultRows()->GetAt(0)->GetDouble("PricePY", 0), 1.5);
    history->SetStatement("SELECT * FROM BasketProcessDetail;", {});
    ASSERT_EQ(history->Query(), 0);
    // Four rows were saved in all; the two here belong to the old run.
    EXPECT_EQ(history->GetResultRows()->GetCount(), 2);
    // Nothing of today: a second archive moves nothing.
    EXPECT_TRUE(reopened->ArchiveOldRuns());
    CBasketEntrustDetailList records;
    ASSERT_TRUE(reopened->LoadEntrustDetails(CBasketStore::Rows::All, 0, &records));
    // Each run was saved with one order, so the single order left is today's.
    EXPECT_EQ(records.GetCount(), 1);
}

TEST_F(BasketStoreTest, WhatOneProcessWroteANewProcessReadsWithTheSameIds)
{
    // The fork comes before this process opens a database in the test, because an SQLite
    // connection must not be carried across a fork. Parent and child each open their own.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        stashbox::CSqlite3DB service;
        auto store = newStore(service);
        // Only the exit code reaches the parent, so the results are joined into one flag. The
        // chain stops at the first failure, and in a new database basket, detail and run must each
        // get id 1.
        bool sound = store->Open("100001") == 1 && store->AddBasket("100001", "Alpha", "r", 20261218) == 1 &&
                     store->AddBasketDetail(1, "600000", "\xC6\xD6\xB7\xA2", 0x1101, 300, 2, 1, 0.5) == 1 &&
                     saveRun(*store, GetTodayYmd()) == 1;
        // _exit leaves without returning to the test runner, so the child neither runs further
        // tests nor removes the folder in TearDown. The destructors of store and service are
        // skipped too: what the parent reads must already have been written by the calls
        // themselves.
        _exit(sound ? 0 : 1);
    }
    int status = 0;
    // Waiting also sets the order: the parent opens the database only after the child has ended.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    stashbox::CSqlite3DB service;
    auto store = newStore(service);
    ASSERT_EQ(store->Open("100001"), 1);
    CBasketList baskets;
    ASSERT_TRUE(store->LoadBaskets("100001", &baskets));
    ASSERT_NE(baskets.FindById(1), nullptr);
    CBasketDetailList details;
    ASSERT_TRUE(store->LoadBasketDetails(1, &details));
    ASSERT_EQ(details.GetCount(), 1);
    EXPECT_EQ(details.GetAt(0)->GetStockName(), "\xC6\xD6\xB7\xA2");
    EXPECT_EQ(details.GetAt(0)->GetEntrustAmount(), 300);
    CBasketProcessDetailList rows;
    ASSERT_TRUE(store->LoadProcessDetails(CBasketStore::Rows::OfTrade, 1, &rows));
    ASSERT_EQ(rows.GetCount(), 2);
    // Row ids follow the order in which the rows were added, and the first of them is the row the
    // order was tied to.
    EXPECT_EQ(rows.GetAt(0)->GetProcessID(), 1);
    EXPECT_EQ(rows.GetAt(1)->GetProcessID(), 2);
    CBasketEntrustDetailList records;
    ASSERT_TRUE(store->LoadEntrustDetails(CBasketStore::Rows::OfTrade, 1, &records));
    ASSERT_EQ(records.GetCount(), 1);
    EXPECT_EQ(records.GetAt(0)->GetEntrustID(), 1);
    EXPECT_EQ(records.GetAt(0)->GetEntrustNo(), "1001");
    // The basket counter continues from the other process's Alpha, so Beta gets 2.
    EXPECT_EQ(store->AddBasket("100001", "Beta", "", 20261218), 2);
}

} // namespace
} // namespace trading
