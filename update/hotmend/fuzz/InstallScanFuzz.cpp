// A downloaded manifest against the installer's scan (its signature taken as passed): every
// entry judged, nothing outside the install folder accepted.
#include <cstddef>
#include <cstdint>
#include <string>

#include "PatchInstaller.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    CPatchInstaller installer("/nonexistent-install-folder");
    installer.Scan({}, "/nonexistent-install-folder", "/nonexistent-install-folder/updatetemp",
                   "/nonexistent-install-folder/updatebackup");
    std::string why;
    (void)installer.CheckAgainstManifest(std::string(reinterpret_cast<const char*>(data), size), why);
    return 0;
}
