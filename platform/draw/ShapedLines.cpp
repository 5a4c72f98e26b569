// The per-thread cache of shaped lines: one pango context set up as a device context's layout
// is (the image surface's font options merged with the DC's antialiasing and hinting, 96 dpi),
// and one layout per kept text (with a second for the width it was last shortened to, if it
// was). When the cache is full it is emptied at once: painting touches
// a working set far smaller than the bound, so this costs one round of shaping now and then.
#include "ShapedLines.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "GdiObjects.h"
#include "platform/detail/textcodec.h"

namespace platform::draw {

namespace {

constexpr size_t kMaximumLines = 2048;
constexpr size_t kLongestText = 255; // the drawn table's item texts fit

// Characters whose glyphs stand side by side without kerning or joining in the faces of numbers:
// a text made only of them is put together from the glyphs of its characters.
bool composable(std::string_view gbk)
{
    for (char c : gbk)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == '%' || c == ',' || c == ':'))
            return false;
    return true;
}

class LineCache {
public:
    ~LineCache()
    {
        clear();
        for (auto& [key, glyph] : m_glyphs)
            if (glyph.font)
                g_object_unref(glyph.font);
        if (m_context)
            g_object_unref(m_context);
    }

    const ShapedLine* find(const Font& font, int extra, std::string_view gbk)
    {
        Entry* entry = findEntry(font, extra, gbk);
        return entry ? &entry->shaped : nullptr;
    }

    // The text's line shortened to `width` pixels with an ellipsis at its end or, with `middle`,
    // in its middle. An entry keeps the one shortening its text was last drawn with (a text stays
    // in its column); the line itself is usually the one just looked up.
    const ShapedLine* findShortened(const Font& font, int extra, std::string_view gbk, int width, bool middle)
    {
        if (!m_keepShortened)
            return nullptr;
        Entry* entry = nullptr;
        if (m_last) {
            makeKey(m_probe, font, extra, gbk);
            if (m_probe == m_key)
                entry = m_last;
        }
        if (!entry)
            entry = findEntry(font, extra, gbk);
        if (!entry)
            return nullptr;
        const int shortening = middle ? -width : width;
        if (entry->shortLayout && entry->shortening == shortening)
            return &entry->shortShaped;
        if (entry->shortLayout)
            g_object_unref(entry->shortLayout);
        PangoLayout* layout = newLineLayout(font, extra, gbk);
        pango_layout_set_width(layout, width * PANGO_SCALE);
        pango_layout_set_ellipsize(layout, middle ? PANGO_ELLIPSIZE_MIDDLE : PANGO_ELLIPSIZE_END);
        entry->shortLayout = layout;
        entry->shortening = shortening;
        entry->shortShaped = shapedOf(layout);
        return &entry->shortShaped;
    }

    void setCompose(bool on)
    {
        m_compose = on;
        clear();
    }

    void setKeepShortened(bool on)
    {
        m_keepShortened = on;
        clear();
    }

private:
    // The font and spacing beside the text: a short text stays inside its key.
    struct Key {
        uint64_t serial = 0;
        int extra = 0;
        std::string text;
        bool operator==(const Key&) const = default;
    };

    struct Entry {
        Key key;
        ShapedLine shaped;
        PangoLayout* layout = nullptr;
        PangoLayout* shortLayout = nullptr; // the text shortened to |shortening| pixels
        int shortening = 0;                 // negative: the ellipsis in the middle
        ShapedLine shortShaped;
    };

    // The index is open-addressed, twice the entries' bound: a painted table's cells look their
    // texts up by the thousand, and one probe's slot holds the full hash beside the entry, so a
    // look-up touches little memory besides the entry it finds (a node table also reads the
    // node before it and the hash at the node's end).
    struct Slot {
        uint64_t hash = 0; // never 0 for a used slot
        Entry* entry = nullptr;
    };
    static constexpr size_t kSlots = 2 * kMaximumLines; // a power of two

    static uint64_t hashOf(const Key& key)
    {
        uint64_t hash = std::hash<std::string_view>()(key.text);
        for (const uint64_t part : {key.serial, uint64_t(uint32_t(key.extra))})
            hash ^= part + 0x9e3779b97f4a7c15ull + (hash << 6) + (hash >> 2);
        return hash | 1;
    }

    static void makeKey(Key& key, const Font& font, int extra, std::string_view gbk)
    {
        key.serial = font.serial;
        key.extra = extra;
        key.text.assign(gbk);
    }

    // The slot of m_key: its entry's, or the empty one where it goes.
    Slot& slotOfKey()
    {
        if (m_slots.empty())
            m_slots.resize(kSlots);
        size_t at = size_t(m_keyHash) & (kSlots - 1);
        while (m_slots[at].entry && !(m_slots[at].hash == m_keyHash && m_slots[at].entry->key == m_key))
            at = (at + 1) & (kSlots - 1);
        return m_slots[at];
    }

    // A new entry for m_key (the cache has room: findEntry empties it when full).
    Entry& addEntry()
    {
        Slot& slot = slotOfKey();
        m_entries.push_back(std::make_unique<Entry>());
        Entry& entry = *m_entries.back();
        entry.key = m_key;
        slot = {m_keyHash, &entry};
        return entry;
    }

    Entry* findEntry(const Font& font, int extra, std::string_view gbk)
    {
        m_last = nullptr;
        makeKey(m_key, font, extra, gbk);
        m_keyHash = hashOf(m_key);
        if (Entry* found = slotOfKey().entry)
            return m_last = found;
        PangoContext* context = this->context();
        if (!context)
            return nullptr;
        if (m_entries.size() >= kMaximumLines)
            clear();
        if (m_compose && extra == 0 && !font.logFont.lfUnderline && !font.logFont.lfStrikeOut && composable(gbk))
            if (Entry* composed = compose(font, gbk))
                return m_last = composed;
        Entry& entry = addEntry();
        entry.layout = newLineLayout(font, extra, gbk);
        entry.shaped = shapedOf(entry.layout);
        return m_last = &entry;
    }

    // A one-line layout of the text in the font, as a DC's layout is set for it.
    PangoLayout* newLineLayout(const Font& font, int extra, std::string_view gbk)
    {
        PangoLayout* layout = pango_layout_new(m_context);
        setLayoutFont(layout, font, extra);
        pango_layout_set_single_paragraph_mode(layout, TRUE);
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        const std::string utf8 = platform::detail::gbkToUtf8(gbk);
        pango_layout_set_text(layout, utf8.data(), int(utf8.size()));
        return layout;
    }

    static ShapedLine shapedOf(PangoLayout* layout)
    {
        ShapedLine shaped;
        shaped.line = pango_layout_get_line_readonly(layout, 0);
        PangoRectangle logical;
        pango_layout_line_get_pixel_extents(shaped.line, nullptr, &logical);
        shaped.width = logical.width;
        shaped.logicalLeft = logical.x;
        return shaped;
    }
    // One character's glyph as the layout shapes it alone; font null when it cannot stand in
    // a composed run (several glyphs, offsets, no glyph).
    struct CharGlyph {
        PangoFont* font = nullptr;
        PangoGlyph glyph = 0;
        int width = 0; // pango units
    };

    const CharGlyph& charGlyph(const Font& font, char c)
    {
        const std::pair<uint64_t, char> key{font.serial, c};
        auto found = m_glyphs.find(key);
        if (found != m_glyphs.end())
            return found->second;
        CharGlyph& glyph = m_glyphs[key];
        PangoLayout* layout = pango_layout_new(m_context);
        setLayoutFont(layout, font, 0);
        pango_layout_set_text(layout, &c, 1);
        PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
        if (line && line->runs && !line->runs->next) {
            auto* run = static_cast<PangoGlyphItem*>(line->runs->data);
            PangoRectangle logical;
            pango_layout_line_get_extents(line, nullptr, &logical);
            if (run->glyphs->num_glyphs == 1 && run->glyphs->glyphs[0].geometry.x_offset == 0 &&
                run->glyphs->glyphs[0].geometry.y_offset == 0 && logical.x == 0 &&
                !(run->glyphs->glyphs[0].glyph & PANGO_GLYPH_UNKNOWN_FLAG) && run->item->analysis.font) {
                glyph.font = PANGO_FONT(g_object_ref(run->item->analysis.font));
                glyph.glyph = run->glyphs->glyphs[0].glyph;
                glyph.width = run->glyphs->glyphs[0].geometry.width;
            }
        }
        g_object_unref(layout);
        return glyph;
    }

    // The run of the characters' glyphs, all of one font; null when one of them has none.
    Entry* compose(const Font& font, std::string_view gbk)
    {
        PangoFont* runFont = nullptr;
        for (char c : gbk) {
            const CharGlyph& glyph = charGlyph(font, c);
            if (!glyph.font || (runFont && glyph.font != runFont))
                return nullptr;
            runFont = glyph.font;
        }
        PangoGlyphString* glyphs = pango_glyph_string_new();
        pango_glyph_string_set_size(glyphs, int(gbk.size()));
        int width = 0;
        for (size_t i = 0; i < gbk.size(); ++i) {
            const CharGlyph& glyph = charGlyph(font, gbk[i]);
            PangoGlyphInfo& info = glyphs->glyphs[i];
            info.glyph = glyph.glyph;
            info.geometry.width = glyph.width;
            info.geometry.x_offset = 0;
            info.geometry.y_offset = 0;
            info.attr.is_cluster_start = 1;
            glyphs->log_clusters[i] = int(i);
            width += glyph.width;
        }
        Entry& entry = addEntry();
        entry.shaped.font = runFont;
        entry.shaped.glyphs = glyphs;
        entry.shaped.width = (width + PANGO_SCALE - 1) / PANGO_SCALE; // as the logical extents round
        entry.shaped.logicalLeft = 0;
        return &entry;
    }

    // Made as pango_cairo_create_layout makes a DC's context, so lines shape alike.
    PangoContext* context()
    {
        if (m_context)
            return m_context;
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
        cairo_t* cr = cairo_create(surface);
        m_context = pango_cairo_create_context(cr);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_FULL);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
        pango_cairo_context_set_font_options(m_context, options);
        pango_cairo_context_set_resolution(m_context, 96.0);
        cairo_font_options_destroy(options);
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        return m_context;
    }

    void clear()
    {
        m_last = nullptr;
        for (const auto& entry : m_entries) {
            if (entry->layout)
                g_object_unref(entry->layout);
            if (entry->shortLayout)
                g_object_unref(entry->shortLayout);
            if (entry->shaped.glyphs)
                pango_glyph_string_free(entry->shaped.glyphs);
        }
        m_entries.clear();
        std::fill(m_slots.begin(), m_slots.end(), Slot());
    }

    PangoContext* m_context = nullptr;
    bool m_compose = true;
    bool m_keepShortened = true;
    std::vector<std::unique_ptr<Entry>> m_entries;
    std::vector<Slot> m_slots;
    std::map<std::pair<uint64_t, char>, CharGlyph> m_glyphs; // by font serial: never reused
    Key m_key; // the key of the last look-up
    uint64_t m_keyHash = 0;
    Key m_probe;
    Entry* m_last = nullptr; // the entry of m_key, while it is kept
};

} // namespace

void setLayoutFont(PangoLayout* layout, const Font& font, int characterExtra)
{
    pango_layout_set_font_description(layout, font.description);
    PangoAttrList* attributes = pango_attr_list_new();
    if (font.logFont.lfUnderline)
        pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (font.logFont.lfStrikeOut)
        pango_attr_list_insert(attributes, pango_attr_strikethrough_new(TRUE));
    if (characterExtra)
        pango_attr_list_insert(attributes, pango_attr_letter_spacing_new(characterExtra * PANGO_SCALE));
    pango_layout_set_attributes(layout, attributes);
    pango_attr_list_unref(attributes);
}

void showShapedLine(cairo_t* cr, const ShapedLine& shaped, int x, int baseline)
{
    if (shaped.glyphs) {
        // The run's glyphs go to cairo as the font's renderer would place them (the same
        // positions, in the run's scaled font, the source left as it is), without setting the
        // renderer up for every number drawn. The font is installed inside the caller's save.
        cairo_scaled_font_t* scaled = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(shaped.font));
        if (!scaled || cairo_scaled_font_status(scaled) != CAIRO_STATUS_SUCCESS) {
            cairo_move_to(cr, x, baseline);
            pango_cairo_show_glyph_string(cr, shaped.font, shaped.glyphs);
            return;
        }
        constexpr int kStackGlyphs = 64;
        cairo_glyph_t stack[kStackGlyphs];
        std::vector<cairo_glyph_t> heap;
        cairo_glyph_t* glyphs = stack;
        if (shaped.glyphs->num_glyphs > kStackGlyphs) {
            heap.resize(size_t(shaped.glyphs->num_glyphs));
            glyphs = heap.data();
        }
        const double baseX = x, baseY = baseline;
        int position = 0, count = 0;
        for (int i = 0; i < shaped.glyphs->num_glyphs; ++i) {
            const PangoGlyphInfo& info = shaped.glyphs->glyphs[i];
            if (info.glyph != PANGO_GLYPH_EMPTY) {
                glyphs[count].index = info.glyph;
                glyphs[count].x = baseX + double(position + info.geometry.x_offset) / PANGO_SCALE;
                glyphs[count].y = info.geometry.y_offset == 0
                                      ? baseY
                                      : baseY + double(info.geometry.y_offset) / PANGO_SCALE;
                ++count;
            }
            position += info.geometry.width;
        }
        cairo_set_scaled_font(cr, scaled);
        cairo_show_glyphs(cr, glyphs, count);
        return;
    }
    cairo_move_to(cr, x - shaped.logicalLeft, baseline);
    pango_cairo_show_layout_line(cr, shaped.line);
}

LineCache& threadCache()
{
    thread_local LineCache cache;
    return cache;
}

void composeNumbers(bool on)
{
    threadCache().setCompose(on);
}

void keepShortenedLines(bool on)
{
    threadCache().setKeepShortened(on);
}

namespace {

bool keepable(const Font& font, std::string_view gbk)
{
    return !gbk.empty() && gbk.size() <= kLongestText && font.description &&
           gbk.find_first_of("\r\n") == std::string_view::npos;
}

} // namespace

const ShapedLine* shapedLine(const Font& font, int characterExtra, std::string_view gbk)
{
    return keepable(font, gbk) ? threadCache().find(font, characterExtra, gbk) : nullptr;
}

const ShapedLine* shortenedLine(const Font& font, int characterExtra, std::string_view gbk, int width,
                                bool middle)
{
    if (width <= 0 || !keepable(font, gbk))
        return nullptr;
    return threadCache().findShortened(font, characterExtra, gbk, width, middle);
}

} // namespace platform::draw
