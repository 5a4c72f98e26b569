// Stock and capital answer rows: typed reads, computed accessors, the typed list shape and the
// find operations.
#include "business/RequestFactory.h"
#include "business/StockAnswers.h"

#include <gtest/gtest.h>

using namespace trading;

namespace {

template <class Row>
Row* addRow(CDataList& list, std::initializer_list<std::pair<const char*, const char*>> entries)
{
    IDataItem* item = list.CreateItem();
    for (const auto& [key, value] : entries)
        item->AddValue(key, value);
    list.Add(item);
    return dynamic_cast<Row*>(item);
}

} // namespace

TEST(StockRowsTest, HoldRowReadsDefaultsAndLeadingNumbers)
{
    CStockHoldItem row;
    IStockHoldItem& hold = row;
    EXPECT_EQ(hold.GetStockCode(), "");
    EXPECT_EQ(hold.GetCurrentAmount(), 0);
    row.AddValue("current_amount", "12abc");
    row.AddValue("enable_amount", "");
    row.AddValue("COST_PRICE", "-3.5");
    EXPECT_EQ(hold.GetCurrentAmount(), 12);
    EXPECT_EQ(hold.GetEnableAmount(), 0);
    EXPECT_DOUBLE_EQ(hold.GetCostPrice(), -3.5);

    hold.SetStockCode("600000");
    EXPECT_EQ(row.GetNameAt(3), "stock_code");
    hold.SetStockCode("600001");
    EXPECT_EQ(row.GetCount(), 4);
    EXPECT_EQ(hold.GetStockCode(), "600001");
    hold.SetLastPrice(1.5);
    EXPECT_EQ(row.GetValue("last_price"), "1.500000");
}

TEST(StockRowsTest, CapitalRowMarketValueFallsBackToStockAssets)
{
    CFundItem row;
    IFundItem& capital = row;
    EXPECT_DOUBLE_EQ(capital.GetMarketValue(), 0.0);
    row.AddValue("market_value", "");
    row.AddValue("asset_stock", "1000.5");
    EXPECT_DOUBLE_EQ(capital.GetMarketValue(), 1000.5);
    capital.SetMarketValue(7.0);
    EXPECT_EQ(row.GetValue("market_value"), "7.0000");
    EXPECT_DOUBLE_EQ(capital.GetMarketValue(), 7.0);
    capital.SetFetchBalance(2.25);
    EXPECT_EQ(row.GetValue("fetch_balance"), "2.250000");
    capital.SetMoneyType(2);
    EXPECT_EQ(capital.GetMoneyType(), 2);
}

namespace {

struct CancelCase {
    const char* label;
    const char* cancelFlag; // nullptr: absent
    const char* status;     // nullptr: absent
    bool canCancel;
};

// Cases print by label (their padding bytes are not values).
void PrintTo(const CancelCase& c, std::ostream* out)
{
    *out << c.label;
}

class CanCancelTest : public ::testing::TestWithParam<CancelCase> {};

TEST_P(CanCancelTest, FlagWinsOverStatus)
{
    const CancelCase& c = GetParam();
    CStockEntrustItem row;
    if (c.cancelFlag)
        row.AddValue("cancel_flag", c.cancelFlag);
    if (c.status)
        row.AddValue("entrust_status", c.status);
    EXPECT_EQ(static_cast<IStockEntrustItem&>(row).CanCancel(), c.canCancel);
}

INSTANTIATE_TEST_SUITE_P(Cases, CanCancelTest,
                         ::testing::Values(CancelCase{"status7", nullptr, "7", true},
                                           CancelCase{"status6", nullptr, "6", false},
                                           CancelCase{"status9", nullptr, "9", false},
                                           CancelCase{"noStatus", nullptr, nullptr, true},
                                           CancelCase{"flagOneBeatsStatus", "1", "6", true},
                                           CancelCase{"flagZeroBeatsStatus", "0", "2", false},
                                           CancelCase{"emptyFlagFallsToStatus", "", "8", false}),
                         [](const auto& info) { return std::string(info.param.label); });

} // namespace

TEST(StockRowsTest, EntrustStatusRules)
{
    CStockEntrustItem row;
    IStockEntrustItem& order = row;
    EXPECT_EQ(order.GetStatusChar(), -1);
    order.SetEntrustStatus("2");
    EXPECT_EQ(row.GetValue("cancel_flag"), "");
    EXPECT_EQ(row.FindKey("cancel_flag"), -1);
    EXPECT_EQ(order.GetStatusChar(), '2');
    row.SetValue("cancel_flag", "1");
    order.SetEntrustStatus("8");
    EXPECT_EQ(row.GetValue("cancel_flag"), "0");
    order.SetEntrustStatus("88");
    EXPECT_EQ(order.GetEntrustStatus(), "88");
    row.SetValue("entrust_status", "\xb2\xe2");
    EXPECT_EQ(order.GetStatusChar(), static_cast<int>(static_cast<signed char>('\xb2')));
    row.AddValue("change_flag", "1");
    row.AddValue("audit_flag", "0");
    EXPECT_TRUE(order.CanChange());
    EXPECT_FALSE(order.IsAudited());
    row.AddValue("enable_amount", "5000000000");
    EXPECT_EQ(order.GetEnableAmount(), 5000000000LL);
}

TEST(StockRowsTest, AccountRowFlags)
{
    struct Case {
        const char* tradeFlag;
        bool canTrade;
    } cases[] = {{nullptr, true}, {"0", false}, {"1", true}, {"x", true}, {"", true}};
    for (const Case& c : cases) {
        CStockAccountItem row;
        if (c.tradeFlag)
            row.AddValue("trade_flag", c.tradeFlag);
        EXPECT_EQ(static_cast<IStockAccountItem&>(row).CanTrade(), c.canTrade)
            << (c.tradeFlag ? c.tradeFlag : "(absent)");
    }
    CStockAccountItem row;
    IStockAccountItem& account = row;
    account.SetCanTrade(false);
    EXPECT_EQ(row.GetValue("trade_flag"), "0");
    account.SetCanTrade(true);
    EXPECT_EQ(row.GetValue("trade_flag"), "1");

    struct PropCase {
        const char* prop;
        int kind;
    } props[] = {{"0", 1}, {"7", 2}, {"8", 3}, {"9", 4}, {"10", 0}, {nullptr, 0}};
    for (const PropCase& c : props) {
        CStockAccountItem item;
        if (c.prop)
            item.AddValue("asset_prop", c.prop);
        EXPECT_EQ(static_cast<IStockAccountItem&>(item).GetAssetPropKind(), c.kind);
    }
    account.SetEnableAmount(5000000000LL);
    EXPECT_EQ(row.GetValue("enable_amount"), "5000000000");
}

TEST(StockRowsTest, TypedListsHideRowsOfAnotherClassButCountThem)
{
    IDataList* list = CreateAnswerListByType(20103);
    auto* holds = dynamic_cast<IStockHoldList*>(list);
    ASSERT_NE(holds, nullptr);
    IStockHoldItem* row = holds->NewItem();
    list->Add(row);
    list->Add(new CDataItem());
    EXPECT_EQ(list->GetCount(), 2);
    EXPECT_EQ(holds->GetItem(0), row);
    EXPECT_EQ(holds->GetItem(1), nullptr);
    EXPECT_EQ(list->GetAt(1), nullptr);
    EXPECT_EQ(holds->GetItem(-1), nullptr);
    EXPECT_EQ(holds->GetItem(2), nullptr);
    list->Release();
}

TEST(StockRowsTest, ClonesOfTypedListsKeepTheRowClass)
{
    IDataList* holds = CreateAnswerListByType(20103);
    IDataItem* row = holds->CreateItem();
    row->AddValue("stock_code", "600000");
    holds->Add(row);
    IDataList* clone = holds->Clone();
    EXPECT_EQ(dynamic_cast<IStockHoldList*>(clone), nullptr);
    ASSERT_EQ(clone->GetCount(), 1);
    auto* copied = dynamic_cast<IStockHoldItem*>(clone->GetAt(0));
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->GetStockCode(), "600000");
    clone->Release();
    holds->Release();

    IDataList* fundInfo = CreateAnswerListByType(30102);
    IDataList* fundInfoClone = fundInfo->Clone();
    EXPECT_EQ(typeid(*fundInfoClone), typeid(*fundInfo));
    fundInfoClone->Release();
    fundInfo->Release();
}

TEST(StockRowsTest, FindByMoneyType)
{
    CFundList list;
    EXPECT_EQ(list.FindByMoneyType(0), nullptr);
    addRow<CFundItem>(list, {{"money_type", "0"}});
    CFundItem* second = addRow<CFundItem>(list, {{"money_type", "1"}});
    EXPECT_EQ(list.FindByMoneyType(2), nullptr);
    EXPECT_EQ(list.FindByMoneyType(1), second);
}

TEST(StockRowsTest, FindEntrustComparesExactly)
{
    CStockEntrustList list;
    list.Add(new CDataItem()); // not an order row: passed over
    addRow<CStockEntrustItem>(list, {{"entrust_no", "A1"}, {"trade_unit", "u"}});
    CStockEntrustItem* match =
        addRow<CStockEntrustItem>(list, {{"entrust_no", "a1"}, {"trade_unit", "u"}});
    EXPECT_EQ(list.FindEntrust("a1", "u"), match);
    EXPECT_EQ(list.FindEntrust("a1", "U"), nullptr);
    CStockEntrustItem probe;
    probe.AddValue("entrust_no", "a1");
    probe.AddValue("trade_unit", "u");
    EXPECT_EQ(list.FindSameEntrust(&probe), match);
    EXPECT_EQ(list.FindSameEntrust(nullptr), nullptr);
}

TEST(StockRowsTest, FindByExchangeTypePrefersTheMainAccountElseTheLastMatch)
{
    CStockAccountList withMain;
    addRow<CStockAccountItem>(withMain, {{"exchange_type", "1"}});
    CStockAccountItem* main =
        addRow<CStockAccountItem>(withMain, {{"exchange_type", "1"}, {"main_flag", "1"}});
    addRow<CStockAccountItem>(withMain, {{"exchange_type", "1"}});
    EXPECT_EQ(withMain.FindByExchangeType("1"), main);

    CStockAccountList withoutMain;
    addRow<CStockAccountItem>(withoutMain, {{"exchange_type", "a"}});
    addRow<CStockAccountItem>(withoutMain, {{"exchange_type", "A"}});
    CStockAccountItem* last = addRow<CStockAccountItem>(withoutMain, {{"exchange_type", "a"}});
    addRow<CStockAccountItem>(withoutMain, {{"exchange_type", "2"}});
    EXPECT_EQ(withoutMain.FindByExchangeType("A"), last);
    EXPECT_EQ(withoutMain.FindByExchangeType("9"), nullptr);
    EXPECT_EQ(CStockAccountList().FindByExchangeType("1"), nullptr);

    CStockAccountItem* product =
        addRow<CStockAccountItem>(withoutMain, {{"product_name", "Alpha"}});
    EXPECT_EQ(withoutMain.FindByProductName("ALPHA"), product);
    CStockAccountItem* unit = addRow<CStockAccountItem>(withoutMain, {{"trade_unit", "T1"}});
    EXPECT_EQ(withoutMain.FindByTradeUnit("t1"), unit);
}

TEST(StockRowsTest, MaxBuyAndPushRows)
{
    CStockMaxBuyItem row;
    row.AddValue("ENABLE_BUY_AMOUNT", "300");
    EXPECT_EQ(static_cast<IStockMaxBuyItem&>(row).GetEnableBuyAmount(), 300);

    CStockAutoPushItem push;
    EXPECT_FALSE(push.IsEntrustTypeTwo());
    push.AddValue("entrust_type", "2");
    EXPECT_TRUE(push.IsEntrustTypeTwo());
    push.SetValue("entrust_type", "22");
    EXPECT_FALSE(push.IsEntrustTypeTwo());

    CStockAutoPushList pushes;
    CStockAutoPushItem* pushed = pushes.NewItem();
    pushes.Add(pushed);
    pushes.Add(new CDataItem());
    EXPECT_EQ(pushes.GetItem(0), pushed);
    EXPECT_EQ(pushes.GetItem(1), nullptr);
}

TEST(StockRowsTest, DealRowSettersAndGetters)
{
    CStockDealItem row;
    IStockDealItem& deal = row;
    deal.SetBusinessAmount(100);
    deal.SetBusinessPrice("10.010");
    deal.SetFrozenFee(0.5);
    deal.SetEntrustNo("77");
    EXPECT_EQ(deal.GetBusinessAmount(), 100);
    EXPECT_EQ(deal.GetBusinessPrice(), "10.010");
    EXPECT_EQ(row.GetValue("frozen_fee"), "0.500000");
    EXPECT_EQ(static_cast<IDataItem&>(row).GetEntrustNo(), "77");
}
