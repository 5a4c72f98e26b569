/*
 * Invents a stock market from a seed and a trading date; the same two numbers give the same
 * securities, prices and volumes again. The constructor runs build, which lists the securities in
 * a fixed order and then places the stocks in sectors. Queries compute their data on demand: daily
 * bars walk back from the previous close, the day's price path yields the minute bars, and klines,
 * ticks and snapshots derive from these. Each series starts its own Random from the security's
 * seed, so queries never disturb one another. Daily bars and price paths are cached under one
 * mutex.
 */
#include "PeerMarket.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <iterator>
#include <mutex>
#include <set>

namespace peermarket {

namespace {

// Guards both caches of every market in the process. It is held while a missing entry is computed,
// so each series is made once. dailyBars and intraday both lock it and it is not recursive, so
// neither may call the other while holding it.
std::mutex cacheMutex;

// The money a bar's volume traded for. An index or a sector is no price shares change hands
// at: its volume is its members' shares, bought at about twelve yuan each, more or less as the
// level moves from the day before.
double tradedValue(const Security& security, uint64_t volume, double price)
{
    // A volume of 1000 in an index that moved from 3000 to 3050 counts as 1000 * 12 * 3050 / 3000
    // = 12200. Without a previous close the factor for the move is 1.
    if (security.kind == Index || security.kind == Block)
        return static_cast<double>(volume) * 12.0 *
               (security.previousClose > 0 ? price / security.previousClose : 1.0);
    return static_cast<double>(volume) * price;
}

// Names are picked by position modulo the size of this list, so adding, removing or moving an
// entry renames securities across the whole market.
const char* const kPrefixes[] = {"华夏", "中天", "东方", "海通", "新锐", "天成", "长江", "国泰",
                                 "金石", "光明", "宏达", "盛世", "恒信", "永安", "瑞丰", "博远",
                                 "同创", "星河", "远航", "嘉禾", "鼎盛", "汇金", "万邦", "宝利",
                                 "信达", "通达", "凯旋", "南山", "北辰", "西部", "红日", "青松",
                                 "蓝海", "紫光", "银河", "钱江", "太湖", "黄河", "泰山", "昆仑"};
// The prefixes a security takes when its name is another's already (one security, one name),
// after the usual ones; never one of kPrefixes.
const char* const kMorePrefixes[] = {
    "安泰", "百川", "宝华", "碧海", "昌盛", "辰光", "大地", "德润", "鼎立", "飞天", "丰华", "福星",
    "富春", "高新", "和泰", "恒通", "弘业", "环球", "汇通", "佳和", "建华", "金鹰", "京华", "聚源",
    "开元", "康泰", "朗润", "力源", "联创", "龙腾", "美达", "宁泰", "启明", "千禧", "荣盛", "瑞华",
    "山河", "盛达", "时代", "曙光", "顺发", "四方", "天华", "天元", "拓普", "威达", "文峰", "祥和",
    "旭日", "雅达", "亚太", "阳光", "怡和", "益民", "英华", "友联", "元亨", "振华", "众合", "卓越",
    "青云", "白鹭", "苍松", "晨曦", "丹霞", "峰华", "古泉", "禾丰", "虹桥", "江南", "金桥", "乐天",
    "绿洲", "明远", "沐阳", "平安", "清源", "润泽", "松林", "望海"};
// The index of a suffix here is also the row of kIndustriesOfSuffix, so both lists must keep the
// same order and length. The B shares use the first character of a suffix alone.
const char* const kSuffixes[] = {"科技", "电子", "银行", "证券", "药业", "能源", "重工", "汽车",
                                 "传媒", "地产", "化工", "食品", "电气", "材料", "机械", "通信",
                                 "环保", "农业", "物流", "软件", "医疗", "建设", "矿业", "纺织",
                                 "家电", "航空", "旅游", "教育", "光电", "智能"};
// A sector's name and its group, which tells industries, concepts and regions apart.
// placeInSectors finds a sector by this name, so the names in the industry and concept tables must
// match it exactly.
struct SectorName {
    const char* name;
    int group;
};
// The sectors 880001.. in code order. The first forty were the market's first; the rest come
// after everything else, so that no position of the securities before them moves.
const SectorName kSectors[] = {
    {"银行", IndustryGroup},     {"证券", IndustryGroup},       {"保险", IndustryGroup},
    {"白酒", IndustryGroup},     {"半导体", IndustryGroup},     {"新能源车", ConceptGroup},
    {"光伏", IndustryGroup},     {"医药", IndustryGroup},       {"军工", IndustryGroup},
    {"房地产", IndustryGroup},   {"煤炭", IndustryGroup},       {"有色金属", IndustryGroup},
    {"钢铁", IndustryGroup},     {"化工", IndustryGroup},       {"汽车整车", IndustryGroup},
    {"家用电器", IndustryGroup}, {"食品饮料", IndustryGroup},   {"传媒", IndustryGroup},
    {"游戏", IndustryGroup},     {"软件开发", IndustryGroup},   {"通信设备", IndustryGroup},
    {"电力", IndustryGroup},     {"环保", IndustryGroup},       {"农业", IndustryGroup},
    {"物流", IndustryGroup},     {"航空机场", IndustryGroup},   {"旅游酒店", IndustryGroup},
    {"教育", IndustryGroup},     {"建筑装饰", IndustryGroup},   {"机械设备", IndustryGroup},
    {"人工智能", ConceptGroup},  {"云计算", ConceptGroup},      {"大数据", ConceptGroup},
    {"芯片", ConceptGroup},      {"5G概念", ConceptGroup},      {"储能", ConceptGroup},
    {"锂电池", ConceptGroup},    {"稀土永磁", ConceptGroup},    {"中药", IndustryGroup},
    {"医疗器械", IndustryGroup},
    // after the B shares
    {"纺织服装", IndustryGroup}, {"北京板块", RegionGroup},     {"上海板块", RegionGroup},
    {"广东板块", RegionGroup},   {"浙江板块", RegionGroup},     {"江苏板块", RegionGroup},
    {"山东板块", RegionGroup},   {"四川板块", RegionGroup},     {"湖北板块", RegionGroup},
    {"福建板块", RegionGroup},   {"安徽板块", RegionGroup},     {"湖南板块", RegionGroup},
    {"河南板块", RegionGroup}};
// The number of leading entries of kSectors that build adds before the B shares. Raising it would
// move the B shares' positions and so redraw their sectors.
constexpr int kFirstSectors = 40;

// The industries a stock of each name suffix (kSuffixes, in order) may be in: one of them,
// drawn from the stock's position.
const char* const kIndustriesOfSuffix[][3] = {
    {"软件开发", "半导体", "通信设备"}, // 科技
    {"半导体", "通信设备", "家用电器"}, // 电子
    {"银行"},                           // 银行
    {"证券", "证券", "保险"},           // 证券
    {"医药", "医药", "中药"},           // 药业
    {"电力", "煤炭", "光伏"},           // 能源
    {"机械设备", "军工", "钢铁"},       // 重工
    {"汽车整车"},                       // 汽车
    {"传媒", "游戏"},                   // 传媒
    {"房地产"},                         // 地产
    {"化工"},                           // 化工
    {"食品饮料", "白酒"},               // 食品
    {"电力", "机械设备"},               // 电气
    {"有色金属", "钢铁", "化工"},       // 材料
    {"机械设备"},                       // 机械
    {"通信设备"},                       // 通信
    {"环保"},                           // 环保
    {"农业"},                           // 农业
    {"物流"},                           // 物流
    {"软件开发", "游戏"},               // 软件
    {"医疗器械", "医药"},               // 医疗
    {"建筑装饰"},                       // 建设
    {"煤炭", "有色金属"},               // 矿业
    {"纺织服装"},                       // 纺织
    {"家用电器"},                       // 家电
    {"航空机场", "军工"},               // 航空
    {"旅游酒店"},                       // 旅游
    {"教育"},                           // 教育
    {"光伏", "半导体"},                 // 光电
    {"机械设备", "家用电器", "软件开发"}, // 智能
};

// The concepts and the name suffixes of the stocks that are often in them; any other stock is
// in a concept now and then.
const struct {
    // Rows with fewer than three suffixes leave the remaining pointers null, which the reader must
    // check. The name is hashed to draw the members, so renaming a concept changes who is in it.
    const char* name;
    const char* suffixes[3];
} kConceptSuffixes[] = {
    {"新能源车", {"汽车", "能源", "电气"}}, {"人工智能", {"智能", "软件", "科技"}},
    {"云计算", {"软件", "科技", "通信"}},   {"大数据", {"软件", "科技"}},
    {"芯片", {"电子", "科技", "光电"}},     {"5G概念", {"通信", "电子"}},
    {"储能", {"能源", "电气"}},             {"锂电池", {"能源", "材料", "汽车"}},
    {"稀土永磁", {"矿业", "材料"}}};

// month runs from 1 to 12. February has 29 days in years divisible by 4, except full centuries not
// divisible by 400: 2000 and 2024 are leap years, 1900 is not.
int daysInMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0))
        return 29;
    return days[month - 1];
}

// Day of the week of yyyymmdd, 0 Sunday.
int weekday(uint32_t date)
{
    int y = static_cast<int>(date / 10000), m = static_cast<int>(date / 100 % 100),
        d = static_cast<int>(date % 100);
    static const int t[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // January and February count with the year before, so that a leap day falls at the end of the
    // counted year. For 20260105 the year becomes 2025 and the sum is 2025 + 506 - 20 + 5 + 0 + 5
    // = 2521, which leaves 1 after division by 7: a Monday.
    if (m < 3)
        y -= 1;
    return (y + y / 4 - y / 100 + y / 400 + t[m - 1] + d) % 7;
}

// The month is stepped back before its length is looked up, so 20240301 gives 20240229 and
// 20260101 gives 20251231. The date must be a real yyyymmdd date.
uint32_t dayBefore(uint32_t date)
{
    int y = static_cast<int>(date / 10000), m = static_cast<int>(date / 100 % 100),
        d = static_cast<int>(date % 100);
    if (--d == 0) {
        if (--m == 0) {
            m = 12;
            --y;
        }
        d = daysInMonth(y, m);
    }
    return static_cast<uint32_t>(y * 10000 + m * 100 + d);
}

// Makes a new seed from two numbers, used wherever one security or position needs several
// independent series. The multiplication wraps modulo 2^64 and spreads b over all bits, so
// neighbouring dates or positions do not give related results.
uint64_t mix(uint64_t a, uint64_t b)
{
    Random random(a ^ (b * 0x9E3779B97F4A7C15ull));
    return random.next();
}

// Folds in one byte at a time by XOR and multiplication. It is written out here because std::hash
// may differ between libraries, and security seeds come from it. The bytes are taken as unsigned
// so that Chinese text hashes alike whether or not char is signed. The result depends on the
// encoding of the text.
uint64_t hashText(const std::string& text)
{
    uint64_t hash = 1469598103934665603ull;
    for (unsigned char c : text)
        hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

// Rounds to the nearest multiple of step, halves away from zero: 10.128 with step 0.01 gives
// 10.13. step must not be 0. The narrowing to float is part of the result, and minuteBars relies
// on equal inputs giving exactly equal floats.
float roundTo(double value, double step)
{
    return static_cast<float>(std::round(value / step) * step);
}

// Bars folded into one: open of the first, close of the last, extremes, sums.
Bar fold(const std::vector<Bar>& bars, size_t begin, size_t end)
{
    // The range must hold at least one bar, since the first is read without a check. The result
    // carries the date and time of the last bar, so a week or a group of minutes is labelled by
    // its end.
    Bar out = bars[begin];
    for (size_t i = begin + 1; i < end; ++i) {
        out.high = std::max(out.high, bars[i].high);
        out.low = std::min(out.low, bars[i].low);
        out.close = bars[i].close;
        out.volume += bars[i].volume;
        out.amount += bars[i].amount;
        out.turnoverRate += bars[i].turnoverRate;
        out.date = bars[i].date;
        out.time = bars[i].time;
    }
    return out;
}

// The day's limit prices of a security, in the prices' own steps (0 without a limit).
void limitPrices(const Security& security, float& up, float& down)
{
    // A previous close of 10.03 with a limit of 10 percent gives 11.033 and 9.027, rounded to
    // 11.03 and 9.03 for a tick of 0.01. Callers test for a price above 0 before applying a limit.
    const double limit = security.limitPercent() / 100.0;
    up = down = 0;
    if (limit <= 0)
        return;
    up = roundTo(security.previousClose * (1 + limit), security.tick());
    down = roundTo(security.previousClose * (1 - limit), security.tick());
}

} // namespace

// A SplitMix64 step: the state moves on by a fixed odd number and the output is a scrambled copy
// of it. The sequence depends on the starting state alone, and the overflow of the unsigned
// arithmetic is intended.
uint64_t Random::next()
{
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double Random::uniform()
{
    // Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53. The result
    // runs from 0 up to but not including 1.
    return static_cast<double>(next() >> 11) / 9007199254740992.0;
}

double Random::normal()
{
    // The Box-Muller formula turns two uniform draws into one normal value. The lower bound on u1
    // avoids the logarithm of 0. The second value the formula could give is not kept, so each call
    // takes exactly two draws and a series stays easy to reproduce.
    const double u1 = std::max(uniform(), 1e-12), u2 = uniform();
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
}

int Random::range(int low, int high)
{
    // Both ends are included: range(2, 200) has 199 possible values. high must not be below low.
    return low + static_cast<int>(next() % static_cast<uint64_t>(high - low + 1));
}

// The market number indexes the table, so the table must follow the order of the market constants.
// The suffix keeps equal codes apart, such as the index 000001.SH and the stock 000001.SZ. The
// security's seed is made from this text, so a changed suffix changes all its data.
std::string Security::key() const
{
    static const char* const markets[] = {"SH", "SZ", "CSI", "BJ", "BK", "EX", "OTHER"};
    return code + "." + markets[market];
}

// The kind is tested before the market, because a Beijing index has no limit although Beijing
// securities otherwise have 30. Codes starting with 300 or 688 get 20, as bonds do, and the rest,
// funds included, 10. A result of 0 means no limit.
double Security::limitPercent() const
{
    if (kind == Index || kind == Block)
        return 0;
    if (market == BJ)
        return 30;
    if (code.rfind("300", 0) == 0 || code.rfind("688", 0) == 0)
        return 20;
    return kind == Bond ? 20 : 10;
}

uint32_t sessionMinuteTime(int minute)
{
    // A bar is labelled with the minute at its end. Minute 0 is 09:31 and minute 119 is 11:30;
    // minute 120 skips the midday break and is 13:01, and minute 239 is 15:00.
    const int start = minute < 120 ? 9 * 60 + 31 + minute : 13 * 60 + 1 + (minute - 120);
    return static_cast<uint32_t>(start / 60 * 100 + start % 60);
}

// Counts the full minutes traded at a clock time and ignores the seconds: 093000 gives 0, 093130
// gives 1 and 140000 gives 120 + 60 = 180. During the break the count stays at 120, and after the
// close it stays at the full session.
int sessionMinutesAt(uint32_t hhmmss)
{
    const int minutes =
        static_cast<int>(hhmmss / 10000) * 60 + static_cast<int>(hhmmss / 100 % 100);
    if (minutes < 9 * 60 + 30)
        return 0;
    if (minutes < 11 * 60 + 30)
        return minutes - (9 * 60 + 30);
    if (minutes < 13 * 60)
        return 120;
    if (minutes < 15 * 60)
        return 120 + minutes - 13 * 60;
    return kSessionMinutes;
}

PeerMarket::PeerMarket(uint64_t seed, uint32_t tradingDate)
    : m_seed(seed), m_tradingDate(tradingDate)
{
    build();
}

// Appends one security, so its position is the size of the list before the call. The market, kind
// and code have to be set before the seed and the tick are asked for. The seed comes from the key,
// not the position, so the security's own series survive changes elsewhere in the list.
void PeerMarket::addSecurity(int market, int kind, std::string code, std::string name, double price)
{
    Security security;
    security.market = market;
    security.kind = kind;
    security.code = std::move(code);
    security.name = std::move(name);
    security.seed = mix(m_seed, hashText(security.key()));
    Random random(security.seed);
    security.previousClose =
        roundTo(price, kind == Index || kind == Block ? 0.01 : security.tick());
    // An index trades its members' shares (its volume is a thousand times a share's), so its
    // share base is as large; turnover then reads like a stock's.
    const uint64_t shareScale = kind == Index ? 1000 : 1;
    // Between 100 million and 10 billion shares, of which four to ten tenths float. A draw of 10
    // gives 500 million in total, and a second draw of 7 gives a float of 350 million. The order
    // of the two draws fixes both numbers.
    security.totalShares = static_cast<uint64_t>(random.range(2, 200)) * 50000000ull * shareScale;
    security.floatShares = security.totalShares / 10 * static_cast<uint64_t>(random.range(4, 10));
    m_byKey[security.key()] = static_cast<int>(m_securities.size());
    m_securities.push_back(std::move(security));
}

// The order of this method decides the data. All prices come from one Random, one draw after
// another, and the sectors of a stock are drawn from its position. A security inserted in the
// middle would change the prices or sectors of those after it, so new ones belong at the end.
void PeerMarket::build()
{
    Random random(m_seed);
    char code[16];
    // One index with its level, which becomes its previous close.
    struct IndexRow {
        const char* code;
        int market;
        const char* name;
        double level;
    };
    const IndexRow indices[] = {{"000001", SH, "上证指数", 3050}, {"000300", SH, "沪深300", 3550},
                   {"000016", SH, "上证50", 2450},   {"000688", SH, "科创50", 880},
                   {"000905", SH, "中证500", 5400},  {"399001", SZ, "深证成指", 9600},
                   {"399006", SZ, "创业板指", 1900}, {"399005", SZ, "中小100", 6100},
                   {"399300", SZ, "深证300", 3550},  {"899050", BJ, "北证50", 760}};
    // One security, one name: a name another security has already gives way to the first
    // name of its kind that none has (a prefix of kMorePrefixes, then of kPrefixes, in rounds
    // of the kind's own; a number last), so the earlier securities keep theirs.
    std::set<std::string> taken;
    // Returns a name nobody has and records it. named builds the replacement for a prefix and a
    // round; an empty string means it has none to offer there. If no replacement is free, the
    // preferred name gets a number, starting at 2. That last loop ends because the taken names are
    // finite.
    auto claim = [&taken](const std::string& preferred, int start,
                          const std::function<std::string(const char* prefix, int round)>& named) {
        if (taken.insert(preferred).second)
            return preferred;
        std::vector<const char*> prefixes(std::begin(kMorePrefixes), std::end(kMorePrefixes));
        // Starts the search at a different prefix for each position, so replacements spread over
        // the list. start must not be negative. The usual prefixes are appended after the rotation
        // and so come last.
        std::rotate(prefixes.begin(), prefixes.begin() + start % static_cast<int>(prefixes.size()), prefixes.end());
        prefixes.insert(prefixes.end(), std::begin(kPrefixes), std::end(kPrefixes));
        for (int round = 0; round < 10; ++round)
            for (const char* prefix : prefixes) {
                const std::string name = named(prefix, round);
                if (!name.empty() && taken.insert(name).second)
                    return name;
            }
        for (int number = 2;; ++number)
            if (taken.insert(preferred + std::to_string(number)).second)
                return preferred + std::to_string(number);
    };
    auto addIndices = [&](const auto& rows) {
        for (const IndexRow& index : rows)
            addSecurity(index.market, Index, index.code,
                        claim(index.name, 0, [](const char*, int) { return std::string(); }), index.level);
    };
    addIndices(indices);

    const int prefixes = static_cast<int>(std::size(kPrefixes));
    const int suffixes = static_cast<int>(std::size(kSuffixes));
    // The suffix of each stock's name (an index into kSuffixes), by position: it leads to the
    // stock's industry.
    std::vector<int> suffixOf;
    // The extra i / prefixes shifts the suffix by one more each time the prefixes start over. With
    // 40 prefixes and 30 suffixes, position 0 takes prefix 0 and suffix 0, and position 40 takes
    // prefix 0 again but suffix (1 + 40) % 30 = 11. This gives 1200 different pairs before one
    // repeats; plain remainders would repeat after 120.
    auto suffixIndex = [&](int n, int offset) {
        const int i = n + offset;
        return (i / prefixes + i) % suffixes;
    };
    auto stockName = [&](int n, int offset) {
        return std::string(kPrefixes[(n + offset) % prefixes]) + kSuffixes[suffixIndex(n, offset)];
    };
    // Call it directly after the stock was added, because it writes to the last position. The
    // resize fills the positions of securities without a suffix with -1.
    auto noteSuffix = [&](int suffix) {
        suffixOf.resize(m_securities.size(), -1);
        suffixOf.back() = suffix;
    };
    // The exponent runs from 1 to 5, so low prices are more frequent than high ones. claim draws
    // nothing from random, so it does not matter which argument of addSecurity is evaluated first.
    auto price = [&] { return std::exp(random.uniform() * 4.0 + 1.0); }; // about 2.7 to 150
    // Each board gives its first code, its number of stocks and an offset that starts its names at
    // another place in the lists. Codes are padded to six digits, so the Shenzhen board starts at
    // 000001.
    const struct {
        int market, first, count, offset;
    } boards[] = {{SH, 600000, 1000, 0}, {SH, 688001, 200, 7}, {SZ, 1, 800, 13},
                  {SZ, 300001, 400, 19}, {BJ, 830001, 150, 29}};
    for (const auto& board : boards) {
        for (int n = 0; n < board.count; ++n) {
            std::snprintf(code, sizeof code, "%06d", board.first + n);
            // A replacement name changes the prefix and keeps the suffix. The suffix noted below
            // thus still agrees with the name, and the stock lands in an industry that suits it.
            const char* suffix = kSuffixes[suffixIndex(n, board.offset)];
            addSecurity(board.market, Stock, code,
                        claim(stockName(n, board.offset), n + board.offset,
                              [suffix](const char* prefix, int round) {
                                  return round == 0 ? std::string(prefix) + suffix : std::string();
                              }),
                        price());
            noteSuffix(suffixIndex(n, board.offset));
        }
    }
    // Prefix and suffix both go by n here, so the pairs repeat after 120 funds. Fund 120 would
    // have the name of fund 0 and gets a replacement from claim.
    for (int n = 0; n < 150; ++n) {
        std::snprintf(code, sizeof code, "%06d", 510010 + n * 10);
        const char* suffix = kSuffixes[n % suffixes];
        addSecurity(SH, Fund, code,
                    claim(std::string(kPrefixes[n % prefixes]) + suffix + "ETF", n,
                          [suffix](const char* prefix, int round) {
                              return round == 0 ? std::string(prefix) + suffix + "ETF" : std::string();
                          }),
                    0.5 + random.uniform() * 4);
    }
    for (int n = 0; n < 150; ++n) {
        std::snprintf(code, sizeof code, "%06d", 159001 + n);
        const char* suffix = kSuffixes[n % suffixes];
        // Puts the suffix before the prefix and ends in "LOF", so these names differ from those of
        // the Shanghai funds even where both use the same pair.
        addSecurity(SZ, Fund, code,
                    claim(std::string(suffix) + kPrefixes[n % prefixes] + "LOF", n,
                          [suffix](const char* prefix, int round) {
                              return round == 0 ? std::string(suffix) + prefix + "LOF" : std::string();
                          }),
                    0.5 + random.uniform() * 4);
    }
    // Round 0 is the plain name and round 1 is "转2". claim tries all prefixes in one round before
    // it starts the next, so numbered names appear only once each prefix has a plain bond.
    auto bondName = [](const char* prefix, int round) {
        return std::string(prefix) + (round == 0 ? std::string("转债") : "转" + std::to_string(round + 1));
    };
    for (int n = 0; n < 100; ++n) {
        std::snprintf(code, sizeof code, "%06d", 113001 + n);
        // A company's next bond is its "转2", "转3", ...
        addSecurity(SH, Bond, code, claim(std::string(kPrefixes[n % prefixes]) + "转债", n, bondName),
                    95 + random.uniform() * 40);
    }
    for (int n = 0; n < 100; ++n) {
        std::snprintf(code, sizeof code, "%06d", 123001 + n);
        // Shifted by 11 so that the Shenzhen bonds start at another prefix than the Shanghai ones.
        // Most preferred names are taken by then, and claim finds others.
        addSecurity(SZ, Bond, code, claim(std::string(kPrefixes[(n + 11) % prefixes]) + "转债", n, bondName),
                    95 + random.uniform() * 40);
    }
    // The first sectors; their members are placed once every stock is there.
    auto addSector = [&](int n) {
        // n is the position in kSectors and fixes the code: entry 0 is 880001. The group is set
        // after addSecurity because that method does not take it. Sectors start from a level of
        // 1000.
        std::snprintf(code, sizeof code, "%06d", 880001 + n);
        addSecurity(BK, Block, code, claim(kSectors[n].name, 0, [](const char*, int) { return std::string(); }), 1000);
        m_securities.back().group = kSectors[n].group;
    };
    for (int n = 0; n < kFirstSectors; ++n)
        addSector(n);
    // The extended market's one index, after everything else so no position moves; its data
    // comes from the web services of the HTTP peer.
    addSecurity(EX, Index, "KTW002", claim("活跃市值", 0, [](const char*, int) { return std::string(); }), 1250);
    // The B shares, later still: Shanghai's 900xxx in US dollars, Shenzhen's 200xxx in Hong
    // Kong dollars, named as the A shares are with a "B" for the last character, in sectors as
    // the other stocks are.
    auto bName = [&](int n, int offset) {
        // Two bytes a character: the suffix's first character, then the B.
        return std::string(kPrefixes[(n + offset) % prefixes]) +
               std::string(kSuffixes[suffixIndex(n, offset)], 2) + "B";
    };
    auto bNamed = [&](int n, int offset) {
        // The replacement keeps the suffix's first character and the closing B, so a renamed B
        // share still reads as one. suffixIndex supplies the full suffix to noteSuffix, and the
        // industry is chosen from that.
        const std::string head(kSuffixes[suffixIndex(n, offset)], 2);
        return claim(bName(n, offset), n + offset, [head](const char* prefix, int round) {
            return round == 0 ? std::string(prefix) + head + "B" : std::string();
        });
    };
    // The codes must start with 900 here and with 200 in the next loop, because bShare recognises
    // a B share by market and code.
    for (int n = 0; n < kBSharesPerExchange; ++n) {
        std::snprintf(code, sizeof code, "%06d", 900901 + n);
        addSecurity(SH, Stock, code, bNamed(n, 3), std::exp(random.uniform() * 1.2 - 0.2)); // about 0.8 to 2.7
        noteSuffix(suffixIndex(n, 3));
    }
    for (int n = 0; n < kBSharesPerExchange; ++n) {
        std::snprintf(code, sizeof code, "%06d", 200011 + n);
        addSecurity(SZ, Stock, code, bNamed(n, 43), std::exp(random.uniform() * 2.0 + 0.7)); // about 2 to 15
        noteSuffix(suffixIndex(n, 43));
    }
    // The sectors added later (an industry and the regions), last of all.
    for (int n = kFirstSectors; n < static_cast<int>(std::size(kSectors)); ++n)
        addSector(n);
    // The other indices of the stock pages' index panel (its list of sixteen), later still so no
    // position moves.
    const IndexRow panelIndices[] = {{"399106", SZ, "深证综指", 1950}, {"000010", SH, "上证180", 8900},
                                     {"000011", SH, "基金指数", 6400}, {"000009", SH, "上证380", 5300},
                                     {"000132", SH, "上证100", 5100}, {"000133", SH, "上证150", 5900},
                                     {"399002", SZ, "深成指R", 11800}, {"399003", SZ, "成份B指", 6300},
                                     {"399004", SZ, "深证100R", 6200}, {"399007", SZ, "深证300R", 4200}};
    addIndices(panelIndices);
    // Brings the list to one entry for each security, including those added after the last stock,
    // before it is indexed by position.
    suffixOf.resize(m_securities.size(), -1);
    placeInSectors(suffixOf);
}

// Every stock in one industry (one of those of its name's suffix), one region and, now and
// then, concepts (often those of its suffix); each sector's members in the order of the list.
void PeerMarket::placeInSectors(const std::vector<int>& suffixOf)
{
    // Maps a sector's name to its position in the security list. Positions, not codes, are what
    // the stocks and m_constituents store.
    std::map<std::string, int> sectorByName;
    std::vector<int> regions;
    for (int i = 0; i < static_cast<int>(m_securities.size()); ++i) {
        const Security& security = m_securities[i];
        if (security.kind != Block)
            continue;
        sectorByName[security.name] = i;
        if (security.group == RegionGroup)
            regions.push_back(i);
    }
    // Gives -1 for a name without a sector. A stock can therefore hold a negative entry, which
    // industryOf skips.
    auto sectorNamed = [&](const char* name) {
        auto found = sectorByName.find(name);
        return found == sectorByName.end() ? -1 : found->second;
    };
    for (int i = 0; i < static_cast<int>(m_securities.size()); ++i) {
        Security& stock = m_securities[i];
        if (stock.kind != Stock || suffixOf[i] < 0)
            continue;
        const int suffix = suffixOf[i];
        const auto& industries = kIndustriesOfSuffix[suffix];
        // Unused places in a row are null and stand at its end, so the first null tells the number
        // of choices. A name listed twice in a row is twice as likely to be drawn.
        const int choices = industries[2] ? 3 : industries[1] ? 2 : 1;
        // Drawn from the market's seed and the position, not from the stock's own seed. This is
        // why earlier securities must not move.
        const uint64_t draw = mix(m_seed, static_cast<uint64_t>(i));
        // The industry goes in first, the region second and the concepts after them. Each choice
        // mixes the draw with another number, so the region does not follow from the industry. At
        // least one region must exist, or the remainder would divide by 0.
        stock.sectors.push_back(sectorNamed(industries[draw % choices]));
        stock.sectors.push_back(regions[mix(draw, 0x2E6109ull) % regions.size()]);
        for (const auto& idea : kConceptSuffixes) {
            // True if the stock's suffix is among those listed for the concept. The null test has
            // to come first, because a std::string cannot be built from a null pointer.
            bool usual = false;
            for (const char* usualSuffix : idea.suffixes)
                usual |= usualSuffix && std::string(usualSuffix) == kSuffixes[suffix];
            // Two in five of the usual stocks, one in forty of the others.
            if (mix(draw, hashText(idea.name)) % 200 < (usual ? 80u : 5u))
                stock.sectors.push_back(sectorNamed(idea.name));
        }
        // Stocks are visited in rising position, so each member list comes out sorted without
        // further work.
        for (int sector : stock.sectors)
            m_constituents[sector].push_back(i);
    }
}

bool Security::bShare() const
{
    return kind == Stock && ((market == SH && code.rfind("900", 0) == 0) ||
                             (market == SZ && code.rfind("200", 0) == 0));
}

LimitMove Security::limitMove(uint32_t tradingDate) const
{
    LimitMove move;
    if (kind != Stock || limitPercent() <= 0)
        return move;
    // Depends on the security and the date alone, so every caller gets the same move for the day.
    // Of 1000 draws 15 go to the limit up, the next 7 to the limit down and the rest to neither.
    Random random(mix(seed, tradingDate ^ 0x11A1700Dull));
    const uint64_t draw = random.next() % 1000;
    move.direction = draw < 15 ? 1 : draw < 22 ? -1 : 0;
    // The minute is drawn even if there is no move; it has a meaning only when direction is not 0.
    // Minute 0 stands for a stock that opens at its limit, which happens on the way up only.
    move.minute = random.range(10, 200);
    // One in four of those going up opens at the limit and never leaves it (a "one-word" board).
    if (move.direction > 0 && random.next() % 4 == 0)
        move.minute = 0;
    return move;
}

// Returns a pointer into the market's own list, or null for an unknown key. The caller does not
// own it, and it must not outlive the market.
const Security* PeerMarket::find(const std::string& key) const
{
    const int index = indexOf(key);
    return index < 0 ? nullptr : &m_securities[index];
}

int PeerMarket::indexOf(const std::string& key) const
{
    auto found = m_byKey.find(key);
    return found == m_byKey.end() ? -1 : found->second;
}

// Returns the first sector of the industry group, or null for securities that were placed in none,
// such as funds and bonds.
const Security* PeerMarket::industryOf(const Security& stock) const
{
    for (int sector : stock.sectors)
        if (sector >= 0 && m_securities[static_cast<size_t>(sector)].group == IndustryGroup)
            return &m_securities[static_cast<size_t>(sector)];
    return nullptr;
}

// sector is the position in the security list, not the sector's code. An unknown position gives a
// shared empty list, so the caller can loop over the result without a check.
const std::vector<int>& PeerMarket::constituents(int sector) const
{
    static const std::vector<int> none;
    auto found = m_constituents.find(sector);
    return found == m_constituents.end() ? none : found->second;
}

// Collects the weekdays before the trading date, which is not included itself, and returns them
// oldest first. Public holidays are not left out. Three days before Monday 20260105 are 20251231,
// 20260101 and 20260102.
std::vector<uint32_t> PeerMarket::historyDates(int count) const
{
    std::vector<uint32_t> dates;
    uint32_t date = m_tradingDate;
    while (static_cast<int>(dates.size()) < count) {
        date = dayBefore(date);
        const int day = weekday(date);
        if (day != 0 && day != 6)
            dates.push_back(date);
    }
    std::reverse(dates.begin(), dates.end());
    return dates;
}

const std::vector<Bar>& PeerMarket::dailyBars(const Security& security) const
{
    // The cache goes by position in this market, so the security must be one of this market's own.
    // The key is looked up before the lock is taken, since the security list no longer changes.
    const int index = indexOf(security.key());
    std::lock_guard<std::mutex> lock(cacheMutex);
    auto cached = m_dailyCache.find(index);
    if (cached != m_dailyCache.end())
        return cached->second;
    std::vector<Bar> bars;
    const std::vector<uint32_t> dates = historyDates(1000);
    bars.reserve(dates.size());
    Random random(security.seed ^ 0xD1B54A32D192ED03ull);
    // Walk backwards from today's previous close so that it stays the anchor of the series.
    double close = security.previousClose;
    const double volatility = security.kind == Index  ? 0.011
                              : security.kind == Bond ? 0.006
                                                      : 0.022;
    const double tick = security.kind == Index || security.kind == Block ? 0.01 : security.tick();
    std::vector<double> closes(dates.size());
    // The last day's close is today's previous close, and each earlier one is the later divided by
    // a random growth factor: from 10 and a growth of 2 percent the day before closes at about
    // 9.80. Prices do not fall below ten ticks, so they never reach 0 however long the walk.
    for (size_t i = dates.size(); i-- > 0;) {
        closes[i] = close;
        close = std::max(close / std::exp(random.normal() * volatility), tick * 10);
    }
    // After the loop, close is the price before the first day, which serves as that day's previous
    // close.
    double previous = close;
    for (size_t i = 0; i < dates.size(); ++i) {
        Bar bar;
        bar.date = dates[i];
        bar.open = roundTo(previous * (1 + random.normal() * volatility * 0.3), tick);
        bar.close = roundTo(closes[i], tick);
        // The spread is never negative and widens the range beyond open and close on both sides.
        // The low is held at one tick or more.
        const double spread = std::abs(random.normal()) * volatility * previous * 0.6;
        bar.high = roundTo(std::max(bar.open, bar.close) + spread, tick);
        bar.low = roundTo(std::max(std::min(bar.open, bar.close) - spread, tick), tick);
        // A day trades about as much as the session's minute bars add up to (an index a
        // thousand times a share's), more or less by the day's activity, so that today's bar,
        // folded from the minutes, stands among the days before it.
        const double activity = 0.2 + random.uniform() * 3.0;
        const double usualDay = kSessionMinutes * 20000.0 * (security.kind == Index ? 1000 : 1);
        bar.volume = static_cast<uint64_t>(usualDay * activity / 1.7) / 100 * 100;
        bar.amount = tradedValue(security, bar.volume, (bar.high + bar.low) / 2.0);
        bar.turnoverRate = static_cast<float>(
            security.floatShares ? bar.volume * 100.0 / security.floatShares : 0);
        bars.push_back(bar);
        previous = closes[i];
    }
    // Moves the bars into the cache and returns a reference that the caller goes on using after
    // the lock is released. Nothing here removes or changes an entry once it is stored.
    return m_dailyCache.emplace(index, std::move(bars)).first->second;
}

// The path has one point more than the session has minutes: point m is the price at the start of
// minute m and point m + 1 the price at its end. minuteBars takes its opens and closes from these
// pairs, so one bar opens where the last one closed.
const std::vector<double>& PeerMarket::intraday(const Security& security) const
{
    const int index = indexOf(security.key());
    std::lock_guard<std::mutex> lock(cacheMutex);
    auto cached = m_intradayCache.find(index);
    if (cached != m_intradayCache.end())
        return cached->second;
    Random random(mix(security.seed, m_tradingDate));
    const double tick = security.kind == Index || security.kind == Block ? 0.01 : security.tick();
    const double limit = security.limitPercent() / 100.0;
    const double volatility = security.kind == Index ? 0.0008 : 0.0016;
    // A few stocks of the day run to their limit by a minute of their own and stay there.
    const LimitMove move = security.limitMove(m_tradingDate);
    // Written so that it rounds to the very price limitPrices gives. minuteBars compares the two
    // for equality to detect a minute sealed at the limit, so the formulas must stay alike.
    // Without a move it is just the previous close, and unused.
    const double target = security.previousClose * (1 + move.direction * limit);
    std::vector<double> path(kSessionMinutes + 1);
    double price = security.previousClose * (1 + random.normal() * 0.004);
    if (move.direction != 0 && move.minute == 0)
        price = target;
    // Each minute stores the present price first and then computes the next. The clamp applies to
    // kinds with a limit only; indices and sectors move freely.
    for (int minute = 0; minute <= kSessionMinutes; ++minute) {
        if (limit > 0)
            price = std::clamp(price, security.previousClose * (1 - limit),
                               security.previousClose * (1 + limit));
        path[minute] = roundTo(price, tick);
        double step = random.normal() * volatility;
        // Adds an equal share of the remaining distance, in logarithms, to each minute before the
        // limit is reached. From 10 towards 11 with ten minutes left, the push is ln(1.1) / 10,
        // about 0.0095. The condition keeps the divisor at 2 or more.
        if (move.direction != 0 && minute + 1 < move.minute)
            step += std::log(target / price) / (move.minute - minute);
        // The price for point minute + 1 is set to the target as soon as that point is the move's
        // minute, and stays there to the end. The random step is still drawn in each minute.
        price = move.direction != 0 && minute + 1 >= move.minute ? target : price * std::exp(step);
    }
    return m_intradayCache.emplace(index, std::move(path)).first->second;
}

std::vector<Bar> PeerMarket::minuteBars(const Security& security, int minutes) const
{
    const std::vector<double>& path = intraday(security);
    // Values below 0 or beyond the session are brought into range; 0 gives no bars.
    minutes = std::clamp(minutes, 0, kSessionMinutes);
    std::vector<Bar> bars;
    bars.reserve(minutes);
    // Seeded apart from the path. Each minute takes the same number of draws, so the bars for 30
    // minutes are the first 30 of the bars for 60: as the day goes on bars are added and the
    // earlier ones never change.
    Random random(mix(security.seed, m_tradingDate + 1));
    const double tick = security.kind == Index || security.kind == Block ? 0.01 : security.tick();
    float limitUp = 0, limitDown = 0;
    limitPrices(security, limitUp, limitDown);
    for (int minute = 0; minute < minutes; ++minute) {
        Bar bar;
        bar.date = m_tradingDate;
        bar.time = sessionMinuteTime(minute);
        bar.open = static_cast<float>(path[minute]);
        bar.close = static_cast<float>(path[minute + 1]);
        const double wiggle = std::abs(random.normal()) * path[minute] * 0.0006;
        bar.high = roundTo(std::max(bar.open, bar.close) + wiggle, tick);
        bar.low = roundTo(std::min(bar.open, bar.close) - wiggle, tick);
        // The random widening could pass the limits, so high and low are cut back to them. Where
        // there is no limit both prices are 0, and cutting would ruin the bars.
        if (limitUp > 0) {
            bar.high = std::min(bar.high, limitUp);
            bar.low = std::max(bar.low, limitDown);
            // A minute that opens and closes at a limit is sealed there: it trades at that price.
            if (bar.open == limitUp && bar.close == limitUp)
                bar.low = limitUp;
            if (bar.open == limitDown && bar.close == limitDown)
                bar.high = limitDown;
        }
        // From 1 to 400 lots of 100 shares, times a thousand for an index. The usual minute in
        // snapshot is the mean of this range, and the usual day in dailyBars is close to it, so
        // all three have to change together.
        bar.volume =
            static_cast<uint64_t>(random.range(1, 400)) * 100 * (security.kind == Index ? 1000 : 1);
        bar.amount = tradedValue(security, bar.volume, (bar.open + bar.close) / 2.0);
        bar.turnoverRate = static_cast<float>(
            security.floatShares ? bar.volume * 100.0 / security.floatShares : 0);
        bars.push_back(bar);
    }
    return bars;
}

std::vector<Bar> PeerMarket::historyMinuteBars(const Security& security, uint32_t date) const
{
    const std::vector<Bar>& days = dailyBars(security);
    // A binary search, which works because the daily bars are in date order. A weekend, a date
    // older than the history and the trading date itself are not among them and give an empty
    // result.
    auto found = std::lower_bound(days.begin(), days.end(), date,
                                  [](const Bar& bar, uint32_t d) { return bar.date < d; });
    if (found == days.end() || found->date != date)
        return {};
    const Bar day = *found;
    Random random(mix(security.seed, date + 3));
    const double tick = security.kind == Index || security.kind == Block ? 0.01 : security.tick();
    // A walk from the open that is pulled onto the close by the end, kept inside the day's range.
    std::vector<double> path(kSessionMinutes + 1);
    const double step = (day.high - day.low) * 0.08 + tick;
    double drift = 0;
    for (int minute = 0; minute <= kSessionMinutes; ++minute) {
        // line runs straight from open to close, and left falls from 1 to 0, so the random drift
        // fades out and the path meets the close. The factor 0.97 lets old steps die away. The
        // clamp keeps each point within the day's low and high.
        const double line = day.open + (day.close - day.open) * minute / double(kSessionMinutes);
        const double left = double(kSessionMinutes - minute) / kSessionMinutes;
        drift = drift * 0.97 + random.normal() * step;
        path[minute] = std::clamp(line + drift * left, double(day.low), double(day.high));
    }
    path.front() = day.open;
    path.back() = day.close;
    // The day's extremes fall on two minutes of their own.
    const int highMinute = random.range(0, kSessionMinutes - 1);
    // Both minutes are drawn from the whole session and may be the same, in which case that one
    // bar spans the day's full range.
    const int lowMinute = random.range(0, kSessionMinutes - 1);
    std::vector<double> weights(kSessionMinutes);
    double weightSum = 0;
    // Assigns the weight and adds it to the sum in one step. Each is at least 0.2, so no minute is
    // without a share and the sum is never 0.
    for (auto& weight : weights)
        weightSum += weight = 0.2 + random.uniform();
    std::vector<Bar> bars;
    bars.reserve(kSessionMinutes);
    uint64_t volumeLeft = day.volume;
    for (int minute = 0; minute < kSessionMinutes; ++minute) {
        Bar bar;
        bar.date = date;
        bar.time = sessionMinuteTime(minute);
        bar.open = roundTo(path[minute], tick);
        bar.close = roundTo(path[minute + 1], tick);
        // The first open and the last close are the day's own values, so that folding the minutes
        // gives them back exactly.
        if (minute == 0)
            bar.open = day.open;
        if (minute == kSessionMinutes - 1)
            bar.close = day.close;
        const double wiggle = std::abs(random.normal()) * path[minute] * 0.0004;
        // The widening is held within the day's range, and the two chosen minutes are then set to
        // its ends. Folding all bars thus yields the high and low of the daily bar.
        bar.high = std::min(day.high, roundTo(std::max(bar.open, bar.close) + wiggle, tick));
        bar.low = std::max(day.low, roundTo(std::min(bar.open, bar.close) - wiggle, tick));
        if (minute == highMinute)
            bar.high = day.high;
        if (minute == lowMinute)
            bar.low = day.low;
        // Shares are cut down to whole numbers, and the last minute takes what is left, so the
        // volumes add up to the day's. A volume of 1000 over three equal weights would give 333,
        // 333 and 334. The min keeps the unsigned remainder from going below 0.
        bar.volume = minute == kSessionMinutes - 1
                         ? volumeLeft
                         : std::min(volumeLeft, static_cast<uint64_t>(day.volume * weights[minute] /
                                                                      weightSum));
        volumeLeft -= bar.volume;
        bar.amount = tradedValue(security, bar.volume, (bar.open + bar.close) / 2.0);
        bar.turnoverRate = static_cast<float>(
            security.floatShares ? bar.volume * 100.0 / security.floatShares : 0);
        bars.push_back(bar);
    }
    return bars;
}

// The trading date has no daily bar and is answered from the security itself. The oldest day has
// no day before it and gives its own open. A date without trading gives 0.
double PeerMarket::previousCloseOf(const Security& security, uint32_t date) const
{
    if (date == m_tradingDate)
        return security.previousClose;
    const std::vector<Bar>& days = dailyBars(security);
    auto found = std::lower_bound(days.begin(), days.end(), date,
                                  [](const Bar& bar, uint32_t d) { return bar.date < d; });
    if (found == days.end() || found->date != date)
        return 0;
    return found == days.begin() ? found->open : std::prev(found)->close;
}

bool PeerMarket::isKlineLevel(int level)
{
    return level >= 1 && level <= 11;
}

std::vector<Bar> PeerMarket::klineBars(const Security& security, int level, int minutes,
                                       uint32_t count, uint32_t startDate, uint32_t endDate) const
{
    std::vector<Bar> bars;
    if (!isKlineLevel(level))
        return bars;
    // The bars of today up to now; with 0 minutes it is empty, and the result then holds past days
    // only.
    const std::vector<Bar> today = minuteBars(security, minutes);
    // Minute levels: the bars of each day folded in groups of size minutes, days before today
    // as many as count (or the start date) needs.
    auto groupMinutes = [&](int size) {
        const int perDay = kSessionMinutes / size;
        // Rounded up, because a group still filling counts as a bar: 37 minutes in groups of 5
        // make (37 + 4) / 5 = 8 bars.
        const int todayBars = (static_cast<int>(today.size()) + size - 1) / size;
        int historyDays = 0;
        // A start date decides alone how many past days are loaded. Otherwise the bars that today
        // cannot supply are turned into days, rounded up: 20 bars wanted, 1 from today and 4 a day
        // give (20 - 1 + 3) / 4 = 5 days. A count of 0 asks for the whole history.
        if (startDate)
            for (uint32_t date : historyDates(kMinuteHistoryDays))
                historyDays += date >= startDate;
        else if (count == 0 || static_cast<int>(count) > todayBars)
            historyDays = count == 0 ? kMinuteHistoryDays
                                     : (static_cast<int>(count) - todayBars + perDay - 1) / perDay;
        historyDays = std::min(historyDays, kMinuteHistoryDays);
        // Folds one day at a time, so no bar reaches from one day into the next. The last group of
        // a day may be shorter than the others.
        auto foldDay = [&](const std::vector<Bar>& day) {
            for (size_t begin = 0; begin < day.size(); begin += size)
                bars.push_back(fold(day, begin, std::min(day.size(), begin + size)));
        };
        for (uint32_t date : historyDays > 0 ? historyDates(historyDays) : std::vector<uint32_t>{})
            foldDay(historyMinuteBars(security, date));
        foldDay(today);
    };
    switch (level) {
    case 1:
        groupMinutes(1);
        break;
    case 2:
        groupMinutes(5);
        break;
    case 3:
        groupMinutes(15);
        break;
    case 4:
        groupMinutes(30);
        break;
    case 5:
        groupMinutes(60);
        break;
    case 11:
        groupMinutes(120);
        break;
    default: {
        // A copy, because the cached bars must stay as they are while today's bar is appended and
        // the times are cleared.
        std::vector<Bar> days = dailyBars(security);
        if (!today.empty()) {
            Bar bar = fold(today, 0, today.size());
            bar.time = 0;
            days.push_back(bar);
        }
        for (auto& bar : days)
            bar.time = 0;
        if (level == 6) {
            bars = std::move(days);
            break;
        }
        // Week: Monday starts a group; month, quarter and year by the calendar.
        auto groupOf = [level](uint32_t date) -> uint32_t {
            if (level == 8)
                return date / 100;
            if (level == 9)
                return date / 10000 * 10 + (date / 100 % 100 - 1) / 3;
            if (level == 10)
                return date / 10000;
            return 0;
        };
        size_t begin = 0;
        // Runs one step past the last day, so that the final group, usually an unfinished period,
        // is closed by the same code as the others.
        for (size_t i = 1; i <= days.size(); ++i) {
            bool boundary = i == days.size();
            if (!boundary) {
                // A new week starts where the weekday does not rise, as from Friday, 5, to Monday,
                // 1. This works because the history holds every weekday; a gap from one Monday to
                // the next Tuesday would go unnoticed.
                if (level == 7)
                    boundary = weekday(days[i].date) <= weekday(days[i - 1].date);
                else
                    boundary = groupOf(days[i].date) != groupOf(days[i - 1].date);
            }
            if (boundary) {
                bars.push_back(fold(days, begin, i));
                begin = i;
            }
        }
        break;
    }
    }
    // A folded bar has the date of its last day, so a month is kept or dropped by the day on which
    // it ends. Either bound may be 0, which leaves that side open. The count is applied after the
    // dates, so it counts matching bars.
    if (startDate || endDate) {
        std::vector<Bar> kept;
        for (const auto& bar : bars)
            if ((!startDate || bar.date >= startDate) && (!endDate || bar.date <= endDate))
                kept.push_back(bar);
        bars.swap(kept);
    }
    // Drops the oldest bars and keeps the newest count of them. A count of 0 sets no limit.
    if (count && bars.size() > count)
        bars.erase(bars.begin(), bars.end() - count);
    return bars;
}

std::vector<Tick> PeerMarket::ticks(const Security& security, int minutes) const
{
    const std::vector<Bar> bars = minuteBars(security, minutes);
    std::vector<Tick> out;
    out.reserve(bars.size() * 4);
    Random random(mix(security.seed, m_tradingDate + 2));
    for (const auto& bar : bars) {
        // The bar's time is its end, so the ticks lie in the minute before it: bar 931 has ticks
        // at 93000, 93015, 93030 and 93045. Going through minutes since midnight makes 1301 start
        // at 130000 without special treatment.
        const int end = static_cast<int>(bar.time / 100) * 60 + static_cast<int>(bar.time % 100);
        const int start = end - 1;
        for (int part = 0; part < 4; ++part) {
            Tick tick;
            tick.time =
                static_cast<uint32_t>((start / 60) * 10000 + (start % 60) * 100 + part * 15);
            // The price goes from open to close in quarters, and the fourth tick has the close
            // itself. The volume is split in four and cut to whole hundreds, so 1000 shares give
            // four ticks of 200 and their sum may be below the bar's.
            const double weight = (part + 1) / 4.0;
            tick.price = roundTo(bar.open + (bar.close - bar.open) * weight, security.tick());
            tick.volume = static_cast<uint32_t>(bar.volume / 4 / 100 * 100);
            tick.dealCount = static_cast<uint32_t>(random.range(1, 30));
            tick.direction = static_cast<uint32_t>(random.range(0, 2));
            out.push_back(tick);
        }
    }
    return out;
}

Snapshot PeerMarket::snapshot(const Security& security, int minutes) const
{
    Snapshot s;
    s.previousClose = security.previousClose;
    const double tick = security.kind == Index || security.kind == Block ? 0.01 : security.tick();
    float limitUp = 0, limitDown = 0;
    limitPrices(security, limitUp, limitDown);
    s.limitUp = limitUp;
    s.limitDown = limitDown;
    const std::vector<Bar> bars = minuteBars(security, minutes);
    // Before the first minute the latest price is the previous close, which makes the change 0;
    // the day's own figures keep their initial values.
    if (bars.empty()) {
        s.latest = security.previousClose;
    } else {
        const Bar day = fold(bars, 0, bars.size());
        s.open = day.open;
        s.high = day.high;
        s.low = day.low;
        s.latest = day.close;
        s.volume = day.volume;
        s.amount = day.amount;
        s.currentVolume = static_cast<uint32_t>(bars.back().volume);
        // A minute that closes at or above its open counts as bought, any other as sold, so the
        // two volumes add up to the day's.
        for (const Bar& bar : bars)
            (bar.close >= bar.open ? s.outerVolume : s.innerVolume) += bar.volume;
        s.averagePrice = day.volume ? day.amount / static_cast<double>(day.volume) : day.close;
        s.turnoverRate = security.floatShares ? day.volume * 100.0 / security.floatShares : 0;
        s.amplitude = s.previousClose ? (s.high - s.low) / s.previousClose * 100.0 : 0;
        // Minute volumes are 100..40,000 shares (a thousand times that for indices): the usual
        // minute is their mean.
        const double usualMinute = 20050.0 * (security.kind == Index ? 1000 : 1);
        s.volumeRatio = static_cast<double>(day.volume) / bars.size() / usualMinute;
        // The close six bars from the end is the price five minutes before the latest. With five
        // bars or fewer, the previous close stands in for it.
        const double before = bars.size() > 5 ? bars[bars.size() - 6].close : s.previousClose;
        s.fiveMinuteChange = before ? (s.latest - before) / before * 100.0 : 0;
    }
    s.change = s.latest - s.previousClose;
    s.changeRatio = s.previousClose ? s.change / s.previousClose * 100.0 : 0;
    // The number of minutes is part of the seed, so the order book changes each minute but is the
    // same for all requests within it.
    Random random(mix(security.seed, m_tradingDate * 1000ull + static_cast<uint64_t>(minutes)));
    int64_t bids = 0, offers = 0;
    for (int level = 0; level < 5; ++level) {
        // Level 0 is the nearest to the latest price, one tick away. The volumes are drawn before
        // the limit check, so emptying a level does not alter the draws of the next. Half a tick
        // of tolerance keeps float rounding from emptying a level that lies exactly at the limit.
        s.bidPrice[level] = roundTo(s.latest - tick * (level + 1), tick);
        s.askPrice[level] = roundTo(s.latest + tick * (level + 1), tick);
        s.bidVolume[level] = static_cast<uint32_t>(random.range(1, 500)) * 100;
        s.askVolume[level] = static_cast<uint32_t>(random.range(1, 500)) * 100;
        // Nobody sells above the limit up nor buys below the limit down: those levels are empty.
        if (s.limitUp > 0 && s.askPrice[level] > s.limitUp + tick / 2)
            s.askPrice[level] = 0, s.askVolume[level] = 0;
        if (s.limitDown > 0 && s.bidPrice[level] < s.limitDown - tick / 2)
            s.bidPrice[level] = 0, s.bidVolume[level] = 0;
        bids += s.bidVolume[level];
        offers += s.askVolume[level];
    }
    // Taken from the volumes left after the limit check, so a stock at its limit up, with no
    // sellers, has a ratio of 100.
    s.orderDifference = static_cast<int32_t>(bids - offers);
    s.orderRatio = static_cast<double>(bids - offers) * 100.0 / static_cast<double>(bids + offers);
    const uint64_t bookScale = security.kind == Index ? 1000 : 1;
    s.totalBidVolume = static_cast<uint64_t>(bids) * bookScale;
    s.totalAskVolume = static_cast<uint64_t>(offers) * bookScale;
    if (s.latest > 0 && security.kind == Stock) {
        // Earnings per share are at least 0.01 and the book value at least 1.00, so neither
        // division can meet a 0.
        const ReportedFigures reported = reportedFigures(security);
        s.peRatio = s.latest / reported.eps;
        s.pbRatio = s.latest / reported.bookValue;
    }
    s.totalMarketValue = s.latest * static_cast<double>(security.totalShares);
    s.circulatingMarketValue = s.latest * static_cast<double>(security.floatShares);
    if (security.kind == Fund)
        s.previousNetAssetValue = roundTo(security.previousClose * 0.998, 0.0001);
    if (security.kind == Block) {
        // Takes the snapshot of each member at the same minute and compares it with its previous
        // close. Members are stocks, so the call goes one level deep and no further, but a large
        // sector costs as many snapshots as it has members.
        const int sector = indexOf(security.key());
        for (int member : constituents(sector)) {
            const Snapshot m = snapshot(m_securities[member], minutes);
            if (m.latest > m.previousClose)
                ++s.rising;
            else if (m.latest < m.previousClose)
                ++s.falling;
            else
                ++s.unchanged;
        }
    }
    return s;
}

ReportedFigures reportedFigures(const Security& security)
{
    // The trading date plays no part, so a security reports the same figures on any day. The
    // values depend on the order of the draws, so a new figure belongs after the last one. Ratios
    // are fractions: a roe draw of 125 means 0.125.
    Random random(security.seed ^ 0xD3);
    ReportedFigures f;
    f.roe = random.range(1, 250) / 1000.0;
    f.debtRatio = random.range(100, 900) / 1000.0;
    f.grossMargin = random.range(50, 700) / 1000.0;
    f.netMargin = random.range(10, 300) / 1000.0;
    f.eps = random.range(1, 300) / 100.0;
    f.bookValue = random.range(100, 2000) / 100.0;
    f.revenue = random.range(1, 5000) * 1.0e6;
    f.netProfit = random.range(1, 800) * 1.0e6;
    f.revenueGrowth = random.range(-300, 600) / 1000.0;
    f.profitGrowth = random.range(-500, 800) / 1000.0;
    f.totalAssets = random.range(1, 9000) * 1.0e7;
    return f;
}

AfterHours PeerMarket::afterHours(const Security& security) const
{
    // Based on the finished session whatever the time is now, so the price is the day's close.
    const Snapshot close = snapshot(security, kSessionMinutes);
    Random random(mix(security.seed, m_tradingDate + 16));
    AfterHours a;
    // One percent of the day's volume, cut to whole hundreds: 1234567 shares give 12345, then 123,
    // then 12300. The deals are 12300 / 500 + 1 = 25, and the 1 keeps them above 0 for a tiny
    // volume.
    a.volume = close.volume / 100 / 100 * 100;
    a.deals = a.volume / 500 + 1;
    a.price = close.latest;
    a.dayVolume = close.volume + a.volume;
    a.amount = a.price * static_cast<double>(a.volume);
    // Each side asks for the traded volume and 1 to 50 lots more, so neither is ever below what
    // was traded.
    a.buyVolume =
        static_cast<uint32_t>(a.volume) + static_cast<uint32_t>(random.range(1, 50)) * 100;
    a.sellVolume =
        static_cast<uint32_t>(a.volume) + static_cast<uint32_t>(random.range(1, 50)) * 100;
    a.orders = a.deals * 2 + static_cast<uint64_t>(random.range(0, 20));
    return a;
}

} // namespace peermarket
