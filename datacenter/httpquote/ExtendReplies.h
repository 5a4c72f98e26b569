// The four web services of the extended market (EX) and their replies: K-line bars, the
// time-share points of a day, deal ticks and the quote. Replies are JSON in UTF-8; texts are
// turned into GBK. A reply that does not read fails with a clear text and fills nothing.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "common/Result.h"
#include "datacenter/QuoteRecords.h"

namespace Json {
class Value;
}

namespace feedstore {

// The HTTP exchanges the services make (HttpHelper in production); false: transport failure,
// the reply text then holds what the helper left.
struct ExtendHttp {
    std::function<bool(const std::string& url, const std::string& body, std::string& reply)> post;
    std::function<bool(const std::string& url, std::string& reply)> get;
};

// Replies longer than this are cut in messages and log lines.
constexpr size_t kLoggedReplyBytes = 1024;

// The period text of the K-line service ("" for a period it does not know).
std::string extendPeriodText(int period);
std::string klineRequestBody(const common::KlineRequest& request);
std::string timeShareRequestBody(const common::TimeShareRequest& request);

common::Result parseJsonReply(const std::string& reply, Json::Value& root);
common::Result parseKlineReply(const std::string& reply, std::vector<common::KlineBar>& bars);
common::Result parseTimeShareReply(const std::string& reply,
                                   std::vector<common::TimeShareData>& points);
common::Result parseDealTickReply(const std::string& reply, std::vector<common::DealTick>& ticks);
// findCode: the code-property store's text-to-code lookup.
common::Result parseQuoteReply(const std::string& reply, common::TableQuote& quote,
                               const std::function<bool(const std::string&, common::CodeID&)>& findCode);

common::Result queryKline(const ExtendHttp& http, const std::string& base,
                          const common::KlineRequest& request, std::vector<common::KlineBar>& bars);
common::Result queryTimeShare(const ExtendHttp& http, const std::string& base,
                              const common::TimeShareRequest& request,
                              std::vector<common::TimeShareData>& points);
common::Result queryDealTick(const ExtendHttp& http, const std::string& base,
                             std::vector<common::DealTick>& ticks);
common::Result queryQuote(const ExtendHttp& http, const std::string& base, common::TableQuote& quote,
                          const std::function<bool(const std::string&, common::CodeID&)>& findCode);

} // namespace feedstore
