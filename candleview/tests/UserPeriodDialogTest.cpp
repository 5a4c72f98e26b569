// The user-period dialog driven by injected messages: the counts it opens on with and without a
// chart, the unit switch, what OK stores, the refused empty count, the bottom bar opening it
// through the installed dialog, and its picture.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../../config/tests/FixtureLanguage.h"
#include "../../platform/draw/tests/GoldenImage.h"
#include "ChartColors.h"
#include "DrawBottom.h"
#include "ManagerBase.h"
#include "MultiDayLineDlg.h"
#include "platform/headless.h"

using candleview::CMultiDayLineDlg;

namespace {

// A chart that keeps the user-period counts as the K-line tab section would.
class PeriodChart : public CManagerBase {
public:
    const common::CodeProperty* GetCodeRecord() override { return nullptr; }
    int GetMainValueRange(double&, double&, double&) override { return 0; }
    int FillTitleItems(CTechKLineImp*) override { return 0; }
    int GetTechType() override { return 2; }
    int CalcValueRange(int, int, double&, double&) override { return 0; }
    int GetMainPaneState() override { return 0; }
    // Gives the stored count and its limit for unit 1, days, or unit 2, minutes, and returns 0
    // with both references untouched for any other type.
    int GetMultiDayLineParam(int type, int& value, int& maximum) override
    {
        if (type == 1) {
            value = days;
            maximum = maxDays;
            return 1;
        }
        if (type == 2) {
            value = minutes;
            maximum = 999; // the dialog keeps its own 240
            return 1;
        }
        return 0;
    }
    // Only records the call and leaves days and minutes as they were, so a test can tell a stored
    // count from one merely shown and can count the stores.
    void SetMultiDayLine(int type, int value) override { stored.push_back({type, value}); }
    int IsUserPeriodAskFirst() override { return askFirst; }
    void SetUserPeriodAskFirst(int flag) override { askFirst = flag; }
    int SetPeriodCode(int code, int force) override
    {
        periods.push_back({code, force});
        return 1;
    }
    // The start values differ from the dialog's own 10 days, 2 minutes and limit of 1000 days, so
    // a count read from the chart cannot be mistaken for a default.
    int days = 15, maxDays = 500, minutes = 30, askFirst = 1;
    std::vector<std::pair<int, int>> stored, periods;
};

std::string ItemText(CWnd& dialog, int id)
{
    std::string text;
    dialog.GetDlgItemText(id, text);
    return text;
}

// The command is handled before SendMessage returns; the pump then delivers whatever the handler
// posted, so the checks that follow see the settled state.
void Click(CWnd& dialog, int id)
{
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    platform::pumpMessages();
}

// The box is flipped by hand first, because a WM_COMMAND sent straight to the dialog never passes
// through the button and would leave its check mark as it was.
void ToggleUnit(CWnd& dialog)
{
    const UINT checked = dialog.IsDlgButtonChecked(CMultiDayLineDlg::kUnitCheckId);
    dialog.CheckDlgButton(CMultiDayLineDlg::kUnitCheckId, checked == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
    Click(dialog, CMultiDayLineDlg::kUnitCheckId);
}

// A failed ASSERT here leaves this helper but not the test that called it, which goes on with a
// dialog that has no window.
void Open(CMultiDayLineDlg& dialog)
{
    ASSERT_TRUE(dialog.CreateModeless());
    dialog.ShowWindow(SW_SHOW);
    platform::pumpMessages();
}

} // namespace

TEST(UserPeriodDialogTest, WithoutAChartItOpensOnTheDefaultCounts)
{
    struct Case {
        int unit;
        const char* count;
        const char* label;
        UINT checked;
    };
    for (const Case& c : {Case{1, "10", "日", BST_UNCHECKED}, Case{2, "2", "分钟", BST_CHECKED}}) {
        CMultiDayLineDlg dialog;
        // The unit is set before the window exists because the opening count, label and check mark
        // are all expected to follow it.
        dialog.unit = c.unit;
        Open(dialog);
        EXPECT_EQ(ItemText(dialog, CMultiDayLineDlg::kCountId), c.count) << c.unit;
        EXPECT_EQ(ItemText(dialog, CMultiDayLineDlg::kUnitLabelId), c.label) << c.unit;
        EXPECT_EQ(dialog.IsDlgButtonChecked(CMultiDayLineDlg::kUnitCheckId), c.checked) << c.unit;
        const std::string description = ItemText(dialog, CMultiDayLineDlg::kDescriptionId);
        // Searching backwards from position 0 can match only at the very start, so this checks the
        // indent of four blanks.
        EXPECT_EQ(description.rfind("    ", 0), 0u);
        // Both limits stand in the description whichever unit is chosen.
        EXPECT_NE(description.find("(1-1000天)"), std::string::npos) << description;
        EXPECT_NE(description.find("(1-240分钟)"), std::string::npos) << description;
        dialog.DestroyWindow();
    }
}

// The language pack's description is taken only when it takes the two counts.
TEST(UserPeriodDialogTest, TheHintIsRedAndTheOtherTextsAreNot)
{
    CMultiDayLineDlg dialog;
    Open(dialog);
    HDC dc = ::CreateCompatibleDC(nullptr);
    // Puts a marker colour into the DC before each query, so a colour left there by the previous
    // control cannot pass for the answer of the next one.
    auto colourOf = [&](int id) {
        ::SetTextColor(dc, RGB(1, 2, 3));
        dialog.SendMessage(WM_CTLCOLORSTATIC, WPARAM(dc), LPARAM(::GetDlgItem(dialog.m_hWnd, id)));
        return ::GetTextColor(dc);
    };
    EXPECT_EQ(colourOf(CMultiDayLineDlg::kHintId), CMultiDayLineDlg::kHintColour);
    EXPECT_NE(colourOf(CMultiDayLineDlg::kUnitLabelId), CMultiDayLineDlg::kHintColour);
    ::DeleteDC(dc);
    dialog.DestroyWindow();
}

TEST(UserPeriodDialogTest, DescriptionFormatOfTheLanguagePackIsChecked)
{
    // A null expected text means that the pack's format is refused and the built-in description
    // appears. The last case shows that %% is no conversion: with the limits 1000 and 240 it
    // prints "1000%天,240分钟".
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"最多%d天,%d分钟", "    最多1000天,240分钟"},
        {"置底", nullptr},
        {"%d天 %s", nullptr},
        {"%d天", nullptr},
        {"%d%%天,%d分钟", "    1000%天,240分钟"},
    };
    for (const auto& c : cases) {
        FixtureLanguage language;
        language.texts[4617] = c.text;
        CMultiDayLineDlg dialog(nullptr, &language);
        Open(dialog);
        const std::string description = ItemText(dialog, CMultiDayLineDlg::kDescriptionId);
        if (c.expected)
            EXPECT_EQ(description, c.expected) << c.text;
        else
            EXPECT_NE(description.find("(1-1000天)"), std::string::npos) << c.text << ": " << description;
        dialog.DestroyWindow();
    }
}

TEST(UserPeriodDialogTest, UnitSwitchShowsEachStoredCountAndOkStoresTheChosenOne)
{
    // Declared before the dialog, so the chart is destroyed after the dialog that points to it.
    PeriodChart chart;
    CMultiDayLineDlg dialog;
    dialog.manager = &chart;
    Open(dialog);
    EXPECT_EQ(ItemText(dialog, CMultiDayLineDlg::kCountId), "15");
    EXPECT_EQ(dialog.maxDays, 500);
    EXPECT_EQ(dialog.maxMinutes, 240);
    // Typed text is not kept across a switch: each unit shows its stored count again.
    dialog.SetDlgItemText(CMultiDayLineDlg::kCountId, "77");
    ToggleUnit(dialog);
    EXPECT_EQ(dialog.unit, 2);
    EXPECT_EQ(ItemText(dialog, CMultiDayLineDlg::kCountId), "30");
    EXPECT_EQ(ItemText(dialog, CMultiDayLineDlg::kUnitLabelId), "分钟");
    ToggleUnit(dialog);
    EXPECT_EQ(dialog.unit, 1);
    EXPECT_EQ(ItemText(dialog, CMultiDayLineDlg::kCountId), "15");
    // Leaves the dialog on minutes, so the refused and the accepted OK below both concern unit 2.
    ToggleUnit(dialog);
    // An empty count is refused: nothing stored, the dialog stays.
    dialog.SetDlgItemText(CMultiDayLineDlg::kCountId, "");
    Click(dialog, IDOK);
    EXPECT_TRUE(chart.stored.empty());
    EXPECT_TRUE(::IsWindowVisible(dialog.m_hWnd));
    dialog.SetDlgItemText(CMultiDayLineDlg::kCountId, "45");
    Click(dialog, IDOK);
    // Exactly one pair also proves that the earlier OK with the empty field left nothing behind.
    EXPECT_EQ(chart.stored, (std::vector<std::pair<int, int>>{{2, 45}}));
    EXPECT_EQ(dialog.resultCount, 45);
    EXPECT_EQ(dialog.unit, 2);
    // Whether OK also destroys the window is left open here; it is destroyed only if it still
    // exists.
    if (::IsWindow(dialog.m_hWnd))
        dialog.DestroyWindow();
}

TEST(UserPeriodDialogTest, CancelStoresNothing)
{
    PeriodChart chart;
    CMultiDayLineDlg dialog;
    dialog.manager = &chart;
    Open(dialog);
    // 20 lies within the limits, so nothing but the cancel keeps it from being stored.
    dialog.SetDlgItemText(CMultiDayLineDlg::kCountId, "20");
    Click(dialog, IDCANCEL);
    EXPECT_TRUE(chart.stored.empty());
    if (::IsWindow(dialog.m_hWnd))
        dialog.DestroyWindow();
}

namespace {
// A timer callback is a plain function without captures, so the test's lambda reaches it through
// this global.
std::function<void()> g_onTimer;
void CALLBACK DriveDialog(HWND, UINT, UINT_PTR, DWORD)
{
    if (g_onTimer)
        g_onTimer();
}
} // namespace

// The bottom bar's period entry runs the installed dialog modally; typing a count and Enter
// switches the chart to the user period and keeps the count for the next opening.
TEST(UserPeriodDialogTest, BottomBarOpensTheDialogAndSwitchesToTheUserPeriod)
{
    InitChartColorTable(nullptr, nullptr, nullptr);
    candleview::InstallUserPeriodDialog();
    PeriodChart chart;
    CDrawBottom bar(&chart, nullptr);
    bool seen = false;
    // ShowPeriodDialog blocks in its modal loop, so the typing has to come from a timer served by
    // that loop. The timer keeps firing every 10 ms, and seen makes sure the count is entered and
    // OK posted once.
    g_onTimer = [&] {
        HWND found = ::FindWindow(nullptr, "请输入分析周期");
        if (!found || seen)
            return;
        seen = true;
        CWnd* dialog = CWnd::FromHandle(found);
        dialog->SetDlgItemText(CMultiDayLineDlg::kCountId, "8");
        ::PostMessage(found, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    };
    // Without a window the timer gets its id from the system, and KillTimer needs that returned
    // id.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 10, &DriveDialog);
    EXPECT_TRUE(bar.ShowPeriodDialog(0));
    ::KillTimer(nullptr, timer);
    // The lambda refers to this test's locals and must not outlive them.
    g_onTimer = nullptr;
    EXPECT_TRUE(seen);
    EXPECT_EQ(chart.stored, (std::vector<std::pair<int, int>>{{1, 8}}));
    EXPECT_EQ(bar.UserPeriodCount(), 8);
    EXPECT_EQ(bar.UserPeriodUnit(), 1);
    // The user period is requested as code 0xFFFF with the force argument 1, and just once.
    EXPECT_EQ(chart.periods, (std::vector<std::pair<int, int>>{{0xFFFF, 1}}));
    EXPECT_EQ(chart.askFirst, 0);
    // The installed dialog is global state; taking it out keeps it from opening in tests that run
    // later.
    SetUserPeriodDialog(nullptr);
}

TEST(UserPeriodDialogTest, Picture)
{
    CMultiDayLineDlg dialog;
    Open(dialog);
    HBITMAP picture = platform::renderWindow(dialog.m_hWnd, false);
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "user_period_dialog"));
    // The caller owns the rendered bitmap and has to delete it.
    DeleteObject(picture);
    dialog.DestroyWindow();
}
