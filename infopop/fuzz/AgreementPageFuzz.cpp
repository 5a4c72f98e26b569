// Agreement documents of any content (and title) written as pages: the page is the head, the
// content as it stands and the tail, the link text the title in its brackets.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "DlgCCM.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string content(reinterpret_cast<const char*>(data), size);
    const std::string page = infopop::CDlgCCM::pageText(content);
    const std::string head = infopop::CDlgCCM::kPageHead, tail = infopop::CDlgCCM::kPageTail;
    if (page.size() != head.size() + content.size() + tail.size() || page.compare(0, head.size(), head) != 0)
        std::abort();
    (void)infopop::CDlgCCM::linkText(content);
    return 0;
}
