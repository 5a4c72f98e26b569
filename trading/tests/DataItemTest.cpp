// The key/value record: lookups by the first case-insensitive name, the C-library number
// reading with defaults only for absent or empty values, number forms, copies.
#include "engine/DataItem.h"

#include <gtest/gtest.h>

#include <climits>

using namespace trading;

namespace {

struct IntCase {
    const char* label;
    const char* value; // nullptr: the key is absent
    int expected;
};

// Cases print by label (their padding bytes are not values).
void PrintTo(const IntCase& c, std::ostream* out)
{
    *out << c.label;
}

class IntReadTest : public ::testing::TestWithParam<IntCase> {};

TEST_P(IntReadTest, GetIntAndGetIntAtReadTheLeadingNumberOrTheDefault)
{
    const IntCase& c = GetParam();
    CDataItem record;
    record.AddValue("other", "5");
    if (c.value)
        record.AddValue("qty", c.value);
    IDataItem& item = record;
    EXPECT_EQ(item.GetInt("qty", 7), c.expected);
    EXPECT_EQ(item.GetInt("QTY", 7), c.expected);
    EXPECT_EQ(item.GetLong("qty", 7), c.expected);
    EXPECT_EQ(item.GetIntAt(c.value ? 1 : 5, 7), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, IntReadTest,
                         ::testing::Values(IntCase{"absent", nullptr, 7}, IntCase{"empty", "", 7},
                                           IntCase{"letters", "abc", 0},
                                           IntCase{"blanksAndTail", "  12x", 12},
                                           IntCase{"negative", "-42", -42},
                                           IntCase{"plus", "+8", 8}, IntCase{"decimal", "3.9", 3},
                                           IntCase{"blankOnly", " ", 0},
                                           IntCase{"overflowSaturates", "99999999999", INT_MAX},
                                           IntCase{"underflowSaturates", "-99999999999", INT_MIN}),
                         [](const auto& info) { return std::string(info.param.label); });

} // namespace

TEST(DataItemTest, WideAndFloatingReadsFollowTheSameDefaultRule)
{
    CDataItem record;
    record.AddValue("big", "5000000000");
    record.AddValue("price", " 10.25abc");
    record.AddValue("empty", "");
    record.AddValue("word", "x1");
    IDataItem& item = record;
    EXPECT_EQ(item.GetInt64("big", -1), 5000000000LL);
    EXPECT_EQ(item.GetInt64At(0, -1), 5000000000LL);
    EXPECT_EQ(item.GetInt64("missing", -1), -1);
    EXPECT_DOUBLE_EQ(item.GetDouble("price", -1), 10.25);
    EXPECT_DOUBLE_EQ(item.GetDoubleAt(1, -1), 10.25);
    EXPECT_DOUBLE_EQ(item.GetDouble("empty", 2.5), 2.5);
    EXPECT_DOUBLE_EQ(item.GetDouble("word", 2.5), 0.0);
    EXPECT_DOUBLE_EQ(item.GetDoubleAt(9, 2.5), 2.5);
    EXPECT_EQ(item.GetChar("price"), ' ');
    EXPECT_EQ(item.GetChar("empty"), 0);
    EXPECT_EQ(item.GetChar("missing"), 0);
    EXPECT_EQ(item.GetCharAt(-1), 0);
}

TEST(DataItemTest, OutOfRangeIndexesYieldEmptyAndChangeNothing)
{
    CDataItem record;
    record.AddValue("a", "1");
    IDataItem& item = record;
    EXPECT_EQ(item.GetValueAt(1), "");
    EXPECT_EQ(item.GetNameAt(-1), "");
    std::string name = "kept", value = "kept";
    item.GetAt(3, name, value);
    EXPECT_EQ(name, "kept");
    EXPECT_EQ(value, "kept");
    item.RemoveAt(1);
    item.RemoveAt(-1);
    item.RemoveFirst(1);
    EXPECT_EQ(item.GetCount(), 1);
    item.RemoveFirst(0);
    EXPECT_EQ(item.GetCount(), 0);
    item.RemoveFirst(0);
    EXPECT_EQ(item.GetCount(), 0);
}

TEST(DataItemTest, SetValueReplacesTheFirstCaseInsensitiveMatchElseAppends)
{
    CDataItem record;
    IDataItem& item = record;
    item.SetValue("fund_account", "1001");
    item.SetValue("stock_code", "600000");
    item.SetValue("Fund_Account", "2002");
    EXPECT_EQ(item.GetCount(), 2);
    EXPECT_EQ(item.GetNameAt(0), "fund_account");
    EXPECT_EQ(item.GetFundAccount(), "2002");
    item.SetValue("branch_no", nullptr);
    EXPECT_EQ(item.GetCount(), 3);
    EXPECT_EQ(item.GetBranchNo(), "");
}

TEST(DataItemTest, DuplicateNamesReadTheFirstAndCopyFromCollapsesToTheLast)
{
    CDataItem source;
    source.AddValue("a", "1");
    source.AddValue("a", "2");
    EXPECT_EQ(source.GetCount(), 2);
    EXPECT_EQ(source.GetValue("A"), "1");

    CDataItem target;
    target.AddValue("old", "x");
    target.CopyFrom(&source);
    ASSERT_EQ(target.GetCount(), 1);
    EXPECT_EQ(target.GetNameAt(0), "a");
    EXPECT_EQ(target.GetValueAt(0), "2");
}

TEST(DataItemTest, CopyRules)
{
    CDataItem empty;
    CDataItem target;
    target.AddValue("keep", "1");
    target.SetMark(3);
    target.SetTag(-4);
    target.CopyFrom(&empty);
    target.CopyFrom(nullptr);
    EXPECT_EQ(target.GetValue("keep"), "1");

    CDataItem source;
    source.AddValue("KEEP", "2");
    source.AddValue("new", "3");
    source.SetMark(9);
    source.CopyTo(&target);
    EXPECT_EQ(target.GetCount(), 2);
    EXPECT_EQ(target.GetNameAt(0), "keep");
    EXPECT_EQ(target.GetValueAt(0), "2");
    EXPECT_EQ(target.GetValue("new"), "3");
    EXPECT_EQ(target.GetMark(), 3); // mark and tag are never copied
    EXPECT_EQ(target.GetTag(), -4);
    source.CopyTo(nullptr);

    // Copying a record into itself keeps it whole.
    target.CopyFrom(&target);
    EXPECT_EQ(target.GetCount(), 2);
}

TEST(DataItemTest, NumberFormsOfTheSetters)
{
    CDataItem record;
    IDataItem& item = record;
    item.SetDouble("price", 10.5);
    item.SetInt64("amount", 5000000000LL);
    item.SetInt("qty", -3);
    EXPECT_EQ(item.GetValue("price"), "10.500000");
    EXPECT_EQ(item.GetValue("amount"), "5000000000");
    EXPECT_EQ(item.GetValue("qty"), "-3");
}

TEST(DataItemTest, NameMatchingIgnoresAsciiCaseOnlyOutsideDoubleByteCharacters)
{
    // "股A" and "股a": the trail byte 0x41/0x61 of a double-byte character must not fold.
    const char upper[] = {'\xb9', 'A', 0};
    const char lower[] = {'\xb9', 'a', 0};
    CDataItem record;
    record.AddValue(upper, "1");
    EXPECT_EQ(record.GetValue(upper), "1");
    EXPECT_EQ(record.GetValue(lower), "");
    record.AddValue("名称", "2");
    EXPECT_EQ(record.GetValue("名称"), "2");
}

namespace {

// A record that answers entrust_no from elsewhere, as operation requests do.
class CRedirectedItem : public CDataItem {
public:
    std::string GetValue(const char* key) override
    {
        return std::string(key) == "error_no" ? "17" : CDataItem::GetValue(key);
    }
    void AddValue(const char* name, const char* value) override
    {
        ++added;
        CDataItem::AddValue(name, value);
    }
    int added = 0;
};

} // namespace

TEST(DataItemTest, OperationsBuiltOnOthersCallThemThroughTheInterface)
{
    CRedirectedItem record;
    IDataItem& item = record;
    EXPECT_EQ(item.GetErrorInfo(), "");
    item.SetValue("x", "1"); // appends through the replaced AddValue
    item.SetInt("y", 2);
    EXPECT_EQ(record.added, 2);
    EXPECT_EQ(record.GetCount(), 2);
}
