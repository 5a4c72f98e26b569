// The reference-counted list: ownership, serials, lookups, KeepOnlyValues, Append and Clone.
#include "engine/DataList.h"
#include "engine/DataItem.h"

#include <gtest/gtest.h>

#include <vector>

using namespace trading;

namespace {

int g_rowsAlive = 0;

// A row that counts how many of its kind are alive, to see every delete happen once.
class CCountedItem : public CDataItem {
public:
    CCountedItem() { ++g_rowsAlive; }
    ~CCountedItem() override { --g_rowsAlive; }
};

class CCountedList : public CDataList {
public:
    IDataItem* CreateItem() override { return new CCountedItem(); }
};

IDataItem* rowWith(IDataList& list, const char* key, const char* value)
{
    IDataItem* row = list.CreateItem();
    row->AddValue(key, value);
    list.Add(row);
    return row;
}

class DataListTest : public ::testing::Test {
protected:
    void SetUp() override { g_rowsAlive = 0; }
    void TearDown() override { EXPECT_EQ(g_rowsAlive, 0) << "rows leaked or deleted twice"; }
};

} // namespace

TEST_F(DataListTest, ReleaseDeletesAtZeroOnceAndAddRefKeepsTheList)
{
    IDataList* list = new CCountedList();
    rowWith(*list, "a", "1");
    EXPECT_EQ(list->AddRef(), 2);
    EXPECT_EQ(list->Release(), 1);
    EXPECT_EQ(g_rowsAlive, 1);
    EXPECT_EQ(list->Release(), 0);
    EXPECT_EQ(g_rowsAlive, 0);
}

TEST_F(DataListTest, ListsTakeConsecutiveSerials)
{
    IDataList* first = new CDataList();
    IDataList* second = new CDataList();
    IDataList* clone = first->Clone();
    EXPECT_EQ(second->GetSerial(), first->GetSerial() + 1);
    EXPECT_EQ(clone->GetSerial(), second->GetSerial() + 1);
    first->Release();
    second->Release();
    clone->Release();
}

TEST_F(DataListTest, IndexOperationsIgnoreIndexesOutsideTheList)
{
    IDataList* list = new CCountedList();
    rowWith(*list, "k", "0");
    rowWith(*list, "k", "1");
    EXPECT_EQ(list->GetAt(-1), nullptr);
    EXPECT_EQ(list->GetAt(2), nullptr);
    list->DeleteAt(2);
    list->RemoveAt(-1);
    list->SetAt(5, nullptr);
    list->InsertAt(-1, nullptr);
    EXPECT_EQ(list->GetCount(), 2);

    IDataItem* replacement = new CCountedItem();
    list->SetAt(0, replacement);
    EXPECT_EQ(list->GetAt(0), replacement);
    list->SetAt(0, replacement); // storing the same row again must not delete it
    EXPECT_EQ(g_rowsAlive, 2);

    IDataItem* front = new CCountedItem();
    list->InsertAt(0, front);
    EXPECT_EQ(list->GetAt(0), front);
    IDataItem* taken = list->GetAt(1);
    list->RemoveAt(1);
    EXPECT_EQ(list->GetCount(), 2);
    delete taken;
    list->DeleteAll();
    EXPECT_EQ(list->GetCount(), 0);
    EXPECT_EQ(g_rowsAlive, 0);
    list->Release();
}

TEST_F(DataListTest, FindItemMatchesValuesIgnoringCaseAndSkipsNullItems)
{
    IDataList* list = new CCountedList();
    list->Add(nullptr);
    rowWith(*list, "code", "abc");
    IDataItem* second = rowWith(*list, "code", "ABC");
    EXPECT_EQ(list->FindItem("CODE", "Abc"), list->GetAt(1));
    EXPECT_EQ(list->FindItem("code", "zzz"), nullptr);
    (void)second;
    list->Release();
}

namespace {

struct KeepCase {
    const char* label;
    const char* keep;
    std::vector<const char*> codes;
    std::vector<const char*> expected;
};

// Cases print by label (their padding bytes are not values).
void PrintTo(const KeepCase& c, std::ostream* out)
{
    *out << c.label;
}

class KeepOnlyValuesTest : public ::testing::TestWithParam<KeepCase> {};

TEST_P(KeepOnlyValuesTest, KeepsTheItemsWhoseValueIsListed)
{
    const KeepCase& c = GetParam();
    IDataList* list = new CDataList();
    for (const char* code : c.codes) {
        IDataItem* row = list->CreateItem();
        if (code)
            row->AddValue("stock_code", code);
        list->Add(row);
    }
    list->KeepOnlyValues("stock_code", c.keep);
    ASSERT_EQ(list->GetCount(), static_cast<int>(c.expected.size()));
    for (size_t i = 0; i < c.expected.size(); ++i)
        EXPECT_EQ(list->GetAt(static_cast<int>(i))->GetValue("stock_code"), c.expected[i]);
    list->Release();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeepOnlyValuesTest,
    ::testing::Values(
        KeepCase{"prefixIsNotAMatch",
                 "600000,000001",
                 {"600000", "60000", "000001"},
                 {"600000", "000001"}},
        KeepCase{"emptyListKeepsOnlyEmptyValues", "", {"600000", nullptr, ""}, {"", ""}},
        KeepCase{"emptyValueNeedsAnEmptyElement", "600000", {nullptr, "600000"}, {"600000"}},
        KeepCase{"caseCounts", "abc", {"ABC", "abc"}, {"abc"}}),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace

TEST_F(DataListTest, AppendWithCopyMakesIndependentEqualRecords)
{
    IDataList* source = new CCountedList();
    IDataItem* row = rowWith(*source, "a", "1");
    row->AddValue("a", "2");
    IDataList* target = new CCountedList();
    target->Append(source, 1);
    source->Release();
    ASSERT_EQ(target->GetCount(), 1);
    IDataItem* copy = target->GetAt(0);
    ASSERT_EQ(copy->GetCount(), 2);
    EXPECT_EQ(copy->GetValueAt(0), "1");
    EXPECT_EQ(copy->GetValueAt(1), "2");
    target->Release();
}

TEST_F(DataListTest, AppendWithoutCopySharesRecordsUntilOneListLetsGo)
{
    IDataList* source = new CCountedList();
    rowWith(*source, "a", "1");
    IDataList* target = new CCountedList();
    target->Append(source, 0);
    EXPECT_EQ(target->GetAt(0), source->GetAt(0));
    source->RemoveAll();
    source->Release();
    EXPECT_EQ(g_rowsAlive, 1);
    target->Append(target, 0); // appending a list to itself would own its rows twice
    EXPECT_EQ(target->GetCount(), 1);
    target->Release();
}

TEST_F(DataListTest, CloneCopiesEntriesButNotMarksIntoRowsOfTheSourceClass)
{
    IDataList* source = new CCountedList();
    IDataItem* row = rowWith(*source, "a", "1");
    row->AddValue("A", "2");
    row->SetMark(5);
    IDataList* clone = source->Clone();
    ASSERT_EQ(clone->GetCount(), 1);
    IDataItem* copy = clone->GetAt(0);
    EXPECT_NE(copy, row);
    EXPECT_NE(dynamic_cast<CCountedItem*>(copy), nullptr);
    EXPECT_EQ(copy->GetCount(), 2);
    EXPECT_EQ(copy->GetMark(), 0);
    EXPECT_EQ(clone->AddRef(), 2);
    clone->Release();
    clone->Release();
    source->Release();
}
