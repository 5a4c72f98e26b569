/*
 * Converts byte strings between GB18030 and UTF-8 through iconv. Both named directions go through
 * convertCodepage, which takes a descriptor from a per-thread cache, grows one buffer until the
 * whole input is converted, and moves that buffer into the result. On failure the output is empty
 * and the optional error text names the direction and the byte where conversion stopped.
 */
#include "platform/sys/Codepage.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <map>
#include <utility>

namespace platform::sys {

namespace {

constexpr const char* kGbk = "GB18030";
constexpr const char* kUtf8 = "UTF-8";

// iconv descriptors carry state and are not shared between threads; each thread keeps one
// per direction it has used.
class ConverterCache {
public:
    ~ConverterCache()
    {
        for (auto& entry : m_converters)
            iconv_close(entry.second);
    }
    iconv_t get(const char* from, const char* to)
    {
        auto key = std::make_pair(std::string(from), std::string(to));
        auto found = m_converters.find(key);
        // A conversion that failed half-way returned without its flush, so a reused descriptor may
        // still hold state from it.
        if (found != m_converters.end()) {
            iconv(found->second, nullptr, nullptr, nullptr, nullptr); // reset shift state
            return found->second;
        }
        // iconv_open takes the target first, the reverse of the key's order. A failed open is not
        // cached, so the next call tries again.
        iconv_t converter = iconv_open(to, from);
        if (converter == reinterpret_cast<iconv_t>(-1))
            return converter;
        m_converters.emplace(std::move(key), converter);
        return converter;
    }

private:
    std::map<std::pair<std::string, std::string>, iconv_t> m_converters;
};

// Owns the descriptors and closes them when the thread ends; callers of get must not close them.
thread_local ConverterCache t_converters;

} // namespace

bool convertCodepage(const char* from, const char* to, const std::string& in, std::string& out,
                     std::string* error)
{
    // Cleared before the input is read, so in and out must be different strings.
    out.clear();
    iconv_t converter = t_converters.get(from, to);
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        if (error)
            *error = std::string("no conversion from ") + from + " to " + to;
        return false;
    }
    if (in.empty()) {
        if (error)
            error->clear();
        return true;
    }
    // A first guess, not a limit: 10 input bytes give 56, and E2BIG doubles it.
    std::string buffer(in.size() * 4 + 16, '\0');
    char* input = const_cast<char*>(in.data());
    size_t inputLeft = in.size();
    size_t written = 0;
    while (true) {
        // Worked out anew each round, since a resize may move the buffer; only the offset in
        // written survives.
        char* output = buffer.data() + written;
        size_t outputLeft = buffer.size() - written;
        size_t result =
            iconv(converter, inputLeft ? &input : nullptr, &inputLeft, &output, &outputLeft);
        written = buffer.size() - outputLeft;
        if (result != static_cast<size_t>(-1)) {
            if (inputLeft == 0)
                break; // the flush call below ends any shift state
            continue;
        }
        // Not a failure: iconv has advanced input past what it converted, so the next round goes
        // on from there.
        if (errno == E2BIG) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (error) {
            // Counted from zero: with 4 of 10 bytes left, the text says byte 6 of 10.
            size_t offset = in.size() - inputLeft;
            const char* why = errno == EILSEQ   ? "invalid or unconvertible sequence"
                              : errno == EINVAL ? "incomplete sequence at the end"
                                                : std::strerror(errno);
            *error = std::string(from) + " to " + to + ": " + why + " at byte " +
                     std::to_string(offset) + " of " + std::to_string(in.size());
        }
        out.clear();
        return false;
    }
    // Flush (for stateful targets).
    char* output = buffer.data() + written;
    size_t outputLeft = buffer.size() - written;
    iconv(converter, nullptr, nullptr, &output, &outputLeft);
    written = buffer.size() - outputLeft;
    // Cuts off the unused zero fill.
    buffer.resize(written);
    out = std::move(buffer);
    if (error)
        error->clear();
    return true;
}

bool gbkToUtf8(const std::string& gbk, std::string& utf8, std::string* error)
{
    return convertCodepage(kGbk, kUtf8, gbk, utf8, error);
}

bool utf8ToGbk(const std::string& utf8, std::string& gbk, std::string* error)
{
    return convertCodepage(kUtf8, kGbk, utf8, gbk, error);
}

} // namespace platform::sys
