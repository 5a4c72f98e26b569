// The push peer's watch notices (盯盘) follow the demo market the quote peer serves: at each
// moment of the market clock they name the stock that moved most over the five minutes before,
// in its direction and by its move; before the session's first minute nothing is pushed for them.
#include "PushPeer.h"
#include "WebPeer.h"
#include "common/Convert.h"
#include "common/HttpHelper.h"
#include "common/JsonText.h"
#include "peerkit/HttpPeer.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <set>

// A namespace of its own: the program compiles in unity batches (cmake/CompileSpeed.cmake).
namespace pushnoticestest {

namespace {

constexpr uint64_t k0930 = 1717551000000ull; // 2024-06-05 09:30:00 Beijing (a Wednesday)
constexpr uint64_t kMinute = 60000;

// A moment that many session minutes after the open (the lunch break skipped).
uint64_t sessionMoment(int minutes)
{
    return k0930 + uint64_t(minutes <= 120 ? minutes : minutes + 90) * kMinute;
}

// The notice's texts as the client reads them (GBK), from the body's UTF-8 JSON.
struct Read {
    int column = 0;
    std::string title, content, security, url;
};
Read readBody(const std::string& body)
{
    Json::Value root;
    Read read;
    if (!common::parseJsonText(body, root) || !root["data"].isObject())
        return read;
    const Json::Value& data = root["data"];
    read.column = data["columnId"].asInt();
    read.title = Convert::utf8_2_gbk(data["title"].asString());
    read.content = Convert::utf8_2_gbk(data["content"].asString());
    read.security = data["stockExchangeCode"].asString();
    read.url = data["url"].asString();
    return read;
}

// A stock's move in percent over the five minutes before `minutes` of the session, from the
// closes of its minute bars as the quote peer serves them (the previous close before the sixth
// minute).
double fiveMinuteMove(const peermarket::PeerMarket& market, const peermarket::Security& stock,
                      int minutes)
{
    const std::vector<peermarket::Bar> bars = market.minuteBars(stock, minutes);
    const double latest = bars.back().close;
    const double before = minutes > 5 ? bars[size_t(minutes - 6)].close : stock.previousClose;
    return (latest - before) / before * 100;
}

std::string percentText(double percent)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f%%", std::fabs(percent));
    return text;
}

struct PushRun {
    PushRun()
    {
        peerpush::PushPeerOptions options;
        options.clock = [this] { return now.load(); };
        service = std::make_shared<peerpush::PushPeerService>(options);
    }
    std::atomic<uint64_t> now{sessionMoment(60)};
    std::shared_ptr<peerpush::PushPeerService> service;
    const peermarket::PeerMarket market{peermarket::kDemoMarketSeed, 20240605};
};

} // namespace

// Through the session the watch notice names the A-share stock whose price moved most in the
// last five minutes, rising (快速拉升, 涨幅) or falling (快速下跌, 跌幅), with that move; both
// directions come in a day.
TEST(PushNoticesTest, TheWatchNoticeNamesTheStockThatMovedMostInTheLastFiveMinutes)
{
    PushRun run;
    ASSERT_EQ(run.service->market().tradingDate(), 20240605u);
    std::set<bool> directions;
    for (int minutes : {1, 5, 6, 30, 60, 119, 120, 121, 150, 200, 239, 240}) {
        run.now = sessionMoment(minutes);
        const Read notice = readBody(run.service->noticeBody(4));
        ASSERT_EQ(notice.column, 15) << minutes;
        const peermarket::Security* named = run.market.find(notice.security);
        ASSERT_NE(named, nullptr) << minutes << ": " << notice.security;
        const double move = fiveMinuteMove(run.market, *named, minutes);
        ASSERT_NE(move, 0) << minutes;
        const bool up = move > 0;
        directions.insert(up);
        EXPECT_EQ(notice.title, "盯盘：" + named->name + (up ? " 快速拉升" : " 快速下跌"))
            << minutes;
        EXPECT_EQ(notice.content, named->name + "(" + named->code + ") 5 分钟" +
                                      (up ? "涨幅 " : "跌幅 ") + percentText(move))
            << minutes;
        // No other A share moved more.
        for (const peermarket::Security& other : run.market.securities()) {
            if (other.kind == peermarket::Stock && !other.bShare()) {
                ASSERT_LE(std::fabs(fiveMinuteMove(run.market, other, minutes)),
                          std::fabs(move) + 1e-9)
                    << minutes << ": " << other.key() << " moved more than " << named->key();
            }
        }
        EXPECT_NE(notice.url.find("/notice/4?minute=" + std::to_string(minutes)), std::string::npos)
            << notice.url;
    }
    EXPECT_EQ(directions.size(), 2u) << "the notices of a day all went one way";

    // The lunch break: the moves up to the morning's last minute.
    run.now = sessionMoment(120);
    const std::string morning = readBody(run.service->noticeBody(4)).title;
    run.now = sessionMoment(120) + 30 * kMinute;
    EXPECT_EQ(readBody(run.service->noticeBody(4)).title, morning);
}

// The decision warning (column 29, no page) names 600519.SH first and another stock of the market
// each turn after, so it never comes back word for word turn after turn.
TEST(PushNoticesTest, TheDecisionWarningNamesAnotherStockEachTurn)
{
    PushRun run;
    run.now = sessionMoment(60);
    std::set<std::string> texts;
    for (int turn = 0; turn < 4; ++turn) {
        const Read notice = readBody(run.service->noticeBody(3 + 6 * turn));
        ASSERT_EQ(notice.column, 29) << turn;
        EXPECT_TRUE(notice.url.empty()) << turn;
        const peermarket::Security* named = run.market.find(notice.security);
        ASSERT_NE(named, nullptr) << notice.security;
        if (turn == 0)
            EXPECT_EQ(notice.security, "600519.SH");
        EXPECT_EQ(notice.content, named->name + "(" + named->code + ") 成交放大，突破前高");
        texts.insert(notice.content);
    }
    EXPECT_EQ(texts.size(), 4u);
}

// Before the session (the call auction at 09:20) no stock has moved: no watch notice is pushed,
// the others of the turn are.
TEST(PushNoticesTest, BeforeTheFirstMinuteThereIsNoWatchNotice)
{
    PushRun run;
    run.now = k0930 - 10 * kMinute;
    EXPECT_EQ(run.service->noticeBody(4), "");
    for (int n : {0, 1, 2, 3, 5})
        EXPECT_FALSE(readBody(run.service->noticeBody(n)).title.empty()) << n;
}

// The notice's page on the web peer reads as the notice did at the minute it was pushed, however
// the market has moved since.
TEST(PushNoticesTest, TheWatchNoticesPageShowsTheMoveItWasPushedFor)
{
    PushRun run;
    run.now = sessionMoment(37);
    const Read pushed = readBody(run.service->noticeBody(4));
    peerkit::HttpPeer peer;
    peerweb::WebPeerOptions options;
    options.clock = [] { return sessionMoment(180); };
    peerweb::setupWebPeer(peer, options);
    ASSERT_TRUE(peer.start().success);
    auto page = [&](const std::string& path) {
        HttpHelper client;
        std::string reply;
        return client.get(peer.baseUrl() + path, reply) ? Convert::utf8_2_gbk(reply)
                                                        : std::string();
    };
    const std::string then = page("/notice/4?minute=37");
    EXPECT_NE(then.find("<h1>" + pushed.title + "</h1><p>" + pushed.content + "</p>"),
              std::string::npos)
        << then;
    run.now = sessionMoment(180);
    const Read now = readBody(run.service->noticeBody(4));
    ASSERT_NE(now.content, pushed.content);
    EXPECT_NE(page("/notice/4").find("<p>" + now.content + "</p>"), std::string::npos);
    EXPECT_NE(page("/notice/4?minute=x").find("<p>" + now.content + "</p>"), std::string::npos);
}

} // namespace pushnoticestest
