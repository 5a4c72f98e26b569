// The service object behind the entry family, in the process that links the library.
#include "engine/OrderdeskObj.h"
#include "engine/WindowPost.h"
#include "modhost/PluginEntry.h"
#include "programmes/TradeProgrammes.h"
#include "trading/IAccountAnswers.h"

#include <gtest/gtest.h>

#include <vector>

using namespace trading;

namespace {

std::vector<std::pair<UINT, LPARAM>> g_posted;
// The number of coming posts that recordPost refuses. It counts down by one with each refusal, so
// what is left tells a test how many attempts were made.
int g_failuresLeft = 0;

bool recordPost(HWND, UINT message, WPARAM, LPARAM lParam)
{
    // A refused post is not recorded, so g_posted holds delivered posts and its size does not show
    // the retries.
    if (g_failuresLeft > 0) {
        --g_failuresLeft;
        return false;
    }
    g_posted.emplace_back(message, lParam);
    return true;
}

class OrderdeskObjTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_posted.clear();
        g_failuresLeft = 0;
        previous = setWindowPoster(&recordPost);
        ASSERT_EQ(InitEntity(), 1);
        service = static_cast<IOrderdeskObj*>(GetServiceObject("OrderdeskObj", nullptr));
        ASSERT_NE(service, nullptr);
    }
    void TearDown() override
    {
        // The entry is asked instead of the service pointer, because that member stays non-null
        // after the object is gone and calling Destroy through it would use freed memory.
        if (GetServiceObject("OrderdeskObj", nullptr))
            service->Destroy();
        EXPECT_EQ(GetServiceObject("OrderdeskObj", nullptr), nullptr);
        setWindowPoster(previous);
    }

    IOrderdeskObj* service = nullptr;
    WindowPoster previous = nullptr;
};

HWND handOffWindow()
{
    return reinterpret_cast<HWND>(0x4242);
}

} // namespace

TEST_F(OrderdeskObjTest, OneServiceObjectWhateverTheId)
{
    // SetUp has already initialised the entity. A second call answers 1 again and must keep the
    // object, since the pointer taken in SetUp is compared below.
    ASSERT_EQ(InitEntity(), 1);
    EXPECT_EQ(GetServiceObject("OrderdeskObj", nullptr), service);
    EXPECT_EQ(GetServiceObject("anything", nullptr), service);
    EXPECT_EQ(GetServiceObject(nullptr, nullptr), service);
}

TEST_F(OrderdeskObjTest, UninitEntityDestroysAServiceObjectLeftAlive)
{
    // These requests make the service object hold an account list and an information centre, so
    // its destruction has something to release.
    service->GetAnalogAccountList();
    service->GetInfoCenter();
    EXPECT_EQ(UninitEntity(), 1);
    EXPECT_EQ(GetServiceObject("OrderdeskObj", nullptr), nullptr);
    EXPECT_EQ(UninitEntity(), 1); // nothing left to destroy
    ASSERT_EQ(InitEntity(), 1);   // a new load makes a new object
    // The pointer from SetUp died with UninitEntity. It has to be renewed, because TearDown calls
    // Destroy through it.
    service = static_cast<IOrderdeskObj*>(GetServiceObject("OrderdeskObj", nullptr));
    ASSERT_NE(service, nullptr);
}

TEST_F(OrderdeskObjTest, ObjectsMadeOnFirstRequestAreKept)
{
    EXPECT_EQ(service->GetAnalogAccountList(), service->GetAnalogAccountList());
    EXPECT_EQ(service->GetInfoCenter(), service->GetInfoCenter());
    EXPECT_EQ(service->GetProfitMonitor(), service->GetProfitMonitor());
    // Unlike the kept objects above, arbitrage data is made anew on each of these calls and the
    // caller releases it.
    CTradeArbitrageData* first = service->CreateArbitrageData();
    CTradeArbitrageData* second = service->CreateArbitrageData();
    EXPECT_NE(first, second);
    IStockHoldInfoList* holds = first->CreateStockHoldInfoList();
    // Both factories are released before the list is used, so the list must not depend on them.
    first->Release();
    second->Release();
    // NewItem only makes the row; Add puts it into the list.
    IStockHoldInfoItem* hold = holds->NewItem();
    hold->SetArbithold(300);
    holds->Add(hold);
    EXPECT_EQ(holds->GetItem(0)->GetArbithold(), 300) << "a list outlives the factory that made it";
    holds->Release();
    service->CreateSqliteQueryData()->Release();
    EXPECT_EQ(service->SetSharedValue(17), 17);
    EXPECT_EQ(service->GetSharedValue(), 17);

    IAnalogAccountList* accounts = service->GetAnalogAccountList();
    IAnalogAccountItem* row = accounts->NewItem();
    row->SetAppType("115");
    accounts->Add(row);
    EXPECT_EQ(accounts->FindByAppType(1), row);
    service->GetInfoCenter()->AddInfoFor(7, 2, "placed", "A1", 1);
    EXPECT_EQ(service->GetInfoCenter()->GetCount(), 1); // the one information centre
    EXPECT_EQ(service->GetInfoCenter()->GetAt(0)->GetValue("info_content"), "placed");
}

TEST_F(OrderdeskObjTest, SpreadsheetReaderWriterIsMadeOnceAndRegistered)
{
    ExcelRWFile* readerWriter = service->GetExcelRW();
    ASSERT_NE(readerWriter, nullptr);
    EXPECT_TRUE(readerWriter->registered()); // through the plug-in manager
    EXPECT_EQ(service->GetExcelRW(), readerWriter);
}

TEST_F(OrderdeskObjTest, PostsRetryUpToTenTimesAndStopSilencesThem)
{
    static_cast<COrderdeskObj*>(service)->setHandOffWindow(nullptr);
    service->PostNotify1026(1); // no window: nothing posted
    EXPECT_TRUE(g_posted.empty());
    static_cast<COrderdeskObj*>(service)->setHandOffWindow(handOffWindow());
    // Nine refusals leave the tenth attempt to succeed, so exactly one post is recorded.
    g_failuresLeft = 9;
    service->PostNotify1026(2);
    ASSERT_EQ(g_posted.size(), 1u);
    EXPECT_EQ(g_posted[0], std::make_pair(UINT(1026), LPARAM(2)));
    // Ten refusals use up every attempt. An eleventh would find g_failuresLeft at 0, succeed and
    // raise the size to 2, so the unchanged size proves the limit.
    g_failuresLeft = 10;
    service->PostNotify1025(3); // dropped after ten failed attempts
    EXPECT_EQ(g_posted.size(), 1u);
    EXPECT_EQ(g_failuresLeft, 0);
    service->PostNotify1026Again(4);
    service->PostNotify1028(5, 6);
    // One post from the retry case plus the two just made gives three.
    ASSERT_EQ(g_posted.size(), 3u);
    EXPECT_EQ(g_posted[2].first, 1028u);

    EXPECT_EQ(OnFrameNotify(3), 1); // not the closing code: nothing changes
    service->PostNotify1026(7);
    EXPECT_EQ(g_posted.size(), 4u);
    // Code 1 silences the service: the two later posts leave the count at 4, although the window
    // is set and the poster would accept them.
    EXPECT_EQ(OnFrameNotify(1), 1);
    service->PostNotify1026(8);
    service->PostNotify1025(9);
    EXPECT_EQ(g_posted.size(), 4u);
}

TEST_F(OrderdeskObjTest, ShutdownReleasesOnceAndCanBeRepeated)
{
    service->GetAnalogAccountList();
    service->GetProfitMonitor();
    service->Shutdown();
    // The second call finds the list and the monitor already released and must not release them
    // again.
    service->Shutdown();
    // A list asked for after a shut-down is a new one, released again by Destroy.
    EXPECT_NE(service->GetAnalogAccountList(), nullptr);
}

TEST_F(OrderdeskObjTest, MissingTradeConfigurationAnswersZero)
{
    EXPECT_EQ(service->QueryTradeConfig(5), 0);
}
