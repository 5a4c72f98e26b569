// Shaped single lines kept per thread. Laying a text out (itemising, finding fallback faces,
// shaping) costs far more than drawing its glyphs, and painting asks for the same texts again
// and again: a table measures an item and then draws it, and repaints the same cells on the
// next push. A line is keyed by the font object's serial, the extra character spacing and the
// GBK text, so the text is neither converted nor shaped again while it stays in the cache.
#pragma once

#include <string_view>

typedef struct _PangoLayoutLine PangoLayoutLine;
typedef struct _PangoLayout PangoLayout;
typedef struct _PangoFont PangoFont;
typedef struct _PangoGlyphString PangoGlyphString;
typedef struct _cairo cairo_t;

namespace platform::draw {

struct Font;

// A line is a laid-out line or, for a text of digits and number signs, a run of glyphs put
// together from the glyphs of its characters (numbers change on every push; laying each new
// one out is most of the cost of repainting a cell).
struct ShapedLine {
    PangoLayoutLine* line = nullptr; // valid until the next lookup on this thread
    PangoFont* font = nullptr;       // with glyphs: the run's font
    PangoGlyphString* glyphs = nullptr;
    int width = 0;                   // logical width in pixels
    int logicalLeft = 0;             // logical left edge in pixels (the x of its extents)
};

// Whether this thread's numbers are composed (on by default); switching empties the kept lines.
// Tests compare the two ways.
void composeNumbers(bool on);

// Draws the line in the current source with its logical left edge at x on the baseline. It may
// leave the line's font set on cr: callers draw between cairo_save and cairo_restore.
void showShapedLine(cairo_t* cr, const ShapedLine& shaped, int x, int baseline);

// Sets the layout to the font: its description, underline, strike-out and extra spacing.
void setLayoutFont(PangoLayout* layout, const Font& font, int characterExtra);

// The shaped line of a one-line text (no line breaks) in the font; null when the text is not
// kept (too long, or it holds a line break). The font must be prepared (prepareFont).
const ShapedLine* shapedLine(const Font& font, int characterExtra, std::string_view gbk);

// The same line shortened to `width` pixels with an ellipsis at its end or, with `middle`, in its
// middle, as a layout of that width shortens it (a table's cells shorten the same texts on every
// repaint); null when the text is not kept.
const ShapedLine* shortenedLine(const Font& font, int characterExtra, std::string_view gbk, int width,
                                bool middle);

// Whether this thread keeps shortened lines (on by default); switching empties the kept lines.
// Tests compare them with the full layout.
void keepShortenedLines(bool on);

} // namespace platform::draw
