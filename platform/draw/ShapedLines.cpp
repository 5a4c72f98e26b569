// The per-thread cache of shaped lines: one pango context set up as a device context's layout
// is (the image surface's font options merged with the DC's antialiasing and hinting, 96 dpi),
// and one layout per kept text. When the cache is full it is emptied at once: painting touches
// a working set far smaller than the bound, so this costs one round of shaping now and then.
#include "ShapedLines.h"

#include <pango/pangocairo.h>

#include <cstring>
#include <string>
#include <unordered_map>

#include "GdiObjects.h"
#include "platform/detail/textcodec.h"

namespace platform::draw {

namespace {

constexpr size_t kMaximumLines = 2048;
constexpr size_t kLongestText = 255; // the drawn table's item texts fit

class LineCache {
public:
    ~LineCache()
    {
        clear();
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

private:
    struct Entry {
        PangoLayout* layout = nullptr;
        ShapedLine shaped;
    };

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
        for (auto& [key, entry] : m_lines)
            g_object_unref(entry.layout);
        m_lines.clear();
    }

    PangoContext* m_context = nullptr;
    std::unordered_map<std::string, Entry> m_lines;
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

const ShapedLine* shapedLine(const Font& font, int characterExtra, std::string_view gbk)
{
    if (gbk.empty() || gbk.size() > kLongestText || !font.description ||
        gbk.find_first_of("\r\n") != std::string_view::npos)
        return nullptr;
    thread_local LineCache cache;
    return cache.find(font, characterExtra, gbk);
}

} // namespace platform::draw
