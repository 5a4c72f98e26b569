// A 止盈止损 task added on an order that has already filled moves on from the account's order
// list as it stands (the row of the fill came before the task, no change of it follows): it
// monitors at once, not at 等待成交 until the trade panel's 刷新.
#include "AccountFixture.h"
#include "MainWndBase.h"
#include "TestFolder.h"
#include "programmes/TradeProgrammes.h"
#include "trading/ITradeDataCore.h"

namespace trading {
namespace {

struct NoAlarms final : quorvin_test::CMainWndBase {
    int AddTimeOfDayTimer(ITimerSink*, int, int, int) override { return 0; }
};

class ProfitMonitorOrdersTest : public AccountFixture {
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        account = loggedInAccount();
        ASSERT_EQ(account->GetLoginResult(), 1);
        service.SetSwitch([] { return true; });
        service.SetUserFolder(folder.file("User") + "/");
        service.SetMainWindow(&window);
        service.SetEntrusterOf([](IAccount*) {
            return [](const CProfitMonitorTask&, int, double, std::string& message) {
                message = "ok";
                return true;
            };
        });
    }
    // An order of 600000 the counter fills at once (the market is at 10.00), listed in the
    // account's 当日委托 as the trade panel shows it; its number.
    std::string filledOrder()
    {
        std::string number;
        {
            std::lock_guard<std::mutex> guard(counter.account().lock);
            const counterpeer::CounterAnswer placed = counter.account().entrust(
                {{"stock_code", "600000"}, {"entrust_bs", "1"}, {"entrust_price", "10.20"}, {"entrust_amount", "300"}});
            number = placed.rows.front()[2];
            EXPECT_EQ(counter.account().orders.back().status, '8');
        }
        EXPECT_EQ(account->GetTradeDataCore()->Refresh(kDataStockEntrust, 1), 1);
        return number;
    }
    CProfitMonitorTask taskOn(const std::string& entrustNo, bool paused)
    {
        CProfitMonitorTask task;
        task.entrustNo = entrustNo;
        task.code = "600000";
        task.market = 0x1101;
        task.direction = 1;
        task.orderAmount = 300;
        task.state = paused ? kTaskPaused : 0;
        return task;
    }
    int baseStateOf(int number)
    {
        for (const CProfitMonitorTask& task : service.Tasks(account))
            if (task.number == number)
                return task.baseState();
        return -1;
    }
    TestFolder folder;
    NoAlarms window;
    CTradeProfitMonitor service;
    IAccount* account = nullptr;
};

TEST_F(ProfitMonitorOrdersTest, ATaskOnAFilledOrderMonitorsAtOnce)
{
    const std::string number = filledOrder();
    const int task = service.AddTask(account, taskOn(number, false));
    ASSERT_EQ(task, 1);
    EXPECT_EQ(baseStateOf(task), kTaskMonitoring) << "not left at 等待成交";
    const std::vector<CProfitMonitorTask> tasks = service.Tasks(account);
    ASSERT_EQ(tasks.size(), 1u);
    EXPECT_DOUBLE_EQ(tasks[0].averagePrice, 10.0) << "the price it filled at";
    EXPECT_EQ(tasks[0].fillAmount, 300);
    // A task on an order the list does not have waits for its fill.
    EXPECT_EQ(baseStateOf(service.AddTask(account, taskOn("99999", false))), kTaskWaitingForFill);
}

} // namespace
} // namespace trading
