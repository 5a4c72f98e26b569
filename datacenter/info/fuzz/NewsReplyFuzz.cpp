// Any reply: each news reader either succeeds or fails leaving the list exactly as it was.
// Never a crash.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "info/NewsReplies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string reply(reinterpret_cast<const char*>(data), size);
    using namespace feedstore::info;
    using Reader = common::Result (*)(const std::string&, std::vector<NewsItem>&);
    for (Reader read : {&readNewsListReply, &readSelfGroupReply, &readHotNewsReply}) {
        std::vector<NewsItem> items(2);
        items[1].title = "kept";
        if (!read(reply, items).success && (items.size() != 2 || items[1].title != "kept"))
            std::abort();
    }
    return 0;
}
