// The per-thread cache of shaped lines: one pango context set up as a device context's layout
// is (the image surface's font options merged with the DC's antialiasing and hinting, 96 dpi),
// and one layout per kept text. When the cache is full it is emptied at once: painting touches
// a working set far smaller than the bound, so this costs one round of shaping now and then.
#include "ShapedLines.h"

#include <pango/pangocairo.h>

#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>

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
        m_key.assign(reinterpret_cast<const char*>(&font.serial), sizeof font.serial);
        m_key.append(reinterpret_cast<const char*>(&extra), sizeof extra);
        m_key.append(gbk);
        auto found = m_lines.find(m_key);
        if (found != m_lines.end())
            return &found->second.shaped;
        PangoContext* context = this->context();
        if (!context)
            return nullptr;
        if (m_lines.size() >= kMaximumLines)
            clear();
        if (m_compose && extra == 0 && !font.logFont.lfUnderline && !font.logFont.lfStrikeOut && composable(gbk))
            if (const ShapedLine* composed = compose(font, gbk))
                return composed;
        PangoLayout* layout = pango_layout_new(context);
        setLayoutFont(layout, font, extra);
        pango_layout_set_single_paragraph_mode(layout, TRUE);
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        const std::string utf8 = platform::detail::gbkToUtf8(gbk);
        pango_layout_set_text(layout, utf8.data(), int(utf8.size()));
        Entry& entry = m_lines[m_key];
        entry.layout = layout;
        entry.shaped.line = pango_layout_get_line_readonly(layout, 0);
        PangoRectangle logical;
        pango_layout_line_get_pixel_extents(entry.shaped.line, nullptr, &logical);
        entry.shaped.width = logical.width;
        entry.shaped.logicalLeft = logical.x;
        return &entry.shaped;
    }

    void setCompose(bool on)
    {
        m_compose = on;
        clear();
    }

private:
    struct Entry {
        PangoLayout* layout = nullptr;
        ShapedLine shaped;
    };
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
    const ShapedLine* compose(const Font& font, std::string_view gbk)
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
        Entry& entry = m_lines[m_key];
        entry.shaped.font = runFont;
        entry.shaped.glyphs = glyphs;
        entry.shaped.width = (width + PANGO_SCALE - 1) / PANGO_SCALE; // as the logical extents round
        entry.shaped.logicalLeft = 0;
        return &entry.shaped;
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
        for (auto& [key, entry] : m_lines) {
            if (entry.layout)
                g_object_unref(entry.layout);
            if (entry.shaped.glyphs)
                pango_glyph_string_free(entry.shaped.glyphs);
        }
        m_lines.clear();
    }

    PangoContext* m_context = nullptr;
    bool m_compose = true;
    std::unordered_map<std::string, Entry> m_lines;
    std::map<std::pair<uint64_t, char>, CharGlyph> m_glyphs; // by font serial: never reused
    std::string m_key;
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
        cairo_move_to(cr, x, baseline);
        pango_cairo_show_glyph_string(cr, shaped.font, shaped.glyphs);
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

const ShapedLine* shapedLine(const Font& font, int characterExtra, std::string_view gbk)
{
    if (gbk.empty() || gbk.size() > kLongestText || !font.description ||
        gbk.find_first_of("\r\n") != std::string_view::npos)
        return nullptr;
    return threadCache().find(font, characterExtra, gbk);
}

} // namespace platform::draw
