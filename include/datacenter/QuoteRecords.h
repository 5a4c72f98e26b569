// Quote records that the data centre hands to its subscribers, and the request and
// subscription records through which callers ask for them. Prices are multiplied by 1000;
// record times are yyyyMMddHHmmssSSS keys.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/CodeID.h"

namespace common {

class QuoteDataCallBacker;

// Column of a quote table; names the member of TableQuote that a sorted table sorts by. The
// numbers are the server's sort fields. 30 and 38 name no member: they sort by the code text,
// as every number above 39 does.
enum FieldType : int {
    FieldType_PreClose = 0,
    FieldType_LimitUpPrice = 1,
    FieldType_LimitDownPrice = 2,
    FieldType_CurrentVolume = 3,
    FieldType_OuterVolume = 4,
    FieldType_InnerVolume = 5,
    FieldType_Open = 6,
    FieldType_High = 7,
    FieldType_Low = 8,
    FieldType_Latest = 9,
    FieldType_Volume = 10,
    FieldType_Amount = 11,
    FieldType_ChangeRatio = 12,
    FieldType_Change = 13,
    FieldType_BidVolume1 = 14,
    FieldType_OfferVolume1 = 15,
    FieldType_OrderRatio = 16,
    FieldType_OrderDifference = 17,
    FieldType_VolumeRatio = 18,
    FieldType_AveragePrice = 19,
    FieldType_TurnoverRatio = 20,
    FieldType_FiveMinuteChange = 21,
    FieldType_PeRatio = 22,
    FieldType_PbRatio = 23,
    FieldType_Amplitude = 24,
    FieldType_TotalMarketValue = 25,
    FieldType_CirculatingMarketValue = 26,
    FieldType_PreviousNetAssetValue = 27,
    FieldType_LeadingRiserChangeRatio = 28,
    FieldType_LeadingFallerChangeRatio = 29,
    FieldType_SectorVolume = 30,
    FieldType_RisingCount = 31,
    FieldType_FallingCount = 32,
    FieldType_UpperLimitCount = 33,
    FieldType_LowerLimitCount = 34,
    FieldType_BidPrice1 = 35,
    FieldType_OfferPrice1 = 36,
    FieldType_LeadingFallerName = 37,
    FieldType_MainInflow = 38,
    FieldType_LeadingRiserName = 39,
    FieldType_None = 44,
};

struct KlineBar {
    uint64_t time = 0;
    double open = 0, high = 0, low = 0, close = 0;
    int64_t volume = 0;
    double amount = 0;
    double turnoverRate = 0;
};

struct TimeShareData {
    uint64_t time = 0;
    double price = 0;
    int64_t volume = 0;
    double averagePrice = 0;
    double amount = 0;
    double reserved = 0;
    double previousClose = 0;
};

// One deal tick. Volume is in lots and may hold a part of a lot (250 shares are 2.5 lots).
struct DealTick {
    uint64_t time = 0;
    int32_t sequence = 0; // place in its reply where the source numbers ticks, else 0
    int32_t reserved = 0;
    double price = 0;
    double volume = 0;
    int dealCount = 0; // deals the tick sums up
    int side = 2;      // 0 buy, 1 sell, 2 neither
};

struct CallAuctionItem {
    uint64_t time = 0;
    double price = 0;
    int64_t volume = 0;
    int64_t secondQuantity = 0;
    double amount = 0;
    int side = 2;
};

struct ShortTermEvent {
    int time = 0; // HHMMSS
    CodeID code;
    std::string name;
    int eventType = 0;
    bool hasValue = false;
    bool valueIsInteger = false;
    int64_t integerValue = 0;
    double doubleValue = 0;
};

// After-hours quote of one code, in the order of the server's record. The counts whose
// meaning is the server's are passed on as they come.
struct AfterHoursQuote {
    CodeID code;
    uint64_t time = 0;  // first value: HHMMSS
    int64_t volume = 0; // first count
    uint64_t secondCount = 0;
    double price = 0;
    uint64_t thirdCount = 0;
    double amount = 0;
    int64_t buyVolume = 0;  // fourth count
    int64_t sellVolume = 0; // fifth count
    uint64_t sixthCount = 0;
};

// Quote of one code in a quote table; an empty quote holds only its code. Prices (with the
// limits, the five levels, the change and the average price) are multiplied by 1000; the sort
// field that names a member is given beside it.
struct TableQuote {
    CodeID code;
    double previousClose = 0, open = 0, high = 0, low = 0, latest = 0; // 0, 6, 7, 8, 9
    double limitUpPrice = 0, limitDownPrice = 0;                       // 1, 2
    uint32_t currentVolume = 0;                                        // 3
    uint64_t outerVolume = 0, innerVolume = 0;                         // 4, 5
    uint64_t volume = 0;                                               // 10
    double amount = 0, changeRatio = 0, change = 0, orderRatio = 0, turnoverRatio = 0;
    double bidPrices[5] = {}, offerPrices[5] = {};     // levels 1 to 5; 35, 36 the first
    uint32_t bidVolumes[5] = {}, offerVolumes[5] = {}; // 14, 15 the first
    int32_t orderDifference = 0;                       // 17
    double volumeRatio = 0, averagePrice = 0;          // 18, 19
    double fiveMinuteChange = 0;                       // 21
    double previousNetAssetValue = 0;                  // 27
    double pbRatio = 0, peRatio = 0, amplitude = 0;
    double totalMarketValue = 0, circulatingMarketValue = 0;
    uint64_t quoteTime = 0;
    uint32_t risingCount = 0, fallingCount = 0, unchangedCount = 0; // 31, 32, third count
    CodeID leadingRiser;
    double leadingRiserChangeRatio = 0;
    CodeID leadingFaller;
    double leadingFallerChangeRatio = 0;
    uint32_t upperLimitCount = 0, lowerLimitCount = 0; // 33, 34
    char leadingRiserName[32] = {};  // 39
    char leadingFallerName[32] = {}; // 37
    // The whole book's bid and ask volumes (the records' first two 64-bit values, ahead of the
    // order ratio and difference they make): 委买量 and 委卖量, an index's over its market.
    uint64_t totalBidVolume = 0, totalAskVolume = 0;
    // A value the records carry without a meaning of ours; passed on as it comes.
    uint64_t thirdExtra = 0;
    uint16_t extraShort = 0;
};

struct CostDistributionData {
    double figures[9] = {};
    std::string date;
    std::string time;
    std::vector<std::pair<double, int64_t>> priceVolumes;
};

// ---- requests (answered once) ----

struct KlineRequest {
    CodeID code;
    uint64_t beginTime = 0;
    uint64_t endTime = 0;
    int period = 0;
    // Bars of the period unit that make one asked bar (2 with unit 10 is 120 minutes, 45 with
    // unit 6 is a user-defined 45 minutes). The data centre serves count 1; callers that ask for
    // more convert through CKLineSlice first.
    int periodCount = 1;
    int adjustMode = 0;
    uint32_t maxCount = 0;
    std::vector<std::string> attachIndex;
    std::shared_ptr<QuoteDataCallBacker> callBacker;
};

// Time-share, deal ticks and call auction of one day.
struct TimeShareRequest {
    CodeID code;
    uint32_t date = 0;
    std::vector<std::string> attachIndex;
    std::shared_ptr<QuoteDataCallBacker> callBacker;
};

struct ShortTermRequest {
    std::shared_ptr<QuoteDataCallBacker> callBacker;
};

struct CostDistributionRequest {
    CodeID code;
    int period = 0;
    std::string adjust; // "b", "q" or "h"
    std::string date;   // yyyy-mm-dd
    std::string time;
    std::string extra;
    std::shared_ptr<QuoteDataCallBacker> callBacker;
};

// ---- subscriptions (pushed until ended) ----

struct KlineSubscribe {
    CodeID code;
    int period = 0;
    int adjustMode = 0;
    bool needLastValue = true;
    std::vector<std::string> attachIndex;
    std::shared_ptr<QuoteDataCallBacker> callBacker;
};

// Time-shares, deal ticks, call auction and short-term events.
struct TimeShareSubscribe {
    CodeID code;
    bool flag = true;
    std::vector<std::string> attachIndex;
    std::shared_ptr<QuoteDataCallBacker> callBacker;
};

struct RTableQuoteSubscribe {
    int sortOrder = 2; // 2 unsorted; 1 and any other value the two directions
    FieldType sortField = FieldType_None;
    std::vector<CodeID> codes;
    int pageSize = 0;
    int pageIndex = 0;
    std::shared_ptr<QuoteDataCallBacker> callBacker;
};

struct AfterHoursQuoteSubscribe {
    std::vector<CodeID> codes;
    std::shared_ptr<QuoteDataCallBacker> callBacker;
};

} // namespace common
