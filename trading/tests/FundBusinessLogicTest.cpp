// Open-end fund business end to end against the counter peer: orders filled with the
// investor's account at the fund company, their success texts, refusals with the counter's
// text, cached reference queries; and the fund requests' and rows' own rules.
#include "AccountFixture.h"
#include "business/BusinessAnswers.h"
#include "business/FundBusinessLogic.h"
#include "business/RequestFactory.h"
#include "engine/TradeBizEngine.h"
#include "trading/IFundBiz.h"
#include "trading/IFundRequests.h"

#include <atomic>
#include <functional>
#include <thread>

namespace trading {
namespace {

// Every test starts from an account already logged in and the fund logic belonging to it, so a
// test body needs no login of its own. What the counter received is read back from its own
// records, which is how a test tells a request that was sent from one merely answered.
class FundBusinessLogicTest : public AccountFixture {
protected:
    void SetUp() override
    {
        // The base fixture has to be set up before an account can be logged in. A failed ASSERT
        // here is fatal in SetUp, so googletest skips the test body and neither pointer below is
        // used while null.
        AccountFixture::SetUp();
        account = loggedInAccount();
        ASSERT_EQ(account->GetLoginResult(), 1);
        // The engine hands the logic out under another interface, and the cast yields null if the
        // object is no IFundBiz; the next line catches that.
        fund = dynamic_cast<IFundBiz*>(COrderdeskObj::instance()->GetTradeBizEngine()->GetFundBiz(account));
        ASSERT_NE(fund, nullptr);
    }
    // Builds a request with the two fields every order here needs; sums and amounts are left to
    // the caller, who must also end the request with DestroySelf(1). EXPECT is used because the
    // fatal ASSERT macros need a function returning void.
    IReqFundEntrust* order(int type, const char* company, const char* code)
    {
        auto* request = dynamic_cast<IReqFundEntrust*>(fund->CreateReqByType(type));
        EXPECT_NE(request, nullptr);
        request->SetFundCompany(company);
        request->SetFundCode(code);
        return request;
    }
    // The fields the counter saw with the last request of a function.
    counterpeer::Row lastSeen(int function)
    {
        // The row is returned as a copy, so the caller can go on reading it after the lock is
        // released.
        std::lock_guard<std::mutex> guard(counter.funds().lock);
        // The search runs from the newest request backwards. Several table rows share a function,
        // such as 7402 for the purchase and for the unknown fund, and each must see its own
        // request, not the earlier one.
        for (auto it = counter.funds().seen.rbegin(); it != counter.funds().seen.rend(); ++it)
            if (it->first == function)
                return it->second;
        // A function never asked gives an empty row, so the field comparisons fail with a readable
        // difference and nothing crashes.
        return {};
    }

    IAccount* account = nullptr;
    IFundBiz* fund = nullptr;
};

TEST_F(FundBusinessLogicTest, OrdersReachTheCounterWithTheAccountAtTheirCompany)
{
    struct Case {
        const char* what;
        int type;
        const char* company;
        const char* code;
        // A 0 means the field is not set on the request at all, which is different from sending a
        // zero.
        double balance, amount;
        std::function<int(IBaseParam*)> run;
        int function;
        int result;
        const char* stockAccount; // what the counter saw
        // The serial number is known only after the order has run, so the table holds a
        // placeholder that the loop fills in.
        std::string message;      // "#" stands for the counter's serial number
    };
    const Case cases[] = {
        {"subscribe", 30000, "01", "000001", 1000, 0, [&](IBaseParam* r) { return fund->Subscribe(r); }, 7401, 1,
         "F01100001", "基金认购成功"},
        {"purchase", 30001, "02", "202001", 500, 0, [&](IBaseParam* r) { return fund->Purchase(r); }, 7402, 1,
         "F02100001", "基金申购成功"},
        {"redeem at a company without account row", 30002, "03", "110011", 0, 100,
         [&](IBaseParam* r) { return fund->Redeem(r); }, 7403, 0, "", "未开立该基金公司的基金账户"},
        {"redeem above the shares held", 30002, "01", "000001", 0, 5000, [&](IBaseParam* r) { return fund->Redeem(r); },
         7403, 0, "F01100001", "可用份额不足"},
        {"unknown fund", 30001, "01", "999999", 100, 0, [&](IBaseParam* r) { return fund->Purchase(r); }, 7402, 0,
         "F01100001", "基金代码不存在"},
        {"30005 with its contract number", 30005, "01", "000001", 300, 0,
         [&](IBaseParam* r) { return fund->FundEntrust30005(r); }, 7406, 1, "F01100001", "委托受理成功，合同号：#"},
        {"30003", 30003, "02", "202001", 0, 0, [&](IBaseParam* r) { return fund->FundEntrust30003(r); }, 7405, 1,
         "F02100001", "委托成功，委托编号：#"},
        {"30009 sets no text of its own", 30009, "01", "000001", 0, 0,
         [&](IBaseParam* r) { return fund->FundEntrust30009(r); }, 7409, 1, "F01100001", "委托已受理"},
    };
    // The rows share one counter and run in order, so earlier orders count for later ones. The
    // subscription of 1000 at 1.2340 adds about 810 shares to the 1000 held, and the redemption of
    // 5000 is still far above the total.
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        IReqFundEntrust* request = order(row.type, row.company, row.code);
        if (row.balance > 0)
            request->SetBalance(row.balance);
        if (row.amount > 0)
            request->SetAmount(row.amount);
        // 30003 has neither a sum nor a number of shares in the table; it carries its transfer
        // amount instead.
        if (row.type == 30003)
            request->SetTransAmount(200);
        EXPECT_EQ(row.run(request), row.result);
        // Refused orders are looked up as well, because these refusals come from the counter.
        // Company 03 shows it: the request still goes out, with an empty account.
        counterpeer::Row seen = lastSeen(row.function);
        EXPECT_EQ(seen["fund_code"], row.code);
        EXPECT_EQ(seen["stock_account"], row.stockAccount);
        std::string message = row.message;
        // Refusal texts and the plain success texts hold no "#" and are compared as they stand.
        if (auto at = message.find('#'); at != std::string::npos)
            message.replace(at, 1, request->GetSerialNo());
        EXPECT_EQ(request->GetMessageText(), message);
        if (row.result) {
            EXPECT_FALSE(request->GetSerialNo().empty());
        }
        // The request owns the texts and the serial number checked above, so it is ended last.
        request->DestroySelf(1);
    }
    EXPECT_EQ(counter.requestCount(7414), 1u) << "the fund accounts are asked once and kept";
    // The lock is taken after the loop because lastSeen takes the same mutex, and a std::mutex
    // must not be locked twice by one thread.
    std::lock_guard<std::mutex> guard(counter.funds().lock);
    // Five rows return 1 but four orders are expected, so a result of 1 does not by itself mean
    // that the counter has recorded an order.
    EXPECT_EQ(counter.funds().orders.size(), 4u) << "only the accepted orders are the counter's";
}

// A purchase or subscription pays its sum out of the account's cash and buys shares at the
// fund's net value; a redemption sells shares at it and pays the cash in. A sum above the cash
// is refused and moves nothing.
TEST_F(FundBusinessLogicTest, PurchasesAndRedemptionsMoveTheCashAndTheShares)
{
    auto cash = [&] {
        std::lock_guard<std::mutex> guard(counter.account().lock);
        return counter.account().cash;
    };
    auto shares = [&](const std::string& code) {
        // Cash and shares sit under two different locks, and each reader takes just its own for
        // the length of one read.
        std::lock_guard<std::mutex> guard(counter.funds().lock);
        auto held = counter.funds().shares.find(code);
        // A fund not held yet counts as 0, which lets the first purchase of 202001 be measured
        // like any other move. Using find keeps the reading from adding an entry.
        return held == counter.funds().shares.end() ? 0.0 : held->second;
    };
    struct Case {
        const char* what;
        int type;
        const char* company;
        const char* code;
        double balance, amount; // a sum of money or a number of shares
        int result;
        // The signs are the account's view: 1007.5 paid at 2.0150 gives -1007.5 cash and +500
        // shares, while 600 shares sold at 1.2340 give +740.4 cash and -600 shares.
        double cashMove, sharesMove;
    };
    // 202001 南方稳健 at 2.0150, 000001 华夏成长 at 1.2340 (1000 shares held).
    const Case cases[] = {
        {"purchase", 30001, "02", "202001", 1007.5, 0, 1, -1007.5, 500},
        {"subscription", 30000, "01", "000001", 1234, 0, 1, -1234, 1000},
        {"redemption", 30002, "01", "000001", 0, 600, 1, 740.4, -600},
        {"purchase above the cash", 30001, "02", "202001", 5000000, 0, 0, 0, 0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        // Moves are measured against the state just before each order, since the rows build on
        // each other: the redemption finds 2000 shares of 000001, 1000 held from the start and
        // 1000 subscribed.
        const double cashBefore = cash(), sharesBefore = shares(row.code);
        IReqFundEntrust* request = order(row.type, row.company, row.code);
        if (row.balance > 0)
            request->SetBalance(row.balance);
        if (row.amount > 0)
            request->SetAmount(row.amount);
        const int placed = row.type == 30000   ? fund->Subscribe(request)
                           : row.type == 30001 ? fund->Purchase(request)
                                               : fund->Redeem(request);
        EXPECT_EQ(placed, row.result) << request->GetMessageText();
        if (!row.result) {
            EXPECT_EQ(request->GetMessageText(), "可用资金不足");
        }
        request->DestroySelf(1);
        // Half a cent of tolerance absorbs floating-point error without hiding a real difference.
        // For the refused row both moves must be 0.
        EXPECT_NEAR(cash() - cashBefore, row.cashMove, 0.005);
        EXPECT_NEAR(shares(row.code) - sharesBefore, row.sharesMove, 0.005);
    }

    // The orders the client reads are done, and its holdings show the shares bought.
    ICommQuery* placed = dynamic_cast<ICommQuery*>(fund->CreateReqByType(30100));
    ASSERT_EQ(fund->SendQuery(placed), 1);
    ASSERT_NE(placed->GetAnswerList(), nullptr);
    // Four orders were tried and three accepted; the refused purchase must leave no row.
    ASSERT_EQ(placed->GetAnswerList()->GetCount(), 3);
    for (int at = 0; at < 3; ++at)
        EXPECT_EQ(placed->GetAnswerList()->GetAt(at)->GetValue("entrust_status"), "8");
    placed->DestroySelf(1);

    ICommQuery* held = dynamic_cast<ICommQuery*>(fund->CreateReqByType(30101));
    ASSERT_EQ(fund->SendQuery(held), 1);
    auto* list = dynamic_cast<IFundHoldList*>(held->GetAnswerList());
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->FindByFundCode("202001"), nullptr);
    // 1007.5 at 2.0150 are 500 shares, and the row gives them as text, so the two decimals count
    // in the comparison.
    EXPECT_EQ(list->FindByFundCode("202001")->GetEnableShares(), "500.00");
    held->DestroySelf(1);
}

TEST_F(FundBusinessLogicTest, ReferenceQueriesAreCachedForSynchronousCallers)
{
    // Each call makes a new request, so a shared answer can come from the logic alone and not from
    // a reused request.
    auto query = [&] { return dynamic_cast<ICommQuery*>(fund->CreateReqByType(30102)); };
    ICommQuery* first = query();
    ASSERT_EQ(fund->QueryFundInfo(first), 1);
    auto* infos = dynamic_cast<IFundInfoList*>(first->GetAnswerList());
    ASSERT_NE(infos, nullptr);
    ASSERT_NE(infos->FindByFundCode("110011"), nullptr);
    EXPECT_EQ(infos->FindByFundCode("110011")->GetFundName(), "易方达中小盘");
    first->DestroySelf(1);
    ICommQuery* second = query();
    ASSERT_EQ(fund->QueryFundInfo(second), 1);
    // The same address proves that the list itself is shared, not an equal copy. The cast brings
    // both pointers to one type for the comparison.
    EXPECT_EQ(second->GetAnswerList(), static_cast<IDataList*>(infos)) << "served from the cache";
    EXPECT_EQ(counter.requestCount(7413), 1u);
    second->DestroySelf(1); // the cache keeps its own reference
    // Reading the list after both requests are gone would touch freed memory if the cache did not
    // hold a reference.
    EXPECT_EQ(dynamic_cast<IFundInfoList*>(infos)->GetCount(), 3);

    // With a receiver the query is asynchronous and always asks the counter.
    struct Receiver final : INotifyCallback {
        // The counter is raised on the engine's thread and polled by the test's thread, hence
        // atomic.
        std::atomic<int> answers{0};
        int OnNotify(int, LPARAM) override { return ++answers; }
    } receiver;
    ICommQuery* later = query();
    later->SetNotifyObject(&receiver);
    ASSERT_EQ(fund->QueryFundInfo(later), 1);
    // The answer reaches the receiver on the engine's thread: wait for it, not for the counter,
    // so that no answer is told to a receiver that has left.
    for (int round = 0; round < 2000 && receiver.answers.load() == 0; ++round)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The wait above ends after about 10 seconds (2000 rounds of 5 ms), so a lost answer fails
    // here and does not hang the test.
    ASSERT_GE(receiver.answers.load(), 1);
    EXPECT_EQ(counter.requestCount(7413), 2u);
    later->DestroySelf(1);

    ICommQuery* companies = dynamic_cast<ICommQuery*>(fund->CreateReqByType(30104));
    ASSERT_EQ(fund->QueryFundCompany(companies), 1);
    auto* list = dynamic_cast<IFundCompanyList*>(companies->GetAnswerList());
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->FindByFundCompany("02"), nullptr);
    EXPECT_EQ(list->FindByFundCompany("02")->GetCompanyName(), "南方基金");
    companies->DestroySelf(1);
}

TEST(FundRequestsTest, SettersWriteTheirKeysAndForms)
{
    auto* request = dynamic_cast<IReqFundEntrust*>(CreateReqByType(30004));
    ASSERT_NE(request, nullptr);
    // Rounded to four decimals 0.00004 would be 0.0000; a positive amount must not turn into
    // nothing, so the smallest step 0.0001 is stored.
    request->SetTransAmount(0.00004);
    EXPECT_EQ(request->GetValue("trans_amount"), "0.0001");
    request->SetBalance(3500.5);
    EXPECT_EQ(request->GetValue("balance"), "3500.5000");
    request->SetDividendmethod("1");
    // The second call must overwrite both keys the setter writes, which the two reads below
    // confirm.
    request->SetDividendmethod("0");
    EXPECT_EQ(request->GetValue("dividendmethod"), "0");
    EXPECT_EQ(request->GetValue("dividend_flag"), "0");
    request->SetBeginDate("20260101");
    EXPECT_EQ(request->GetValue("start_date"), "20260101");
    request->SetEntrustNo("77");
    EXPECT_EQ(request->GetValue("entrust_no"), "77");
    request->SetFundCompany("01");
    EXPECT_EQ(request->GetFundCompany(), "01");
    // If the repeated dividend setter added rows where it should replace them, the count would be
    // 10.
    EXPECT_EQ(request->GetCount(), 8) << "every key once, the two-key setters twice";
    request->DestroySelf(1);
}

TEST(FundRowsTest, EnableSharesAndCaseSensitiveFinds)
{
    // The columns are enable_shares, enable_amount and the expected answer. Shares win when they
    // hold text; empty or absent shares fall back to the amount; with neither the answer is empty.
    const std::tuple<const char*, const char*, const char*> shares[] = {
        {"300", "100", "300"}, {"", "100", "100"}, {nullptr, "100", "100"}, {nullptr, nullptr, ""}};
    for (const auto& [enableShares, enableAmount, expected] : shares) {
        CFundHoldItem row;
        // A null leaves the key out of the row, while "" stores an empty value; both cases must
        // lead to the same fallback.
        if (enableShares)
            row.SetValue("enable_shares", enableShares);
        if (enableAmount)
            row.SetValue("enable_amount", enableAmount);
        EXPECT_EQ(row.GetEnableShares(), expected);
    }
    auto* holdings = new CFundHoldList();
    EXPECT_EQ(holdings->FindByFundCode("ab01"), nullptr) << "an empty list finds nothing";
    IDataItem* held = holdings->CreateItem();
    held->SetValue("fund_code", "ab01");
    holdings->Add(held);
    // Fund codes differ by case, unlike the contract codes of the futures lists, which match
    // ignoring it.
    EXPECT_EQ(holdings->FindByFundCode("AB01"), nullptr);
    EXPECT_NE(holdings->FindByFundCode("ab01"), nullptr);
    // The test gives up its reference to the list and does not end the added row separately.
    holdings->Release();
}

} // namespace
} // namespace trading
