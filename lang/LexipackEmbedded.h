// Declarations the generated resource source is compiled against.
#pragma once

#include "lang/LexipackResources.h"

namespace lexipack {
using EmbeddedResource = Resource;
extern const EmbeddedResource kEmbeddedResources[];
extern const size_t kEmbeddedResourceCount;
} // namespace lexipack
