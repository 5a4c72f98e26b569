// The publishing tool's config.xml is a file people edit.
#include "UpdateRelease.h"
#include "UpdateXmlFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    CEncryptXMLDoc document;
    const TiXmlElement* root = fuzzRoot(document, data, size);
    if (!root)
        return 0;
    UpdateReleaseBase tool("/nonexistent/config.xml");
    tool.ReadConfigFrom(root);
    (void)tool.CheckParam();
    return 0;
}
