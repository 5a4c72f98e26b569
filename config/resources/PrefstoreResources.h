// Resources built into the configuration library itself.
#pragma once

#include <cstddef>
#include <string_view>

namespace prefstore {

struct EmbeddedResource {
    const char* type;
    unsigned id;
    unsigned language;
    const char* bytes; // the system's GBK bytes
    size_t length;
};
extern const EmbeddedResource kEmbeddedResources[];
extern const size_t kEmbeddedResourceCount;

// The built-in string table (resource "XML" 10003); empty when the build carries none.
std::string_view builtinStringTable();

} // namespace prefstore
