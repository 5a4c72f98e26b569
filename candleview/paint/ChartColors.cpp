/*
 * Keeps one process-wide table of colours, fonts and image lists for the chart painters.
 * InitChartColorTable fills it from compiled-in defaults, and LoadChartColors then lays the
 * configuration's colour records over them; ReloadChartColors repeats that second step when the
 * section reports a change. The colour getters return pointers into the static table, so a reload
 * reaches every holder without a new lookup. Fonts and images are recreated by a rebuild, so their
 * handles must be fetched again after one.
 */
#include "ChartColors.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "config/IMxInterfaceMng.h"
#include "lang/ILexipack.h"
#include "modhost/IModulePluginMgr.h"
#include "util/ChartColour.h"
#include "util/TextFonts.h"

uint32_t g_chartStyle = kDefaultChartStyle;
uint8_t g_trendAreaAlpha = 100;

namespace {

struct ColourDefault {
    int id;
    const char* name;
    COLORREF colour;
    int style;
    int width;
    int configId; // 0: keeps its default
};

// Row order matters. LoadChartColors stops at the first id above 103, so the lower ids must come
// first, with 20 before 21 and 26 before 35. The id also indexes Table::entries directly, so it
// must stay within 0 to 134.
const ColourDefault kColourDefaults[] = {
#include "ChartColorDefaults.inc"
};

struct FontDefault {
    int id;
    const char* name;
    const char* face;
    int height;
    bool bold;
};

// Row i must carry id 135 + i: the fonts are filled by position but looked up by id.
const FontDefault kFontDefaults[] = {
    {135, "横坐标", "System", 12, true},     {136, "纵坐标", "System", 12, true},
    {137, "放大倍数", "System", 12, false},  {138, "图元顶部标题", "宋体", 12, false},
    {139, "图元内文本", "宋体", 12, false},  {140, "浮动小窗口文本", "Arial", 14, false},
    {141, "日线周期", "宋体", 12, true},
};

struct Table {
    ColorProperty entries[kChartColorCount + 1]; // 0 is the fallback entry
    // Points into entries and owns nothing; the array never moves, so the pointers stay valid.
    std::vector<ColorProperty*> extra;           // entries 104 to 134
    FontProperty fonts[7];
    // Borrowed from the font section and never deleted here, unlike the handles in fonts and
    // images.
    FontProperty* configuredFonts[5] = {};
    IMxColor* colourSection = nullptr;
    IMxFont* fontSection = nullptr;
    HIMAGELIST images[3] = {};
    bool built = false;
};

Table& table()
{
    static Table t;
    return t;
}

void copyName(char (&out)[20], const char* name)
{
    // At most 20 bytes; a 20-byte name has no terminator, as in the configuration's records.
    std::memset(out, 0, sizeof out);
    if (name)
        std::memcpy(out, name, std::min(std::strlen(name), sizeof out));
}

HIMAGELIST makeImageList(ILexipack* language, UINT bitmapId, int initial, int grow, COLORREF mask)
{
    if (!language)
        return nullptr;
    auto bitmap = static_cast<HBITMAP>(language->GetImage(bitmapId, IMAGE_BITMAP, 0, 0, 0));
    if (!bitmap)
        return nullptr;
    // Pixels of the mask colour become transparent in the 16 by 16 images.
    HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, initial, grow);
    // A result of -1 means that nothing was added; the empty list is destroyed so that callers see
    // null.
    if (list && ImageList_AddMasked(list, bitmap, mask) < 0) {
        ImageList_Destroy(list);
        list = nullptr;
    }
    // The list keeps its own copy of the pixels, so the bitmap can go in both cases.
    DeleteObject(bitmap);
    return list;
}

void releaseFontsAndImages()
{
    Table& t = table();
    for (FontProperty& font : t.fonts) {
        if (font.font)
            DeleteObject(font.font);
        font.font = nullptr;
        font.scaledFont = nullptr;
    }
    for (HIMAGELIST& list : t.images) {
        if (list)
            ImageList_Destroy(list);
        list = nullptr;
    }
}

} // namespace

void ColorPropertySet(ColorProperty& entry, int id, COLORREF colour, const char* name,
                      std::vector<ColorProperty*>* list, int style, int width)
{
    entry.id = int16_t(id);
    entry.colour = colour;
    copyName(entry.name, name);
    entry.penStyle = style;
    entry.penWidth = width;
    // The list stores the entry's address, so the entry must outlive the list and must not move.
    if (list)
        list->push_back(&entry);
}

void ColorPropertyCopyFrom(ColorProperty& entry, const ColorProperty* record)
{
    if (!record) {
        entry.colour = RGB(0, 255, 255);
        entry.id = -1;
        entry.penStyle = 1;
        entry.penWidth = 1;
        return;
    }
    entry.id = record->id;
    entry.colour = record->colour;
    entry.penStyle = record->penStyle;
    entry.penWidth = record->penWidth;
    // A 20-byte name in the record has no terminator. The 21st byte supplies one, so that strlen
    // in copyName stops there.
    char name[21] = {};
    std::memcpy(name, record->name, sizeof record->name);
    copyName(entry.name, name);
}

ColorProperty NewDefaultColorProperty()
{
    ColorProperty entry;
    entry.colour = DefaultColorPropertyColour();
    return entry;
}

ColorProperty* GetChartColor(int id)
{
    Table& t = table();
    // The result is never null, which is why ChartColour can dereference it unchecked.
    if (id < 1 || id > kChartColorCount)
        return &t.entries[0];
    return &t.entries[id];
}

ColorProperty* GetColorPropertyAt(int i)
{
    Table& t = table();
    if (t.extra.empty())
        return nullptr;
    if (i < 0 || i >= int(t.extra.size()))
        return t.extra[0];
    return t.extra[size_t(i)];
}

int GetExtraColorCount() { return int(table().extra.size()); }

FontProperty* GetChartFontEntry(int id)
{
    if (id < FNT_TIME_SCALE || id > FNT_PERIOD)
        return nullptr;
    return &table().fonts[id - FNT_TIME_SCALE];
}

HFONT GetChartFont(int kind)
{
    int id = FNT_ITEM_TEXT;
    // Only the low byte counts: 0x10A is taken as 10 and gives FNT_MAGNIFY.
    switch (kind & 0xFF) {
    case 4: id = FNT_TIME_SCALE; break;
    case 5: case 6: case 8: case 9: id = FNT_VALUE_SCALE; break;
    case 10: id = FNT_MAGNIFY; break;
    case 11: id = FNT_TITLE; break;
    default: break;
    }
    FontProperty* entry = GetChartFontEntry(id);
    return entry ? entry->font : nullptr;
}

FontProperty* GetConfiguredFont(int id)
{
    if (id < 5 || id > 9)
        return nullptr;
    return table().configuredFonts[id - 5];
}

HIMAGELIST GetChartImageList(int which)
{
    return which >= 0 && which < 3 ? table().images[which] : nullptr;
}

void SetChartImageList(int which, HIMAGELIST list)
{
    if (which < 0 || which >= 3)
        return;
    HIMAGELIST& slot = table().images[which];
    // Setting the list that is already stored must not destroy it. Any other stored list is
    // destroyed, so its old handle is dead afterwards.
    if (slot && slot != list)
        ImageList_Destroy(slot);
    slot = list;
}

void InitChartColorTable()
{
    IMxColor* colours = nullptr;
    IMxFont* fonts = nullptr;
    ILexipack* language = nullptr;
    // Whatever cannot be fetched stays null, and the table is then built from the defaults without
    // that part.
    if (IModulePluginMgr* manager = IModulePluginMgr::getInstance()) {
        if (auto* config = static_cast<IMxInterfaceMng*>(
                manager->GetServiceObject("Prefstore.QuoteConfig", nullptr))) {
            colours = config->GetColor();
            fonts = config->GetFont();
        }
        language = static_cast<ILexipack*>(manager->GetServiceObject("Lexipack.CLexipack", nullptr));
    }
    InitChartColorTable(colours, fonts, language);
}

void InitChartColorTable(IMxColor* colours, IMxFont* fonts, ILexipack* language)
{
    Table& t = table();
    // Must run before the handles are overwritten below, or a rebuild would leak the earlier fonts
    // and images.
    releaseFontsAndImages();
    t.colourSection = colours;
    t.fontSection = fonts;
    // The loop below appends again, so without this a rebuild would list each extra entry twice.
    t.extra.clear();
    t.entries[0] = NewDefaultColorProperty();
    for (const ColourDefault& d : kColourDefaults) {
        ColorProperty& entry = t.entries[d.id];
        entry = NewDefaultColorProperty();
        if (d.id <= 103) {
            ColorPropertySet(entry, d.id, d.colour, d.name, nullptr, d.style, d.width);
        } else {
            ColorPropertySet(entry, d.id, d.colour, d.name, &t.extra, 0, 1);
        }
    }
    for (size_t i = 0; i < 7; ++i) {
        const FontDefault& d = kFontDefaults[i];
        FontProperty& font = t.fonts[i];
        font.id = int16_t(d.id);
        font.font = CreateChartFont(d.face, d.height, d.bold ? 2 : 400);
        font.scaledFont = nullptr;
        font.name = d.name;
    }
    for (int id = 5; id <= 9; ++id)
        t.configuredFonts[id - 5] = fonts ? fonts->GetFontProperty(WORD(id), 0) : nullptr;
    g_chartStyle = kDefaultChartStyle;
    g_trendAreaAlpha = 100;
    // Magenta is the transparent colour of the first and third lists, black that of the second.
    t.images[0] = makeImageList(language, 3035, 1, 1, RGB(255, 0, 255));
    t.images[1] = makeImageList(language, 3151, 0, 0, RGB(0, 0, 0));
    t.images[2] = makeImageList(language, 3155, 15, 1, RGB(255, 0, 255));
    t.built = true;
    // Comes last because it needs the section pointer, the default entries and the filled extra
    // list.
    LoadChartColors();
}

void LoadChartColors()
{
    Table& t = table();
    if (!t.colourSection)
        return;
    for (const ColourDefault& d : kColourDefaults) {
        if (d.id > 103)
            break;
        if (d.configId != 0) {
            // The copy takes the record's id as well, so entry.id can then differ from the entry's
            // place in the table.
            ColorPropertyCopyFrom(t.entries[d.id],
                                  t.colourSection->GetColorProperty(WORD(d.configId), std::string()));
        }
        // Ticks take the axis colour but keep their own style and width. Entry 20 has already been
        // loaded when this row is reached.
        if (d.id == 21)
            t.entries[21].colour = t.entries[20].colour;
        if (d.id == 35)
            t.entries[35].colour = t.entries[26].colour;
    }
    // The first eight extra entries take records 141 to 148, so index 7 must exist before the loop
    // starts.
    if (t.extra.size() > 7) {
        for (int i = 0; i < 8; ++i)
            ColorPropertyCopyFrom(*t.extra[size_t(i)],
                                  t.colourSection->GetColorProperty(WORD(141 + i), std::string()));
    }
}

void ReloadChartColors()
{
    Table& t = table();
    if (t.colourSection && t.colourSection->IsModified())
        LoadChartColors();
}

void ReleaseChartColorTable()
{
    Table& t = table();
    // The colour entries keep their last values after a release; the font and image getters give
    // null.
    releaseFontsAndImages();
    t.extra.clear();
    for (FontProperty*& font : t.configuredFonts)
        font = nullptr;
    t.colourSection = nullptr;
    t.fontSection = nullptr;
    t.built = false;
}
