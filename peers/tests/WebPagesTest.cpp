// The web peer's pages name, price and classify securities as the quote peer does: F10, the
// home page, 研报分析 and 龙虎榜 tables and the news articles, all from the one generated market.
#include "BaseDataPeer.h"
#include "InfoPeer.h"
#include "PushPeer.h"
#include "WebPeer.h"
#include "common/Convert.h"
#include "common/HttpHelper.h"
#include "peerkit/HttpPeer.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

#include <unistd.h>

// A namespace of its own: the program compiles in unity batches (cmake/CompileSpeed.cmake).
namespace webpagestest {

namespace {

constexpr uint64_t k1030 = 1717554600000ull; // 2024-06-05 10:30:00 Beijing

struct WebRun {
    WebRun()
    {
        peerweb::WebPeerOptions options;
        options.clock = [] { return k1030; };
        peerweb::setupWebPeer(peer, options);
        started = peer.start().success;
    }
    // The page as GBK text ("" when it is not served).
    std::string page(const std::string& path)
    {
        HttpHelper client;
        std::string reply;
        return client.get(peer.baseUrl() + path, reply) ? Convert::utf8_2_gbk(reply) : std::string();
    }
    peerkit::HttpPeer peer;
    bool started = false;
    const peermarket::PeerMarket market{peermarket::kDemoMarketSeed, 20240605};
};

std::string fixed(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

size_t count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// The client asks for a Shanghai index's F10 by its F10 code: the page shows that index, by its
// code and name, with its level.
TEST(WebPagesTest, AnIndexsF10ShowsTheIndex)
{
    WebRun run;
    ASSERT_TRUE(run.started);
    const struct {
        const char* f10Code;
        const char* key;
    } cases[] = {{"1A0001", "000001.SH"}, {"1B0300", "000300.SH"}, {"1B0016", "000016.SH"}, {"399001", "399001.SZ"},
                 {"399006", "399006.SZ"}};
    for (const auto& c : cases) {
        const peermarket::Security& index = *run.market.find(c.key);
        const std::string f10 = run.page(std::string("/f10/") + c.f10Code + "/");
        EXPECT_NE(f10.find("<title>F10 " + index.code + " " + index.name + "</title>"), std::string::npos)
            << c.f10Code << "\n" << f10.substr(0, 300);
        EXPECT_NE(f10.find("<h1 id=\"code\">" + index.code + " " + index.name + " 指数资料 F10</h1>"), std::string::npos)
            << c.f10Code;
        EXPECT_EQ(f10.find(c.f10Code[0] == '1' ? c.f10Code : "没有收录"), std::string::npos)
            << "no internal code, no missing page: " << c.f10Code;
        EXPECT_EQ(f10.find("没有收录"), std::string::npos) << c.f10Code;
        const auto quote = run.market.snapshot(index, 60);
        EXPECT_NE(f10.find("<span id=\"price\">" + fixed(quote.latest) + "</span>"), std::string::npos) << c.f10Code;
    }
    // 000001 alone is the Shenzhen stock, not the Shanghai index.
    const std::string stock = run.page("/f10/000001/");
    EXPECT_NE(stock.find(run.market.find("000001.SZ")->name), std::string::npos);
    EXPECT_EQ(stock.find("指数资料"), std::string::npos);
}

TEST(WebPagesTest, F10AndTheHomePageUseTheMarketsNamesIndustriesAndFigures)
{
    WebRun run;
    ASSERT_TRUE(run.started);
    for (const char* key : {"600000.SH", "000001.SZ", "600519.SH"}) {
        const peermarket::Security& security = *run.market.find(key);
        const std::string f10 = run.page("/f10/" + security.code + "/");
        ASSERT_FALSE(f10.empty()) << key;
        EXPECT_NE(f10.find("<title>F10 " + security.code + "</title>"), std::string::npos);
        EXPECT_NE(f10.find(security.name), std::string::npos) << key;
        const std::string industry = run.market.securities()[size_t(security.sectors.front())].name;
        EXPECT_NE(f10.find("<span id=\"industry\">" + industry + "</span>"), std::string::npos) << key;
        EXPECT_EQ(f10.find("演示行业"), std::string::npos);
        const auto quote = run.market.snapshot(security, 60);
        EXPECT_NE(f10.find("<span id=\"price\">" + fixed(quote.latest) + "</span>"), std::string::npos) << key;
        // The quote's ratios and the reported figures the stock page's 深度数据 shows.
        const auto figures = peermarket::reportedFigures(security);
        EXPECT_NEAR(quote.peRatio, quote.latest / figures.eps, 1e-9);
        EXPECT_NE(f10.find("<td>市盈率</td><td>" + fixed(quote.peRatio) + "</td>"), std::string::npos) << key;
        EXPECT_NE(f10.find("<td>每股收益</td><td>" + fixed(figures.eps) + " 元</td>"), std::string::npos) << key;
    }
    // A code the market lacks: the page says so, under the code.
    // (1B0018 would be the Shanghai index 000018, which the demo market does not list.)
    const std::string missing = run.page("/f10/1B0018/");
    EXPECT_NE(missing.find("<title>F10 1B0018</title>"), std::string::npos);
    EXPECT_NE(missing.find("没有收录"), std::string::npos);
    EXPECT_TRUE(run.page("/f10/..%2F/").empty());

    const std::string home = run.page("/web/kwohomePage3");
    EXPECT_NE(home.find(run.market.find("600000.SH")->name + " 600000"), std::string::npos);
    EXPECT_NE(home.find(run.market.find("000001.SZ")->name + " 000001"), std::string::npos);
    // The push server's notices name the market's securities; their pages are here.
    const std::string notice = run.page("/notice/4");
    const peerpush::PushNotice watch = peerpush::pushNotice(4, run.market, 60); // 10:30
    ASSERT_FALSE(watch.title.empty());
    EXPECT_NE(notice.find("<h1>" + watch.title + "</h1><p>" + watch.content + "</p>"),
              std::string::npos)
        << notice;
    EXPECT_NE(run.page("/notice/3").find(run.market.find("600519.SH")->name + "(600519)"), std::string::npos);
    EXPECT_TRUE(run.page("/notice/x").empty());
    for (const char* path : {"/web/kwohomePage3", "/web/sse.html", "/web/tools.html", "/notice/3", "/notice/4"})
        EXPECT_EQ(run.page(path).find("浦发银行"), std::string::npos) << path << ": a name the market does not have";
}

TEST(WebPagesTest, ReportAndRankPagesCarryTablesOfTheMarket)
{
    WebRun run;
    ASSERT_TRUE(run.started);
    const std::string report = run.page("/web/report");
    EXPECT_EQ(report.find("演示页面"), std::string::npos);
    EXPECT_EQ(count(report, "<tr>"), 21u) << "a head and 20 stocks";
    // Each row: code, name, industry, rating, price, target as the market has them.
    size_t rows = 0;
    for (const auto& security : run.market.securities()) {
        if (security.kind != peermarket::Stock)
            continue;
        const std::string cells = "<tr><td>" + security.code + "</td><td>" + security.name + "</td><td>" +
                                  run.market.securities()[size_t(security.sectors.front())].name + "</td>";
        if (report.find(cells) == std::string::npos)
            continue;
        ++rows;
        const size_t at = report.find(cells);
        EXPECT_NE(report.find("<td>" + fixed(run.market.snapshot(security, 60).latest) + "</td>", at), std::string::npos);
    }
    EXPECT_EQ(rows, 20u);

    // The tool bar's 活动 has a page of its own, not the live page.
    const std::string activity = run.page("/web/activity");
    EXPECT_NE(activity.find("<h1>活动</h1>"), std::string::npos);
    EXPECT_EQ(activity.find("股市直播"), std::string::npos);

    const std::string rank = run.page("/web/lhRank");
    EXPECT_EQ(rank.find("演示页面"), std::string::npos);
    size_t listed = 0, found = 0;
    for (const auto& security : run.market.securities()) {
        if (security.kind != peermarket::Stock)
            continue;
        const auto& days = run.market.dailyBars(security);
        const double change = (days.back().close / days[days.size() - 2].close - 1) * 100;
        const bool onList = std::fabs(change) >= 7 || days.back().turnoverRate >= 20;
        listed += onList;
        const bool shown = rank.find("<tr><td>" + security.code + "</td><td>" + security.name + "</td>") != std::string::npos;
        found += shown;
        if (shown) {
            EXPECT_TRUE(onList) << security.code << " " << change;
        }
    }
    ASSERT_GT(listed, 0u);
    EXPECT_EQ(found, std::min<size_t>(listed, 30));
    EXPECT_NE(rank.find("上榜个股 " + std::to_string(listed) + " 只"), std::string::npos);
}

TEST(WebPagesTest, MainForcePageListsTheStockPagesFlowsRankedByTheThreeDayNet)
{
    WebRun run;
    ASSERT_TRUE(run.started);
    const std::string page = run.page("/web/zlzz");
    EXPECT_EQ(page.find("演示页面"), std::string::npos);
    EXPECT_EQ(count(page, "<tr>"), 31u) << "a head and 30 stocks";
    // The stock page's 主力跟踪 tab reads the base-data peer's reply; the page shows the same
    // flows in 万元, and no stock left out has a larger 3-day net than the last one shown.
    peerkit::HttpPeer base;
    peerbasedata::BaseDataPeerOptions options;
    options.clock = [] { return k1030; };
    const auto service = peerbasedata::setupBaseDataPeer(base, options);
    auto flows = [&](const peermarket::Security& security) {
        Json::Value reply;
        Json::Reader().parse(service->mainForceInformation(security.key()), reply);
        return reply["data"];
    };
    std::vector<std::pair<size_t, double>> rows; // place on the page, 3-day net
    double smallestShown = 1e300, largestLeft = -1e300;
    for (const auto& security : run.market.securities()) {
        if (security.kind != peermarket::Stock)
            continue;
        const Json::Value data = flows(security);
        ASSERT_TRUE(data.isObject()) << security.code;
        const double net3 = data["capital_net_inflow_3"].asDouble();
        const size_t at = page.find("<tr><td>" + security.code + "</td><td>" + security.name + "</td><td>" +
                                    run.market.securities()[size_t(security.sectors.front())].name + "</td>");
        if (at == std::string::npos) {
            largestLeft = std::max(largestLeft, net3);
            continue;
        }
        rows.emplace_back(at, net3);
        smallestShown = std::min(smallestShown, net3);
        const std::string cells = page.substr(at, page.find("</tr>", at) - at);
        for (const char* key : {"capital_inflow_3", "capital_outflow_3", "capital_net_inflow_3",
                                "capital_net_inflow_5", "capital_net_inflow_10"})
            EXPECT_NE(cells.find(">" + fixed(data[key].asDouble() / 10000) + "<"), std::string::npos)
                << security.code << " " << key << ": " << cells;
    }
    EXPECT_EQ(rows.size(), 30u);
    std::sort(rows.begin(), rows.end());
    for (size_t i = 1; i < rows.size(); ++i)
        EXPECT_GE(rows[i - 1].second, rows[i].second) << "row " << i << ": the largest 3-day net first";
    EXPECT_GE(smallestShown, largestLeft);
}

TEST(WebPagesTest, NewsAreVariedAndTheirLinksOpenTheirArticles)
{
    WebRun run;
    ASSERT_TRUE(run.started);
    const std::string host = run.peer.baseUrl().substr(7);
    std::set<std::string> titles;
    for (const char* path : {peerinfo::kHotspotPath, peerinfo::kBriefPath, peerinfo::kWatchNewsPath}) {
        const auto entries = peerinfo::InfoService::newsEntries(run.market, path, host);
        ASSERT_EQ(entries.size(), 12u);
        std::set<std::string> kinds; // a title without the stock's name
        for (const auto& entry : entries) {
            titles.insert(entry.title);
            const peermarket::Security* security = nullptr;
            for (const auto& s : run.market.securities())
                if (s.code == entry.secCode && s.kind == peermarket::Stock)
                    security = &s;
            ASSERT_NE(security, nullptr);
            std::string kind = entry.title;
            for (size_t at; (at = kind.find(security->name)) != std::string::npos;)
                kind.erase(at, security->name.size());
            kinds.insert(kind.substr(0, 8));
            EXPECT_EQ(entry.releaseTime.substr(0, 10), "2024-06-05");
            const std::string article = run.page(entry.link.substr(entry.link.find("/news/")));
            EXPECT_NE(article.find("<h1>" + entry.title + "</h1>"), std::string::npos) << entry.link;
        }
        EXPECT_GE(kinds.size(), 4u) << path << ": items of several kinds";
        for (size_t i = 1; i < entries.size(); ++i) // newest first (15:17 came after 10:24)
            EXPECT_LT(entries[i].releaseTime, entries[i - 1].releaseTime) << path << " " << i;
    }
    EXPECT_GE(titles.size(), 30u) << "no sentence over and over";
    EXPECT_TRUE(run.page("/news/999999?id=1").empty());
}

// The home page's 看资讯 buttons open "{Base}/news1" (要闻) and "{Base}/news2" (公告): lists
// whose every line opens its article (both were the peer's "no such route").
TEST(WebPagesTest, TheHomePagesNewsAndNoticeListsOpenTheirArticles)
{
    WebRun run;
    ASSERT_TRUE(run.started);
    for (const char* path : {"/web/news1", "/web/news2"}) {
        SCOPED_TRACE(path);
        const std::string text = run.page(path);
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(count(text, "<li>"), 12u);
        size_t links = 0;
        for (size_t at = text.find("<a href=\""); at != std::string::npos; at = text.find("<a href=\"", at + 1)) {
            const size_t start = at + 9, end = text.find('"', start);
            const size_t titleStart = text.find('>', end) + 1;
            const std::string title = text.substr(titleStart, text.find("</a>", titleStart) - titleStart);
            const std::string article = run.page(text.substr(start, end - start));
            EXPECT_NE(article.find("<h1>" + title + "</h1>"), std::string::npos) << text.substr(start, end - start);
            ++links;
        }
        EXPECT_EQ(links, 12u);
    }
}

} // namespace

// The help menu's entries open "{Base}/<key>" in the quote browser (the shipped menu's keys
// help_v3 ... help4_v3): each is a page of its own, not the peer's "no such route".
TEST(WebPagesTest, TheHelpMenusPagesAreServedWithTheirContent)
{
    WebRun run;
    ASSERT_TRUE(run.started);
    const struct {
        const char* path;
        const char* title;
        const char* text;
    } pages[] = {
        {"/web/help_v3", "操作手册", "键盘精灵"},
        {"/web/help2_v3", "风险提示", "投资需谨慎"},
        {"/web/help3_v3", "免责声明", "不承担责任"},
        {"/web/help4_v3", "致用户书", "尊敬的用户"},
        {"/web/help2_v4", "风险提示", "投资需谨慎"},
    };
    for (const auto& page : pages) {
        SCOPED_TRACE(page.path);
        const std::string text = run.page(page.path);
        EXPECT_NE(text.find(std::string("<title>") + page.title + "</title>"), std::string::npos) << text;
        EXPECT_NE(text.find(page.text), std::string::npos);
    }
}

// The 浏览器 button shows the home page in the embedded browser window, whose pages reach the
// client through window.external; the quote browser gives them the page function ChangeCode.
// Each link opens its security in either, with the legacy market type of the security's own
// exchange (0x1101 class for Shanghai, 0x1201 for Shenzhen A shares).
TEST(WebPagesTest, TheHomePagesLinksOpenTheirSecuritiesInEitherBrowser)
{
    WebRun run;
    ASSERT_TRUE(run.started);
    const std::string home = run.page("/web/kwohomePage3");
    const struct {
        const char* code;
        const char* key;
        unsigned exchange;
    } links[] = {{"600000", "600000.SH", 0x100u}, {"000001", "000001.SZ", 0x200u}};
    for (const auto& link : links) {
        SCOPED_TRACE(link.code);
        const std::string external = std::string("window.external.ChangeCode('") + link.code + "', ";
        const size_t at = home.find(external);
        ASSERT_NE(at, std::string::npos) << home;
        const unsigned type = unsigned(std::atoi(home.c_str() + at + external.size()));
        EXPECT_EQ(type & 0xF000u, 0x1000u) << type;
        EXPECT_EQ(type & 0x0F00u, link.exchange) << type;
        EXPECT_NE(home.find(" ChangeCode('" + std::string(link.code) + "', " + std::to_string(type) + ")"),
                  std::string::npos)
            << "the quote browser's page function with the same type";
        EXPECT_NE(home.find(run.market.find(link.key)->name + " " + link.code), std::string::npos);
    }
}

// The home page's left tool bar opens "{Base}/<option>" in the quote browser for each of its ten
// buttons (strategy1 ... learn2): each is a page of its own under the button's caption, not the
// peer's "no such route".
TEST(WebPagesTest, TheLeftToolBarsModulesHaveTheirPages)
{
    WebRun run;
    ASSERT_TRUE(run.started);
    const struct {
        const char* option;
        const char* title;
    } pages[] = {
        {"strategy1", "策略选股"}, {"strategy2", "量化策略"}, {"hot1", "热点追踪"}, {"hot2", "题材挖掘"},
        {"pick1", "智能选股"},     {"pick2", "条件选股"},     {"learn1", "入门课堂"},
        {"learn2", "实战技巧"}, // news1 and news2 are the news lists (their own case)
    };
    for (const auto& page : pages) {
        SCOPED_TRACE(page.option);
        const std::string text = run.page(std::string("/web/") + page.option + "?token=abc");
        EXPECT_NE(text.find(std::string("<title>") + page.title + "</title>"), std::string::npos) << text;
        EXPECT_NE(text.find(std::string("<h1>") + page.title + "</h1>"), std::string::npos);
        EXPECT_NE(text.find("<li>"), std::string::npos) << "a list of the module's entries";
    }
}

namespace {

// The demo brokers' packages: the files of the packages folder, byte for byte; another
// broker's address (or one out of the folder) is not served.
TEST(WebPagesTest, BrokersPackagesAreServedFromTheirFolder)
{
    const std::filesystem::path folder =
        std::filesystem::path(::testing::TempDir()) / ("peer-trade-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string bytes = std::string("package") + std::string(600, '\0') + "end";
    std::ofstream(folder / "cjzq-setup.tar", std::ios::binary) << bytes;
    peerkit::HttpPeer peer;
    peerweb::WebPeerOptions options;
    options.clock = [] { return k1030; };
    options.tradePackages = folder.string();
    peerweb::setupWebPeer(peer, options);
    ASSERT_TRUE(peer.start().success);
    HttpHelper client;
    std::string reply;
    ASSERT_TRUE(client.get(peer.baseUrl() + "/download/trade/cjzq-setup.tar", reply));
    EXPECT_EQ(reply, bytes);
    for (const char* missing : {"/download/trade/lhzq-setup.exe", "/download/trade/../../etc/passwd"}) {
        reply.clear();
        EXPECT_FALSE(client.get(peer.baseUrl() + missing, reply)) << missing;
    }
    peer.stop();
    std::filesystem::remove_all(folder);
}

} // namespace

} // namespace webpagestest
