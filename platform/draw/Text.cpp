// Text output and measuring: GBK text converted once to UTF-8, laid out by pango with the
// DC's font, placed line by line on the window system's metrics (ascent, cell height), so
// DrawText alignment, CALCRECT heights and extents follow the system's rules.
#include <pango/pangocairo.h>

#include <cstring>
#include <string>

#include "DeviceContext.h"
#include "FontFaces.h"
#include "ShapedLines.h"
#include "platform/detail/textcodec.h"

using namespace platform::draw;
using platform::detail::gbkToUtf8;

namespace {

// Plain copy of the font's line measures, where height is ascent plus descent with no extra
// leading.
struct Metrics {
    int ascent, descent, height, averageWidth;
};

Font* currentFont(DeviceContext& dc)
{
    // The stock font is stored in the DC's state, so a DC without a font is given one on its first
    // text call and keeps it.
    if (!dc.state.font)
        dc.state.font = findAs<Font>(GetStockObject(SYSTEM_FONT), OBJ_FONT);
    Font* font = dc.state.font.get();
    // Runs before the font is handed out, since callers read its ascent, descent and widths
    // directly.
    prepareFont(*font);
    return font;
}

Metrics metricsOf(const Font& font)
{
    return {font.ascent, font.descent, font.ascent + font.descent, font.averageWidth};
}

// The DC's layout set to the font and the text; null when the DC has no target.
PangoLayout* layoutFor(DeviceContext& dc, Font& font, const std::string& utf8, bool paragraphs)
{
    PangoLayout* layout = dc.layout();
    if (!layout)
        return nullptr;
    // The font is set again just when it or the character spacing differs from what the layout
    // last had. Fonts are compared by address.
    if (dc.layoutFont != &font || dc.layoutExtra != dc.state.characterExtra) {
        setLayoutFont(layout, font, dc.state.characterExtra);
        dc.layoutFont = &font;
        dc.layoutExtra = dc.state.characterExtra;
    }
    pango_layout_set_single_paragraph_mode(layout, !paragraphs);
    // The DC keeps one layout for its text calls, and DrawText sets a width and an ellipsis on it.
    // Without these resets the next measurement would be wrapped or shortened.
    pango_layout_set_width(layout, -1);
    pango_layout_set_height(layout, -1);
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_NONE);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_text(layout, utf8.data(), int(utf8.size()));
    return layout;
}

// The kept shaped line of a one-line text, when the DC's target shapes as the cache does (a
// bottom-up target lays out under its flipped matrix).
const ShapedLine* keptLine(DeviceContext& dc, const Font& font, std::string_view gbk)
{
    Bitmap* target = dc.target();
    // Null tells the caller to lay the text out with pango instead, or to give up when there is no
    // target.
    if (!target || target->flipped)
        return nullptr;
    return shapedLine(font, dc.state.characterExtra, gbk);
}

// Uses the logical extent, not the ink, so spaces at the end of the line count towards the width.
int lineWidth(PangoLayoutLine* line)
{
    PangoRectangle logical;
    pango_layout_line_get_pixel_extents(line, nullptr, &logical);
    return logical.width;
}

// Draws one laid-out line with its logical left edge at x and its baseline at `baseline`.
void showLine(DeviceContext& dc, cairo_t* cr, PangoLayoutLine* line, int logicalLeft, int x,
              int baseline)
{
    setColourSource(cr, dc.state.textColour);
    // Takes out the line's own left offset so that its logical edge lands on x: with logicalLeft
    // at -2 and x at 10 the origin is 12.
    cairo_move_to(cr, x - logicalLeft, baseline);
    pango_cairo_show_layout_line(cr, line);
}

// For callers that have not measured the line's left offset; drawTextLine has it already and uses
// the other form.
void showLine(DeviceContext& dc, cairo_t* cr, PangoLayoutLine* line, int x, int baseline)
{
    PangoRectangle logical;
    pango_layout_line_get_pixel_extents(line, nullptr, &logical);
    showLine(dc, cr, line, logical.x, x, baseline);
}

void fillBackground(DeviceContext& dc, cairo_t* cr, int left, int top, int right, int bottom)
{
    if (right <= left || bottom <= top)
        return;
    // Leaves the background colour as the context's source, so the text colour has to be set after
    // this call, as the drawing routines do.
    setColourSource(cr, dc.state.backgroundColour);
    cairo_rectangle(cr, left, top, right - left, bottom - top);
    cairo_fill(cr);
}

// A negative length means the text ends at its zero byte. The view borrows the caller's buffer and
// must not outlive it.
std::string_view textOf(LPCSTR text, int length)
{
    if (!text)
        return {};
    return length < 0 ? std::string_view(text) : std::string_view(text, size_t(length));
}

// Removes '&' prefixes ("&&" stands for one '&').
std::string stripPrefixes(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Going byte by byte is fine for GBK, because the second byte of a double-byte character
        // is 0x40 or higher and so cannot be '&' (0x26).
        if (text[i] == '&') {
            // "&File" becomes "File" and "A&&B" becomes "A&B". A single '&' at the end is dropped.
            if (i + 1 < text.size() && text[i + 1] == '&')
                result += '&', ++i;
            continue;
        }
        result += text[i];
    }
    return result;
}

// Width of a single-line text in the DC's font.
int measureWidth(DeviceContext& dc, Font& font, std::string_view gbk)
{
    if (gbk.empty())
        return 0;
    // The kept line is tried first, which saves both the conversion to UTF-8 and the layout.
    if (const ShapedLine* kept = keptLine(dc, font, gbk))
        return kept->width;
    PangoLayout* layout = layoutFor(dc, font, gbkToUtf8(gbk), false);
    if (!layout)
        return 0;
    return lineWidth(pango_layout_get_line_readonly(layout, 0));
}

} // namespace

BOOL GetTextMetrics(HDC handle, LPTEXTMETRIC metrics)
{
    DeviceContext* dc = findDC(handle);
    if (!dc || !metrics)
        return FALSE;
    // Measures come from the font alone, so this works on a DC without a target.
    Font* font = currentFont(*dc);
    *metrics = TEXTMETRIC();
    metrics->tmAscent = font->ascent;
    metrics->tmDescent = font->descent;
    metrics->tmHeight = font->ascent + font->descent;
    metrics->tmInternalLeading = font->internalLeading;
    metrics->tmAveCharWidth = font->averageWidth;
    metrics->tmMaxCharWidth = font->maxWidth;
    // A weight of 0 means that none was asked for, and it is reported as normal.
    metrics->tmWeight = font->logFont.lfWeight ? font->logFont.lfWeight : FW_NORMAL;
    metrics->tmItalic = font->logFont.lfItalic;
    metrics->tmUnderlined = font->logFont.lfUnderline;
    metrics->tmStruckOut = font->logFont.lfStrikeOut;
    metrics->tmCharSet = GB2312_CHARSET;
    metrics->tmPitchAndFamily = font->logFont.lfPitchAndFamily;
    return TRUE;
}

int GetTextFace(HDC handle, int capacity, LPSTR faceName)
{
    DeviceContext* dc = findDC(handle);
    if (!dc)
        return 0;
    Font* font = currentFont(*dc);
    // The name may fill its array with no zero byte, so the search stops at LF_FACESIZE.
    int length = int(strnlen(font->logFont.lfFaceName, LF_FACESIZE));
    // Without a buffer the answer is the size needed, including the zero byte; the count returned
    // after copying leaves that byte out.
    if (!faceName)
        return length + 1;
    if (capacity <= 0)
        return 0;
    // Room is kept for the zero byte: a name of 8 bytes with a capacity of 5 is cut to 4 bytes.
    int copied = std::min(length, capacity - 1);
    std::memcpy(faceName, font->logFont.lfFaceName, size_t(copied));
    faceName[copied] = 0;
    return copied;
}

BOOL GetTextExtentPoint32(HDC handle, LPCSTR text, int length, LPSIZE size)
{
    DeviceContext* dc = findDC(handle);
    // A negative length is refused here, although textOf would take it to mean zero-terminated
    // text.
    if (!dc || !size || length < 0 || (!text && length > 0))
        return FALSE;
    Font* font = currentFont(*dc);
    size->cx = measureWidth(*dc, *font, textOf(text, length));
    // The height is that of one line whatever the text, so empty text has width 0 and full height.
    size->cy = font->ascent + font->descent;
    return TRUE;
}

BOOL GetTextExtentPoint(HDC dc, LPCSTR text, int length, LPSIZE size)
{
    return GetTextExtentPoint32(dc, text, length, size);
}

BOOL GetTextExtentExPoint(HDC handle, LPCSTR text, int length, int maxExtent, LPINT fitCount,
                          LPINT partialExtents, LPSIZE size)
{
    DeviceContext* dc = findDC(handle);
    if (!dc || length < 0 || (!text && length > 0))
        return FALSE;
    Font* font = currentFont(*dc);
    std::string_view gbk = textOf(text, length);
    std::string utf8 = gbkToUtf8(gbk);
    PangoLayout* layout = layoutFor(*dc, *font, utf8, false);
    if (!layout)
        return FALSE;
    // Walk GBK characters and UTF-8 characters side by side: one code point each.
    int fit = 0;
    size_t gbkOffset = 0, utf8Offset = 0;
    int index = 0;
    while (gbkOffset < gbk.size()) {
        int gbkLength = platform::detail::gbkCharLength(gbk.substr(gbkOffset));
        // At the end of the string this reads the terminating zero, which std::string allows; the
        // clamp below keeps the offset from going further.
        auto lead = static_cast<unsigned char>(utf8[utf8Offset]);
        // The lead byte gives the length of the UTF-8 character: below 0x80 one byte, below 0xE0
        // two, below 0xF0 three, otherwise four.
        int utf8Length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        utf8Offset = std::min(utf8.size(), utf8Offset + size_t(utf8Length));
        PangoRectangle position;
        // utf8Offset now stands on the next character, whose left edge is the extent of the text
        // up to and including the current one.
        pango_layout_index_to_pos(layout, int(utf8Offset), &position);
        // After the last character there is no next one to ask about, so the width of the whole
        // line is used.
        int extent = utf8Offset >= utf8.size()
                         ? lineWidth(pango_layout_get_line_readonly(layout, 0))
                         : PANGO_PIXELS(position.x);
        // Extents are stored per byte. For a one-byte character 8 wide followed by a double-byte
        // one 16 wide, the entries are 8, 24 and 24.
        for (int b = 0; b < gbkLength; ++b, ++index) {
            if (partialExtents)
                partialExtents[index] = extent;
        }
        // index has already passed this character, so fit counts bytes and does not split a
        // double-byte character. With those extents and a limit of 20, fit is 1. A negative limit
        // means no limit.
        if (maxExtent < 0 || extent <= maxExtent)
            fit = index;
        gbkOffset += size_t(gbkLength);
    }
    if (fitCount)
        *fitCount = fit;
    if (size) {
        size->cx = utf8.empty() ? 0 : lineWidth(pango_layout_get_line_readonly(layout, 0));
        size->cy = font->ascent + font->descent;
    }
    return TRUE;
}

BOOL GetCharWidth32(HDC handle, UINT first, UINT last, LPINT widths)
{
    DeviceContext* dc = findDC(handle);
    // The caller's array must hold last - first + 1 entries.
    if (!dc || !widths || last < first)
        return FALSE;
    Font* font = currentFont(*dc);
    for (UINT code = first; code <= last; ++code) {
        char single[2] = {char(code & 0xFF), 0};
        // Codes from 0x80 up are not measured; they get the font's maximum width.
        widths[code - first] =
            code < 0x80 ? measureWidth(*dc, *font, std::string_view(single, 1)) : font->maxWidth;
    }
    return TRUE;
}

namespace {

// Places text at (x, y) by the DC's text alignment; answers the width drawn.
int drawTextLine(DeviceContext& dc, int x, int y, std::string_view gbk, const RECT* opaque,
                 const RECT* clipRect)
{
    Font* font = currentFont(dc);
    Metrics metrics = metricsOf(*font);
    cairo_t* cr = dc.cairo();
    // Without a context nothing is drawn and the width is 0, so callers that add up widths do not
    // move.
    if (!cr)
        return 0;
    PangoLayoutLine* line = nullptr;
    int width = 0, logicalLeft = 0;
    // There are three cases: a kept line, a line laid out by pango, or empty text. The last leaves
    // line null and the width 0 but still paints the opaque rectangle, which ExtTextOut relies on.
    const ShapedLine* kept = keptLine(dc, *font, gbk);
    if (kept) {
        width = kept->width;
    } else if (!gbk.empty()) {
        PangoLayout* layout = layoutFor(dc, *font, gbkToUtf8(gbk), false);
        line = pango_layout_get_line_readonly(layout, 0);
        PangoRectangle logical;
        pango_layout_line_get_pixel_extents(line, nullptr, &logical);
        width = logical.width;
        logicalLeft = logical.x;
    }
    UINT align = dc.state.textAlign;
    int ox = dc.offsetX(), oy = dc.offsetY();
    int left = x;
    // The bits of TA_CENTER include the one of TA_RIGHT, so centre must be compared as a whole and
    // tested first. TA_BASELINE and TA_BOTTOM are related in the same way below.
    if ((align & TA_CENTER) == TA_CENTER)
        left = x - width / 2;
    else if (align & TA_RIGHT)
        left = x - width;
    // With ascent 12 and descent 4, y = 100 puts the baseline at 112 for top, 96 for bottom and
    // 100 for baseline alignment.
    int baseline = (align & TA_BASELINE) == TA_BASELINE ? y
                   : (align & TA_BOTTOM)                ? y - metrics.descent
                                                        : y + metrics.ascent;
    CairoAccess access(dc.target());
    cairo_save(cr);
    // The background goes down before the glyphs, or it would cover them.
    if (opaque)
        fillBackground(dc, cr, opaque->left + ox, opaque->top + oy, opaque->right + ox,
                       opaque->bottom + oy);
    if (clipRect) {
        cairo_rectangle(cr, clipRect->left + ox, clipRect->top + oy,
                        clipRect->right - clipRect->left, clipRect->bottom - clipRect->top);
        cairo_clip(cr);
    }
    // The band behind the text is left out when an opaque rectangle was given, as that already
    // serves as the background.
    if (dc.state.backgroundMode == OPAQUE && !opaque && font->logFont.lfEscapement == 0)
        fillBackground(dc, cr, left + ox, baseline - metrics.ascent + oy, left + width + ox,
                       baseline + metrics.descent + oy);
    // The line's logical left edge at (atX, atY) on the baseline.
    const auto show = [&](int atX, int atY) {
        if (kept) {
            setColourSource(cr, dc.state.textColour);
            showShapedLine(cr, *kept, atX, atY);
        } else if (line) {
            showLine(dc, cr, line, logicalLeft, atX, atY);
        }
    };
    if (font->logFont.lfEscapement != 0) {
        // A font with an escapement turns the line about its reference point, counter-clockwise
        // by tenths of a degree (900 reads upward); the background band is left out.
        cairo_translate(cr, x + ox, y + oy);
        // Cairo turns clockwise for positive angles when y grows downwards, hence the minus sign:
        // 900 gives -pi/2.
        cairo_rotate(cr, -font->logFont.lfEscapement * G_PI / 1800.0);
        // The origin is now the reference point itself, so the position is given relative to it;
        // the DC offset is already in the translation.
        show(left - x, baseline - y);
    } else {
        show(left + ox, baseline + oy);
    }
    // Ends the clip and the rotation, which would otherwise apply to the DC's next drawing.
    cairo_restore(cr);
    return width;
}

} // namespace

BOOL TextOut(HDC handle, int x, int y, LPCSTR text, int length)
{
    DeviceContext* dc = findDC(handle);
    if (!dc || length < 0 || (!text && length > 0) || !dc->target())
        return FALSE;
    // With TA_UPDATECP the x and y passed in are not used, so that case is left to the code below.
    if (dc->mapped() && !(dc->state.textAlign & TA_UPDATECP)) {
        // Placed by the mapping; the glyphs keep the font's device size.
        POINT at = dc->toDevice(x, y);
        DeviceUnits units(dc);
        return TextOut(handle, at.x, at.y, text, length);
    }
    if (dc->state.textAlign & TA_UPDATECP) {
        x = dc->state.position.x;
        y = dc->state.position.y;
    }
    int width = drawTextLine(*dc, x, y, textOf(text, length), nullptr, nullptr);
    // Moves the position along x by the width drawn, so that the next call continues on the same
    // line; y stays.
    if (dc->state.textAlign & TA_UPDATECP)
        dc->state.position.x += width;
    return TRUE;
}

BOOL ExtTextOut(HDC handle, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT length,
                const INT* advances)
{
    DeviceContext* dc = findDC(handle);
    if (!dc || (!text && length > 0) || !dc->target())
        return FALSE;
    if (dc->mapped() && !(dc->state.textAlign & TA_UPDATECP)) {
        POINT at = dc->toDevice(x, y);
        // Declared outside the test because the nested call receives its address.
        RECT device{};
        if (rect)
            device = deviceRectNormalised(dc, *rect);
        DeviceUnits units(dc);
        return ExtTextOut(handle, at.x, at.y, options, rect ? &device : nullptr, text, length,
                          advances);
    }
    // The one rectangle can serve as background, as clip, as both or as neither, depending on the
    // flags.
    const RECT* opaque = (options & ETO_OPAQUE) ? rect : nullptr;
    const RECT* clip = (options & ETO_CLIPPED) ? rect : nullptr;
    std::string_view gbk = textOf(text, int(length));
    // Without advances the text is drawn as one shaped line. Empty text also comes here, so a call
    // can just fill the rectangle.
    if (!advances || gbk.empty()) {
        int savedMode = dc->state.backgroundMode;
        if (opaque)
            dc->state.backgroundMode = TRANSPARENT; // the rectangle is the background
        drawTextLine(*dc, x, y, gbk, opaque, clip);
        dc->state.backgroundMode = savedMode;
        return TRUE;
    }
    // Explicit advances: one entry per byte; a double-byte character uses both of its own.
    if (opaque)
        drawTextLine(*dc, x, y, std::string_view(), opaque, clip);
    int savedMode = dc->state.backgroundMode;
    UINT savedAlign = dc->state.textAlign;
    if (opaque)
        dc->state.backgroundMode = TRANSPARENT;
    // Characters are placed one by one with their left edge at pen, so centre and right alignment
    // must be off. The vertical alignment bits stay in force.
    dc->state.textAlign &= ~(TA_CENTER | TA_UPDATECP);
    int pen = x;
    size_t offset = 0;
    while (offset < gbk.size()) {
        int charLength = platform::detail::gbkCharLength(gbk.substr(offset));
        // Passes no opaque rectangle: it was painted once before the loop, and painting it again
        // would wipe out the characters already drawn.
        drawTextLine(*dc, pen, y, gbk.substr(offset, size_t(charLength)), nullptr, clip);
        // For a one-byte character and then a double-byte one, advances of 8, 10 and 6 put the
        // second at x + 8 and whatever follows at x + 24. The bound stops a cut-off last character
        // from reading past the array.
        for (int b = 0; b < charLength && offset + size_t(b) < gbk.size(); ++b)
            pen += advances[offset + size_t(b)];
        offset += size_t(charLength);
    }
    dc->state.backgroundMode = savedMode;
    dc->state.textAlign = savedAlign;
    return TRUE;
}

namespace {

int tabStopAfter(int position, int tabCount, const INT* tabStops, int tabOrigin, int average)
{
    int relative = position - tabOrigin;
    // Without stops they repeat at eight average widths. With an average of 7 the step is 56, so
    // from 60 the next stop is 112; a position exactly on 56 also moves on to 112.
    if (tabCount <= 0 || !tabStops) {
        int step = 8 * std::max(1, average);
        return tabOrigin + (relative / step + 1) * step;
    }
    // A single stop is taken as a repeating distance, not as one position.
    if (tabCount == 1) {
        int step = std::max(1, tabStops[0]);
        return tabOrigin + (relative / step + 1) * step;
    }
    // Takes the first stop beyond the position, so the stops must be in rising order. For 50 and
    // 100, a position of 50 goes to 100.
    for (int i = 0; i < tabCount; ++i)
        if (tabStops[i] > relative)
            return tabOrigin + tabStops[i];
    // Beyond the last stop a tab adds no space.
    return position;
}

// Drawing and measuring share this loop, so the tab stops are worked out the same way for both.
LONG tabbedText(DeviceContext& dc, int x, int y, std::string_view gbk, int tabCount,
                const INT* tabStops, int tabOrigin, bool draw)
{
    Font* font = currentFont(dc);
    int pen = x;
    size_t start = 0;
    UINT savedAlign = dc.state.textAlign;
    // Each piece must start at pen and hang from y, so the DC's own alignment is put aside until
    // the end.
    dc.state.textAlign = TA_LEFT | TA_TOP;
    // The test includes the end of the text, so empty text or a tab at the end still yields one
    // last empty piece; the break below ends the loop.
    while (start <= gbk.size()) {
        size_t tab = gbk.find('\t', start);
        std::string_view piece =
            gbk.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start);
        if (draw)
            pen += drawTextLine(dc, pen, y, piece, nullptr, nullptr);
        else
            pen += measureWidth(dc, *font, piece);
        if (tab == std::string_view::npos)
            break;
        pen = tabStopAfter(pen, tabCount, tabStops, tabOrigin, font->averageWidth);
        start = tab + 1;
    }
    dc.state.textAlign = savedAlign;
    // Width goes in the low word and height in the high word, 16 bits each.
    return MAKELONG(WORD(pen - x), WORD(font->ascent + font->descent));
}

} // namespace

LONG TabbedTextOut(HDC handle, int x, int y, LPCSTR text, int length, int tabCount,
                   const INT* tabStops, int tabOrigin)
{
    DeviceContext* dc = findDC(handle);
    if (!dc || length < 0 || !dc->target())
        return 0;
    return tabbedText(*dc, x, y, textOf(text, length), tabCount, tabStops, tabOrigin, true);
}

DWORD GetTabbedTextExtent(HDC handle, LPCSTR text, int length, int tabCount, const INT* tabStops)
{
    DeviceContext* dc = findDC(handle);
    if (!dc || length < 0)
        return 0;
    // The text starts at 0 with its tab origin at 0, so the stops count from the start of the
    // text. No target is demanded here, unlike in TabbedTextOut.
    return DWORD(tabbedText(*dc, 0, 0, textOf(text, length), tabCount, tabStops, 0, false));
}

namespace {

// DrawText of one kept line: false when the line does not fit a rectangle that wraps or
// shortens it (the full layout does that); else true with DrawText's answer in `height`.
bool drawKeptLine(DeviceContext& dc, const ShapedLine& kept, const Metrics& metrics, LPRECT rect,
                  UINT format, int& height)
{
    const int rectWidth = rect->right - rect->left;
    const bool wraps = (format & DT_WORDBREAK) && !(format & DT_SINGLELINE);
    // When just calculating, an ellipsis flag does not shorten the text, so the full width is
    // reported.
    const bool shortens = (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS)) &&
                          !(format & DT_CALCRECT) && rectWidth > 0;
    // The refusal comes before rect or height is changed, so the caller can try another way with
    // the same arguments.
    if ((wraps || shortens) && kept.width > std::max(1, rectWidth))
        return false;
    const int textHeight = metrics.height;
    height = textHeight;
    // Moves the right and bottom edges to fit the text and draws nothing; left and top stay.
    if (format & DT_CALCRECT) {
        rect->right = rect->left + kept.width;
        rect->bottom = rect->top + textHeight;
        return true;
    }
    const bool singleLine = (format & DT_SINGLELINE) != 0;
    int top = rect->top;
    // Vertical placement applies to single-line text. A text 16 high in a rectangle from 0 to 40
    // starts at 12.
    if (singleLine && (format & DT_VCENTER))
        top = rect->top + (rect->bottom - rect->top - textHeight) / 2;
    else if (singleLine && (format & DT_BOTTOM))
        top = rect->bottom - textHeight;
    cairo_t* cr = dc.cairo();
    // Answers true with height 0: the line was dealt with, and the caller should not go on to the
    // full layout.
    if (!cr) {
        height = 0;
        return true;
    }
    const int ox = dc.offsetX(), oy = dc.offsetY();
    CairoAccess access(dc.target());
    cairo_save(cr);
    // Set before the background band is filled, so that the band is clipped to the rectangle as
    // well.
    if (!(format & DT_NOCLIP)) {
        cairo_rectangle(cr, rect->left + ox, rect->top + oy, rectWidth, rect->bottom - rect->top);
        cairo_clip(cr);
    }
    int left = rect->left;
    if (format & DT_CENTER)
        left = rect->left + (rectWidth - kept.width) / 2;
    else if (format & DT_RIGHT)
        left = rect->right - kept.width;
    if (dc.state.backgroundMode == OPAQUE)
        fillBackground(dc, cr, left + ox, top + oy, left + kept.width + ox, top + textHeight + oy);
    setColourSource(cr, dc.state.textColour);
    showShapedLine(cr, kept, left + ox, top + metrics.ascent + oy);
    cairo_restore(cr);
    // For placed text the answer is the distance from the rectangle's top to the text's bottom: 12
    // + 16 = 28 in the example above.
    if (format & (DT_VCENTER | DT_BOTTOM))
        height = top - rect->top + textHeight;
    return true;
}

} // namespace

int DrawText(HDC handle, LPCSTR text, int length, LPRECT rect, UINT format)
{
    DeviceContext* dc = findDC(handle);
    if (!dc || !rect || !text)
        return 0;
    if (dc->mapped()) {
        RECT device = deviceRectNormalised(dc, *rect);
        int height = 0;
        {
            // The inner block ends device units before the rectangle is converted back, since
            // toLogical needs the mapping in force again.
            DeviceUnits units(dc);
            height = DrawText(handle, text, length, &device, format);
        }
        // The mapping can flip an axis, so the corners are sorted again. The returned height stays
        // in device units.
        if (format & DT_CALCRECT) {
            POINT a = dc->toLogical(device.left, device.top);
            POINT b = dc->toLogical(device.right, device.bottom);
            *rect = RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                         std::max(a.y, b.y)};
        }
        return height;
    }
    Font* font = currentFont(*dc);
    Metrics metrics = metricsOf(*font);
    // Prefixes go before measuring, so that the '&' characters take up no width.
    std::string gbk = (format & DT_NOPREFIX) ? std::string(textOf(text, length))
                                             : stripPrefixes(textOf(text, length));
    bool singleLine = (format & DT_SINGLELINE) != 0;
    // Single-line text loses its line breaks altogether, so "a\r\nb" is drawn as "ab".
    if (singleLine)
        std::erase_if(gbk, [](char c) { return c == '\r' || c == '\n'; });
    // Answers one line's height without drawing or touching the rectangle, even with DT_CALCRECT.
    if (format & DT_PREFIXONLY)
        return metrics.height;
    if (const ShapedLine* kept = keptLine(*dc, *font, gbk)) {
        int height = 0;
        if (drawKeptLine(*dc, *kept, metrics, rect, format, height))
            return height;
        // Too wide for a rectangle that shortens it on one line: drawn shortened, as kept.
        const bool wraps = (format & DT_WORDBREAK) && !singleLine;
        // A line to be wrapped skips this step, as it needs several lines and goes on to the full
        // layout.
        if (!wraps)
            if (const ShapedLine* shortened =
                    shortenedLine(*font, dc->state.characterExtra, gbk, rect->right - rect->left,
                                  (format & DT_PATH_ELLIPSIS) != 0))
                if (drawKeptLine(*dc, *shortened, metrics, rect, format, height))
                    return height;
    }
    std::string utf8 = gbkToUtf8(gbk);
    PangoLayout* layout = layoutFor(*dc, *font, utf8, !singleLine);
    if (!layout) {
        // No target to lay out on (a DC without a bitmap): answer one line.
        return metrics.height;
    }
    int rectWidth = rect->right - rect->left;
    bool wraps = (format & DT_WORDBREAK) && !singleLine;
    // The floor of 1 matters because a width of -1 would tell pango not to wrap at all. Pango
    // counts in units of 1/PANGO_SCALE of a pixel.
    if (wraps)
        pango_layout_set_width(layout, std::max(1, rectWidth) * PANGO_SCALE);
    if ((format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS)) &&
        !(format & DT_CALCRECT) && rectWidth > 0) {
        pango_layout_set_width(layout, rectWidth * PANGO_SCALE);
        pango_layout_set_ellipsize(layout, (format & DT_PATH_ELLIPSIS) ? PANGO_ELLIPSIZE_MIDDLE
                                                                       : PANGO_ELLIPSIZE_END);
        if (wraps)
            pango_layout_set_height(layout, -1);
    }
    // Empty text counts as one line high, while the loops below skip it.
    int lineCount = utf8.empty() ? 1 : pango_layout_get_line_count(layout);
    int lineHeight = metrics.height;
    int textHeight = lineCount * lineHeight;
    int widest = 0;
    for (int i = 0; i < lineCount && !utf8.empty(); ++i)
        widest = std::max(widest, lineWidth(pango_layout_get_line_readonly(layout, i)));

    if (format & DT_CALCRECT) {
        // Several wrapped lines keep the given width; one line gets its own width.
        if (!wraps || lineCount == 1)
            rect->right = rect->left + widest;
        rect->bottom = rect->top + textHeight;
        return textHeight;
    }
    int top = rect->top;
    if (singleLine && (format & DT_VCENTER))
        top = rect->top + (rect->bottom - rect->top - textHeight) / 2;
    else if (singleLine && (format & DT_BOTTOM))
        top = rect->bottom - textHeight;
    // The context is fetched after the DT_CALCRECT return, so measuring does not depend on it.
    cairo_t* cr = dc->cairo();
    if (!cr)
        return 0;
    int ox = dc->offsetX(), oy = dc->offsetY();
    CairoAccess access(dc->target());
    cairo_save(cr);
    if (!(format & DT_NOCLIP)) {
        cairo_rectangle(cr, rect->left + ox, rect->top + oy, rectWidth, rect->bottom - rect->top);
        cairo_clip(cr);
    }
    for (int i = 0; i < lineCount && !utf8.empty(); ++i) {
        PangoLayoutLine* line = pango_layout_get_line_readonly(layout, i);
        int width = lineWidth(line);
        int left = rect->left;
        if (format & DT_CENTER)
            left = rect->left + (rectWidth - width) / 2;
        else if (format & DT_RIGHT)
            left = rect->right - width;
        // Lines are spaced by the font's cell height and not by pango's own line spacing, so the
        // drawn block matches the height that DT_CALCRECT reports.
        int lineTop = top + i * lineHeight;
        if (dc->state.backgroundMode == OPAQUE)
            fillBackground(*dc, cr, left + ox, lineTop + oy, left + width + ox,
                           lineTop + lineHeight + oy);
        showLine(*dc, cr, line, left + ox, lineTop + metrics.ascent + oy);
    }
    cairo_restore(cr);
    // Same answer as in drawKeptLine, so the result does not depend on which route drew the text.
    if (format & (DT_VCENTER | DT_BOTTOM))
        return top - rect->top + textHeight;
    return textHeight;
}

int DrawTextEx(HDC dc, LPSTR text, int length, LPRECT rect, UINT format, DRAWTEXTPARAMS* params)
{
    if (!rect)
        return 0;
    if (!params)
        return DrawText(dc, text, length, rect, format);
    // The margins are taken off a copy, so the caller's rectangle stays as it was unless
    // DT_CALCRECT asks for a result.
    RECT inner = *rect;
    inner.left += params->iLeftMargin;
    inner.right -= params->iRightMargin;
    int height = DrawText(dc, text, length, &inner, format);
    if (format & DT_CALCRECT) {
        // The right margin is added back and the left edge was not moved. With left = 10, margins
        // of 4 and 6 and text 50 wide, inner runs from 14 to 64 and the result is 10 to 70.
        rect->right = inner.right + params->iRightMargin;
        rect->bottom = inner.bottom;
    }
    // Reports the full length in bytes, whether or not the whole text fitted the rectangle.
    params->uiLengthDrawn = UINT(text ? (length < 0 ? int(std::strlen(text)) : length) : 0);
    return height;
}
