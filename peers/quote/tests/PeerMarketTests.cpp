// The generated market: deterministic, plausible, and moving with the session.
#include <gtest/gtest.h>

#include <iomanip>
#include <map>
#include <set>

#include "PeerMarket.h"
#include "QuotePeer.h"

using namespace peermarket;

namespace {
// Built on first use and then shared by the tests of this process, which only read it. References
// to its securities stay valid for a whole test because the instance lives until exit.
const PeerMarket& market()
{
    static const PeerMarket instance(20240605, 20240605);
    return instance;
}
} // namespace

TEST(PeerMarketTest, HoldsThousandsOfSecuritiesOfEveryKindAndMarket)
{
    const auto& securities = market().securities();
    EXPECT_GT(securities.size(), 3000u);
    std::map<std::pair<int, int>, int> byMarketAndKind;
    std::set<std::string> keys;
    for (const auto& security : securities) {
        // A pair not seen before starts at zero, so the tally needs no setup, and a missing pair
        // reads as zero in the check further down.
        ++byMarketAndKind[{security.market, security.kind}];
        // The insertion reports false for a key already present, so this fails on the second
        // security with the same key.
        EXPECT_TRUE(keys.insert(security.key()).second) << security.key();
        // Nine characters are a six-digit code, a dot and a two-letter market, as in 600519.SH.
        // The stock, fund and similar records have fixed key widths, and a longer key would be
        // cut.
        EXPECT_LE(security.key().size(), 9u);
        EXPECT_GT(security.previousClose, 0) << security.key();
        // Chinese names in GBK: lead bytes of two-byte characters are 0x81 and above.
        bool chinese = false;
        for (unsigned char c : security.name)
            chinese |= c >= 0x81;
        EXPECT_TRUE(chinese) << security.key();
    }
    // The first pair names its type and the braces after it follow. Inside this loop market is the
    // number from the pair and hides the function of that name.
    for (auto [market, kind] : {std::pair{SH, Stock},
                                {SZ, Stock},
                                {BJ, Stock},
                                {SH, Fund},
                                {SZ, Fund},
                                {SH, Bond},
                                {SZ, Bond},
                                {SH, Index},
                                {SZ, Index},
                                {BJ, Index},
                                {BK, Block}})
        EXPECT_GT((byMarketAndKind[{market, kind}]), 0) << market << "/" << kind;
    EXPECT_EQ(market().find("000001.SH")->name, "上证指数");
    EXPECT_FALSE(market().constituents(market().indexOf("880001.BK")).empty());
}

TEST(PeerMarketTest, SameSeedAndDateGiveTheSameMarket)
{
    // Same seed and date as the shared market, while the next one changes only the seed.
    // Differences can then come from the seed alone.
    const PeerMarket again(20240605, 20240605);
    const PeerMarket other(7, 20240605);
    const Security& first = *market().find("600519.SH");
    EXPECT_EQ(again.find("600519.SH")->name, first.name);
    EXPECT_EQ(again.find("600519.SH")->previousClose, first.previousClose);
    EXPECT_NE(other.find("600519.SH")->previousClose, first.previousClose);
    const auto bars = market().dailyBars(first);
    const auto barsAgain = again.dailyBars(*again.find("600519.SH"));
    // Equal sizes are required before single bars are compared. Index 500 also relies on the
    // history being longer than that, which the history test checks with its minimum of 750 bars.
    ASSERT_EQ(bars.size(), barsAgain.size());
    EXPECT_EQ(bars[500].close, barsAgain[500].close);
    EXPECT_EQ(market().ticks(first, 100).back().price,
              again.ticks(*again.find("600519.SH"), 100).back().price);
}

TEST(PeerMarketTest, HistoryEndsAtThePreviousCloseAndSpansYears)
{
    const Security& stock = *market().find("000001.SZ");
    const auto& bars = market().dailyBars(stock);
    // At roughly 250 trading days a year, 750 bars make about three years.
    ASSERT_GE(bars.size(), 750u);
    EXPECT_LT(bars.front().date, 20210101u);
    // The day before the trading date: today's bar is not part of the daily history.
    EXPECT_EQ(bars.back().date, 20240604u);
    // The previous close is narrowed to float before comparing because the bar carries its close
    // at that precision.
    EXPECT_FLOAT_EQ(bars.back().close, static_cast<float>(stock.previousClose));
    // The assertions inside stop at the first broken bar instead of reporting hundreds of them.
    for (const auto& bar : bars) {
        ASSERT_LE(bar.low, std::min(bar.open, bar.close));
        ASSERT_GE(bar.high, std::max(bar.open, bar.close));
    }
}

// A whole session of minute bars trades about what one day of the history does, for shares and
// for indices alike: today's bar must not dwarf or vanish among the days before it.
TEST(PeerMarketTest, TodaysSessionTradesAsMuchAsAnEarlierDay)
{
    for (const char* key : {"600000.SH", "000001.SH", "399001.SZ"}) {
        const Security* security = market().find(key);
        ASSERT_NE(security, nullptr) << key;
        const auto& days = market().dailyBars(*security);
        // Checked before the loop, since the unsigned subtraction of 60 would wrap round on a
        // shorter history.
        ASSERT_GE(days.size(), 60u);
        double history = 0;
        for (size_t i = days.size() - 60; i < days.size(); ++i)
            history += static_cast<double>(days[i].volume);
        history /= 60;
        double session = 0;
        for (const Bar& bar : market().minuteBars(*security, kSessionMinutes))
            session += static_cast<double>(bar.volume);
        // The band is wide because single days vary: with a 60-day average of 100, a session
        // between 25 and 400 passes.
        EXPECT_GT(session, history / 4) << key;
        EXPECT_LT(session, history * 4) << key;
    }
}

TEST(PeerMarketTest, AmountsAreWhatTheVolumeTradedFor)
{
    // A share's bars trade between their low and high; an index's volume is its members'
    // shares, at a share's price, not at the index level.
    for (const char* key : {"600000.SH", "000001.SH", "399001.SZ"}) {
        const Security* security = market().find(key);
        ASSERT_NE(security, nullptr) << key;
        std::vector<Bar> bars = market().minuteBars(*security, 30);
        const auto& days = market().dailyBars(*security);
        // The last five days join today's thirty minutes, so bars from both sources go through the
        // same checks.
        bars.insert(bars.end(), days.end() - 5, days.end());
        for (const Bar& bar : bars) {
            // Asserted rather than expected, because the next line divides by the volume.
            ASSERT_GT(bar.volume, 0u) << key;
            const double perShare = bar.amount / static_cast<double>(bar.volume);
            if (security->kind == Stock) {
                EXPECT_GE(perShare, bar.low - 1e-6) << key;
                EXPECT_LE(perShare, bar.high + 1e-6) << key;
            } else {
                // The bounds are for a share's price. An amount computed from the index level
                // instead of the members' prices would land far above 60.
                EXPECT_GT(perShare, 3) << key;
                EXPECT_LT(perShare, 60) << key;
            }
        }
    }
}

TEST(PeerMarketTest, TodayMovesWithTheSessionWithinTheLimits)
{
    // The argument is a time as HHMMSS and the result the trading minutes elapsed. One second
    // before 9:30 gives 0, the lunch break holds at 120, 14:00 is 120 + 60 = 180, and times after
    // the close stay at 240.
    EXPECT_EQ(sessionMinutesAt(92959), 0);
    EXPECT_EQ(sessionMinutesAt(103000), 60);
    EXPECT_EQ(sessionMinutesAt(120000), 120);
    EXPECT_EQ(sessionMinutesAt(140000), 180);
    EXPECT_EQ(sessionMinutesAt(153000), 240);
    // Maps a zero-based minute to the HHMM at which it ends. Index 119 closes the morning at 11:30
    // and index 120 is 13:01, so the lunch break leaves no gap in the indices.
    EXPECT_EQ(sessionMinuteTime(0), 931u);
    EXPECT_EQ(sessionMinuteTime(119), 1130u);
    EXPECT_EQ(sessionMinuteTime(120), 1301u);

    int moved = 0;
    for (int i = 0; i < 200; ++i) {
        const Security& security = market().securities()[i + 20];
        const Snapshot early = market().snapshot(security, 30);
        const Snapshot late = market().snapshot(security, 200);
        // Counted rather than required of each security, since a price may stand at the same value
        // at both minutes, for instance when it is held at its limit.
        moved += early.latest != late.latest;
        EXPECT_GT(late.volume, early.volume);
        // A percentage of zero marks a security without price limits, for which the limit fields
        // cannot serve as bounds.
        if (security.limitPercent() > 0) {
            EXPECT_LE(late.high, late.limitUp + 1e-6);
            EXPECT_GE(late.low, late.limitDown - 1e-6) << std::setprecision(10) << late.low << " " << late.limitDown << " " << security.key();
        }
    }
    EXPECT_GT(moved, 150);
    // Four ticks a minute: 60 minutes give 240.
    EXPECT_EQ(market().ticks(*market().find("600000.SH"), 60).size(), 240u);
    // Before the first minute has elapsed there are no bars at all, not a single empty one.
    EXPECT_TRUE(market().minuteBars(*market().find("600000.SH"), 0).empty());
}

TEST(PeerMarketTest, SnapshotsHoldTogether)
{
    // Securities of every kind, early and late in the session.
    int checked = 0;
    // A stride of 37 samples the whole list without the cost of checking thousands of snapshots at
    // three times each.
    for (size_t i = 0; i < market().securities().size(); i += 37) {
        const Security& security = market().securities()[i];
        // Three minutes is shorter than the five-minute window, 90 lies inside the morning, and
        // the last is the close.
        for (int minutes : {3, 90, kSessionMinutes}) {
            SCOPED_TRACE(security.key() + " at minute " + std::to_string(minutes));
            const Snapshot s = market().snapshot(security, minutes);
            const auto bars = market().minuteBars(security, minutes);
            ++checked;
            // Limits from the previous close and the market's rule.
            const double limit = security.limitPercent() / 100;
            // A 10 percent limit on a previous close of 10.00 gives 11.00 and 9.00. The tolerance
            // covers rounding to the cent, at most 0.005. Without a limit both prices must be
            // zero.
            EXPECT_NEAR(s.limitUp, limit ? security.previousClose * (1 + limit) : 0, 0.006);
            EXPECT_NEAR(s.limitDown, limit ? security.previousClose * (1 - limit) : 0, 0.006);
            // The two sides must add up exactly, so splitting the volume may not lose a share to
            // rounding.
            EXPECT_EQ(s.outerVolume + s.innerVolume, s.volume);
            EXPECT_EQ(s.currentVolume, bars.back().volume);
            EXPECT_NEAR(s.averagePrice, s.amount / static_cast<double>(s.volume), 1e-9);
            EXPECT_DOUBLE_EQ(s.change, s.latest - s.previousClose);
            // The close five minutes back: at minute 90 this is bars[84], the 85th minute. With
            // five minutes or fewer elapsed the change is measured from the previous close.
            const double before = minutes > 5 ? bars[bars.size() - 6].close : s.previousClose;
            EXPECT_NEAR(s.fiveMinuteChange, (s.latest - before) / before * 100, 1e-9);
            EXPECT_GT(s.volumeRatio, 0);
            // Early in the session a few minutes can swing the ratio widely, so only its sign is
            // checked there.
            if (minutes >= 90) { // many minutes: near the usual
                EXPECT_GT(s.volumeRatio, 0.5);
                EXPECT_LT(s.volumeRatio, 2);
            }
            // Five levels stepping away from the latest price; those past a limit are empty.
            int64_t bids = 0, offers = 0;
            // Indices and blocks step by 0.01 here, the other kinds by their own tick.
            const double step = security.kind == Index || security.kind == Block ? 0.01 : security.tick();
            for (int level = 0; level < 5; ++level) {
                // Half a step of slack keeps floating-point error from deciding. With the latest
                // at 10.98, a limit of 11.00 and a step of 0.01, levels 0 and 1 (10.99 and 11.00)
                // exist and level 2 (11.01) is past it. A zero limit never cuts a level off.
                const bool pastUp = s.limitUp > 0 && s.latest + step * (level + 1) > s.limitUp + step / 2;
                const bool pastDown = s.limitDown > 0 && s.latest - step * (level + 1) < s.limitDown - step / 2;
                if (pastDown) {
                    EXPECT_EQ(s.bidPrice[level], 0);
                    EXPECT_EQ(s.bidVolume[level], 0u);
                } else {
                    EXPECT_LT(s.bidPrice[level], s.latest);
                }
                if (pastUp) {
                    EXPECT_EQ(s.askPrice[level], 0);
                    EXPECT_EQ(s.askVolume[level], 0u);
                } else {
                    EXPECT_GT(s.askPrice[level], s.latest);
                }
                // If this level is within the limit, so is the nearer one, which means neither
                // price is the zero of an empty level.
                if (level > 0 && !pastDown) {
                    EXPECT_LT(s.bidPrice[level], s.bidPrice[level - 1]);
                }
                if (level > 0 && !pastUp) {
                    EXPECT_GT(s.askPrice[level], s.askPrice[level - 1]);
                }
                bids += s.bidVolume[level];
                offers += s.askVolume[level];
            }
            // The sums are signed, so more offers than bids give a negative difference. Bids of
            // 300 against offers of 100 give 200 and, below, a ratio of 200 / 400 = 50 percent.
            EXPECT_EQ(s.orderDifference, bids - offers);
            EXPECT_NEAR(s.orderRatio, (bids - offers) * 100.0 / (bids + offers), 1e-9);
            EXPECT_DOUBLE_EQ(s.totalMarketValue, s.latest * security.totalShares);
            // Compares two truths: funds must have a previous net asset value, and the other kinds
            // must have none.
            EXPECT_EQ(s.previousNetAssetValue > 0, security.kind == Fund);
        }
        const AfterHours after = market().afterHours(security);
        const Snapshot close = market().snapshot(security, kSessionMinutes);
        // The after-hours day volume includes the whole session's volume, and the price after
        // hours is the session's close.
        EXPECT_EQ(after.dayVolume, close.volume + after.volume);
        EXPECT_EQ(after.price, close.latest);
        // What was matched cannot exceed what was offered on either side.
        EXPECT_GE(after.buyVolume, after.volume);
        EXPECT_GE(after.sellVolume, after.volume);
        // A deal brings together a buy order and a sell order, hence at least two orders for each
        // deal.
        EXPECT_GE(after.orders, 2 * after.deals);
    }
    // Guards against a loop that checks too little: just over 3000 securities at a stride of 37
    // give 82 samples, and three times each make 246.
    EXPECT_GT(checked, 200);
}

// An index's volume is its members' shares, a thousand times a share's: its share base is as
// large, so that its turnover at the close reads like a stock's (a few percent at most).
TEST(PeerMarketTest, IndicesTurnOverLikeStocks)
{
    // Indexed by the kind's own value. Only the index and stock entries are ever raised.
    double highest[5] = {};
    for (const Security& security : market().securities()) {
        if (security.kind != Index && security.kind != Stock)
            continue;
        const Snapshot s = market().snapshot(security, kSessionMinutes);
        // Percent of the floating shares: 2 million traded out of 100 million is 2.
        EXPECT_NEAR(s.turnoverRate, s.volume * 100.0 / security.floatShares, 1e-9) << security.key();
        highest[security.kind] = std::max(highest[security.kind], s.turnoverRate);
    }
    EXPECT_GT(highest[Index], 0);
    EXPECT_LT(highest[Index], 20) << "the highest index turnover, percent";
    EXPECT_LT(highest[Index], highest[Stock] * 1.5);
}

TEST(PeerMarketTest, MinuteLevelsReachBackIntoTheHistoryAsFarAsAsked)
{
    const Security& stock = *market().find("600000.SH");
    const auto& days = market().dailyBars(stock);
    // A day of the history in minutes folds into that day's bar.
    const std::vector<Bar> minutes = market().historyMinuteBars(stock, days.back().date);
    ASSERT_EQ(minutes.size(), static_cast<size_t>(kSessionMinutes));
    float high = minutes.front().high, low = minutes.front().low;
    uint64_t volume = 0;
    for (const Bar& bar : minutes) {
        ASSERT_LE(bar.low, std::min(bar.open, bar.close));
        ASSERT_GE(bar.high, std::max(bar.open, bar.close));
        high = std::max(high, bar.high);
        low = std::min(low, bar.low);
        volume += bar.volume;
    }
    // These comparisons are exact. Splitting a day into minutes must hit its open, close and
    // extremes and hand out its volume to the last share, or the minute levels would disagree with
    // the daily one.
    EXPECT_EQ(minutes.front().open, days.back().open);
    EXPECT_EQ(minutes.back().close, days.back().close);
    EXPECT_EQ(high, days.back().high);
    EXPECT_EQ(low, days.back().low);
    EXPECT_EQ(volume, days.back().volume);
    EXPECT_EQ(minutes.back().time, 1500u);
    EXPECT_TRUE(market().historyMinuteBars(stock, 20240605).empty()); // today is no history
    // What each day is measured against: today the security's previous close, a day of the
    // history the close before it (the oldest its own open), a day without a bar nothing.
    EXPECT_EQ(market().previousCloseOf(stock, 20240605), stock.previousClose);
    EXPECT_EQ(market().previousCloseOf(stock, days.back().date), days[days.size() - 2].close);
    EXPECT_EQ(market().previousCloseOf(stock, days.front().date), days.front().open);
    EXPECT_EQ(market().previousCloseOf(stock, 20240601), 0.0); // a Saturday

    // level, minutes a bar, bars asked, elapsed minutes today
    const struct {
        int level, size;
        uint32_t count;
        int today;
    } cases[] = {{1, 1, 280, 60}, {1, 1, 40, 60}, {2, 5, 300, 60}, {5, 60, 280, 61}, {11, 120, 50, 240}};
    // With 60 minutes elapsed, 280 one-minute bars need 220 from the day before, while 40 fit into
    // today. 300 five-minute bars are 12 of today and 288 from six earlier days. At 61 minutes the
    // hourly level has two bars today, the second one minute long.
    for (const auto& c : cases) {
        const std::vector<Bar> bars = market().klineBars(stock, c.level, c.today, c.count, 0, 0);
        ASSERT_EQ(bars.size(), c.count) << c.level << "/" << c.count;
        // Oldest first, no bar spans two days, today's last bar ends at the elapsed minute.
        for (size_t i = 1; i < bars.size(); ++i)
            ASSERT_TRUE(bars[i].date > bars[i - 1].date ||
                        (bars[i].date == bars[i - 1].date && bars[i].time > bars[i - 1].time))
                << c.level << " bar " << i;
        EXPECT_EQ(bars.back().date, 20240605u);
        // After 61 elapsed minutes the last bar has index 60 and ends at 10:31, even though its
        // hour is not complete.
        EXPECT_EQ(bars.back().time, sessionMinuteTime(c.today - 1)) << c.level;
    }
    // The undefined level 0 and levels past 120 minutes have no bars (never one over all days).
    for (int level : {0, 12, -1})
        EXPECT_TRUE(market().klineBars(stock, level, 60, 0, 0, 0).empty()) << level;
    // A start date asks for the days from it on.
    const std::vector<Bar> fromDate = market().klineBars(stock, 5, 60, 0, days[days.size() - 3].date, 0);
    // A count of zero sets no cap. Three days of history give four hourly bars each, and today's
    // first 60 minutes one more: 13.
    EXPECT_EQ(fromDate.size(), 3u * 4 + 1);
}

TEST(PeerMarketTest, TheSecondTimeSharingLineIsAShareAverageAndAnIndexLead)
{
    for (const char* key : {"600000.SH", "510010.SH", "000001.SH", "399001.SZ"}) {
        const Security& security = *market().find(key);
        const std::vector<Bar> minutes = market().minuteBars(security, 90);
        const std::vector<double> line = peerquote::timeShareSecondLine(security, minutes);
        ASSERT_EQ(line.size(), minutes.size()) << key;
        uint64_t volume = 0;
        double amount = 0;
        for (size_t i = 0; i < minutes.size(); ++i) {
            volume += minutes[i].volume;
            amount += minutes[i].amount;
            // The fund in the list takes this branch too: only indices carry a lead line.
            if (security.kind != Index) {
                // Totals run from the first minute, so the average weighs the minutes by volume
                // instead of averaging their prices.
                EXPECT_DOUBLE_EQ(line[i], amount / static_cast<double>(volume)) << key;
                continue;
            }
            // The lead stands by the index level (not at a share's price) and moves a quarter
            // more than it from the previous close.
            const double move = minutes[i].close - security.previousClose;
            // From a previous close of 3000, a level of 3010 puts the lead at 3012.5. The
            // tolerance allows for rounding to the cent.
            EXPECT_NEAR(line[i] - security.previousClose, move * 1.25, 0.006) << key << " " << i;
        }
    }
}

// Every market list of the quote tables' tabs and tool-bar buttons holds what its name says.
TEST(PeerMarketTest, MarketListsHoldTheirMarketsSecurities)
{
    const auto& all = market().securities();
    const struct {
        uint32_t number;
        int exchange; // -1: both
        int kind;
        const char* prefix;
    } cases[] = {
        {999001, -1, Stock, ""}, {999006, SH, Stock, "6"},  {999008, SZ, Stock, ""},
        {999011, SZ, Stock, "300"}, {999012, SH, Stock, "688"}, {999017, -1, Index, ""},
        {999019, SH, Index, ""}, {999020, SZ, Index, ""}, {999022, -1, Fund, ""},
        {999023, SH, Fund, ""},  {999028, -1, Bond, ""}, {999030, SZ, Bond, ""},
    };
    for (const auto& c : cases) {
        const std::vector<int> members = peerquote::marketList(market(), c.number);
        // Needed because the loop below would pass without checking anything on an empty list.
        ASSERT_FALSE(members.empty()) << c.number;
        for (int index : members) {
            // The bounds-checked access turns an index outside the securities into a test failure
            // instead of a stray read.
            const Security& s = all.at(size_t(index));
            EXPECT_EQ(s.kind, c.kind) << c.number << " " << s.code;
            // An exchange of -1 admits Shanghai and Shenzhen only, so a Beijing security in such a
            // list fails.
            EXPECT_TRUE(c.exchange < 0 ? (s.market == SH || s.market == SZ) : s.market == c.exchange)
                << c.number << " " << s.code;
            // Searching backwards from position 0 can match only at the start of the code, so this
            // is a prefix test.
            EXPECT_EQ(s.code.rfind(c.prefix, 0), 0u) << c.number << " " << s.code;
        }
    }
    // Both exchanges' funds: the union of the two exchange lists.
    EXPECT_EQ(peerquote::marketList(market(), 999022).size(),
              peerquote::marketList(market(), 999023).size() + peerquote::marketList(market(), 999024).size());
    // 999033 lies just past the last list, and an unknown number must give no members rather than
    // an error.
    EXPECT_TRUE(peerquote::marketList(market(), 999032 + 1).empty());
}

TEST(PeerMarketTest, BShareListsHoldTheBSharesAndTheAShareListsNone)
{
    const auto& all = market().securities();
    const struct {
        uint32_t number;
        const char* prefixes; // of the members: "900", "200" or both ("900200")
        bool bShares;
    } cases[] = {{999007, "900", true}, {999009, "200", true}, {999002, "900200", true},
                 {999001, "", false},   {999006, "", false},   {999008, "", false}};
    for (const auto& c : cases) {
        const std::vector<int> members = peerquote::marketList(market(), c.number);
        ASSERT_FALSE(members.empty()) << c.number;
        std::set<std::string> prefixes;
        for (int index : members) {
            const Security& s = all.at(size_t(index));
            EXPECT_EQ(s.bShare(), c.bShares) << c.number << " " << s.key();
            // A set, so many members with the same first three digits leave a single entry.
            prefixes.insert(s.code.substr(0, 3));
        }
        if (c.bShares) {
            std::string joined;
            // The set runs in ascending order and each prefix is put in front, so 200 and then 900
            // join to 900200, the spelling used in the table.
            for (const std::string& prefix : prefixes)
                joined = prefix + joined;
            EXPECT_EQ(joined, c.prefixes) << c.number;
        }
    }
    EXPECT_EQ(peerquote::marketList(market(), 999007).size(), size_t(kBSharesPerExchange));
    // Priced, named and classified as the other stocks are.
    for (const char* key : {"900901.SH", "200011.SZ"}) {
        const Security* b = market().find(key);
        ASSERT_NE(b, nullptr) << key;
        EXPECT_EQ(b->kind, Stock);
        // The name's last byte is a plain letter following the two-byte characters.
        EXPECT_EQ(b->name.back(), 'B') << key;
        EXPECT_EQ(b->limitPercent(), 10);
        ASSERT_NE(market().industryOf(*b), nullptr) << key;
        // A stock's sectors are indices into the securities, and its industry must come first
        // among them.
        EXPECT_EQ(b->sectors.front(), market().indexOf(market().industryOf(*b)->key()));
        const Snapshot s = market().snapshot(*b, 120);
        EXPECT_GT(s.latest, 0.5) << key;
        EXPECT_GT(s.volume, 0u);
    }
}

TEST(PeerMarketTest, AFewStocksReachTheirLimitAndStayThere)
{
    int up = 0, down = 0, stocks = 0, oneWord = 0;
    for (const Security& security : market().securities()) {
        if (security.kind != Stock)
            continue;
        ++stocks;
        const LimitMove move = security.limitMove(market().tradingDate());
        // Taken at the minute the limit is reached, but at minute 1 at the earliest, because a
        // move from the open has minute 0 and no bars exist by then.
        const Snapshot reached = market().snapshot(security, std::max(move.minute, 1));
        const Snapshot close = market().snapshot(security, kSessionMinutes);
        SCOPED_TRACE(security.key() + " minute " + std::to_string(move.minute));
        EXPECT_LE(close.high, close.limitUp + 1e-6);
        EXPECT_GE(close.low, close.limitDown - 1e-6);
        // Stocks without a move only had to stay within their limits, which was checked just
        // above.
        if (move.direction == 0) {
            continue;
        }
        const double limit = move.direction > 0 ? close.limitUp : close.limitDown;
        (move.direction > 0 ? up : down) += 1;
        EXPECT_NEAR(reached.latest, limit, 1e-4);
        EXPECT_NEAR(close.latest, limit, 1e-4);
        // Opened at the limit: a one-word board, the whole day at that price.
        if (move.minute == 0) {
            ++oneWord;
            EXPECT_NEAR(close.open, limit, 1e-4);
            // For an upward move the low at the limit, together with the high capped by it, means
            // the price never left it.
            EXPECT_NEAR(close.low, limit, 1e-4);
        } else if (move.direction > 0) {
            // An upward move that came later must have traded below the limit first, otherwise it
            // would be a one-word board.
            EXPECT_LT(close.low, limit - 1e-4);
        }
        // At the limit one side of the book is empty.
        if (move.direction > 0) {
            EXPECT_EQ(close.askPrice[0], 0);
            EXPECT_EQ(close.askVolume[0], 0u);
            // Nobody offers at the upper limit, while bids begin one tick under it: at a limit of
            // 11.00 the best bid is 10.99.
            EXPECT_NEAR(close.bidPrice[0], limit - security.tick(), 1e-4);
        } else {
            EXPECT_EQ(close.bidPrice[0], 0);
            // The mirror case: no bids at the lower limit, and offers begin one tick above it.
            EXPECT_NEAR(close.askPrice[0], limit + security.tick(), 1e-4);
        }
    }
    // A handful of each, out of thousands, and the same ones for another peer's market.
    EXPECT_GE(up, 10);
    EXPECT_GE(down, 5);
    EXPECT_GT(oneWord, 0);
    // Some upward moves must arrive during the session, so boards sealed from the open may not
    // account for all of them.
    EXPECT_LT(oneWord, up);
    // Together the moves stay under five percent of the stocks.
    EXPECT_LT(up + down, stocks / 20);
    const PeerMarket again(20240605, 20240605);
    const Security& sample = market().securities()[100];
    // The move depends on the seed and date alone, so a second market built alike gives the same
    // minute at the same position.
    EXPECT_EQ(again.securities()[100].limitMove(20240605).minute, sample.limitMove(20240605).minute);
}
