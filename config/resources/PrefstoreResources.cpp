/*
 * Finds the built-in string table by type and number and returns a view into the embedded bytes,
 * uncopied.
 */
#include "PrefstoreResources.h"

#include <cstring>

namespace prefstore {

std::string_view builtinStringTable()
{
    for (size_t i = 0; i < kEmbeddedResourceCount; ++i) {
        const EmbeddedResource& r = kEmbeddedResources[i];
        if (r.id == 10003 && std::strcmp(r.type, "XML") == 0)
            return {r.bytes, r.length};
    }
    return {};
}

} // namespace prefstore
