#include "QuoteTable.h"

#include "PeerMarket.h"
#include "WireBytes.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <vector>

namespace counterpeer {
namespace {

constexpr uint16_t kSnapshot = 527;
constexpr uint16_t kSubscription = 2575;
constexpr size_t kHead = 20;
constexpr size_t kEntry = 36 + 136;
constexpr size_t kFuturesEntry = 36 + 96;

int32_t units(double price)
{
    return static_cast<int32_t>(std::llround(price * kQuotePriceUnit));
}

// The day's limit of a stock in percent, by the rule of the quote peers' market (a code of the
// ChiNext or STAR boards 20, of the Beijing exchange 30, else 10).
double limitPercentOf(const std::string& code)
{
    peermarket::Security security;
    security.code = code;
    security.market = listedInShanghai(code) ? peermarket::SH
                      : !code.empty() && (code[0] == '8' || code[0] == '4') ? peermarket::BJ
                                                                              : peermarket::SZ;
    return security.limitPercent();
}

// The day's limits of a security from its previous close, on its price step.
void dayLimits(const std::string& code, double previous, int decimals, int32_t& up, int32_t& down)
{
    const double limit = limitPercentOf(code), factor = decimals >= 3 ? 10.0 : 1.0;
    up = units(std::round(previous * (100.0 + limit) * factor) / (100.0 * factor));
    down = units(std::round(previous * (100.0 - limit) * factor) / (100.0 * factor));
}

} // namespace

bool listedInShanghai(const std::string& code)
{
    if (code.empty())
        return false;
    return code[0] == '6' || code[0] == '5' || code[0] == '9' || code.compare(0, 2, "11") == 0;
}

int priceDecimalsOf(const std::string& code)
{
    if (code.size() != 6)
        return 2;
    const bool thousandths = code[0] == '5' || code.compare(0, 2, "15") == 0 || code.compare(0, 2, "16") == 0 ||
                             code.compare(0, 2, "18") == 0 || code.compare(0, 2, "11") == 0 ||
                             code.compare(0, 2, "12") == 0;
    return thousandths ? 3 : 2;
}

int quoteMarketTypeOf(const std::string& code)
{
    if (!code.empty() && std::isalpha(static_cast<unsigned char>(code[0])))
        return kFuturesMarketType;
    return listedInShanghai(code) ? 0x1101 : 0x1201;
}

std::string securityTableText(const std::map<std::string, QuotedSecurity>& securities)
{
    std::string text;
    for (const auto& [code, security] : securities) {
        const double previous = security.previousClose > 0 ? security.previousClose : security.price;
        const int32_t close = units(previous);
        int32_t up = 0, down = 0;
        dayLimits(code, previous, security.decimals, up, down);
        text += std::to_string(quoteMarketTypeOf(code)) + "," + code + "," + security.name + "," +
                std::to_string(kQuotePriceUnit) + "," + std::to_string(security.decimals) + "," + std::to_string(close) + "," + std::to_string(up) + "," +
                std::to_string(down) + "\n";
    }
    return text;
}

std::vector<std::string> quoteRequestCodes(const std::string& request)
{
    std::vector<std::string> codes;
    if (request.size() < kHead)
        return codes;
    const uint16_t type = u16(request, 0);
    const size_t count = u16(request, 16);
    if ((type != kSnapshot && type != kSubscription) || request.size() != kHead + 8 * count)
        return codes;
    for (size_t index = 0; index < count; ++index) {
        std::string code = request.substr(kHead + 8 * index + 2, 6);
        code.resize(code.find('\0') == std::string::npos ? code.size() : code.find('\0'));
        if (!code.empty())
            codes.push_back(code);
    }
    return codes;
}

std::string quoteAnswer(const std::string& request, const std::map<std::string, QuotedSecurity>& securities)
{
    if (request.size() < kHead)
        return std::string();
    const uint16_t type = u16(request, 0);
    const size_t count = u16(request, 16);
    if ((type != kSnapshot && type != kSubscription) || request.size() != kHead + 8 * count)
        return std::string();
    std::string answer(kHead, '\0');
    put16(answer, 0, type);
    answer.replace(4, 4, request, 4, 4); // the asker's own value comes back
    uint32_t answered = 0;
    for (size_t index = 0; index < count; ++index) {
        const size_t at = kHead + 8 * index;
        std::string code = request.substr(at + 2, 6);
        code.resize(code.find('\0') == std::string::npos ? code.size() : code.find('\0'));
        auto found = securities.find(code);
        if (found == securities.end() || u16(request, at) != quoteMarketTypeOf(code))
            continue;
        const int32_t last = units(found->second.price);
        if (u16(request, at) == kFuturesMarketType) {
            std::string entry(kFuturesEntry, '\0');
            entry.replace(4, 8, request, at, 8);
            const int32_t step = units(found->second.step);
            const std::pair<int, int32_t> words[] = {{3, last},          {6, last - 2 * step},
                                                     {8, last + 2 * step}, {10, units(found->second.settlement)},
                                                     {15, last + step},    {16, last - step}};
            for (const auto& [word, value] : words)
                put32(entry, 36 + 4 * word, static_cast<uint32_t>(value));
            answer += entry;
            ++answered;
            continue;
        }
        std::string entry(kEntry, '\0');
        entry.replace(4, 8, request, at, 8);
        // The book's levels are the security's price steps apart (0.001 for a fund).
        const int decimals = found->second.decimals;
        const int32_t tick = decimals >= 3 ? 1 : kQuotePriceUnit / 100;
        put32(entry, 40 + 12, static_cast<uint32_t>(last));
        // Levels past the day's limits stay empty, as the quote peers' books are.
        const double previous = found->second.previousClose > 0 ? found->second.previousClose : found->second.price;
        int32_t up = 0, down = 0;
        dayLimits(code, previous, decimals, up, down);
        for (int level = 0; level < 5; ++level) {
            const int32_t bid = last - tick * (level + 1), ask = last + tick * (level + 1);
            if (bid >= down) {
                put32(entry, 40 + 24 + 8 * level, static_cast<uint32_t>(bid));
                put32(entry, 40 + 28 + 8 * level, static_cast<uint32_t>(100 * (level + 1)));
            }
            if (ask <= up) {
                put32(entry, 40 + 64 + 8 * level, static_cast<uint32_t>(ask));
                put32(entry, 40 + 68 + 8 * level, static_cast<uint32_t>(100 * (level + 1)));
            }
        }
        answer += entry;
        ++answered;
    }
    if (type == kSnapshot)
        put16(answer, 16, static_cast<uint16_t>(answered));
    else
        put32(answer, 16, answered);
    return answer;
}

} // namespace counterpeer
