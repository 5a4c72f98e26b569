#include "common/StringOperator.h"

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Next match of needle at or after from that starts on a character boundary of GBK text.
size_t findAtBoundary(const std::string& text, const std::string& needle, size_t from)
{
    size_t i = from;
    while (i + needle.size() <= text.size()) {
        if (text.compare(i, needle.size(), needle) == 0)
            return i;
        unsigned char c = static_cast<unsigned char>(text[i]);
        i += (c >= 0x81 && c <= 0xFE && i + 1 < text.size()) ? 2 : 1;
    }
    return std::string::npos;
}

} // namespace

void CStringOperator::trim(std::string& text)
{
    size_t begin = 0, end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    text = text.substr(begin, end - begin);
}

std::string CStringOperator::trimmed(const std::string& text)
{
    std::string copy = text;
    trim(copy);
    return copy;
}

std::vector<std::string> CStringOperator::slice(const std::string& text,
                                                const std::string& separator)
{
    std::vector<std::string> pieces;
    if (separator.empty()) {
        pieces.push_back(text);
        return pieces;
    }
    size_t start = 0;
    while (true) {
        size_t found = findAtBoundary(text, separator, start);
        if (found == std::string::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, found - start));
        start = found + separator.size();
    }
}

std::string CStringOperator::join(const std::vector<std::string>& pieces,
                                  const std::string& separator)
{
    std::string out;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (i)
            out += separator;
        out += pieces[i];
    }
    return out;
}

std::string CStringOperator::replaceAll(const std::string& text, const std::string& from,
                                        const std::string& to)
{
    if (from.empty())
        return text;
    std::string out;
    size_t start = 0;
    while (true) {
        size_t found = findAtBoundary(text, from, start);
        if (found == std::string::npos) {
            out += text.substr(start);
            return out;
        }
        out += text.substr(start, found - start);
        out += to;
        start = found + from.size();
    }
}
