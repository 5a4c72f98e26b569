// The combination manager of a logged-in account against the counter peer: combinations and
// rows made, loaded, renamed and deleted; the weight shares; what is sent and what is not; the
// cached lists; the listeners.
#include "programmes/CombineTradeMng.h"
#include "AccountFixture.h"
#include "trading/ICombineTrade.h"

#include <filesystem>
#include <vector>

#include <unistd.h>

namespace trading {
namespace {

// Folds the listener's cookie and the notice's code into one number, cookie times 100 plus code:
// code 2 under cookie 11 is recorded as 1102. The notice arrives as a pointer inside the LPARAM
// and only its code is kept, so nothing here holds on to it after the call.
class Recorder final : public INotifyCallback {
public:
    int OnNotify(int cookie, LPARAM value) override
    {
        auto* notice = reinterpret_cast<CombineNotice*>(value);
        codes.push_back(cookie * 100 + notice->code);
        return 0;
    }
    std::vector<int> codes;
};

class CombineTradeMngTest : public AccountFixture {
protected:
    // The base set-up runs first, since the login needs the counter it starts. A failed ASSERT
    // here makes gtest skip the test body, so the tests can use account and manager without
    // checking them.
    void SetUp() override
    {
        AccountFixture::SetUp();
        account = loggedInAccount();
        ASSERT_EQ(account->GetLoginResult(), 1);
        manager = account->GetCombineTradeMng();
        ASSERT_NE(manager, nullptr);
        EXPECT_EQ(account->GetCombineTradeMng(), manager);
    }
    // Adds one row through the manager and tells whether it was taken. The row stays the caller's
    // either way and is deleted here, while later reads go to the manager's own list. The exchange
    // follows from the first digit: 600000 gets "1", 000001 gets "2".
    bool addRow(const char* code, const char* stock, int64_t amount)
    {
        ICombineDetailItem* row = manager->NewCombineDetailItem();
        row->SetStockCode(stock);
        row->SetExchangeType(stock[0] == '6' ? "1" : "2");
        row->SetAmount(amount);
        const bool added = manager->AddCombineDetail(code, row);
        delete row;
        return added;
    }
    // Each ratio is narrowed to float so that it compares exactly with the float literals in the
    // tests, sevenths included. A null list gives an empty vector.
    std::vector<double> shares(ICombineDetailList* rows)
    {
        std::vector<double> values;
        for (int index = 0; rows && index < rows->GetCount(); ++index)
            values.push_back(static_cast<float>(rows->GetAt(index)->GetAbsRatio()));
        return values;
    }
    IAccount* account = nullptr;
    ICombineTradeMng* manager = nullptr;
};

TEST_F(CombineTradeMngTest, WeightsCombinationMadeReloadedAndDeleted)
{
    Recorder recorder;
    // Cookie 5 is refused with -1, so no code in the 500s may turn up in the list checked at the
    // end; 11 is accepted with 0.
    EXPECT_EQ(manager->AddListener(&recorder, 5), -1);
    EXPECT_EQ(manager->AddListener(&recorder, 11), 0);

    // Nothing on the counter yet: no list, asked again on the next call.
    EXPECT_EQ(manager->GetCombineList(), nullptr);
    EXPECT_EQ(manager->GetCombineList(), nullptr);
    // Two calls, two requests: a null result is not cached, unlike the lists that were loaded.
    EXPECT_EQ(counter.requestCount(28160), 2u);

    const std::string code = manager->AddCombine("\xC0\xB6\xB3\xEF", "", 2); // 蓝筹
    ASSERT_FALSE(code.empty());
    // The refusal is an empty code, and it depends on the name alone: the remark and the type
    // differ from the first call.
    EXPECT_EQ(manager->AddCombine("\xC0\xB6\xB3\xEF", "x", 1), "") << "a name in use";
    EXPECT_EQ(counter.requestCount(28161), 1u) << "nothing sent for a name in use";

    ASSERT_TRUE(addRow(code.c_str(), "600000", 1));
    ASSERT_TRUE(addRow(code.c_str(), "000001", 1));
    // Weights 1, 1 and 2 add up to 4, hence shares of 0.25, 0.25 and 0.5. The two refused rows
    // that follow must leave that total alone.
    ASSERT_TRUE(addRow(code.c_str(), "600036", 2));
    EXPECT_FALSE(addRow(code.c_str(), "600036", 5)) << "the counter keeps one row per stock";
    EXPECT_FALSE(addRow("Z404", "600519", 5)) << "no such combination";
    ICombineDetailList* rows = manager->GetDetailListByCode(code.c_str());
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(shares(rows), (std::vector<double>{0.25f, 0.25f, 0.5f}));
    // The third weight goes from 2 to 6, so the total is 8 and the shares become 1/8, 1/8 and 6/8.
    // They are read through the same list pointer, which shows that the cached rows are recomputed
    // in place.
    ASSERT_TRUE(manager->UpdateCombineDetail(code.c_str(), rows->GetAt(2)->GetId(), 6));
    EXPECT_EQ(shares(rows), (std::vector<double>{0.125f, 0.125f, 0.75f}));
    EXPECT_FALSE(manager->UpdateCombineDetail(code.c_str(), 999, 6));

    // What the counter kept comes back after Clear, with fresh serial numbers.
    manager->Clear();
    // Clear drops the manager's lists, so combination and rows are fetched again here and the
    // earlier rows pointer is not used any more.
    ICombineList* combinations = manager->GetCombineList();
    ASSERT_NE(combinations, nullptr);
    ASSERT_EQ(combinations->GetCount(), 1);
    ICombineItem* combination = combinations->GetAt(0);
    EXPECT_EQ(combination->GetModelCode(), code);
    EXPECT_EQ(combination->GetPowerType(), 2);
    EXPECT_EQ(combination->GetEnOperatorNo(), account->GetFundAccount());
    rows = manager->GetDetailList(combination->GetId());
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->GetCount(), 3);
    // For a combination of type 2 the stored amount comes back as the ratio, here the 6 set before
    // Clear.
    EXPECT_EQ(rows->GetAt(2)->GetRatio(), 6);
    EXPECT_EQ(rows->GetAt(2)->GetEntrustAmount(), 0) << "a weight is no quantity";
    EXPECT_EQ(rows->GetAt(0)->GetCombineID(), combination->GetId());
    EXPECT_EQ(shares(rows), (std::vector<double>{0.125f, 0.125f, 0.75f}));

    // Renames: the same name and remark send nothing; another's name is refused.
    const size_t updates = counter.requestCount(28163);
    // Nothing changes, so the call succeeds without a request; the count compared below covers
    // this call and the refused one.
    EXPECT_TRUE(manager->UpdateCombine(combination, "\xC0\xB6\xB3\xEF", ""));
    ASSERT_FALSE(manager->AddCombine("\xB3\xC9\xB3\xA4", "", 1).empty()); // 成长
    EXPECT_FALSE(manager->UpdateCombine(combination, "\xB3\xC9\xB3\xA4", ""));
    EXPECT_EQ(counter.requestCount(28163), updates);
    // A real change goes to the counter, and the cached item carries the new name at once, without
    // a reload.
    EXPECT_TRUE(manager->UpdateCombine(combination, "\xBA\xEC\xC0\xFB", "r")); // 红利
    EXPECT_EQ(combination->GetModelName(), "\xBA\xEC\xC0\xFB");

    // Removing a row of weight 1 leaves 1 and 6, so the shares are now taken over 7.
    ASSERT_TRUE(manager->DeleteCombineDetail(combination->GetId(), rows->GetAt(0)));
    EXPECT_EQ(shares(rows), (std::vector<double>{1.0f / 7, 6.0f / 7}));
    // Taken off before the combination is deleted, so that the deletion must leave no entry in the
    // recorder.
    manager->RemoveListener(&recorder, 11);
    ASSERT_TRUE(manager->DeleteCombine(code.c_str()));
    EXPECT_EQ(manager->GetCombineList()->GetCount(), 1);
    // The two combinations that were made give 1100 each and the one real rename gives 1102.
    // Refused calls, the unchanged rename and changes to rows add nothing.
    EXPECT_EQ(recorder.codes, (std::vector<int>{1100, 1100, 1102})) << "none after the removal";
    std::lock_guard<std::mutex> guard(counter.combinations().lock);
    ASSERT_EQ(counter.combinations().combinations.size(), 1u);
    EXPECT_EQ(counter.combinations().combinations[0].name, "\xB3\xC9\xB3\xA4");
}

TEST_F(CombineTradeMngTest, FailedRowQueryCachesAnEmptyList)
{
    const std::string code = manager->AddCombine("Q", "", 1);
    ASSERT_FALSE(code.empty());
    ASSERT_TRUE(addRow(code.c_str(), "600000", 300));
    // Empties the manager's cache so that the rows have to be asked from the counter again.
    manager->Clear();
    ICombineList* combinations = manager->GetCombineList();
    ASSERT_NE(combinations, nullptr);
    EXPECT_EQ(combinations->GetAt(0)->GetPowerType(), 1);
    {
        // The guard ends with this block, so the lock is free again before the manager sends its
        // next request to the counter.
        std::lock_guard<std::mutex> guard(counter.combinations().lock);
        counter.combinations().combinations.clear(); // the counter forgot it
    }
    const int id = combinations->GetAt(0)->GetId();
    // The manager still knows the combination from its cached list, so a failed row query gives an
    // empty list here. Null is kept for an id it does not know, as the last check shows.
    ICombineDetailList* rows = manager->GetDetailList(id);
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->GetCount(), 0);
    const size_t asked = counter.requestCount(28164);
    EXPECT_EQ(manager->GetDetailList(id), rows);
    EXPECT_EQ(counter.requestCount(28164), asked) << "the cached list, even empty";
    EXPECT_EQ(manager->GetDetailList(id + 100), nullptr);
}

TEST_F(CombineTradeMngTest, RowsSetInOneCallByMode)
{
    const std::string code = manager->AddCombine("M", "", 1);
    ASSERT_FALSE(code.empty());
    ASSERT_TRUE(addRow(code.c_str(), "600000", 100));
    // Builds a list for SetCombineDetails. It belongs to the caller, who releases it, except where
    // mode 2 takes over a list with rows.
    auto given = [&](std::vector<std::pair<const char*, int64_t>> rows) {
        ICombineDetailList* list = manager->NewCombineDetailList();
        for (auto [stock, amount] : rows) {
            ICombineDetailItem* row = list->NewItem();
            row->SetStockCode(stock);
            row->SetExchangeType(stock[0] == '6' ? "1" : "2");
            row->SetAmount(amount);
            list->Add(row);
        }
        return list;
    };
    // Asks the manager for the list on each call and does not keep a pointer, since mode 2 may put
    // another list in its place.
    auto amounts = [&] {
        std::vector<std::string> texts;
        ICombineDetailList* rows = manager->GetDetailListByCode(code.c_str());
        for (int index = 0; rows && index < rows->GetCount(); ++index)
            texts.push_back(rows->GetAt(index)->GetStockCode() + "=" +
                            std::to_string(rows->GetAt(index)->GetAmount()));
        return texts;
    };
    using Texts = std::vector<std::string>;

    // Mode 3 with rows that all match sends nothing.
    const size_t adds = counter.requestCount(28165), updates = counter.requestCount(28167);
    // A row matches by its stock, not its amount: 500 is offered for 600000, but mode 3 leaves the
    // existing 100.
    ICombineDetailList* same = given({{"600000", 500}});
    EXPECT_TRUE(manager->SetCombineDetails(code.c_str(), same, 3));
    same->Release();
    EXPECT_EQ(counter.requestCount(28165), adds);
    EXPECT_EQ(counter.requestCount(28167), updates);
    EXPECT_EQ(amounts(), (Texts{"600000=100"}));

    // Mode 4 changes the match and adds the new one.
    ICombineDetailList* merged = given({{"600000", 500}, {"000001", 200}});
    // 600000 matches and goes from 100 to 500, while 000001 is new and is added behind it.
    EXPECT_TRUE(manager->SetCombineDetails(code.c_str(), merged, 4));
    merged->Release();
    EXPECT_EQ(amounts(), (Texts{"600000=500", "000001=200"}));

    // Mode 2 replaces every row (the list is the manager's now); an empty list in mode 2
    // deletes all, in mode 1 does nothing.
    EXPECT_TRUE(manager->SetCombineDetails(code.c_str(), given({{"600036", 300}}), 2));
    EXPECT_EQ(amounts(), (Texts{"600036=300"}));
    // An empty list is not taken over, even in mode 2, so this one is used for both calls and
    // released afterwards.
    ICombineDetailList* none = given({});
    EXPECT_FALSE(manager->SetCombineDetails(code.c_str(), none, 1));
    EXPECT_TRUE(manager->SetCombineDetails(code.c_str(), none, 2));
    none->Release();
    EXPECT_EQ(amounts(), Texts{});
    EXPECT_FALSE(manager->SetCombineDetails("Z404", nullptr, 2));

    // The cache is dropped so that the last check reads the counter's rows. The combination itself
    // must still be listed although its rows are all gone.
    manager->Clear();
    ASSERT_NE(manager->GetCombineList(), nullptr);
    EXPECT_EQ(amounts(), Texts{}) << "the counter holds what the manager showed";
}

} // namespace
} // namespace trading

// The counter keeps its combinations in its file: a counter started again over the same file
// answers the same combinations, rows and next code.
TEST(CounterCombinationsFile, CombinationsOutliveARestartOfTheCounter)
{
    // The process id keeps test runs going on at the same time from sharing one file.
    const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) /
                                       ("combinations-" + std::to_string(::getpid()) + ".db");
    // Clears a file left by an earlier run with the same id, as the codes below must start at Z1;
    // a missing file is no error.
    std::filesystem::remove(file);
    using counterpeer::CounterAnswer;
    // Expects the function to be handled, which is not the same as granted: a refusal also returns
    // true and carries its number in the row.
    auto ask = [](counterpeer::CounterCombinations& keeper, int function, counterpeer::Row fields) {
        CounterAnswer answer;
        EXPECT_TRUE(keeper.answer(function, fields, answer));
        return answer;
    };
    {
        // Lives in its own block so that it is gone before the second counter opens the same file.
        counterpeer::CounterCombinations first;
        ASSERT_TRUE(first.open(file.string()));
        // The name holds a quote and SQL text; it must be kept as plain text and come back
        // character for character after the restart.
        CounterAnswer made = ask(first, 28161, {{"en_operator_no", "F1"}, {"model_name", "N'); DROP TABLE x;--"},
                                                {"power_type", "2"}, {"remark", "r"}});
        ASSERT_EQ(made.rows.size(), 1u);
        EXPECT_EQ(made.rows[0][1], "Z1");
        ask(first, 28165, {{"model_code", "Z1"}, {"exchange_type", "1"}, {"stock_code", "600000"}, {"amount", "3"}});
        ask(first, 28165, {{"model_code", "Z1"}, {"exchange_type", "2"}, {"stock_code", "000001"}, {"amount", "1"}});
        // The row is found by combination and stock without an exchange, and its amount goes from
        // 1 to 7.
        ask(first, 28167, {{"model_code", "Z1"}, {"stock_code", "000001"}, {"amount", "7"}});
        EXPECT_EQ(ask(first, 28166, {{"model_code", "Z9"}, {"stock_code", "000001"}}).rows[0][0], "-410");
    }
    counterpeer::CounterCombinations second;
    ASSERT_TRUE(second.open(file.string()));
    CounterAnswer listed = ask(second, 28160, {{"operator_no", "F1"}});
    ASSERT_EQ(listed.rows.size(), 1u);
    EXPECT_EQ(listed.rows[0][2], "N'); DROP TABLE x;--");
    CounterAnswer rows = ask(second, 28164, {{"model_code", "Z1"}});
    // Both rows come back in the order they were added, the second with its changed amount.
    ASSERT_EQ(rows.rows.size(), 2u);
    EXPECT_EQ(rows.rows[0][3] + "=" + rows.rows[0][4], "600000=3");
    EXPECT_EQ(rows.rows[1][3] + "=" + rows.rows[1][4], "000001=7");
    // Z1 is already in the file, so the restarted counter must give Z2; starting over at Z1 would
    // clash with the kept combination.
    EXPECT_EQ(ask(second, 28161, {{"en_operator_no", "F1"}, {"model_name", "B"}, {"power_type", "1"}}).rows[0][1],
              "Z2")
        << "codes go on from the kept ones";
    std::filesystem::remove(file);
}
