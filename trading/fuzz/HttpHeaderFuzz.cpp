// The header rules of the asynchronous HTTP client over any header text a server could send:
// no crash however long or odd the lines, a content length never negative, cookies empty or
// ended by ";".
#include "programmes/AsyncWinHttp.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > trading::AsyncWinHttp::kMostHeaderBytes)
        return 0;
    const std::string raw(reinterpret_cast<const char*>(data), size);
    const trading::HeaderFacts facts = trading::ReadHeaderFacts(raw);
    if (facts.contentLength < 0)
        std::abort();
    if (!facts.cookies.empty() && facts.cookies.back() != ';')
        std::abort();
    return 0;
}
