// The cost distribution settings dialog driven by injected messages: adding and deleting day
// counts on both tabs, the ten-count limit, the coefficient bounds, and its picture.
#include <gtest/gtest.h>

#include "../../platform/draw/tests/GoldenImage.h"
#include "ChartColors.h"
#include "DialogCostSet.h"
#include "platform/headless.h"

using namespace candleview::cost;

namespace {

// Runs the real dialog without a user. Open shows it modeless, the helpers send the messages that
// its controls would send, and the tests then read dialog.settings() and the texts gathered in
// warnings.
class CostDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitChartColorTable(nullptr, nullptr, nullptr);
        settings.daysAgo = {10, 20, 30};
        settings.recentDays = {5};
        settings.coefficient = 1.0;
        settings.threshold = 10.0;
    }
    void Open(CDialogCostSet& dialog)
    {
        // Set before the window is created, so a refusal lands in warnings as "text|caption"
        // instead of a message box.
        dialog.warn = [this](HWND, const std::string& text, const std::string& caption) {
            warnings.push_back(text + "|" + caption);
        };
        // A failing ASSERT here leaves just Open, not the calling test, which would go on with a
        // dialog that has no window.
        ASSERT_TRUE(dialog.CreateModeless());
        dialog.ShowWindow(SW_SHOW);
        platform::pumpMessages();
    }
    static void Click(CDialogCostSet& dialog, int id)
    {
        // The command goes straight to the dialog, not through the button. A radio button's check
        // mark is therefore not changed by this; a test that needs it sets it with BM_SETCHECK.
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
        platform::pumpMessages();
    }
    static void Add(CDialogCostSet& dialog, const char* days)
    {
        dialog.SetDlgItemText(CDialogCostSet::kDayId, days);
        Click(dialog, CDialogCostSet::kAddId);
    }
    // Reads the texts back from the list box itself, so the tests check what is displayed as well
    // as what is stored.
    static std::vector<std::string> Items(CDialogCostSet& dialog)
    {
        std::vector<std::string> items;
        for (int i = 0; i < dialog.List().GetCount(); ++i) {
            std::string text;
            dialog.List().GetText(i, text);
            items.push_back(text);
        }
        return items;
    }
    static void ChooseTab(CDialogCostSet& dialog, int tab)
    {
        HWND tabs = ::GetDlgItem(dialog.m_hWnd, CDialogCostSet::kTabId);
        ::SendMessage(tabs, TCM_SETCURSEL, WPARAM(tab), 0);
        // TCM_SETCURSEL moves the selection without sending TCN_SELCHANGE, so the notification is
        // sent by hand. Without it the dialog would stay on the old list.
        NMHDR header{tabs, UINT_PTR(CDialogCostSet::kTabId), TCN_SELCHANGE};
        dialog.SendMessage(WM_NOTIFY, CDialogCostSet::kTabId, LPARAM(&header));
        platform::pumpMessages();
    }

    CostSettings settings;
    std::vector<std::string> warnings;
};

} // namespace

TEST_F(CostDialogTest, DayCountsGoInOrderOncePerTab)
{
    CDialogCostSet dialog(settings);
    Open(dialog);
    EXPECT_EQ(Items(dialog),
              (std::vector<std::string>{"10天前成本分布", "20天前成本分布", "30天前成本分布"}));
    // 25 goes between 20 and 30, at index 2 in both the stored list and the list box.
    Add(dialog, "25");
    EXPECT_EQ(dialog.settings().daysAgo, (std::vector<int>{10, 20, 25, 30}));
    ASSERT_EQ(Items(dialog).size(), 4u);
    EXPECT_EQ(Items(dialog)[2], "25天前成本分布");
    Add(dialog, "20"); // there already: nothing, no message
    Add(dialog, "0");  // not a count
    EXPECT_EQ(Items(dialog).size(), 4u);
    EXPECT_TRUE(warnings.empty());

    // The second tab shows its own list in its own words; deleting takes the selected count.
    ChooseTab(dialog, 1);
    EXPECT_EQ(dialog.Tab(), 1);
    EXPECT_EQ(dialog.List().colourMode, 2);
    EXPECT_EQ(Items(dialog), std::vector<std::string>{"5天内成本分布"});
    Add(dialog, "3");
    // The list is now 3, 5, so index 1 is the count 5 and 3 must remain.
    dialog.List().SetCurSel(1);
    Click(dialog, CDialogCostSet::kDeleteId);
    EXPECT_EQ(dialog.settings().recentDays, std::vector<int>{3});
    EXPECT_EQ(Items(dialog), std::vector<std::string>{"3天内成本分布"});
    dialog.List().SetCurSel(-1);
    Click(dialog, CDialogCostSet::kDeleteId); // nothing selected: nothing removed
    EXPECT_EQ(dialog.settings().recentDays, std::vector<int>{3});

    // Ten counts at most.
    for (int days = 11; days <= 19; ++days)
        Add(dialog, std::to_string(days).c_str());
    // The 3 that was left plus the nine counts 11 to 19 makes ten. The tenth is still taken
    // without a warning; the eleventh, 40, is refused.
    EXPECT_EQ(dialog.settings().recentDays.size(), 10u);
    EXPECT_TRUE(warnings.empty());
    Add(dialog, "40");
    EXPECT_EQ(dialog.settings().recentDays.size(), 10u);
    EXPECT_EQ(warnings, std::vector<std::string>{"最多只能加入10个|活跃度分布"});
    // Confirmed untouched, the edits give back what the dialog was opened with.
    Click(dialog, IDOK);
    EXPECT_DOUBLE_EQ(dialog.settings().threshold, 10.0);
    EXPECT_DOUBLE_EQ(dialog.settings().coefficient, 1.0);
    EXPECT_EQ(dialog.settings().kind, 0);
    // The window may or may not still exist after OK, so it is destroyed only if it does.
    if (::IsWindow(dialog.m_hWnd))
        dialog.DestroyWindow();
}

TEST_F(CostDialogTest, CoefficientOutsideItsBoundsKeepsTheDialogOpen)
{
    // Both bounds belong to the accepted range: 0.1 and 10 pass, 0.09 and 10.01 do not. Text that
    // is no number gets the same warning.
    struct Case {
        const char* text;
        bool accepted;
    } cases[] = {{"0.1", true}, {"10", true}, {"0.09", false}, {"10.01", false}, {"abc", false}};
    for (const Case& c : cases) {
        // The fixture's list is shared by the loop's passes, so it is emptied for each case to
        // keep the count at 0 or 1.
        warnings.clear();
        CDialogCostSet dialog(settings);
        Open(dialog);
        // Tells the dialog of the choice; the two messages after it set the check marks, which
        // this command alone leaves as they were.
        Click(dialog, CDialogCostSet::kTriangleId);
        ::SendMessage(::GetDlgItem(dialog.m_hWnd, CDialogCostSet::kTriangleId), BM_SETCHECK,
                      BST_CHECKED, 0);
        ::SendMessage(::GetDlgItem(dialog.m_hWnd, CDialogCostSet::kEvenId), BM_SETCHECK,
                      BST_UNCHECKED, 0);
        dialog.SetDlgItemText(CDialogCostSet::kCoefficientId, c.text);
        dialog.SetDlgItemText(CDialogCostSet::kThresholdId, "12.5");
        Click(dialog, IDOK);
        EXPECT_EQ(warnings.size(), c.accepted ? 0u : 1u) << c.text;
        if (!c.accepted) {
            EXPECT_EQ(warnings[0], "历史衰减系数必须在0.1-10之间|成本分布设置") << c.text;
            EXPECT_TRUE(::IsWindowVisible(dialog.m_hWnd)) << c.text;
        } else {
            // Reached on acceptance alone: kind 1 is the triangular spreading, and the threshold
            // edited beside the coefficient is stored with it.
            EXPECT_EQ(dialog.settings().kind, 1);
            EXPECT_DOUBLE_EQ(dialog.settings().threshold, 12.5);
        }
        if (::IsWindow(dialog.m_hWnd))
            dialog.DestroyWindow();
    }
}

TEST_F(CostDialogTest, Picture)
{
    CDialogCostSet dialog(settings);
    Open(dialog);
    // Rendered while the window still exists. Nothing is confirmed in this test, so the window is
    // simply destroyed afterwards.
    HBITMAP picture = platform::renderWindow(dialog.m_hWnd, false);
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "cost_settings_dialog"));
    DeleteObject(picture);
    dialog.DestroyWindow();
}
