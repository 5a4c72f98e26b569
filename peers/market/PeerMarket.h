// The generated market of the demo peers: a few thousand securities of the Shanghai, Shenzhen
// and Beijing exchanges (stocks, funds, bonds, indices) and sectors, with Chinese names (GBK),
// previous closes, years of daily bars, and today's minute bars and ticks that move as the
// session runs. Everything follows from the seed and the trading date, so tests can assert
// values; the quote server peer, the base-data peer and the sector peer serve this one market.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace peermarket {

enum Market : int { SH = 0, SZ = 1, BJ = 3, BK = 4, EX = 5 };
enum Kind : int { Stock = 0, Fund = 1, Index = 2, Bond = 3, Block = 4 };
// The group of a sector, numbered as the sector quote server numbers its categories: a region
// (地域), a concept (概念) or an industry (行业). Every stock is in one industry and one region and
// in any number of concepts.
enum SectorGroup : int { NoGroup = 0, RegionGroup = 1, ConceptGroup = 2, IndustryGroup = 3 };

// A stock that runs to its limit during a day: +1 up, -1 down, 0 none; it reaches the limit at
// the end of session minute `minute` (0: it opens there) and stays there to the close, each
// minute at the limit sealed (its low, or high, the limit).
struct LimitMove {
    int direction = 0;
    int minute = 0;
};

// B shares of each exchange (900901.. in Shanghai, 200011.. in Shenzhen).
inline constexpr int kBSharesPerExchange = 40;

struct Security {
    int market = SH;
    int kind = Stock;
    std::string code;         // "600000"
    std::string name;         // GBK
    double previousClose = 0; // currency units, of today
    uint64_t totalShares = 0;
    uint64_t floatShares = 0;
    int group = NoGroup;      // of a sector
    // Of a stock, indexes into Market::securities() of its sectors: its industry first, then its
    // region, then its concepts.
    std::vector<int> sectors;
    uint64_t seed = 0;        // of this security's own random stream

    // "600000.SH"
    std::string key() const;
    // Price step and the day's limit in percent (0: none).
    double tick() const { return kind == Fund || kind == Bond ? 0.001 : 0.01; }
    double limitPercent() const;
    // A Shanghai 900xxx or Shenzhen 200xxx share.
    bool bShare() const;
    // Whether and when the stock reaches a limit on the trading date: about one stock in 70
    // up and one in 140 down, drawn from its seed and the date.
    LimitMove limitMove(uint32_t tradingDate) const;
};

// A stock's reported figures (the latest quarter's): ratios as fractions, per-share figures and
// amounts in yuan. Every peer that answers them, and the quote's P/E and P/B, use these.
struct ReportedFigures {
    double eps = 0, bookValue = 0, roe = 0;
    double revenue = 0, netProfit = 0, totalAssets = 0;
    double debtRatio = 0, grossMargin = 0, netMargin = 0, revenueGrowth = 0, profitGrowth = 0;
};
ReportedFigures reportedFigures(const Security& security);

struct Bar {
    uint32_t date = 0; // yyyymmdd
    uint32_t time = 0; // HHMM of the bar's end; 0 for daily and longer bars
    float open = 0, high = 0, low = 0, close = 0;
    uint64_t volume = 0; // shares
    double amount = 0;   // currency
    float turnoverRate = 0;
};

struct Tick {
    uint32_t time = 0; // HHMMSS
    float price = 0;
    uint32_t volume = 0;
    uint32_t dealCount = 0;
    uint32_t direction = 0; // 0, 1 or 2 as the quote server sends them
};

struct Snapshot {
    double previousClose = 0, open = 0, high = 0, low = 0, latest = 0;
    double limitUp = 0, limitDown = 0; // previous close and the limit rule; 0 without a limit
    uint64_t volume = 0;
    uint32_t currentVolume = 0;                // of the last minute
    uint64_t outerVolume = 0, innerVolume = 0; // minutes that rose or held, that fell; sum volume
    double amount = 0;
    double bidPrice[5] = {}, askPrice[5] = {}; // steps below and above the latest price
    uint32_t bidVolume[5] = {}, askVolume[5] = {};
    double orderRatio = 0;       // percent: (bids - offers) / (bids + offers) of the five levels
    int32_t orderDifference = 0; // bids - offers
    // The whole book: the five levels' volumes, a thousand times that for an index (its market's).
    uint64_t totalBidVolume = 0, totalAskVolume = 0;
    double volumeRatio = 0;      // volume per minute against the market's usual per minute
    double averagePrice = 0;     // amount / volume
    double change = 0;           // latest - previous close
    double changeRatio = 0;      // percent
    double fiveMinuteChange = 0; // percent against the price five minutes before
    double turnoverRate = 0;
    double amplitude = 0;
    double peRatio = 0, pbRatio = 0;
    double totalMarketValue = 0, circulatingMarketValue = 0; // latest times the shares
    double previousNetAssetValue = 0;                        // funds
    uint32_t rising = 0, falling = 0, unchanged = 0;         // constituents (indices and sectors)
};

// The day's after-hours trading at the close (15:05..15:30), as the after-hours record sends it.
struct AfterHours {
    uint32_t time = 153000; // HHMMSS of the end
    uint64_t volume = 0;    // traded after hours, a hundredth of the session's, in lots
    uint64_t deals = 0;
    double price = 0;                       // the session's close
    uint64_t dayVolume = 0;                 // the session's and the after-hours volume
    double amount = 0;                      // price times volume
    uint32_t buyVolume = 0, sellVolume = 0; // declared; each at least the traded volume
    uint64_t orders = 0;                    // declarations, at least two per deal
};

// Minutes of continuous trading: 09:30..11:30 and 13:00..15:00, 240 in all.
constexpr int kSessionMinutes = 240;
// Days of the history that minute K-lines reach back to.
constexpr int kMinuteHistoryDays = 100;
// HHMM of the end of session minute m (0..239): 931 .. 1130, 1301 .. 1500.
uint32_t sessionMinuteTime(int minute);
// Minutes of the session elapsed at a Beijing time HHMMSS (0 before 09:30, 240 after 15:00).
int sessionMinutesAt(uint32_t hhmmss);

// The seed of the market the demo peers serve.
inline constexpr uint64_t kDemoMarketSeed = 20240605;

class PeerMarket {
public:
    // tradingDate yyyymmdd: the day being traded; earlier weekdays are the history.
    PeerMarket(uint64_t seed, uint32_t tradingDate);

    uint64_t seed() const { return m_seed; }
    uint32_t tradingDate() const { return m_tradingDate; }
    const std::vector<Security>& securities() const { return m_securities; }
    const Security* find(const std::string& key) const;
    int indexOf(const std::string& key) const;
    // Securities of one sector (its index in securities()).
    const std::vector<int>& constituents(int sector) const;
    // The industry sector of a stock (null for a security that is none).
    const Security* industryOf(const Security& stock) const;

    // Weekdays before the trading date, newest last, at most count of them.
    std::vector<uint32_t> historyDates(int count) const;
    // Daily bars of the history (about four years), oldest first; today not included.
    const std::vector<Bar>& dailyBars(const Security& security) const;
    // Today's one-minute bars of the first minutes of the session.
    std::vector<Bar> minuteBars(const Security& security, int minutes) const;
    // The 240 one-minute bars of a day of the history: they open, close, reach the high and the
    // low and trade the volume of that day's daily bar. Empty for a date without a daily bar.
    std::vector<Bar> historyMinuteBars(const Security& security, uint32_t date) const;
    // The close a day is measured against: the security's previous close for the trading date,
    // the close of the daily bar before for a day of the history (the oldest day's own open);
    // 0 for a date without a daily bar.
    double previousCloseOf(const Security& security, uint32_t date) const;
    // The K-line levels the server numbers: 1 one minute ... 10 year, 11 120 minutes (0, the
    // undefined level, and anything else are none).
    static bool isKlineLevel(int level);
    // Bars of a K-line level (1 one minute ... 11 120 minutes as the server numbers them) up to
    // the elapsed minutes of today, at most count of the newest (0: all). Minute levels reach
    // back into the history as far as count needs (at most kMinuteHistoryDays days); their bars
    // never span two days. A level that is none has no bars.
    std::vector<Bar> klineBars(const Security& security, int level, int minutes, uint32_t count,
                               uint32_t startDate, uint32_t endDate) const;
    // Today's deal ticks up to the elapsed minutes (four per minute).
    std::vector<Tick> ticks(const Security& security, int minutes) const;
    Snapshot snapshot(const Security& security, int minutes) const;
    AfterHours afterHours(const Security& security) const;

private:
    void build();
    void placeInSectors(const std::vector<int>& suffixOf);
    void addSecurity(int market, int kind, std::string code, std::string name, double price);
    const std::vector<double>& intraday(const Security& security) const;

    uint64_t m_seed;
    uint32_t m_tradingDate;
    std::vector<Security> m_securities;
    std::map<std::string, int> m_byKey;
    std::map<int, std::vector<int>> m_constituents;
    mutable std::map<int, std::vector<Bar>> m_dailyCache;
    mutable std::map<int, std::vector<double>> m_intradayCache;
};

// Deterministic 64-bit stream (splitmix64).
struct Random {
    uint64_t state;
    explicit Random(uint64_t seed) : state(seed) {}
    uint64_t next();
    double uniform();             // [0, 1)
    double normal();              // mean 0, deviation 1
    int range(int low, int high); // inclusive
};

} // namespace peermarket
