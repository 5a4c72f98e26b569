#include "QuoteBrowserAddress.h"

#include "common/Url.h"
#include "util/SafeFormat.h"

namespace infopop {
namespace {

std::vector<std::string> splitAt(const std::string& text, char mark)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t next = text.find(mark, start);
        parts.push_back(text.substr(start, next == std::string::npos ? std::string::npos : next - start));
        if (next == std::string::npos)
            return parts;
        start = next + 1;
    }
}

} // namespace

std::vector<PrefetchEntry> prefetchEntries(const std::string& list)
{
    std::vector<std::string> entries = list.empty() ? std::vector<std::string>{} : splitAt(list, ',');
    entries.push_back("0:/");
    std::vector<PrefetchEntry> out;
    for (const std::string& entry : entries) {
        std::vector<std::string> parts = splitAt(entry, ':');
        if (parts.size() == 2)
            out.push_back({parts[0], parts[1]});
    }
    return out;
}

std::string prefetchAddress(const std::string& base, const std::string& path)
{
    return base + "/" + path;
}

std::string optionAddress(const std::string& option, const std::string& base)
{
    if (option.find("://") != std::string::npos)
        return option;
    if (option.find("{Base}") == std::string::npos)
        return base + "/" + option;
    std::string address;
    size_t start = 0;
    for (size_t at; (at = option.find("{Base}", start)) != std::string::npos; start = at + 6)
        address += option.substr(start, at - start) + base;
    return address + option.substr(start);
}

std::string f10Code(const common::CodeID& security)
{
    if (security.market != 0 || security.kind != 2)
        return security.code;
    if (security.code == "000001" || security.code == "000002" || security.code == "000003")
        return "1A" + security.code.substr(2);
    if (security.code == "000010")
        return "1B0007";
    return "1B" + (security.code.size() > 2 ? security.code.substr(2) : std::string());
}

std::string f10Address(const std::string& pattern, const std::string& code)
{
    return util::SafeFormat(pattern.substr(0, 255), {code}).substr(0, 255);
}

std::string reloadCleanAddress(const std::string& address)
{
    const std::string head = address.substr(0, address.find('#'));
    const size_t mark = head.find('?');
    if (mark == std::string::npos || ("&" + head.substr(mark + 1)).find("&pureIsShowDom") == std::string::npos)
        return address;
    return CUrlOperator::replaceQueryParam(address, "pureIsShowDom", "0");
}

} // namespace infopop
