// Sector combination: union, intersection and difference of two sectors' members in their
// orders, duplicates carried, the dialog's sector choice, compute, row removal and the hand-over
// to the watch-list group dialog.
#include <gtest/gtest.h>

#include "DialogProbes.h"
#include "GoldenImage.h"
#include "OwnerFixture.h"
#include "Scripted.h"
#include "SecurityTable.h"
#include "SundryObj.h"
#include "WindowHostRecorder.h"
#include "platform/headless.h"
#include "watchlist/BlockCalcuDlg.h"
#include "watchlist/SectorCombination.h"

using namespace tools;
using tools_test::enabled;
using tools_test::press;
using tools_test::rows;
using tools_test::SecurityTable;

namespace {

// Builds codes from their last digit: "1" becomes 600001. The order and any repeats of the
// arguments are kept, which the cases below rely on.
std::vector<common::CodeID> codes(std::initializer_list<const char*> texts)
{
    std::vector<common::CodeID> list;
    for (const char* text : texts)
        list.push_back(SecurityTable::stock(std::string("60000") + text));
    return list;
}

} // namespace

// Compares whole vectors, so a result with the right members in the wrong order fails too.
TEST(SectorCombinationTest, EachOperationKeepsTheSidesOrders)
{
    // Difference works both ways: {1,2,3} and {3,4} give 1, 2 from the first side and then 4 from
    // the second. Union appends what the second side adds, and repeats within one side stay.
    const struct {
        const char* name;
        std::vector<common::CodeID> a, b;
        SectorOperation operation;
        std::vector<common::CodeID> expected;
    } cases[] = {
        {"union", codes({"1", "2", "3"}), codes({"3", "4"}), SectorOperation::Union, codes({"1", "2", "3", "4"})},
        {"intersection", codes({"1", "2", "3"}), codes({"3", "4"}), SectorOperation::Intersection, codes({"3"})},
        {"difference", codes({"1", "2", "3"}), codes({"3", "4"}), SectorOperation::Difference, codes({"1", "2", "4"})},
        {"A=B union", codes({"2", "1"}), codes({"2", "1"}), SectorOperation::Union, codes({"2", "1"})},
        {"A=B intersection", codes({"2", "1"}), codes({"2", "1"}), SectorOperation::Intersection, codes({"2", "1"})},
        {"A=B difference", codes({"2", "1"}), codes({"2", "1"}), SectorOperation::Difference, {}},
        {"duplicates kept", codes({"1", "1", "2"}), codes({"3", "3"}), SectorOperation::Union,
         codes({"1", "1", "2", "3", "3"})},
        {"duplicates in both", codes({"1", "1", "3"}), codes({"3", "4", "4"}), SectorOperation::Difference,
         codes({"1", "1", "4", "4"})},
        {"empty side", {}, codes({"3"}), SectorOperation::Intersection, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(combineSectors(c.a, c.b, c.operation), c.expected);
    }
    // Identity is kind, market and code: the same digits in another market are another code.
    EXPECT_TRUE(combineSectors({{0, 0, "000001"}}, {{0, 1, "000001"}}, SectorOperation::Intersection).empty());
    // Same market and digits, but kind 0 against kind 2, so nothing is shared.
    EXPECT_TRUE(combineSectors({{0, 0, "000001"}}, {{2, 0, "000001"}}, SectorOperation::Intersection).empty());
}

// Supplies a small security table and replaces the dialog's pickers, boxes and group hand-over
// with hooks that read or fill the members below.
struct BlockCalcFixture : tools_test::OwnerFixture {
    void SetUp() override
    {
        warmUpOnce<CBlockCalcuDlg>();
        OwnerFixture::SetUp();
        // Made after the base set-up and released before the base tear-down, so it lives strictly
        // inside the base fixture's span.
        host = std::make_unique<tools_test::RecordingHost>(false);
        const char* names[] = {"浦发银行", "白云机场", "东风汽车", "中国国贸", "首创环保", "上海机场"};
        for (int at = 0; at < 6; ++at)
            table.add(0, 0, "60000" + std::to_string(at + 1), names[at]);
        const auto bank = table.add(4, 4, "880301", "银行");
        const auto old = table.add(4, 4, "880001", "上海");
        const auto shanghai = table.add(4, 4, "880002", "上海"); // the later of the same name
        // 600004 is left out here and appears in 上海 only, so a union shows where the second side's
        // additions go.
        table.members[bank] = codes({"1", "2", "3", "5", "6"});
        // Tells the two sectors named 上海 apart: had this one been used, the intersection with 银行
        // would be 600001 instead of 600003.
        table.members[old] = codes({"1"});
        // The union has seven codes, but 600009 has no record to show, so the list and the count
        // stop at six.
        table.members[shanghai] = codes({"3", "4", "9"}); // 600009 has no record
    }
    void TearDown() override
    {
        host.reset();
        OwnerFixture::TearDown();
    }
    // The hooks capture the fixture, so the dialog must not outlive it. Each test sets picks
    // before it runs the dialog.
    std::unique_ptr<CBlockCalcuDlg> dialog()
    {
        auto made = std::make_unique<CBlockCalcuDlg>(ownerWnd());
        made->m_source = table.source();
        // Hands out the queued names one per call. An empty name, or an empty queue, stands for a
        // cancelled picker.
        made->m_selectBlock = [this](CWnd*, std::string& name) {
            if (picks.empty())
                return false;
            name = picks.front();
            picks.erase(picks.begin());
            return !name.empty();
        };
        made->m_addToGroup = [this](const std::vector<common::CodeProperty*>& records) {
            for (auto* record : records)
                handed.push_back(record->codeId.code);
        };
        // Reads answer when the box is shown, so a script can change the reply between two
        // presses.
        made->m_box = [this](HWND, const std::string& text, const std::string& caption, UINT) {
            boxes.push_back(caption + ":" + text);
            return answer;
        };
        return made;
    }

    SecurityTable table;
    std::unique_ptr<tools_test::RecordingHost> host;
    std::vector<std::string> picks, handed, boxes;
    int answer = IDNO;
};

TEST_F(BlockCalcFixture, ComputeCombinesTheChosenSectorsAndRowsCanBeRemoved)
{
    auto calc = dialog();
    // The first two picks fill the two sides; the empty third one cancels the picker when the
    // second side is chosen again.
    picks = {"银行", "上海", ""};
    // Starts each flag at the opposite of its expected value, so a script that never runs can't
    // pass.
    bool computeAtStart = true, computeAfterOne = true, computeAfterBoth = false, computeAfterCancel = true;
    bool removeAtStart = true, removeAfterRemoval = true, matched = false;
    std::vector<std::string> unionRows, intersectionRows, afterRemoval, keptAfterCancel;
    std::string firstName, secondName, count, countAfterRemoval, secondAfterCancel;
    owner->play({[&](HWND window) {
        computeAtStart = enabled(window, kCalcComputeId);
        removeAtStart = enabled(window, kCalcRemoveId);
        press(window, kCalcFirstId);
        // One chosen sector is not enough; compute waits for both.
        computeAfterOne = enabled(window, kCalcComputeId);
        press(window, kCalcSecondId);
        computeAfterBoth = enabled(window, kCalcComputeId);
        firstName = quorvin_test::itemText(window, kCalcFirstNameId);
        secondName = quorvin_test::itemText(window, kCalcSecondNameId);
        press(window, kCalcComputeId);
        unionRows = rows(calc->ResultList());
        count = quorvin_test::itemText(window, kCalcCountId);
        HBITMAP bitmap = platform::renderWindow(window, true);
        matched = quorvin_test::matchesGolden(bitmap, "block-calc");
        ::DeleteObject(bitmap);
        ::CheckRadioButton(window, kCalcUnionId, kCalcDifferenceId, kCalcIntersectionId);
        press(window, kCalcComputeId);
        // 银行 and the later 上海 share 600003 alone, so a single row is left.
        intersectionRows = rows(calc->ResultList());
        ::CheckRadioButton(window, kCalcUnionId, kCalcDifferenceId, kCalcUnionId);
        // Computes the union again, because the removal below needs its six rows and the list now
        // holds one.
        press(window, kCalcComputeId);
        // Rows 2 and 5 (counted from 1) go; the others keep their order.
        calc->ResultList().SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
        // The union shows 1, 2, 5, 6, 3, 4. Indexes 1 and 4 are 600002 and 600003, so 1, 5, 6, 4
        // remain. Removing one must not shift the other's target.
        calc->ResultList().SetItemState(4, LVIS_SELECTED, LVIS_SELECTED);
        press(window, kCalcRemoveId);
        afterRemoval = rows(calc->ResultList());
        countAfterRemoval = quorvin_test::itemText(window, kCalcCountId);
        // Nothing selected and the answer No keeps the result.
        for (int row = 0; row < calc->ResultList().GetItemCount(); ++row)
            calc->ResultList().SetItemState(row, 0, LVIS_SELECTED);
        // Without a selection the button asks about removing everything. The answer is still IDNO,
        // so the four rows stay.
        press(window, kCalcRemoveId);
        // Cancelling the second picker disables compute but keeps the result.
        press(window, kCalcSecondId);
        // The empty pick resets the second side to its prompt text, which takes away one of the
        // two sectors that compute needs.
        computeAfterCancel = enabled(window, kCalcComputeId);
        secondAfterCancel = quorvin_test::itemText(window, kCalcSecondNameId);
        keptAfterCancel = rows(calc->ResultList());
        // "确认要删除全部的结果？" answered Yes empties it and disables both buttons.
        answer = IDYES;
        press(window, kCalcRemoveId);
        // Joined with "or", so the expected false proves that both the remove and the add button
        // are off.
        removeAfterRemoval = enabled(window, kCalcRemoveId) || enabled(window, kCalcAddId);
        press(window, IDCANCEL);
    }});
    EXPECT_EQ(calc->DoModal(), IDCANCEL);
    EXPECT_TRUE(matched);
    EXPECT_FALSE(computeAtStart);
    EXPECT_FALSE(removeAtStart);
    EXPECT_FALSE(computeAfterOne);
    EXPECT_TRUE(computeAfterBoth);
    EXPECT_EQ(firstName, "银行");
    EXPECT_EQ(secondName, "上海");
    EXPECT_EQ(unionRows, (std::vector<std::string>{"浦发银行(600001)", "白云机场(600002)", "首创环保(600005)",
                                                   "上海机场(600006)", "东风汽车(600003)", "中国国贸(600004)"}));
    EXPECT_EQ(count, "共 6 只代码");
    EXPECT_EQ(intersectionRows, (std::vector<std::string>{"东风汽车(600003)"}));
    EXPECT_EQ(afterRemoval, (std::vector<std::string>{"浦发银行(600001)", "首创环保(600005)", "上海机场(600006)",
                                                      "中国国贸(600004)"}));
    EXPECT_EQ(countAfterRemoval, "共 4 只代码");
    EXPECT_FALSE(computeAfterCancel);
    EXPECT_EQ(secondAfterCancel, "请选择板块...");
    EXPECT_EQ(keptAfterCancel, afterRemoval);
    // The question came twice, once answered No and once Yes. Removing selected rows asked
    // nothing.
    EXPECT_EQ(boxes, (std::vector<std::string>(2, "提示:确认要删除全部的结果？")));
    EXPECT_FALSE(removeAfterRemoval);
    EXPECT_TRUE(calc->Result().empty());
}

TEST_F(BlockCalcFixture, AddHandsTheResultToTheGroupDialogAndRefreshes)
{
    auto calc = dialog();
    // The same sector on both sides makes the difference empty and the intersection the whole
    // sector.
    picks = {"银行", "银行"};
    owner->play({[&](HWND window) {
        press(window, kCalcFirstId);
        press(window, kCalcSecondId);
        ::CheckRadioButton(window, kCalcUnionId, kCalcDifferenceId, kCalcDifferenceId);
        press(window, kCalcComputeId); // A = B: nothing, both buttons off
        EXPECT_FALSE(enabled(window, kCalcAddId));
        ::CheckRadioButton(window, kCalcUnionId, kCalcDifferenceId, kCalcIntersectionId);
        // A with itself gives all five members back, which turns the add button on again after the
        // empty result.
        press(window, kCalcComputeId);
        EXPECT_TRUE(enabled(window, kCalcAddId));
        press(window, kCalcAddId);
        press(window, IDCANCEL);
    }});
    EXPECT_EQ(calc->DoModal(), IDCANCEL);
    // The records arrive in the sector's own order, the same order as in the result.
    EXPECT_EQ(handed, (std::vector<std::string>{"600001", "600002", "600003", "600005", "600006"}));
    // Only the hand-over sends a notice; choosing sectors, computing and cancelling send none.
    ASSERT_EQ(host->linkages.size(), 1u);
    EXPECT_EQ(host->linkages[0].message, 1004);
    EXPECT_EQ(host->linkages[0].post, 1);
    EXPECT_EQ(host->param(0, "toolbar_id"), "refresh");
}
