// The calculation data source: bars in and out of keyed series, the reference index by board
// and market, incremental fetches and the indicator series refreshed per source.
#include <cfloat>
#include <cstring>
#include <functional>
#include <thread>

#include "CalcFakes.h"
#include "FormulaFixture.h"
#include "calc/CalcEnvironment.h"
#include "calc/CalcQuoteCache.h"
#include "calc/IndicatorsDataWrapper.h"
#include "common/CodeProperty.h"

using namespace formula;
using namespace formula::test;

namespace {

// Stamps are decimal, the day above nine digits of time of day: bar i of the result carries
// 20240101 + i followed by nine zeros, so the days stay real dates up to a count of 31. Prices are
// whole units rising by one per bar. Over a price unit of 1000, bars(5, 3000000) ends at 3000004,
// which reads 3000.004, so every bar can be told from its neighbour by its close.
std::vector<common::KlineBar> bars(int count, double close = 10000)
{
    std::vector<common::KlineBar> out;
    for (int i = 0; i < count; ++i) {
        common::KlineBar bar;
        bar.time = (20240101ULL + static_cast<uint64_t>(i)) * 1000000000ULL;
        bar.open = bar.high = bar.low = bar.close = close + i;
        bar.volume = 150;
        out.push_back(bar);
    }
    return out;
}

std::vector<double> plain(const CCalcValueArray& cells)
{
    std::vector<double> out;
    for (const CCalcValue& cell : cells)
        out.push_back(cell.GetValue());
    return out;
}

// Goes through GetKeyedData, so the cells seen here are the converted ones (prices over the price
// unit, volumes in lots), copied out as plain doubles that can be compared as a vector.
std::vector<double> values(CCalcDataSource& source, uint16_t key)
{
    std::vector<double> out;
    for (const CCalcValue& cell : source.GetKeyedData(key))
        out.push_back(cell.GetValue());
    return out;
}

class DataSourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The factory reads the quotes member when it is called, not when it is set. A test may
        // therefore put a new wrapper into quotes halfway and the next call of the factory hands
        // out that one.
        SetQuoteWrapperFactory([this] { return quotes; });
    }
    void TearDown() override
    {
        // The factory captured this fixture, so it has to go before the fixture does. The default
        // thread id belongs to no running thread, which leaves no thread marked as the user
        // interface for the next test.
        SetQuoteWrapperFactory({});
        SetUiThread(std::thread::id());
    }
    // The code is taken by value: a test that changes its own CodeProperty afterwards must call
    // SetSecurity again for the source to see it. Security and period are set before bars are
    // handed in. Sources made by one test share the fixture's cache.
    std::shared_ptr<CCalcDataSource> source(common::CodeProperty code, short period = 16)
    {
        auto made = std::make_shared<CCalcDataSource>(cache);
        made->SetSecurity(code);
        made->SetPeriod(period);
        return made;
    }
    std::shared_ptr<ScriptedQuoteWrapper> quotes = std::make_shared<ScriptedQuoteWrapper>();
    // The finance loader answers 5000 float shares whatever the code. GetCapital divides them by
    // the lot: 5000 for a lot of 1, 50 for a lot of 100.
    std::shared_ptr<CCalcQuoteCache> cache = std::make_shared<CCalcQuoteCache>(
        [](const common::CodeID&, common::PtrFinanceData& data) {
            data = std::make_shared<common::FinanceData>();
            data->float_shares_A = 5000;
            return common::Result::ok();
        });
};

} // namespace

// Each case carries the same security code, 300001, so the choice of index can come from the board
// and market fields but not from the code's prefix. A known board goes before the market: Shenzhen
// gives 399006 with board 216003 and 399001 with board 0.
TEST_F(DataSourceTest, TheReferenceIndexFollowsBoardAndMarket)
{
    struct Case {
        int board, market;
        short period;
        const char* index; // null: no index, no request
        int indexMarket;
    } cases[] = {
        {216003, common::MARKET_SZ, 16, "399006", common::MARKET_SZ},
        {216011, common::MARKET_SH, 16, "000688", common::MARKET_SH},
        {0, common::MARKET_SH, 16, "000001", common::MARKET_SH},
        {0, common::MARKET_SZ, 16, "399001", common::MARKET_SZ},
        {0, common::MARKET_BJ, 16, nullptr, 0},
        {0, common::MARKET_SH, 0, nullptr, 0}, // ticks have no index bars
    };
    for (const Case& c : cases) {
        // A new wrapper per case keeps the request list to this case alone; the exact size checked
        // below depends on it.
        quotes = std::make_shared<ScriptedQuoteWrapper>();
        if (c.index)
            quotes->SetBars(c.index, 11, bars(5, 3000000));
        common::CodeProperty code(common::CodeID(common::KIND_STOCK, c.market, "300001"));
        code.boardType = c.board;
        auto data = source(code, c.period);
        data->SetBars(bars(5));
        CCalcDataInfo series(-1);
        series.SetSize(5);
        const int answer = data->GetIndexDataByKey(KEY_CLOSE, &series);
        // Taken as a copy after the call. For the cases without an index it must be empty: the
        // source has to give up before asking, not ask and then drop the answer.
        const auto asked = quotes->Requests();
        if (!c.index) {
            EXPECT_EQ(answer, 0) << c.market << "/" << c.period;
            EXPECT_TRUE(asked.empty());
            continue;
        }
        ASSERT_EQ(answer, 1) << c.index;
        // One call makes one request, and the index is asked for as KIND_INDEX in its own market
        // although the security itself is a stock.
        ASSERT_EQ(asked.size(), 1u) << c.index;
        EXPECT_EQ(asked[0].code.code, c.index);
        EXPECT_EQ(asked[0].code.market, c.indexMarket);
        EXPECT_EQ(asked[0].code.kind, common::KIND_INDEX);
        // The last index bar closes at 3000000 + 4 = 3000004, over a unit of 1000 that is
        // 3000.004.
        EXPECT_NEAR(series.ValueAt(4), 3000.004, 1e-9);
    }
}

// A zero price unit or lot must not become a divisor. The same 5000 shares and 150-share bars are
// then read with a lot of 100, and at last as an index, which has no capital.
TEST_F(DataSourceTest, UnitsLotsAndCapital)
{
    common::CodeProperty code(common::CodeID(common::KIND_STOCK, common::MARKET_SH, "600000"));
    code.priceScale = 0; // read as 1
    code.lotSize = 0;    // read as 1
    auto data = source(code);
    data->SetBars(bars(2));
    ExpectSeries(values(*data, KEY_CLOSE), {10000, 10001}, "prices over a unit of 1");
    ExpectSeries(values(*data, KEY_VOLUME), {150, 150}, "volumes over a lot of 1");
    EXPECT_DOUBLE_EQ(data->GetCapital(), 5000);
    code.lotSize = 100;
    data->SetSecurity(code);
    // The bars are handed in again so that they are converted with the new lot. Here 150 / 100 =
    // 1.5 becomes 2, while the snapshot fields tested further down cut the fraction off and give 1
    // for the same 150 shares.
    data->SetBars(bars(2));
    ExpectSeries(values(*data, KEY_VOLUME), {2, 2}, "150 shares are 2 lots");
    EXPECT_DOUBLE_EQ(data->GetCapital(), 50);
    code.codeId.kind = common::KIND_INDEX;
    data->SetSecurity(code);
    EXPECT_EQ(data->GetCapital(), 0.0);
}

// The second fetch brings 12 bars where 10 are held. Conversion restarts at index 9, the last held
// bar: index 0 keeps 10.0 although its raw close is now 99000, index 9 becomes 88.0, and indexes
// 10 and 11 are added.
TEST_F(DataSourceTest, ARepeatedFetchConvertsFromTheLastBarOn)
{
    common::CodeProperty code(common::CodeID(common::KIND_STOCK, common::MARKET_SH, "600000"));
    auto data = source(code);
    std::vector<common::KlineBar> first = bars(10);
    quotes->SetBars("600000", 11, first);
    common::KlineRequest request;
    // The request names just the security. The period is filled in by the source, whose own period
    // 16 is asked for as request period 11; the scripted bars are filed under 11 for that reason.
    request.code = code.codeId;
    ASSERT_TRUE(data->PrepareData(request));
    EXPECT_EQ(quotes->Requests().back().period, 11);
    std::vector<common::KlineBar> grown = bars(12);
    grown[0].close = 99000; // converted before: not again
    grown[9].close = 88000; // the last bar of the first answer may still have been forming
    quotes->SetBars("600000", 11, grown);
    ASSERT_TRUE(data->PrepareData(request));
    const std::vector<double> closes = values(*data, KEY_CLOSE);
    ASSERT_EQ(closes.size(), 12u);
    EXPECT_DOUBLE_EQ(closes[0], 10.0);
    EXPECT_DOUBLE_EQ(closes[9], 88.0);
    EXPECT_DOUBLE_EQ(closes[11], 10.011);
}

// The service's list of asked ranges serves as the fetch counter: one for the first source, still
// one for another column within the minute, two once the second source reads, three after the
// first source changes its security.
TEST_F(DataSourceTest, IndicatorSeriesRefreshPerSourceAtMostOnceAMinute)
{
    // Declared before the sources because their wrappers hold its plain address; it is destroyed
    // after them.
    ScriptedIndicators service;
    for (int i = 0; i < 5; ++i) {
        CapitalFlowRow row;
        row.day = (20240101LL + i) * 1000000000LL;
        row.largeBuy = 100 + i;
        service.flows.push_back(row);
    }
    common::CodeProperty code(common::CodeID(common::KIND_STOCK, common::MARKET_SH, "600000"));
    auto first = source(code), second = source(code);
    for (auto& data : {first, second}) {
        data->SetBars(bars(5));
        // Each source gets a wrapper of its own over the one service, so both sources' fetches are
        // counted in the same list.
        data->SetIndicatorsWrapper(std::make_shared<CIndicatorsDataWrapper>(&service));
    }
    ExpectSeries(plain(first->GetServiceSeries(SERVICE_CAPITAL_FLOW, 0)), {100, 101, 102, 103, 104},
                 "large buy");
    EXPECT_EQ(service.asked.size(), 1u);
    first->GetServiceSeries(SERVICE_CAPITAL_FLOW, 1);
    EXPECT_EQ(service.asked.size(), 1u) << "asked again within the minute";
    // Another chart's source keeps its own stamp: it fetches its rows now.
    ExpectSeries(plain(second->GetServiceSeries(SERVICE_CAPITAL_FLOW, 0)), {100, 101, 102, 103, 104},
                 "second source");
    EXPECT_EQ(service.asked.size(), 2u);
    // Another security's rows are not this one's.
    code.codeId.code = "600001";
    // The change of security has to override the one-minute limit. If the stamp alone decided, the
    // rows of 600000 would be served for 600001.
    first->SetSecurity(code);
    first->GetServiceSeries(SERVICE_CAPITAL_FLOW, 0);
    EXPECT_EQ(service.asked.size(), 3u);
}

// The request id stands for a combination of security and period. Repeating the combination reuses
// the id; changing either part cancels the old id and draws a new one. The four fetches thus run
// under ids a, a, b, c, with a and b cancelled in that order.
TEST_F(DataSourceTest, AnotherSecurityOrPeriodIsANewRequest)
{
    common::CodeProperty code(common::CodeID(common::KIND_STOCK, common::MARKET_SH, "600000"));
    auto data = source(code);
    quotes->SetBars("600000", 11, bars(3));
    quotes->SetBars("600001", 11, bars(4));
    // Makes the two securities differ at index 0. Had the second answer been merged from the last
    // bar on, the first close would still read 55.0 instead of 10.0.
    quotes->bars[{"600000", 11}][0].close = 55000; // the first security's own first bar
    quotes->SetBars("600001", 12, bars(2));
    common::KlineRequest request;
    request.code = code.codeId;
    ASSERT_TRUE(data->PrepareData(request));
    ASSERT_TRUE(data->PrepareData(request)); // the same request: the same id
    request.code.code = "600001";
    ASSERT_TRUE(data->PrepareData(request));
    // The new security's bars replace the old ones whole, not from the last bar on.
    EXPECT_EQ(data->GetKeyedData(KEY_CLOSE).size(), 4u);
    EXPECT_DOUBLE_EQ(data->GetKeyedData(KEY_CLOSE)[0].GetValue(), 10.0);
    // Period 128 is asked for as request period 12, where two bars wait for 600001. The four daily
    // bars must give way to them.
    data->SetPeriod(128);
    ASSERT_TRUE(data->PrepareData(request));
    EXPECT_EQ(data->GetKeyedData(KEY_CLOSE).size(), 2u);
    const std::vector<int> ids = quotes->klineIds;
    ASSERT_EQ(ids.size(), 4u);
    EXPECT_EQ(ids[0], ids[1]);
    EXPECT_NE(ids[2], ids[1]);
    EXPECT_NE(ids[3], ids[2]);
    EXPECT_EQ(quotes->cancelled, (std::vector<int>{ids[1], ids[2]}));
}

// The numbers of the quote snapshot's fields (DYNAINFO and the order-book functions): prices
// over the price unit, volumes in lots; the first order-book level answers under two numbers.
TEST(SnapshotFields, NumbersReadTheirFieldsInTheirUnits)
{
    // The values are picked so that the unit conversion shows: with a lot of 100, 1234567 shares
    // give 12345, 250 give 2 and 150 give 1, the fraction being cut off. Prices are divided by
    // 1000, while amounts, ratios and the order difference pass through unchanged.
    CalcSnapshot snapshot;
    snapshot.valid = true;
    common::TableQuote& q = snapshot.quote;
    q.previousClose = 10000;
    q.latest = 10500;
    q.volume = 1234567;
    q.currentVolume = 250;
    q.amount = 9.5e6;
    q.changeRatio = 5.0;
    q.orderDifference = -40;
    q.volumeRatio = 1.04;
    // The first and fifth levels are filled and differ, so a wrong level offset would show:
    // numbers 41 and 45 read bid volumes at indexes 0 and 4, numbers 51 and 55 the bid prices at
    // the same indexes.
    q.bidVolumes[0] = 300, q.bidVolumes[4] = 150;
    q.offerVolumes[0] = 420;
    q.bidPrices[0] = 10490, q.bidPrices[4] = 10450;
    q.offerPrices[0] = 10510;
    q.innerVolume = 7400;
    q.outerVolume = 5000;
    q.turnoverRatio = 0.04;
    q.peRatio = 21.5;
    q.pbRatio = 3.1;
    q.totalMarketValue = 8e9;
    snapshot.openMinute = 60;
    // DBL_MAX marks "no value", for a number without a field as well as for a snapshot that is not
    // valid. Zero could not serve, being a possible reading.
    const double none = DBL_MAX;
    const struct {
        int number;
        double value;
    } cases[] = {{0, 60},       {3, 10.0},   {7, 10.5},  {8, 12345}, {9, 2},      {10, 9.5e6}, {14, 5.0},
                 {16, -40},     {17, 1.04},  {18, 3},    {19, 4},    {20, 10.49}, {21, 10.51}, {22, 74},
                 {23, 50},      {37, 0.04},  {39, 21.5}, {41, 3},    {45, 1},     {46, 4},     {51, 10.49},
                 {55, 10.45},   {56, 10.51}, {1, none},  {2, none},  {24, none},  {30, none},  {36, none},
                 {38, none},    {40, none},  {61, none}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(SnapshotField(snapshot, c.number, 1000, 100), c.value) << c.number;
    // The quote still holds its latest price of 10500; the flag alone must be enough to withhold
    // it.
    snapshot.valid = false;
    EXPECT_EQ(SnapshotField(snapshot, 7, 1000, 100), none);
}

// Every read asks the wrapper again, but under an id that is kept per security while the answers
// are good. A failed read gives its id back at once, so the next try starts with a new one.
TEST_F(DataSourceTest, SnapshotsKeepTheirSubscriptionUntilItFails)
{
    common::TableQuote quote;
    quote.code = common::CodeID(common::KIND_STOCK, common::MARKET_SH, "600000");
    quote.latest = 10500;
    quote.bidPrices[0] = 10490;
    quote.bidVolumes[0] = 300;
    quotes->quotes["600000"] = quote;
    common::CodeProperty known(quote.code);
    common::CodeProperty unknown(common::CodeID(common::KIND_STOCK, common::MARKET_SH, "600999"));
    EXPECT_DOUBLE_EQ(cache->GetDynaValue(known, 7), 10.5);
    EXPECT_DOUBLE_EQ(cache->GetDynaValue(known, 51), 10.49);
    EXPECT_DOUBLE_EQ(cache->GetDynaValue(known, 41), 3); // 300 shares: 3 lots of 100
    EXPECT_EQ(cache->GetDynaValue(unknown, 7), kInvalidValue);
    EXPECT_EQ(cache->GetDynaValue(unknown, 7), kInvalidValue);
    const std::vector<int> ids = quotes->snapshotIds;
    // Three reads of the known code and two of the unknown one. The first three share an id; the
    // last two have one each, and both were unsubscribed.
    ASSERT_EQ(ids.size(), 5u);
    EXPECT_EQ(ids[0], ids[1]);
    EXPECT_EQ(ids[1], ids[2]);
    EXPECT_NE(ids[3], ids[4]) << "a failed subscription is asked afresh";
    EXPECT_EQ(quotes->unsubscribed, (std::vector<int>{ids[3], ids[4]}));
    // The subscription of the known code is still open at this point, and CancelAll has to release
    // it.
    cache->CancelAll();
    EXPECT_EQ(quotes->unsubscribed.back(), ids[0]);
}

// On the user interface thread a call may not wait for the quote service. It answers from what the
// last finished fetch left and has the bars fetched in the background, so each result here lags
// one pass behind the service.
TEST_F(DataSourceTest, OnTheUserInterfaceThreadIndexBarsComeForTheNextPass)
{
    quotes->SetBars("000001", 11, bars(5, 3000000));
    common::CodeProperty code(common::CodeID(common::KIND_STOCK, common::MARKET_SH, "600000"));
    auto data = source(code);
    data->SetBars(bars(5));
    // Makes the test's own thread count as the user interface thread; without it the first call
    // would fetch on the spot and answer 1.
    SetUiThread(std::this_thread::get_id());
    CCalcDataInfo first(-1);
    first.SetSize(5);
    EXPECT_EQ(data->GetIndexDataByKey(KEY_CLOSE, &first), 0) << "nothing fetched yet";
    data->WaitFetches();
    CCalcDataInfo second(-1);
    second.SetSize(5);
    ASSERT_EQ(data->GetIndexDataByKey(KEY_CLOSE, &second), 1);
    EXPECT_NEAR(second.ValueAt(4), 3000.004, 1e-9);
    // The map is cleared below without taking its lock, so no fetch may be running. A fetch still
    // under way could also find the map already empty, and the third pass would then have nothing
    // good to answer from.
    data->WaitFetches();
    // The data centre stops answering: after the failed fetch no old bars serve as new.
    quotes->bars.clear();
    CCalcDataInfo third(-1);
    third.SetSize(5);
    EXPECT_EQ(data->GetIndexDataByKey(KEY_CLOSE, &third), 1); // the last good fetch, once more
    // The fetch belonging to the third pass finds no bars and fails. Waiting for it lets the
    // fourth pass see that failure and answer 0.
    data->WaitFetches();
    CCalcDataInfo fourth(-1);
    fourth.SetSize(5);
    EXPECT_EQ(data->GetIndexDataByKey(KEY_CLOSE, &fourth), 0);
    // Lets background work end while the fixture and its factory are still in place.
    data->WaitFetches();
    SetUiThread(std::thread::id());
}

// Each case loads 8 bars, changes a copy and hands it to the same source, by SetBars or by
// PushBars. A second source that sees the changed bars just once gives the expected result, so the
// shortcut is measured against a plain conversion.
TEST_F(DataSourceTest, PushedBarsEqualAWholeConversion)
{
    // A push converts only the replaced or appended last bar; whatever else changed makes the
    // series be built whole. Either way they must equal a fresh source's series of those bars.
    // A push that says what changed (PushBars: the last bar replaced, 0, or bars appended) is
    // converted from the last held bar without comparing; a count that does not fit what is
    // held builds the series whole.
    common::CodeProperty code(common::CodeID(common::KIND_STOCK, common::MARKET_SH, "600000"));
    code.priceScale = 1000;
    code.lotSize = 100;
    struct Case {
        const char* what;
        std::function<void(std::vector<common::KlineBar>&)> change;
        short period = 16;
        int appended = -1; // >= 0: handed through PushBars with this count
    };
    const std::vector<Case> cases = {
        {"the last bar replaced",
         [](auto& b) {
             b.back().close += 7;
             b.back().volume += 250;
         }},
        {"a bar appended", [](auto& b) { b.push_back(bars(9, 12000).back()); }},
        {"the last bar replaced and one appended",
         [](auto& b) {
             b.back().high += 3;
             b.push_back(bars(9, 12000).back());
         }},
        {"an earlier bar rewritten",
         [](auto& b) {
             // The last bar changes too, as in an ordinary push. A comparison that looked at the
             // end of the series alone would miss the rewritten bar at index 2.
             b[2].close = 5000;
             b.back().close += 1;
         }},
        {"the first bar rewritten", [](auto& b) { b.front().open = 1; }},
        {"two bars appended",
         [](auto& b) {
             // Ten bars are made for the sake of the last two: their days, 20240109 and 20240110,
             // follow on from the eight bars held.
             auto more = bars(10, 12000);
             b.insert(b.end(), more.end() - 2, more.end());
         }},
        {"one bar fewer", [](auto& b) { b.pop_back(); }},
        {"all bars gone", [](auto& b) { b.clear(); }},
        {"an intraday period", [](auto& b) { b.back().time += 93000000ULL; }, 48},
        {"told: the last bar replaced", [](auto& b) { b.back().close += 7; }, 16, 0},
        {"told: a bar appended", [](auto& b) { b.push_back(bars(9, 12000).back()); }, 16, 1},
        {"told: two bars appended",
         [](auto& b) {
             auto more = bars(10, 12000);
             b.insert(b.end(), more.end() - 2, more.end());
         },
         16, 2},
        {"told: a count that does not fit", [](auto& b) { b.pop_back(); }, 16, 0},
        {"told: an appended count that does not fit", [](auto& b) { b.back().close += 1; }, 16,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto pushed = source(code);
        std::vector<common::KlineBar> given = bars(8);
        pushed->SetBars(given);
        // The address is kept across the push, since whoever holds a reference to a series must go
        // on seeing current cells. Rebuilding has to refill the arrays, not replace them.
        const CCalcValueArray* closes = &pushed->GetKeyedData(KEY_CLOSE);
        c.change(given);
        pushed->SetPeriod(c.period);
        // The told count is checked against the sizes: 8 held and 0 appended calls for 8 bars, so
        // the 7 after pop_back do not fit, nor do 8 bars with 1 said to be appended. Both have to
        // end in a whole build.
        if (c.appended >= 0)
            pushed->PushBars(given, c.appended);
        else
            pushed->SetBars(given);
        auto whole = source(code, c.period);
        whole->SetBars(given);
        EXPECT_EQ(&pushed->GetKeyedData(KEY_CLOSE), closes) << "the series stay the same objects";
        EXPECT_EQ(pushed->GetBarCount(), static_cast<int>(given.size()));
        const std::vector<common::KlineBar> held = pushed->GetBars();
        ASSERT_EQ(held.size(), given.size());
        // An empty case compares nothing (memcmp is not given the null data of empty vectors).
        EXPECT_TRUE(given.empty() ||
                    std::memcmp(held.data(), given.data(), given.size() * sizeof(common::KlineBar)) == 0);
        // Runs through the whole key range, as a derived series could go wrong while the closes
        // stay right. The vectors are compared exactly, without a tolerance.
        for (uint16_t key = KEY_DATE; key <= KEY_DDZ; ++key)
            EXPECT_EQ(values(*pushed, key), values(*whole, key)) << "key " << key;
    }
}

// The close at index 2 goes from 10002 to 11002. PushBars with 0 leaves its cell at 10.002, and
// SetBars with the same bars then brings it to 11.002. Callers of PushBars therefore answer for
// the history being unchanged.
TEST_F(DataSourceTest, APushThatSaysWhatChangedIsNotComparedWithTheHistory)
{
    // What the push says changed is what is converted: an earlier bar rewritten behind a
    // "last bar replaced" keeps its converted cell (SetBars would have built the series whole).
    common::CodeProperty code(common::CodeID(common::KIND_STOCK, common::MARKET_SH, "600000"));
    code.priceScale = 1000;
    auto trusting = source(code);
    std::vector<common::KlineBar> given = bars(8);
    trusting->SetBars(given);
    const double before = trusting->GetKeyedData(KEY_CLOSE)[2].GetValue();
    given[2].close += 1000;
    trusting->PushBars(given, 0);
    EXPECT_EQ(trusting->GetKeyedData(KEY_CLOSE)[2].GetValue(), before);
    trusting->SetBars(given);
    EXPECT_NE(trusting->GetKeyedData(KEY_CLOSE)[2].GetValue(), before);
}

TEST_F(DataSourceTest, BarsAfterSeriesGivenDirectlyAreConvertedWhole)
{
    // Series handed in directly do not belong to the held bars: the next bars are built whole.
    common::CodeProperty code(common::CodeID(common::KIND_STOCK, common::MARKET_SH, "600000"));
    code.priceScale = 1;
    auto data = source(code);
    std::vector<common::KlineBar> given = bars(4);
    data->SetBars(given);
    KeyedSeries other;
    // Four cells, as many as there are held bars, so the length cannot give away that the series
    // came from elsewhere.
    other[KEY_CLOSE] = CCalcValueArray(4, CCalcValue(1.0));
    other[KEY_DATE] = CCalcValueArray(4, CCalcValue(2.0));
    data->SetSeries(std::move(other));
    // A change of the last bar alone would normally take the short way. That would leave 1, 1, 1,
    // 10004 here, with three cells from the series handed in.
    given.back().close += 1;
    data->SetBars(given);
    ExpectSeries(values(*data, KEY_CLOSE), {10000, 10001, 10002, 10004},
                 "every close from the bars");
    EXPECT_EQ(values(*data, KEY_DATE).front(), 20240101.0);
}
