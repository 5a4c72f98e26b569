/*
 * Fills a LOGFONT from a few plain arguments and hands it to GDI. The three public creators differ
 * in what they let the caller choose, and each goes through createFont, which supplies the default
 * face when none is named.
 */
#include "util/TextFonts.h"

#include "platform/wingdi.h"

#include <cstring>

namespace {

constexpr const char* kDefaultFace = "宋体";

HFONT createFont(const char* face, int height, bool bold, bool italic, bool underline,
                 BYTE outPrecision, BYTE pitchAndFamily, BYTE charSet)
{
    LOGFONT font;
    const bool fallback = !face || !*face;
    // A negative height asks GDI for character height rather than cell height. Without a face
    // name, the caller's height and bold are ignored: 16 and normal weight apply.
    font.lfHeight = -(fallback ? 16 : height);
    font.lfWeight = fallback ? FW_NORMAL : (bold ? FW_BOLD : FW_NORMAL);
    font.lfItalic = italic ? 1 : 0;
    font.lfUnderline = underline ? 1 : 0;
    font.lfCharSet = charSet;
    font.lfOutPrecision = outPrecision;
    font.lfPitchAndFamily = pitchAndFamily;
    std::strncpy(font.lfFaceName, fallback ? kDefaultFace : face, LF_FACESIZE - 1);
    // strncpy writes no terminator when the name fills the field.
    font.lfFaceName[LF_FACESIZE - 1] = '\0';
    return CreateFontIndirect(&font);
}

} // namespace

HFONT CreateTextFont(const char* face, int height, int weightKind, int italic)
{
    return createFont(face, height, weightKind == 2, italic != 0, false, 0, FF_SWISS,
                      DEFAULT_CHARSET);
}

HFONT CreateTextFontEx(const char* face, int height, int weightKind, int italic,
                       int outPrecision, int pitchAndFamily, int charSet)
{
    return createFont(face, height, weightKind == 2, italic != 0, false,
                      static_cast<BYTE>(outPrecision), static_cast<BYTE>(pitchAndFamily),
                      static_cast<BYTE>(charSet));
}

HFONT CreateChartFont(const char* face, int height, int style)
{
    // Without a face, italic and underline go too; CreateTextFont would keep its italic.
    if (!face || !*face) style = 0;
    return createFont(face, height, style & 0x2, style & 0x4, style & 0x8, 0, FF_SWISS,
                      DEFAULT_CHARSET);
}
