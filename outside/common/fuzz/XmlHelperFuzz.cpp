// Configuration and layout documents come from files users may edit: any text must load or
// be refused, and a loaded document must survive printing and loading again.
#include "common/XmlHelper.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    XmlHelper xml;
    if (!xml.LoadFromString(text))
        return 0;
    xml.GetNode("//ViDevore/Welcome");
    xml.GetChildNode("", "", "value", "1");
    XmlHelper again;
    if (!again.LoadFromString(xml.ToString()))
        std::abort();
    return 0;
}
