// The pickers: a built-in function with its help, a stored formula's text, and the indicator
// selection (output lines, the two extra roots, parameters announced at once), headless.
#include <gtest/gtest.h>

#include "FormulaDialogChecks.h"
#include "dialogs/FormulaPickers.h"
#include "editor/MxRichEdit.h"
#include "platform/headless.h"
#include "service/FormulaCore.h"
#include "store/FunctionHelp.h"

using namespace formula;

namespace {

// Loads the shipped formulas and adds LINES, a formula with three outputs and one parameter, for
// the pickers to find. The change callback records the flags of code 2 alone, as the pickers are
// expected to announce parameter changes.
class PickerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        start = platform::liveObjectCounts();
        ASSERT_GT(core.LoadSystemFormulas(), 100);
        FormulaDefinition lines;
        lines.name = "LINES";
        lines.description = "三条线";
        lines.kind = 1;
        lines.formulaType = 0;
        lines.flags = FORMULA_FLAG_OWN_PANE;
        // Three outputs, of which only the second has a name. The selection dialog must make up
        // titles for the other two.
        lines.source = "C;MA1:MA(C,N);O;";
        lines.parameters = {{"N", 5}};
        ASSERT_TRUE(core.GetStorage()->AddFormula(lines));
        CIndexFormula* formula = nullptr;
        ASSERT_TRUE(core.GetFormulaSet()->FindFormula("LINES", 1, formula));
        formula->m_paramTip = "周期Param#1";
        // The limits are set on the stored record, since the definition above gives the parameter
        // just a name and a value. The 7 entered later lies within 1 to 100.
        formula->m_params.GetAt(0)->minimum = 1;
        formula->m_params.GetAt(0)->maximum = 100;
        core.SetChangeWindow([this](int code, void* data) {
            if (code == 2)
                changed.push_back(static_cast<IndexChangeInfo*>(data)->changeFlags);
            return 1;
        });
    }
    void TearDown() override
    {
        // The callback refers to the fixture and is removed first. Messages are then handled so
        // that closing windows are gone before they are counted.
        core.SetChangeWindow(nullptr);
        platform::pumpMessages();
        EXPECT_EQ(platform::liveObjectCounts().windows, start.windows);
        EXPECT_EQ(platform::liveObjectCounts().gdiTotal(), start.gdiTotal());
    }
    bool Select(CFormulaTreeCtrl& tree, const std::string& prefix)
    {
        return test::SelectTreeItem(tree, prefix);
    }
    void Picture(CDialog& dialog, const char* name) { test::ExpectPicture(dialog, name); }
    platform::LiveObjectCounts start;
    CFormulaCore core;
    std::vector<int> changed;
};

} // namespace

TEST_F(PickerTest, InsertFunctionListsEveryFunctionUnderAllAndShowsItsHelp)
{
    CInsertFunDlg dialog(&core, nullptr);
    ASSERT_TRUE(dialog.CreateModeless());
    dialog.ShowWindow(SW_SHOW);
    CFunHelper* help = core.GetFunctionHelp();
    ASSERT_GT(help->GetTypeCount(), 1);
    EXPECT_EQ(dialog.Types().GetItemText(0, 0), "所有函数");
    int items = 0;
    // One function entry can hold several items, and the list shows a row for each item, so the
    // item counts are added up.
    for (int i = 0; i < help->GetAllFunctions()->GetFunCount(); ++i)
        items += help->GetAllFunctions()->GetFunAt(i)->GetCount();
    EXPECT_EQ(dialog.Functions().GetItemCount(), items);
    const CFunHelperItem* first = help->GetAllFunctions()->GetFunAt(0)->GetAt(0);
    EXPECT_EQ(dialog.GetFunctionName(), first->name);
    std::string expected;
    // Builds the expected help text from the parts that are not empty, with a line break between
    // them and none at the start. With no algorithm, for example, the usage is followed directly
    // by the last part.
    for (const std::string* part : {&first->usage, &first->algorithm, &first->suchas})
        if (!part->empty())
            expected += (expected.empty() ? "" : "\r\n") + *part;
    EXPECT_EQ(dialog.Help().GetWindowText(), expected);
    Picture(dialog, "formula_insert_function");
    // Type 1 exists because the count was checked to be above 1 at the start.
    dialog.SelectType(1);
    EXPECT_EQ(dialog.Functions().GetItemCount(), [&] {
        int n = 0;
        const CFunTypeItem* type = help->GetTypeAt(1);
        for (int i = 0; i < type->GetFunCount(); ++i)
            n += type->GetFunAt(i)->GetCount();
        return n;
    }());
    dialog.DestroyWindow();
}

TEST_F(PickerTest, PickingAFormulaTakesItsText)
{
    CInsertIndexDlg dialog(&core, nullptr);
    ASSERT_TRUE(dialog.CreateModeless());
    dialog.ShowWindow(SW_SHOW);
    EXPECT_FALSE(dialog.GetDlgItem(IDOK)->IsWindowEnabled()) << "a kind root is selected";
    ASSERT_TRUE(Select(dialog.Tree(1), "LINES"));
    EXPECT_EQ(dialog.GetContent(), "C;MA1:MA(C,N);O;");
    EXPECT_TRUE(dialog.GetDlgItem(IDOK)->IsWindowEnabled());
    Picture(dialog, "formula_insert_index");
    dialog.DestroyWindow();
}

// Goes through one dialog step by step: a group is refused, a formula gives its output line and
// period, and the two extra roots list columns. A second dialog without the options for those
// roots must show neither of them.
TEST_F(PickerTest, SelectionListsOutputLinesAnnouncesParametersAndKnowsTheExtraRoots)
{
    CSelectIndexDlg dialog(&core, nullptr);
    // 512 and 1024 are the options that the second dialog below leaves out along with its extra
    // roots.
    dialog.SetOptions(1 | 16 | 32 | 64 | 512 | 1024, 2);
    // One id gets a title of its own and the rest a numbered one, so the name in the result shows
    // which column was chosen.
    dialog.columnTitle = [](int id) { return id == 50002 ? std::string("报告期") : std::string("列") + std::to_string(id); };
    dialog.languageText = [](int, const char* fallback) { return std::string(fallback); };
    std::vector<std::string> messages;
    dialog.message = [&](const std::string& text, UINT) { messages.push_back(text); };
    ASSERT_TRUE(dialog.CreateModeless());
    dialog.ShowWindow(SW_SHOW);
    EXPECT_EQ(dialog.Tree().GetSelectedData()->type, CRootInfo::Formula) << "the first leaf";
    ASSERT_TRUE(Select(dialog.Tree(), "大势型"));
    EXPECT_FALSE(dialog.Accept()) << "a group is nothing to choose";
    EXPECT_EQ(messages, std::vector<std::string>{"请选择指标"});

    ASSERT_TRUE(Select(dialog.Tree(), "LINES"));
    CComboBox* lines = dialog.List(1066);
    ASSERT_EQ(lines->GetCount(), 3);
    std::vector<std::string> texts(3);
    for (int i = 0; i < 3; ++i)
        lines->GetLBText(i, texts[size_t(i)]);
    // C and O have no name and are titled by position, first and third; MA1 keeps its name.
    EXPECT_EQ(texts, (std::vector<std::string>{"第1条指标线", "MA1", "第3条指标线"}));
    EXPECT_EQ(dialog.List(1065)->GetCount(), 8);
    Picture(dialog, "formula_select_indicator");
    ASSERT_EQ(dialog.ParamWindow().Spins().size(), 1u);
    // Changing the spin value announces the change without waiting for OK, so the list holds one
    // entry after the messages are handled.
    dialog.ParamWindow().Spins()[0]->SetValue(7);
    platform::pumpMessages();
    EXPECT_EQ(changed, std::vector<int>{FORMULA_CHANGED_PARAMETERS}) << "told before OK";
    lines->SetCurSel(2);
    dialog.List(1065)->SetCurSel(6); // 周线
    ASSERT_TRUE(dialog.Accept());
    ExpPropery chosen;
    dialog.GetResult(chosen);
    EXPECT_EQ(chosen.name, "LINES");
    EXPECT_EQ(chosen.kind, 1);
    // The result carries the data stored with the list entry, which need not equal its index.
    EXPECT_EQ(chosen.reserved, int(lines->GetItemData(2)));
    // Entry 6 of the eight periods has the code 128; the code is not the list index.
    EXPECT_EQ(dialog.PeriodCode(), 128);

    ASSERT_TRUE(Select(dialog.Tree(), "基本面条件"));
    EXPECT_TRUE(dialog.List(1067)->IsWindowVisible());
    EXPECT_EQ(dialog.List(1067)->GetCount(), 35);
    ASSERT_TRUE(dialog.Accept());
    ExpPropery field;
    dialog.GetResult(field);
    // No column was picked by hand, so the entry selected by default is returned, with its title
    // as the name and its id in reserved.
    EXPECT_EQ(field.name, "报告期");
    EXPECT_EQ(field.kind, 16);
    EXPECT_EQ(field.reserved, 50002);
    ASSERT_TRUE(Select(dialog.Tree(), "动态行情"));
    EXPECT_EQ(dialog.List(1068)->GetCount(), 23);
    dialog.DestroyWindow();

    CSelectIndexDlg plain(&core, nullptr);
    plain.SetOptions(1 | 32, 0);
    ASSERT_TRUE(plain.CreateModeless());
    EXPECT_EQ(plain.List(1067)->GetCount(), 0);
    bool extraRoot = false;
    // Relies on the order of the type values: the extra roots are numbered from FundamentalRoot
    // upwards, so one comparison covers both.
    plain.Tree().Walk([&](HTREEITEM item) { extraRoot |= plain.Tree().InfoOf(item)->type >= CRootInfo::FundamentalRoot; });
    EXPECT_FALSE(extraRoot);
    plain.DestroyWindow();
}
