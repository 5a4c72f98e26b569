// Watched states and price alerts against the peer.
#include "WatchListFixture.h"

using selfblocktest::codeOf;
using selfblocktest::WatchListTest;

namespace {

// The steps share one manager and one service, so their order matters: the watch taken off midway,
// for instance, is the one that the refused request later fails to put back.
TEST_F(WatchListTest, WatchedStatesComeWithTheGroupsAndFollowTheWatchedList)
{
    auto& m = synced();
    const auto watched = codeOf(keys()[0]), plain = codeOf(keys()[1]);
    const auto outside = codeOf(keys()[2880]); // in no group
    int state = -1;
    ASSERT_TRUE(m.getCachedDingPanState(watched, state).success);
    EXPECT_EQ(state, 1);

    std::list<int> states;
    // A code without a record fails the batch but does not end it. Three codes are asked with the
    // unknown one in the middle, and the two known states still arrive as {1, 0}, so the results
    // do not line up with the request by position.
    common::Result batch = m.getCodesDingPanStates({watched, outside, plain}, states);
    EXPECT_FALSE(batch.success);
    EXPECT_EQ(batch.message, "[" + keys()[2880] + "]没有获取到盯盘状态！");
    EXPECT_EQ(states, (std::list<int>{1, 0}));
    std::list<common::TableQuote> rows(1);
    rows.front().code = plain;
    EXPECT_TRUE(m.getCachedDingPanStates(rows, states).success);
    EXPECT_EQ(states.back(), 0);

    // Starts at -1 so that the 0 expected below has to come from the call.
    int serverCode = -1;
    ASSERT_TRUE(m.addFocusPlate("", plain, serverCode).success);
    EXPECT_EQ(serverCode, 0);
    EXPECT_TRUE(service->isWatched(keys()[1]));
    // The cached state of this code goes from 0 to 1 through the add alone, with no second full
    // pass.
    ASSERT_TRUE(m.queryCachedDingPanState(rows.front(), state).success);
    EXPECT_EQ(state, 1);
    EXPECT_EQ(peer->requestCount("/bussselfchoice/focusPlate/addFocusPlate"), 1u);

    // Watching a code of no group succeeds on the server and leaves no record.
    alertEdition = true;
    ASSERT_TRUE(m.addFocusPlate("", outside, serverCode).success);
    // The manager gets the edition through a callback, so setting the flag after synced() still
    // moves this request to the other path.
    EXPECT_EQ(peer->requestCount("/bussselfchoice/focusPlate/addFocusPlate_pc"), 1u);
    EXPECT_FALSE(m.getCachedDingPanState(outside, state).success);

    ASSERT_TRUE(m.delFocusPlate("", watched).success);
    EXPECT_FALSE(service->isWatched(keys()[0]));
    m.getCachedDingPanState(watched, state);
    EXPECT_EQ(state, 0);

    int flag = -1, self = -1;
    // This code has no cached record, so a flag of 1 can only be the server's answer.
    ASSERT_TRUE(m.getStockDingPanState("", outside, flag, self).success);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(self, 0);
    m.refreshStockDingPanState(plain, state);
    EXPECT_EQ(state, 1);

    peerselfblock::WatchListFaults refused;
    refused.refuseChanges = true;
    service->setFaults(refused);
    // A refused change hands back the server's code and leaves the cached state at 0.
    common::Result refusal = m.addFocusPlate("自选", watched, serverCode);
    EXPECT_FALSE(refusal.success);
    EXPECT_EQ(serverCode, 5);
    m.getCachedDingPanState(watched, state);
    EXPECT_EQ(state, 0);
    // With the peer stopped the request itself fails, which has its own message. The cache again
    // stays as it was, so plain keeps the 1 from its earlier add.
    peer->stop();
    EXPECT_EQ(m.delFocusPlate("自选", plain).message,
              "发送删除[" + keys()[1] + "]到自选组[自选]盯盘HTTP请求失败！");
    m.getCachedDingPanState(plain, state);
    EXPECT_EQ(state, 1);
}

TEST_F(WatchListTest, PriceAlertsAreCachedWhileTheServerHasSome)
{
    // No full pass runs here, so the first read misses. A miss fails without a message and leaves
    // the caller's record alone.
    auto& m = makeManager();
    const auto code = codeOf(keys()[0]);
    StockDingPanData data;
    data.upPrice = "untouched";
    common::Result none = m.getStockDingPanData(code, data);
    EXPECT_FALSE(none.success);
    EXPECT_EQ(none.message, "");
    EXPECT_EQ(data.upPrice, "untouched");

    // The update fetches the alert into the cache, from which the getter then answers.
    ASSERT_TRUE(m.onUpdateStockDingPanCacheDataByCodeId(code).success);
    ASSERT_TRUE(m.getStockDingPanData(code, data).success);
    EXPECT_EQ(data.upPrice, "12.50");
    EXPECT_EQ(data.downRange, "-5");

    // An empty alert makes the update fail and also drops the cached entry, so the next read
    // misses again.
    service->setAlert(keys()[0], {});
    common::Result gone = m.onUpdateStockDingPanCacheDataByCodeId(code);
    EXPECT_EQ(gone.message, "[" + keys()[0] + "]无盯盘数据！");
    EXPECT_FALSE(m.getStockDingPanData(code, data).success);

    // Caches a price other than the earlier 12.50, so the last check shows which entry survived
    // the cut reply.
    service->setAlert(keys()[0], {"1", "", "", ""});
    ASSERT_TRUE(m.onUpdateStockDingPanCacheDataByCodeId(code).success);
    peerselfblock::WatchListFaults bad;
    bad.badJson = peerselfblock::BadJson::Cut;
    service->setFaults(bad);
    EXPECT_EQ(m.onUpdateStockDingPanCacheDataByCodeId(code).message,
              "解析[" + keys()[0] + "]盯盘数据回报失败！");
    ASSERT_TRUE(m.getStockDingPanData(code, data).success); // a bad reply keeps the cache
    EXPECT_EQ(data.upPrice, "1");
}

} // namespace
