#include "TextMeasure.h"

#include <cstring>
#include <unordered_map>

SIZE MeasureChartText(HDC dc, const std::string& text)
{
    SIZE size{0, 0};
    if (!dc || text.empty())
        return size;
    // Keyed by the font's description and the character spacing, not the font's handle: a handle
    // of a deleted font may come back for another one.
    LOGFONT font{};
    if (GetObject(GetCurrentObject(dc, OBJ_FONT), int(sizeof font), &font) != int(sizeof font)) {
        GetTextExtentPoint32(dc, text.c_str(), int(text.size()), &size);
        return size;
    }
    const int extra = GetTextCharacterExtra(dc);
    std::string key(reinterpret_cast<const char*>(&font), sizeof font);
    key.append(reinterpret_cast<const char*>(&extra), sizeof extra);
    key += text;
    thread_local std::unordered_map<std::string, SIZE> sizes;
    auto found = sizes.find(key);
    if (found != sizes.end())
        return found->second;
    if (sizes.size() >= 8192)
        sizes.clear();
    GetTextExtentPoint32(dc, text.c_str(), int(text.size()), &size);
    sizes.emplace(std::move(key), size);
    return size;
}
