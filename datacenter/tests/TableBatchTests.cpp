#include <functional>

#include <gtest/gtest.h>

#include "DirectoryFixture.h"
#include "LogCapture.h"
#include "RecordingSubscriber.h"
#include "quote/RealTimeQuote.h"

using namespace feedstore::testing;
using feedstore::RealTimeQuote;

namespace {

common::TableQuote quote(const common::CodeID& code, double latest)
{
    common::TableQuote q;
    q.code = code;
    q.latest = latest;
    return q;
}

struct BatchFixture : DirectoryFixture {
    std::shared_ptr<FakeQuoteServer> main;   // SH and SZ
    std::shared_ptr<FakeQuoteServer> sector; // BK
    std::shared_ptr<FakeQuoteServer> extend; // EX
    std::shared_ptr<RealTimeQuote> router;
    std::shared_ptr<RecordingSubscriber> subscriber = std::make_shared<RecordingSubscriber>();

    BatchFixture()
    {
        main = addServer(0, {0, 1, 6});
        sector = addServer(1, {4}, 1, true, 1, 1 | 2);
        extend = addServer(2, {5}, 2, true, 1, 1 | 2 | 4);
        start();
        router = std::make_shared<RealTimeQuote>(source());
        router->init();
    }
    common::RTableQuoteSubscribe table(std::vector<common::CodeID> codes, int order = 2,
                                       common::FieldType field = common::FieldType_None,
                                       int pageSize = 0, int pageIndex = 0)
    {
        common::RTableQuoteSubscribe subscribe;
        subscribe.codes = std::move(codes);
        subscribe.sortOrder = order;
        subscribe.sortField = field;
        subscribe.pageSize = pageSize;
        subscribe.pageIndex = pageIndex;
        subscribe.callBacker = subscriber;
        return subscribe;
    }
    void push(FakeQuoteServer& server, std::vector<common::TableQuote> quotes)
    {
        auto call = server.lastCall("subscribeRTableQuoteBatch");
        router->onRealTimeQuoteTable(call.id, common::Result::ok(), quotes);
    }
    std::vector<std::string> tableCodes()
    {
        std::vector<std::string> codes;
        for (const auto& q : subscriber->lastTable())
            codes.push_back(q.code.code);
        return codes;
    }
};

const common::CodeID a = stock("600000", 0), b = stock("000001", 1), s1 = stock("BK01", 4),
                     s2 = stock("BK02", 4), x = stock("EX01", 5);

} // namespace

TEST(TableBatchTest, OneServerBatchPassesPushesUnchanged)
{
    BatchFixture f;
    ASSERT_TRUE(
        f.router->subscribeRTableQuoteBatch(1, f.table({a, b}, 1, common::FieldType_Latest, 1, 1))
            .success);
    EXPECT_EQ(f.router->batchShareCount(1), 1u);
    f.push(*f.main, {quote(b, 1), quote(a, 2)});
    EXPECT_EQ(f.tableCodes(), (std::vector<std::string>{"000001", "600000"}));
    EXPECT_EQ(f.subscriber->answers().back().id, 1);
}

TEST(TableBatchTest, UnsortedBatchJoinsInCodeOrderWithEmptyRowsForMissingQuotes)
{
    BatchFixture f;
    ASSERT_TRUE(f.router->subscribeRTableQuoteBatch(1, f.table({s1, a, s2, b})).success);
    EXPECT_EQ(f.router->batchShareCount(1), 2u);
    EXPECT_EQ(f.main->lastCall("subscribeRTableQuoteBatch").codes.size(), 2u);
    f.push(*f.sector, {quote(s2, 20), quote(s1, 10)});
    auto rows = f.subscriber->lastTable();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(f.tableCodes(), (std::vector<std::string>{"BK01", "600000", "BK02", "000001"}));
    EXPECT_EQ(rows[0].latest, 10);
    EXPECT_EQ(rows[1].latest, 0); // not pushed yet: the code alone
    f.push(*f.main, {quote(a, 5), quote(b, 6)});
    rows = f.subscriber->lastTable();
    EXPECT_EQ(rows[1].latest, 5);
    EXPECT_EQ(rows[2].latest, 20);
}

TEST(TableBatchTest, SortedBatchIsSortedAndPaged)
{
    struct Case {
        int order;
        int pageSize, pageIndex;
        std::vector<std::string> codes;
    };
    const Case cases[] = {
        {1, 0, 0, {"BK02", "600000", "BK01", "000001"}}, // order 1: largest first
        {0, 0, 0, {"000001", "BK01", "600000", "BK02"}},
        {1, 2, 1, {"BK01", "000001"}},                   // first page of two skipped
        {1, 4, 1, {"BK02", "600000", "BK01", "000001"}}, // not more quotes than the page: whole
    };
    for (const Case& c : cases) {
        BatchFixture f;
        ASSERT_TRUE(f.router
                        ->subscribeRTableQuoteBatch(1, f.table({a, b, s1, s2}, c.order,
                                                               common::FieldType_Latest, c.pageSize,
                                                               c.pageIndex))
                        .success);
        f.push(*f.main, {quote(a, 30), quote(b, 5)});
        f.push(*f.sector, {quote(s1, 20), quote(s2, 40)});
        EXPECT_EQ(f.tableCodes(), c.codes)
            << "order " << c.order << " page " << c.pageSize << "x" << c.pageIndex;
    }
}

TEST(TableBatchTest, SortOrderTwoOrFieldFortyFourJoinByCodeOrder)
{
    for (auto [order, field] :
         {std::pair{2, common::FieldType_Latest}, std::pair{1, common::FieldType_None}}) {
        BatchFixture f;
        f.router->subscribeRTableQuoteBatch(1, f.table({s1, a}, order, field));
        f.push(*f.main, {quote(a, 1)});
        EXPECT_EQ(f.tableCodes(), (std::vector<std::string>{"BK01", "600000"}));
    }
}

TEST(TableBatchTest, PartlySubscribedBatchReportsTheCodesAndStillJoinsRealRows)
{
    BatchFixture f;
    f.extend->disconnect();                    // nobody serves EX now
    common::CodeID other = stock("900001", 3); // BJ: no server at all
    auto result = f.router->subscribeRTableQuoteBatch(1, f.table({a, x, s1, other}));
    EXPECT_FALSE(result.success);
    // EX01 has a server, down for now: it waits for it and is not reported.
    EXPECT_EQ(result.message, "部分代码行情订阅失败：900001.BJ,");
    EXPECT_EQ(f.router->batchShareCount(1), 2u);
    EXPECT_EQ(f.router->waitingForResubscribe(), 1u);
    f.push(*f.main, {quote(a, 7)});
    auto rows = f.subscriber->lastTable();
    ASSERT_EQ(rows.size(), 2u); // the subscribed codes, never an empty list
    EXPECT_EQ(rows[0].latest, 7);
    EXPECT_EQ(rows[1].code, s1);
    EXPECT_TRUE(f.router->unsubscribeRTableQuoteBatch(1).success);
}

TEST(TableBatchTest, CodesRefusedByOneServerGoToTheNext)
{
    BatchFixture f;
    auto second = f.addServer(5, {0, 1, 6}); // a later main server
    f.directory->release();
    f.start();
    f.router = std::make_shared<RealTimeQuote>(f.source());
    f.main->refuse = true;
    ASSERT_TRUE(f.router->subscribeRTableQuoteBatch(1, f.table({a, b})).success);
    EXPECT_EQ(second->lastCall("subscribeRTableQuoteBatch").codes.size(), 2u);
    EXPECT_EQ(f.router->batchShareCount(1), 1u);
    f.push(*second, {quote(a, 1), quote(b, 2)});
    EXPECT_EQ(f.subscriber->lastTable().size(), 2u);
}

TEST(TableBatchTest, EndingABatchEndsEveryShare)
{
    BatchFixture f;
    f.router->subscribeRTableQuoteBatch(1, f.table({a, s1}));
    const int mainShare = f.main->lastCall("subscribeRTableQuoteBatch").id;
    EXPECT_TRUE(f.router->unsubscribeRTableQuoteBatch(1).success);
    EXPECT_TRUE(f.main->activeIds().empty());
    EXPECT_TRUE(f.sector->activeIds().empty());
    EXPECT_EQ(f.router->unsubscribeRTableQuoteBatch(1).message, "找不到指定的ID!");
    f.router->onRealTimeQuoteTable(mainShare, common::Result::ok(), {quote(a, 1)});
    EXPECT_EQ(f.subscriber->count(), 0u);
    EXPECT_TRUE(f.router->subscribeRTableQuoteBatch(3, f.table({})).success);
    EXPECT_EQ(f.router->batchShareCount(3), 0u);
}

TEST(TableBatchTest, ReconnectOfTheOnlyServerResubscribesTheWholeBatch)
{
    BatchFixture f;
    f.router->subscribeRTableQuoteBatch(1, f.table({a, b}));
    const int oldShare = f.main->lastCall("subscribeRTableQuoteBatch").id;
    f.router->onStatus(common::StatusType_AutoReconnectDone, common::Result::ok(), 0);
    auto renewed = f.main->lastCall("subscribeRTableQuoteBatch");
    EXPECT_NE(renewed.id, oldShare);
    EXPECT_EQ(renewed.codes.size(), 2u);
    EXPECT_EQ(f.main->activeIds(), (std::set<int>{renewed.id}));
    f.push(*f.main, {quote(a, 1)});
    EXPECT_EQ(f.subscriber->answers().back().id, 1);
}

TEST(TableBatchTest, ReconnectOfOneServerKeepsTheOtherServersCodes)
{
    BatchFixture f;
    f.router->subscribeRTableQuoteBatch(1, f.table({a, s1, b, s2}));
    const int sectorShare = f.sector->lastCall("subscribeRTableQuoteBatch").id;
    f.router->onStatus(common::StatusType_AutoReconnectDone, common::Result::ok(), 0);
    EXPECT_EQ(f.sector->activeIds(), (std::set<int>{sectorShare})); // untouched
    EXPECT_EQ(f.router->batchShareCount(1), 2u);
    f.push(*f.main, {quote(a, 1), quote(b, 2)});
    EXPECT_EQ(f.tableCodes(), (std::vector<std::string>{"600000", "BK01", "000001", "BK02"}));
}

TEST(TableBatchTest, BatchCodesThatFindNoServerAfterAReconnectAreRetried)
{
    BatchFixture f;
    f.router->subscribeRTableQuoteBatch(1, f.table({a, s1}));
    f.main->refuse = true;
    f.router->onStatus(common::StatusType_AutoReconnectDone, common::Result::ok(), 0);
    EXPECT_EQ(f.router->waitingForResubscribe(), 1u);
    f.main->refuse = false;
    f.router->onStatus(common::StatusType_Connect, common::Result::ok(), 0);
    EXPECT_EQ(f.router->waitingForResubscribe(), 0u);
    EXPECT_EQ(f.router->batchShareCount(1), 2u);
}

// A table made while its server is still coming up (connected but not logged in, or not
// connected yet) is held under its id and sent once the server is up.
TEST(TableBatchTest, ABatchMadeBeforeItsServerIsUpIsSentWhenTheServerIsReady)
{
    struct Case {
        const char* what;
        std::function<void(BatchFixture&)> down, up;
    };
    const Case cases[] = {
        {"connected, not logged in", [](BatchFixture& f) { f.main->ready = false; },
         [](BatchFixture& f) {
             f.main->ready = true;
             f.main->emitStatus(common::StatusType_Ready, common::Result::ok());
         }},
        {"not connected", [](BatchFixture& f) { f.main->setConnected(false); },
         [](BatchFixture& f) { f.runCheck(); }}, // the directory connects it (status 7)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BatchFixture f;
        c.down(f);
        const auto result =
            f.router->subscribeRTableQuoteBatch(1, f.table({a, b}, 1, common::FieldType_Latest));
        EXPECT_TRUE(result.success) << result.message;
        EXPECT_EQ(f.router->batchShareCount(1), 0u);
        EXPECT_EQ(f.router->waitingForResubscribe(), 2u);
        c.up(f);
        EXPECT_EQ(f.router->waitingForResubscribe(), 0u);
        ASSERT_EQ(f.router->batchShareCount(1), 1u);
        EXPECT_EQ(f.main->lastCall("subscribeRTableQuoteBatch").codes, (std::vector{a, b}));
        f.push(*f.main, {quote(b, 2), quote(a, 1)});
        ASSERT_EQ(f.subscriber->count(), 1u);
        EXPECT_EQ(f.subscriber->answers().back().id, 1);
        EXPECT_EQ(f.tableCodes(), (std::vector<std::string>{"000001", "600000"}));
        EXPECT_TRUE(f.router->unsubscribeRTableQuoteBatch(1).success);
        EXPECT_TRUE(f.main->activeIds().empty());
    }
}

TEST(TableBatchTest, APartlyRefusedBatchKeepsItsIdAndTheRefusedCodesFollowWhenReady)
{
    BatchFixture f;
    f.main->ready = false;
    ASSERT_TRUE(f.router->subscribeRTableQuoteBatch(1, f.table({a, s1})).success);
    EXPECT_EQ(f.router->batchShareCount(1), 1u); // the sector server's share
    f.push(*f.sector, {quote(s1, 10)});
    ASSERT_EQ(f.subscriber->count(), 1u);
    EXPECT_EQ(f.subscriber->answers().back().id, 1);

    f.main->ready = true;
    f.main->emitStatus(common::StatusType_Ready, common::Result::ok());
    EXPECT_EQ(f.router->batchShareCount(1), 2u);
    f.push(*f.main, {quote(a, 5)});
    EXPECT_EQ(f.subscriber->answers().back().id, 1);
    EXPECT_EQ(f.tableCodes(), (std::vector<std::string>{"600000", "BK01"}));

    // Ending the id ends every share: nothing stays subscribed for a forgotten id.
    EXPECT_TRUE(f.router->unsubscribeRTableQuoteBatch(1).success);
    EXPECT_TRUE(f.main->activeIds().empty());
    EXPECT_TRUE(f.sector->activeIds().empty());
}

// Codes that no server serves, or that a logged-in server refuses, are reported and not kept:
// no later notice sends them. A refusal is logged as a failure; codes of a market no server
// carries are what the servers offer, logged at the info level.
TEST(TableBatchTest, CodesNoServerServesAreReportedAndNotKept)
{
    const common::CodeID bj = stock("900001", 3);
    struct Case {
        const char* what;
        std::vector<common::CodeID> codes;
        bool mainReady, mainRefuses;
        std::string message;
        size_t waiting;
        const char* level;
    };
    const Case cases[] = {
        {"a market without a server", {bj}, true, false, "部分代码行情订阅失败：900001.BJ,", 0, " INFO  "},
        {"refused by a logged-in server", {a}, true, true, "部分代码行情订阅失败：600000.SH,", 0, " ERROR "},
        {"beside a code whose server is not ready", {a, bj}, false, false,
         "部分代码行情订阅失败：900001.BJ,", 1, " INFO  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BatchFixture f;
        f.main->ready = c.mainReady;
        f.main->refuse = c.mainRefuses;
        LogCapture logs;
        const auto result = f.router->subscribeRTableQuoteBatch(1, f.table(c.codes));
        EXPECT_FALSE(result.success);
        EXPECT_EQ(result.message, c.message);
        // The log's line of the batch (the file is UTF-8; its function name is plain text).
        const std::string logged = logs.text();
        const size_t at = logged.find("RealTimeQuote::subscribeRTableQuoteBatch");
        ASSERT_NE(at, std::string::npos) << logged;
        const size_t begin = logged.rfind('\n', at) == std::string::npos ? 0 : logged.rfind('\n', at) + 1;
        const std::string line = logged.substr(begin, logged.find('\n', at) - begin);
        EXPECT_NE(line.find(c.level), std::string::npos) << line;
        EXPECT_EQ(f.router->waitingForResubscribe(), c.waiting);
        const size_t sent = f.main->calls("subscribeRTableQuoteBatch").size();
        f.main->ready = true;
        f.main->emitStatus(common::StatusType_Ready, common::Result::ok());
        EXPECT_EQ(f.main->calls("subscribeRTableQuoteBatch").size(), sent + c.waiting);
        EXPECT_EQ(f.router->waitingForResubscribe(), 0u);
        if (c.waiting == 0) {
            EXPECT_EQ(f.router->unsubscribeRTableQuoteBatch(1).message, "找不到指定的ID!");
            continue;
        }
        // The codes held are the caller's under its id until it ends them.
        f.push(*f.main, {quote(a, 1)});
        EXPECT_EQ(f.subscriber->answers().back().id, 1);
        EXPECT_TRUE(f.router->unsubscribeRTableQuoteBatch(1).success);
        EXPECT_TRUE(f.main->activeIds().empty());
    }
}

TEST(AfterHoursBatchTest, SplitAcrossServersAndPassedOnShareByShare)
{
    BatchFixture f;
    common::AfterHoursQuoteSubscribe subscribe;
    subscribe.codes = {a, s1};
    subscribe.callBacker = f.subscriber;
    ASSERT_TRUE(f.router->subscribeAfterHoursQuote(1, subscribe).success);
    auto share = f.sector->lastCall("subscribeAfterHours");
    f.router->onRealTimeAfterHours(share.id, common::Result::ok(), {{}, {}});
    auto answers = f.subscriber->answers();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].id, 1);
    EXPECT_EQ(answers[0].size, 2u);
    EXPECT_TRUE(f.router->unsubscribeAfterHoursQuote(1).success);
    EXPECT_TRUE(f.sector->activeIds().empty());
    EXPECT_EQ(f.router->unsubscribeAfterHoursQuote(1).message, "找不到指定的ID!");
}

TEST(AfterHoursBatchTest, RefusedShareIsNotOfferedElsewhere)
{
    BatchFixture f;
    f.main->refuse = true;
    common::AfterHoursQuoteSubscribe subscribe;
    subscribe.codes = {a, s1};
    subscribe.callBacker = f.subscriber;
    auto result = f.router->subscribeAfterHoursQuote(1, subscribe);
    EXPECT_EQ(result.message, "部分代码行情订阅失败！");
    EXPECT_EQ(f.router->batchShareCount(1), 1u);

    common::AfterHoursQuoteSubscribe unserved;
    unserved.codes = {stock("900001", 3)};
    unserved.callBacker = f.subscriber;
    EXPECT_EQ(f.router->subscribeAfterHoursQuote(3, unserved).message,
              "部分代码行情订阅失败：900001.BJ,");
}

// After-hours quotes asked for while their server is still coming up wait under the caller's
// id like quote tables; codes no server serves are reported and not kept.
TEST(AfterHoursBatchTest, CodesWhoseServerIsNotUpYetWaitForIt)
{
    const common::CodeID bj = stock("900001", 3);
    struct Case {
        const char* what;
        std::function<void(BatchFixture&)> down, up;
        std::vector<common::CodeID> codes;
        std::string message; // empty: success
    };
    auto loggedIn = [](BatchFixture& f) {
        f.main->ready = true;
        f.main->emitStatus(common::StatusType_Ready, common::Result::ok());
    };
    const Case cases[] = {
        {"connected, not logged in", [](BatchFixture& f) { f.main->ready = false; }, loggedIn,
         {a, b}, ""},
        {"not connected", [](BatchFixture& f) { f.main->setConnected(false); },
         [](BatchFixture& f) { f.runCheck(); }, {a, b}, ""},
        {"beside a code without a server", [](BatchFixture& f) { f.main->ready = false; },
         loggedIn, {a, bj, b}, "部分代码行情订阅失败：900001.BJ,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BatchFixture f;
        c.down(f);
        common::AfterHoursQuoteSubscribe subscribe;
        subscribe.codes = c.codes;
        subscribe.callBacker = f.subscriber;
        const auto result = f.router->subscribeAfterHoursQuote(1, subscribe);
        EXPECT_EQ(result.success, c.message.empty()) << result.message;
        EXPECT_EQ(result.message, c.message.empty() ? "成功" : c.message);
        EXPECT_EQ(f.router->batchShareCount(1), 0u);
        EXPECT_EQ(f.router->waitingForResubscribe(), 2u);
        c.up(f);
        EXPECT_EQ(f.router->waitingForResubscribe(), 0u);
        ASSERT_EQ(f.router->batchShareCount(1), 1u);
        const auto share = f.main->lastCall("subscribeAfterHours");
        EXPECT_EQ(share.codes, (std::vector{a, b}));
        f.router->onRealTimeAfterHours(share.id, common::Result::ok(), {{}, {}});
        ASSERT_EQ(f.subscriber->count(), 1u);
        EXPECT_EQ(f.subscriber->answers()[0].id, 1);
        EXPECT_TRUE(f.router->unsubscribeAfterHoursQuote(1).success);
        EXPECT_TRUE(f.main->activeIds().empty());
    }
}
