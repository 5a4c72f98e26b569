// Process-wide colour and font access of every drawn widget. Colours are asked by 16-bit
// colour id and cached; fonts by font id 1 to 15, each bound to one font of the configuration.
// The colour cache is locked (GetColor and EmptyCache may be called from any thread); the font
// cache is UI thread only.
#pragma once

#include <unordered_map>

#include "platform/wingdi.h"

// A pen description laid out as LOGPEN: style, width (only x is set), colour.
typedef LOGPEN MxPolygonLOGPEN;

class DrawTool {
public:
    // The cached colour; else the built-in colour of the id; else the configuration colour the
    // id maps to in the current scheme; else 0. Every answer is cached until EmptyCache.
    static COLORREF GetColor(WORD id);
    // Font ids 1 to 15: the configuration font bound to the id, asked each time with the flag
    // passed on; any other id: null. Not owned by the caller.
    static HFONT GetFont(WORD id, bool alternative = false);
    static void EmptyCache();
    // Also tells the font section to drop its own font cache.
    static void EmptyFontCache();

    // The built-in colour of an id, or false.
    static bool GetBuiltInColor(WORD id, COLORREF& colour);
    // The configuration colour entry of a colour id; -1 for ids it does not know.
    static int MakeColorInCfg(WORD id);
    // The configuration font entry of a font id; -1 for ids outside 1 to 15.
    static int FontEntryOfId(WORD id);

    static std::unordered_map<WORD, COLORREF> m_mapColor;
    static std::unordered_map<WORD, HFONT> m_mapFont;
};

// A tiny style source with built-in colours and pens and one configuration font.
class DrawStyle {
public:
    // Id 1 gives 0x805B33, every other id 0x0000FF; cached.
    static COLORREF GetColor(WORD id);
    // Id 1 gives the font of entry 2036; every other id null (cached too).
    static HFONT GetFont(WORD id);
    // Solid, width 1, colour 0x0000FF; id 1 colour 0xC8C8C8; id 3 colour 0x00FF00.
    static MxPolygonLOGPEN GetLogPen(WORD id);

    static std::unordered_map<WORD, COLORREF> m_mapColor;
    static std::unordered_map<WORD, HFONT> m_mapFont;
};
