// GBK to UTF-8 for drawing through iconv (GB18030, the superset our literals compile to).
// ASCII passes through without a conversion; each thread keeps its own converter.
#include "platform/detail/textcodec.h"

#include <iconv.h>

#include <cerrno>

namespace platform::detail {
namespace {

// Converts text to UTF-8 for drawing and measures single characters of the source text. gbkToUtf8
// returns ASCII input at once and otherwise passes its thread's Converter to convert, which calls
// iconv in a loop, growing the buffer when it is full and putting U+FFFD in place of a byte that
// does not decode. When iconv_open failed, convert returns the input bytes unchanged.
struct Converter {
    iconv_t handle;
    Converter(const char* to, const char* from) : handle(iconv_open(to, from)) {}
    ~Converter()
    {
        if (handle != iconv_t(-1))
            iconv_close(handle);
    }
};

bool isAscii(std::string_view text)
{
    for (unsigned char c : text)
        if (c >= 0x80)
            return false;
    return true;
}

std::string convert(Converter& converter, std::string_view input, std::string_view replacement)
{
    std::string output;
    if (converter.handle == iconv_t(-1))
        return std::string(input);
    // The converter outlives a call, so any state left by the previous text is dropped first.
    iconv(converter.handle, nullptr, nullptr, nullptr, nullptr);
    output.resize(input.size() * 2 + 8);
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    size_t written = 0;
    while (inLeft > 0) {
        char* out = output.data() + written;
        size_t outLeft = output.size() - written;
        size_t result = iconv(converter.handle, &in, &inLeft, &out, &outLeft);
        // iconv lowers outLeft even when it fails, so output made before the error is kept; out is
        // rebuilt from written on the next pass because resize may move the buffer.
        written = output.size() - outLeft;
        if (result != size_t(-1))
            break;
        if (errno == E2BIG) {
            output.resize(output.size() * 2);
            continue;
        }
        // EILSEQ or EINVAL (a cut character): replace one byte and go on.
        output.resize(std::max(output.size(), written + replacement.size() + inLeft * 2 + 8));
        output.replace(written, replacement.size(), replacement);
        written += replacement.size();
        ++in;
        --inLeft;
        iconv(converter.handle, nullptr, nullptr, nullptr, nullptr);
    }
    output.resize(written);
    return output;
}

} // namespace

std::string gbkToUtf8(std::string_view gbk)
{
    if (isAscii(gbk))
        return std::string(gbk);
    thread_local Converter converter("UTF-8", "GB18030");
    return convert(converter, gbk, "\xEF\xBF\xBD");
}

int gbkCharLength(std::string_view text)
{
    if (text.empty())
        return 0;
    auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x81 || lead == 0xFF || text.size() < 2)
        return 1;
    auto second = static_cast<unsigned char>(text[1]);
    // A digit as second byte marks a four-byte character; if fewer than four bytes remain, the
    // lead counts as 1.
    if (second >= 0x30 && second <= 0x39)
        return text.size() >= 4 ? 4 : 1;
    return 2;
}

} // namespace platform::detail
