// Request setters: each value's wire key and text form, written by the key/value rule.
#include "business/AccountAnswers.h"
#include "business/AccountRequests.h"
#include "business/FuturesRequests.h"
#include "business/RequestFactory.h"
#include "business/StockAnswers.h"
#include "business/StockRequests.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace trading;

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// Reads the entries by index, so the result keeps the order in which keys were first written and
// the spelling they were written with. Comparing it with a literal list therefore checks order and
// key case as well as values.
Entries entriesOf(IDataItem& item)
{
    Entries entries;
    for (int i = 0; i < item.GetCount(); ++i)
        entries.emplace_back(item.GetNameAt(i), item.GetValueAt(i));
    return entries;
}

} // namespace

// Pins how a stock order turns typed values into text entries, and what a second write to the same
// key does: it changes the value in place and adds no second entry.
TEST(RequestSettersTest, OrderPricesAmountsAndRepeatedKeys)
{
    CReqStockEntrust request;
    IReqStockEntrust& order = request;
    order.SetExchangeType("1");
    // A plain four-decimal print of 2.00005 gives 2.0000, as the max-buy query further down shows.
    // An order price is corrected first, so the expected text is 2.0001.
    order.SetEntrustPrice(2.00005);
    // Larger than a 32-bit integer can hold, so a narrowing anywhere on the way would show. This
    // one call writes two entries, entrust_amount and amount.
    order.SetEntrustAmount(5000000000LL);
    // Zero is written as 0.0000, not left out.
    order.SetReportBalance(0);
    order.SetEntrustBs(2);
    // Replaces the value "1" set above. The entry stays first in the list because its position
    // dates from the first write.
    order.SetExchangeType("2");
    // The key lookup ignores case: the later SetStockCode finds this entry and replaces its value,
    // while the spelling Stock_Code stays as first written.
    static_cast<IDataItem&>(request).SetValue("Stock_Code", "600000");
    order.SetStockCode("600001");
    EXPECT_EQ(entriesOf(request), (Entries{{"exchange_type", "2"},
                                           {"entrust_price", "2.0001"},
                                           {"entrust_amount", "5000000000"},
                                           {"amount", "5000000000"},
                                           {"report_balance", "0.0000"},
                                           {"entrust_bs", "2"},
                                           {"Stock_Code", "600001"}}));
}

TEST(RequestSettersTest, CloneCopiesEntriesAndTheAnsweredNumbers)
{
    IBaseParam* made = CreateReqByType(20000);
    auto* order = dynamic_cast<IReqStockEntrust*>(made);
    ASSERT_NE(order, nullptr);
    order->SetStockCode("600000");
    // Set through the IReqParam face, this is the number an answer gave, which is held apart from
    // the entries. The clone has to carry both kinds of data.
    dynamic_cast<IReqParam*>(made)->SetEntrustNo("E42");
    IReqStockEntrust* copy = order->Clone();
    EXPECT_EQ(copy->GetValue("stock_code"), "600000");
    EXPECT_EQ(copy->GetEntrustNo(), "E42");
    EXPECT_EQ(dynamic_cast<IReqParam*>(copy)->GetReqType(), 20000);
    // The copy is an object of its own, so each of the two is destroyed separately.
    copy->DestroySelf(1);
    made->DestroySelf(1);
}

TEST(RequestSettersTest, OtherStockRequestForms)
{
    CReqStockZJHK repay;
    static_cast<IReqStockZJHK&>(repay).SetOccurBalance(1234.5);
    static_cast<IReqStockZJHK&>(repay).SetMoneyType("0");
    EXPECT_EQ(entriesOf(repay), (Entries{{"occur_balance", "1234.5000"}, {"money_type", "0"}}));

    CReqSetStockCostPrice cost;
    // Decimals depend on the field: a cost price gets three, a balance four, and the share amount
    // below none.
    static_cast<IReqSetStockCostPrice&>(cost).SetCostPrice(12.5);
    static_cast<IReqSetStockCostPrice&>(cost).SetEntrustBalance(3);
    EXPECT_EQ(entriesOf(cost), (Entries{{"cost_price", "12.500"}, {"entrust_balance", "3.0000"}}));

    CReqStockZJHQ give;
    static_cast<IReqStockZJHQ&>(give).SetOccurAmount(100);
    EXPECT_EQ(give.GetValue("occur_amount"), "100");
}

// A futures order takes its direction and amount as texts and reads them back as numbers by
// their leading digits; its price is written as a number and read back as the text written.
TEST(RequestSettersTest, FuturesOrderTextsReadBackAsNumbers)
{
    CReqFuturesEntrust request;
    IReqFuturesEntrust& order = request;
    struct Amount {
        const char* text;
        int64_t read;
    };
    // Reading stops at the first character that is not a digit, so "1e3" gives 1, not 1000. Empty
    // text gives 0, and the last case needs a 64-bit result.
    for (Amount amount : {Amount{"10", 10}, Amount{"1e3", 1}, Amount{"", 0}, Amount{"5000000000", 5000000000LL}}) {
        order.SetEntrustAmount(amount.text);
        EXPECT_EQ(order.GetEntrustAmount(), amount.read) << amount.text;
    }
    order.SetEntrustBs("2x");
    EXPECT_EQ(order.GetEntrustBs(), 2);
    EXPECT_EQ(order.GetFuturesDirection(), 0) << "absent";
    order.SetFutuEntrustPrice(3500.5);
    EXPECT_EQ(order.GetFutuEntrustPrice(), "3500.5000");
    // The getter parses the stored text, so it returns the rounded 2.0001 and not the 2.00005
    // passed in.
    order.SetSpringPrice(2.00005);
    EXPECT_EQ(request.GetValue("spring_price"), "2.0001");
    EXPECT_DOUBLE_EQ(order.GetSpringPrice(), 2.0001);
    // The four are amount, direction, price and spring price. The repeated amount writes share one
    // entry, and asking for the absent futures direction added none.
    EXPECT_EQ(request.GetCount(), 4) << "one entry per key, the last write winning";
}

TEST(RequestSettersTest, WithdrawEntrustNumberEntryIsApartFromTheAnsweredNumber)
{
    IBaseParam* made = CreateReqByType(20001);
    auto* withdraw = dynamic_cast<IReqStockWithDraw*>(made);
    auto* fields = dynamic_cast<IReqParam*>(made);
    ASSERT_NE(withdraw, nullptr);
    ASSERT_NE(fields, nullptr);
    withdraw->SetEntrustNo("900"); // the order to withdraw, sent on the wire
    fields->SetEntrustNo("901");   // the number the answer gave back
    EXPECT_EQ(made->GetValue("entrust_no"), "900");
    EXPECT_EQ(made->GetEntrustNo(), "901");
    // Only the number set through the withdraw face is an entry; the answered one would otherwise
    // raise this to 2.
    EXPECT_EQ(made->GetCount(), 1);
    made->DestroySelf(1);
}

TEST(RequestSettersTest, AccountRequestForms)
{
    IBaseParam* login = CreateReqByType(10001);
    EXPECT_EQ(login->GetCount(), 0);
    auto* loginFace = dynamic_cast<IReqLogin*>(login);
    ASSERT_NE(loginFace, nullptr);
    loginFace->SetOpStation("station");
    loginFace->SetOpStation("station2");
    EXPECT_EQ(entriesOf(*login), (Entries{{"op_station", "station2"}}));
    login->DestroySelf(1);

    CReqBankStockTransfer transfer;
    IReqBankStockTransfer& face = transfer;
    face.SetMoneyType(0);
    face.SetOccurBalance(100);
    face.SetTransferDirection("3");
    EXPECT_EQ(
        entriesOf(transfer),
        (Entries{{"money_type", "0"}, {"occur_balance", "100.0000"}, {"transfer_direction", "3"}}));

    CReqChangePassword password;
    static_cast<IReqChangePassword&>(password).SetNewPassword("x");
    EXPECT_EQ(password.GetValue("new_password"), "x");
    CReqModifyUserInfo user;
    static_cast<IReqModifyUserInfo&>(user).SetEMail("a@b");
    static_cast<IReqModifyUserInfo&>(user).SetRemark("r");
    EXPECT_EQ(entriesOf(user), (Entries{{"e_mail", "a@b"}, {"remark", "r"}}));
}

TEST(RequestSettersTest, QueryRequestForms)
{
    CReqQueryStockMaxBuy maxBuy;
    static_cast<IReqQueryStockMaxBuy&>(maxBuy).SetEntrustPrice(2.00005);
    EXPECT_EQ(maxBuy.GetValue("entrust_price"), "2.0000"); // no correction for queries

    CReqQueryStockAccount account;
    static_cast<IReqQueryStockAccount&>(account).SetExchangeType("1");
    // Both setters write the key exchange_type, so the second call overwrites the first instead of
    // adding an exchange_type2 entry.
    static_cast<IReqQueryStockAccount&>(account).SetExchangeType2("2");
    EXPECT_EQ(entriesOf(account), (Entries{{"exchange_type", "2"}}));

    CReqQueryStockAutoPush push;
    static_cast<IReqQueryStockAutoPush&>(push).SetPackType(1);
    static_cast<IReqQueryStockAutoPush&>(push).SetSubcribeFlag(0);
    EXPECT_EQ(entriesOf(push), (Entries{{"pack_type", "1"}, {"subcribe_flag", "0"}}));

    IBaseParam* entrusts = CreateReqByType(20105);
    auto* entrustQuery = dynamic_cast<IReqQueryStockEntrust*>(entrusts);
    ASSERT_NE(entrustQuery, nullptr);
    // The setter says begin date, but the wire key is start_date.
    entrustQuery->SetBeginDate("20240101");
    entrustQuery->SetPositionStr("p");
    EXPECT_EQ(entrusts->GetValue("start_date"), "20240101");
    EXPECT_EQ(entrusts->GetPositionStr(), "p");
    entrusts->DestroySelf(1);

    CReqQueryFund fund;
    static_cast<IReqQueryFund&>(fund).SetMoneyType(1);
    CReqQueryBank bank;
    static_cast<IReqQueryBank&>(bank).SetBankNo("B");
    CReqQueryHKPriceStep steps;
    static_cast<IReqQueryHKPriceStep&>(steps).SetSpreadType("01");
    EXPECT_EQ(fund.GetValue("money_type"), "1");
    EXPECT_EQ(bank.GetValue("bank_no"), "B");
    EXPECT_EQ(steps.GetValue("spread_type"), "01");
}
