// The property tables: lookups, lists, code texts, the quote server's table and the morning
// refresh window.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <shared_mutex>
#include <thread>

#include <json/json.h>

#include "basic.pb.h"

#include "StoreFixture.h"
#include "common/Convert.h"
#include "common/TimeHelper.h"

namespace feedstore {
// The parameter types and namespace must match the definition of parseJsonText, or the tests will
// not link.
bool parseJsonText(const std::string& text, Json::Value& root);
}

namespace {

// Runs a JSON reply through the same two steps for each test: text to Json::Value, then
// parseBaseData into the store. It returns void because ASSERT_TRUE needs that. A failed assertion
// leaves only this helper, so the failure is recorded while the calling test goes on.
void loadBaseData(feedstore::CodePropertyMng& store, const std::string& json)
{
    Json::Value reply;
    ASSERT_TRUE(feedstore::parseJsonText(json, reply));
    BasicData message;
    ASSERT_TRUE(store.parseBaseData(reply, message));
}

// Two stocks in different markets and one record in each of the other four tables. The tests below
// rely on these exact codes, such as 600000 in market 0 and 000001 in market 1.
const std::string kSmallMarket = Convert::gbk_2_utf8(R"({
    "gp":{"600000.SH":{"sec_name":"浦发银行"},"000001.SZ":{"sec_name":"平安银行"}},
    "jj":{"510010.SH":{}},"zq":{"113001.SH":{}},"zs":{"000300.SH":{}},"bk":{"880001":{}}})");

} // namespace

// With no table loaded, a lookup either answers from built-in values or fails with a message
// chosen by the kind of code.
TEST(CodePropertyStoreTest, LookupsOnAnEmptyStore)
{
    basedatatest::StoreHarness harness;
    auto store = harness.makeStore("http://127.0.0.1:9");
    common::PtrCodeProperty property;
    // Index 000001 is answered in markets 0 and 1 although nothing was loaded, with a scale of
    // 1000, two decimals and a lot size of 100.
    for (int market : {0, 1}) {
        ASSERT_TRUE(store->getCodeProperty({2, market, "000001"}, property).success);
        EXPECT_EQ(property->codeId.market, market);
        EXPECT_EQ(property->priceScale, 1000.0);
        EXPECT_EQ(property->priceDecimals, 2);
        EXPECT_EQ(property->lotSize, 100);
    }
    // The two indexes answered above do not show up in the list, which stays empty until there is
    // data.
    std::vector<common::PtrCodeProperty> indexes;
    store->getIndexCodeProperty(indexes);
    EXPECT_TRUE(indexes.empty());

    // The first number of the code selects the wording: kinds 0 to 4 each have their own text.
    // Kind 7 is outside them and gets the unrecognised-type message, even though its code is the
    // same 600000 as in the first row.
    const struct {
        common::CodeID code;
        std::string message;
    } failures[] = {
        {{0, 0, "600000"}, "找不到股票代码[600000]!"},
        {{1, 0, "510010"}, "找不到基金代码[510010]!"},
        {{2, 0, "000300"}, "找不到指数代码[000300]!"},
        {{3, 0, "113001"}, "找不到债券代码[113001]!"},
        {{4, 4, "880001"}, "找不到板块代码[880001]!"},
        {{7, 0, "600000"}, "不可识别的代码类型[600000]!"},
    };
    for (const auto& f : failures) {
        // A fresh pointer for each row, so the last check proves that a failed lookup leaves the
        // caller's pointer null.
        common::PtrCodeProperty untouched;
        const common::Result result = store->getCodeProperty(f.code, untouched);
        EXPECT_FALSE(result.success);
        EXPECT_EQ(result.message, f.message);
        EXPECT_FALSE(untouched);
    }
}

// Callers hold pointers to the store's own records, so a later change in place is visible to
// everyone who looked the record up before.
TEST(CodePropertyStoreTest, RecordsAreSharedAndListedInKeyOrder)
{
    basedatatest::StoreHarness harness;
    auto store = harness.makeStore("http://127.0.0.1:9");
    loadBaseData(*store, kSmallMarket);
    common::PtrCodeProperty first, second;
    ASSERT_TRUE(store->getCodeProperty({0, 0, "600000"}, first).success);
    ASSERT_TRUE(store->getCodeProperty({0, 0, "600000"}, second).success);
    EXPECT_EQ(first.get(), second.get()); // the record itself, never a copy
    EXPECT_EQ(first->shortName, "浦发银行");
    // By code text alone 000001 would come before 600000. The expected order is the reverse, so
    // the market is compared before the code.
    std::vector<common::PtrCodeProperty> stocks;
    store->getStockCodeProperty(stocks);
    ASSERT_EQ(stocks.size(), 2u);
    EXPECT_EQ(stocks[0]->codeId.code, "600000"); // market 0 before market 1
    EXPECT_EQ(stocks[1]->codeId.code, "000001");
}

// findCodeID accepts a code with a suffix or a bare six-character code. The bare form has to keep
// finding stocks that arrive after the first load, whichever of the two sources brings them.
TEST(CodePropertyStoreTest, CodeTextsAndTheSixCharacterIndexFollowsLaterStocks)
{
    basedatatest::StoreHarness harness;
    auto store = harness.makeStore("http://127.0.0.1:9");
    loadBaseData(*store, kSmallMarket);
    common::CodeID code;
    ASSERT_TRUE(store->findCodeID("600000.SH", code).success);
    EXPECT_EQ(code.kind, 0);
    EXPECT_EQ(code.market, 0);
    ASSERT_TRUE(store->findCodeID("880001.BK", code).success);
    EXPECT_EQ(code.kind, 4);
    // 101003 is not in the loaded data, whose one sector is 880001, yet it is found.
    ASSERT_TRUE(store->findCodeID("101003.BK", code).success); // a market sector
    EXPECT_EQ(code.market, 4);
    // The two failures differ: five characters fit no accepted form and give the general message,
    // while six characters are looked up and the message quotes the code.
    EXPECT_EQ(store->findCodeID("60000", code).message, "找不到对应的代码！");
    EXPECT_EQ(store->findCodeID("999999", code).message, "找不到代码[999999!]");
    // Without a suffix the market comes from the stock found: 000001 was loaded as 000001.SZ,
    // hence market 1.
    ASSERT_TRUE(store->findCodeID("000001", code).success);
    EXPECT_EQ(code.market, 1);

    // A stock that joins later through the quote server's table is found by its code too.
    store->initProperty({{"688001.SH", 211001, 12.5f}}, {}, {}, {}, {});
    ASSERT_TRUE(store->findCodeID("688001", code).success);
    EXPECT_EQ(code.market, 0);
    // And so is one of a new base-data table.
    loadBaseData(*store, R"({"gp":{"830001.BJ":{}},"jj":{"510010.SH":{}},"zq":{"113001.SH":{}},
                            "zs":{"000300.SH":{}},"bk":{"880001":{}}})");
    ASSERT_TRUE(store->findCodeID("830001", code).success);
    EXPECT_EQ(code.market, 3);
    std::vector<common::CodeID> codes;
    EXPECT_FALSE(store->findCodeIDs("600000", codes).success);
}

// A sector's category_code decides the kind name it is listed under: here 101003 leads to 行业板块 and
// 101002 to 概念板块. findCodeIDs takes that kind name and returns the sectors filed there.
TEST(CodePropertyStoreTest, SectorsAreFiledUnderTheNameOfTheirKind)
{
    basedatatest::StoreHarness harness;
    auto store = harness.makeStore("http://127.0.0.1:9");
    std::vector<common::CodeID> codes;
    EXPECT_EQ(store->findCodeIDs("行业板块", codes).message, "找不到对应的代码！");

    // The other four tables stay the same in both loads, so any change in the lists comes from the
    // sector table.
    const std::string others = R"("gp":{"600000.SH":{}},"jj":{"510010.SH":{}},"zq":{"113001.SH":{}},
        "zs":{"000300.SH":{}},)";
    // 880302 is written before 880301 on purpose, as the result has to come back in code order.
    // 880001 has a third category and must appear in neither of the two lists checked.
    loadBaseData(*store, Convert::gbk_2_utf8("{" + others + R"("bk":{
        "880302":{"category_code":"101003","conceptual_classi_name":"银行"},
        "880301":{"category_code":"101003","conceptual_classi_name":"证券"},
        "880501":{"category_code":"101002","conceptual_classi_name":"芯片"},
        "880001":{"category_code":"101001","conceptual_classi_name":"北京"}}})"));
    ASSERT_TRUE(store->findCodeIDs("行业板块", codes).success);
    EXPECT_EQ(codes, (std::vector<common::CodeID>{{4, 4, "880301"}, {4, 4, "880302"}}));
    ASSERT_TRUE(store->findCodeIDs("概念板块", codes).success);
    EXPECT_EQ(codes, (std::vector<common::CodeID>{{4, 4, "880501"}}));
    EXPECT_FALSE(store->findCodeIDs("880301", codes).success); // a code is not a kind name

    // A new sector table replaces the lists.
    loadBaseData(*store, Convert::gbk_2_utf8("{" + others + R"("bk":{
        "880303":{"category_code":"101003","conceptual_classi_name":"保险"}}})"));
    // 880301 and 880302 are gone, not merged with 880303. The new table has no sector for 概念板块, so
    // that lookup fails instead of succeeding with an empty list.
    ASSERT_TRUE(store->findCodeIDs("行业板块", codes).success);
    EXPECT_EQ(codes, (std::vector<common::CodeID>{{4, 4, "880303"}}));
    EXPECT_FALSE(store->findCodeIDs("概念板块", codes).success);
}

// Each entry is a code text, a number and a previous close. The store works out kind and market
// from them, multiplies the close by 1000, and updates the matching record or adds one.
TEST(CodePropertyStoreTest, QuoteServerTableSetsPreviousCloses)
{
    basedatatest::StoreHarness harness;
    auto store = harness.makeStore("http://127.0.0.1:9");
    loadBaseData(*store, kSmallMarket);
    // Kept from before the update, to show below that the record is changed and not replaced.
    common::PtrCodeProperty before;
    ASSERT_TRUE(store->getCodeProperty({0, 0, "600000"}, before).success);

    // The lists are stocks, indexes, funds, bonds and sectors. That is not the order of the kind
    // numbers, where funds are 1 and indexes 2, so swapped arguments would file codes under the
    // wrong kind. The texts vary on purpose: trailing blanks, a suffix in either case, and no
    // suffix at all.
    store->initProperty(
        {{"600000   ", 211001, 10.01f}, {"000001.SH", 211002, 9.5f}, {"430001.BJ", 555, 3.0f}},
        {{"399001.SZ", 0, 9600.5f}, {"399006.sz", 0, 1900.0f}, {"899050", 0, 1.0f}},
        {{"510010.SH", 0, 2.345f}}, {{"113001.SH", 0, 101.0f}}, {{"101001.BK", 0, 1000.0f}});
    common::PtrCodeProperty property;
    ASSERT_TRUE(store->getCodeProperty({0, 0, "600000"}, property).success);
    EXPECT_EQ(property.get(), before.get());    // updated in place
    // 10.01f is really about 10.0100002. Multiplied by 1000 in float it rounds to exactly 10010,
    // while in double it would stay near 10010.0002 and this exact comparison would fail.
    EXPECT_EQ(property->preClose, 10010.0);     // formed in single precision
    EXPECT_EQ(property->shortName, "浦发银行"); // nothing else changes
    // The text says .SH, but the entry with 211002 lands in market 1, so for this stock the number
    // wins over the suffix.
    EXPECT_TRUE(store->getCodeProperty({0, 1, "000001"}, property).success); // market by number
    EXPECT_EQ(property->preClose, 9500.0);
    // This entry ends up in market 6, whereas 830001.BJ from the base data in the test above is
    // found in market 3.
    EXPECT_TRUE(store->getCodeProperty({0, 6, "430001"}, property).success);
    EXPECT_TRUE(store->getCodeProperty({2, 1, "399001"}, property).success);
    EXPECT_EQ(property->preClose, static_cast<double>(9600.5f * 1000.0f));
    EXPECT_TRUE(store->getCodeProperty({2, 1, "399006"}, property).success);
    // This index came with neither a suffix nor a number other than 0, and is still filed under
    // market 6.
    EXPECT_TRUE(store->getCodeProperty({2, 6, "899050"}, property).success);
    EXPECT_TRUE(store->getCodeProperty({1, 0, "510010"}, property).success);
    EXPECT_EQ(property->preClose, static_cast<double>(2.345f * 1000.0f));
    EXPECT_TRUE(store->getCodeProperty({3, 0, "113001"}, property).success);
    EXPECT_EQ(property->lotSize, 10);
    // Sectors from this table keep the suffix as part of the code, so a lookup needs "101001.BK"
    // in full.
    EXPECT_TRUE(store->getCodeProperty({4, 6, "101001.BK"}, property).success); // whole text

    // Five empty lists are a valid update and not an error.
    const common::Result empty = store->initProperty({}, {}, {}, {}, {});
    EXPECT_TRUE(empty.success);
    EXPECT_EQ(empty.message, "成功");
}

// The previous close of a record written through the store: only an unset one when asked so,
// never a record made for an unknown code.
TEST(CodePropertyStoreTest, PreviousClosesAreUpdatedThroughTheStore)
{
    basedatatest::StoreHarness harness;
    auto store = harness.makeStore("http://127.0.0.1:9");
    loadBaseData(*store, kSmallMarket);
    common::CodeID sector;
    ASSERT_TRUE(store->findCodeID("880001.BK", sector).success);
    const common::CodeID stock{0, 0, "600000"};
    // One call of updatePreClose and what must hold after it. For an unknown code, stored is not
    // compared.
    struct Case {
        const char* what;
        common::CodeID code;
        double value;
        bool onlyWhenUnset;
        bool success, changed;
        double stored;
    };
    // The rows share one store and depend on their order. The sector is unset and takes 1234.5,
    // then refuses 999.0 because it is set, then takes 999.0 once onlyWhenUnset is false. A
    // refused value still counts as success; only changed tells the two apart.
    const Case cases[] = {
        {"unset sector takes it", sector, 1234.5, true, true, true, 1234.5},
        {"a set one keeps its own", sector, 999.0, true, true, false, 1234.5},
        {"unless it is replaced", sector, 999.0, false, true, true, 999.0},
        {"a stock the same way", stock, 10010.0, true, true, true, 10010.0},
        {"a set stock keeps its own", stock, 5.0, true, true, false, 10010.0},
        {"unknown sector", {4, sector.market, "889999"}, 1.0, true, false, false, 0},
        {"unknown kind", {9, 0, "600000"}, 1.0, false, false, false, 0},
    };
    for (const Case& c : cases) {
        // Starts as true, so a row that expects false proves that the call writes the flag, also
        // when it fails.
        bool changed = true;
        const common::Result result = store->updatePreClose(c.code, c.value, c.onlyWhenUnset, &changed);
        EXPECT_EQ(result.success, c.success) << c.what;
        EXPECT_EQ(changed, c.changed) << c.what;
        common::PtrCodeProperty property;
        const bool known = store->getCodeProperty(c.code, property).success;
        EXPECT_EQ(known, c.success) << c.what; // nothing is made for an unknown code
        if (known) {
            EXPECT_EQ(property->preClose, c.stored) << c.what;
        }
    }
    common::PtrCodeProperty property;
    ASSERT_TRUE(store->getCodeProperty(stock, property).success);
    // Unset does not mean exactly zero: with 0.0005 in the record, an update for unset values only
    // still writes 7.0.
    std::atomic_ref<double>(property->preClose).store(0.0005);
    bool changed = false;
    ASSERT_TRUE(store->updatePreClose(stock, 7.0, true, &changed).success);
    EXPECT_TRUE(changed);
    EXPECT_EQ(property->preClose, 7.0);

    // The limit prices come with a previous close that is written, never alone.
    std::atomic_ref<double>(property->preClose).store(0);
    ASSERT_TRUE(store->updatePreClose(stock, 10000.0, true, &changed, 11000.0, 9000.0).success);
    EXPECT_EQ(property->limitUpPrice, 11000.0);
    EXPECT_EQ(property->limitDownPrice, 9000.0);
    // The close is already 10000, so this call is refused as a whole: the limits 11550 and 9450
    // are dropped along with it.
    ASSERT_TRUE(store->updatePreClose(stock, 10500.0, true, &changed, 11550.0, 9450.0).success);
    EXPECT_FALSE(changed);
    EXPECT_EQ(property->limitUpPrice, 11000.0);
}

// One thread keeps looking up a stock that is in every version of the tables while the main thread
// reloads them 200 times. A lookup must never fall into a gap between the old table and the new
// one.
TEST(CodePropertyStoreTest, ReadersSeeWholeRecordsWhileTablesChange)
{
    basedatatest::StoreHarness harness;
    auto store = harness.makeStore("http://127.0.0.1:9");
    loadBaseData(*store, kSmallMarket);
    std::atomic<bool> stop{false};
    std::atomic<int> misses{0};
    std::thread reader([&] {
        common::PtrCodeProperty property;
        while (!stop) {
            // A miss is a failed lookup or a record that carries another code.
            if (!store->getCodeProperty({0, 0, "600000"}, property).success ||
                property->codeId.code != "600000")
                ++misses;
        }
    });
    for (int round = 0; round < 200; ++round) {
        loadBaseData(*store, kSmallMarket);
        store->initProperty({{"600000", 211001, static_cast<float>(round)}}, {}, {}, {}, {});
    }
    // The reader loops until it sees this flag, so it has to be set before the join.
    stop = true;
    reader.join();
    EXPECT_EQ(misses, 0);
}

// A chart copies the shared record whole (the real-time tick panel keeps its own copy) while
// the quote server's table writes its previous close and limit prices in place: the copy reads
// them as the writer writes them (atomically; the thread sanitizer run finds a plain copy), and
// every copied price is one that was written.
TEST(CodePropertyStoreTest, ACopyOfTheSharedRecordWhileItsPricesChange)
{
    basedatatest::StoreHarness harness;
    auto store = harness.makeStore("http://127.0.0.1:9");
    loadBaseData(*store, kSmallMarket);
    const common::CodeID stock{0, 0, "600000"};
    common::PtrCodeProperty shared;
    ASSERT_TRUE(store->getCodeProperty(stock, shared).success);
    // Valid prices must be in place before the reader starts. Otherwise its first copies would
    // hold the initial values and be counted as strange. The null pointer shows that a caller may
    // leave out the changed flag.
    ASSERT_TRUE(store->updatePreClose(stock, 10000.0, false, nullptr, 11000.0, 9000.0).success);
    std::atomic<bool> stop{false};
    std::atomic<int> strange{0};
    std::thread reader([&] {
        common::CodeProperty copy;
        while (!stop) {
            // Assignment and copy construction are separate functions, so both are exercised in
            // each pass.
            copy = *shared;
            const common::CodeProperty constructed(*shared);
            // Each price is judged on its own. A copy taken in the middle of an update may pair a
            // close of 10000 with a limit of 22000, and that is accepted; only a value that was
            // never written counts.
            for (double price : {copy.preClose, constructed.preClose})
                if (price != 10000.0 && price != 20000.0)
                    ++strange;
            for (double limit : {copy.limitUpPrice, constructed.limitUpPrice})
                if (limit != 11000.0 && limit != 22000.0)
                    ++strange;
        }
    });
    for (int round = 0; round < 2000; ++round) {
        const bool odd = round % 2 != 0;
        ASSERT_TRUE(store->updatePreClose(stock, odd ? 20000.0 : 10000.0, false, nullptr, odd ? 22000.0 : 11000.0,
                                          odd ? 18000.0 : 9000.0)
                        .success);
    }
    stop = true;
    reader.join();
    EXPECT_EQ(strange, 0);
}

// A refresh is queued only between 08:00:00.000 and 10:30:00.000 Beijing time, both ends included,
// and not before 600 s have passed since the reference time. The test drives the clock by hand and
// reads the harness's count of queued work.
TEST(CodePropertyStoreTest, MorningRefreshWindowAndSpacing)
{
    basedatatest::StoreHarness harness;
    auto store = harness.makeStore("http://127.0.0.1:9");
    uint64_t now = TimeHelper::beijingToMilliseconds(20240605, 75959999);
    // The lambda refers to the local variable, so each change of now below moves the clock at
    // once.
    TimeHelper::setClockSource([&now] { return now; });
    TimeHelper::initServerTime(now);
    store->doMaintainTask(); // 07:59:59.999: outside
    now += 1;                // 08:00:00.000 sets the reference
    store->doMaintainTask();
    EXPECT_EQ(harness.queued, 0);
    // This is 599999 ms after 08:00:00.000 but 600000 ms after the first call. Nothing may be
    // queued, which proves that the call outside the window did not set the reference.
    now += 599999;
    store->doMaintainTask();
    EXPECT_EQ(harness.queued, 0);
    now += 1; // 600 s later
    store->doMaintainTask();
    EXPECT_EQ(harness.queued, 1);
    now = TimeHelper::beijingToMilliseconds(20240605, 103000000);
    TimeHelper::initServerTime(now);
    store->doMaintainTask(); // 10:30:00.000 still inside
    EXPECT_EQ(harness.queued, 2);
    // The clock source moves on by more than 600 s while server time is set just 1 ms past the end
    // of the window, so the time of day is what has to stop this refresh.
    now += 600001;
    TimeHelper::initServerTime(TimeHelper::beijingToMilliseconds(20240605, 103000001));
    store->doMaintainTask(); // 10:30:00.001 outside
    EXPECT_EQ(harness.queued, 2);
    // The clock source and server time outlive this test, and the lambda refers to a local
    // variable, so both must be reset before returning. The checks above are EXPECT and not
    // ASSERT, so a failed one still reaches this point.
    TimeHelper::setClockSource({});
    TimeHelper::resetServerTime();
}

// With a lock that favours readers, overlapping shared holds could keep a writer waiting without
// end. The test passes only if the writer gets in while readers are still arriving.
TEST(TableLockTest, AWaitingWriterIsNotStarvedByOverlappingReaders)
{
    feedstore::TableLock lock;
    std::atomic<bool> writerDone{false};
    std::atomic<bool> readersTimedOut{false};
    std::vector<std::thread> readers;
    for (int r = 0; r < 4; ++r) {
        readers.emplace_back([&, r] {
            // Bounds the test: if the writer is starved, the readers leave after 20 s, which frees
            // the lock and turns a hang into a failed check.
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            // The readers start 0, 250, 500 and 750 microseconds late and hold the lock for at
            // least 1 ms, so one hold tends to begin before another ends.
            std::this_thread::sleep_for(std::chrono::microseconds(250 * r)); // overlap the holds
            while (!writerDone) {
                if (std::chrono::steady_clock::now() > giveUp) {
                    readersTimedOut = true;
                    return;
                }
                std::shared_lock<feedstore::TableLock> hold(lock);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    // Gives the readers time to get going before the writer asks for the lock.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    {
        std::unique_lock<feedstore::TableLock> exclusive(lock);
        // Set while the lock is held exclusively, so the readers can stop only after the writer
        // has really got in, or by giving up.
        writerDone = true;
    }
    for (auto& reader : readers)
        reader.join();
    EXPECT_FALSE(readersTimedOut.load()); // the writer got in while readers kept coming
}
