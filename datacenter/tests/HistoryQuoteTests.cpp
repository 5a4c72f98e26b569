#include <gtest/gtest.h>

#include "DirectoryFixture.h"
#include "RecordingSubscriber.h"
#include "quote/HistoryQuote.h"

using namespace feedstore::testing;
using feedstore::HistoryQuote;

namespace {

struct HistoryFixture : DirectoryFixture {
    std::shared_ptr<FakeQuoteServer> main;   // markets 0, 1, 6
    std::shared_ptr<FakeQuoteServer> backup; // the same markets
    std::shared_ptr<FakeQuoteServer> sector; // market 4
    std::shared_ptr<HistoryQuote> router;
    std::shared_ptr<RecordingSubscriber> subscriber = std::make_shared<RecordingSubscriber>();

    HistoryFixture()
    {
        main = addServer(0, {0, 1, 6});
        backup = addServer(1, {0, 1, 6});
        sector = addServer(2, {4}, 1, true, 1, 1 | 2);
        start();
        router = std::make_shared<HistoryQuote>(source());
        router->init();
    }
    common::KlineRequest kline(const std::string& code, int market = 0)
    {
        common::KlineRequest request;
        request.code = stock(code, market);
        request.beginTime = 20260101;
        request.endTime = 20261216;
        request.callBacker = subscriber;
        return request;
    }
    common::TimeShareRequest timeShare(const std::string& code)
    {
        common::TimeShareRequest request;
        request.code = stock(code);
        request.callBacker = subscriber;
        return request;
    }
};

} // namespace

TEST(HistoryQuoteTest, CallerIdsAreEvenAndServerIdsStartAtTwo)
{
    HistoryFixture f;
    EXPECT_EQ(f.router->generateRequestID(), 0);
    EXPECT_EQ(f.router->generateRequestID(), 2);
    EXPECT_EQ(f.router->generateRequestID(), 4);
    for (int id : {0, 2, 4})
        ASSERT_TRUE(f.router->requestKlineData(id, f.kline("600000")).success);
    auto calls = f.main->calls("requestKlineData");
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].id, 2);
    EXPECT_EQ(calls[1].id, 4);
    EXPECT_EQ(calls[2].id, 6);
    EXPECT_EQ(calls[0].callBacker, std::static_pointer_cast<common::QuoteDataCallBacker>(f.router));
}

TEST(HistoryQuoteTest, RequestsAreCheckedBeforeAnyServerIsAsked)
{
    HistoryFixture f;
    auto backwards = f.kline("600000");
    backwards.beginTime = backwards.endTime + 1;
    EXPECT_EQ(f.router->requestKlineData(0, backwards).message, "申请日期有误");
    auto equal = f.kline("600000");
    equal.beginTime = equal.endTime;
    EXPECT_TRUE(f.router->requestKlineData(2, equal).success);
    EXPECT_EQ(f.router->requestKlineData(4, f.kline("")).message, "证券代码有误");
    EXPECT_EQ(f.router->requestTimeShareData(6, f.timeShare("")).message, "证券代码有误");
    EXPECT_EQ(f.main->calls("requestKlineData").size(), 1u);

    common::CostDistributionRequest cost;
    cost.callBacker = f.subscriber; // an empty code is routed like any other
    EXPECT_TRUE(f.router->requestCostDistributionData(8, cost).success);
    // No server serves market 5.
    EXPECT_EQ(f.router->requestKlineData(10, f.kline("EX1", 5)).message, "不支持的数据");
}

TEST(HistoryQuoteTest, PicksTheServerThatServesTheCode)
{
    HistoryFixture f;
    ASSERT_TRUE(f.router->requestKlineData(0, f.kline("BK0001", 4)).success);
    EXPECT_EQ(f.sector->calls("requestKlineData").size(), 1u);
    EXPECT_TRUE(f.main->calls("requestKlineData").empty());
    // Short-term data goes to the first server that serves data type 8 at all.
    common::ShortTermRequest shortTerm;
    shortTerm.callBacker = f.subscriber;
    ASSERT_TRUE(f.router->requestShortTermData(2, shortTerm).success);
    EXPECT_EQ(f.main->calls("requestShortTermData").size(), 1u);
}

TEST(HistoryQuoteTest, RefusedKlineIsAnsweredByItsRefusalAlone)
{
    HistoryFixture f;
    f.main->refuse = true;
    auto result = f.router->requestKlineData(0, f.kline("600000"));
    EXPECT_EQ(result.message, "服务器拒绝");
    EXPECT_TRUE(f.backup->calls("requestKlineData").empty());
    // The refusal was the answer: nothing stays routed, so nothing can answer a second time.
    EXPECT_EQ(f.router->pendingCount(), 0u);
    EXPECT_EQ(f.router->cancelKlineDataRequest(0).message, "找不到指定的ID!");
}

TEST(HistoryQuoteTest, RefusedTimeShareGoesToTheNextServer)
{
    HistoryFixture f;
    f.main->refuse = true;
    ASSERT_TRUE(f.router->requestTimeShareData(0, f.timeShare("600000")).success);
    auto call = f.backup->lastCall("requestTimeShareData");
    ASSERT_EQ(call.operation, "requestTimeShareData");
    f.router->onHistoryTimeShare(call.id, common::Result::ok(), {{}, {}}, {});
    // The refused id does not answer for the request.
    f.router->onHistoryTimeShare(f.main->lastCall("requestTimeShareData").id, common::Result::ok(),
                                 {}, {});
    auto answers = f.subscriber->answers();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].id, 0);
    EXPECT_EQ(answers[0].size, 2u);
}

TEST(HistoryQuoteTest, IndicatorSeriesReachTheSubscriberAsTheServerGaveThem)
{
    HistoryFixture f;
    feedstore::IndicatorSeriesMap given;
    feedstore::IndicatorSeries& series = given[2];
    series.indexName = 2;
    series.points.resize(3);
    series.points[1].values = {{"MA5", 10.5}};
    series.points[1].signal.texts = {{10.5, "金叉", "#ff0000"}};
    series.points[1].time = 202406050000000000ull;
    series.lineStyles = {{"MA5", "#ffff00", true, 1, true, 2}};
    auto expectGiven = [&](const char* kind) {
        SCOPED_TRACE(kind);
        const feedstore::IndicatorSeriesMap got = f.subscriber->lastSeries();
        ASSERT_EQ(got.size(), 1u);
        const feedstore::IndicatorSeries& one = got.at(2);
        ASSERT_EQ(one.points.size(), 3u);
        ASSERT_EQ(one.points[1].values.size(), 1u);
        EXPECT_EQ(one.points[1].values[0].value, 10.5);
        ASSERT_EQ(one.points[1].signal.texts.size(), 1u);
        EXPECT_EQ(one.points[1].signal.texts[0].content, "金叉");
        EXPECT_EQ(one.points[1].time, series.points[1].time);
        ASSERT_EQ(one.lineStyles.size(), 1u);
        EXPECT_EQ(one.lineStyles[0].width, 2u);
    };
    ASSERT_TRUE(f.router->requestKlineData(0, f.kline("600000")).success);
    f.router->onHistoryKline(f.main->lastCall("requestKlineData").id, common::Result::ok(),
                             std::vector<common::KlineBar>(3), given);
    expectGiven("kline");
    ASSERT_TRUE(f.router->requestTimeShareData(2, f.timeShare("600000")).success);
    f.router->onHistoryTimeShare(f.main->lastCall("requestTimeShareData").id, common::Result::ok(),
                                 std::vector<common::TimeShareData>(3), given);
    expectGiven("timeShare");
    EXPECT_EQ(f.subscriber->count(), 2u);
}

TEST(HistoryQuoteTest, EachRequestIsAnsweredOnce)
{
    HistoryFixture f;
    ASSERT_TRUE(f.router->requestKlineData(0, f.kline("600000")).success);
    const int serverId = f.main->lastCall("requestKlineData").id;
    f.router->onHistoryKline(serverId, common::Result::ok(), {{}, {}, {}}, {});
    f.router->onHistoryKline(serverId, common::Result::ok(), {{}}, {});
    auto answers = f.subscriber->answers();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].kind, "historyKline");
    EXPECT_EQ(answers[0].id, 0);
    EXPECT_EQ(answers[0].size, 3u);
    EXPECT_EQ(f.router->cancelKlineDataRequest(0).message, "找不到指定的ID!");

    // A cancelled request gets no answer; its server is told.
    ASSERT_TRUE(f.router->requestDealTickData(2, f.timeShare("600001")).success);
    const int dealId = f.main->lastCall("requestDealTickData").id;
    EXPECT_TRUE(f.router->cancelDealTickDataRequest(2).success);
    EXPECT_EQ(f.main->lastCall("cancelDealTickDataRequest").id, dealId);
    f.router->onHistoryDealTick(dealId, common::Result::ok(), {{}});
    EXPECT_EQ(f.subscriber->count(), 1u);
}

TEST(HistoryQuoteTest, UnmatchedTimeShareAnswerIsDropped)
{
    HistoryFixture f;
    f.router->onHistoryTimeShare(999, common::Result::ok(), {{}}, {});
    EXPECT_EQ(f.subscriber->count(), 0u);
}

TEST(HistoryQuoteTest, ReconnectResendsKlineTimeShareAndDealTickRoutesOfThatServer)
{
    HistoryFixture f;
    f.router->requestKlineData(0, f.kline("600000"));
    f.router->requestTimeShareData(2, f.timeShare("600000"));
    f.router->requestDealTickData(4, f.timeShare("600000"));
    f.router->requestCallactionData(6, f.timeShare("600000"));
    f.router->requestKlineData(8, f.kline("BK0001", 4)); // on the sector server
    const int oldKline = f.main->lastCall("requestKlineData").id;
    f.main->clearCalls();

    f.router->onStatus(common::StatusType_AutoReconnectDone, common::Result::fail("x"), 0);
    EXPECT_TRUE(f.main->calls().empty());

    f.router->onStatus(common::StatusType_AutoReconnectDone, common::Result::ok(), 0);
    EXPECT_EQ(f.main->lastCall("cancelKlineDataRequest").id, oldKline);
    auto resent = f.main->lastCall("requestKlineData");
    EXPECT_NE(resent.id, oldKline);
    EXPECT_EQ(f.main->calls("requestTimeShareData").size(), 1u);
    EXPECT_EQ(f.main->calls("requestDealTickData").size(), 1u);
    EXPECT_TRUE(f.main->calls("requestCallactionData").empty());
    EXPECT_EQ(f.sector->calls("requestKlineData").size(), 1u);

    // The resent request answers under the caller's id; the old server id is dead.
    f.router->onHistoryKline(oldKline, common::Result::ok(), {{}}, {});
    f.router->onHistoryKline(resent.id, common::Result::ok(), {{}, {}}, {});
    auto answers = f.subscriber->answers();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].id, 0);
    EXPECT_EQ(answers[0].size, 2u);
}

TEST(HistoryQuoteTest, ResendThatFindsNoServerAnswersWithTheFailure)
{
    HistoryFixture f;
    f.router->requestKlineData(0, f.kline("600000"));
    f.main->disconnect();
    f.backup->disconnect();
    f.router->onStatus(common::StatusType_AutoReconnectDone, common::Result::ok(), 0);
    auto answers = f.subscriber->answers();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0].success);
    EXPECT_EQ(answers[0].message, "不支持的数据");
    EXPECT_EQ(f.router->pendingCount(), 0u);
}

TEST(HistoryQuoteTest, ReleaseCancelsPendingRequestsOnTheirServers)
{
    HistoryFixture f;
    f.router->requestKlineData(0, f.kline("600000"));
    f.router->requestCallactionData(2, f.timeShare("600000"));
    EXPECT_EQ(f.main->listenerCount(), 1u);
    EXPECT_TRUE(f.router->release().success);
    EXPECT_EQ(f.main->calls("cancelKlineDataRequest").size(), 1u);
    EXPECT_EQ(f.main->calls("cancelCallactionDataRequest").size(), 1u);
    EXPECT_EQ(f.router->pendingCount(), 0u);
    // Still usable afterwards.
    EXPECT_TRUE(f.router->requestKlineData(4, f.kline("600000")).success);
}

TEST(HistoryQuoteTest, CancelWhoseServerIsGoneSucceeds)
{
    HistoryFixture f;
    f.router->requestKlineData(0, f.kline("600000"));
    f.directory->release();
    EXPECT_TRUE(f.router->cancelKlineDataRequest(0).success);
}
