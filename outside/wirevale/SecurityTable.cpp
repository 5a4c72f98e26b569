#include "SecurityTable.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace wirevale {
namespace {

bool readNumber(const std::string& text, long long low, long long high, long long& value)
{
    if (text.empty() || text.size() > 20)
        return false;
    errno = 0;
    char* end = nullptr;
    value = std::strtoll(text.c_str(), &end, 10);
    return errno == 0 && end && *end == '\0' && value >= low && value <= high;
}

bool readLine(const std::string& line, trading::TickwellSecurity& security)
{
    std::vector<std::string> fields;
    size_t from = 0;
    for (;;) {
        size_t comma = line.find(',', from);
        fields.push_back(line.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
        if (comma == std::string::npos)
            break;
        from = comma + 1;
    }
    if (fields.size() != 8)
        return false;
    long long market = 0, unit = 0, decimals = 0, close = 0, up = 0, down = 0;
    constexpr long long kPriceLimit = std::numeric_limits<int32_t>::max();
    if (!readNumber(fields[0], 1, 0xFFFF, market) || !readNumber(fields[3], 1, 0xFFFF, unit) ||
        !readNumber(fields[4], 0, 6, decimals) || !readNumber(fields[5], 0, kPriceLimit, close) ||
        !readNumber(fields[6], 0, kPriceLimit, up) || !readNumber(fields[7], 0, kPriceLimit, down))
        return false;
    const std::string& code = fields[1];
    if (code.empty() || code.size() > sizeof security.code.code)
        return false;
    security = trading::TickwellSecurity{};
    security.code.marketType = static_cast<uint16_t>(market);
    std::memcpy(security.code.code, code.data(), code.size());
    // The name area keeps a terminating zero; a longer name is cut.
    std::memcpy(security.name, fields[2].data(), std::min(fields[2].size(), sizeof security.name - 1));
    security.priceDivisor = static_cast<uint16_t>(unit);
    security.priceDecimals = static_cast<uint16_t>(decimals);
    security.previousClose = static_cast<int32_t>(close);
    security.limitUp = static_cast<int32_t>(up);
    security.limitDown = static_cast<int32_t>(down);
    return true;
}

} // namespace

std::vector<trading::TickwellSecurity> parseSecurityTable(const std::string& text, int& rejected)
{
    rejected = 0;
    std::vector<trading::TickwellSecurity> securities;
    size_t from = 0;
    while (from < text.size()) {
        size_t end = text.find('\n', from);
        std::string line = text.substr(from, end == std::string::npos ? std::string::npos : end - from);
        from = end == std::string::npos ? text.size() : end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        trading::TickwellSecurity security;
        if (readLine(line, security))
            securities.push_back(security);
        else
            ++rejected;
    }
    return securities;
}

} // namespace wirevale
