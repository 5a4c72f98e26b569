// Font mapping: the Chinese system faces go to the Noto CJK families (the half-width Latin
// of the monospaced cut keeps the widths the system's tables are laid out for), Latin faces
// to the metric-compatible Liberation families, with CJK fallback for every face.
#include "FontFaces.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <strings.h>

#include "platform/detail/textcodec.h"

namespace platform::draw {
namespace {

// One row of the face table. findMapping picks the row; familiesForFace takes its family list, and
// prepareFont also takes cjkMetrics to choose between fixed em-box metrics and measured ones, and
// bold to raise the weight.
struct FaceMapping {
    const char* face;     // GBK like the LOGFONT face (literals compile to GBK)
    const char* families; // pango family list
    bool cjkMetrics;      // ideographic em box: ascent 0.88, descent 0.12
    bool bold = false;    // a bold cut named as a face of its own
};

// Searched from the top and the first match wins, so a second row with the same name would have no
// effect.
const FaceMapping mappings[] = {
    {"宋体", "Noto Sans Mono CJK SC", true},
    {"新宋体", "Noto Sans Mono CJK SC", true},
    {"SimSun", "Noto Sans Mono CJK SC", true},
    {"NSimSun", "Noto Sans Mono CJK SC", true},
    {"黑体", "Noto Sans Mono CJK SC", true},
    {"SimHei", "Noto Sans Mono CJK SC", true},
    {"微软雅黑", "Noto Sans CJK SC", true},
    {"微软雅黑 Bold", "Noto Sans CJK SC", true, true},
    {"Microsoft YaHei", "Noto Sans CJK SC", true},
    {"楷体", "Noto Serif CJK SC", true},
    {"楷体_GB2312", "Noto Serif CJK SC", true},
    {"仿宋", "Noto Serif CJK SC", true},
    {"仿宋_GB2312", "Noto Serif CJK SC", true},
    {"System", "Noto Sans Mono CJK SC", true},
    {"MS Shell Dlg", "Noto Sans Mono CJK SC", true},
    {"MS Shell Dlg 2", "Noto Sans Mono CJK SC", true},
    {"", "Noto Sans Mono CJK SC", true},
    {"Arial", "Liberation Sans,Noto Sans CJK SC", false},
    {"Helvetica", "Liberation Sans,Noto Sans CJK SC", false},
    {"Tahoma", "Liberation Sans,Noto Sans CJK SC", false},
    {"Verdana", "Liberation Sans,Noto Sans CJK SC", false},
    {"MS Sans Serif", "Liberation Sans,Noto Sans CJK SC", false},
    {"Segoe UI", "Liberation Sans,Noto Sans CJK SC", false},
    {"Times New Roman", "Liberation Serif,Noto Serif CJK SC", false},
    {"Courier New", "Liberation Mono,Noto Sans Mono CJK SC", false},
    {"Courier", "Liberation Mono,Noto Sans Mono CJK SC", false},
    {"Consolas", "Liberation Mono,Noto Sans Mono CJK SC", false},
};

// Compares the whole name without regard to ASCII case, so "simsun" finds the "SimSun" row. The
// result points into the static table and must not be freed.
const FaceMapping* findMapping(const char* gbkFace)
{
    for (const FaceMapping& mapping : mappings)
        if (strcasecmp(mapping.face, gbkFace) == 0)
            return &mapping;
    // For an unknown face familiesForFace builds a list from the name itself, and prepareFont
    // measures the font instead of using the em-box ratios.
    return nullptr;
}

// One lock serves all fonts, so two fonts are never prepared at the same time.
std::mutex& fontLock()
{
    static std::mutex lock;
    return lock;
}

} // namespace

std::string familiesForFace(const char* gbkFaceName)
{
    // Keeps a null name away from strcasecmp and the converter.
    const char* face = gbkFaceName ? gbkFaceName : "";
    if (const FaceMapping* mapping = findMapping(face))
        return mapping->families;
    // An unknown face is still asked for by its own name, in the UTF-8 pango expects; the CJK
    // family after the comma supplies glyphs it lacks.
    return detail::gbkToUtf8(face) + ",Noto Sans CJK SC";
}

// The description doubles as the mark that a font is ready: it is tested first and stored last,
// both under the lock. A thread returning from here therefore finds all the metrics filled in.
void prepareFont(Font& font)
{
    std::lock_guard guard(fontLock());
    if (font.description)
        return;
    const LOGFONT& logFont = font.logFont;
    // The extra zero byte ends the name even when all LF_FACESIZE bytes are in use.
    char face[LF_FACESIZE + 1] = {};
    std::memcpy(face, logFont.lfFaceName, LF_FACESIZE);
    const FaceMapping* mapping = findMapping(face);
    std::string families = familiesForFace(face);

    PangoFontDescription* description = pango_font_description_from_string("");
    pango_font_description_set_family(description, families.c_str());
    // Weight 0 means no preference and becomes normal. A face that is itself a bold cut is raised
    // to at least FW_BOLD: 400 becomes 700, while 900 stays.
    int weight = logFont.lfWeight == 0 ? FW_NORMAL : int(logFont.lfWeight);
    if (mapping && mapping->bold)
        weight = std::max(weight, int(FW_BOLD));
    // Pango weights run from 100 to 1000, so a request for 50 becomes 100.
    pango_font_description_set_weight(description, PangoWeight(std::clamp(weight, 100, 1000)));
    pango_font_description_set_style(description,
                                     logFont.lfItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);

    // Negative heights give the character (em) height, positive ones the cell height.
    PangoContext* context = pango_font_map_create_context(pango_cairo_font_map_get_default());
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_FULL);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_cairo_context_set_resolution(context, 96.0);

    // Measures the font at an em size in pixels, converting from pango units. It also leaves that
    // size set on the shared description, so the last call decides the size the finished font has.
    auto metricsAt = [&](double em, double& ascent, double& descent, double& average) {
        pango_font_description_set_absolute_size(description, em * PANGO_SCALE);
        PangoFontMetrics* metrics = pango_context_get_metrics(context, description, nullptr);
        ascent = pango_font_metrics_get_ascent(metrics) / double(PANGO_SCALE);
        descent = pango_font_metrics_get_descent(metrics) / double(PANGO_SCALE);
        average = pango_font_metrics_get_approximate_char_width(metrics) / double(PANGO_SCALE);
        pango_font_metrics_unref(metrics);
    };
    double ascent = 0, descent = 0, average = 0;
    bool cjk = mapping ? mapping->cjkMetrics : false;
    // Cell height divided by em height. It stays 1 for CJK faces, whose 0.88 and 0.12 add up to
    // the em.
    double cellRatio = 1.0;
    if (!cjk) {
        // A trial at 100 pixels gives the ratio for other faces. If ascent is 91 and descent 24,
        // the ratio is 1.15 and a cell height of 23 gives an em of 20.
        metricsAt(100.0, ascent, descent, average);
        cellRatio = ascent + descent > 0 ? (ascent + descent) / 100.0 : 1.0;
    }
    double em = logFont.lfHeight < 0   ? -double(logFont.lfHeight)
                : logFont.lfHeight > 0 ? double(logFont.lfHeight) / cellRatio
                                       : 12.0;
    // The em is a whole number of pixels and at least 1; a height of 0 has become 12.
    em = std::max(1.0, std::round(em));
    // Needed for CJK faces too, although their measured values are not used: it replaces the size
    // in the description with the final one.
    metricsAt(em, ascent, descent, average);
    if (cjk) {
        // The 0.01 keeps rounding noise from pushing an exact value up a pixel: em 25 gives 22 and
        // 3. Em 12 gives 10.56 and 1.44, so 11 and 2, a cell of 13 with an internal leading of 1.
        font.ascent = int(std::ceil(em * 0.88 - 0.01));
        font.descent = int(std::ceil(em * 0.12 - 0.01));
        font.averageWidth = int(std::round(em / 2));
        font.maxWidth = int(em);
        font.internalLeading = font.ascent + font.descent - int(em);
    } else {
        font.ascent = int(std::ceil(ascent - 0.01));
        font.descent = int(std::ceil(descent - 0.01));
        font.averageWidth = std::max(1, int(std::round(average)));
        font.maxWidth = int(em);
        // Measured ascent and descent may add up to less than the em; the leading is then 0, not
        // negative.
        font.internalLeading = std::max(0, font.ascent + font.descent - int(em));
    }
    g_object_unref(context);
    // The font owns the description from here on and its destructor frees it.
    font.description = description;
}

Font::~Font()
{
    // Null if the font was deleted before prepareFont ever ran on it.
    if (description)
        pango_font_description_free(description);
}

} // namespace platform::draw

// Only stores the LOGFONT and registers the object; the pango work waits for prepareFont. A null
// pointer gives a null handle.
HFONT CreateFontIndirect(const LOGFONT* logFont)
{
    if (!logFont)
        return nullptr;
    auto font = std::make_shared<platform::draw::Font>();
    font->logFont = *logFont;
    // The caller's array may lack a terminator, so the last byte is forced to zero.
    font->logFont.lfFaceName[LF_FACESIZE - 1] = 0;
    return static_cast<HFONT>(platform::draw::registerObject(font));
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                 DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCSTR faceName)
{
    LOGFONT logFont;
    logFont.lfHeight = height;
    logFont.lfWidth = width;
    logFont.lfEscapement = escapement;
    logFont.lfOrientation = orientation;
    logFont.lfWeight = weight;
    logFont.lfItalic = BYTE(italic);
    logFont.lfUnderline = BYTE(underline);
    logFont.lfStrikeOut = BYTE(strikeOut);
    logFont.lfCharSet = BYTE(charSet);
    logFont.lfOutPrecision = BYTE(outPrecision);
    logFont.lfClipPrecision = BYTE(clipPrecision);
    logFont.lfQuality = BYTE(quality);
    logFont.lfPitchAndFamily = BYTE(pitchAndFamily);
    // Copies at most LF_FACESIZE - 1 bytes; CreateFontIndirect then terminates a name that was
    // cut.
    if (faceName)
        std::strncpy(logFont.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreateFontIndirect(&logFont);
}
