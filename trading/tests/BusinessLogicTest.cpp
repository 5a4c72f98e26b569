/*
 * Drives a CBusinessLogic against the fixture's counter peer and checks how answers come back. A
 * request with no notify window or object set has its answer filled in when the call returns; one
 * that names a window or callback gets 1 for "sent" and is handed over later through its pointer.
 * Window answers are collected in g_posted while the test pumps messages, callback answers in a
 * CountingReceiver guarded by its own lock. The tests count the requests the counter has seen to
 * tell a kept answer from a new one. Whoever ends up holding a request destroys it with
 * DestroySelf(1).
 */
#include "CounterFixture.h"
#include "business/RequestFactory.h"
#include "engine/WindowPost.h"
#include "platform/headless.h"
#include "platform/winuser.h"
#include "trading/IAccountAnswers.h"
#include "trading/IStockAnswers.h"

#include <chrono>
#include <thread>

namespace trading {
namespace {

// One recorded notification, with the thread the window procedure ran on, so that a test can check
// afterwards where the answer was delivered.
struct Posted {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::thread::id thread;
};
// At file scope because the window procedure is a plain function with no test object to reach. It
// has no lock: recordingProcedure fills it while pumpUntil dispatches messages, and SetUp empties
// it so that each count starts at zero.
std::vector<Posted> g_posted;

LRESULT CALLBACK recordingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Other messages a window receives, such as those of its creation, are left out, or pumpUntil
    // would count them as answers.
    if (message == kNotifyMessage)
        g_posted.push_back(Posted{message, wParam, lParam, std::this_thread::get_id()});
    return DefWindowProc(window, message, wParam, lParam);
}

// Two tests call this, so the class name can be registered twice in one run. The result of
// RegisterClass is not examined; the returned handle is what tells whether there is a window.
HWND makeRecordingWindow()
{
    WNDCLASS windowClass;
    windowClass.lpfnWndProc = recordingProcedure;
    windowClass.lpszClassName = "TradingTestReceiver";
    RegisterClass(&windowClass);
    return CreateWindowEx(0, "TradingTestReceiver", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                          nullptr);
}

// Pumps the UI thread's queue until the count of posted answers is reached (bounded).
bool pumpUntil(size_t count)
{
    // The count is tested before each pump, so the loop ends as soon as enough answers are in. At
    // worst it makes 1000 rounds of 5 ms, about 5 seconds, and then reports failure instead of
    // hanging.
    for (int round = 0; round < 1000 && g_posted.size() < count; ++round) {
        platform::pumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return g_posted.size() >= count;
}

class BusinessLogicTest : public CounterFixture {
protected:
    // The base class prepares its part first, since the logic is then given the address of the
    // account. A test that needs a session still has to call login() itself.
    void SetUp() override
    {
        CounterFixture::SetUp();
        installPlatformPoster();
        logic = new CBusinessLogic();
        logic->SetAccount(&account);
        g_posted.clear();
    }
    // The logic was given a pointer to the fixture's account, so it is released before the base
    // class takes its own parts down.
    void TearDown() override
    {
        logic->Release();
        CounterFixture::TearDown();
    }

    // The request comes back without a notify window or object, so sending it as it is makes a
    // synchronous call. A caller wanting an asynchronous answer sets one first. The caller also
    // has to destroy the request.
    IBaseParam* order(const char* price, const char* amount = "100")
    {
        IBaseParam* request = CreateReqByType(20000);
        request->SetValue("stock_code", "600000");
        request->SetValue("entrust_bs", "1");
        request->SetValue("entrust_price", price);
        request->SetValue("entrust_amount", amount);
        return request;
    }

    CBusinessLogic* logic = nullptr;
};

TEST_F(BusinessLogicTest, SynchronousQueriesAndOrdersCopyTheAnswerBack)
{
    ASSERT_TRUE(login());
    // CreateReqByType returns the general interface; the cast reaches the query side, whose answer
    // list is in turn cast to the list type that belongs to request type 20100.
    auto* capital = dynamic_cast<ICommQuery*>(CreateReqByType(20100));
    ASSERT_EQ(logic->Send(capital), 1) << capital->GetMessageText();
    auto* funds = dynamic_cast<IFundList*>(capital->GetAnswerList());
    ASSERT_NE(funds, nullptr) << "the typed list of the request type";
    EXPECT_EQ(funds->GetItem(0)->GetValue("enable_balance"), "1000000.00");
    EXPECT_EQ(capital->GetErrorCode(), "0");
    capital->DestroySelf(1);

    IBaseParam* buy = order("10.00");
    // 100 shares at 10.00 cost 1000.00, well within the 1000000.00 the funds query has just shown,
    // so the counter takes the order.
    ASSERT_EQ(logic->DoRequest(buy, 20000, 0, nullptr), 1) << buy->GetMessageText();
    auto* placed = dynamic_cast<IReqParam*>(buy);
    EXPECT_EQ(buy->GetEntrustNo(), "1001");
    EXPECT_EQ(placed->GetReportNo(), "R1001");
    EXPECT_EQ(buy->GetMessageText(), "委托成功");
    buy->DestroySelf(1);

    // 1000000 shares at 10.00 would cost 10000000.00, ten times the balance. The refusal gives 0,
    // with the counter's code and text in the request, which the caller still has to destroy.
    IBaseParam* tooMuch = order("10.00", "1000000");
    EXPECT_EQ(logic->DoRequest(tooMuch, 20000, 0, nullptr), 0);
    EXPECT_EQ(tooMuch->GetErrorCode(), "-66");
    EXPECT_EQ(tooMuch->GetMessageText(), "可用资金不足");
    tooMuch->DestroySelf(1);

    EXPECT_EQ(logic->DoRequest(nullptr, 20000, 0, nullptr), 0);
}

TEST_F(BusinessLogicTest, CachedBankListAndTransferDirection)
{
    ASSERT_TRUE(login());
    // Each round makes and destroys its own request, so rounds two and three also show that the
    // kept bank list does not go away with the request that first fetched it.
    for (int round = 0; round < 3; ++round) {
        auto* banks = dynamic_cast<IReqQueryBank*>(CreateReqByType(10100));
        ASSERT_EQ(logic->QueryBank(banks), 1) << banks->GetMessageText();
        ASSERT_NE(banks->GetAnswerList(), nullptr);
        EXPECT_EQ(banks->GetAnswerList()->GetAt(0)->GetValue("bank_name"), "工商银行");
        banks->DestroySelf(1);
    }
    EXPECT_EQ(counter.requestCount(452), 1u) << "asked once for the life of the logic";

    // "3 " with its trailing blank is not trimmed and goes the same way as "1". The three
    // transfers therefore make one request of function 502 and two of function 500.
    for (const char* direction : {"3", "3 ", "1"}) {
        auto* transfer = dynamic_cast<IReqBankStockTransfer*>(CreateReqByType(10101));
        transfer->SetTransferDirection(direction);
        EXPECT_EQ(logic->BankTransfer(transfer), 1);
        transfer->DestroySelf(1);
    }
    EXPECT_EQ(counter.requestCount(502), 1u) << "only an exact \"3\" sends 10102";
    EXPECT_EQ(counter.requestCount(500), 2u);
}

// Collects callback answers that may arrive on another thread, hence the mutex and the condition
// variable. It stores the request pointers without owning them: the test destroys the requests.
class CountingReceiver : public INotifyCallback {
public:
    int OnNotify(int parameter, LPARAM value) override
    {
        std::lock_guard<std::mutex> guard(lock);
        calls.emplace_back(parameter, reinterpret_cast<IBaseParam*>(value));
        changed.notify_all();
        return 1;
    }
    // The predicate is checked before waiting, so an answer that came earlier is not missed. The
    // count covers the receiver's whole life, and after 10 seconds the wait gives up with false.
    bool waitFor(size_t count)
    {
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, std::chrono::seconds(10), [&] { return calls.size() >= count; });
    }
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::pair<int, IBaseParam*>> calls;
};

// The user information is asked once while the caller asks with parameter 0; a caller asking
// with another parameter has it asked again, and that answer is the one kept. The account list
// is kept alike, but only a synchronous caller with parameter 0 is given the kept list.
TEST_F(BusinessLogicTest, CachedUserInformationAndAccountLists)
{
    ASSERT_TRUE(login());
    struct Ask {
        int param;
        size_t asked; // 415 requests the counter has seen after this one
    };
    // The first ask goes to the counter, the second is served from the kept list, the third goes
    // out again because of its parameter 1, and the fourth gets that newer kept list: 1, 1, 2, 2
    // requests.
    for (Ask ask : {Ask{0, 1}, Ask{0, 1}, Ask{1, 2}, Ask{0, 2}}) {
        auto* info = dynamic_cast<IReqQueryUserInfo*>(CreateReqByType(10201));
        ASSERT_NE(info, nullptr);
        info->SetParam(ask.param);
        ASSERT_EQ(logic->QueryUserInfo(info), 1) << info->GetMessageText();
        auto* list = dynamic_cast<IUserInfoList*>(info->GetAnswerList());
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->GetAt(0)->GetValue("mobiletelephone"), "13800000000");
        info->DestroySelf(1); // the kept list outlives the request
        EXPECT_EQ(counter.requestCount(415), ask.asked) << "parameter " << ask.param;
    }

    CountingReceiver receiver;
    struct AccountsAsk {
        int param;
        bool synchronous;
        size_t asked; // 1500 requests seen after this one
    };
    // Of the five asks, the second and the last are answered from the kept list. The asynchronous
    // one goes to the counter in spite of its parameter 0, and so does parameter 1, which gives
    // the totals 1, 1, 2, 3, 3.
    for (AccountsAsk ask : {AccountsAsk{0, true, 1}, AccountsAsk{0, true, 1}, AccountsAsk{0, false, 2},
                            AccountsAsk{1, true, 3}, AccountsAsk{0, true, 3}}) {
        auto* accounts = dynamic_cast<ICommQuery*>(CreateReqByType(40110));
        ASSERT_NE(accounts, nullptr);
        accounts->SetParam(ask.param);
        if (!ask.synchronous)
            accounts->SetNotifyObject(&receiver);
        ASSERT_EQ(logic->QueryStockAccount(accounts), 1) << accounts->GetMessageText();
        if (!ask.synchronous)
            ASSERT_TRUE(receiver.waitFor(1));
        EXPECT_NE(dynamic_cast<IStockAccountList*>(accounts->GetAnswerList()), nullptr);
        EXPECT_EQ(counter.requestCount(1500), ask.asked) << "parameter " << ask.param << (ask.synchronous ? "" : ", asynchronous");
        // The asynchronous request must stay alive here, since receiver.calls still holds its
        // pointer; it is destroyed from there after the loop. Destroying it in both places would
        // free it twice.
        if (ask.synchronous)
            accounts->DestroySelf(1);
    }
    {
        std::lock_guard<std::mutex> guard(receiver.lock);
        for (auto& [parameter, request] : receiver.calls)
            request->DestroySelf(1);
    }
    // Every request has been destroyed by now, so this list belongs to the logic and not to one of
    // them.
    EXPECT_NE(logic->GetStockAccountList(), nullptr);
}

// An operator login the server sends elsewhere (error 301) redirects the account when the answer
// says "access_redirect" 1, to the server its "jyjr" names; with 0 the account is left alone.
TEST_F(BusinessLogicTest, AnOperatorLoginSentElsewhereRedirectsTheAccount)
{
    struct Case {
        const char* access;
        int redirect;
        const char* target;
    };
    for (Case c : {Case{"0", 0, ""}, Case{"1", 1, "10.1.2.3:9100"}}) {
        SCOPED_TRACE(c.access);
        // Cleared in each round so that the expectation rests on this round's answer alone. The
        // counter names a target in both rounds; just the access flag differs, and with "0" the
        // target must stay empty.
        account.redirect = 0;
        account.redirectTarget.clear();
        counterpeer::CounterFaults faults;
        faults.redirectAccess = c.access;
        faults.redirectTarget = "10.1.2.3:9100";
        counter.setFaults(faults);
        IBaseParam* request = CreateReqByType(10003);
        ASSERT_NE(request, nullptr);
        request->SetValue("l_op_code", "8001");
        request->SetValue("vc_op_password", "123456");
        // No login() comes before this, as the request is itself the login. Being sent elsewhere
        // counts as a failure in both rounds, so the result is 0 even when the account is
        // redirected.
        EXPECT_EQ(logic->DoRequest(request, 10003, 0, nullptr), 0);
        EXPECT_EQ(request->GetErrorCode(), "301");
        EXPECT_EQ(request->GetMessageText(), "请连接其他交易服务器");
        EXPECT_EQ(account.redirect, c.redirect);
        EXPECT_EQ(account.redirectTarget, c.target);
        request->DestroySelf(1);
    }
    // One login request per round: the logic records the redirect but does not repeat the login at
    // this counter.
    EXPECT_EQ(counter.requestCount(6200), 2u);
}

TEST_F(BusinessLogicTest, AsynchronousAnswersReachTheWindowOnTheUiThreadInOrder)
{
    ASSERT_TRUE(login());
    HWND window = makeRecordingWindow();
    ASSERT_NE(window, nullptr);
    std::vector<IBaseParam*> sent;
    for (int i = 0; i < 5; ++i) {
        // Prices alternate between 10.00 and 9.00, and the notify parameters run from 100 to 104,
        // so each posted message can be matched with the request it belongs to.
        IBaseParam* request = order(i % 2 ? "9.00" : "10.00");
        request->SetNotifyWindow(window);
        request->SetNotifyParam(100 + i);
        ASSERT_EQ(logic->DoRequest(request, 20000, 0, nullptr), 1);
        sent.push_back(request);
    }
    ASSERT_TRUE(pumpUntil(5));
    for (int i = 0; i < 5; ++i) {
        // Parameter, pointer and entrust number must all agree for the same index. The counter
        // numbers orders as they arrive, so request 0 has 1001 and request 4 has 1005; a swapped
        // pair would fail here.
        EXPECT_EQ(g_posted[i].wParam, WPARAM(100 + i));
        EXPECT_EQ(g_posted[i].lParam, reinterpret_cast<LPARAM>(sent[i])) << "in order";
        EXPECT_EQ(g_posted[i].thread, std::this_thread::get_id());
        EXPECT_EQ(sent[i]->GetResult(), 1);
        EXPECT_EQ(sent[i]->GetEntrustNo(), std::to_string(1001 + i));
        sent[i]->DestroySelf(1); // the window owns what it received
    }
    DestroyWindow(window);
}

TEST_F(BusinessLogicTest, ADroppedConnectionAnswersTheRequestsInFlightWithAnError)
{
    ASSERT_TRUE(login());
    HWND window = makeRecordingWindow();
    // The fault fields are filled by position: the third one drops the connection, the second,
    // used in the duplicate test, repeats an answer.
    counter.setFaults(counterpeer::CounterFaults{0, false, true});
    IBaseParam* request = order("10.00");
    request->SetNotifyWindow(window);
    // The send itself still succeeds, so the result is 1 and the loss is reported later through
    // the window, as an answer with result 0.
    ASSERT_EQ(logic->DoRequest(request, 20000, 0, nullptr), 1);
    ASSERT_TRUE(pumpUntil(1));
    EXPECT_EQ(request->GetResult(), 0);
    EXPECT_EQ(request->GetMessageText(), "与服务器的连接已断开！");
    request->DestroySelf(1);

    // The channel is gone now: a new request fails at once and nothing is posted.
    IBaseParam* next = order("10.00");
    next->SetNotifyWindow(window);
    // With result 0 the request stays with the caller, who destroys it at once without pumping for
    // an answer.
    EXPECT_EQ(logic->DoRequest(next, 20000, 0, nullptr), 0);
    EXPECT_EQ(next->GetMessageText(), "连接未建立！") << "the channel is gone";
    next->DestroySelf(1);
    DestroyWindow(window);
}


TEST_F(BusinessLogicTest, ADuplicatedAnswerIsDeliveredOnceToACallback)
{
    ASSERT_TRUE(login());
    counter.setFaults(counterpeer::CounterFaults{0, true});
    CountingReceiver receiver;
    auto* query = dynamic_cast<ICommQuery*>(CreateReqByType(20105));
    query->SetNotifyObject(&receiver);
    query->SetNotifyParam(7);
    ASSERT_EQ(logic->DoRequest(query, 20105, 1, nullptr), 1);
    ASSERT_TRUE(receiver.waitFor(1));
    // waitFor returns at the first answer, when a second copy could still be on its way. Draining,
    // pausing 200 ms and draining again gives that copy time to be worked off, so that the count
    // of one means something.
    engine.drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    engine.drain();
    std::lock_guard<std::mutex> guard(receiver.lock);
    ASSERT_EQ(receiver.calls.size(), 1u);
    EXPECT_EQ(receiver.calls[0].first, 7);
    EXPECT_EQ(query->GetResult(), 1);
    EXPECT_NE(query->GetAnswerList(), nullptr);
    query->DestroySelf(1);
}

TEST_F(BusinessLogicTest, AnAnswerNobodyWaitsForIsDestroyed)
{
    ASSERT_TRUE(login());
    CountingReceiver receiver;
    IBaseParam* request = order("10.00");
    request->SetNotifyObject(&receiver);
    ASSERT_EQ(logic->DoRequest(request, 20000, 0, nullptr), 1);
    ASSERT_TRUE(receiver.waitFor(1));
    // Without a receiver registered (a removed callback), AfterAnswer destroys the request.
    CTrading connection(0, channels.get(), &engine);
    // This order gets no notify window or object, and the connection is made by hand with no
    // callback registered, so AfterAnswer finds nobody to give it to.
    IBaseParam* orphan = order("9.00");
    connection.SetRequest(orphan);
    // AfterAnswer takes the orphan over, so the test must not destroy it again. The earlier
    // request did reach its receiver and is therefore still the test's to destroy.
    logic->AfterAnswer(&connection, orphan); // must not leak or crash
    request->DestroySelf(1);
}

// findByHandle hands out a reference of its own, which is why both pointers are released although
// they are the same object. The handle stops being found after the last release, and 0 is not a
// handle of any logic.
TEST(BusinessLogicHandleTest, HandlesFindLiveLogicsOnly)
{
    auto* logic = new CBusinessLogic();
    int64_t handle = logic->bizHandle();
    EXPECT_NE(handle, 0);
    CBusinessLogic* found = CBusinessLogic::findByHandle(handle);
    EXPECT_EQ(found, logic);
    found->Release();
    logic->Release();
    EXPECT_EQ(CBusinessLogic::findByHandle(handle), nullptr);
    EXPECT_EQ(CBusinessLogic::findByHandle(0), nullptr);
}

} // namespace
} // namespace trading
