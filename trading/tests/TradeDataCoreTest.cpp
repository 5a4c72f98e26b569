// The trade data core's listeners, held lists and account value look-ups.
#include "business/StockAnswers.h"
#include "engine/DataList.h"
#include "engine/TradeDataCore.h"

#include <gtest/gtest.h>

namespace trading {
namespace {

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
    core->SetFuturesHoldList(new CDataList());
    core->SetFuturesEntrustList(new CDataList());
    EXPECT_EQ(core->AddCallBack(&futures), 1);
    EXPECT_EQ(futures.lists, (std::vector<unsigned>{0x80, 0x100})) << "in the delivery order";
    core->AddCallBack(&futures);
    EXPECT_EQ(futures.lists.size(), 4u) << "added twice: held once, delivered twice";
    core->AddCallBack(&entrusts);
    core->AddCallBack(&both);
    core->NotifyChange(nullptr, 0, 0x6);
    EXPECT_TRUE(both.changes.empty()) << "the intersection is no single kind";
    EXPECT_EQ(entrusts.changes, (std::vector<unsigned>{0x4}));
    core->NotifyChange(nullptr, 1, 0x100);
    EXPECT_EQ(futures.changes, (std::vector<unsigned>{0x100}));
    futures.lists.clear();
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
    accounts->Release();
    std::string out;
    EXPECT_EQ(core->LookupAccountValue(out, "StockAccountList", "stock_account", "1", "exchange_type"), "A123");
    EXPECT_EQ(core->LookupAccountValue(out, "stockaccountlist", "stock_account", "1", "exchange_type"), "");
    EXPECT_EQ(core->LookupAccountValue(out, "StockAccountList", "stock_account", "2", "exchange_type"), "");
    core->Release();

    TradeDataCallBackMap map;
    EXPECT_EQ(AddTradeDataCallBack(map, nullptr, 5), 0);
    struct Counted : IInterface {
        int references = 1;
        int QueryInterface() override { return 0; }
        int AddRef() override { return ++references; }
        int Release() override { return --references; }
    } counted;
    EXPECT_EQ(AddTradeDataCallBack(map, &counted, 123), 1);
    EXPECT_EQ(AddTradeDataCallBack(map, &counted, 123), 0);
    EXPECT_EQ(counted.references, 2);
    EXPECT_TRUE(map.count("1230"));
    EXPECT_EQ(RemoveTradeDataCallBack(map, 123), 1);
    EXPECT_EQ(counted.references, 1);
}

} // namespace
} // namespace trading
