// What the warning tests share: a system section that keeps the warning records and results
// in memory and "writes its file" only on Save (so a test can tell what a crash would keep),
// a code table for the stored securities, a quote router that keeps the subscription, and
// quotes.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "../../quoteboard/tests/TestQuoteSys.h"
#include "RealTimeQuoteBase.h"
#include "warning/WarnConditionMng.h"

namespace tools_test {

class StoredSystem : public qbtest::TestQuoteSys {
public:
    int GetAlterItems(std::vector<CAlterItem*>& out) override
    {
        handed.clear();
        out.clear();
        for (const CAlterItem& item : savedItems) {
            handed.push_back(std::make_unique<CAlterItem>(item));
            out.push_back(handed.back().get());
        }
        return int(out.size());
    }
    int SetAlterItems(const std::vector<CAlterItem*>& items) override
    {
        pendingItems.clear();
        for (const CAlterItem* item : items)
            pendingItems.push_back(*item);
        return 1;
    }
    int GetAlterResults(std::vector<std::string>& out) override
    {
        out = savedResults;
        return int(out.size());
    }
    int SetAlterResults(const std::vector<std::string>& values) override
    {
        pendingResults = values;
        return 1;
    }
    int Save() override
    {
        if (refuse) // the file cannot be written: what was saved before stays
            return 0;
        savedItems = pendingItems;
        savedResults = pendingResults;
        ++saves;
        return 1;
    }

    std::vector<CAlterItem> pendingItems, savedItems;
    std::vector<std::string> pendingResults, savedResults;
    std::vector<std::unique_ptr<CAlterItem>> handed;
    int saves = 0;
    bool refuse = false;
};

struct CodeTable {
    std::map<common::CodeID, common::CodeProperty> records;

    const common::CodeProperty& add(int kind, int market, const std::string& code, const std::string& name,
                                    int decimals = 2)
    {
        common::CodeProperty record;
        record.codeId = common::CodeID(kind, market, code);
        record.shortName = name;
        record.priceDecimals = decimals;
        return records[record.codeId] = record;
    }
    tools::CWarnConditionMng::PropertyLookup lookup()
    {
        return [this](const common::CodeID& code, common::CodeProperty& property) {
            auto found = records.find(code);
            if (found == records.end())
                return false;
            property = found->second;
            return true;
        };
    }
};

// Keeps the last subscription; pushes go to its callback like the data centre's thread does.
class KeptRouter : public CRealTimeQuoteBase {
public:
    common::Result subscribeRTableQuoteBatch(int id, const common::RTableQuoteSubscribe& s) override
    {
        std::lock_guard<std::mutex> guard(mutex);
        subscribed = id;
        subscription = s;
        return partlyFailed.empty() ? common::Result::ok() : common::Result::fail(partlyFailed);
    }
    common::Result unsubscribeRTableQuoteBatch(int id) override
    {
        std::lock_guard<std::mutex> guard(mutex);
        ended.push_back(id);
        return common::Result::ok();
    }
    void push(const std::vector<common::TableQuote>& rows)
    {
        std::shared_ptr<common::QuoteDataCallBacker> target;
        int id = 0;
        {
            std::lock_guard<std::mutex> guard(mutex);
            target = subscription.callBacker;
            id = subscribed;
        }
        if (target)
            target->onRealTimeQuoteTable(id, common::Result::ok(), rows);
    }

    std::mutex mutex;
    int subscribed = -1;
    // The data centre's answer when some codes found no server: the others stay subscribed
    // under the id until it is ended.
    std::string partlyFailed;
    common::RTableQuoteSubscribe subscription;
    std::vector<int> ended;
};

// A quote with a previous close (so it is not empty); the rest as the test sets it.
inline common::TableQuote quoteOf(const common::CodeID& code, double latest = 10000)
{
    common::TableQuote quote;
    quote.code = code;
    quote.previousClose = 10000;
    quote.latest = latest;
    return quote;
}

// A condition of a kind of the set's table.
inline std::unique_ptr<tools::CWarnConditionItem> conditionOf(const tools::CWarnConditionMng& set, int kind, int op,
                                                              double threshold)
{
    auto item = std::make_unique<tools::CWarnConditionItem>(*set.KindTemplate(kind));
    item->op = op;
    item->threshold = threshold;
    return item;
}

} // namespace tools_test
