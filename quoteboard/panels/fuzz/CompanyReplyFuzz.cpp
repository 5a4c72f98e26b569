// Fuzz target of the company-information reply: any bytes parse into four texts that are
// never empty, and the texts wrap at any limit into lines that hold every byte of the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "CompanyText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string reply(reinterpret_cast<const char*>(data), data != nullptr ? size : 0);
    const quoteboard::panels::CompanyTexts texts = quoteboard::panels::ParseCompanyReply(reply);
    const int limit = size > 0 ? int(data[0]) - 16 : 0;
    for (const std::string* text : {&texts.sectors, &texts.business, &texts.name, &texts.address}) {
        if (text->empty())
            std::abort();
        size_t bytes = 0;
        for (const std::string& line :
             quoteboard::panels::WrapText(*text, limit, [](std::string_view c) { return int(c.size()) * 6; })) {
            if (line.empty())
                std::abort();
            bytes += line.size();
        }
        if (bytes != text->size())
            std::abort();
    }
    return 0;
}
