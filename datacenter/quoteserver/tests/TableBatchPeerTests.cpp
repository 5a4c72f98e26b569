// Table-quote batches against the peer: sectors and stocks split into their queries, the next
// page follows the first in the same order, and ending the batch stops every query.
#include <algorithm>
#include <thread>

#include "QuotePeerFixture.h"

using namespace quotetest;

namespace {

std::vector<common::TableQuote> largestDelivery(DataRecorder& recorder, int id)
{
    std::lock_guard<std::mutex> lock(recorder.mutex);
    std::vector<common::TableQuote> rows;
    for (const auto& delivery : recorder.tables)
        if (delivery.id == id && delivery.data.size() > rows.size())
            rows = delivery.data;
    return rows;
}

TEST_F(QuotePeerFixture, BatchesSplitRepageAndEnd)
{
    connectReady();
    auto recorder = std::make_shared<DataRecorder>();
    common::RTableQuoteSubscribe subscribe;
    subscribe.codes = {common::CodeID(common::KIND_BLOCK, common::MARKET_BK, "880001"),
                       common::CodeID(common::KIND_BLOCK, common::MARKET_BK, "880002")};
    for (int k = 0; k < 12; ++k) {
        char code[8];
        std::snprintf(code, sizeof code, "6000%02d", k);
        subscribe.codes.push_back(stock(code));
    }
    subscribe.sortField = common::FieldType_ChangeRatio;
    subscribe.sortOrder = 1;
    subscribe.pageSize = 5;
    subscribe.pageIndex = 0;
    subscribe.callBacker = recorder;
    ASSERT_TRUE(server->subscribeRTableQuoteBatch(91, subscribe).success);
    // One ranking query per sector and one sorted query for the stocks.
    ASSERT_TRUE(peer->waitForReceived(1040, 2, 2000));
    ASSERT_TRUE(peer->waitForReceived(1050, 1, 2000));
    EXPECT_EQ(server->timedQueryCount(), 3u);
    ASSERT_TRUE(recorder->waitFor([&] {
        for (const auto& delivery : recorder->tables)
            if (delivery.id == 91 && delivery.data.size() >= 5)
                return true;
        return false;
    }));
    ASSERT_TRUE(server->unsubscribeRTableQuoteBatch(91).success);
    EXPECT_EQ(server->timedQueryCount(), 0u);

    // The stocks alone, page by page: together the pages are the whole list in order.
    std::vector<common::CodeID> stocks(subscribe.codes.begin() + 2, subscribe.codes.end());
    std::vector<common::TableQuote> pages;
    for (int page = 0; page < 3; ++page) {
        common::RTableQuoteSubscribe one = subscribe;
        one.codes = stocks;
        one.pageIndex = page;
        const int id = 100 + page;
        ASSERT_TRUE(server->subscribeRTableQuoteBatch(id, one).success);
        const size_t wanted = page < 2 ? 5u : 2u;
        ASSERT_TRUE(recorder->waitFor([&] {
            for (const auto& delivery : recorder->tables)
                if (delivery.id == id && delivery.data.size() == wanted)
                    return true;
            return false;
        })) << "page "
            << page;
        const auto rows = largestDelivery(*recorder, id);
        pages.insert(pages.end(), rows.begin(), rows.end());
        ASSERT_TRUE(server->unsubscribeRTableQuoteBatch(id).success);
    }
    ASSERT_EQ(pages.size(), stocks.size());
    for (size_t k = 1; k < pages.size(); ++k)
        EXPECT_GE(pages[k - 1].changeRatio, pages[k].changeRatio) << "row " << k;
    std::vector<std::string> seen;
    for (const auto& row : pages)
        seen.push_back(row.code.code);
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end()); // no row twice

    // Nothing is asked again once every batch has ended.
    const size_t sent = peer->receivedCount(1050);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(peer->receivedCount(1050), sent);
    EXPECT_EQ(server->timedQueryCount(), 0u);
}

} // namespace
