// Quote-table batches on the whole road: the real-time router hands the batch to the main quote
// server client, whose queries the peer answers; the subscriber receives the sorted page, or the
// codes in the order asked when the batch is unsorted.
#include <algorithm>
#include <atomic>
#include <optional>

#include "QuoteRoadFixture.h"
#include "basedata/CodePropertyMng.h"
#include "quoteserver/QuoteCodeLookup.h"

using namespace quotetest;

namespace {

common::CodeID indexCode(const char* code)
{
    return common::CodeID(common::KIND_INDEX, common::MARKET_SH, code);
}
common::CodeID fundCode(const char* code)
{
    return common::CodeID(common::KIND_FUND, common::MARKET_SH, code);
}
common::CodeID bondCode(const char* code)
{
    return common::CodeID(common::KIND_BOND, common::MARKET_SH, code);
}

std::string keyOf(const common::CodeID& code)
{
    return code.code + (code.market == common::MARKET_SZ ? ".SZ" : ".SH");
}

std::vector<std::string> codesOf(const std::vector<common::TableQuote>& rows)
{
    std::vector<std::string> codes;
    for (const auto& row : rows)
        codes.push_back(row.code.code);
    return codes;
}

std::vector<std::string> codesOf(const std::vector<common::CodeID>& list)
{
    std::vector<std::string> codes;
    for (const auto& code : list)
        codes.push_back(code.code);
    return codes;
}

class TableBatchRoad : public QuoteRoad {
protected:
    // Subscribes through the router and returns the first list delivered under its id; every
    // later one (the queries are asked again) must be the same rows.
    std::vector<common::TableQuote> firstPage(common::RTableQuoteSubscribe subscribe)
    {
        auto recorder = std::make_shared<DataRecorder>();
        subscribe.callBacker = recorder;
        const int id = realTime->generateRequestID();
        const common::Result result = realTime->subscribeRTableQuoteBatch(id, subscribe);
        EXPECT_TRUE(result.success) << result.message;
        EXPECT_TRUE(recorder->waitFor([&] { return !recorder->tables.empty(); }))
            << "nothing delivered";
        EXPECT_TRUE(realTime->unsubscribeRTableQuoteBatch(id).success);
        std::lock_guard<std::mutex> lock(recorder->mutex);
        if (recorder->tables.empty())
            return {};
        for (const auto& delivery : recorder->tables) {
            EXPECT_EQ(delivery.id, id);
            EXPECT_TRUE(delivery.result.success);
            EXPECT_EQ(codesOf(delivery.data), codesOf(recorder->tables[0].data));
        }
        return recorder->tables[0].data;
    }

    double valueOf(const common::CodeID& code, common::FieldType field)
    {
        const auto snapshot = market().snapshot(security(keyOf(code)), kSessionMinutes);
        return field == common::FieldType_Latest ? snapshot.latest : snapshot.changeRatio;
    }

    // The codes ranked by the market's own values (order 1 largest first), then paged.
    std::vector<std::string> expectedPage(std::vector<common::CodeID> codes,
                                          common::FieldType field, int order, int pageSize,
                                          int pageIndex)
    {
        std::stable_sort(codes.begin(), codes.end(), [&](const auto& a, const auto& b) {
            return order == 1 ? valueOf(a, field) > valueOf(b, field)
                              : valueOf(a, field) < valueOf(b, field);
        });
        const size_t begin = std::min(codes.size(), static_cast<size_t>(pageSize * pageIndex));
        const size_t end = std::min(codes.size(), begin + static_cast<size_t>(pageSize));
        return codesOf(std::vector<common::CodeID>(codes.begin() + begin, codes.begin() + end));
    }
};

std::vector<common::CodeID> stocks(int first, int count)
{
    std::vector<common::CodeID> codes;
    for (int k = 0; k < count; ++k)
        codes.push_back(stock(std::to_string(first + k).c_str()));
    return codes;
}

TEST_F(TableBatchRoad, SortedStockListArrivesAsTheAskedPage)
{
    struct Case {
        common::FieldType field;
        int order, pageSize, pageIndex;
        size_t rows;
    };
    const Case cases[] = {
        {common::FieldType_ChangeRatio, 1, 5, 0, 5}, // first page, largest first
        {common::FieldType_ChangeRatio, 1, 5, 1, 5}, // the next page follows on
        {common::FieldType_Latest, 0, 5, 2, 2},      // smallest first, the short last page
    };
    const std::vector<common::CodeID> codes = stocks(600000, 12);
    for (const Case& c : cases) {
        SCOPED_TRACE("field " + std::to_string(c.field) + " order " + std::to_string(c.order) +
                     " page " + std::to_string(c.pageIndex));
        common::RTableQuoteSubscribe subscribe;
        subscribe.codes = codes;
        subscribe.sortField = c.field;
        subscribe.sortOrder = c.order;
        subscribe.pageSize = c.pageSize;
        subscribe.pageIndex = c.pageIndex;
        const auto rows = firstPage(subscribe);
        ASSERT_EQ(rows.size(), c.rows);
        EXPECT_EQ(codesOf(rows), expectedPage(codes, c.field, c.order, c.pageSize, c.pageIndex));
        for (size_t k = 1; k < rows.size(); ++k) {
            const double before =
                c.field == common::FieldType_Latest ? rows[k - 1].latest : rows[k - 1].changeRatio;
            const double after =
                c.field == common::FieldType_Latest ? rows[k].latest : rows[k].changeRatio;
            EXPECT_TRUE(c.order == 1 ? before >= after : before <= after) << "row " << k;
        }
    }
}

TEST_F(TableBatchRoad, SortedMixedListArrivesSortedWhole)
{
    // Kinds other than stocks go in one unsorted query; the client sorts the answer itself.
    common::RTableQuoteSubscribe subscribe;
    subscribe.codes = {stock("600003"),
                       indexCode("000001"),
                       fundCode("510010"),
                       stock("600001"),
                       bondCode("113001"),
                       stock("600000"),
                       stock("000002", common::MARKET_SZ)};
    subscribe.sortField = common::FieldType_Latest;
    subscribe.sortOrder = 1;
    subscribe.pageSize = 20;
    subscribe.pageIndex = 0;
    const auto rows = firstPage(subscribe);
    ASSERT_EQ(rows.size(), subscribe.codes.size());
    EXPECT_EQ(codesOf(rows), expectedPage(subscribe.codes, common::FieldType_Latest, 1, 20, 0));
    for (size_t k = 1; k < rows.size(); ++k)
        EXPECT_GE(rows[k - 1].latest, rows[k].latest) << "row " << k;
    EXPECT_GT(rows.back().latest, 0); // every row carries its quote
}

TEST_F(TableBatchRoad, UnsortedBatchArrivesInTheOrderOfItsCodes)
{
    struct Case {
        const char* what;
        std::vector<common::CodeID> codes;
        common::FieldType field;
        int order, pageSize, pageIndex;
        size_t first, rows; // the page: codes[first .. first + rows)
    };
    const Case cases[] = {
        {"stocks, order 2",
         {stock("600007"), stock("600002"), stock("600010"), stock("600001"), stock("600005")},
         common::FieldType_ChangeRatio,
         2,
         4,
         0,
         0,
         4},
        {"stocks, no sort field",
         {stock("600009"), stock("600004"), stock("600011"), stock("600000"), stock("600006"),
          stock("600003"), stock("600008")},
         common::FieldType_None,
         1,
         3,
         1,
         3,
         3},
        {"mixed kinds, order 2",
         {stock("600005"), indexCode("000001"), stock("600001"), fundCode("510010"),
          stock("600003"), bondCode("113001"), stock("600000")},
         common::FieldType_ChangeRatio,
         2,
         3,
         1,
         3,
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        common::RTableQuoteSubscribe subscribe;
        subscribe.codes = c.codes;
        subscribe.sortField = c.field;
        subscribe.sortOrder = c.order;
        subscribe.pageSize = c.pageSize;
        subscribe.pageIndex = c.pageIndex;
        const auto rows = firstPage(subscribe);
        const std::vector<common::CodeID> page(c.codes.begin() + c.first,
                                               c.codes.begin() + c.first + c.rows);
        EXPECT_EQ(codesOf(rows), codesOf(page));
        for (const auto& row : rows)
            EXPECT_GT(row.latest, 0) << row.code.code;
    }
}

// A quote table asked for while the quote server is not up: not connected (its login came too
// late for the start's wait, and the directory connects it later), or connected again by the
// socket itself with the login not yet answered. The router holds the table, and the server's
// coming up sends it, so the page arrives without being asked for again.
TEST_F(TableBatchRoad, ATableAskedForBeforeTheServerIsUpArrivesOnceItLoggedIn)
{
    common::RTableQuoteSubscribe subscribe;
    subscribe.codes = stocks(600000, 8);
    subscribe.sortField = common::FieldType_ChangeRatio;
    subscribe.sortOrder = 1;
    subscribe.pageSize = 5;
    subscribe.pageIndex = 0;
    struct Asked {
        int id = 0;
        common::Result result;
        bool serverReady = true;
        size_t waiting = 0;
    };
    auto ask = [&](const std::shared_ptr<DataRecorder>& recorder) {
        common::RTableQuoteSubscribe table = subscribe;
        table.callBacker = recorder;
        Asked asked;
        asked.id = realTime->generateRequestID();
        asked.serverReady = client->isReady();
        asked.result = realTime->subscribeRTableQuoteBatch(asked.id, table);
        asked.waiting = realTime->waitingForResubscribe();
        return asked;
    };
    auto arrives = [&](const std::shared_ptr<DataRecorder>& recorder, const Asked& asked) {
        EXPECT_FALSE(asked.serverReady);
        EXPECT_TRUE(asked.result.success) << asked.result.message;
        EXPECT_EQ(asked.waiting, subscribe.codes.size());
        ASSERT_TRUE(recorder->waitFor([&] { return !recorder->tables.empty(); }))
            << "the table was not sent once the server was up";
        {
            std::lock_guard<std::mutex> lock(recorder->mutex);
            EXPECT_EQ(recorder->tables[0].id, asked.id);
            EXPECT_EQ(codesOf(recorder->tables[0].data),
                      expectedPage(subscribe.codes, common::FieldType_ChangeRatio, 1, 5, 0));
        }
        EXPECT_EQ(realTime->waitingForResubscribe(), 0u);
        EXPECT_TRUE(realTime->unsubscribeRTableQuoteBatch(asked.id).success);
    };

    askBeforeTheServerIsUp(ask, arrives);
}

// As after the data centre's start: the client knows securities through the code-property
// store (filled as the server's code-property table fills it); a query over the four kinds
// delivers every record whole, each of its own kind.
TEST_F(TableBatchRoad, WithTheStoreAQueryOverEveryKindDeliversEachRecordWhole)
{
    struct RestoreLookup {
        ~RestoreLookup() { feedstore::setQuoteCodeLookup(nullptr); }
    } restore;
    auto record = [](const char* code, int32_t market = 0) {
        return feedstore::CodePropertyRecord{code, market, 0};
    };
    feedstore::codePropertyStore()->initProperty({record("600000", 211001)}, {record("000001.SH")},
                                                 {record("510010.SH")}, {record("113001.SH")}, {});
    feedstore::setQuoteCodeLookup(std::make_shared<feedstore::StoreCodeLookup>());

    common::RTableQuoteSubscribe subscribe;
    subscribe.codes = {stock("600000"), indexCode("000001"), fundCode("510010"),
                       bondCode("113001")};
    subscribe.pageSize = 4;
    const auto rows = firstPage(subscribe);
    ASSERT_EQ(codesOf(rows), codesOf(subscribe.codes));
    for (size_t k = 0; k < rows.size(); ++k) {
        SCOPED_TRACE(rows[k].code.code);
        EXPECT_EQ(rows[k].code.kind, subscribe.codes[k].kind);
        const auto& expected = security(keyOf(subscribe.codes[k]));
        const auto snapshot = market().snapshot(expected, kSessionMinutes);
        EXPECT_DOUBLE_EQ(rows[k].latest,
                         static_cast<double>(static_cast<float>(snapshot.latest)) * 1000.0);
        EXPECT_DOUBLE_EQ(rows[k].previousClose,
                         static_cast<double>(static_cast<float>(snapshot.previousClose)) * 1000.0);
        EXPECT_GT(rows[k].volume, 0u);
        // The store's record had no previous close: it takes the record's, through the store.
        common::PtrCodeProperty property;
        ASSERT_TRUE(feedstore::codePropertyStore()->getCodeProperty(rows[k].code, property).success);
        EXPECT_EQ(std::atomic_ref<double>(property->preClose).load(), rows[k].previousClose);
    }
}

} // namespace
