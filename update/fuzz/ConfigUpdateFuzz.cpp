// config_update.xml comes from the update server: its entries must be judged safely.
#include "UpdateFormats.h"
#include "UpdateXmlFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    CEncryptXMLDoc document;
    refreshkit::Manifest parsed;
    if (refreshkit::parseManifest(fuzzRoot(document, data, size), false, parsed))
        for (const refreshkit::ManifestEntry& entry : parsed.entries)
            (void)refreshkit::entryStaysInside(entry, true);
    return 0;
}
