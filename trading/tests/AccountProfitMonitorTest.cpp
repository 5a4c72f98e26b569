// The stop-loss and take-profit tasks of one account: numbered 1, 2, 3; a fill of the watched
// order subscribes the code; a crossing quote from the engine enters one protective order and
// tells the listener; paused tasks are not subscribed and take no quotes; a listener may call
// back into the monitor from its notice; an order list handed over is read under its lock.
#include "CMxDSEngine.h"
#include "CounterAccount.h"
#include "RowQuoteAnswer.h"
#include "engine/DataItem.h"
#include "engine/DataList.h"
#include "programmes/AccountProfitMonitor.h"
#include "programmes/RowQuotes.h"
#include "LogCapture.h"
#include "MainWndBase.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace trading {
namespace {

// No quote request leaves the process: the call raises the counter and answers 1, so a test can
// tell how often the monitor asked the engine to subscribe.
struct QuoteTransport : ITickwellTransport {
    int SendTrading(int, const uint8_t*, int, int) override { return 0; }
    int SendQuoteRequest(const uint8_t*, int) override { return ++requests, 1; }
    int requests = 0;
};

class AccountProfitMonitorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The transport must be in place before a fill makes the monitor subscribe, or the request
        // counts in the tests would not hold. SetUp is also called a second time inside the
        // restart test, to build another monitor on the same engine.
        engine.setTransport(&transport);
        CAccountProfitMonitor::Listener listener;
        listener.onTaskStates = [this](const std::vector<std::pair<int, int>>& changes) {
            states.insert(states.end(), changes.begin(), changes.end());
        };
        listener.onTaskListChanged = [this](int number, int change) { listChanges.emplace_back(number, change); };
        listener.onTaskEntrust = [this](int number, const std::string& result) {
            entrusts.emplace_back(number, result);
            // Calling back from the notice must not deadlock.
            calledBack = monitor->Tasks().size();
        };
        monitor = std::make_unique<CAccountProfitMonitor>(
            &engine, 0,
            [this](const CProfitMonitorTask& task, int direction, double price, std::string& message) {
                // The order amount is taken from the task's fill amount, so a test can tell from
                // it which task fired. The message set here comes back in onTaskEntrust behind the
                // monitor's own text.
                orders.push_back({direction, price, task.fillAmount});
                message = "委托已提交";
                return true;
            },
            listener);
        monitor->Attach();
    }
    void TearDown() override
    {
        // The monitor goes first because it was built with a pointer to the engine. The transport
        // is then taken from the engine, which is declared before it and so is destroyed after it.
        // Resetting a monitor that a test has already dropped does nothing.
        monitor.reset();
        engine.setTransport(nullptr);
    }
    static CProfitMonitorTask task(const char* entrustNo, const char* code)
    {
        CProfitMonitorTask made;
        made.direction = 1;
        made.entrustNo = entrustNo;
        made.code = code;
        made.market = kShanghai;
        // A stop loss 5 percent under the fill price: a fill at 10.00 gives 9500 at the default
        // unit of 1000, or 950 at a unit of 100. The protective order then goes out at the first
        // bid, which the log reports as type 6.
        made.loss = {true, kLimitPercent, 5, 0, 5, 6, 0};
        return made;
    }
    // Plays one order row from the counter. In these tests status 8 or 5 with an amount moves a
    // waiting task to monitoring, and status 6 with nothing filled ends it. The row is freed on
    // return, so the monitor must take what it needs during the call.
    void fill(const char* entrustNo, const char* status, const char* price, const char* amount)
    {
        auto row = std::make_unique<CDataItem>();
        row->SetValue("entrust_no", entrustNo);
        row->SetValue("entrust_status", status);
        row->SetValue("business_price", price);
        row->SetValue("business_amount", amount);
        monitor->OnDataChange(row.get(), 1, 4, nullptr);
        monitor->OnDataChange(row.get(), 1, 128, nullptr); // futures order data is not this account's
    }
    struct Order {
        int direction;
        double price;
        int amount;
    };

    // Members are destroyed in reverse order, so the engine declared here outlives both the
    // transport and the monitor that use it.
    tickwell::CMxDSEngine engine;
    QuoteTransport transport;
    std::unique_ptr<CAccountProfitMonitor> monitor;
    std::vector<std::pair<int, int>> states, listChanges;
    std::vector<std::pair<int, std::string>> entrusts;
    std::vector<Order> orders;
    size_t calledBack = 0;
};

// An order list whose rows count the reads made while it is not locked.
class GuardedOrders final : public CDataList {
public:
    class Row final : public CDataItem {
    public:
        explicit Row(GuardedOrders& list) : m_list(list) {}
        std::string GetValue(const char* key) override
        {
            // The comparison adds 1 when the list is unlocked and 0 otherwise. The value is still
            // returned, so an unlocked read shows up as a count at the end instead of stopping the
            // test.
            m_list.unlockedReads += m_list.m_depth == 0;
            return CDataItem::GetValue(key);
        }

    private:
        GuardedOrders& m_list;
    };
    void Lock() override
    {
        CDataList::Lock();
        // The depth is raised after the lock is taken and lowered before it is given back, so it
        // changes only while the lock is held. A counter rather than a flag keeps nested locking
        // right: the inner Unlock leaves the depth above 0.
        ++m_depth;
    }
    void Unlock() override
    {
        --m_depth;
        CDataList::Unlock();
    }
    IDataItem* GetAt(int index) override
    {
        unlockedReads += m_depth == 0;
        return CDataList::GetAt(index);
    }
    int unlockedReads = 0;

private:
    int m_depth = 0;
};

// The trade data core hands a refreshed order list to its listeners without the list's lock,
// while the engine's thread replaces the rows under it as the next refresh is answered (a
// withdrawal right after an entrust asks for the list twice): rows read without it may be
// freed under the reader.
TEST_F(AccountProfitMonitorTest, AnOrderListHandedOverIsReadUnderItsLock)
{
    EXPECT_EQ(monitor->AddTask(task("E1", "600000")), 1);
    // The list is reference counted, so it is not put in a smart pointer. The test gives up its
    // own reference with Release at the end, after the counter has been read.
    auto* list = new GuardedOrders();
    auto* row = new GuardedOrders::Row(*list);
    row->SetValue("entrust_no", "E1");
    row->SetValue("entrust_status", "8");
    row->SetValue("business_price", "10.00");
    row->SetValue("business_amount", "300");
    list->Add(row);
    monitor->OnDataList(list, 4, nullptr);
    // A count of 0 would also come from a monitor that ignored the list altogether. The state
    // change checked next shows that the row was really read.
    EXPECT_EQ(list->unlockedReads, 0);
    EXPECT_EQ(states, (std::vector<std::pair<int, int>>{{1, kTaskMonitoring}})) << "the fill in the list";
    list->Release();
}

TEST_F(AccountProfitMonitorTest, AFilledTaskIsSubscribedAndACrossingQuoteEntersOneOrder)
{
    // The first and third tasks share a code and the second has its own, so the test can tell a
    // subscription by code from one by task.
    EXPECT_EQ(monitor->AddTask(task("E1", "600000")), 1);
    EXPECT_EQ(monitor->AddTask(task("E2", "600001")), 2);
    EXPECT_EQ(monitor->AddTask(task("E3", "600000")), 3);
    EXPECT_EQ(listChanges, (std::vector<std::pair<int, int>>{{1, 1}, {2, 1}, {3, 1}}));
    EXPECT_TRUE(monitor->SubscribedCodes().empty()) << "nothing monitors before a fill";

    fill("E1", "8", "10.00", "300");
    // The second fill has another amount, 100 against 300, which later tells the two orders apart.
    // Its code is already subscribed, so the request count stays at 2 after both fills.
    fill("E3", "5", "10.00", "100");
    EXPECT_EQ(states, (std::vector<std::pair<int, int>>{{1, kTaskMonitoring}, {3, kTaskMonitoring}}));
    EXPECT_EQ(monitor->SubscribedCodes(), std::vector<std::string>{"600000"}) << "each code once";
    EXPECT_EQ(transport.requests, 2) << "the snapshot and the push request";

    // The limit is 9500, from 10.00 less 5 percent in thousandths. A last price of 9501 is one
    // unit above it and must not fire.
    const auto above = answerOf(kRowsPushRequest, "600000", 9501, 9490, 9510);
    monitor->ApplyAnswer(above.data(), above.size());
    EXPECT_TRUE(orders.empty());

    // A last price equal to the limit already counts as crossing. The next two numbers are the
    // first bid and the first offer.
    const auto crossing = answerOf(kRowsPushRequest, "600000", 9500, 9490, 9510);
    monitor->ApplyAnswer(crossing.data(), crossing.size());
    ASSERT_EQ(orders.size(), 2u) << "both tasks of the code fire once";
    // The watched order has direction 1, so the protective order takes the opposite one, 2.
    EXPECT_EQ(orders[0].direction, 2);
    // The order price comes from the bid of 9490 divided by 1000, not from the last price of 9500
    // that set the task off.
    EXPECT_NEAR(orders[0].price, 9.49, 1e-9) << "the first bid";
    EXPECT_EQ(orders[0].amount, 300);
    EXPECT_EQ(orders[1].amount, 100);
    ASSERT_EQ(entrusts.size(), 2u);
    EXPECT_EQ(entrusts[0], std::make_pair(1, std::string("执行买入止损成功，委托已提交")));
    // The listener asked for the tasks from inside the notice and still got three: a task that has
    // fired stays in the list until it is removed.
    EXPECT_EQ(calledBack, 3u);

    monitor->ApplyAnswer(crossing.data(), crossing.size());
    EXPECT_EQ(orders.size(), 2u) << "finished tasks never fire again";
    // The second task was still waiting for its fill. The withdrawal finishes it without an order,
    // which leaves no task that needs quotes.
    fill("E2", "6", "0", "0");
    const auto tasks = monitor->Tasks();
    EXPECT_EQ(tasks[1].resultText, "委托单已撤单，操作终止。");
    EXPECT_TRUE(monitor->SubscribedCodes().empty());
}

TEST_F(AccountProfitMonitorTest, TheEnginesCodeInformationNamesATaskAndGivesItsPriceUnit)
{
    TickwellSecurity known;
    known.code.marketType = kShanghai;
    std::memcpy(known.code.code, "600000", 6);
    std::strcpy(known.name, "\xC6\xD6\xB7\xA2\xD2\xF8\xD0\xD0"); // 浦发银行
    known.priceDivisor = 100;
    known.priceDecimals = 2;
    // The security is known before the tasks are added, so name and unit are there right after
    // AddTask, without a notice from the engine.
    engine.addSecurity(known);
    ASSERT_EQ(monitor->AddTask(task("E1", "600000")), 1);
    ASSERT_EQ(monitor->AddTask(task("E2", "600001")), 2);
    const auto tasks = monitor->Tasks();
    // The name keeps the bytes the engine holds; it is not converted to UTF-8 on the way into the
    // task.
    EXPECT_EQ(tasks[0].stockName, "\xC6\xD6\xB7\xA2\xD2\xF8\xD0\xD0");
    EXPECT_EQ(tasks[0].divisor, 100);
    EXPECT_EQ(tasks[1].stockName, "") << "no code information: no name";
    EXPECT_EQ(tasks[1].divisor, 1000) << "and the default unit";

    fill("E1", "8", "10.00", "300");
    EXPECT_EQ(monitor->Tasks()[0].loss.price, 950) << "5 % under 10.00 in hundredths";
    // The quote is in hundredths too: the bid of 949 must come out as 9.49. Divided by the default
    // 1000 it would give 0.949.
    const auto crossing = answerOf(kRowsPushRequest, "600000", 950, 949, 951);
    monitor->ApplyAnswer(crossing.data(), crossing.size());
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_NEAR(orders[0].price, 9.49, 1e-9) << "the first bid in the security's unit";
}

TEST_F(AccountProfitMonitorTest, EngineNoticesRenewTheSubscriptionAndGiveCodeInformationThatCameLater)
{
    ASSERT_EQ(monitor->AddTask(task("E1", "600001")), 1);
    ASSERT_EQ(monitor->AddTask(task("E2", "600002")), 2);
    fill("E1", "8", "10.00", "300");
    ASSERT_EQ(transport.requests, 2);
    TickwellStatus status;
    // A null status is the plain alive test. It answers 1 and must not renew the subscription, or
    // each test of the connection would cost two requests.
    EXPECT_EQ(monitor->IsAlive(nullptr), 1);
    EXPECT_EQ(transport.requests, 2) << "the alive test changes nothing";
    status.state = TickwellStatus::QuoteConnected;
    EXPECT_EQ(monitor->IsAlive(&status), 1);
    EXPECT_EQ(transport.requests, 4) << "notice 1: the same codes asked again on the new connection";

    TickwellSecurity later;
    later.code.marketType = kShanghai;
    std::memcpy(later.code.code, "600001", 6);
    std::strcpy(later.name, "ÆÖ·¢ÒøÐÐ");
    later.priceDivisor = 100;
    later.priceDecimals = 2;
    engine.addSecurity(later);
    status.state = TickwellStatus::SecuritiesTaken;
    EXPECT_EQ(monitor->IsAlive(&status), 1);
    const auto tasks = monitor->Tasks();
    EXPECT_EQ(tasks[0].stockName, "ÆÖ·¢ÒøÐÐ") << "notice 2: the code information that came later";
    EXPECT_EQ(tasks[0].divisor, 100);
    EXPECT_EQ(tasks[1].stockName, "");
    EXPECT_EQ(tasks[1].divisor, 1000) << "still unknown: 1000 and 2";
    EXPECT_EQ(tasks[1].decimals, 2);
    // Notice 2 renews the subscription as well: the snapshot and push requests go out again, 4 +
    // 2, although the subscribed code is the same.
    EXPECT_EQ(transport.requests, 6);

    // Tasks of an earlier (local) day go with notice 2.
    monitor->UseStore(nullptr, 20000101);
    // The notices from the two AddTask calls are dropped first, so that the comparison below sees
    // just what the clearing reports.
    listChanges.clear();
    monitor->IsAlive(&status);
    EXPECT_TRUE(monitor->Tasks().empty());
    // Clearing the day gives a single notice with number -1 for the whole list, not one notice per
    // task. A listener has to read -1 as "drop them all".
    EXPECT_EQ(listChanges, (std::vector<std::pair<int, int>>{{-1, -1}}));
}

TEST_F(AccountProfitMonitorTest, PausedTasksAreNotSubscribedUntilStarted)
{
    CProfitMonitorTask paused = task("E1", "600000");
    paused.state = kTaskPaused;
    ASSERT_EQ(monitor->AddTask(paused), 1);
    fill("E1", "8", "10.00", "300");
    // The pause is a flag beside the task's progress: the fill moves the progress to monitoring
    // and leaves the flag set. The limit is therefore ready when the task is started later.
    EXPECT_EQ(monitor->Tasks()[0].state, kTaskMonitoring | kTaskPaused) << "a paused task follows its order";
    EXPECT_TRUE(monitor->SubscribedCodes().empty());
    // At 9000 the price is well under the limit of 9500, so the pause alone keeps the order back.
    // The same answer is applied again after the start and then fires.
    const auto crossing = answerOf(kRowsPushRequest, "600000", 9000, 8990, 9010);
    monitor->ApplyAnswer(crossing.data(), crossing.size());
    EXPECT_TRUE(orders.empty());

    // A number that no task has is refused with false, and the paused task stays as it was.
    EXPECT_FALSE(monitor->Startup(7));
    monitor->StartupAll();
    EXPECT_EQ(monitor->SubscribedCodes(), std::vector<std::string>{"600000"});
    monitor->ApplyAnswer(crossing.data(), crossing.size());
    EXPECT_EQ(orders.size(), 1u);

    EXPECT_TRUE(monitor->RemoveTask(1));
    EXPECT_FALSE(monitor->RemoveTask(1));
    EXPECT_EQ(listChanges.back(), std::make_pair(1, -1));
    // The list is empty at this point, yet the next number is 2. A listener that still remembers
    // number 1 cannot mistake the new task for the removed one.
    EXPECT_EQ(monitor->AddTask(task("E9", "600000")), 2) << "numbers are not reused";
}

// The log follows a task through its steps and names the account of the subscription (lines as
// the log file has them, in UTF-8).
TEST_F(AccountProfitMonitorTest, TheLogNamesTheAccountAndEachStepOfATask)
{
    // The capture starts before the first task is added, since the line about its creation is
    // counted as well.
    LogCapture log;
    monitor->SetAccountName("100001");
    ASSERT_EQ(monitor->AddTask(task("E1", "600000")), 1);
    fill("E1", "8", "10.00", "300");
    monitor->StopAll();
    monitor->StartupAll();
    const auto crossing = answerOf(kRowsPushRequest, "600000", 9000, 8990, 9010);
    monitor->ApplyAnswer(crossing.data(), crossing.size());
    EXPECT_EQ(orders.size(), 1u);
    EXPECT_TRUE(monitor->RemoveTask(1));
    // Since C++20 a u8 literal consists of char8_t, which does not convert to std::string, so its
    // bytes are taken over unchanged.
    auto utf8 = [](const char8_t* text) { return std::string(reinterpret_cast<const char*>(text)); };
    // Every renewal of the subscription (the fill, the stop, the start, the removal) clears it first.
    const std::pair<std::string, size_t> lines[] = {
        {utf8(u8"盈利止损 创建任务单号[1]的任务单"), 1},
        {utf8(u8"盈利止损 任务单号[1]根据成交价[10.000000] 偏移[5]计算出止损价9500"), 1},
        {utf8(u8"盈利止损 账号[100001]清空当前已经订阅的代码列表"), 4},
        {utf8(u8"盈利止损 账号[100001]向行情订阅[600000 ]"), 2},
        {utf8(u8"盈利止损 账号[100001]没有需要订阅的行情代码，不需要重新订阅"), 2},
        {utf8(u8"盈利止损 任务单号[1]暂停运行"), 1},
        {utf8(u8"盈利止损 任务单号[1]启动运行"), 1},
        {utf8(u8"盈利止损 计算止损委托单价格  行情价[8990] 类型[6]"), 1},
        {utf8(u8"盈利止损 销毁任务单号[1]的任务单"), 1},
    };
    // The counts must match exactly, so a line logged twice fails too. The four clearings split
    // into two with a code to subscribe (fill and start) and two with none (stop and removal); the
    // firing itself renews nothing.
    for (const auto& [line, times] : lines)
        EXPECT_EQ(log.count(line), times) << line << "\n" << log.text();
}

} // namespace
} // namespace trading

#include "TestAccount.h"
#include "programmes/TradeProgrammes.h"
#include "trading/IProfitMonitorListener.h"

namespace trading {
namespace {

// Copies what it is given, because the arrays and the text belong to the caller. Numbers and
// states come as two parallel arrays of the same length.
struct RecordingListener final : IProfitMonitorListener {
    void OnTaskStates(IAccount*, const int* numbers, const int* states, int count) override
    {
        for (int i = 0; i < count; ++i)
            states_.emplace_back(numbers[i], states[i]);
    }
    void OnTaskListChanged(IAccount* account, int number, int change) override
    {
        changes.emplace_back(number, change);
        last = account;
    }
    void OnTaskEntrust(IAccount*, int number, const char* result) override { entrusts.emplace_back(number, result); }
    std::vector<std::pair<int, int>> states_, changes;
    std::vector<std::pair<int, std::string>> entrusts;
    IAccount* last = nullptr;
};

TEST(TradeProfitMonitorTest, TheSwitchListenersAndAccountsOfTheMonitor)
{
    CTradeProfitMonitor service;
    bool on = false;
    // The switch is asked through a reference to the local variable, so the test can turn the
    // service on later without setting it again.
    service.SetSwitch([&] { return on; });
    // This gives the service a function that returns the order function for an account, so orders
    // of different accounts can take different ways.
    service.SetEntrusterOf([](IAccount*) {
        return [](const CProfitMonitorTask&, int, double, std::string& message) {
            message = "ok";
            return true;
        };
    });
    RecordingListener one, two, three;
    EXPECT_EQ(service.AddListener(&one), 1);
    EXPECT_EQ(service.AddListener(&two), 2);
    EXPECT_EQ(service.AddListener(&three), 3);
    // A listener's number is positive and is what RemoveListener takes, so -1 cannot be mistaken
    // for one. Removing an unknown number such as 99 leaves the others registered.
    EXPECT_EQ(service.AddListener(nullptr), -1);
    service.RemoveListener(2);
    service.RemoveListener(99);

    TestAccount account;
    CProfitMonitorTask task;
    task.entrustNo = "E1";
    task.code = "600000";
    EXPECT_EQ(service.AddTask(&account, task), 0) << "switched off: nothing";
    EXPECT_TRUE(service.Tasks(&account).empty());
    on = true;
    // The AddTask refused above must not have created a monitor for the account, which is what -1
    // shows here. The first accepted AddTask creates it.
    EXPECT_EQ(service.StartupAll(&account), -1) << "no monitor yet";
    EXPECT_EQ(service.AddTask(&account, task), 1);
    // The same order may be watched by more than one task: the second AddTask gets its own number
    // instead of being refused as a duplicate.
    EXPECT_EQ(service.AddTask(&account, task), 2);
    EXPECT_EQ(one.changes, (std::vector<std::pair<int, int>>{{1, 1}, {2, 1}}));
    EXPECT_TRUE(two.changes.empty()) << "a removed listener hears nothing";
    EXPECT_EQ(three.last, &account);
    // The service answers 0 for success and -1 when the account has no monitor, unlike the
    // monitor's own calls, which answer true or false.
    EXPECT_EQ(service.Stop(&account, 2), 0);
    EXPECT_EQ(one.states_.back(), std::make_pair(2, kTaskWaitingForFill | kTaskPaused));
    EXPECT_EQ(service.RemoveTask(&account, 1), 0);
    ASSERT_EQ(service.Tasks(&account).size(), 1u);

    service.OnAccountChanged(&account, 2);
    EXPECT_EQ(service.StartupAll(&account), -1) << "the removed account's monitor is gone";
}

// The main window's one-shot time-of-day timers, as the frame keeps them.
struct AlarmWindow final : quorvin_test::CMainWndBase {
    int AddTimeOfDayTimer(ITimerSink* sink, int hour, int minute, int second) override
    {
        // The time is packed as hhmmss: 0, 0, 1 becomes 1, and 23, 59, 59 would become 235959. The
        // id keeps rising, so an alarm set while another fires gets a new one.
        alarms[++lastId] = {sink, hour * 10000 + minute * 100 + second};
        return lastId;
    }
    bool RemoveTimer(int id) override { return alarms.erase(id) > 0; }
    void fire(int id)
    {
        // The sink is copied out first because OnTimer changes the map: it sets the next alarm
        // there. The fired entry is erased by its id afterwards, which leaves the new alarm alone.
        ITimerSink* sink = alarms.at(id).first;
        sink->OnTimer(id);
        alarms.erase(id); // fired once, then gone
    }
    std::map<int, std::pair<ITimerSink*, int>> alarms; // id -> sink, hhmmss
    int lastId = 40;
};

TEST(TradeProfitMonitorTest, TheNightlyAlarmClearsTheDayAndIsSetAgain)
{
    CTradeProfitMonitor service;
    AlarmWindow window;
    service.SetSwitch([] { return true; });
    service.SetMainWindow(&window);
    RecordingListener listener;
    service.AddListener(&listener);
    TestAccount account;
    CProfitMonitorTask task;
    task.entrustNo = "E1";
    task.code = "600000";
    ASSERT_EQ(service.AddTask(&account, task), 1);
    ASSERT_EQ(service.AddTask(&account, task), 2);
    ASSERT_EQ(window.alarms.size(), 1u) << "one alarm for the account's monitor";
    EXPECT_EQ(window.alarms.begin()->second.second, 1) << "at 00:00:01";
    const int first = window.alarms.begin()->first;

    window.fire(first);
    EXPECT_TRUE(service.Tasks(&account).empty());
    EXPECT_EQ(listener.changes.back(), std::make_pair(-1, -1));
    ASSERT_EQ(window.alarms.size(), 1u) << "set again for the next night";
    const int second = window.alarms.begin()->first;
    EXPECT_NE(second, first);
    // A new day starts again at 1, while within a day a number is not given out twice.
    EXPECT_EQ(service.AddTask(&account, task), 1) << "the new day numbers from 1";
    // The sink has to compare the id with that of its current alarm. Acting on an old one would
    // wipe the new day's task.
    window.alarms.begin()->second.first->OnTimer(first); // a stale id clears nothing
    EXPECT_EQ(service.Tasks(&account).size(), 1u);

    service.OnAccountChanged(&account, 2);
    EXPECT_TRUE(window.alarms.empty()) << "the removed account's alarm is removed";
}

} // namespace
} // namespace trading

#include "CSqlite3DB.h"

#include <filesystem>
#include <unistd.h>

namespace trading {
namespace {

TEST_F(AccountProfitMonitorTest, AfterARestartTheTasksAreBackPausedAndFireOnceStarted)
{
    namespace fs = std::filesystem;
    // The process id in the name keeps test runs going on at the same time apart. The folder is
    // removed first in case an earlier run left one with the same id.
    const fs::path folder = fs::temp_directory_path() / ("profit-store-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string path = (folder / "ProfitMonitor.db").string();
    constexpr int kDate = 20261218;
    {
        stashbox::CSqlite3DB service;
        monitor->UseStore(std::make_unique<CProfitMonitorStore>(OpenProfitMonitorDatabase(&service, path), "100001"), kDate);
        CProfitMonitorTask watched = task("E1", "600000");
        watched.stockName = "浦发银行";
        // Of the 80 characters 63 come back after the restart, so the stored text is cut rather
        // than the task refused.
        watched.tradeUnit = std::string(80, 'U'); // longer than its stored size
        ASSERT_EQ(monitor->AddTask(watched), 1);
        ASSERT_EQ(monitor->AddTask(task("E2", "600001")), 2);
        fill("E1", "8", "10.00", "300");
        fill("E2", "6", "0", "0");
        // The monitor must go while the database service of this block still exists, since its
        // store was opened through that service.
        monitor.reset(); // the process ends
    }
    stashbox::CSqlite3DB service;
    SetUp(); // a new process over the same folder
    monitor->UseStore(std::make_unique<CProfitMonitorStore>(OpenProfitMonitorDatabase(&service, path), "100001"), kDate);
    auto tasks = monitor->Tasks();
    ASSERT_EQ(tasks.size(), 2u);
    EXPECT_EQ(tasks[0].state, kTaskMonitoring | kTaskPaused);
    // The limit comes back from the store. No fill is played to the new monitor, so it could not
    // have been worked out again from an order row.
    EXPECT_EQ(tasks[0].loss.price, 9500);
    EXPECT_EQ(tasks[0].fillAmount, 300);
    EXPECT_EQ(tasks[0].stockName, "浦发银行");
    EXPECT_EQ(tasks[0].tradeUnit, std::string(63, 'U'));
    // The pause is set on the finished task as well, so the start after a restart meets both
    // kinds.
    EXPECT_EQ(tasks[1].state, kTaskFinished | kTaskPaused);
    EXPECT_EQ(tasks[1].resultText, "委托单已撤单，操作终止。");
    EXPECT_TRUE(monitor->SubscribedCodes().empty()) << "paused after the restart";

    const auto crossing = answerOf(kRowsPushRequest, "600000", 9400, 9390, 9410);
    monitor->ApplyAnswer(crossing.data(), crossing.size());
    EXPECT_TRUE(orders.empty());
    monitor->StartupAll();
    monitor->ApplyAnswer(crossing.data(), crossing.size());
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].amount, 300);
    EXPECT_EQ(monitor->AddTask(task("E3", "600000")), 3) << "the next number came back too";

    // Another day starts empty.
    monitor->UseStore(std::make_unique<CProfitMonitorStore>(OpenProfitMonitorDatabase(&service, path), "100001"), kDate + 1);
    EXPECT_TRUE(monitor->Tasks().empty()) << "the tasks are the day's";
    // The database service is a local of this test and is gone before TearDown runs, so the
    // monitor and its store are dropped here, also before the folder is deleted.
    monitor.reset();
    fs::remove_all(folder);
}

} // namespace
} // namespace trading

namespace trading {
namespace {

// A task on an order the demo counter has already filled moves on from the counter's own order
// row: the row carries the fill's price and amount the task reads.
TEST_F(AccountProfitMonitorTest, ATaskOnAnOrderTheCounterFilledMonitorsFromItsOrderRow)
{
    counterpeer::CounterAccount counter;
    const counterpeer::Row order{{"stock_code", "600000"}, {"entrust_bs", "1"}, {"entrust_price", "10.50"},
                                 {"entrust_amount", "300"}};
    const counterpeer::CounterAnswer placed = counter.entrust(order);
    // The first column of the answer is the result, with 0 for success, and the third is the order
    // number that the task has to watch.
    ASSERT_EQ(placed.rows.front().front(), "0");
    const std::string number = placed.rows.front()[2];
    EXPECT_EQ(monitor->AddTask(task(number.c_str(), "600000")), 1);
    const counterpeer::CounterAnswer rows = counter.orderRows();
    ASSERT_EQ(rows.rows.size(), 1u);
    auto row = std::make_unique<CDataItem>();
    // Values are set under the counter's own column names, so the test fails if the counter and
    // the task disagree on a name.
    for (size_t column = 0; column < rows.columns.size(); ++column)
        row->SetValue(rows.columns[column].c_str(), rows.rows[0][column].c_str());
    ASSERT_EQ(row->GetValue("entrust_status"), "8") << "filled at the counter's price";
    monitor->OnDataChange(row.get(), 1, 4, nullptr);
    EXPECT_EQ(states, (std::vector<std::pair<int, int>>{{1, kTaskMonitoring}})) << "not left waiting for its fill";
    ASSERT_EQ(monitor->Tasks().size(), 1u);
    // The order was entered at 10.50 but filled at 10.0. The limit must rest on the price paid, or
    // a 5 percent stop would sit at 9.975 instead of 9.50.
    EXPECT_DOUBLE_EQ(monitor->Tasks()[0].averagePrice, 10.0) << "the price it filled at";
    EXPECT_EQ(monitor->Tasks()[0].fillAmount, 300);
}

} // namespace
} // namespace trading
