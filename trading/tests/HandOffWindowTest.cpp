/*
 * Exercises the window that hands work from worker threads to the UI thread, once with messages
 * really posted and otherwise by calling its static handler directly. In the posted case the test
 * thread stands for the UI thread, and the callbacks run as it pumps its messages. The message
 * number picks the route: WM_USER + 1 runs a connection's callback, + 3 brings an entrust answer
 * to the logic its handle names, and + 6 runs a call object. Objects travel as bare addresses in
 * LPARAM, so the type cast to before sending must be the one the handler reads back.
 */
#include "business/BusinessLogic.h"
#include "business/RequestFactory.h"
#include "engine/Trading.h"
#include "engine/WindowPost.h"
#include "engine/WndTrading.h"
#include "platform/headless.h"
#include "platform/winuser.h"
#include "trading/IUiThreadCall.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace trading {
namespace {

// Request type and running thread of each callback, in the order they ran. There is no lock, so
// the callbacks must stay on the pumping thread.
std::vector<std::pair<int, std::thread::id>> g_calls;

class OrderedCallback : public ITradingAsyncCallBack {
public:
    void OnAsyncAnswer(ITrading* connection, int) override
    {
        g_calls.emplace_back(connection->GetReqType(), std::this_thread::get_id());
    }
};

// A logic that keeps the entrust answers the window brings it.
class KeepingLogic : public CBusinessLogic {
public:
    // Destroys the request it is handed, so a test must not touch a request again once a logic has
    // received it.
    bool OnEntrustAnswer(int kind, IBaseParam* request) override
    {
        kinds.push_back(kind);
        request->DestroySelf(1);
        return true;
    }
    std::vector<int> kinds;
};

class CountingCall : public CInterface, public IUiThreadCall {
public:
    void Cancel() override {}
    void Run() override { ++runs; }
    int runs = 0;
};

// Gives up after 1000 rounds of 2 ms, so no sooner than about two seconds, and asks the condition
// once more at the end.
bool pumpUntil(const std::function<bool()>& done)
{
    for (int round = 0; round < 1000 && !done(); ++round) {
        platform::pumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

TEST(HandOffWindowTest, ConnectionCallbacksPostedFromWorkersRunOnTheUiThreadInOrder)
{
    installPlatformPoster();
    CWndTrading window;
    ASSERT_TRUE(window.Create());
    char name[64] = {};
    GetWindowText(window.handle(), name, sizeof name);
    EXPECT_STREQ(name, "TradingWnd");
    EXPECT_FALSE(IsWindowVisible(window.handle()));

    OrderedCallback callback;
    std::vector<std::unique_ptr<CTrading>> connections;
    for (int type = 1; type <= 20; ++type) {
        auto connection = std::make_unique<CTrading>(0, nullptr, nullptr);
        connection->SetReqType(type);
        connection->SetChannel(1);
        connection->AsyncSend(&callback, 0); // no engine: nothing leaves, the callback stays
        connections.push_back(std::move(connection));
    }
    g_calls.clear();
    // The cast to ITrading comes before the conversion to an integer: a base's address can differ
    // from the object's, and the integer keeps no type to correct it by.
    std::thread worker([&] {
        for (auto& connection : connections)
            postToWindow(window.handle(), WM_USER + 1, 0,
                         reinterpret_cast<LPARAM>(static_cast<ITrading*>(connection.get())));
    });
    worker.join();
    ASSERT_TRUE(pumpUntil([] { return g_calls.size() >= 20; }));
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(g_calls[i].first, i + 1);
        EXPECT_EQ(g_calls[i].second, std::this_thread::get_id());
    }
    window.Close();
    EXPECT_FALSE(IsWindow(window.handle()));
}

TEST(HandOffWindowTest, EntrustAnswersGoToTheLiveLogicOfTheirHandle)
{
    auto* logic = new KeepingLogic();
    auto request = [](int64_t handle) {
        IBaseParam* made = CreateReqByType(20000);
        if (handle)
            made->SetValue("biz_handle", std::to_string(handle).c_str());
        return reinterpret_cast<LPARAM>(made);
    };
    EXPECT_EQ(CWndTrading::handle(WM_USER + 3, 1, request(logic->bizHandle())), 1);
    EXPECT_EQ(CWndTrading::handle(WM_USER + 3, 2, request(logic->bizHandle())), 1);
    EXPECT_EQ(logic->kinds, (std::vector<int>{1, 2}));

    // Held in a variable because wParam 3 leaves the request with its sender, which destroys it
    // below.
    IBaseParam* other = CreateReqByType(20000);
    other->SetValue("biz_handle", std::to_string(logic->bizHandle()).c_str());
    EXPECT_EQ(CWndTrading::handle(WM_USER + 3, 3, reinterpret_cast<LPARAM>(other)), 1);
    EXPECT_EQ(CWndTrading::handle(WM_USER + 3, 1, request(0)), 1); // no handle: destroyed
    EXPECT_EQ(CWndTrading::handle(WM_USER + 3, 1, 0), 1);
    EXPECT_EQ(logic->kinds.size(), 2u) << "wParam 3, a missing handle or no request: nothing";
    other->DestroySelf(1);

    // The handle is read before Release, since the logic may no longer exist afterwards.
    int64_t gone = logic->bizHandle();
    logic->Release();
    EXPECT_EQ(CWndTrading::handle(WM_USER + 3, 1, request(gone)), 1) << "a gone logic is not reached";
}

TEST(HandOffWindowTest, UiThreadCallsRunAndNullIsIgnored)
{
    CountingCall call;
    EXPECT_EQ(CWndTrading::handle(WM_USER + 6, 0, reinterpret_cast<LPARAM>(
                                                      static_cast<IUiThreadCall*>(&call))),
              1);
    EXPECT_EQ(call.runs, 1);
    EXPECT_EQ(CWndTrading::handle(WM_USER + 6, 0, 0), 1);
    EXPECT_EQ(CWndTrading::handle(WM_USER + 9, 0, 0), 0) << "not a hand-off message";
}

} // namespace
} // namespace trading
