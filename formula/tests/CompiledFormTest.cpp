// The variable table and node copies.
#include "FormulaFixture.h"

using namespace formula;
using namespace formula::test;

// Checks the compiled form without calculating anything: a variable table filled by hand, the bits
// kept by variables and tables, and a tree parsed from text and then cloned. A table owns the
// variables it accepts, so those made with new are not deleted here; a table detached from the
// parser belongs to the caller.
TEST(CompiledFormTest, UnnamedVariablesAreNamedByPosition)
{
    CVariableTable table;
    EXPECT_TRUE(table.Add("A", new CVariableExpression("A", nullptr)));
    auto* second = new CVariableExpression();
    auto* third = new CVariableExpression();
    EXPECT_TRUE(table.Add("", second));
    EXPECT_TRUE(table.Add("", third));
    EXPECT_EQ(second->GetName(), "2");
    EXPECT_EQ(third->GetName(), "3");
    EXPECT_TRUE(third->HasStyle(VARIABLE_UNNAMED));
    // Lives on the stack, so a table that freed it after refusing the name would crash.
    CVariableExpression duplicate("A", nullptr);
    EXPECT_FALSE(table.Add("A", &duplicate)); // refused: stays the caller's, not freed
    EXPECT_FALSE(table.Add("B", nullptr));
    EXPECT_EQ(table.GetCount(), 3);
    EXPECT_EQ(table.GetAt(3), nullptr);
    EXPECT_EQ(table.GetAt(-1), nullptr);
}

TEST(CompiledFormTest, StyleAndPendingBits)
{
    CVariableExpression variable;
    variable.AddStyle(4);
    // One shared bit is enough for HasStyle: 0x14 is 0x10 and 4, and only 4 is set. HasPending
    // wants every bit, so 0x4001 fails while only 0x4000 is set.
    EXPECT_TRUE(variable.HasStyle(0x14));
    EXPECT_FALSE(variable.HasStyle(0x10));
    CVariableTable table;
    EXPECT_FALSE(table.HasPending(0x4000));
    table.SetPending(0x4000);
    EXPECT_TRUE(table.HasPending(0x4000));
    EXPECT_FALSE(table.HasPending(0x4001));
    table.ClearPending(0x4000);
    EXPECT_FALSE(table.HasPending(0x4000));
    table.SetFlags(2, true);
    table.SetFlags(4, true);
    EXPECT_EQ(table.GetFlags(), 6);
    // With true the bits are merged, 2 | 4 = 6; with false the value replaces them, leaving 4.
    table.SetFlags(4, false);
    EXPECT_EQ(table.GetFlags(), 4);
}

TEST(CompiledFormTest, CopiesAreDeepAndResetTheCallAttribute)
{
    CFormulaParser parser(&Functions());
    parser.SetSource("A:MA(C,5)+\"MACD.DIF#WEEK\"(12)");
    ASSERT_TRUE(parser.Compile());
    std::unique_ptr<CVariableTable> table(parser.DetachResult());
    COperateNodeElement* sum = table->GetAt(0)->GetExpression();
    auto* call = static_cast<CNodeElementFun*>(sum->m_left->m_data);
    // Any value but 0 would do: a clone that carried the attribute over would show it.
    call->SetCallAttribute(7);
    std::unique_ptr<COperateNodeElement> copy(sum->Clone());
    const CNodeElementDataBase* copiedCall = copy->m_left->m_data;
    EXPECT_EQ(copiedCall->GetCallAttribute(), 0);
    EXPECT_EQ(copiedCall->GetFunction(), call->GetFunction());
    ASSERT_EQ(copiedCall->GetArguments()->size(), 2u);
    EXPECT_NE((*copiedCall->GetArguments())[0], (*call->GetArguments())[0]);
    const CNodeElementDataBase* reference = copy->m_right->m_data;
    EXPECT_EQ(copy->m_right->m_id, NODE_REFERENCE);
    EXPECT_EQ(reference->GetFunction(), nullptr);
    EXPECT_EQ(reference->GetText(), "MACD");
    EXPECT_EQ(reference->GetArguments()->size(), 3u);
    std::unique_ptr<CVariableTable> clone(table->Clone());
    EXPECT_EQ(clone->GetCount(), 1);
    EXPECT_NE(clone->GetAt(0)->GetExpression(), table->GetAt(0)->GetExpression());
}
