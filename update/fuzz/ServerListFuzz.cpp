// update_server.xml is written by the engine from what a server sent, and users may edit it.
#include "UpdateFormats.h"
#include "UpdateXmlFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    CEncryptXMLDoc document;
    const TiXmlElement* root = fuzzRoot(document, data, size);
    (void)refreshkit::parseServerList(root);
    (void)refreshkit::parseFtpServer(root);
    return 0;
}
