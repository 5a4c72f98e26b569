// A stored formula record and the per-kind set: update change bits, titles, parameter values,
// copies, and the set's lists.
#include <gtest/gtest.h>

#include "store/IndexFormula.h"

using namespace formula;

namespace {

// Each call gives an equal but separate record, owned by the caller until a set accepts it. The
// kind is left at its default, which the set test below finds as kind 1.
CIndexFormula* record(const char* name)
{
    auto* formula = new CIndexFormula();
    formula->m_name = name;
    formula->m_description = "说明";
    formula->m_source = "A:MA(C,N);";
    formula->m_paramTip = "天数:Param#1天;";
    formula->m_usage = "usage";
    formula->m_flags = FORMULA_FLAG_OWN_PANE;
    formula->m_formulaType = 1;
    formula->AddParameter("N", 5, 1, 100);
    return formula;
}

} // namespace

// For each case two equal records are made, one is edited, and Update brings the edit into the
// other and returns the bits. The bits are written as plain numbers, so renumbering a flag fails
// here. Display range and special Y share 0x020, and the parameter changes share 0x200.
TEST(FormulaRecord, UpdateReportsWhatDiffersIgnoringLetterCaseAndMovesParameters)
{
    struct Case {
        const char* what;
        void (*change)(CIndexFormula&);
        int bits;
    } cases[] = {
        {"nothing", [](CIndexFormula&) {}, 0},
        {"texts in other letter case",
         [](CIndexFormula& f) {
             // Three texts differ in letter case alone, which reports nothing. The new spelling is
             // still taken over, as the exact comparison of the names below shows.
             f.m_name = "abc";
             f.m_source = "a:ma(c,n);";
             f.m_usage = "USAGE";
         },
         0},
        {"name", [](CIndexFormula& f) { f.m_name = "OTHER"; }, 0x001},
        {"description", [](CIndexFormula& f) { f.m_description = "别的"; }, 0x002},
        {"password", [](CIndexFormula& f) { f.m_password = "x"; }, 0x004},
        {"flags", [](CIndexFormula& f) { f.SetFlags(FORMULA_FLAG_PASSWORD, 0); }, 0x008},
        {"formula type", [](CIndexFormula& f) { f.m_formulaType = 2; }, 0x010},
        {"display range", [](CIndexFormula& f) { f.m_displayRange = "20.00,80.00"; }, 0x020},
        {"special Y", [](CIndexFormula& f) { f.m_specialY = "50"; }, 0x020},
        {"parameter tip", [](CIndexFormula& f) { f.m_paramTip = ""; }, 0x040},
        {"usage", [](CIndexFormula& f) { f.m_usage = "new"; }, 0x080},
        {"content", [](CIndexFormula& f) { f.m_source = "A:C;"; }, 0x100},
        {"parameter value", [](CIndexFormula& f) { f.SetParameterValues({6}); }, 0x200},
        {"parameter step", [](CIndexFormula& f) { f.m_params.GetAt(0)->step = 2; }, 0x200},
        {"parameter name case only", [](CIndexFormula& f) { f.m_params.GetAt(0)->name = "n"; }, 0},
        {"one parameter more", [](CIndexFormula& f) { f.AddParameter("M", 3); }, 0x200},
        {"kind (never reported)", [](CIndexFormula& f) { f.m_kind = 2; }, 0},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CIndexFormula> stored(record("ABC"));
        std::unique_ptr<CIndexFormula> edited(record("ABC"));
        c.change(*edited);
        // Counted before Update, which empties the edited record's list. With one parameter more,
        // the count is 2 here, and afterwards 2 in the stored record and 0 in the edited one.
        const int parameters = edited->m_params.GetCount();
        EXPECT_EQ(stored->Update(*edited), c.bits) << c.what;
        EXPECT_EQ(stored->m_params.GetCount(), parameters) << c.what;
        EXPECT_EQ(edited->m_params.GetCount(), 0) << c.what << ": parameters are moved";
        EXPECT_EQ(stored->m_name, edited->m_name) << c.what;
        // The kind is copied as well, although a change of kind sets no bit.
        EXPECT_EQ(stored->m_kind, edited->m_kind) << c.what;
    }
}

TEST(FormulaRecord, TitlesParameterValuesAndCopies)
{
    std::unique_ptr<CIndexFormula> formula(record("MACD"));
    // Removes the parameter N that the helper added; without parameters the title is the bare
    // name, with no brackets.
    formula->m_params.Clear();
    EXPECT_EQ(formula->GetParamTitle(), "MACD");
    formula->AddParameter("SHORT", 12);
    formula->AddParameter("LONG", 26);
    formula->AddParameter("MID", 9);
    EXPECT_EQ(formula->GetParamTitle(), "MACD(12.00,26.00,9.00)");
    EXPECT_FALSE(formula->SetParameterValues({}));
    // Four values for three parameters: the first three are taken and the 8 is ignored. An empty
    // list is refused, as the line before shows.
    EXPECT_TRUE(formula->SetParameterValues({5, 6, 7, 8}));
    EXPECT_EQ(formula->GetParamTitle(), "MACD(5.00,6.00,7.00)");
    // The helper sets no system flag, so the record counts as the user's.
    EXPECT_EQ(formula->GetSourceText(), "用户");

    std::unique_ptr<CIndexFormula> copy(formula->Clone());
    copy->m_params.GetAt(0)->value = 1;
    EXPECT_EQ(formula->m_params.GetAt(0)->value, 5) << "the clone has parameters of its own";
    EXPECT_EQ(copy->m_paramTip, formula->m_paramTip);
    CIndexFormula assigned;
    assigned.Assign(*copy);
    EXPECT_EQ(assigned.GetParamTitle(), "MACD(1.00,6.00,7.00)");
    EXPECT_EQ(assigned.m_displayRange, "自动");
    EXPECT_EQ(copy->m_params.GetCount(), 3) << "Assign copies, it does not move";
}

// Checks lookup, refusal of duplicates, index bounds and ownership. A name is unique within its
// kind and letter case counts, unlike in Update, so MA and ma can stand side by side.
TEST(FormulaSet, KindsNamesAndBounds)
{
    CIndexFormulaSet set;
    CIndexFormula* found = nullptr;
    EXPECT_FALSE(set.FindFormula("MA", 4, found));
    EXPECT_EQ(set.GetCount(4), 0);
    std::vector<int> kinds;
    EXPECT_EQ(set.GetKinds(kinds), 1) << "the lookup left an empty list of kind 4 behind";

    CIndexFormula* first = record("MA");
    ASSERT_TRUE(set.AddFormula(first));
    // A refused record stays with the caller, so the smart pointer has to free it; releasing it to
    // the set would lose it.
    std::unique_ptr<CIndexFormula> second(record("MA"));
    EXPECT_FALSE(set.AddFormula(second.get()));
    ASSERT_TRUE(set.FindFormula("MA", 1, found));
    EXPECT_EQ(found, first) << "the stored record is not replaced";
    EXPECT_TRUE(set.AddFormula("ma", 1, record("ma"))) << "letter case makes another name";
    CIndexFormula* otherKind = record("MA");
    otherKind->m_kind = 2;
    EXPECT_TRUE(set.AddFormula(otherKind));
    EXPECT_EQ(set.GetAt(1, -1), nullptr);
    // Kind 1 holds two records by now, so index 2 is just past the end and gives null, as -1 does.
    EXPECT_EQ(set.GetAt(1, set.GetCount(1)), nullptr);
    EXPECT_EQ(set.GetAt(1, 1)->m_name, "ma");

    // The same record now sits in two sets. This one is built as not owning, so the first set
    // remains the one responsible for it.
    CIndexFormulaSet merge(false);
    ASSERT_TRUE(merge.AddFormula(first));
    // The true asks for deletion, but a set that doesn't own its records just drops the entry.
    // Otherwise the read below would touch freed memory, and the first set would hold a dangling
    // pointer.
    merge.RemoveFormula("MA", 1, true);
    EXPECT_EQ(first->m_name, "MA") << "a set that does not own its records never deletes them";
}
