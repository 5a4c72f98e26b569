// The text-choice list of the detail forms ("item_text_select"): no input may crash, the list
// holds no id twice and never 0.
#include "sections/CMxQuoteRightFormConfig.h"

#include <cstdlib>
#include <set>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    prefstore::CMxQuoteRightFormConfig section("", "");
    section.AddItemTextSelect(text, false);
    const std::set<int> unique(section.TextSelectIds().begin(), section.TextSelectIds().end());
    if (unique.size() != section.TextSelectIds().size() || unique.count(0))
        std::abort();
    return 0;
}
