// The flag file comes from the update server: any bytes must give a clean answer.
#include "UpdateFormats.h"
#include "UpdateXmlFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    CEncryptXMLDoc document;
    refreshkit::FlagFile flag = refreshkit::parseFlagFile(fuzzRoot(document, data, size));
    refreshkit::Version version;
    refreshkit::parseVersion(flag.version, version);
    (void)refreshkit::silentUpdateTime(0, flag.delayTime % 1440, flag.forbidden);
    return 0;
}
