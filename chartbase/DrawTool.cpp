// Colour and font caches of the drawn widgets.
#include "chartbase/DrawTool.h"

#include <mutex>

#include "chartbase/ChartbaseApp.h"
#include "config/IColorCfg.h"
#include "config/IFontCfg.h"

// DrawTool and DrawStyle keep separate maps because the same id means different things in each: id
// 1 is a colour scheme entry in DrawTool and a fixed blue in DrawStyle.
std::unordered_map<WORD, COLORREF> DrawTool::m_mapColor;
std::unordered_map<WORD, HFONT> DrawTool::m_mapFont;
std::unordered_map<WORD, COLORREF> DrawStyle::m_mapColor;
std::unordered_map<WORD, HFONT> DrawStyle::m_mapFont;

// Looks up the ids whose colour does not depend on the colour scheme. On false the output is left
// untouched, and GetColor takes that as the cue to ask the scheme. COLORREF holds the bytes as
// blue, green, red, so 0x0000FF is red and 0xFF0000 is blue.
bool DrawTool::GetBuiltInColor(WORD id, COLORREF& colour)
{
    switch (id) {
    case 0x0500:
    case 0x0600:
        colour = 0x766159;
        return true;
    case 0x1000:
        colour = 0x010101;
        return true;
    case 0x2000:
        colour = 0x0000FF;
        return true;
    case 0x3000:
        colour = 0x40C800;
        return true;
    case 0x4000:
        colour = 0xFF0000;
        return true;
    case 0x5000:
        colour = 0x00CC00;
        return true;
    case 0x6000:
        colour = 0x00FFDB;
        return true;
    case 0x7000:
        colour = 0x3399FF;
        return true;
    case 0x8000:
        colour = 0xF4E202;
        return true;
    case 0x9000:
        colour = 0xFFFF99;
        return true;
    case 0xA000:
        colour = 0x0039C0;
        return true;
    case 0xB000:
        colour = 0xFF33FF;
        return true;
    case 0xC000:
        colour = 0xFFFFFF;
        return true;
    case 0xF001:
        colour = 0x3CBFE8;
        return true;
    default:
        return false;
    }
}

// Translates a colour id into the entry number that GetColor asks the scheme for; -1 means there
// is no entry.
int DrawTool::MakeColorInCfg(WORD id)
{
    if (id >= 1 && id <= 15)
        return id + 2; // 1 "背景" is entry 3 ... 15 "财务数据" entry 17
    // These ids follow no formula, so each one is listed. Id 0 misses the range above and also
    // ends in the default.
    switch (id) {
    case 0x10:
    case 0x20:
        return 23;
    case 0x30:
        return 24;
    case 0x40:
        return 25;
    case 0x50:
        return 26;
    case 0x60:
        return 31;
    case 0x70:
        return 32;
    case 0x80:
        return 33;
    case 0x90:
        return 34;
    case 0xA0:
        return 37;
    case 0xB0:
        return 38;
    case 0xC0:
        return 171;
    case 0xD0:
        return 132;
    case 0xE0:
        return 133;
    case 0xF0:
        return 41;
    case 0x100:
        return 28;
    case 0x200:
        return 29;
    case 0x300:
        return 22;
    case 0x400:
        return 19;
    case 0xD000:
        return 1404;
    case 0xE000:
        return 1405;
    case 0xF000:
        return 1406;
    default:
        return -1;
    }
}

namespace {
// The colour cache is asked from the UI thread and from answers applied on the data centre's
// delivery and pool threads. The configuration is asked outside the lock; a colour read from
// the scheme before an EmptyCache is not cached after it.
std::mutex g_colourLock;
// Raised by EmptyCache under g_colourLock. GetColor compares it for equality alone, so wrapping
// round to 0 does no harm.
unsigned g_colourGeneration = 0;
} // namespace

// Works in three steps: look in the cache under the lock, find the colour without it, then store
// under the lock again. Two threads may find the same colour at once, and emplace keeps the first
// one stored.
COLORREF DrawTool::GetColor(WORD id)
{
    unsigned generation = 0;
    {
        std::lock_guard<std::mutex> guard(g_colourLock);
        auto cached = m_mapColor.find(id);
        if (cached != m_mapColor.end())
            return cached->second;
        // Copied under the same lock as the failed lookup, so an EmptyCache that runs after this
        // point is noticed below.
        generation = g_colourGeneration;
    }
    // Stays 0, which is black, when the id is not built in and there is no colour section.
    COLORREF colour = 0;
    if (!GetBuiltInColor(id, colour)) {
        IMxColor* section = CChartbaseApp::Get().GetColorSection();
        if (section != nullptr) {
            // An unknown id asks for entry -1, which no colour document has: black.
            const int entry = MakeColorInCfg(id);
            ColorProperty* property = section->GetColorProperty(WORD(entry), std::string());
            colour = property != nullptr ? property->colour : 0;
        }
    }
    std::lock_guard<std::mutex> guard(g_colourLock);
    // If the generation was 4 at the lookup and is 5 now, the colour still goes back to this
    // caller but is not stored.
    if (generation == g_colourGeneration)
        m_mapColor.emplace(id, colour); // a colour cached meanwhile stays
    return colour;
}

// The id is the index into the table: 8 gives 2004. Id 0 and ids from 16 up give -1; WORD is
// unsigned, so an upper bound check is enough.
int DrawTool::FontEntryOfId(WORD id)
{
    static const int entries[16] = {-1,   2020, 2024, 2023, 2030, 2036, 2019, 2037,
                                    2004, 2003, 2002, 2039, 2040, 2041, 2044, 2045};
    return id < 16 ? entries[id] : -1;
}

// Asks the font section on each call and passes the alternative flag through. The result is null
// without a section and for ids outside 1 to 15, so callers must be ready for a null font.
HFONT DrawTool::GetFont(WORD id, bool alternative)
{
    IMxFont* section = CChartbaseApp::Get().GetFontSection();
    if (section == nullptr)
        return nullptr;
    switch (id) {
    case 1:
        return section->GetRightFieldNameFont(alternative);
    case 2:
        return section->GetRightDynamicFont(alternative);
    case 3:
        return section->GetRightFinanceFont(alternative);
    case 4:
        return section->GetDetailTimeFont(alternative);
    case 5:
        return section->GetDiagramTitleFont(alternative);
    case 6:
        return section->GetTipTextFont(alternative);
    case 7:
        return section->GetTradeDiagramFont(alternative);
    case 8:
        return section->GetQuoteCodeFont(alternative);
    case 9:
        return section->GetQuoteNameFont(alternative);
    case 10:
        return section->GetQuoteHeaderFont(alternative);
    case 11:
        return section->GetKeyboardColumn1Font(alternative);
    case 12:
        return section->GetKeyboardColumn2Font(alternative);
    case 13:
        return section->GetKeyboardColumn3Font(alternative);
    case 14:
        return section->GetQuoteNameFont2(alternative);
    case 15:
        return section->GetRightSpecialFont(alternative);
    default:
        return nullptr;
    }
}

void DrawTool::EmptyCache()
{
    std::lock_guard<std::mutex> guard(g_colourLock);
    m_mapColor.clear();
    // Raised under the same lock as the clear, so a GetColor that is still reading the old scheme
    // cannot put its colour into the emptied map.
    ++g_colourGeneration;
}

// Empties the font section's own cache as well, since GetFont takes its handles from there.
void DrawTool::EmptyFontCache()
{
    m_mapFont.clear();
    IMxFont* section = CChartbaseApp::Get().GetFontSection();
    if (section != nullptr)
        section->ClearCache();
}

COLORREF DrawStyle::GetColor(WORD id)
{
    auto cached = m_mapColor.find(id);
    if (cached != m_mapColor.end())
        return cached->second;
    // Id 1 is a dark blue (red 0x33, green 0x5B, blue 0x80); every other id gives red.
    const COLORREF colour = id == 1 ? 0x805B33 : 0x0000FF;
    m_mapColor.emplace(id, colour);
    return colour;
}

HFONT DrawStyle::GetFont(WORD id)
{
    auto cached = m_mapFont.find(id);
    if (cached != m_mapFont.end())
        return cached->second;
    HFONT font = nullptr;
    if (id == 1) {
        IMxFont* section = CChartbaseApp::Get().GetFontSection();
        if (section != nullptr)
            font = section->GetDiagramTitleFont(false);
    }
    // A null font is stored too, so later calls for the same id return from the map without asking
    // the section again.
    m_mapFont.emplace(id, font);
    return font;
}

MxPolygonLOGPEN DrawStyle::GetLogPen(WORD id)
{
    MxPolygonLOGPEN pen;
    pen.lopnStyle = PS_SOLID;
    pen.lopnWidth.x = 1;
    // Id 1 gives light grey, id 3 green and any other id red.
    pen.lopnColor = id == 1 ? 0xC8C8C8 : id == 3 ? 0x00FF00 : 0x0000FF;
    return pen;
}
