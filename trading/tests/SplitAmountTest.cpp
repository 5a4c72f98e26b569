/*
 * Runs the split of a total over a list of accounts through a table of cases and compares the
 * amount left on each account. Each case builds its own list from plain rows, has the logic object
 * split the total in place, reads the amounts back by index and releases the list. One logic
 * object serves the whole table and is released after the last case.
 */
#include "business/BusinessLogic.h"
#include "business/RequestFactory.h"

#include <gtest/gtest.h>

namespace trading {
namespace {

struct AccountRow {
    double balance;
    int ratio;
    int64_t capacity; // -1: no capacity value
    uint8_t mark = 1;
};

IStockAccountList* accountsOf(const std::vector<AccountRow>& rows)
{
    auto* list = dynamic_cast<IStockAccountList*>(CreateAnswerListByType(20104));
    for (const AccountRow& row : rows) {
        IStockAccountItem* item = list->NewItem();
        item->SetEnableBalance(row.balance);
        item->SetClientRatio(row.ratio);
        // A negative capacity leaves the field unset, so the split meets an absent value and not a
        // zero one.
        if (row.capacity >= 0)
            item->SetInt64("room", row.capacity);
        item->SetMark(row.mark);
        list->Add(item);
    }
    return list;
}

TEST(SplitAmountTest, TableOfCases)
{
    struct Case {
        const char* what;
        std::vector<AccountRow> rows;
        int64_t total;
        int mode;
        const char* key;
        uint8_t fill;
        // The view goes by balance, largest first, but results are read by insertion index. In the
        // second case 1000 over three rows is 333 each, 300 in whole hundreds, and the 100 left
        // goes to index 1, whose balance is 300.
        std::vector<int64_t> amounts; // in the list's own order
    } cases[] = {
        {"equal shares, the remainder unit to the first in view",
         {{300, 0, -1}, {200, 0, -1}, {100, 0, -1}}, 1000, 0, "", 0, {400, 300, 300}},
        {"view order is by balance", {{100, 0, -1}, {300, 0, -1}, {200, 0, -1}}, 1000, 0, "", 0,
         {300, 400, 300}},
        {"all ratios 0 without fill", {{100, 0, -1}, {200, 0, -1}}, 1000, 1, "", 0, {0, 0}},
        {"all ratios 0 with fill: the first in view takes all",
         {{100, 0, -1}, {200, 0, -1}}, 1000, 1, "", 1, {0, 1000}},
        {"by ratio", {{100, 1, -1}, {100, 3, -1}}, 800, 1, "", 0, {200, 600}},
        {"no room anywhere", {{100, 0, 0}, {200, 0, 0}}, 1000, 0, "room", 1, {0, 0}},
        {"unmarked rows keep 0", {{100, 0, -1, 0}, {200, 0, -1}}, 500, 0, "", 0, {0, 500}},
        {"mode 3 touches nothing", {{100, 0, -1}}, 500, 3, "", 1, {-1}},
    };
    CBusinessLogic* logic = new CBusinessLogic();
    for (const Case& test : cases) {
        IStockAccountList* list = accountsOf(test.rows);
        // An expected -1 is planted first, so that a row left alone differs from one written with
        // 0.
        if (test.amounts[0] == -1)
            list->GetItem(0)->SetEntrustAmount(-1);
        logic->SplitAmountByAccounts(list, test.total, 100, 1, test.mode, test.key, test.fill);
        for (size_t i = 0; i < test.amounts.size(); ++i)
            EXPECT_EQ(list->GetItem(static_cast<int>(i))->GetEntrustAmount(), test.amounts[i])
                << test.what << ", row " << i;
        list->Release();
    }
    logic->Release();
}

} // namespace
} // namespace trading
