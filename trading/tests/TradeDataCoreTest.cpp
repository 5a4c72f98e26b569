// The trade data core's listeners, held lists and account value look-ups.
#include "business/StockAnswers.h"
#include "engine/DataList.h"
#include "engine/TradeDataCore.h"
#include "engine/WindowPost.h"
#include "modhost/PluginEntry.h"
#include "platform/headless.h"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <thread>

namespace trading {
namespace {

// Exercises how the trade data core hands lists and row changes to its listeners, looks up account
// values, and carries notices from another thread over to the UI thread. Listeners give a mask of
// data kinds and record what they are told, and the tests compare those records with the expected
// sequence. The first tests work on one thread with a bare core. The later fixture also starts the
// message poster and the service, and its tests must pump the queue before a notice from another
// thread can arrive.
class Recorder final : public ITradeDataCallBack {
public:
    explicit Recorder(unsigned mask) : m_mask(mask) {}
    std::vector<unsigned> lists, changes;
    unsigned GetDataKinds() override { return m_mask; }
    void OnDataList(IDataList*, unsigned kind, IAccount*) override { lists.push_back(kind); }
    void OnDataChange(IDataItem*, int, unsigned kind, IAccount*) override { changes.push_back(kind); }

private:
    unsigned m_mask;
};

TEST(TradeDataCoreTest, ListenersGetTheKindsTheyAskFor)
{
    auto* core = new CTradeDataCore(nullptr);
    Recorder none(0), futures(0x80 | 0x100), entrusts(0x4), both(0x6);
    EXPECT_EQ(core->AddCallBack(&none), 0);
    // Both lists are in place before the listener is added, because AddCallBack itself delivers
    // the lists already held.
    core->SetFuturesHoldList(new CDataList());
    core->SetFuturesEntrustList(new CDataList());
    EXPECT_EQ(core->AddCallBack(&futures), 1);
    EXPECT_EQ(futures.lists, (std::vector<unsigned>{0x80, 0x100})) << "in the delivery order";
    core->AddCallBack(&futures);
    EXPECT_EQ(futures.lists.size(), 4u) << "added twice: held once, delivered twice";
    core->AddCallBack(&entrusts);
    core->AddCallBack(&both);
    // The core compares the changed kinds with each listener's mask. For entrusts, 0x6 and 0x4
    // share the single bit 0x4, so it is told; for both, two bits remain and it hears nothing.
    core->NotifyChange(nullptr, 0, 0x6);
    EXPECT_TRUE(both.changes.empty()) << "the intersection is no single kind";
    EXPECT_EQ(entrusts.changes, (std::vector<unsigned>{0x4}));
    core->NotifyChange(nullptr, 1, 0x100);
    EXPECT_EQ(futures.changes, (std::vector<unsigned>{0x100}));
    futures.lists.clear();
    // Setting null takes the hold list away, so only the entrust list 0x100 is delivered. It comes
    // once although the listener was added twice.
    core->SetFuturesHoldList(nullptr);
    EXPECT_EQ(futures.lists, (std::vector<unsigned>{0x100})) << "a replaced list is handed on";
    core->Release();
}

TEST(TradeDataCoreTest, AccountValueLookupAndListenerMap)
{
    auto* core = new CTradeDataCore(nullptr);
    auto* accounts = new CStockAccountList();
    IDataItem* row = accounts->CreateItem();
    row->SetValue("exchange_type", "1");
    row->SetValue("stock_account", "A123");
    accounts->Add(row);
    core->SetStockAccountList(accounts);
    // Gives up the test's own reference. The look-ups below still find the row, so the core must
    // keep the list alive itself.
    accounts->Release();
    std::string out;
    // The arguments after the output are the list name, the field wanted, the value to match and
    // the field to match it in. The next two calls show that the list name is case-sensitive and
    // that no match gives an empty text.
    EXPECT_EQ(core->LookupAccountValue(out, "StockAccountList", "stock_account", "1", "exchange_type"), "A123");
    EXPECT_EQ(core->LookupAccountValue(out, "stockaccountlist", "stock_account", "1", "exchange_type"), "");
    EXPECT_EQ(core->LookupAccountValue(out, "StockAccountList", "stock_account", "2", "exchange_type"), "");
    core->Release();

    TradeDataCallBackMap map;
    EXPECT_EQ(AddTradeDataCallBack(map, nullptr, 5), 0);
    // Lives on the stack and only counts, so a Release from the map cannot delete it and the
    // balance can be read afterwards.
    struct Counted : IInterface {
        int references = 1;
        int QueryInterface() override { return 0; }
        int AddRef() override { return ++references; }
        int Release() override { return --references; }
    } counted;
    EXPECT_EQ(AddTradeDataCallBack(map, &counted, 123), 1);
    // A second add under the same number returns 0 and takes no further reference, which is why
    // the count stays at 2.
    EXPECT_EQ(AddTradeDataCallBack(map, &counted, 123), 0);
    EXPECT_EQ(counted.references, 2);
    // The key is a text with a 0 behind the number, not the bare number 123.
    EXPECT_TRUE(map.count("1230"));
    EXPECT_EQ(RemoveTradeDataCallBack(map, 123), 1);
    EXPECT_EQ(counted.references, 1);
}

} // namespace
} // namespace trading

namespace trading {
namespace {

// Changes made on another thread reach the listeners on the UI thread (where the service's
// hand-off window lives: this test's thread), in the order they were made, and only while the
// core and the row are still there.
class CoreNoticeTest : public ::testing::Test {
protected:
    struct Told {
        IDataItem* row;
        int change;
        bool onUiThread;
        bool operator==(const Told&) const = default;
    };
    class ThreadRecorder final : public ITradeDataCallBack {
    public:
        std::mutex lock;
        std::vector<Told> told;
        std::vector<bool> listsOnUiThread;
        unsigned GetDataKinds() override { return kDataFuturesEntrust; }
        void OnDataList(IDataList*, unsigned, IAccount*) override
        {
            std::lock_guard<std::mutex> guard(lock);
            listsOnUiThread.push_back(std::this_thread::get_id() == ui);
        }
        void OnDataChange(IDataItem* row, int change, unsigned, IAccount*) override
        {
            std::lock_guard<std::mutex> guard(lock);
            told.push_back({row, change, std::this_thread::get_id() == ui});
        }
        size_t count()
        {
            std::lock_guard<std::mutex> guard(lock);
            return told.size();
        }
        // Taken when the recorder is constructed with the fixture, on the test's thread, which is
        // the one that pumps messages.
        std::thread::id ui = std::this_thread::get_id();
    };

    void SetUp() override
    {
        // The poster and the service have to be up before the core is used, since notices from
        // other threads travel through them.
        installPlatformPoster();
        ASSERT_EQ(InitEntity(), 1);
        core = new CTradeDataCore(nullptr);
        list = new CDataList();
        for (int index = 0; index < 3; ++index)
            list->Add(list->CreateItem());
        core->SetFuturesEntrustList(list);
        core->AddCallBack(&recorder);
        // Adding the recorder already delivered the held list; it is cleared so the tests see only
        // later deliveries.
        recorder.listsOnUiThread.clear();
    }
    void TearDown() override
    {
        // A test may have released the core already and set the pointer to null. Otherwise it goes
        // before the service is shut down.
        if (core)
            core->Release();
        UninitEntity();
    }
    // Runs the UI thread's queue until nothing more is waiting in it (bounded).
    static void settle()
    {
        for (int round = 0; round < 50 && platform::pumpMessages() > 0; ++round) {}
    }
    void onAnotherThread(const std::function<void()>& work)
    {
        std::thread other(work);
        // Joining first means the notices have been made when this returns, so a count of zero
        // afterwards shows they are waiting and not merely late.
        other.join();
    }

    CTradeDataCore* core = nullptr;
    CDataList* list = nullptr; // held by the core
    ThreadRecorder recorder;
};

TEST_F(CoreNoticeTest, ChangesOfAnotherThreadAreToldOnTheUiThreadInOrder)
{
    IDataItem* rows[] = {list->GetAt(0), list->GetAt(1), list->GetAt(2)};
    onAnotherThread([&] {
        // The rows are notified as 2, 0, 1, so the order of the notices cannot be mistaken for the
        // order of the list.
        core->NotifyChange(rows[2], 1, kDataFuturesEntrust);
        core->NotifyChange(rows[0], 0, kDataFuturesEntrust);
        core->NotifyChange(rows[1], 1, kDataFuturesEntrust);
        core->DeliverAll(kDataFuturesEntrust);
    });
    EXPECT_EQ(recorder.count(), 0u) << "nothing is told on the thread that made the change";
    settle();
    EXPECT_EQ(recorder.told, (std::vector<Told>{{rows[2], 1, true}, {rows[0], 0, true}, {rows[1], 1, true}}));
    EXPECT_EQ(recorder.listsOnUiThread, (std::vector<bool>{true}));
    core->NotifyChange(rows[0], 1, kDataFuturesEntrust);
    EXPECT_EQ(recorder.count(), 4u) << "on the UI thread itself a change is told at once";
}

TEST_F(CoreNoticeTest, ANoticeForAGoneRowOrCoreTellsNothing)
{
    IDataItem* first = list->GetAt(0);
    IDataItem* second = list->GetAt(1);
    // The waiting notice refers to a row that is deleted before the queue runs, so delivery must
    // find out that the row is gone before using it.
    onAnotherThread([&] { core->NotifyChange(first, 1, kDataFuturesEntrust); });
    list->DeleteAt(0); // a refresh in between freed the row
    settle();
    EXPECT_EQ(recorder.count(), 0u);
    onAnotherThread([&] { core->NotifyChange(second, 1, kDataFuturesEntrust); });
    core->Release();
    // Keeps TearDown from releasing the core a second time.
    core = nullptr;
    settle();
    EXPECT_EQ(recorder.count(), 0u) << "the core went before its notice ran";
}

} // namespace
} // namespace trading
