// Conditional orders: the requests' keys as the service reads them, the typed rows of the three
// queries, and the business end to end against the counter peer's conditional-order service
// (kept in its own file): the nine operations accepted and refused, the queries with paging and
// status filters, and orders that outlive a restart of the service and of the account and are
// entered on the counter once their condition holds.
#include "AccountFixture.h"
#include "business/PrependOrderAnswers.h"
#include "business/PrependOrderRequests.h"
#include "business/RequestFactory.h"
#include "engine/TradeBizEngine.h"
#include "engine/Trading.h"
#include "TestPaths.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace trading {
namespace {

// The entries of a record, in order, as "name=value".
std::vector<std::string> entriesOf(IDataItem* item)
{
    // Comparing the whole list also catches a key too many or in the wrong place, which reading
    // single values with GetValue would miss.
    std::vector<std::string> out;
    for (int index = 0; index < item->GetCount(); ++index) {
        std::string name, value;
        item->GetAt(index, name, value);
        out.push_back(name + "=" + value);
    }
    return out;
}

TEST(PrependOrderRequestsTest, SettersWriteTheKeysTheServiceReads)
{
    // The levels run through the price ladder from top to bottom: 0 is SellPrice5, falling to
    // SellPrice1 at 4, then BuyPrice1 at 5 up to BuyPrice5 at 9. Values on either side, here 10
    // and -1, give an empty text.
    for (auto [level, text] : {std::pair{0, "SellPrice5"}, {4, "SellPrice1"}, {5, "BuyPrice1"}, {9, "BuyPrice5"},
                               {10, ""}, {-1, ""}}) {
        CReqPrependOrderStopLoss request;
        request.SetEntrustWay(level);
        EXPECT_EQ(request.GetValue("entrust_way"), text) << level;
    }
    // One setter can write two keys: SetBrokerCode("7001") gives broker_code and also comp_id,
    // which is the code followed by 1130. SetIsMoni turns any non-zero number, here 7, into 1.
    CReqPrependOrderRiseDownSell sell;
    sell.SetStockCode("600000");
    sell.SetBrokerCode("7001");
    sell.SetIsMoni(7);
    sell.SetOriginalPriceEnable(0);
    sell.SetStockCode("000001"); // replaces, in the first one's place
    EXPECT_EQ(entriesOf(&sell), (std::vector<std::string>{"stock_code=000001", "broker_code=7001",
                                                          "comp_id=70011130", "is_moni=1",
                                                          "original_price_enable=0"}));
    // The same ending is added to a broker id, so 88 becomes 881130.
    CReqPrependOrderSaveAccountInfo account;
    account.SetBrokerId("88");
    EXPECT_EQ(account.GetValue("comp_id"), "881130");

    // The filter is a choice between two groups of states: 1 asks for 3 and 4, 0 asks for 2 and 6.
    // Setting it again replaces the first text, so the list below has one ymd_status entry,
    // followed by the paging keys.
    CReqPrependOrderQueryDetail detail;
    detail.SetStatusFilter(1);
    EXPECT_EQ(detail.GetValue("ymd_status"), "3,4");
    detail.SetStatusFilter(0);
    detail.SetPage(20, 10);
    EXPECT_EQ(entriesOf(&detail), (std::vector<std::string>{"ymd_status=2,6", "start=20", "limit=10"}));

    // With a count of 0 the array is a null pointer and must not be read. The key is still written
    // with an empty value, which FindKey shows by answering position 0 instead of a miss.
    const char* three[] = {"EXPIRY_DAY", "ENTRUST_PRICE_OFFSET", "OTHER"};
    for (auto [count, joined] : {std::pair{3, "EXPIRY_DAY,ENTRUST_PRICE_OFFSET,OTHER"}, {1, "EXPIRY_DAY"}, {0, ""}}) {
        CReqPrependOrderQueryConfig config;
        config.SetParamNames(count ? three : nullptr, count);
        EXPECT_EQ(config.GetValue("param_name"), joined);
        EXPECT_EQ(config.FindKey("param_name"), 0);
    }

    // Each Add call extends two comma-joined texts in step, so the first name belongs to the first
    // value and so on. A single entry has no comma, and a repeated name is appended again instead
    // of replacing the earlier one: 30, 2, 60.
    CReqPrependOrderSetConfigParam alone;
    alone.AddExpiryDay("30");
    EXPECT_EQ(entriesOf(&alone), (std::vector<std::string>{"param_name=EXPIRY_DAY", "param_value=30"}));
    CReqPrependOrderSetConfigParam twice;
    twice.AddExpiryDay("30");
    twice.AddEntrustPriceOffset("2");
    twice.AddExpiryDay("60");
    EXPECT_EQ(twice.GetValue("param_name"), "EXPIRY_DAY,ENTRUST_PRICE_OFFSET,EXPIRY_DAY");
    EXPECT_EQ(twice.GetValue("param_value"), "30,2,60");

    CReqPrependOrderControlYmd control;
    control.SetYmdStatus(6);
    EXPECT_EQ(control.GetValue("ymd_status"), "6");
}

TEST(PrependOrderRequestsTest, TheFactoryMakesEachRequestWithItsFaces)
{
    // The factory returns the common base, so each case tests by dynamic_cast which interfaces the
    // made object has. Two of the sales must also answer to the shared selling interface, and the
    // two buys to the shared buying one.
    struct Case {
        int type;
        std::function<bool(IBaseParam*)> is;
    };
    const Case cases[] = {
        {818033, [](IBaseParam* r) { return dynamic_cast<IReqPrependOrderStopLoss*>(r) && dynamic_cast<IReqPrependOrderEntrustSell*>(r); }},
        {818034, [](IBaseParam* r) { return dynamic_cast<IReqPrependOrderStopProfit*>(r) != nullptr; }},
        {818046, [](IBaseParam* r) { return dynamic_cast<IReqPrependOrderRiseDownSell*>(r) && dynamic_cast<IReqPrependOrderEntrustSell*>(r); }},
        {818048, [](IBaseParam* r) { return dynamic_cast<IReqPrependOrderHungBuy*>(r) && dynamic_cast<IReqPrependOrderEntrustBuy*>(r); }},
        {818049, [](IBaseParam* r) { return dynamic_cast<IReqPrependOrderReboundBuy*>(r) && dynamic_cast<IReqPrependOrderEntrustBuy*>(r); }},
        {818038, [](IBaseParam* r) { return dynamic_cast<IReqPrependInsertSuggest*>(r) != nullptr; }},
        {818035, [](IBaseParam* r) { return dynamic_cast<IReqPrependOrderControlYmd*>(r) != nullptr; }},
        {818042, [](IBaseParam* r) { return dynamic_cast<IReqPrependOrderSaveAccountInfo*>(r) != nullptr; }},
        {818043, [](IBaseParam* r) { return dynamic_cast<IReqPrependOrderSetConfigParam*>(r) != nullptr; }},
        {818036, [](IBaseParam* r) { return dynamic_cast<IReqPrependOrderQueryDetail*>(r) != nullptr; }},
        {818037, [](IBaseParam* r) { return dynamic_cast<IReqPrependOrderGetHoldings*>(r) != nullptr; }},
        {818039, [](IBaseParam* r) { return dynamic_cast<IReqPrependOrderQueryConfig*>(r) != nullptr; }},
    };
    for (const Case& item : cases) {
        IBaseParam* request = CreateReqByType(item.type);
        // A null request has to stop the test here, because DestroySelf is called on it below.
        ASSERT_NE(request, nullptr);
        EXPECT_TRUE(item.is(request)) << item.type;
        request->DestroySelf(1);
    }
}

TEST(PrependOrderAnswersTest, TypedRowsReadTheirKeysWithTheirDefaults)
{
    // config and params are two views of one object, so the single Release through config ends
    // both.
    IDataList* config = CreateAnswerListByType(818039);
    auto* params = dynamic_cast<IPrependOrderConfigParamList*>(config);
    ASSERT_NE(params, nullptr);
    // With no rows at all the getters answer their defaults, 3 and 365.
    EXPECT_EQ(params->GetEntrustPriceOffset(), "3");
    EXPECT_EQ(params->GetExpiryDay(), "365");
    // Three rows are added: the lower-case name with 1, then the exact name with 30 and with 60.
    // The lookup is case-sensitive and stops at the first match, so the answer is 30.
    for (auto [name, value] : {std::pair{"expiry_day", "1"}, {"EXPIRY_DAY", "30"}, {"EXPIRY_DAY", "60"}}) {
        IPrependOrderConfigParamItem* row = params->NewItem();
        row->AddValue("param_name", name);
        row->AddValue("param_value", value);
        params->Add(row);
    }
    // The default stands in for a missing row, not for a missing value: once a row with this name
    // exists, the answer is its empty text instead of 3.
    IPrependOrderConfigParamItem* bare = params->NewItem();
    bare->AddValue("param_name", "ENTRUST_PRICE_OFFSET");
    params->Add(bare);
    EXPECT_EQ(params->GetExpiryDay(), "30") << "the first exact name; the lower-case one is another";
    EXPECT_EQ(params->GetEntrustPriceOffset(), "") << "a row without its value";
    // The index one past the last row answers null.
    EXPECT_EQ(params->GetItem(params->GetCount()), nullptr);
    config->Release();

    IDataList* orders = CreateAnswerListByType(818036);
    auto* details = dynamic_cast<IPrependOrderDetailList*>(orders);
    ASSERT_NE(details, nullptr);
    // This row is never added to the list, so the test keeps it and deletes it itself before the
    // list is released.
    IPrependOrderDetailItem* order = details->NewItem();
    // A missing amount reads as zero in both forms.
    EXPECT_EQ(order->GetAmount(), 0);
    EXPECT_EQ(order->GetAmountAsDouble(), 0.0);
    order->AddValue("amount", "12");
    order->AddValue("entrust_price", "9.5");
    EXPECT_EQ(order->GetAmountAsDouble(), 12.0) << "reads amount, not the price";
    // The price is written as a number and read back within floating-point tolerance, replacing
    // the 9.5 set as text.
    order->SetPrice(9.87);
    EXPECT_DOUBLE_EQ(order->GetPrice(), 9.87);
    delete order;
    orders->Release();

    IDataList* holdings = CreateAnswerListByType(818037);
    auto* held = dynamic_cast<IPrependOrderHoldingList*>(holdings);
    ASSERT_NE(held, nullptr);
    IPrependOrderHoldingItem* row = held->NewItem();
    // An empty text reads as 0 and is no error. SetValue then replaces the entry, so the second
    // read sees 1500.5.
    row->AddValue("fund_amount", "");
    EXPECT_EQ(row->GetFundAmount(), 0.0);
    row->SetValue("fund_amount", "1500.5");
    EXPECT_EQ(row->GetFundAmount(), 1500.5);
    delete row;
    holdings->Release();
}

// The fuzz target's seeds of the three answers read as typed rows (so the seeds are real answers).
TEST(PrependOrderAnswersTest, AnswersOfTheServiceParseIntoTheTypedLists)
{
    // Parses one stored answer the way a request's answer is parsed. The request type is set
    // before ParseData because the answer list must come out as the typed list that the casts
    // below expect. The caller gets the CTrading object that holds the list, and must keep it
    // while reading rows.
    auto read = [](const char* seed, int type) {
        std::ifstream file(testpaths::sourceFolder("/trading/tests/data/answers/") + seed, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        auto trading = std::make_unique<CTrading>(0, nullptr, nullptr);
        trading->SetReqType(type);
        EXPECT_EQ(trading->ParseData(bytes.data(), static_cast<int>(bytes.size())), 1) << seed;
        return trading;
    };
    auto orders = read("conditional-orders", 818036);
    auto* details = dynamic_cast<IPrependOrderDetailList*>(orders->GetAnswerList());
    ASSERT_NE(details, nullptr);
    // The count is asserted first, as GetItem past the end gives null and the following lines
    // would dereference it.
    ASSERT_EQ(details->GetCount(), 2);
    EXPECT_EQ(details->GetItem(0)->GetYmdStatus(), 2);
    EXPECT_EQ(details->GetItem(0)->GetAmount(), 0) << "an empty amount";
    EXPECT_EQ(details->GetItem(1)->GetAmountAsDouble(), 200.0);
    EXPECT_DOUBLE_EQ(details->GetItem(1)->GetPrice(), 9.97);
    // The rows belong to the answer list, so details may not be used after this.
    orders->ReleaseAnswerList();

    auto holdings = read("conditional-holdings", 818037);
    auto* held = dynamic_cast<IPrependOrderHoldingList*>(holdings->GetAnswerList());
    ASSERT_NE(held, nullptr);
    ASSERT_EQ(held->GetCount(), 2);
    EXPECT_EQ(held->GetItem(0)->GetFundAmount(), 1500.5);
    EXPECT_EQ(held->GetItem(1)->GetFundAmount(), 0.0);
    holdings->ReleaseAnswerList();

    auto config = read("conditional-config", 818039);
    auto* params = dynamic_cast<IPrependOrderConfigParamList*>(config->GetAnswerList());
    ASSERT_NE(params, nullptr);
    EXPECT_EQ(params->GetExpiryDay(), "30");
    // The getter answers an empty text instead of the default 3, which means this answer has a row
    // for the offset but no value in it.
    EXPECT_EQ(params->GetEntrustPriceOffset(), "");
    config->ReleaseAnswerList();
}

// Runs the conditional-order business from a logged-in account to the counter peer and back. The
// tests build a request with make or order, send it through biz, then compare the request's own
// result with what the service recorded. Requests are owned by the test and given back with
// DestroySelf.
class PrependOrderServiceTest : public AccountFixture {
protected:
    void SetUp() override
    {
        // The process id and the test name keep the order files of parallel runs and of other
        // tests apart. The folder is emptied first, because orders left in it would shift the ids
        // and counts the tests rely on.
        folder = std::filesystem::path(::testing::TempDir()) /
                 ("conditional-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(counter.conditional().open((folder / "orders.db").string()));
        // This is set before the base SetUp so that the connection is prepared with it, and logIn
        // comes last because it needs both the counter and the account manager.
        overTls = tlsCounter; // the account binding carries the password
        AccountFixture::SetUp();
        logIn();
    }
    void TearDown() override
    {
        // The account side goes first, then the service closes its file, and the folder is removed
        // when nothing uses it any more.
        AccountFixture::TearDown();
        counter.conditional().close();
        std::filesystem::remove_all(folder);
    }
    // Kept apart from SetUp because the restart test logs in a second time. Both account and biz
    // belong to one login and must be replaced together.
    void logIn()
    {
        account = loggedInAccount();
        ASSERT_EQ(account->GetLoginResult(), 1);
        biz = dynamic_cast<IPrependOrderBiz*>(COrderdeskObj::instance()->GetTradeBizEngine()->GetPrependOrderBiz(account));
        ASSERT_NE(biz, nullptr);
    }
    template <class Face> Face* make(int type)
    {
        // The number and Face have to match, otherwise the cast gives null. The failed expectation
        // names the type but does not stop the test.
        auto* request = dynamic_cast<Face*>(biz->CreateReqByType(type));
        EXPECT_NE(request, nullptr) << type;
        return request;
    }
    // An order of the demo account on a code, with its amount.
    template <class Face> Face* order(int type, const char* code, const char* amount)
    {
        Face* request = make<Face>(type);
        request->SetMxOpenid("OPEN1");
        request->SetFundAccount("100001");
        request->SetBrokerCode("7001");
        // The exchange follows from the first digit: 600000 goes to exchange 1, while 000001 and
        // the unknown 999999 go to 2.
        request->SetExchangeType(code[0] == '6' ? "1" : "2");
        request->SetStockCode(code);
        request->SetEntrustWay(4);
        request->SetEntrustAmount(amount);
        return request;
    }
    // Gives the newest request the service saw under a function number, by walking the record
    // backwards. The row is returned as a copy, so it stays valid once the lock is released. An
    // empty row means that no such request arrived, which the plain connection test relies on.
    counterpeer::Row lastSeen(int function)
    {
        std::lock_guard<std::mutex> guard(counter.account().lock);
        for (auto it = counter.conditional().seen.rbegin(); it != counter.conditional().seen.rend(); ++it)
            if (it->first == function)
                return it->second;
        return {};
    }
    // The service's orders of the account with the status filter (1: done or ended).
    std::vector<std::pair<std::string, int>> orders(int done, int start = 0, int limit = 0)
    {
        auto* query = make<IReqPrependOrderQueryDetail>(818036);
        query->SetFundAccount("100001");
        query->SetStatusFilter(done);
        // A limit of 0 leaves the paging keys out of the request altogether instead of sending a
        // page of size zero.
        if (limit)
            query->SetPage(start, limit);
        std::vector<std::pair<std::string, int>> out;
        EXPECT_EQ(biz->Send(query), 1);
        auto* rows = dynamic_cast<IPrependOrderDetailList*>(query->GetAnswerList());
        EXPECT_NE(rows, nullptr) << "the typed list of the query";
        // rows is tested again here because the expectation above does not end the function when
        // it fails.
        for (int index = 0; rows && index < rows->GetCount(); ++index)
            out.emplace_back(rows->GetItem(index)->GetStockCode(), rows->GetItem(index)->GetYmdStatus());
        // The rows hang on the query's answer list, so they are copied into out before the query
        // is destroyed.
        query->DestroySelf(1);
        return out;
    }
    // A stop-loss of 600000 (market 10.00) triggered at the price.
    int stopLoss(const char* trigger, const char* amount = "100")
    {
        auto* request = order<IReqPrependOrderStopLoss>(818033, "600000", amount);
        // The trigger is compared with the market price of 10.00: a trigger of 9.00 waits, while
        // 10.50 is already reached when the order arrives.
        request->SetEntrustPrice(trigger);
        request->SetCurrentPrice("10.00");
        int result = biz->StopLoss(request);
        request->DestroySelf(1);
        return result;
    }

    std::filesystem::path folder;
    IAccount* account = nullptr;
    IPrependOrderBiz* biz = nullptr;
    // SetUp reads this, so a derived fixture has to change it in its constructor, which runs
    // earlier.
    bool tlsCounter = true;
};

class PlainConnectionTest : public PrependOrderServiceTest {
protected:
    // The member belongs to the base class, so it is assigned in the body; a derived class cannot
    // name it in its initialiser list.
    PlainConnectionTest() { tlsCounter = false; }
};

TEST_F(PlainConnectionTest, TheAccountBindingGoesWithAPasswordOnlyOverTls)
{
    struct Case {
        const char* what;
        const char* password;
        int result;
        bool sent;
        const char* message;
    };
    // With a password the request is refused on the account's side: result 0, nothing seen by the
    // service, and a text of its own. With an empty password the same request is sent and the
    // service's text comes back.
    const Case cases[] = {
        {"with the password on a plain connection", "123456", 0, false,
         "交易密码只能经加密连接发送，请使用加密的交易服务器"},
        {"without a password", "", 1, true, "绑定成功"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        {
            std::lock_guard<std::mutex> guard(counter.account().lock);
            // Without this, lastSeen could find a binding from an earlier case. The lock sits in a
            // block of its own because lastSeen takes the same mutex below, and a std::mutex may
            // not be locked twice by one thread.
            counter.conditional().seen.clear();
        }
        auto* binding = make<IReqPrependOrderSaveAccountInfo>(818042);
        binding->SetMxOpenid("OPEN1");
        binding->SetFundAccount("100001");
        binding->SetPassword(test.password);
        EXPECT_EQ(biz->SaveAccountInfo(binding), test.result);
        // The text is put on the request even when nothing was sent.
        EXPECT_EQ(binding->GetMessageText(), test.message);
        EXPECT_EQ(lastSeen(28116).empty(), !test.sent);
        binding->DestroySelf(1);
    }
}

TEST_F(PrependOrderServiceTest, TheNineOperationsCarryTheirKeysAndRefusalsTheServiceText)
{
    // One operation from building to answer: build makes the filled request, run casts it back to
    // its interface and calls the matching method, and the remaining fields are the expected
    // result, the keys as they arrived and the service's text.
    struct Case {
        const char* what;
        int function;
        std::function<IBaseParam*()> build;
        std::function<int(IBaseParam*)> run;
        int result;
        std::map<std::string, std::string> keys; // as the service saw them
        std::string message;                     // the service's text
    };
    // The cases share one account and one order file and run from top to bottom, so a later one
    // may depend on an earlier one; the pause by id needs the hung buy before it.
    const Case cases[] = {
        {"account binding", 28116,
         [&] {
             auto* r = make<IReqPrependOrderSaveAccountInfo>(818042);
             r->SetMxOpenid("OPEN1");
             r->SetFundAccount("100001");
             r->SetPassword("123456");
             r->SetBrokerId("7001");
             return r;
         },
         [&](IBaseParam* r) { return biz->SaveAccountInfo(dynamic_cast<IReqPrependOrderSaveAccountInfo*>(r)); }, 1,
         {{"comp_id", "70011130"}, {"mx_openid", "OPEN1"}}, "绑定成功"},
        {"hung buy", 28101,
         [&] {
             // The helper's level 4 arrives as SellPrice1, and the broker code 7001 as comp_id
             // 70011130.
             auto* r = order<IReqPrependOrderHungBuy>(818048, "000001", "200");
             r->SetEntrustPrice("11.00");
             return r;
         },
         [&](IBaseParam* r) { return biz->HungBuy(dynamic_cast<IReqPrependOrderHungBuy*>(r)); }, 1,
         {{"entrust_way", "SellPrice1"}, {"comp_id", "70011130"}, {"entrust_price", "11.00"}}, "条件单已受理"},
        {"rebound buy", 28104,
         [&] {
             auto* r = order<IReqPrependOrderReboundBuy>(818049, "000001", "100");
             r->SetReboundRate("5");
             r->SetOriginalPrice("12.00");
             r->SetOriginalPriceEnable(1);
             return r;
         },
         [&](IBaseParam* r) { return biz->ReboundBuy(dynamic_cast<IReqPrependOrderReboundBuy*>(r)); }, 1,
         {{"rebound_rate", "5"}, {"original_price_enable", "1"}}, "条件单已受理"},
        {"sale after a fall back", 28105,
         [&] {
             auto* r = order<IReqPrependOrderRiseDownSell>(818046, "600000", "100");
             r->SetDeclineRate("3");
             r->SetCostPrice("9.80");
             return r;
         },
         [&](IBaseParam* r) { return biz->RiseDownSell(dynamic_cast<IReqPrependOrderRiseDownSell*>(r)); }, 1,
         {{"decline_rate", "3"}, {"cost_price", "9.80"}}, "条件单已受理"},
        {"take-profit", 28107,
         [&] {
             auto* r = order<IReqPrependOrderStopProfit>(818034, "600000", "100");
             r->SetEntrustPrice("12.00");
             return r;
         },
         [&](IBaseParam* r) { return biz->StopProfit(dynamic_cast<IReqPrependOrderStopProfit*>(r)); }, 1,
         {{"entrust_price", "12.00"}}, "条件单已受理"},
        {"stop-loss of an unknown code", 28106,
         [&] {
             // The code is not checked before sending: the request is counted as sent, and the
             // refusal comes from the service.
             auto* r = order<IReqPrependOrderStopLoss>(818033, "999999", "100");
             r->SetEntrustPrice("9.00");
             return r;
         },
         [&](IBaseParam* r) { return biz->StopLoss(dynamic_cast<IReqPrependOrderStopLoss*>(r)); }, 0,
         {{"stock_code", "999999"}}, "证券代码不存在"},
        {"pause of an unknown order", 28109,
         [&] {
             auto* r = make<IReqPrependOrderControlYmd>(818035);
             r->SetYmdId("999");
             r->SetYmdStatus(6);
             return r;
         },
         [&](IBaseParam* r) { return biz->ControlYmd(dynamic_cast<IReqPrependOrderControlYmd*>(r)); }, 0,
         {{"ymd_status", "6"}}, "条件单不存在"},
        {"pause of the hung buy", 28109,
         [&] {
             // The file starts empty and the hung buy is the first order accepted, so its id is 1.
             auto* r = make<IReqPrependOrderControlYmd>(818035);
             r->SetYmdId("1");
             r->SetYmdStatus(6);
             return r;
         },
         [&](IBaseParam* r) { return biz->ControlYmd(dynamic_cast<IReqPrependOrderControlYmd*>(r)); }, 1,
         {{"ymd_id", "1"}}, "操作成功"},
        {"configuration", 28117,
         [&] {
             // The offset is added before the expiry day, and the joined names and values must
             // arrive in that same order.
             auto* r = make<IReqPrependOrderSetConfigParam>(818043);
             r->SetMxOpenid("OPEN1");
             r->AddEntrustPriceOffset("2");
             r->AddExpiryDay("30");
             return r;
         },
         [&](IBaseParam* r) { return biz->SetConfigParam(dynamic_cast<IReqPrependOrderSetConfigParam*>(r)); }, 1,
         {{"param_name", "ENTRUST_PRICE_OFFSET,EXPIRY_DAY"}, {"param_value", "2,30"}}, "设置成功"},
        {"a configuration value that is no number", 28117,
         [&] {
             // The setter takes any text, so this value travels to the service and is refused
             // there. The keys are left empty, and just the result and the message are compared.
             auto* r = make<IReqPrependOrderSetConfigParam>(818043);
             r->SetMxOpenid("OPEN1");
             r->AddExpiryDay("soon");
             return r;
         },
         [&](IBaseParam* r) { return biz->SetConfigParam(dynamic_cast<IReqPrependOrderSetConfigParam*>(r)); }, 0, {},
         "参数值错误"},
        {"suggestion", 28111,
         [&] {
             auto* r = make<IReqPrependInsertSuggest>(818038);
             r->SetMxOpenid("OPEN1");
             r->SetTitle("建议");
             r->SetContent("增加条件单类型");
             return r;
         },
         [&](IBaseParam* r) { return biz->InsertSuggest(dynamic_cast<IReqPrependInsertSuggest*>(r)); }, 1,
         {{"title", "建议"}}, "提交成功"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.what);
        IBaseParam* request = item.build();
        ASSERT_NE(request, nullptr);
        // Some function numbers occur in more than one case, so the count is compared with the one
        // just before the call and not with a fixed number.
        const size_t before = counter.requestCount(item.function);
        EXPECT_EQ(item.run(request), item.result);
        EXPECT_EQ(counter.requestCount(item.function), before + 1) << "sent under its function number";
        counterpeer::Row seen = lastSeen(item.function);
        for (const auto& [key, value] : item.keys)
            EXPECT_EQ(seen[key], value) << key;
        EXPECT_EQ(request->GetMessageText(), item.message);
        request->DestroySelf(1);
    }
    // A null request answers 0 instead of being dereferenced.
    EXPECT_EQ(biz->StopLoss(nullptr), 0);

    // A refusal of the service with its own number and text.
    counter.conditional().setFaults(counterpeer::ConditionalFaults{1, -399, "条件单服务维护中"});
    // Order 1 exists from the cases above, so an unknown id cannot be the reason for this refusal;
    // it comes from the fault just set.
    auto* refused = make<IReqPrependOrderControlYmd>(818035);
    refused->SetYmdId("1");
    refused->SetYmdStatus(2);
    EXPECT_EQ(biz->ControlYmd(refused), 0);
    // The service's number is kept on the request as text, sign included.
    EXPECT_EQ(refused->GetErrorCode(), "-399");
    EXPECT_EQ(refused->GetMessageText(), "条件单服务维护中");
    refused->DestroySelf(1);

    // The configuration reads back typed; a name not set keeps its default.
    auto* query = make<IReqPrependOrderQueryConfig>(818039);
    query->SetMxOpenid("OPEN1");
    const char* names[] = {"ENTRUST_PRICE_OFFSET"};
    // One name is asked for although two values were stored. The offset comes back as the stored
    // 2, which differs from the default 3. The expiry day was stored as 30, but its row is not in
    // this answer, so the getter falls back to 365.
    query->SetParamNames(names, 1);
    ASSERT_EQ(biz->Send(query), 1);
    auto* config = dynamic_cast<IPrependOrderConfigParamList*>(query->GetAnswerList());
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->GetEntrustPriceOffset(), "2");
    EXPECT_EQ(config->GetExpiryDay(), "365") << "not asked for";
    query->DestroySelf(1);
}

TEST_F(PrependOrderServiceTest, QueriesPageAndFilterByState)
{
    // All three triggers lie below the market price of 10.00, so these orders stay in state 2. The
    // later one at 10.50 is entered at once and moves to state 3, which puts it in the other
    // filter group.
    for (const char* trigger : {"9.00", "8.00", "7.00"})
        ASSERT_EQ(stopLoss(trigger), 1);
    ASSERT_EQ(stopLoss("10.50"), 1) << "a condition that holds at once is entered";
    EXPECT_EQ(orders(0), (std::vector<std::pair<std::string, int>>{{"600000", 2}, {"600000", 2}, {"600000", 2}}));
    EXPECT_EQ(orders(1), (std::vector<std::pair<std::string, int>>{{"600000", 3}}));
    // The start counts from zero: start 1 with limit 1 gives the second order, and start 2 with
    // limit 5 gives the one order left of three.
    EXPECT_EQ(orders(0, 1, 1).size(), 1u);
    EXPECT_EQ(orders(0, 2, 5).size(), 1u) << "from the third on";

    auto* holdings = make<IReqPrependOrderGetHoldings>(818037);
    holdings->SetMxOpenid("OPEN1");
    holdings->SetFundAccount("100001");
    holdings->SetStockCode("600000");
    ASSERT_EQ(biz->Send(holdings), 1);
    auto* held = dynamic_cast<IPrependOrderHoldingList*>(holdings->GetAnswerList());
    ASSERT_NE(held, nullptr);
    ASSERT_EQ(held->GetCount(), 1);
    EXPECT_EQ(held->GetItem(0)->GetFundAmount(), 4900.0) << "100 of 5000 sold by the entered stop-loss";
    // The three waiting orders of 100 each do not reduce what can be sold; the entered one does,
    // so 5000 becomes 4900.
    EXPECT_EQ(held->GetItem(0)->GetStockSellAmount(), 4900);
    holdings->DestroySelf(1);
}

TEST_F(PrependOrderServiceTest, OrdersOutliveARestartAndAreEnteredWhenTheirConditionHolds)
{
    // The amount of 300 differs from the helper's usual 100, so the order found on the counter at
    // the end can be told apart from the second one.
    ASSERT_EQ(stopLoss("9.50", "300"), 1);
    ASSERT_EQ(stopLoss("9.00"), 1);
    auto* pause = make<IReqPrependOrderControlYmd>(818035);
    // Ids count up from 1 in a fresh file, so this is the order with the trigger at 9.00.
    pause->SetYmdId("2");
    pause->SetYmdStatus(6);
    ASSERT_EQ(biz->ControlYmd(pause), 1);
    pause->DestroySelf(1);
    // Holds copies, not rows of an answer, so the comparison still works after the account and the
    // service have gone.
    const auto before = orders(0);
    ASSERT_EQ(before, (std::vector<std::pair<std::string, int>>{{"600000", 2}, {"600000", 6}}));

    // The account goes and the service restarts over its file.
    manager->RemoveAccount(account);
    // The same file is closed and opened again, so the orders read afterwards must have been
    // stored in it.
    counter.conditional().close();
    ASSERT_TRUE(counter.conditional().open((folder / "orders.db").string()));
    // The old account was removed above, so account and biz are renewed here before orders sends
    // through biz again.
    logIn();
    EXPECT_EQ(orders(0), before) << "the same orders in the same states";

    // The price falls below both: the open one is entered and fills, the paused one waits.
    EXPECT_EQ(counter.setMarketPrice("600000", 9.40), 1);
    // The new price of 9.40 is below the first order's trigger of 9.50, so that order leaves state
    // 2 and shows up as 3 under the other filter.
    EXPECT_EQ(orders(1), (std::vector<std::pair<std::string, int>>{{"600000", 3}}));
    EXPECT_EQ(orders(0), (std::vector<std::pair<std::string, int>>{{"600000", 6}}));
    {
        // The counter's order list is read directly here, so its lock is held. The block ends
        // before the next request is sent, since the counter needs the same lock to record it.
        std::lock_guard<std::mutex> guard(counter.account().lock);
        // Calling back on an empty list is undefined, so the test has to stop here if nothing was
        // entered.
        ASSERT_FALSE(counter.account().orders.empty());
        const counterpeer::Order& entered = counter.account().orders.back();
        EXPECT_EQ(entered.side, '2');
        EXPECT_EQ(entered.amount, 300);
        // No price offset was configured in this test, so three ticks of 0.01 are taken off: 9.40
        // - 0.03 = 9.37.
        EXPECT_DOUBLE_EQ(entered.price, 9.37) << "three ticks below the price";
        EXPECT_EQ(entered.status, '8');
    }
    // No file of the service holds the trading password.
    auto* binding = make<IReqPrependOrderSaveAccountInfo>(818042);
    // The binding must be accepted before the search below; had the password never reached the
    // service, finding no trace of it would prove nothing.
    binding->SetFundAccount("100001");
    binding->SetPassword("123456");
    ASSERT_EQ(biz->SaveAccountInfo(binding), 1);
    binding->DestroySelf(1);
    // The whole folder is searched and not just orders.db, so any further file the service writes
    // beside it is covered. The files are opened in binary mode so that their bytes are compared
    // unchanged.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream file(entry.path(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        EXPECT_EQ(bytes.find("123456"), std::string::npos) << entry.path();
    }
}

} // namespace
} // namespace trading
