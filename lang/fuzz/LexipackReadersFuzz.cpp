// The resource readers of the language library over any bytes: the first byte picks the
// reader (string table, menu description, PNG picture). The program offers the input through
// its own module handle, as a plug-in offers its resources.
#include "lang/LexipackResources.h"

#include <dlfcn.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>

namespace {

lexipack::Resource g_resource{"STRINGTABLE", 0, lexipack::kLanguageSimplified, nullptr, 0};
lexipack::ResourceTable g_table{&g_resource, 1};

// Parsed string tables are kept by the address of their bytes, as real tables live as long
// as their module: each input keeps an address of its own, within a bound.
std::deque<std::string> g_kept;
size_t g_keptBytes = 0;
constexpr size_t kKeepAtMost = size_t(64) << 20;

} // namespace

extern "C" __attribute__((visibility("default"))) const lexipack::ResourceTable*
QuorvinResourceTable()
{
    return &g_table;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static HINSTANCE self = reinterpret_cast<HINSTANCE>(dlopen(nullptr, RTLD_NOW));
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 3) {
    case 0: {
        if (g_keptBytes + text.size() > kKeepAtMost)
            return 0;
        g_kept.push_back(text);
        g_keptBytes += text.size();
        g_resource = {"STRINGTABLE", 0, lexipack::kLanguageSimplified, g_kept.back().data(),
                      g_kept.back().size()};
        const unsigned first = static_cast<unsigned>(std::strtoul(text.c_str(), nullptr, 10));
        for (unsigned id : {0u, 1u, first, first + 0x10000u})
            if (lexipack::loadString(self, id).size() > 259)
                std::abort(); // texts are cut to the buffer the callers give
        break;
    }
    case 1: {
        g_resource = {"MENU", 7, lexipack::kLanguageSimplified, text.data(), text.size()};
        lexipack::MenuTemplate menu;
        lexipack::loadMenuTemplate(self, 7, menu);
        break;
    }
    default: {
        lexipack::DecodedImage image;
        if (lexipack::decodePng(reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                                image)) {
            if (image.pixels.size() !=
                size_t(image.width) * size_t(image.height) * size_t(image.bitsPerPixel / 8))
                std::abort();
            lexipack::premultiplyAlpha(image);
        }
        break;
    }
    }
    return 0;
}
