#include "WebPeer.h"

#include "BaseDataPeer.h"
#include "InfoPeer.h"
#include "PushPeer.h"
#include "common/Convert.h"
#include "peerkit/HttpPeer.h"
#include "peerkit/MarketClock.h"
#include "peerkit/PeerRegistry.h"

#include <algorithm>
#include <filesystem>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <utility>

namespace peerweb {
namespace {

// A page from GBK texts (the sources' literals), sent as UTF-8.
peerkit::HttpReply html(const std::string& title, const std::string& body)
{
    peerkit::HttpReply reply;
    reply.contentType = "text/html; charset=utf-8";
    reply.body = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title +
                 "</title><style>body{margin:0;font-family:sans-serif;background:#fff;color:#222}"
                 "h1{margin:0;padding:14px 20px;background:#1e5aa8;color:#fff;font-size:20px}"
                 "h2{font-size:16px;margin:18px 20px 6px;color:#1e5aa8}"
                 "p,table,ul{margin:4px 20px;font-size:14px}td{padding:3px 14px 3px 0}"
                 "button{margin:10px 20px;padding:6px 18px}</style></head><body>" +
                 body + "</body></html>";
    // The texts are the program's GBK; pages go out as UTF-8.
    reply.body = Convert::gbk_2_utf8(reply.body);
    return reply;
}

bool plainCode(const std::string& code)
{
    if (code.empty() || code.size() > 12)
        return false;
    for (char c : code)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            return false;
    return true;
}

} // namespace

namespace {

std::string fixed(double value, int decimals)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string dateText(uint32_t date)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u", date / 10000, date / 100 % 100, date % 100);
    return text;
}

std::string signedPercent(double value)
{
    return (value > 0 ? "+" : "") + fixed(value, 2) + "%";
}

// The company of a code: its stock (000001 is a Shenzhen stock and a Shanghai index), else the
// fund, bond or index of that code.
const peermarket::Security* stockOf(const peermarket::PeerMarket& market, const std::string& code)
{
    const peermarket::Security* other = nullptr;
    for (const auto& security : market.securities()) {
        if (security.code != code || security.kind == peermarket::Block)
            continue;
        if (security.kind == peermarket::Stock)
            return &security;
        other = other ? other : &security;
    }
    return other;
}

std::string sectorOf(const peermarket::PeerMarket& market, const peermarket::Security& security)
{
    const peermarket::Security* industry = market.industryOf(security);
    return industry ? industry->name : std::string("-");
}

std::string nameOf(const peermarket::PeerMarket& market, const std::string& code)
{
    const peermarket::Security* security = stockOf(market, code);
    return security ? security->name : code;
}

double seeded(const peermarket::Security& security, uint64_t salt)
{
    peermarket::Random random(security.seed ^ (salt * 0x9E3779B97F4A7C15ull));
    return random.uniform();
}

std::string row(std::initializer_list<std::string> cells, const char* tag = "td")
{
    std::string text = "<tr>";
    for (const std::string& cell : cells)
        text += std::string("<") + tag + ">" + cell + "</" + tag + ">";
    return text + "</tr>";
}

const char* const kTableStyle = "<style>table.grid{border-collapse:collapse}table.grid td,table.grid th"
                                "{border-bottom:1px solid #ddd;padding:4px 10px;text-align:right}"
                                "table.grid td:nth-child(-n+2),table.grid th:nth-child(-n+2){text-align:left}"
                                "th{background:#eef3fa;color:#1e5aa8}.up{color:#d62828}.down{color:#138a36}</style>";

std::string coloured(double change, const std::string& text)
{
    return std::string("<span class=\"") + (change > 0 ? "up" : change < 0 ? "down" : "") + "\">" + text + "</span>";
}

} // namespace

const peermarket::Security* f10IndexOf(const peermarket::PeerMarket& market, const std::string& code)
{
    // The F10 codes of the Shanghai indices: 1A0001..1A0003 for 000001..000003, 1B0007 for
    // 000010, 1B and the code from its third character for the others (1B0300 for 000300).
    std::string index;
    if (code.size() == 6 && code.rfind("1A", 0) == 0)
        index = "00" + code.substr(2);
    else if (code == "1B0007")
        index = "000010";
    else if (code.size() == 6 && code.rfind("1B", 0) == 0)
        index = "00" + code.substr(2);
    const peermarket::Security* security = index.empty() ? nullptr : market.find(index + ".SH");
    if (security && security->kind == peermarket::Index)
        return security;
    // A Shenzhen or Beijing index keeps its code.
    for (const char* suffix : {".SZ", ".BJ"})
        if ((security = market.find(code + suffix)) != nullptr && security->kind == peermarket::Index)
            return security;
    return nullptr;
}

namespace {

// The F10 page of an index: its name, market and level, and its exchange's stocks that rose and
// fell.
std::string indexF10Page(const peermarket::PeerMarket& market, int minutes, const peermarket::Security& index,
                         const std::string& keys)
{
    const peermarket::Snapshot quote = market.snapshot(index, minutes);
    const auto& days = market.dailyBars(index);
    int rising = 0, falling = 0, stocks = 0;
    for (const auto& security : market.securities()) {
        if (security.kind != peermarket::Stock || security.market != index.market)
            continue;
        const peermarket::Snapshot s = market.snapshot(security, minutes);
        ++stocks;
        rising += s.latest > s.previousClose;
        falling += s.latest < s.previousClose;
    }
    const char* exchange = index.market == peermarket::SH   ? "上海证券交易所"
                           : index.market == peermarket::SZ ? "深圳证券交易所"
                                                            : "北京证券交易所";
    return "<h1 id=\"code\">" + index.code + " " + index.name + " 指数资料 F10</h1>"
        "<h2>指数概况</h2><table>" +
        row({"指数代码", index.code}) + row({"指数名称", "<span id=\"name\">" + index.name + "</span>"}) +
        row({"发布机构", exchange}) +
        row({"基日", days.empty() ? std::string("-") : dateText(days.front().date)}) + "</table>"
        "<h2>行情</h2><table>" +
        row({"最新点位", "<span id=\"price\">" + fixed(quote.latest, 2) + "</span>"}) +
        row({"昨收", fixed(quote.previousClose, 2)}) +
        row({"涨跌幅", coloured(quote.changeRatio, signedPercent(quote.changeRatio))}) +
        row({"最高", fixed(quote.high, 2)}) + row({"最低", fixed(quote.low, 2)}) +
        row({"成交额", fixed(quote.amount / 1e8, 2) + " 亿元"}) + "</table>"
        "<h2>市场家数</h2><table>" +
        row({"股票", std::to_string(stocks) + " 只"}) + row({"上涨", std::to_string(rising) + " 只"}) +
        row({"下跌", std::to_string(falling) + " 只"}) + "</table>" + keys;
}

} // namespace

std::string f10Page(const peermarket::PeerMarket& market, int minutes, const std::string& code)
{
    if (!plainCode(code))
        return {};
    const std::string keys = "<p id=\"keys\"></p><script>document.addEventListener('keydown', function (e) {"
                             "document.getElementById('keys').textContent += e.key; document.title += ' ' + e.key; });</script>";
    // A stock first (000001 is a Shenzhen stock as well as the Shanghai index of F10 code 1A0001).
    const peermarket::Security* security = stockOf(market, code);
    if (!security || security->kind == peermarket::Index)
        if (const peermarket::Security* index = f10IndexOf(market, code))
            return indexF10Page(market, minutes, *index, keys);
    if (!security)
        return "<h1 id=\"code\">" + code + " 个股资料 F10</h1><p>本演示市场没有收录这只证券。</p>" + keys;
    const peermarket::Snapshot quote = market.snapshot(*security, minutes);
    const auto& days = market.dailyBars(*security);
    // The reported figures, as the base-data service answers them (the stock page's 深度数据),
    // and the ratios of the quote.
    const peermarket::ReportedFigures figures = peermarket::reportedFigures(*security);
    const bool stock = security->kind == peermarket::Stock;
    auto figure = [stock](double value, const std::string& unit) { return stock ? fixed(value, 2) + unit : std::string("-"); };
    std::string page = "<h1 id=\"code\">" + code + " " + security->name + " 个股资料 F10</h1>"
        "<h2>公司概况</h2><table>" +
        row({"证券代码", code}) + row({"证券简称", security->name}) +
        row({"所属行业", "<span id=\"industry\">" + sectorOf(market, *security) + "</span>"}) +
        row({"上市日期", days.empty() ? std::string("-") : dateText(days.front().date)}) +
        row({"总股本", fixed(double(security->totalShares) / 1e8, 2) + " 亿股"}) +
        row({"流通股本", fixed(double(security->floatShares) / 1e8, 2) + " 亿股"}) + "</table>"
        "<h2>行情与估值</h2><table>" +
        row({"最新价", "<span id=\"price\">" + fixed(quote.latest, 2) + "</span> 元"}) +
        row({"昨收", fixed(quote.previousClose, 2) + " 元"}) +
        row({"涨跌幅", coloured(quote.changeRatio, signedPercent(quote.changeRatio))}) +
        row({"市盈率", figure(quote.peRatio, "")}) + row({"市净率", figure(quote.pbRatio, "")}) +
        row({"总市值", fixed(quote.totalMarketValue / 1e8, 2) + " 亿元"}) +
        row({"流通市值", fixed(quote.circulatingMarketValue / 1e8, 2) + " 亿元"}) + "</table>"
        "<h2>财务摘要（2024Q1）</h2><table>" +
        row({"每股收益", figure(figures.eps, " 元")}) + row({"每股净资产", figure(figures.bookValue, " 元")}) +
        row({"净资产收益率", figure(figures.roe * 100, "%")}) +
        row({"营业总收入", figure(figures.revenue / 1e8, " 亿元")}) +
        row({"净利润", figure(figures.netProfit / 1e8, " 亿元")}) +
        row({"资产负债率", figure(figures.debtRatio * 100, "%")}) +
        "</table><h2>最新公告</h2><ul>";
    for (size_t id : {2u, 5u, 3u}) {
        peerinfo::InfoService::NewsEntry entry;
        std::string text;
        if (peerinfo::InfoService::newsArticle(market, code, id, entry, text))
            page += "<li><a href=\"/news/" + code + "?id=" + std::to_string(id) + "\">" + entry.title + "</a></li>";
    }
    return page + "</ul>" + keys;
}

std::string flashPage(const peermarket::PeerMarket& market, int minutes)
{
    // The indices as they stand, newest first, and the strongest and weakest sector.
    std::string list = "<ul id=\"flash\">";
    const uint32_t now = minutes > 0 ? peermarket::sessionMinuteTime(minutes - 1) : 930;
    char time[24];
    std::snprintf(time, sizeof time, "%02u:%02u", now / 100, now % 100);
    int shown = 0;
    for (const auto& security : market.securities()) {
        if (security.kind != peermarket::Index || shown == 3)
            continue;
        const peermarket::Snapshot quote = market.snapshot(security, minutes);
        list += std::string("<li>") + time + " " + security.name + (quote.changeRatio >= 0 ? "涨" : "跌") +
                fixed(std::fabs(quote.changeRatio), 2) + "%，报" + fixed(quote.latest, 2) + "点，成交" +
                fixed(quote.amount / 1e8, 0) + "亿元</li>";
        ++shown;
    }
    const peermarket::Security *strongest = nullptr, *weakest = nullptr;
    double best = -1e9, worst = 1e9;
    for (const auto& security : market.securities()) {
        if (security.kind != peermarket::Block)
            continue;
        const double change = market.snapshot(security, minutes).changeRatio;
        if (change > best)
            best = change, strongest = &security;
        if (change < worst)
            worst = change, weakest = &security;
    }
    if (strongest)
        list += std::string("<li>") + time + " " + strongest->name + "板块走强，涨" + fixed(best, 2) + "%</li>";
    if (weakest && weakest != strongest)
        list += std::string("<li>") + time + " " + weakest->name + "板块走弱，" + signedPercent(worst) + "</li>";
    return list + "</ul>";
}

std::string reportPage(const peermarket::PeerMarket& market, int minutes)
{
    static const char* const kRatings[] = {"买入", "增持", "中性", "增持", "买入"};
    static const char* const kHouses[] = {"明远证券研究所", "恒信研究", "北辰证券", "长河资本研究部"};
    std::string page = std::string(kTableStyle) + "<h1>研报分析</h1><p>最新评级（" + dateText(market.tradingDate()) +
                       "）</p><table class=\"grid\" id=\"reports\">" +
                       row({"代码", "名称", "行业", "评级", "最新价", "目标价", "上涨空间", "研究机构"}, "th");
    size_t i = 0, shown = 0;
    for (const auto& security : market.securities()) {
        if (security.kind != peermarket::Stock || i++ % 29 != 0)
            continue;
        const peermarket::Snapshot quote = market.snapshot(security, minutes);
        const double upside = 5 + 30 * seeded(security, 11);
        const double target = quote.latest * (1 + upside / 100);
        page += row({security.code, security.name, sectorOf(market, security),
                     kRatings[size_t(seeded(security, 12) * 5) % 5], fixed(quote.latest, 2), fixed(target, 2),
                     fixed(upside, 1) + "%", kHouses[size_t(seeded(security, 13) * 4) % 4]});
        if (++shown == 20)
            break;
    }
    return page + "</table>";
}

std::string rankPage(const peermarket::PeerMarket& market)
{
    // The last trading day's close: moves of 7 % and more either way, or a turnover of 20 %.
    struct Listed {
        const peermarket::Security* security;
        peermarket::Bar bar;
        double change;
    };
    std::vector<Listed> listed;
    for (const auto& security : market.securities()) {
        if (security.kind != peermarket::Stock)
            continue;
        const auto& days = market.dailyBars(security);
        if (days.size() < 2)
            continue;
        const double change = (days.back().close / days[days.size() - 2].close - 1) * 100;
        if (std::fabs(change) >= 7 || days.back().turnoverRate >= 20)
            listed.push_back({&security, days.back(), change});
    }
    std::stable_sort(listed.begin(), listed.end(),
                     [](const Listed& a, const Listed& b) { return a.change > b.change; });
    const uint32_t day = listed.empty() ? market.tradingDate() : listed.front().bar.date;
    std::string page = std::string(kTableStyle) + "<h1>龙虎榜</h1><p>" + dateText(day) + " 上榜个股 " +
                       std::to_string(listed.size()) + " 只</p><table class=\"grid\" id=\"rank\">" +
                       row({"代码", "名称", "收盘价", "涨跌幅", "成交额", "换手率", "上榜原因", "净买入额"}, "th");
    for (size_t i = 0; i < listed.size() && i < 30; ++i) {
        const Listed& l = listed[i];
        const char* reason = l.change >= 7 ? "日涨幅偏离值达7%" : l.change <= -7 ? "日跌幅偏离值达7%" : "日换手率达20%";
        const double net = l.bar.amount * (l.change >= 0 ? 1 : -1) * (0.02 + 0.08 * seeded(*l.security, l.bar.date));
        page += row({l.security->code, l.security->name, fixed(l.bar.close, 2),
                     coloured(l.change, signedPercent(l.change)), fixed(l.bar.amount / 1e8, 2) + "亿",
                     fixed(l.bar.turnoverRate, 2) + "%", reason, coloured(net, fixed(net / 1e4, 0) + "万")});
    }
    return page + "</table>";
}

// The main force's flows of the market's stocks, as the stock page's 主力跟踪 tab shows them for
// one stock (the same values, in 万元): the 3-day net flow ranks the table, the 5- and 10-day
// flows follow it.
std::string mainForcePage(const peermarket::PeerMarket& market)
{
    using peerbasedata::BaseDataService;
    struct Flow {
        const peermarket::Security* security;
        double in[3], out[3];
    };
    static const int kPeriods[] = {3, 5, 10};
    std::vector<Flow> flows;
    for (const auto& security : market.securities()) {
        if (security.kind != peermarket::Stock)
            continue;
        Flow flow{&security, {}, {}};
        for (int p = 0; p < 3; ++p) {
            // the main force is the super-large and the large orders (fields 0, 1 buy; 4, 5 sell)
            flow.in[p] = BaseDataService::mainForceValue(security, kPeriods[p], 0) +
                         BaseDataService::mainForceValue(security, kPeriods[p], 1);
            flow.out[p] = BaseDataService::mainForceValue(security, kPeriods[p], 4) +
                          BaseDataService::mainForceValue(security, kPeriods[p], 5);
        }
        flows.push_back(flow);
    }
    std::stable_sort(flows.begin(), flows.end(),
                     [](const Flow& a, const Flow& b) { return a.in[0] - a.out[0] > b.in[0] - b.out[0]; });
    auto wan = [](double yuan) { return yuan == 0 ? std::string("0") : fixed(yuan / 10000, 2); };
    std::string page = std::string(kTableStyle) + "<h1>主力追踪</h1><p>" + dateText(market.tradingDate()) +
                       " 主力净流入居前（万元）</p><table class=\"grid\" id=\"mainforce\">" +
                       row({"代码", "名称", "所属行业", "3日主力流入", "3日主力流出", "3日主力净流向",
                            "5日主力净流向", "10日主力净流向"}, "th");
    for (size_t i = 0; i < flows.size() && i < 30; ++i) {
        const Flow& f = flows[i];
        const double net[3] = {f.in[0] - f.out[0], f.in[1] - f.out[1], f.in[2] - f.out[2]};
        page += row({f.security->code, f.security->name, sectorOf(market, *f.security),
                     coloured(1, wan(f.in[0])), coloured(-1, wan(f.out[0])), coloured(net[0], wan(net[0])),
                     coloured(net[1], wan(net[1])), coloured(net[2], wan(net[2]))});
    }
    return page + "</table>";
}

namespace {

void beijingOf(uint64_t ms, uint32_t& date, uint32_t& time)
{
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000) + 8 * 3600;
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    date = static_cast<uint32_t>((parts.tm_year + 1900) * 10000 + (parts.tm_mon + 1) * 100 + parts.tm_mday);
    time = static_cast<uint32_t>(parts.tm_hour * 10000 + parts.tm_min * 100 + parts.tm_sec);
}

// The market of the pages and the minutes of its session elapsed now.
struct PageMarket {
    WebPeerOptions options;
    std::shared_ptr<const peermarket::PeerMarket> market;
    uint64_t now() const { return options.clock ? options.clock() : peerkit::marketNowMs(); }
    int minutes() const
    {
        uint32_t date = 0, time = 0;
        beijingOf(now(), date, time);
        if (date != market->tradingDate())
            return date > market->tradingDate() ? peermarket::kSessionMinutes : 0;
        return peermarket::sessionMinutesAt(time);
    }
};

} // namespace

namespace {

// A folder beside the running program (the install folder's bin/).
std::string besideProgram(const std::string& name)
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return ((error ? std::filesystem::path(".") : self.parent_path()) / name).string();
}

} // namespace

void setupWebPeer(peerkit::HttpPeer& peer, WebPeerOptions options)
{
    using peerkit::HttpRequestView;
    auto pages = std::make_shared<PageMarket>();
    pages->options = options;
    const uint32_t date = options.clock ? peerkit::beijingDateOf(options.clock()) : peerkit::marketTradingDate();
    pages->market = std::make_shared<const peermarket::PeerMarket>(options.seed, date);
    const peermarket::PeerMarket& market = *pages->market;
    peer.serveFolder("/download/trade", options.tradePackages.empty() ? besideProgram("peers-trade")
                                                                      : options.tradePackages);
    peer.getUnder("/f10/", [pages](const HttpRequestView& request) {
        std::string rest = request.path.substr(5);
        std::string code = rest.substr(0, rest.find('/'));
        std::string body = f10Page(*pages->market, pages->minutes(), code);
        if (body.empty()) {
            peerkit::HttpReply missing = html("F10", "<h1>没有这个证券</h1>");
            missing.status = 404;
            return missing;
        }
        const peermarket::Security* index = f10IndexOf(*pages->market, code);
        return html("F10 " + (index ? index->code + " " + index->name : code), body);
    });
    const std::string first = nameOf(market, "600000"), second = nameOf(market, "000001");
    // The home page: in the quote browser and in the embedded browser window (the 浏览器
    // button), whose pages have window.external instead of the page functions. The links name
    // each security by the legacy market type of its exchange (Shanghai, Shenzhen A shares).
    auto open = [](const char* code, const char* type) {
        const std::string call = std::string("ChangeCode('") + code + "', " + type + ")";
        return std::string("<a href=\"#\" onclick=\"if (window.external && window.external.ChangeCode) "
                           "window.external.") + call + "; else " + call + "; return false\">";
    };
    peer.get("/web/kwohomePage3", [first, second, open](const HttpRequestView&) {
        return html("首页", "<h1>行情资讯首页</h1><h2>今日要闻</h2>"
                              "<ul><li>" + open("600000", "4353") + first + " 600000</a></li>"
                              "<li>" + open("000001", "4609") + second + " 000001</a></li></ul>");
    });
    peer.get("/web/dingpan.html", [](const HttpRequestView& request) {
        auto code = request.query.find("stockCode");
        std::string stock = code == request.query.end() ? std::string() : code->second;
        if (!plainCode(stock.substr(0, stock.find('.'))))
            stock.clear();
        return html("盯盘预警设置", "<h1>盯盘预警设置</h1><p id=\"stock\">" + stock + "</p>"
                                    "<p><label><input type=\"checkbox\" checked> 涨幅超过 5%</label></p>"
                                    "<p><label><input type=\"checkbox\"> 跌幅超过 5%</label></p>"
                                    "<button onclick=\"CloseCefDlg()\">保存</button>");
    });
    peer.get("/web/news7x24.html", [pages](const HttpRequestView&) {
        return html("7*24小时", "<h1>7*24小时快讯</h1>" + flashPage(*pages->market, pages->minutes()));
    });
    // The questionnaire: its answers go to the sheet of the address (the account's), then the
    // page closes itself.
    peer.get("/web/survey.html", [](const HttpRequestView& request) {
        auto sheet = request.query.find("sheet");
        std::string name = sheet == request.query.end() ? std::string() : sheet->second;
        if (name.size() > 32 || name.find_first_not_of("0123456789abcdef") != std::string::npos)
            name.clear();
        return html("问卷", "<h1>用户问卷</h1><p>您的投资经验：</p>"
                             "<p><label><input type=\"radio\" name=\"e\" value=\"1\"> 1 年以下</label> "
                             "<label><input type=\"radio\" name=\"e\" value=\"2\"> 1 到 5 年</label></p>"
                             "<button id=\"submit\" onclick=\"submitSheet()\">提交</button>"
                             "<script>function submitSheet() {"
                             "var e = document.querySelector('input[name=e]:checked');"
                             "fetch('/bussuser/vipActivity/survey/answer?sheet=" + name + "', {method: 'POST', "
                             "headers: {'Content-Type': 'application/json'}, body: JSON.stringify({paperId: 21, "
                             "experience: e ? e.value : ''})}).finally(function () { CloseCefDlg(); }); }</script>");
    });
    // The tool bar's module pages (its "openQuoteBrowser" buttons: the address is the web "Base"
    // entry, "/" and the button's option). The live page lists a room, opened by the page
    // function of the live room, and an announcement, opened in a page pop-up.
    peer.get("/web/zhibo", [](const HttpRequestView&) {
        return html("直播", "<h1>股市直播</h1><h2>正在直播</h2><ul>"
                              "<li><a id=\"room\" href=\"#\" onclick=\"OpenZhiBoDlg('股市直播', location.origin + "
                              "'/web/course.html?courseId=42');return false\">早盘解读 (直播间 42)</a></li></ul>"
                              "<h2>公告</h2><ul><li><a id=\"notice\" href=\"#\" onclick=\"showhtml(location.origin + "
                              "'/web/kwohomePage3');return false\">直播安排</a></li></ul>");
    });
    // The home page's 看资讯 buttons: 要闻 the market's news, 公告 the stocks' announcements,
    // each line a link to its article.
    peer.get("/web/news1", [pages](const HttpRequestView&) {
        std::string list = "<h1>要闻</h1><ul id=\"news\">";
        for (const auto& entry : peerinfo::InfoService::newsEntries(*pages->market, peerinfo::kHotspotPath)) {
            const std::string link = entry.link.substr(entry.link.find("/news/"));
            list += "<li>" + entry.releaseTime.substr(11, 5) + " <a href=\"" + link + "\">" + entry.title + "</a></li>";
        }
        return html("要闻", list + "</ul>");
    });
    peer.get("/web/news2", [pages](const HttpRequestView&) {
        std::string list = "<h1>公告</h1><ul id=\"notices\">";
        static const size_t kNotices[] = {2, 5, 3, 7};
        size_t n = 0;
        for (const auto& security : pages->market->securities()) {
            if (security.kind != peermarket::Stock || n == 12)
                continue;
            const size_t id = kNotices[n % 4];
            peerinfo::InfoService::NewsEntry entry;
            std::string text;
            if (peerinfo::InfoService::newsArticle(*pages->market, security.code, id, entry, text)) {
                list += "<li><a href=\"/news/" + security.code + "?id=" + std::to_string(id) + "\">" + entry.title +
                        "</a></li>";
                ++n;
            }
        }
        return html("公告", list + "</ul>");
    });
    peer.get("/web/activity", [](const HttpRequestView&) {
        return html("活动", "<h1>活动</h1><h2>近期活动</h2><ul><li>模拟炒股大赛 (报名中)</li>"
                              "<li>投资者教育周 (进行中)</li></ul>");
    });
    peer.get("/web/report", [pages](const HttpRequestView&) {
        return html("研报分析", reportPage(*pages->market, pages->minutes()));
    });
    peer.get("/web/lhRank", [pages](const HttpRequestView&) { return html("龙虎榜", rankPage(*pages->market)); });
    peer.get("/web/zlzz", [pages](const HttpRequestView&) { return html("主力追踪", mainForcePage(*pages->market)); });
    peer.get("/web/personal", [](const HttpRequestView&) {
        return html("账户", "<h1>账户</h1><p>演示页面</p>");
    });
    // The news pages the info peer's news entries link to ("/news/<code>?id=<n>").
    peer.getUnder("/news/", [pages](const HttpRequestView& request) {
        std::string code = request.path.substr(6);
        if (!plainCode(code))
            code.clear();
        auto id = request.query.find("id");
        peerinfo::InfoService::NewsEntry entry;
        std::string text;
        if (code.empty() || !peerinfo::InfoService::newsArticle(*pages->market, code,
                                                                id == request.query.end() ? 0 : size_t(std::atoi(id->second.c_str())),
                                                                entry, text)) {
            peerkit::HttpReply missing = html("公告", "<h1>没有这条资讯</h1>");
            missing.status = 404;
            return missing;
        }
        return html("公告", "<h1>" + entry.title + "</h1><p id=\"code\">" + code + "</p><p>" + text + "</p>");
    });
    // The pages of the push server's notices ("/notice/<n>"; a watch notice's with the minute of
    // the session it was pushed at, "?minute=<m>", else the market now).
    peer.getUnder("/notice/", [pages](const HttpRequestView& request) {
        const std::string number = request.path.substr(8);
        if (number.empty() || number.size() > 9 || number.find_first_not_of("0123456789") != std::string::npos) {
            peerkit::HttpReply missing = html("公告", "<h1>没有这条通知</h1>");
            missing.status = 404;
            return missing;
        }
        int minutes = pages->minutes();
        if (const auto minute = request.query.find("minute"); minute != request.query.end()) {
            const std::string& text = minute->second;
            if (!text.empty() && text.size() <= 3 &&
                text.find_first_not_of("0123456789") == std::string::npos)
                minutes = std::min(std::atoi(text.c_str()), peermarket::kSessionMinutes);
        }
        const peerpush::PushNotice notice =
            peerpush::pushNotice(std::atoi(number.c_str()), *pages->market, minutes);
        if (notice.title.empty() && notice.content.empty()) {
            peerkit::HttpReply missing = html("公告", "<h1>没有这条通知</h1>");
            missing.status = 404;
            return missing;
        }
        return html(notice.columnName, "<h1>" + notice.title + "</h1><p>" + notice.content + "</p>");
    });
    // The exchanges' sites of the 资讯 menu (the site browser's tabs); a link asks for a new
    // window, which opens as a tab of its own.
    peer.get("/web/sse.html", [first](const HttpRequestView&) {
        return html("上海证券交易所", "<h1>上海证券交易所</h1><h2>本所要闻</h2><ul><li>上市公司公告</li>"
                                      "<li>市场数据</li><li><a id=\"stock\" href=\"#\" onclick=\"window.external."
                                      "ChangeCode('600000', 4353); return false;\">" + first + " 600000</a></li></ul>"
                                      "<p><a id=\"szse\" href=\"/web/szse.html\" "
                                      "target=\"_blank\">深圳证券交易所</a></p>");
    });
    peer.get("/web/szse.html", [](const HttpRequestView&) {
        return html("深圳证券交易所", "<h1>深圳证券交易所</h1><h2>信息披露</h2><ul><li>定期报告</li>"
                                      "<li>临时公告</li></ul><p><a id=\"sse\" href=\"/web/sse.html\">上海证券交易所</a></p>");
    });
    // The two-pane assistant: the index names its first page through getIndex(); its links
    // aim at a window of their own and open in the right pane.
    peer.get("/cmenus/index.htm", [](const HttpRequestView&) {
        return html("助手目录", "<h2>Quorvin助手</h2><ul><li><a id=\"start\" href=\"start.html\" target=\"_blank\">"
                               "新手入门</a></li><li><a id=\"keys\" href=\"keys.html\" target=\"_blank\">快捷键</a></li>"
                               "</ul><script>function getIndex() { return 'start.html'; }</script>");
    });
    peer.get("/cmenus/start.html", [](const HttpRequestView&) {
        return html("新手入门?第一步", "<h1>新手入门</h1><p>输入代码或拼音首字母，回车打开个股。</p>");
    });
    peer.get("/cmenus/keys.html", [](const HttpRequestView&) {
        return html("快捷键?一览", "<h1>快捷键</h1><table><tr><td>F5</td><td>分时/K线切换</td></tr>"
                             "<tr><td>F10</td><td>个股资料</td></tr></table>");
    });
    // A page of the page children's script interface: the synchronous results of window.external
    // in the title, links calling its functions.
    peer.get("/web/tools.html", [first](const HttpRequestView&) {
        return html("工具", "<h1 id=\"head\">页面工具</h1><p><a id=\"code\" href=\"#\" "
                           "onclick=\"window.external.ChangeCode('600000', 4353); return false;\">" + first + "</a></p>"
                           "<p><a id=\"model\" href=\"#\" onclick=\"window.external.OpenMyself(location.origin + '/web/modelset.html', "
                           "'模型设置'); return false;\">模型设置</a></p>"
                           "<script>var e = window.external || {};"
                           "document.title = 'external ' + (typeof e.ChangeCode === 'function' ? "
                           "e.ChangeCode('600000', 4353) + ' ' + e.GetCurIEVersion() : 'none');</script>");
    });
    // The modal page dialog of "OpenMyself": OK and Cancel end it.
    peer.get("/web/modelset.html", [](const HttpRequestView&) {
        return html("模型设置", "<h1>模型设置</h1><p>选择指标模型：</p><ul><li>趋势模型</li><li>波段模型</li></ul>"
                               "<button id=\"ButtonOK\">确定</button><button id=\"ButtonCancel\">取消</button>");
    });
    // The page functions of the embedded browser window's pages (window.external), one button
    // each: the menu band's top button "页面功能" opens this page.
    peer.get("/web/pagefunctions.html", [](const HttpRequestView&) {
        const std::string course = "location.origin + '/web/course.html?courseId=42'";
        return html("页面功能", "<h1>页面功能演示</h1><h2>行情</h2>"
                                "<button id=\"code\" onclick=\"window.external.ChangeCode('600000', 1)\">打开 600000</button>"
                                "<button id=\"quotes\" onclick=\"window.external.OpenQuotes()\">打开行情</button>"
                                "<button id=\"favour\" onclick=\"window.external.OpenMyFavorShare()\">打开自选股</button>"
                                "<h2>页面与文件</h2>"
                                "<button id=\"myself\" onclick=\"window.external.OpenMyself(" + course +
                                    ", '课程详情')\">在对话框中打开课程</button>"
                                "<button id=\"video\" onclick=\"window.external.OpenVideo(" + course +
                                    ")\">播放课程视频</button>"
                                "<button id=\"pdf\" onclick=\"window.external.OpenPDF('ftp://127.0.0.1/"
                                    "report-600000.pdf')\">下载研报 PDF</button>"
                                "<h2>浏览器</h2><button id=\"engine\" onclick=\"document.getElementById('version')"
                                    ".textContent = window.external.GetCurIEVersion()\">浏览器版本</button>"
                                "<p>版本：<span id=\"version\"></span></p>");
    });
    // The help menu's pages (帮助: "openQuoteBrowser.help_v3" ... "help4_v3", the "_v4" keys of
    // another edition): the address is the web "Base" entry, "/" and the key.
    struct HelpPage {
        const char* key;
        const char* title;
        const char* body;
    };
    static const HelpPage helpPages[] = {
        {"help", "操作手册",
         "<h2>菜单</h2><ul>"
         "<li>系统：系统状态、重新初始化、截屏、打印当前页面、打印设置、打印预览、退出系统。</li>"
         "<li>报价：自选报价、沪深各市场的报价表、排名、综合排名、板块监测与资金流向监测。</li>"
         "<li>分析：沪深指数，当前证券的分时走势、技术分析、基本资料、成交明细、多股同列与多周期。</li>"
         "<li>资讯：交易所网站。</li>"
         "<li>工具：工具栏与状态栏、全屏显示、下载数据、数据浏览器、公式管理、预警、委托交易与系统设置。</li>"
         "<li>帮助：本手册、风险提示、免责声明、致用户书、手动升级与关于。</li></ul>"
         "<h2>键盘</h2><ul><li>在任意页面直接输入证券代码或名称的拼音首字母，键盘精灵列出匹配的证券，回车打开。</li>"
         "<li>PageUp、PageDown 与鼠标滚轮在图表页面的证券之间切换；工具栏的后退按钮回到上一页面。</li></ul>"
         "<h2>工具栏</h2><p>首页、行情、自选股与板块按钮切换主要页面；右侧按钮打开研报分析、主力追踪、龙虎榜、"
         "F10 与账户等页面。</p>"},
        {"help2", "风险提示",
         "<p>证券市场有风险，投资需谨慎。</p><ul>"
         "<li>证券价格受宏观经济、政策、行业与公司经营等多种因素影响，可能大幅波动，投资者可能损失部分或全部本金。</li>"
         "<li>本终端展示的行情、资讯与分析结果仅供参考，不构成任何投资建议；投资者应独立判断、自主决策并自行承担风险。</li>"
         "<li>网络中断、系统故障或数据延迟可能使行情与委托结果与实际情况不一致，请以交易所与证券公司的记录为准。</li>"
         "<li>请妥善保管账户与密码，不要在公共计算机上保存登录信息。</li></ul>"},
        {"help3", "免责声明",
         "<p>本终端提供的行情、资讯、指标与分析工具来源于数据提供方，我们力求准确与及时，但不保证其完整、准确或无延迟。</p>"
         "<p>对于因使用或依赖上述内容而造成的任何直接或间接损失，我们不承担责任。页面中链接的第三方网站由其所有者负责。</p>"
         "<p>本终端的演示环境使用生成的演示市场，其中的证券、价格与资讯均非真实数据。</p>"},
        {"help4", "致用户书",
         "<p>尊敬的用户：</p><p>感谢您选用本行情与交易终端。我们致力于为您提供稳定、及时的行情与便捷的交易服务。</p>"
         "<p>使用中如遇问题或有任何建议，请通过客服按钮与我们联系，您的意见是我们改进的动力。</p>"
         "<p>祝您投资顺利！</p>"},
    };
    for (const HelpPage& page : helpPages)
        for (const char* edition : {"_v3", "_v4"}) {
            const std::string title = page.title, body = page.body;
            peer.get(std::string("/web/") + page.key + edition, [title, body](const HttpRequestView&) {
                return html(title, "<h1>" + title + "</h1>" + body);
            });
        }
    // The home page's left tool bar (its "openQuoteBrowser" buttons strategy1 ... learn2): the
    // address is the web "Base" entry, "/" and the button's option; a page for each module (the
    // news lists news1 and news2 are above).
    static const HelpPage modulePages[] = {
        {"strategy1", "策略选股", "<h2>精选策略</h2><ul><li>均线多头排列</li><li>放量突破平台</li><li>低估值高股息</li></ul>"},
        {"strategy2", "量化策略", "<h2>策略模型</h2><ul><li>多因子选股</li><li>动量轮动</li><li>均值回归</li></ul>"},
        {"hot1", "热点追踪", "<h2>今日热点</h2><ul><li>行业板块涨幅榜</li><li>概念板块资金流向</li><li>涨停个股一览</li></ul>"},
        {"hot2", "题材挖掘", "<h2>题材库</h2><ul><li>新能源车</li><li>人工智能</li><li>芯片</li><li>储能</li></ul>"},
        {"pick1", "智能选股", "<h2>选股条件</h2><ul><li>业绩预增</li><li>机构增持</li><li>主力资金连续流入</li></ul>"},
        {"pick2", "条件选股", "<h2>条件分类</h2><ul><li>行情指标</li><li>财务指标</li><li>技术形态</li></ul>"},
        {"learn1", "入门课堂", "<h2>课程</h2><ul><li>认识分时图与 K 线</li><li>如何看盘口</li><li>常用技术指标</li></ul>"},
        {"learn2", "实战技巧", "<h2>课程</h2><ul><li>量价关系</li><li>支撑与压力</li><li>止损与仓位管理</li></ul>"},
    };
    for (const HelpPage& page : modulePages) {
        const std::string title = page.title, body = page.body;
        peer.get(std::string("/web/") + page.key, [title, body](const HttpRequestView&) {
            return html(title, "<h1>" + title + "</h1>" + body);
        });
    }
    peer.get("/web/course.html", [](const HttpRequestView&) {
        return html("股市直播", "<h1>股市直播</h1><p>直播间</p>");
    });
}

void registerWebPeer(peerkit::PeerRegistry& registry)
{
    registry.addHttp([](peerkit::HttpPeer& peer) { setupWebPeer(peer); });
}

} // namespace peerweb
