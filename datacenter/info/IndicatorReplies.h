// Request bodies and reply readers of the indicator web service. A reader fills private rows
// and hands them over only when the whole reply was read: the caller's vector is replaced then
// and left as it was on any failure.
#pragma once

#include <string>
#include <vector>

#include "common/Result.h"
#include "datacenter/IIndicators.h"

namespace feedstore::info {

// The failure text of a reply that is not what the service sends.
const char* jsonFailureText();

// {"code":"<security>","start":"yyyy-mm-dd","end":"yyyy-mm-dd"} (capital flow, valuation).
std::string indicatorBody(const std::string& security, const IndicatorDateRange& range);
// {"companyCode":...,"tdDateBegin":...,"tdDateEnd":...,"af":"b|q|h"} (profit ratio).
std::string profitRatioBody(const std::string& security, const IndicatorDateRange& range,
                            int adjustment);
// "b" for 0 and any unknown value, "q" for 1, "h" for 2.
const char* adjustmentCode(int adjustment);
// YYYYMMDD * 1,000,000,000 of a "yyyy-mm-dd" text (pieces that are missing count 0).
int64_t dayOfDateText(const std::string& text);

// A JSON array of objects, one row per element.
common::Result readCapitalFlowReply(const std::string& reply, std::vector<CapitalFlowRow>& rows);
common::Result readValuationReply(const std::string& reply, std::vector<ValuationBandRow>& rows);
// An object whose "data" is a JSON array of objects.
common::Result readProfitRatioReply(const std::string& reply, std::vector<ProfitRatioRow>& rows);

} // namespace feedstore::info
