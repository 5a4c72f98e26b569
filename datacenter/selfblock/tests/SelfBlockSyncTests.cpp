// The watch lists against the peer: reply checks, passes (paging, partial failures, another
// client's changes), group and code changes with their roll-backs, listeners, messages, the
// batch switch, the upper limit and the release during a slow request.
#include <json/json.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <thread>

#include "LogCapture.h"
#include "WatchListFixture.h"
#include "common/HttpHelper.h"
#include "userkeep/LoginAccount.h"

using selfblocktest::codeOf;
using selfblocktest::WatchListTest;

namespace {

const std::string kDefault = "默认分组";

TEST(SelfBlockReplyCheck, JudgesEveryReplyByItsParsedContent)
{
    struct Case {
        const char* reply;
        bool success;
        std::string message;
    };
    const Case cases[] = {
        {R"({"code":0})", true, "操作成功"},
        {R"({"code":0,"msg":"ok{"})", true, "ok{"}, // a brace inside a text breaks nothing
        {R"({"code":300,"msg":"分组已存在"})", false, "分组已存在"},
        {R"({"code":300})", false, "服务器返回失败，错误代码[300]，错误信息[]。"},
        {R"({"code":5,"msg":"abc"})", false, "服务器返回失败，错误代码[5]，错误信息[abc]。"},
        {R"({"msg":"no code"})", false, "解析返回码code失败！"},
        {R"({"code":"0"})", false, "解析返回码code失败！"},
        {R"([1,2])", false, "解析返回码code失败！"},
        {"not json", false, "json解析失败！\r\n respond----not json"},
        {R"({"code":0}})", false, "json解析失败！\r\n respond----{\"code\":0}}"},
        {R"({"code":0,"msg":"x")", false, "json解析失败！\r\n respond----{\"code\":0,\"msg\":\"x\""},
    };
    for (const Case& c : cases) {
        Json::Value root;
        common::Result result = feedstore::checkSelfReply(c.reply, root);
        EXPECT_EQ(result.success, c.success) << c.reply;
        EXPECT_EQ(result.message, c.message) << c.reply;
    }
    // Nesting past the parser's limit is a parse failure, not a crash.
    Json::Value deep;
    EXPECT_EQ(feedstore::checkSelfReply(std::string(5000, '[') + std::string(5000, ']'), deep)
                  .message.rfind("json解析失败！", 0),
              0u);
    // A long reply is cut in the message.
    Json::Value root;
    const std::string longReply = "x" + std::string(5000, 'y');
    EXPECT_LT(feedstore::checkSelfReply(longReply, root).message.size(), 1100u);
}

TEST(SelfBlockReplyCheck, MapsMarketsAndTypeCodes)
{
    const std::pair<const char*, int> types[] = {{"1,2", 0}, {"1,1", 0}, {"4", 3}, {"3", 2},
                                                  {"2", 1},  {"5", 4},   {"6", 0}, {"", 0},
                                                  {"1,3", 0}};
    for (const auto& type : types)
        EXPECT_EQ(feedstore::selfKindFromTypeCode(type.first), type.second) << type.first;
    const std::pair<const char*, int> markets[] = {{"SH", 0}, {"SZ", 1}, {"BK", 4}, {"BJ", 0}};
    for (const auto& market : markets)
        EXPECT_EQ(feedstore::selfMarketFromText(market.first), market.second) << market.first;
}

TEST_F(WatchListTest, GroupListAndStockPagesCheckTheirTypes)
{
    auto& m = makeManager();
    std::vector<SelfGroupInfo> groups;
    common::Result text = m.parseGroupList(
        R"({"code":0,"data":[{"groupName":"a","stockNumber":1},{"groupName":"b","stockNumber":"2"}]})",
        groups);
    EXPECT_FALSE(text.success);
    EXPECT_EQ(text.message.rfind("服务器返回数据类型错误：", 0), 0u);
    EXPECT_EQ(groups.size(), 1u);
    EXPECT_EQ(m.parseGroupList(R"({"code":0,"data":{}})", groups).message, "解析groupList失败！");

    feedstore::SelfGroupCodes codes;
    feedstore::SelfStockTable stocks;
    int pages = 0;
    const std::vector<std::string> stock = stockKeys();
    EXPECT_EQ(m.parseGroupStock("g", R"({"code":0,"stockList":[]})", codes, stocks, pages).message,
              "解析pageCount失败！");
    EXPECT_EQ(m.parseGroupStock("g", R"({"code":0,"pageCount":1,"stockList":{}})", codes, stocks,
                                pages)
                  .message,
              "解析stockList失败！");
    // Elements of every shape: only known codes with a code text and a market stay.
    ASSERT_TRUE(m.parseGroupStock("g",
                                  R"({"code":0,"pageCount":1,"stockList":[
        7, {"stk_code":600000}, {"stk_code":")" + stock[0].substr(0, 6) +
                                      R"("},
        {"stk_code":")" + stock[1].substr(0, 6) + R"(","market":")" + stock[1].substr(7) +
                                      R"(","focusPlateState":"1","hq_type_code":"1,1"},
        {"stk_code":"999999","market":"SH","hq_type_code":"1,1"},
        {"stk_code":")" + stock[2].substr(0, 6) + R"(","market":")" + stock[2].substr(7) +
                                      R"(","focusPlateState":3,"hq_type_code":[1]}]})",
                                  codes, stocks, pages)
                    .success);
    ASSERT_EQ(selfblocktest::keysOf(codes.list),
              (std::vector<std::string>{stock[1], stock[2]}));
    EXPECT_EQ(stocks.at(codes.list[0]).focusPlateState, 1);
    EXPECT_EQ(stocks.at(codes.list[1]).focusPlateState, 0);
}

TEST_F(WatchListTest, FirstFullPassFetchesEveryGroupPagePastTheFirstHundred)
{
    auto& m = synced();
    std::vector<std::string> names;
    ASSERT_TRUE(m.getGroupList(names).success);
    EXPECT_EQ(names, service->groupNames());
    EXPECT_EQ(model(peerselfblock::kPagingGroup), service->groupCodes(peerselfblock::kPagingGroup));
    EXPECT_EQ(model(peerselfblock::kLargeGroup).size(), 2000u);
    EXPECT_EQ(m.getGroupStockCount(peerselfblock::kPagingGroup), 150);
    EXPECT_EQ(m.getGroupStockCount(""), 8);
    // The default group's codes are also in the large group: held twice.
    EXPECT_TRUE(m.isSelfStock(codeOf(keys()[0])));
    EXPECT_TRUE(m.isStockInGroup(codeOf(keys()[0]), kDefault));
    EXPECT_FALSE(m.isStockInGroup(codeOf(keys()[0]), ""));
    EXPECT_TRUE(m.isStockInAnyGroup(codeOf(keys()[1999])));
    EXPECT_FALSE(m.isSelfStock(codeOf(keys()[2100])));
    std::vector<common::CodeID> all;
    m.getAllSelfStocks(all);
    EXPECT_EQ(all.size(), 2000u);
    EXPECT_EQ(recorder.notices(), 1);

    // A replace built from the model keeps every code past the first hundred.
    std::vector<common::CodeID> codes;
    ASSERT_TRUE(m.getGroupStocks(peerselfblock::kPagingGroup, codes).success);
    ASSERT_TRUE(m.coverStockList(peerselfblock::kPagingGroup, codes, true).success);
    EXPECT_EQ(service->groupCodes(peerselfblock::kPagingGroup).size(), 150u);
}

TEST_F(WatchListTest, ReadsBeforeInitialisationAndOfUnknownGroupsFail)
{
    auto& m = makeManager();
    m.setInitialised(false);
    std::vector<std::string> names;
    EXPECT_EQ(m.getGroupList(names).message, "自选股管理模块尚未初始化！");
    m.setInitialised(true);
    std::vector<common::CodeID> codes{codeOf(keys()[0])};
    EXPECT_EQ(m.getGroupStocks("nowhere", codes).message, "找不到指定分组！");
    EXPECT_EQ(codes.size(), 1u);
    EXPECT_EQ(m.getGroupStockCount("nowhere"), -1);
}

TEST_F(WatchListTest, GroupChangesGoToTheServerFirst)
{
    auto& m = synced();
    ASSERT_TRUE(m.addGroup("新分组").success);
    EXPECT_TRUE(m.isGroupExist("新分组"));
    EXPECT_EQ(service->groupNames().back(), "新分组");
    ASSERT_TRUE(recorder.waitNotices(2));

    common::Result exists = m.addGroup(kDefault); // the server answers 300
    EXPECT_FALSE(exists.success);
    EXPECT_EQ(exists.message, "分组已存在");
    EXPECT_EQ(m.getGroupListWithNumber().size(), 4u);

    ASSERT_TRUE(m.renameGroup("新分组", "改名分组").success);
    EXPECT_FALSE(m.isGroupExist("新分组"));
    EXPECT_EQ(m.getGroupListWithNumber().back().groupName, "改名分组");
    ASSERT_TRUE(m.delGroup(peerselfblock::kPagingGroup).success);
    EXPECT_FALSE(m.isGroupExist(peerselfblock::kPagingGroup));
    EXPECT_EQ(m.getGroupListWithNumber().size(), 3u);
    EXPECT_TRUE(m.isSelfStock(codeOf(keys()[9]))); // still in the large group

    peerselfblock::WatchListFaults refused;
    refused.refuseChanges = true;
    service->setFaults(refused);
    common::Result refusal = m.addGroup("又一个");
    EXPECT_EQ(refusal.message, "服务器返回失败，错误代码[5]，错误信息[拒绝修改]。");
    EXPECT_FALSE(m.isGroupExist("又一个"));

    peer->stop(); // port closed
    EXPECT_EQ(m.delGroup(kDefault).message, "发送删除自选组[默认分组]HTTP请求失败！");
    EXPECT_TRUE(m.isGroupExist(kDefault));
}

TEST_F(WatchListTest, CodeChangesShowAtOnceAndReachTheServer)
{
    auto& m = synced();
    const std::vector<std::string> before = model(kDefault);
    const auto a = codeOf(keys()[2800]), b = codeOf(keys()[2801]), c = codeOf(keys()[2802]);
    ASSERT_TRUE(m.addStockToGroup("", {a, b, c}).success);
    std::vector<std::string> expected{keys()[2802], keys()[2801], keys()[2800]};
    expected.insert(expected.end(), before.begin(), before.end());
    EXPECT_EQ(model(kDefault), expected); // at once, new codes at the front
    ASSERT_TRUE(recorder.waitMessages(1));
    EXPECT_EQ(recorder.messages()[0].columnId, -2);
    EXPECT_EQ(recorder.messages()[0].content, "操作成功");
    ASSERT_TRUE(recorder.waitNotices(2));
    EXPECT_EQ(service->groupCodes(kDefault), expected);
    EXPECT_EQ(m.getGroupStockCount(""), 11);

    ASSERT_TRUE(m.deleteOneStockFromGroup(kDefault, b).success);
    EXPECT_FALSE(m.isStockInGroup(b, kDefault));
    ASSERT_TRUE(recorder.waitNotices(3));
    ASSERT_TRUE(recorder.waitMessages(2));
    auto serverCodes = service->groupCodes(kDefault);
    EXPECT_EQ(std::count(serverCodes.begin(), serverCodes.end(), keys()[2801]), 0);
    EXPECT_EQ(recorder.notices(), 3); // once per change
}

TEST_F(WatchListTest, AListenerMayGoOnceItsLeaveReturnsEvenWhileANoticeRuns)
{
    auto& m = synced();
    // A listener whose notice is held until the test lets it go; it notes whether its leave
    // had already returned when the notice ended.
    std::promise<void> entered, release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> enteredOnce{false}, left{false}, leftBeforeNoticeEnded{false};
    selfblocktest::Recorder held;
    held.onNotice = [&] {
        if (enteredOnce.exchange(true))
            return;
        entered.set_value();
        released.wait();
        leftBeforeNoticeEnded = left.load();
    };
    m.registerCallBacker(&held);
    ASSERT_TRUE(m.addStockToGroup("", {codeOf(keys()[2850])}).success);
    entered.get_future().wait();
    std::mutex mutex;
    std::condition_variable changed;
    std::thread leaving([&] {
        m.unregisterCallBacker(&held);
        std::lock_guard<std::mutex> lock(mutex);
        left = true;
        changed.notify_all();
    });
    {
        // The leave cannot end while the notice runs.
        std::unique_lock<std::mutex> lock(mutex);
        EXPECT_FALSE(changed.wait_for(lock, std::chrono::milliseconds(300), [&] { return left.load(); }));
    }
    release.set_value();
    leaving.join();
    EXPECT_TRUE(left);
    EXPECT_FALSE(leftBeforeNoticeEnded);
    // Gone: later changes do not reach it.
    const int before = held.notices();
    // The target is read before the change: a notice that came quickly would raise it.
    const int target = recorder.notices() + 1;
    ASSERT_TRUE(m.deleteOneStockFromGroup(kDefault, codeOf(keys()[2850])).success);
    ASSERT_TRUE(recorder.waitNotices(target));
    EXPECT_EQ(held.notices(), before);
}

TEST_F(WatchListTest, RefusedChangesTakeBackOnlyWhatTheyChanged)
{
    auto& m = synced();
    const std::vector<std::string> before = model(kDefault);
    peerselfblock::WatchListFaults refused;
    refused.refuseChanges = true;
    refused.holdAnswers = true; // the addition shows before the refusal can take it back
    service->setFaults(refused);

    // The group held A already: a refused addition of A and B keeps A where it was.
    const auto held = codeOf(before[2]), fresh = codeOf(keys()[2800]);
    ASSERT_TRUE(m.addStockToGroup(kDefault, {held, fresh}).success);
    EXPECT_TRUE(m.isStockInGroup(fresh, kDefault));
    refused.holdAnswers = false;
    service->setFaults(refused);
    ASSERT_TRUE(recorder.waitNotices(2));
    EXPECT_EQ(model(kDefault), before);
    EXPECT_FALSE(m.isSelfStock(fresh));
    ASSERT_TRUE(recorder.waitMessages(1));
    EXPECT_EQ(recorder.messages()[0].content, "服务器返回失败，错误代码[5]，错误信息[拒绝修改]。");

    // A refused removal puts the codes back at their places. The removal shows at once: the
    // server's answers are held while the group is looked at, so neither the refusal nor a
    // sync pass still on its way can put the codes back before.
    refused.holdAnswers = true;
    service->setFaults(refused);
    ASSERT_TRUE(m.deleteStockFromGroup(kDefault, {codeOf(before[1]), codeOf(before[5]),
                                                  codeOf(keys()[2850])})
                    .success);
    EXPECT_EQ(model(kDefault).size(), before.size() - 2);
    refused.holdAnswers = false;
    service->setFaults(refused);
    ASSERT_TRUE(recorder.waitNotices(3));
    EXPECT_EQ(model(kDefault), before);
    EXPECT_EQ(m.getGroupStockCount(kDefault), 8);
}

TEST_F(WatchListTest, ListenersAreCalledOutsideTheLocksAndMayCallBackIn)
{
    auto& m = synced();
    std::vector<size_t> seen;
    recorder.onNotice = [&] {
        std::vector<common::CodeID> codes;
        m.getGroupStocks(kDefault, codes);
        seen.push_back(codes.size());
        m.isSelfStock(codeOf(keys()[0]));
        m.getGroupListWithNumber();
    };
    ASSERT_TRUE(m.addOneStockToGroup("", codeOf(keys()[2500])).success);
    ASSERT_TRUE(recorder.waitNotices(2));
    EXPECT_EQ(seen, (std::vector<size_t>{9}));
    recorder.onNotice = nullptr;
}

TEST_F(WatchListTest, AnotherClientsChangesAreSeenAfterAPass)
{
    auto& m = synced();
    std::vector<common::CodeID> codes;
    m.getGroupStocks(kDefault, codes); // the current group, fetched by every pass
    std::vector<std::string> changed{keys()[2200], keys()[2201]};
    service->setGroup(kDefault, changed);
    service->deleteGroup(peerselfblock::kPagingGroup);
    ASSERT_TRUE(m.updateSelfBlockFromServerInternal().success);
    EXPECT_EQ(model(kDefault), changed);
    std::vector<std::string> names;
    m.getGroupList(names);
    EXPECT_EQ(names.size(), 2u);
    EXPECT_EQ(m.getGroupStockCount(peerselfblock::kPagingGroup), -1);
    EXPECT_TRUE(m.isSelfStock(codeOf(keys()[2200])));
}

TEST_F(WatchListTest, AFullPassMergesTheGroupsThatArrivedAndStaysDueForTheOthers)
{
    auto& m = synced();
    const std::vector<std::string> paging = model(peerselfblock::kPagingGroup);
    service->setGroup(kDefault, {keys()[2300]});
    service->setGroup(peerselfblock::kPagingGroup, {keys()[2301]});
    peerselfblock::WatchListFaults faults;
    faults.failGroup = peerselfblock::kPagingGroup;
    service->setFaults(faults);
    m.syncFromServer("");
    EXPECT_FALSE(m.updateSelfBlockFromServerInternal().success);
    EXPECT_EQ(model(kDefault), (std::vector<std::string>{keys()[2300]}));
    EXPECT_EQ(model(peerselfblock::kPagingGroup), paging); // kept its codes

    service->setFaults({});
    const size_t largeFetches = peer->requestCount("/bussselfchoice/self/stockListByGroupNameNew");
    ASSERT_TRUE(m.updateSelfBlockFromServerInternal().success); // still a full pass
    EXPECT_EQ(model(peerselfblock::kPagingGroup), (std::vector<std::string>{keys()[2301]}));
    EXPECT_GT(peer->requestCount("/bussselfchoice/self/stockListByGroupNameNew"),
              largeFetches + 20);
    // Served now: the next pass asks only for the group list.
    const size_t lists = peer->requestCount("/bussselfchoice/self/stockListByGroupNameNew");
    ASSERT_TRUE(m.updateSelfBlockFromServerInternal().success);
    EXPECT_EQ(peer->requestCount("/bussselfchoice/self/stockListByGroupNameNew"), lists);
}

TEST_F(WatchListTest, BadRepliesNeverReplaceTheModel)
{
    auto& m = synced();
    const std::vector<std::string> before = model(peerselfblock::kPagingGroup);
    const peerselfblock::BadJson kinds[] = {peerselfblock::BadJson::Cut,
                                            peerselfblock::BadJson::UnpairedBraces,
                                            peerselfblock::BadJson::WrongTypes};
    for (auto kind : kinds) {
        peerselfblock::WatchListFaults faults;
        faults.badJson = kind;
        service->setFaults(faults);
        m.syncFromServer("");
        EXPECT_FALSE(m.updateSelfBlockFromServerInternal().success);
        EXPECT_EQ(model(peerselfblock::kPagingGroup), before);
        EXPECT_EQ(m.getGroupListWithNumber().size(), 3u);
        faults.onlyPath = "/self/stockListByGroupNameNew"; // the list arrives, the pages do not
        service->setFaults(faults);
        m.updateSelfBlockFromServerInternal();
        EXPECT_EQ(model(peerselfblock::kPagingGroup), before);
    }
}

TEST_F(WatchListTest, BatchSwitchMovesCodesAndAsksForAFullPass)
{
    auto& m = synced();
    const auto moved = codeOf(keys()[1]);
    m.switchCodeGroup(kDefault, peerselfblock::kPagingGroup, {moved});
    ASSERT_TRUE(recorder.waitMessages(1));
    EXPECT_EQ(recorder.messages()[0].content, "更换分组成功");
    ASSERT_TRUE(m.updateSelfBlockFromServerInternal().success);
    EXPECT_FALSE(m.isStockInGroup(moved, kDefault));
    EXPECT_EQ(model(peerselfblock::kPagingGroup).front(), keys()[1]);

    peerselfblock::WatchListFaults faults;
    faults.badJson = peerselfblock::BadJson::WrongTypes; // "code" as a text
    service->setFaults(faults);
    m.switchCodeGroup(peerselfblock::kPagingGroup, kDefault, {moved});
    ASSERT_TRUE(recorder.waitMessages(2));
    EXPECT_EQ(recorder.messages()[1].content, "解析返回码code失败！");
    faults.badJson = peerselfblock::BadJson::None;
    faults.refuseChanges = true;
    service->setFaults(faults);
    m.switchCodeGroup(peerselfblock::kPagingGroup, kDefault, {moved});
    ASSERT_TRUE(recorder.waitMessages(3));
    EXPECT_EQ(recorder.messages()[2].content, "拒绝修改");
}

TEST_F(WatchListTest, UpperLimitIsAskedUntilKnownAndTheServerEnforcesIt)
{
    auto& m = synced();
    EXPECT_EQ(m.getGroupUpperLimit(), -1);
    m.requestGroupUpperLimit();
    EXPECT_EQ(m.getGroupUpperLimit(), 2000);
    // The large group is full: an addition is refused and taken back.
    const auto extra = codeOf(keys()[2600]);
    ASSERT_TRUE(m.addStockToGroup(peerselfblock::kLargeGroup, {extra}).success);
    ASSERT_TRUE(recorder.waitMessages(1));
    EXPECT_EQ(recorder.messages()[0].content, "超过分组股票数量上限");
    ASSERT_TRUE(recorder.waitNotices(2));
    EXPECT_FALSE(m.isSelfStock(extra));
}

TEST_F(WatchListTest, DeletingFromAllGroupsQueuesOneRemovalPerGroup)
{
    auto& m = synced();
    const auto code = codeOf(keys()[0]);
    m.deleteStockFromAllGroups(code);
    EXPECT_FALSE(m.isSelfStock(code));
    ASSERT_TRUE(recorder.waitNotices(4));
    ASSERT_TRUE(recorder.waitMessages(3));
    EXPECT_EQ(peer->requestCount("/bussselfchoice/self/cancelConcernByGroup"), 3u);
    for (const std::string& group : service->groupNames()) {
        auto held = service->groupCodes(group);
        EXPECT_EQ(std::count(held.begin(), held.end(), keys()[0]), 0) << group;
    }
}

TEST_F(WatchListTest, TheWorkerPassesOnWakeUpsAlsoOnesGivenDuringAPass)
{
    auto& m = makeManager(true);
    std::atomic<int> calls{0};
    // The first pass's notice asks for another pass while that pass is still running.
    recorder.onNotice = [&] {
        if (calls.fetch_add(1) == 0)
            m.syncFromServer(kDefault);
    };
    m.syncFromServer("");
    ASSERT_TRUE(recorder.waitNotices(2));
    EXPECT_GE(m.passCount(), 2u);
    EXPECT_EQ(model(kDefault), service->groupCodes(kDefault));
    recorder.onNotice = nullptr;
    m.release();
    EXPECT_EQ(m.getGroupUpperLimit(), 2000);
}

TEST_F(WatchListTest, ReleaseDuringASlowRequestReturnsAtOnce)
{
    auto& m = synced();
    peerkit::HttpFaults slow;
    slow.slowMs = 10 * 60 * 1000; // answered only when the peer stops
    peer->setFaults(slow);
    const std::string path = "/bussselfchoice/self/concernStockByGroup";
    ASSERT_TRUE(m.addStockToGroup(kDefault, {codeOf(keys()[2700])}).success);
    ASSERT_TRUE(m.addStockToGroup(kDefault, {codeOf(keys()[2701])}).success);
    for (int i = 0; i < 30000 && peer->requestCount(path) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GE(peer->requestCount(path), 1u);
    m.release();
    EXPECT_TRUE(peer->running()); // the peer still holds the request
    // Nothing talks to the server any more; the model stays readable.
    const size_t asked = peer->requestCount(path);
    ASSERT_TRUE(m.addStockToGroup(kDefault, {codeOf(keys()[2702])}).success);
    EXPECT_TRUE(m.isSelfStock(codeOf(keys()[2702])));
    EXPECT_FALSE(m.updateSelfBlockFromServerInternal().success);
    EXPECT_EQ(peer->requestCount(path), asked);
}

} // namespace

namespace {

// Readers on several threads while the worker passes and pool tasks change the model (run
// under ThreadSanitizer as well).
TEST_F(WatchListTest, ReadersWorkerAndTasksRunTogether)
{
    auto& m = makeManager(true);
    m.syncFromServer("");
    ASSERT_TRUE(recorder.waitNotices(1));
    std::atomic<bool> done{false};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t)
        readers.emplace_back([&, t] {
            const auto code = codeOf(keys()[static_cast<size_t>(t)]);
            std::vector<common::CodeID> codes;
            std::list<int> states;
            while (!done) {
                m.isStockInGroup(code, kDefault);
                m.isSelfStock(code);
                m.getGroupStockCount(kDefault);
                m.getGroupStocks(t % 2 ? kDefault : peerselfblock::kPagingGroup, codes);
                m.getCodesDingPanStates({code}, states);
                m.getGroupListWithNumber();
                states.clear();
            }
        });
    for (int i = 0; i < 20; ++i) {
        const auto code = codeOf(keys()[static_cast<size_t>(2000 + i)]);
        m.addStockToGroup(kDefault, {code});
        if (i % 4 == 0)
            m.syncFromServer(i % 8 ? kDefault : "");
        m.deleteStockFromGroup(peerselfblock::kPagingGroup, {codeOf(keys()[static_cast<size_t>(8 + i)])});
    }
    ASSERT_TRUE(recorder.waitMessages(40)); // one per change, once it is through
    done = true;
    for (auto& reader : readers)
        reader.join();
    m.release();
    EXPECT_EQ(service->groupCodes(kDefault).size(), 28u);
    EXPECT_EQ(service->groupCodes(peerselfblock::kPagingGroup).size(), 130u);
}

} // namespace

namespace {

const char* const kPagePath = "/self/stockListByGroupNameNew";

// A pass whose stock pages were composed before a local change and reach the manager after it
// never undoes the change; the next pass brings the model to the server's state.
TEST_F(WatchListTest, APassBegunBeforeALocalChangeNeverUndoesIt)
{
    auto& m = synced();
    std::vector<common::CodeID> current;
    m.getGroupStocks(kDefault, current); // the group every periodic pass fetches
    const auto removed = codeOf(model(kDefault)[3]);
    const auto added = codeOf(keys()[2900]);
    size_t messages = 0;

    // Runs one pass whose first stock page is held until the change was made here.
    auto heldPass = [&](bool full, const std::function<void()>& change) {
        if (full)
            m.syncFromServer("");
        service->holdReplies(kPagePath);
        common::Result passResult;
        std::thread pass([&] { passResult = m.updateSelfBlockFromServerInternal(); });
        const bool held = service->waitHeld(1);
        if (held)
            change();
        service->releaseHeld();
        pass.join();
        EXPECT_TRUE(held);
        EXPECT_TRUE(passResult.success) << passResult.message;
    };
    struct Case {
        const char* what;
        bool full;
        std::function<void()> change;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"removal", false,
         [&] {
             m.deleteStockFromGroup(kDefault, {removed});
             ASSERT_TRUE(recorder.waitMessages(++messages)); // the server took it
         },
         [&] {
             EXPECT_FALSE(m.isStockInGroup(removed, kDefault));
             EXPECT_EQ(m.getGroupStockCount(kDefault), 7);
         }},
        {"addition", false,
         [&] {
             m.addStockToGroup(kDefault, {added});
             ASSERT_TRUE(recorder.waitMessages(++messages));
         },
         [&] {
             EXPECT_EQ(model(kDefault).front(), keys()[2900]);
             EXPECT_TRUE(m.isSelfStock(added));
             EXPECT_EQ(m.getGroupStockCount(kDefault), 8);
         }},
        {"new group", true, [&] { ASSERT_TRUE(m.addGroup("新分组").success); },
         [&] {
             std::vector<std::string> names;
             m.getGroupList(names);
             EXPECT_EQ(names.back(), "新分组");
         }},
        {"group deleted", true,
         [&] {
             ASSERT_TRUE(m.delGroup(kDefault).success);
             m.getGroupStocks(peerselfblock::kPagingGroup, current); // passes fetch this one now
         },
         [&] {
             EXPECT_FALSE(m.isGroupExist(kDefault));
             std::vector<std::string> names;
             m.getGroupList(names);
             EXPECT_EQ(std::count(names.begin(), names.end(), kDefault), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        heldPass(c.full, c.change);
        c.check();
        // The pass that follows fetches what the server now holds.
        ASSERT_TRUE(m.updateSelfBlockFromServerInternal().success);
        c.check();
        EXPECT_EQ(model(kDefault), service->groupCodes(kDefault));
    }
    std::vector<std::string> names;
    m.getGroupList(names);
    EXPECT_EQ(names, service->groupNames());
    EXPECT_EQ(model(peerselfblock::kPagingGroup), service->groupCodes(peerselfblock::kPagingGroup));
}

// A pass run while a removal is still on its way to the server fetches the code that is
// leaving; the model keeps the removal, also when the server refuses it afterwards (the roll-back
// then brings the code back at its place).
TEST_F(WatchListTest, APassDuringAChangeInFlightKeepsTheChange)
{
    auto& m = synced();
    std::vector<common::CodeID> current;
    m.getGroupStocks(kDefault, current);
    const std::vector<std::string> before = model(kDefault);
    const auto leaving = codeOf(before[2]);
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "refused" : "accepted");
        peerselfblock::WatchListFaults faults;
        faults.refuseChanges = refused;
        service->setFaults(faults);
        service->holdReplies("/self/cancelConcernByGroup", true);
        ASSERT_TRUE(m.deleteStockFromGroup(kDefault, {leaving}).success);
        ASSERT_TRUE(service->waitHeld(1));
        ASSERT_TRUE(m.updateSelfBlockFromServerInternal().success);
        EXPECT_FALSE(m.isStockInGroup(leaving, kDefault));
        service->releaseHeld();
        ASSERT_TRUE(recorder.waitMessages(refused ? 2 : 1));
        service->setFaults({});
        EXPECT_EQ(m.isStockInGroup(leaving, kDefault), refused);
        ASSERT_TRUE(m.updateSelfBlockFromServerInternal().success);
        EXPECT_EQ(model(kDefault), service->groupCodes(kDefault));
        if (!refused) // put it back on the server for the refused round
            service->setGroup(kDefault, before);
        ASSERT_TRUE(m.updateSelfBlockFromServerInternal().success);
    }
    EXPECT_EQ(model(kDefault), before);
}

// Change requests of the queued tasks run side by side on the pool: two are at the server at
// the same time.
TEST_F(WatchListTest, ChangeRequestsRunSideBySideOnThePool)
{
    auto& m = synced();
    service->holdReplies("/self/concernStockByGroup");
    ASSERT_TRUE(m.addStockToGroup(kDefault, {codeOf(keys()[2860])}).success);
    ASSERT_TRUE(m.addStockToGroup(peerselfblock::kPagingGroup, {codeOf(keys()[2861])}).success);
    const bool both = service->waitHeld(2);
    service->releaseHeld();
    EXPECT_TRUE(both);
    ASSERT_TRUE(recorder.waitMessages(2));
    EXPECT_EQ(service->groupCodes(kDefault).front(), keys()[2860]);
    EXPECT_EQ(service->groupCodes(peerselfblock::kPagingGroup).front(), keys()[2861]);
}

} // namespace

// The service knows the user only from the request headers the client adds after a login.
TEST_F(WatchListTest, TheServiceLearnsTheLoggedInUserAndAStaleTokenKeepsTheLists)
{
    LogCapture logs;
    ILoginAccount* account = ILoginAccount::instance();
    account->setServiceUrls({peer->baseUrl() + "/account/login",
                             peer->baseUrl() + "/account/authCodeLogin",
                             peer->baseUrl() + "/account/quoteToken",
                             peer->baseUrl() + "/account/authority", {}});
    LoginUserInfo user;
    ASSERT_TRUE(account->Login("qv_alice", "Alice#2026", 1, user).success);
    ASSERT_FALSE(user.token.empty());
    peerselfblock::WatchListFaults requireUser;
    requireUser.userToken = user.token;
    requireUser.userUcId = user.ucId;
    requireUser.exactBodies = true;
    service->setFaults(requireUser);

    auto& m = synced(); // the full pass merged
    EXPECT_EQ(m.getGroupListWithNumber().size(), service->groupNames().size());
    EXPECT_EQ(model(peerselfblock::kPagingGroup), service->groupCodes(peerselfblock::kPagingGroup));
    const std::string page = std::string(peerselfblock::kSelfRoot) + "/self/stockListByGroupNameNew";
    ASSERT_FALSE(peer->requests(page).empty());
    for (const auto& request : peer->requests(page)) {
        EXPECT_TRUE(request.query.empty()); // nothing of the user in the address
        EXPECT_EQ(request.headers.find(HttpHelper::tokenHeader)->second, user.token);
    }

    // A stale token: the pass is refused, the local lists stay, one line says why.
    ASSERT_TRUE(m.addGroup("新分组").success);
    const std::vector<std::string> groups = [&] {
        std::vector<std::string> names;
        m.getGroupList(names);
        return names;
    }();
    requireUser.userToken = "stale-" + user.token;
    service->setFaults(requireUser);
    m.syncFromServer("");
    EXPECT_FALSE(m.updateSelfBlockFromServerInternal().success);
    std::vector<std::string> after;
    m.getGroupList(after);
    EXPECT_EQ(after, groups);
    EXPECT_EQ(model(peerselfblock::kPagingGroup), service->groupCodes(peerselfblock::kPagingGroup));
    EXPECT_EQ(logs.count("status 401"), 1u) << logs.text();
    EXPECT_EQ(logs.count(user.token), 0u);
    EXPECT_EQ(logs.count(user.ucId), 0u); // "uc10001"

    account->Logout(); // nobody logged in: the service refuses too
    service->setFaults(requireUser);
    EXPECT_FALSE(m.updateSelfBlockFromServerInternal().success);
    account->setServiceUrls({});
}

// The server compares each body with its request's format byte for byte.
TEST_F(WatchListTest, BodiesAreWrittenInTheirFormatsOrder)
{
    auto& m = synced();
    ASSERT_TRUE(m.addGroup("新分组").success);
    peerselfblock::WatchListFaults exact;
    exact.exactBodies = true;
    service->setFaults(exact);
    ASSERT_TRUE(m.renameGroup("新分组", "改\"名").success);
    EXPECT_EQ(service->groupNames().back(), "改\"名");
    const auto renames = peer->requests(std::string(peerselfblock::kSelfRoot) + "/self/reNameGroupName");
    ASSERT_EQ(renames.size(), 1u);
    EXPECT_EQ(renames[0].body, "{\"srcName\":\"\xE6\x96\xB0\xE5\x88\x86\xE7\xBB\x84\","
                               "\"dstName\":\"\xE6\x94\xB9\\\"\xE5\x90\x8D\"}");

    const std::string key = service->groupCodes(peerselfblock::kPagingGroup).front();
    ASSERT_TRUE(m.doSwitchCodeGroup(peerselfblock::kPagingGroup, kDefault, {codeOf(key)}).success);
    const auto switches =
        peer->requests(std::string(peerselfblock::kSelfRoot) + "/self/replaceGroupName");
    ASSERT_EQ(switches.size(), 1u);
    EXPECT_EQ(switches[0].body.rfind("{\"oldGroupName\":", 0), 0u) << switches[0].body;
    EXPECT_NE(switches[0].body.find("\",\"newGroupName\":\""), std::string::npos);
    EXPECT_NE(switches[0].body.find("\",\"stockList\":[\"" + key + "\"]}"), std::string::npos);
    EXPECT_EQ(service->groupCodes(kDefault).front(), key);
    EXPECT_TRUE(m.updateSelfBlockFromServerInternal().success); // every page body as its format
}
