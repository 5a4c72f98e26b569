// common::CodeProperty: the property record of one security, shared between the data centre
// and its users: identity, previous close, price scale and lot size, and the descriptive
// members the base data fills (names in GBK, dates yyyymmdd, category numbers, flags).
// The previous close and the limit prices change in place after the record is shared: they
// are written and copied atomically (CodePropertyLivePrices).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/CodeID.h"

namespace common {

// The members of a shared record that change after it is published: the data centre writes
// them atomically into the record every user holds (readers take no lock), so a copy reads
// them atomically too and a whole record is never copied with a torn or racing price.
struct CodePropertyLivePrices {
    double preClose = 0.0;      // previous close, stored as price times priceScale
    double limitUpPrice = 0.0;  // today's limit prices, stored as preClose (0: not known)
    double limitDownPrice = 0.0;

    CodePropertyLivePrices() = default;
    CodePropertyLivePrices(const CodePropertyLivePrices& other)
        : preClose(load(other.preClose)), limitUpPrice(load(other.limitUpPrice)),
          limitDownPrice(load(other.limitDownPrice))
    {
    }
    CodePropertyLivePrices& operator=(const CodePropertyLivePrices& other)
    {
        if (this != &other) {
            store(preClose, load(other.preClose));
            store(limitUpPrice, load(other.limitUpPrice));
            store(limitDownPrice, load(other.limitDownPrice));
        }
        return *this;
    }

private:
    static double load(const double& value)
    {
        return std::atomic_ref<double>(const_cast<double&>(value)).load(std::memory_order_relaxed);
    }
    static void store(double& value, double next)
    {
        std::atomic_ref<double>(value).store(next, std::memory_order_relaxed);
    }
};

struct CodeProperty : CodePropertyLivePrices {
    CodeID codeId;
    double priceScale = 1000.0; // factor between stored integer prices and prices
    int32_t priceDecimals = 2;
    int32_t lotSize = 100;
    int32_t listingStatus = 213001;
    bool isSub = true;
    bool isRed = true;
    CodeID bizBlockId{0, 0, ""};

    // Every kind.
    std::string shortName;
    std::string fullName;
    std::string pinyin;
    uint64_t listingDate = 0;

    // Stocks.
    int32_t stockType = 0;
    int32_t marginTrading = 0; // -1 when the base data does not say
    bool connectSubject = false;
    bool starMarket = false;
    bool suspended = false;
    bool sameShareSameRight = false;
    uint64_t lastTradeDate = 0;
    int32_t boardType = 0;
    bool upDownClose = false;
    int32_t cdrType = 0;

    // Funds.
    bool fundListing = false;
    bool fundDelisted = false;
    int32_t fundInvestType = 0;
    int32_t fundType = 0;
    bool isClose = false;
    bool isFloor = false;
    bool isLargeAmount = false;

    // Bonds.
    std::string issuerId;
    bool bondListing = false;
    bool bondDelisted = false;
    int32_t bondType = 0;

    // Indexes.
    std::vector<int32_t> seriesCodes;
    int32_t indexType = 0;

    // Sectors.
    int32_t blockType = 0;
    std::string groupName;

    CodeProperty() = default;
    explicit CodeProperty(CodeID id) : codeId(std::move(id)) {}
};

using PtrCodeProperty = std::shared_ptr<CodeProperty>;

} // namespace common
