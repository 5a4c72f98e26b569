// ServerUser.xml is the user's server configuration; its proxy part is read by the engine.
#include "UpdateFormats.h"
#include "UpdateXmlFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    CEncryptXMLDoc document;
    (void)refreshkit::parseProxyInfo(fuzzRoot(document, data, size));
    return 0;
}
