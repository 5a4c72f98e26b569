// Resources of a module, by type, id and language, as the language library keeps them. A
// module offers its resources by exporting the function named kResourceTableSymbol; the
// explicit "From" operations of the language service read any module handle that does.
#pragma once

#include "platform/wintypes.h"

#include <cstddef>
#include <string>
#include <vector>

namespace lexipack {

inline constexpr unsigned kLanguageSimplified = 2052;  // Chinese (PRC)
inline constexpr unsigned kLanguageTraditional = 3076; // Chinese (Hong Kong SAR)

struct Resource {
    const char* type; // "XML", "PNG", "MENU", "STRINGTABLE"
    unsigned id;
    unsigned language;
    const char* bytes; // the system's own bytes (GBK text for documents)
    size_t length;
};

struct ResourceTable {
    const Resource* entries;
    size_t count;
};

using ResourceTableFunction = const ResourceTable* (*)();
inline constexpr const char* kResourceTableSymbol = "QuorvinResourceTable";

// The dlopen handle of the language library itself (its own resources).
HINSTANCE ownModule();

// The user-interface language: 3076 on a Traditional Chinese (Hong Kong) system, else 2052.
unsigned interfaceLanguage();

// The resource of that type and number (low 16 bits of id) in the module: the interface
// language first, then Simplified Chinese, then any language. Null when absent.
const Resource* findResource(HINSTANCE module, const char* type, unsigned id);

// The string-table text of a module in the interface language; empty when none. At most 259
// bytes, cut before a character that would not fit whole.
std::string loadString(HINSTANCE module, unsigned id);

// A menu resource as a tree.
struct MenuItem {
    unsigned id = 0;
    std::string caption;
    bool separator = false;
    std::vector<MenuItem> children; // a pop-up when not empty
};
struct MenuTemplate {
    std::vector<MenuItem> popups;
};
// The menu of that id in the interface language; false when the module has none.
bool loadMenuTemplate(HINSTANCE module, unsigned id, MenuTemplate& out);

// A decoded PNG: rows top down, blue, green, red (and alpha) bytes per pixel.
struct DecodedImage {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0; // 24 or 32
    std::vector<unsigned char> pixels;
};
bool decodePng(const unsigned char* bytes, size_t length, DecodedImage& out);
// Each colour byte c of a 32-bit image becomes c * alpha / 255 (truncated).
void premultiplyAlpha(DecodedImage& image);

} // namespace lexipack
