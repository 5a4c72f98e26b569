// Declarations the generated resource source of the formula plug-in is compiled against.
#pragma once

#include "lang/LexipackResources.h"

namespace formula::formula_resources {
using EmbeddedResource = lexipack::Resource;
extern const EmbeddedResource kEmbeddedResources[];
extern const size_t kEmbeddedResourceCount;
} // namespace formula::formula_resources
