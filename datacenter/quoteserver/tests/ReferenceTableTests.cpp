// The reference tables: their readers, and against the peer the store filled from the
// code-property table with the statuses in their order (10, 11, then ready).
#include <condition_variable>
#include <filesystem>

#include "QuotePeerFixture.h"
#include "quoteserver/ReferenceTables.h"

using namespace quotetest;

namespace {

// Highest byte first, the integer order of the wire: 211001 is 0x33839 and becomes 00 03 38 39.
std::string u32(uint32_t value)
{
    std::string out;
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>(value >> shift & 0xFF);
    return out;
}

TEST(ReferenceTableTest, CodePropertyTableReadsWholeRecordsOnly)
{
    feedstore::CodePropertyLists empty;
    // Twenty zero bytes are five section counts of zero: a table with no entries is valid, not an
    // error.
    const std::string zeros(20, '\0');
    EXPECT_TRUE(feedstore::readCodePropertyTable(zeros.data(), 20, empty));
    EXPECT_TRUE(empty.indexes.empty() && empty.stocks.empty() && empty.blocks.empty());

    // One stock with its market number; the next section claims a record that is not there.
    std::string stock(feedstore::kStockPropertySize, '\0');
    std::memcpy(stock.data(), "600000", 6);
    const float close = 10.5f;
    std::memcpy(stock.data() + 25, &close, 4);
    const std::string market = u32(211001);
    std::memcpy(stock.data() + 1262, market.data(), 4);
    // No indexes, one whole stock, then a count of 1 with only 100 bytes behind it.
    const std::string body = u32(0) + u32(1) + stock + u32(1) + std::string(100, '\0');
    feedstore::CodePropertyLists lists;
    EXPECT_FALSE(
        feedstore::readCodePropertyTable(body.data(), static_cast<int>(body.size()), lists));
    // The false result does not undo what was read: the whole stock before the cut stays in the
    // lists.
    ASSERT_EQ(lists.stocks.size(), 1u);
    EXPECT_EQ(lists.stocks[0].code, "600000");
    EXPECT_EQ(lists.stocks[0].market, 211001);
    // The list keeps the price as sent, 10.5. The scaling by 1000 shows only in the store's
    // property, checked in the peer test below.
    EXPECT_EQ(lists.stocks[0].preClose, 10.5f);
    EXPECT_TRUE(lists.funds.empty());

    // A 16-character index key with no terminator is kept whole.
    std::string index(feedstore::kIndexPropertySize, '\0');
    std::memcpy(index.data(), "0123456789ABCDEF", 16);
    // The 16 zero bytes are the counts of the four sections after the indexes.
    const std::string indexBody = u32(1) + index + std::string(16, '\0');
    feedstore::CodePropertyLists indexes;
    EXPECT_TRUE(feedstore::readCodePropertyTable(indexBody.data(),
                                                 static_cast<int>(indexBody.size()), indexes));
    ASSERT_EQ(indexes.indexes.size(), 1u);
    EXPECT_EQ(indexes.indexes[0].code, "0123456789ABCDEF");
}

TEST(ReferenceTableTest, HolidaysCollapseRepeatsAndStopAtTheBodyEnd)
{
    // The length is given because the literal begins with a zero byte, which would otherwise end
    // it. The two bytes are a count of 3, and twelve bytes of dates follow.
    const std::string body = std::string("\0\3", 2) + u32(20240101) + u32(20240101) + u32(20241001);
    std::set<uint32_t> days;
    ASSERT_TRUE(feedstore::readHolidays(body.data(), static_cast<int>(body.size()), days));
    EXPECT_EQ(days, (std::set<uint32_t>{20240101, 20241001}));
    std::set<uint32_t> cut;
    // Two bytes less leave the third date half there, so the list is refused.
    EXPECT_FALSE(feedstore::readHolidays(body.data(), static_cast<int>(body.size()) - 2, cut));
    EXPECT_EQ(feedstore::readCodeMapEntries("\0\0", 2), 0);
}

TEST_F(QuotePeerFixture, ReferenceTablesFillTheStoreThenRaiseStatusesTenElevenReady)
{
    // The process id keeps test runs at the same time out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("quorvin-reference-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    feedstore::CodePropertyServices services;
    services.cacheFolder = folder.string();
    services.joinMaintenance = false;
    services.queueTask = [](std::function<void()>) {}; // no base-data download here
    services.handOverSectors = [](const auto&) {};
    std::set<uint32_t> calendar;
    // The store's own calendar hook does nothing; the days are checked through the client's second
    // sink below.
    services.setTradingDays = [](const std::set<uint32_t>&) {};
    feedstore::CodePropertyMng store(services);
    std::mutex tablesMutex;
    std::condition_variable calendarSet;
    std::vector<int> statusesWhenFilled;
    // The sinks are set, and the service told to offer the tables, before connecting, so both are
    // in place when the login starts the loading.
    server->setReferenceTableSinks(
        [&](const feedstore::CodePropertyLists& lists) {
            // The store is filled first and the statuses copied afterwards. If status 10 is not
            // yet in that copy, it was raised after the filling.
            store.initProperty(lists.stocks, lists.indexes, lists.funds, lists.bonds, lists.blocks);
            std::lock_guard<std::mutex> lock(statuses->mutex);
            for (const auto& entry : statuses->entries)
                statusesWhenFilled.push_back(entry.status);
        },
        [&](const std::set<uint32_t>& days) {
            // Notified with the lock held: the waiting test cannot return (and end the
            // condition variable on its stack) before the notice is out.
            std::lock_guard<std::mutex> lock(tablesMutex);
            calendar = days;
            calendarSet.notify_all();
        });
    service->setReferenceTables(true);
    connectReady();
    ASSERT_TRUE(statuses->waitForCount(common::StatusType_ReadyAgain, 1));
    // Two, because the login raises ready once and the finished tables raise it again; waiting for
    // one could return before the tables were in.
    ASSERT_TRUE(statuses->waitForCount(common::StatusType_Ready, 2));
    ASSERT_TRUE(peer->waitForReceived(1170, 1, 2000));

    // The order after the login: 10 (table in the store), 11 (classification), then ready.
    std::vector<int> order;
    {
        std::lock_guard<std::mutex> lock(statuses->mutex);
        for (const auto& entry : statuses->entries)
            if (entry.status == common::StatusType_CodeTableReady ||
                entry.status == common::StatusType_ReadyAgain ||
                entry.status == common::StatusType_Ready)
                order.push_back(entry.status);
    }
    // The leading ready belongs to the login. Other statuses are filtered out above, so they
    // cannot disturb the comparison.
    const std::vector<int> expected{common::StatusType_Ready, common::StatusType_CodeTableReady,
                                    common::StatusType_ReadyAgain, common::StatusType_Ready};
    EXPECT_EQ(order, expected);
    // The store was filled before status 10 was raised.
    for (int status : statusesWhenFilled)
        EXPECT_NE(status, common::StatusType_CodeTableReady);

    common::PtrCodeProperty property;
    ASSERT_TRUE(store.getCodeProperty(stock("600000"), property).success);
    ASSERT_TRUE(property);
    // The price travels as a float and is scaled as one, so the expected value takes the same
    // steps. Scaling in double could differ in the last digits and fail the exact comparison.
    EXPECT_EQ(
        property->preClose,
        static_cast<double>(static_cast<float>(security("600000.SH").previousClose) * 1000.0f));
    std::vector<common::PtrCodeProperty> indexes;
    store.getIndexCodeProperty(indexes);
    EXPECT_EQ(indexes.size(), 20u); // every index of the demo market
    // The wait gives the mutex up while it sleeps, so the sink can get in. Its condition also
    // covers a calendar that was set before the wait began.
    std::unique_lock<std::mutex> lock(tablesMutex);
    // The calendar is pool work of the client: it comes a moment later.
    EXPECT_TRUE(calendarSet.wait_for(lock, std::chrono::seconds(5), [&] { return !calendar.empty(); }));
    EXPECT_EQ(calendar.size(), 6u); // seven dates, one repeated
    std::filesystem::remove_all(folder);
}

TEST_F(QuotePeerFixture, ReleaseWaitsForTheHolidayWorkOfTheReceiveThread)
{
    // The handshake between three threads: the holiday work sets entered and done, the test sets
    // go, and the releasing thread sets released. All of it is guarded by the mutex of Waiter.
    struct Gate : Waiter {
        bool entered = false, go = false, done = false, released = false;
        std::thread::id receiveThread, holidayThread;
    };
    // Shared, because the callbacks hold copies and may outlive this test's body.
    auto gate = std::make_shared<Gate>();
    statuses->setOnEach([gate](int status) {
        if (status == common::StatusType_LoggedIn) {
            std::lock_guard<std::mutex> lock(gate->mutex);
            // The thread that reports the login is taken as the receive thread, to be compared
            // with the one that runs the holiday work.
            gate->receiveThread = std::this_thread::get_id();
        }
    });
    server->setReferenceTableSinks([](const feedstore::CodePropertyLists&) {},
                                   [gate](const std::set<uint32_t>&) {
                                       std::unique_lock<std::mutex> lock(gate->mutex);
                                       gate->holidayThread = std::this_thread::get_id();
                                       gate->entered = true;
                                       gate->changed.notify_all();
                                       // Holds the work in the middle until the test lets it go.
                                       // The mutex is free meanwhile, so the test can look at the
                                       // thread ids.
                                       gate->changed.wait(lock, [&] { return gate->go; });
                                       gate->done = true;
                                   });
    service->setReferenceTables(true);
    connectReady();
    ASSERT_TRUE(gate->waitFor([&] { return gate->entered; })) << "no holiday list came";
    {
        std::lock_guard<std::mutex> lock(gate->mutex);
        EXPECT_NE(gate->holidayThread, gate->receiveThread)
            << "the calendar's work holds up the receive thread";
    }

    bool doneWhenReleased = false;
    // Needs its own thread: release is expected to block until go is set, and the test thread is
    // the one that sets it.
    std::thread releasing([&] {
        server->release();
        std::lock_guard<std::mutex> lock(gate->mutex);
        // Read right after release returns. Had it returned early, go would not be set yet and
        // done would still be false.
        doneWhenReleased = gate->done;
        gate->released = true;
        gate->changed.notify_all();
    });
    // A release that does not wait for the running work returns at once; one that waits is
    // still inside when the work is let go.
    gate->waitFor([&] { return gate->released; }, 300);
    {
        std::lock_guard<std::mutex> lock(gate->mutex);
        gate->go = true;
    }
    gate->notify();
    // The join also makes the plain bool readable here, as its writer has finished.
    releasing.join();
    EXPECT_TRUE(doneWhenReleased) << "release returned while the holiday work still ran";
}

} // namespace
