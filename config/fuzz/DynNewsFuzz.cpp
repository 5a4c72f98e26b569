// The scrolling news file reader (dynnews.ini): no input may crash; every item gives three texts.
#include "FuzzFile.h"
#include "sections/CMxScrollNews.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string file = fuzzInputFile("qv-dynnews-fuzz", "dynnews.ini", data, size);
    std::vector<std::string> news;
    prefstore::CMxScrollNews::ReadDynamicNews(file, news);
    if (news.size() % 3 != 0)
        std::abort();
    return 0;
}
