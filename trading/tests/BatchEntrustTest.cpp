// Batch orders against the counter peer: large rows split at the per-order limit, rows sent in
// chunks of 250, each row's own outcome (accepted with its number, refused with the counter's
// text, refused before sending), amounts split over several accounts, batch withdrawals.
#include "AccountFixture.h"
#include "business/BatchRequests.h"
#include "business/RequestFactory.h"
#include "business/StockBusinessLogic.h"
#include "engine/TradeBizEngine.h"
#include "trading/IStockBatch.h"
#include "trading/IStockBiz.h"
#include "trading/ITradeDataCore.h"

namespace trading {
namespace {

// One order in short form; a test names only what differs from a buy at price 1.0 on account A001.
// The account is a std::string because one test fills it from a returned text that has to live as
// long as the order, while the other texts are literals.
struct Order {
    const char* code;
    int64_t amount;
    double price = 1.0; // below the market: the orders stay open
    std::string account = "A001";
    const char* property = "0";
};

// Sets the eight fields that make up a packed record, in the same order: exchange, account, code,
// side, price, amount, property, type. Exchange and side are 1 for every row, whatever the code.
void addRow(IStockBatchEntrustList* rows, const Order& order)
{
    IStockBatchEntrustItem* row = rows->NewItem();
    row->SetExchangeType("1");
    row->SetStockAccount(order.account.c_str());
    row->SetStockCode(order.code);
    row->SetEntrustBs(1);
    row->SetEntrustPrice(order.price);
    row->SetEntrustAmount(order.amount);
    row->SetEntrustProp(order.property);
    row->SetEntrustType("0");
    rows->Add(row);
}

std::vector<int64_t> amountsOf(IStockBatchEntrustList* rows)
{
    std::vector<int64_t> amounts;
    for (int index = 0; index < rows->GetCount(); ++index)
        amounts.push_back(rows->GetItem(index)->GetEntrustAmount());
    return amounts;
}

// Splitting works on the list itself: the row keeps the first piece and the rest follow directly
// behind it. The result is 1 if nothing was split and 0 if something was.
TEST(BatchRowsTest, LargeRowsAreSplitAtTheOrderLimit)
{
    struct Case {
        int64_t amount;
        const char* property;
        std::vector<int64_t> rows;
        int untouched;
    };
    // Pieces alternate between 1000000 and 999900 until the rest fits: 3000000 - 1000000 - 999900
    // leaves 1000100, which gives 1000000 and a last 100. A rest need not be a full hundred, as
    // the 50 shows, and exactly 1000000 is still one order.
    const Case cases[] = {
        {1999900, "0", {1000000, 999900}, 0},
        {1999950, "0", {1000000, 999900, 50}, 0},
        {2500000, "0", {1000000, 999900, 500100}, 0},
        {3000000, "0", {1000000, 999900, 1000000, 100}, 0},
        {1000000, "0", {1000000}, 1},
        {3000000, "1", {3000000}, 1}, // only entrust property 0 is split
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.amount);
        CReqStockBatchEntrust request;
        // Small rows before and after the large one show that the pieces are inserted in place and
        // not appended at the end.
        addRow(request.GetList(), {"600000", 100});
        addRow(request.GetList(), {"600519", test.amount, 1.0, "A001", test.property});
        addRow(request.GetList(), {"000001", 200});
        EXPECT_EQ(CStockBusinessLogic::SplitLargeRows(request.GetList()), test.untouched);
        std::vector<int64_t> expected{100};
        expected.insert(expected.end(), test.rows.begin(), test.rows.end());
        expected.push_back(200);
        EXPECT_EQ(amountsOf(request.GetList()), expected) << "split rows follow their row";
        // Index 2 is the second piece after a split and must carry its row's code; without a split
        // it is the following row.
        EXPECT_EQ(request.GetList()->GetItem(2)->GetStockCode(), test.rows.size() > 1 ? "600519" : "000001");
    }
}

TEST(BatchRowsTest, FindSortAndWithdrawPacking)
{
    CReqStockBatchEntrust request;
    IStockBatchEntrustList* rows = request.GetList();
    addRow(rows, {"600000", 1000});
    addRow(rows, {"600000", 100});
    addRow(rows, {"600000", -5});
    // All three rows have the same code, so the amount alone decides. A negative amount is matched
    // like any other, and no match gives null.
    EXPECT_EQ(rows->FindByCodeAndAmount("600000", 100), rows->GetItem(1));
    EXPECT_EQ(rows->FindByCodeAndAmount("600000", -5), rows->GetItem(2));
    EXPECT_EQ(rows->FindByCodeAndAmount("600000", 7), nullptr);
    // The exchange types are now 2, 1, 0, the reverse of the sorted order, so both outer rows have
    // to move.
    rows->GetItem(0)->SetExchangeType("2");
    rows->GetItem(2)->SetExchangeType("0");
    rows->Add(new CDataItem()); // no batch row: goes with the sort
    rows->SortByExchangeType();
    ASSERT_EQ(rows->GetCount(), 3);
    EXPECT_EQ(rows->GetItem(0)->GetExchangeType(), "0");
    EXPECT_EQ(rows->GetItem(2)->GetExchangeType(), "2");
    EXPECT_EQ(rows->GetItem(2)->GetEntrustAmount(), 1000) << "rows keep their entries";
    rows->GetItem(0)->SetEntrustPrice(9.8765);
    // As a field the price has three decimals, rounded; the record sent to the counter carries
    // four.
    EXPECT_EQ(rows->GetItem(0)->GetValue("entrust_price"), "9.877");

    CReqStockBatchWithDraw withdraw;
    // Without rows both the result and the request field are empty, so no stray separator is left
    // to send.
    EXPECT_EQ(withdraw.PackRows(), "");
    EXPECT_EQ(withdraw.GetValue("commbatchentrustinfo"), "");
    withdraw.AddWithdrawRow("1", "A001", "123");
    IStockBatchWithDrawItem* second = withdraw.AddWithdrawRow("2", "B002", "456");
    second->SetEntrustNo("999"); // the packed piece was made when the row was added
    EXPECT_EQ(withdraw.PackRows(), "1,A001,123;2,B002,456;");
    EXPECT_EQ(second->GetFundAccount(), "B002");
    withdraw.AddOrderRow("1", "600000", "9.5", "100", "0", "789");
    // Records of both kinds can stand in one request: three fields for a withdrawal row, six for
    // an order row. They keep the order of adding, and each ends with a semicolon.
    EXPECT_EQ(withdraw.PackRows(), "1,A001,123;2,B002,456;1,600000,9.5,100,0,789;");
}

// Adds a logged-in account and its stock interface to AccountFixture, which supplies the counter
// peer and openOrders(). The tests compare what the request object reports with what the peer
// received.
class BatchEntrustTest : public AccountFixture {
protected:
    void SetUp() override
    {
        // The base part runs first, because the login on the next line depends on it.
        AccountFixture::SetUp();
        account = loggedInAccount();
        ASSERT_EQ(account->GetLoginResult(), 1);
        stock = COrderdeskObj::instance()->GetTradeBizEngine()->GetStockBiz(account);
        ASSERT_NE(stock, nullptr);
        // The entrust list the accepted rows join.
        ASSERT_EQ(account->GetTradeDataCore()->Refresh(kDataStockEntrust, 1), 1);
    }
    // The cast gives null if the type number makes another kind of request. The caller ends the
    // request with DestroySelf(1), which also ends the use of its rows.
    IReqStockBatchEntrust* newBatch()
    {
        return dynamic_cast<IReqStockBatchEntrust*>(stock->CreateReqByType(20605));
    }
    // Both pointers are only borrowed: the fixture does not release them.
    IAccount* account = nullptr;
    IStockBiz* stock = nullptr;
};

TEST_F(BatchEntrustTest, RowsGoInChunksOf250AndEachGetsItsNumber)
{
    IReqStockBatchEntrust* batch = newBatch();
    ASSERT_NE(batch, nullptr);
    for (int index = 0; index < 600; ++index)
        addRow(batch->GetList(), {"600000", 100});
    // Requests are counted as a difference, so earlier traffic does not matter. 600 rows make
    // chunks of 250, 250 and 100, hence 3.
    size_t before = counter.requestCount(1731);
    ASSERT_EQ(stock->BatchEntrust1731(batch), 1);
    EXPECT_EQ(counter.requestCount(1731) - before, 3u);
    EXPECT_EQ(batch->GetSuccessNum(), 600);
    {
        // The peer's records are read under its lock, in a block of its own so that the lock is
        // free again before the next call that may need it.
        std::lock_guard<std::mutex> guard(counter.account().lock);
        const auto& texts = counter.account().batchTexts;
        ASSERT_EQ(texts.size(), 3u);
        // Each record ends with one semicolon, so counting them counts the rows of a chunk.
        EXPECT_EQ(std::count(texts[0].begin(), texts[0].end(), ';'), 250);
        EXPECT_EQ(std::count(texts[2].begin(), texts[2].end(), ';'), 100);
        EXPECT_TRUE(texts[2].ends_with(";1,A001,600000,1,1.0000,100,0,0;"))
            << "eight fields, the price with four decimals, the last record ended too";
    }
    IStockBatchEntrustItem* last = batch->GetList()->GetItem(599);
    // The peer numbers its orders from 1001, so the 600th gets 1600. A chunk's answers matched
    // from the start of the list instead of the chunk's own offset would give this row no number.
    EXPECT_EQ(last->GetEntrustNo(), "1600");
    EXPECT_EQ(last->GetValue("error_no"), "0") << "an accepted row does not read as failed";
    {
        std::lock_guard<std::mutex> guard(counter.account().lock);
        const counterpeer::Order* placed = counter.account().findOrder("1600");
        ASSERT_NE(placed, nullptr);
        EXPECT_EQ(last->GetEntrustTime(), placed->time) << "the answer's report time";
    }
    // The batch number belongs to the chunk and not to the whole request: the last row went in the
    // third.
    EXPECT_EQ(last->GetBatchNo(), "B3");
    EXPECT_EQ(openOrders(), 600);
    IStockEntrustList* entrusts = account->GetTradeDataCore()->GetStockEntrustList();
    ASSERT_NE(entrusts, nullptr);
    // The accepted rows join the list loaded in SetUp without another refresh.
    EXPECT_EQ(entrusts->GetCount(), 600);
    EXPECT_EQ(entrusts->FindEntrust("1600", "A001")->GetStockCode(), "600000");
    // Comes last, since the row pointer taken above belongs to the request.
    batch->DestroySelf(1);
}

TEST_F(BatchEntrustTest, EachRowHasItsOwnOutcome)
{
    IReqStockBatchEntrust* batch = newBatch();
    struct Case {
        Order order;
        const char* entrustNo;
        const char* errorNo;
        const char* text;
    };
    // 150 is no multiple of 100; 100000 at 1500.0 costs 150 million, more than the funds. Both
    // refusals come from the counter, with its code in the number field as well. The comma in the
    // account would shift the fields of a record, so that row is stopped before sending and has no
    // number. The last row gets 1002: refused rows use up no order number.
    const Case cases[] = {
        {{"600000", 100}, "1001", "0", "委托成功"},
        {{"600000", 150}, "-65", "-65", "买入数量须为100股的整数倍"},
        {{"600519", 100000, 1500.0}, "-66", "-66", "可用资金不足"},
        {{"000001", 100, 1.0, "A0,01"}, "", "-1", "委托行的字段含有分隔符“,”或“;”，未发送"},
        {{"000001", 200}, "1002", "0", "委托成功"},
    };
    // 24 rounds of 5 rows make 120, of which 2 per round are accepted: 48.
    for (int round = 0; round < 24; ++round) // 120 rows, the outcomes repeating
        for (const Case& test : cases)
            addRow(batch->GetList(), test.order);
    // The call gives 1 although 72 rows fail. It speaks for the batch as a whole; a caller must
    // look at each row for its own outcome.
    ASSERT_EQ(stock->BatchEntrust1731(batch), 1);
    EXPECT_EQ(batch->GetSuccessNum(), 48);
    for (int index = 0; index < 5; ++index) {
        SCOPED_TRACE(index);
        IStockBatchEntrustItem* row = batch->GetList()->GetItem(index);
        EXPECT_EQ(row->GetEntrustNo(), cases[index].entrustNo);
        EXPECT_EQ(row->GetValue("error_no"), cases[index].errorNo);
        EXPECT_EQ(row->GetValue("error_info"), cases[index].text);
    }
    {
        std::lock_guard<std::mutex> guard(counter.account().lock);
        EXPECT_EQ(counter.account().batchTexts.back().find("A0,01"), std::string::npos)
            << "the refused row never left";
    }
    EXPECT_EQ(openOrders(), 48);
    batch->DestroySelf(1);
}

// The first part shows the two-step call, where a split is handed back before anything is sent.
// The second carries amounts from an account list into a batch.
TEST_F(BatchEntrustTest, SplitRowsAreShownFirstWhenAskedAndAmountsSplitOverAccounts)
{
    IReqStockBatchEntrust* batch = newBatch();
    // At 0.1 the whole amount costs only 150000, so the order is not refused for want of funds as
    // a larger one would be.
    addRow(batch->GetList(), {"600000", 1500000, 0.1});
    // The first switch allows splitting, the second asks to be told. Together they make the first
    // call stop with 2 once the rows have changed.
    batch->SetSeperate(1);
    batch->SetChangeNotify(1);
    size_t before = counter.requestCount(1731);
    EXPECT_EQ(stock->BatchEntrust1731(batch), 2);
    EXPECT_EQ(counter.requestCount(1731), before) << "nothing sent before the caller saw the split";
    EXPECT_EQ(amountsOf(batch->GetList()), (std::vector<int64_t>{1000000, 500000}));
    // The same request is passed again to send it. Both pieces are within the limit, so there is
    // nothing to split and the call goes through.
    EXPECT_EQ(stock->BatchEntrust1731(batch), 1) << "the rows are within the limit now";
    EXPECT_EQ(batch->GetSuccessNum(), 2);
    batch->DestroySelf(1);

    // One amount split over three accounts by balance, then placed as one batch.
    auto* accounts = dynamic_cast<IStockAccountList*>(CreateAnswerListByType(20104));
    for (auto [name, balance] : {std::pair{"A001", 300.0}, {"A002", 200.0}, {"A003", 100.0}}) {
        IStockAccountItem* row = accounts->NewItem();
        row->SetValue("stock_account", name);
        row->SetEnableBalance(balance);
        row->SetMark(1);
        accounts->Add(row);
    }
    // The result is written into the account rows. 1000 becomes 400, 300 and 300: whole hundreds
    // that add up to the total, not in proportion to the balances of 300, 200 and 100, nor capped
    // by them.
    stock->SplitAmountByAccounts(accounts, 1000, 100, 1, 0, "", 0);
    batch = newBatch();
    for (int index = 0; index < accounts->GetCount(); ++index) {
        IStockAccountItem* row = accounts->GetItem(index);
        // Each account's amount becomes one order row under that account, so the three travel in a
        // single request.
        addRow(batch->GetList(), {"600000", row->GetEntrustAmount(), 1.0,
                                  row->GetValue("stock_account")});
    }
    ASSERT_EQ(stock->BatchEntrust1731(batch), 1);
    EXPECT_EQ(amountsOf(batch->GetList()), (std::vector<int64_t>{400, 300, 300}));
    {
        std::lock_guard<std::mutex> guard(counter.account().lock);
        EXPECT_EQ(counter.account().batchTexts.back(),
                  "1,A001,600000,1,1.0000,400,0,0;1,A002,600000,1,1.0000,300,0,0;"
                  "1,A003,600000,1,1.0000,300,0,0;");
    }
    EXPECT_EQ(batch->GetSuccessNum(), 3);
    batch->DestroySelf(1);
    // The account list is released by the test itself; it was never part of the request.
    accounts->Release();
}

// Covers three outcomes: a batch with one unknown order, a row refused before sending, and a
// request without rows.
TEST_F(BatchEntrustTest, BatchWithdrawals)
{
    IReqStockBatchEntrust* batch = newBatch();
    addRow(batch->GetList(), {"600000", 100});
    addRow(batch->GetList(), {"000001", 100});
    ASSERT_EQ(stock->BatchEntrust1731(batch), 1);
    // The withdrawals need only the order numbers, 1001 and 1002, so the batch can go first.
    batch->DestroySelf(1);
    ASSERT_EQ(openOrders(), 2);

    auto* withdraw = dynamic_cast<IReqStockBatchWithDraw*>(stock->CreateReqByType(20604));
    ASSERT_NE(withdraw, nullptr);
    withdraw->AddWithdrawRow("1", "A001", "1001");
    withdraw->AddWithdrawRow("2", "A001", "1002");
    // No order has this number. The row gets its own answer text, while the call still gives 1 and
    // the other two are withdrawn.
    withdraw->AddWithdrawRow("1", "A001", "4711");
    ASSERT_EQ(stock->BatchWithDraw(withdraw), 1) << withdraw->GetMessageText();
    EXPECT_EQ(openOrders(), 0);
    IDataList* answers = withdraw->GetAnswerList();
    ASSERT_NE(answers, nullptr);
    // One answer per row, in the order of the rows, so the third answer is the one for the unknown
    // number.
    ASSERT_EQ(answers->GetCount(), 3);
    EXPECT_EQ(answers->GetAt(0)->GetValue("entrust_result"), "撤单成功");
    EXPECT_EQ(answers->GetAt(2)->GetValue("entrust_result"), "委托不存在");
    withdraw->DestroySelf(1);

    auto* refused = dynamic_cast<IReqStockBatchWithDraw*>(stock->CreateReqByType(20604));
    // A semicolon inside the account would end the record early, so the whole request is refused
    // with a message and the peer's request count stays the same.
    refused->AddWithdrawRow("1", "A0;01", "1001");
    size_t before = counter.requestCount(1741);
    EXPECT_EQ(stock->BatchWithDraw(refused), 0);
    EXPECT_FALSE(refused->GetMessageText().empty());
    EXPECT_EQ(counter.requestCount(1741), before);
    refused->DestroySelf(1);

    auto* empty = dynamic_cast<IReqStockBatchWithDraw*>(stock->CreateReqByType(20604));
    // A text set by hand does not count: the records are taken from the rows, and with none of
    // them the call gives 0 without sending.
    empty->SetValue("commbatchentrustinfo", "1,A001,1001;");
    EXPECT_EQ(stock->BatchWithDraw(empty), 0) << "no rows: nothing to withdraw";
    EXPECT_EQ(counter.requestCount(1741), before);
    empty->DestroySelf(1);
}

} // namespace
} // namespace trading
