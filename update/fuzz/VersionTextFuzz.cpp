// Version texts come from the flag file, the log, the version check and the tool's settings.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "UpdateHelper.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    refreshkit::Version version;
    if (refreshkit::parseVersion(text, version))
        (void)refreshkit::versionText(version);
    (void)refreshkit::versionText(refreshkit::logVersion(text));
    (void)refreshkit::publishingVer(text);
    std::vector<std::string> pieces;
    CUpdateHelper::SplitParam(text.c_str(), pieces, '.');
    std::string name, folder;
    CUpdateHelper::sliceFilePath(text, name, folder);
    return 0;
}
