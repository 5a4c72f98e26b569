// The manifest and its signature come from the update server: the input is the signature text,
// a line "----", then the manifest bytes. Checked against a fixed public key, then read.
#include "FileCheck.h"
#include "UpdateFormats.h"
#include "UpdateXmlFuzz.h"

namespace {
const char* const kPublicKey = "-----BEGIN PUBLIC KEY-----\nMCowBQYDK2VwAyEADiTPg1MletZe0ufcgvtHYK6RTT3j859xLYT0zRKYjNI=\n-----END PUBLIC KEY-----\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t cut = input.find("\n----\n");
    const std::string signature = cut == std::string::npos ? std::string() : input.substr(0, cut);
    const std::string manifest = cut == std::string::npos ? input : input.substr(cut + 6);
    (void)refreshkit::verifySignatureWithKeys(manifest, signature, kPublicKey);
    CEncryptXMLDoc document;
    const TiXmlElement* root = fuzzRoot(document, reinterpret_cast<const uint8_t*>(manifest.data()), manifest.size());
    refreshkit::Manifest parsed;
    for (bool software : {true, false})
        if (refreshkit::parseManifest(root, software, parsed))
            for (const refreshkit::ManifestEntry& entry : parsed.entries)
                (void)refreshkit::entryStaysInside(entry, !software);
    return 0;
}
