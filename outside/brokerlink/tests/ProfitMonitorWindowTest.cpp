// The stop-loss and take-profit task window on the monitor, headless: the account's tasks
// listed with their states, paused and started one by one and all at once, removed, and a task
// added elsewhere shown once the monitor's posted notice is read.
#include "GoldenImage.h"
#include "ProfitMonitorWindow.h"
#include "SkinnedLook.h"
#include "TestAccount.h"
#include "platform/afxcmn.h"
#include "platform/headless.h"
#include "programmes/ProfitMonitorTask.h"
#include "programmes/TradeProgrammes.h"

#include <gtest/gtest.h>

namespace trading {
namespace {

using brokerlink::CProfitMonitorWindow;

class ProfitMonitorWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        monitor.SetSwitch([this] { return on; });
        monitor.SetEntrusterOf([](IAccount*) {
            return [](const CProfitMonitorTask&, int, double, std::string& message) {
                message = "委托已提交";
                return true;
            };
        });
    }
    int addTask(const char* entrustNo)
    {
        CProfitMonitorTask task;
        task.entrustNo = entrustNo;
        task.code = "600000";
        task.direction = 1;
        task.loss = {true, kLimitPercent, 5, 0, 5, 6, 0};
        return monitor.AddTask(&account, task);
    }
    CListCtrl& tasksOf(CProfitMonitorWindow& window)
    {
        return *static_cast<CListCtrl*>(CWnd::FromHandle(::GetDlgItem(window.m_hWnd, CProfitMonitorWindow::kTasks)));
    }
    static void select(CListCtrl& list, int line) { list.SetItemState(line, LVIS_SELECTED, LVIS_SELECTED); }

    bool on = true;
    CTradeProfitMonitor monitor;
    TestAccount account;
};

TEST_F(ProfitMonitorWindowTest, TasksAreListedPausedStartedAndRemoved)
{
    ASSERT_EQ(addTask("E1"), 1);
    ASSERT_EQ(addTask("E2"), 2);
    CProfitMonitorWindow window(&monitor, &account);
    ASSERT_TRUE(window.CreateWindowOf(nullptr));
    CListCtrl& tasks = tasksOf(window);
    ASSERT_EQ(tasks.GetItemCount(), 2);
    EXPECT_EQ(tasks.GetItemText(0, 0), "1");
    EXPECT_EQ(tasks.GetItemText(0, 3), "买入");
    EXPECT_EQ(tasks.GetItemText(0, 4), "E1");
    EXPECT_EQ(tasks.GetItemText(0, 8), "等待成交");
    EXPECT_EQ(window.Status(), "共2个任务");

    EXPECT_FALSE(window.StopSelected()) << "nothing selected";
    EXPECT_EQ(window.Status(), "请选择任务");
    select(tasks, 1);
    ASSERT_TRUE(window.StopSelected());
    EXPECT_EQ(tasks.GetItemText(1, 8), "等待成交（暂停）");
    EXPECT_EQ(tasks.GetItemText(0, 8), "等待成交") << "only the selected one";
    EXPECT_EQ(window.SelectedTask(), 2) << "still selected after the list was read again";
    ASSERT_TRUE(window.StopAll());
    EXPECT_EQ(tasks.GetItemText(0, 8), "等待成交（暂停）");
    EXPECT_EQ(window.Status(), "共2个任务，2个暂停");
    ASSERT_TRUE(window.StartAll());
    EXPECT_EQ(window.Status(), "共2个任务");
    select(tasks, 0);
    ASSERT_TRUE(window.RemoveSelected());
    ASSERT_EQ(tasks.GetItemCount(), 1);
    EXPECT_EQ(tasks.GetItemText(0, 0), "2");

    // A task added from the trading panel reaches the open window by its posted notice.
    const int before = window.NoticesRead();
    ASSERT_EQ(addTask("E3"), 3);
    platform::pumpMessages();
    EXPECT_GT(window.NoticesRead(), before);
    ASSERT_EQ(tasks.GetItemCount(), 2);
    EXPECT_EQ(tasks.GetItemText(1, 4), "E3");
    window.DestroyWindow();
}

// The fill and the two limits read as the order lists show prices: a fund's to the thousandth
// (its average fill 1.102, its limits 5 % off), a stock's in two decimals.
TEST_F(ProfitMonitorWindowTest, PricesAreShownToTheirThousandth)
{
    const struct {
        const char* code;
        double average;
        int loss, profit;
        const char* shown[3];
    } cases[] = {{"600000", 10.0, 9500, 10500, {"10.00", "9.50", "10.50"}},
                 {"510010", 1.102, 1046, 1157, {"1.102", "1.046", "1.157"}},
                 {"000001", 12.345, 11727, 12962, {"12.345", "11.727", "12.962"}}};
    for (const auto& c : cases) {
        CProfitMonitorTask task;
        task.entrustNo = c.code;
        task.code = c.code;
        task.direction = 1;
        task.averagePrice = c.average;
        task.loss = {true, kLimitPercent, 5, 0, 5, 6, 0};
        task.loss.price = c.loss;
        task.profit = {true, kLimitPercent, 5, 0, 5, 6, 0};
        task.profit.price = c.profit;
        ASSERT_GT(monitor.AddTask(&account, task), 0);
    }
    CProfitMonitorWindow window(&monitor, &account);
    ASSERT_TRUE(window.CreateWindowOf(nullptr));
    CListCtrl& tasks = tasksOf(window);
    ASSERT_EQ(tasks.GetItemCount(), 3);
    for (int line = 0; line < 3; ++line) {
        SCOPED_TRACE(cases[line].code);
        ASSERT_EQ(tasks.GetItemText(line, 1), cases[line].code);
        EXPECT_EQ(tasks.GetItemText(line, 5), cases[line].shown[0]) << "the average fill";
        EXPECT_EQ(tasks.GetItemText(line, 6), cases[line].shown[1]) << "the stop-loss price";
        EXPECT_EQ(tasks.GetItemText(line, 7), cases[line].shown[2]) << "the take-profit price";
    }
    window.DestroyWindow();
}

TEST_F(ProfitMonitorWindowTest, StatesAndTheSwitchAsTheWindowShowsThem)
{
    const std::pair<int, const char*> states[] = {
        {1, "初始化"},           {2, "等待成交"},        {3, "监控中"},
        {3 | 0x1000, "监控中（暂停）"}, {4, "已结束"}, {4 | 0x1000, "已结束"}, {9, "未知"},
    };
    for (const auto& [state, text] : states)
        EXPECT_EQ(CProfitMonitorWindow::StateText(state), text) << state;

    on = false;
    CProfitMonitorWindow window(&monitor, &account);
    ASSERT_TRUE(window.CreateWindowOf(nullptr));
    EXPECT_EQ(window.Refresh(), -1);
    EXPECT_EQ(tasksOf(window).GetItemCount(), 0);
    window.DestroyWindow();
    CProfitMonitorWindow without(&monitor, nullptr);
    ASSERT_TRUE(without.CreateWindowOf(nullptr));
    EXPECT_EQ(without.Status(), "请先登录交易账号");
    without.DestroyWindow();
}

// The window in the product's skin with two tasks, one paused: every column wide enough for its
// heading and its longest text.
TEST_F(ProfitMonitorWindowTest, TheWindowShowsItsGoldenPicture)
{
    SkinnedLook skin;
    ASSERT_TRUE(skin.on());
    ASSERT_EQ(addTask("E1"), 1);
    ASSERT_EQ(addTask("E2"), 2);
    CProfitMonitorWindow window(&monitor, &account);
    ASSERT_TRUE(window.CreateWindowOf(nullptr));
    select(tasksOf(window), 1);
    ASSERT_TRUE(window.StopSelected());
    platform::pumpMessages();
    HBITMAP render = platform::renderWindow(window.m_hWnd, true);
    EXPECT_TRUE(quorvin_test::matchesGolden(render, "profit_monitor_window"));
    ::DeleteObject(render);
    window.DestroyWindow();
}

} // namespace
} // namespace trading
