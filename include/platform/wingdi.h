// Device contexts and drawing objects of the platform layer: pens, brushes, fonts, bitmaps,
// regions, clipping, text and the blending and gradient calls, in the shapes the windowed
// code is written against. Drawing is pixel-exact and not anti-aliased; text is GBK.
#pragma once

#include "platform/wintypes.h"

// Stock objects.
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
// Index 9 is skipped here and 15 further down, so the set is sparse: a table indexed directly up
// to DC_PEN needs 20 slots, two of them with no name here.
constexpr int OEM_FIXED_FONT = 10;
constexpr int ANSI_FIXED_FONT = 11;
constexpr int ANSI_VAR_FONT = 12;
constexpr int SYSTEM_FONT = 13;
constexpr int DEVICE_DEFAULT_FONT = 14;
constexpr int SYSTEM_FIXED_FONT = 16;
constexpr int DEFAULT_GUI_FONT = 17;
constexpr int DC_BRUSH = 18;
constexpr int DC_PEN = 19;

// Object kinds answered by GetObjectType.
constexpr DWORD OBJ_PEN = 1;
constexpr DWORD OBJ_BRUSH = 2;
constexpr DWORD OBJ_DC = 3;
constexpr DWORD OBJ_FONT = 6;
constexpr DWORD OBJ_BITMAP = 7;
constexpr DWORD OBJ_REGION = 8;
constexpr DWORD OBJ_MEMDC = 10;
constexpr DWORD OBJ_EXTPEN = 11;

// Pens.
constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_DASHDOT = 3;
constexpr int PS_DASHDOTDOT = 4;
constexpr int PS_NULL = 5;
constexpr int PS_INSIDEFRAME = 6;
// A pen style packs three masked fields plus a type bit. PS_GEOMETRIC | PS_JOIN_MITER |
// PS_ENDCAP_FLAT | PS_DASH is 0x00012201; the masks give back 0x1 for the dash, 0x200 for the cap
// and 0x2000 for the join.
constexpr int PS_STYLE_MASK = 0x0000000F;
// Zero, like PS_JOIN_ROUND and PS_COSMETIC, so a bit test can never find it. Mask the field first
// and compare the result for equality.
constexpr int PS_ENDCAP_ROUND = 0x00000000;
constexpr int PS_ENDCAP_SQUARE = 0x00000100;
constexpr int PS_ENDCAP_FLAT = 0x00000200;
constexpr int PS_ENDCAP_MASK = 0x00000F00;
constexpr int PS_JOIN_ROUND = 0x00000000;
constexpr int PS_JOIN_BEVEL = 0x00001000;
constexpr int PS_JOIN_MITER = 0x00002000;
constexpr int PS_JOIN_MASK = 0x0000F000;
constexpr int PS_COSMETIC = 0x00000000;
constexpr int PS_GEOMETRIC = 0x00010000;

// Brushes.
constexpr UINT BS_SOLID = 0;
constexpr UINT BS_NULL = 1;
// Same value as BS_NULL, so a switch may list only one of the two; a second case label would not
// compile.
constexpr UINT BS_HOLLOW = BS_NULL;
constexpr UINT BS_HATCHED = 2;
constexpr UINT BS_PATTERN = 3;
constexpr int HS_HORIZONTAL = 0;
constexpr int HS_VERTICAL = 1;
constexpr int HS_FDIAGONAL = 2;
constexpr int HS_BDIAGONAL = 3;
constexpr int HS_CROSS = 4;
constexpr int HS_DIAGCROSS = 5;

struct LOGPEN {
    UINT lopnStyle = 0;
    // A POINT although a pen has one width: by GDI convention x carries the width and y is
    // ignored.
    POINT lopnWidth;
    COLORREF lopnColor = 0;
};
struct LOGBRUSH {
    UINT lbStyle = 0;
    COLORREF lbColor = 0;
    // Pointer-sized because its meaning follows lbStyle: an HS_ value for BS_HATCHED, a bitmap
    // handle for BS_PATTERN. Left at 0 with BS_HATCHED it means HS_HORIZONTAL, not "no hatch".
    ULONG_PTR lbHatch = 0;
};

// Fonts.
constexpr int LF_FACESIZE = 32;
constexpr int FW_DONTCARE = 0;
constexpr int FW_THIN = 100;
constexpr int FW_LIGHT = 300;
constexpr int FW_NORMAL = 400;
constexpr int FW_MEDIUM = 500;
constexpr int FW_SEMIBOLD = 600;
constexpr int FW_BOLD = 700;
constexpr int FW_HEAVY = 900;
constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE GB2312_CHARSET = 134;
constexpr BYTE CHINESEBIG5_CHARSET = 136;
constexpr BYTE OUT_DEFAULT_PRECIS = 0;
constexpr BYTE OUT_TT_PRECIS = 4;
constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
constexpr BYTE DEFAULT_QUALITY = 0;
constexpr BYTE NONANTIALIASED_QUALITY = 3;
constexpr BYTE ANTIALIASED_QUALITY = 4;
constexpr BYTE CLEARTYPE_QUALITY = 5;
constexpr BYTE DEFAULT_PITCH = 0;
constexpr BYTE FIXED_PITCH = 1;
constexpr BYTE VARIABLE_PITCH = 2;
constexpr BYTE FF_DONTCARE = 0x00;
constexpr BYTE FF_ROMAN = 0x10;
constexpr BYTE FF_SWISS = 0x20;
constexpr BYTE FF_MODERN = 0x30;

struct LOGFONT {
    // The sign matters in GDI: a negative height asks for the character height, a positive one for
    // the whole cell including internal leading, and 0 for a default size.
    LONG lfHeight = 0;
    LONG lfWidth = 0;
    LONG lfEscapement = 0;
    LONG lfOrientation = 0;
    LONG lfWeight = 0;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    // The default 0 is ANSI_CHARSET, not DEFAULT_CHARSET, which is 1. Code that wants Chinese
    // glyphs has to set GB2312_CHARSET itself.
    BYTE lfCharSet = 0;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    // Pitch sits in the low two bits and family in the high nibble: FIXED_PITCH | FF_MODERN is
    // 0x31.
    BYTE lfPitchAndFamily = 0;
    // The 32 bytes include the terminator. A GBK Chinese character takes two bytes, so at most 15
    // of them fit, and a longer name must not be cut between the two halves of a character.
    CHAR lfFaceName[LF_FACESIZE] = {};
};
typedef LOGFONT* LPLOGFONT;

struct TEXTMETRIC {
    LONG tmHeight = 0;
    LONG tmAscent = 0;
    LONG tmDescent = 0;
    LONG tmInternalLeading = 0;
    LONG tmExternalLeading = 0;
    LONG tmAveCharWidth = 0;
    LONG tmMaxCharWidth = 0;
    LONG tmWeight = 0;
    LONG tmOverhang = 0;
    LONG tmDigitizedAspectX = 96;
    LONG tmDigitizedAspectY = 96;
    // This and the three fields after it hold one byte each, so they can describe single-byte
    // characters only, not a two-byte GBK character.
    BYTE tmFirstChar = 0x20;
    BYTE tmLastChar = 0xFF;
    BYTE tmDefaultChar = 0x1F;
    BYTE tmBreakChar = 0x20;
    BYTE tmItalic = 0;
    BYTE tmUnderlined = 0;
    BYTE tmStruckOut = 0;
    BYTE tmPitchAndFamily = 0;
    BYTE tmCharSet = 0;
};
typedef TEXTMETRIC* LPTEXTMETRIC;

// Bitmaps.
struct BITMAP {
    LONG bmType = 0;
    LONG bmWidth = 0;
    LONG bmHeight = 0;
    // Bytes from one row to the next, padding included. Step through rows with this and not with
    // width times pixel size: 5 pixels of 24 bits use 15 bytes, but a DIB row takes 16.
    LONG bmWidthBytes = 0;
    WORD bmPlanes = 1;
    WORD bmBitsPixel = 0;
    LPVOID bmBits = nullptr;
};
struct BITMAPINFOHEADER {
    // Sum of the fields: three of 4 bytes, two of 2 and six of 4. Zeroing the structure with
    // memset after declaring it wipes this and biPlanes, so both must then be set again.
    DWORD biSize = 40;
    LONG biWidth = 0;
    // In the DIB format a positive height means the bottom row is stored first, a negative one
    // that the top row is. Take the absolute value before computing sizes.
    LONG biHeight = 0;
    WORD biPlanes = 1;
    WORD biBitCount = 0;
    DWORD biCompression = 0;
    // May stay 0 for BI_RGB, where the size follows from the header. A row is (width * bits + 31)
    // / 32 * 4 bytes: 5 pixels of 24 bits give 151 / 32 * 4 = 16.
    DWORD biSizeImage = 0;
    LONG biXPelsPerMeter = 0;
    LONG biYPelsPerMeter = 0;
    DWORD biClrUsed = 0;
    DWORD biClrImportant = 0;
};
// Blue comes first in memory, whereas a COLORREF keeps red in its lowest byte, so copying one over
// the other swaps red and blue.
struct RGBQUAD {
    BYTE rgbBlue = 0;
    BYTE rgbGreen = 0;
    BYTE rgbRed = 0;
    BYTE rgbReserved = 0;
};
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    // Stands for a table of varying length. With 256 colours the caller must allocate 40 + 256 * 4
    // = 1064 bytes; a plain BITMAPINFO has room for one entry.
    RGBQUAD bmiColors[1];
};
struct DIBSECTION {
    // Kept first, so a buffer filled as a DIBSECTION can also be read as a BITMAP from the same
    // address.
    BITMAP dsBm;
    BITMAPINFOHEADER dsBmih;
    // Red, green and blue masks in that order, for BI_BITFIELDS; 16-bit 5-6-5 pixels use 0xF800,
    // 0x07E0 and 0x001F.
    DWORD dsBitfields[3] = {};
    HANDLE dshSection = nullptr;
    DWORD dsOffset = 0;
};
constexpr DWORD BI_RGB = 0;
constexpr DWORD BI_RLE8 = 1;
constexpr DWORD BI_RLE4 = 2;
constexpr DWORD BI_BITFIELDS = 3;
constexpr UINT DIB_RGB_COLORS = 0;

// Raster operations.
constexpr DWORD SRCCOPY = 0x00CC0020;
// Bits 16 to 23 are the truth table of the operation. Taking pattern as 0xF0, source as 0xCC and
// destination as 0xAA, source OR destination is 0xEE here, AND gives 0x88 and XOR gives 0x66.
constexpr DWORD SRCPAINT = 0x00EE0086;
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD SRCERASE = 0x00440328;
constexpr DWORD NOTSRCCOPY = 0x00330008;
constexpr DWORD NOTSRCERASE = 0x001100A6;
constexpr DWORD MERGECOPY = 0x00C000CA;
constexpr DWORD MERGEPAINT = 0x00BB0226;
constexpr DWORD PATCOPY = 0x00F00021;
// Combines pattern, inverted source and destination: 0xF0 | 0x33 | 0xAA = 0xFB. It needs a source,
// unlike PATCOPY and PATINVERT, so it does not suit PatBlt, which takes none.
constexpr DWORD PATPAINT = 0x00FB0A09;
constexpr DWORD PATINVERT = 0x005A0049;
constexpr DWORD DSTINVERT = 0x00550009;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;
// This and CAPTUREBLT are flags above the truth-table byte. SRCCOPY | CAPTUREBLT is 0x40CC0020,
// which no longer equals SRCCOPY, so mask them off before comparing.
constexpr DWORD NOMIRRORBITMAP = 0x80000000;
constexpr DWORD CAPTUREBLT = 0x40000000;

// Each mode is one more than a four-bit truth table with pen as 0xC and destination as 0xA.
// R2_XORPEN is (0xC ^ 0xA) + 1 = 7 and R2_COPYPEN is 0xC + 1 = 13, so 0 is not a mode.
constexpr int R2_BLACK = 1;
constexpr int R2_NOTMERGEPEN = 2;
constexpr int R2_MASKNOTPEN = 3;
constexpr int R2_NOTCOPYPEN = 4;
constexpr int R2_MASKPENNOT = 5;
constexpr int R2_NOT = 6;
constexpr int R2_XORPEN = 7;
constexpr int R2_NOTMASKPEN = 8;
constexpr int R2_MASKPEN = 9;
constexpr int R2_NOTXORPEN = 10;
constexpr int R2_NOP = 11;
constexpr int R2_MERGENOTPEN = 12;
constexpr int R2_COPYPEN = 13;
constexpr int R2_MERGEPENNOT = 14;
constexpr int R2_MERGEPEN = 15;
constexpr int R2_WHITE = 16;

// Modes of the DC.
constexpr int TRANSPARENT = 1;
// The groups below reuse the same small numbers as plain int: OPAQUE, WHITEONBLACK, WINDING and
// MM_LOMETRIC are all 2. The compiler cannot notice a constant passed to the wrong setter.
constexpr int OPAQUE = 2;
constexpr int BLACKONWHITE = 1;
constexpr int WHITEONBLACK = 2;
constexpr int COLORONCOLOR = 3;
constexpr int HALFTONE = 4;
constexpr int ALTERNATE = 1;
constexpr int WINDING = 2;
constexpr int MM_TEXT = 1;
// Units are 0.1 mm, so an inch is 254 units over 96 pixels. With y pointing up, a point 96 pixels
// below the origin has y = -254.
constexpr int MM_LOMETRIC = 2;
constexpr int MM_HIMETRIC = 3;
constexpr int MM_LOENGLISH = 4;
constexpr int MM_HIENGLISH = 5;
constexpr int MM_TWIPS = 6;
constexpr int MM_ISOTROPIC = 7;
constexpr int MM_ANISOTROPIC = 8;
constexpr int AD_COUNTERCLOCKWISE = 1;
constexpr int AD_CLOCKWISE = 2;
constexpr int GM_COMPATIBLE = 1;
constexpr int GM_ADVANCED = 2;
// Cannot be mistaken for a colour, since an RGB COLORREF has a zero top byte. White is 0x00FFFFFF.
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// Text alignment and output options.
constexpr UINT TA_NOUPDATECP = 0;
constexpr UINT TA_UPDATECP = 1;
constexpr UINT TA_LEFT = 0;
constexpr UINT TA_RIGHT = 2;
// Contains the TA_RIGHT bit, so align & TA_RIGHT is also true for centred text. Compare align &
// TA_CENTER with the wanted value instead; TA_BASELINE contains TA_BOTTOM in the same way.
constexpr UINT TA_CENTER = 6;
constexpr UINT TA_TOP = 0;
constexpr UINT TA_BOTTOM = 8;
constexpr UINT TA_BASELINE = 24;
// All bits set, because 0 is a valid alignment (left, top, no position update). Check for it
// before testing single flags, as every flag appears set in it.
constexpr UINT GDI_ERROR = 0xFFFFFFFF;
constexpr UINT ETO_OPAQUE = 0x0002;
constexpr UINT ETO_CLIPPED = 0x0004;

// DrawText formats.
constexpr UINT DT_TOP = 0x00000000;
constexpr UINT DT_LEFT = 0x00000000;
constexpr UINT DT_CENTER = 0x00000001;
constexpr UINT DT_RIGHT = 0x00000002;
constexpr UINT DT_VCENTER = 0x00000004;
constexpr UINT DT_BOTTOM = 0x00000008;
constexpr UINT DT_WORDBREAK = 0x00000010;
constexpr UINT DT_SINGLELINE = 0x00000020;
constexpr UINT DT_EXPANDTABS = 0x00000040;
// In GDI's DrawText this flag makes bits 8 to 15 of the format a tab length, the very bits used by
// DT_NOCLIP up to DT_END_ELLIPSIS. DrawTextEx avoids the clash by passing iTabLength.
constexpr UINT DT_TABSTOP = 0x00000080;
constexpr UINT DT_NOCLIP = 0x00000100;
constexpr UINT DT_EXTERNALLEADING = 0x00000200;
// Measures instead of drawing and writes the extent back, which is one reason the rectangle is
// passed as a writable LPRECT.
constexpr UINT DT_CALCRECT = 0x00000400;
constexpr UINT DT_NOPREFIX = 0x00000800;
constexpr UINT DT_INTERNAL = 0x00001000;
constexpr UINT DT_EDITCONTROL = 0x00002000;
constexpr UINT DT_PATH_ELLIPSIS = 0x00004000;
constexpr UINT DT_END_ELLIPSIS = 0x00008000;
// Needs a writable buffer, hence LPSTR in DrawTextEx but LPCSTR in DrawText; a string literal must
// not be passed with it.
constexpr UINT DT_MODIFYSTRING = 0x00010000;
constexpr UINT DT_RTLREADING = 0x00020000;
constexpr UINT DT_WORD_ELLIPSIS = 0x00040000;
constexpr UINT DT_NOFULLWIDTHCHARBREAK = 0x00080000;
constexpr UINT DT_HIDEPREFIX = 0x00100000;
constexpr UINT DT_PREFIXONLY = 0x00200000;
struct DRAWTEXTPARAMS {
    UINT cbSize = sizeof(DRAWTEXTPARAMS);
    int iTabLength = 0;
    int iLeftMargin = 0;
    int iRightMargin = 0;
    UINT uiLengthDrawn = 0;
};

// Regions.
constexpr int ERROR = 0;
// An empty region is a success and differs from ERROR, so a plain truth test on a result tells
// failure from success, not empty from filled.
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;
// For spans 0-10 and 5-15, AND leaves 5-10, OR 0-15, XOR 0-5 and 10-15, and DIFF 0-5. DIFF depends
// on the operand order, and COPY takes the first operand alone.
constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;
constexpr DWORD RDH_RECTANGLES = 1;
struct RGNDATAHEADER {
    // Four 4-byte fields and a 16-byte RECT. The rectangles in RGNDATA start right after it.
    DWORD dwSize = 32;
    DWORD iType = RDH_RECTANGLES;
    DWORD nCount = 0;
    DWORD nRgnSize = 0;
    RECT rcBound;
};
struct RGNDATA {
    RGNDATAHEADER rdh;
    // Start of nCount RECTs, not one char. Three rectangles need 32 + 3 * 16 = 80 bytes, so
    // allocate by count and never by sizeof(RGNDATA).
    char Buffer[1];
};

// Blending and gradients.
constexpr BYTE AC_SRC_OVER = 0x00;
constexpr BYTE AC_SRC_ALPHA = 0x01;
struct BLENDFUNCTION {
    BYTE BlendOp = AC_SRC_OVER;
    BYTE BlendFlags = 0;
    // With the defaults the source is drawn fully opaque, and any alpha in its pixels is ignored
    // until AlphaFormat is AC_SRC_ALPHA.
    BYTE SourceConstantAlpha = 255;
    // AC_SRC_ALPHA expects premultiplied colours: red 200 at alpha 128 must be stored as about
    // 100. Unmultiplied pixels come out too bright.
    BYTE AlphaFormat = 0;
};
typedef USHORT COLOR16;
struct TRIVERTEX {
    LONG x = 0;
    LONG y = 0;
    // Channels are 16 bits wide, so an 8-bit value goes in the high byte: 0x80 becomes 0x8000.
    // Storing 0xFF unshifted gives almost black.
    COLOR16 Red = 0;
    COLOR16 Green = 0;
    COLOR16 Blue = 0;
    COLOR16 Alpha = 0;
};
struct GRADIENT_RECT {
    // An index into the vertex array given to GradientFill, not a coordinate, so it must be below
    // vertexCount. The triangle's members work the same way.
    ULONG UpperLeft = 0;
    ULONG LowerRight = 0;
};
struct GRADIENT_TRIANGLE {
    ULONG Vertex1 = 0;
    ULONG Vertex2 = 0;
    ULONG Vertex3 = 0;
};
constexpr ULONG GRADIENT_FILL_RECT_H = 0x00000000;
constexpr ULONG GRADIENT_FILL_RECT_V = 0x00000001;
constexpr ULONG GRADIENT_FILL_TRIANGLE = 0x00000002;

// Device capabilities answered for the headless screen.
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int NUMCOLORS = 24;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;

// Objects.
HGDIOBJ GetStockObject(int index);
// Returns the object it replaces. Keep that and select it back before deleting the new one, since
// an object must not be deleted while a DC still uses it.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
BOOL DeleteObject(HGDIOBJ object);
DWORD GetObjectType(HGDIOBJ object);
int GetObject(HGDIOBJ object, int size, LPVOID buffer);
HGDIOBJ GetCurrentObject(HDC dc, UINT kind);
HPEN CreatePen(int style, int width, COLORREF colour);
HPEN CreatePenIndirect(const LOGPEN* pen);
HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount,
                  const DWORD* styles);
HBRUSH CreateSolidBrush(COLORREF colour);
HBRUSH CreateHatchBrush(int hatch, COLORREF colour);
HBRUSH CreatePatternBrush(HBITMAP bitmap);
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
// Parameters follow the LOGFONT fields in order. Those from italic to pitchAndFamily are DWORD
// here but single bytes there, so only values up to 255 carry over.
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                 DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCSTR faceName);
HFONT CreateFontIndirect(const LOGFONT* font);
// Takes effect in drawing only while the DC_BRUSH stock object is in use, and returns the former
// colour so it can be put back.
COLORREF SetDCBrushColor(HDC dc, COLORREF colour);
COLORREF SetDCPenColor(HDC dc, COLORREF colour);
COLORREF GetDCBrushColor(HDC dc);
COLORREF GetDCPenColor(HDC dc);

// Device contexts.
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
int SaveDC(HDC dc);
// Takes the number SaveDC returned, or a negative count back from the top, -1 being the latest
// save. States saved after the restored one are dropped.
BOOL RestoreDC(HDC dc, int savedState);
int GetDeviceCaps(HDC dc, int index);
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// A DC of a device: only "DISPLAY", whose picture is what the screen shows at this call (read
// from the display when one is shown, else the top-level windows composed). Null otherwise.
HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* mode);
// GDI pads these rows to 2 bytes, while DIB rows are padded to 4: 10 pixels of 1 bit take 2 bytes
// here and 4 in a DIB.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
// The pointer stored through bits is the bitmap's own pixel memory when no section is given. It
// ends with DeleteObject and must not be freed separately.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset);
int GetDIBits(HDC dc, HBITMAP bitmap, UINT startScan, UINT scanCount, LPVOID bits, BITMAPINFO* info,
              UINT usage);
int SetDIBits(HDC dc, HBITMAP bitmap, UINT startScan, UINT scanCount, const void* bits,
              const BITMAPINFO* info, UINT usage);
int StretchDIBits(HDC dc, int x, int y, int width, int height, int sourceX, int sourceY,
                  int sourceWidth, int sourceHeight, const void* bits, const BITMAPINFO* info,
                  UINT usage, DWORD rop);
int SetDIBitsToDevice(HDC dc, int x, int y, DWORD width, DWORD height, int sourceX, int sourceY,
                      UINT startScan, UINT scanCount, const void* bits, const BITMAPINFO* info,
                      UINT usage);
BOOL GetBitmapDimensionEx(HBITMAP bitmap, LPSIZE size);

// Attributes.
COLORREF SetTextColor(HDC dc, COLORREF colour);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF colour);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
int SetROP2(HDC dc, int mode);
int GetROP2(HDC dc);
int SetStretchBltMode(HDC dc, int mode);
int GetStretchBltMode(HDC dc);
int SetPolyFillMode(HDC dc, int mode);
int GetPolyFillMode(HDC dc);
UINT SetTextAlign(HDC dc, UINT align);
UINT GetTextAlign(HDC dc);
int SetTextCharacterExtra(HDC dc, int extra);
int GetTextCharacterExtra(HDC dc);
int SetArcDirection(HDC dc, int direction);
int GetArcDirection(HDC dc);
int SetMapMode(HDC dc, int mode);
int GetMapMode(HDC dc);
int SetGraphicsMode(HDC dc, int mode);
BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT previous);
BOOL GetViewportOrgEx(HDC dc, LPPOINT origin);
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, LPPOINT previous);
// The window origin is subtracted and the viewport origin added. In MM_TEXT, with window origin 10
// and viewport origin 100, logical 30 lands on device 30 - 10 + 100 = 120.
BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT previous);
BOOL GetWindowOrgEx(HDC dc, LPPOINT origin);
BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, LPPOINT previous);
BOOL SetBrushOrgEx(HDC dc, int x, int y, LPPOINT previous);
// Extents: honoured in MM_ISOTROPIC and MM_ANISOTROPIC (the fixed modes have their own, the
// window extent a 96-pixel inch in the mode's units, y pointing up); MM_TEXT ignores them.
// Blits, fills, rectangles, clip rectangles and text positions follow the mapping; lines,
// curves, pen widths and font sizes are drawn in device units at the mapped position only.
BOOL SetViewportExtEx(HDC dc, int x, int y, LPSIZE previous);
BOOL GetViewportExtEx(HDC dc, LPSIZE extent);
BOOL SetWindowExtEx(HDC dc, int x, int y, LPSIZE previous);
BOOL GetWindowExtEx(HDC dc, LPSIZE extent);
// Multiplies before dividing: extent 100 with 3 over 2 becomes 150. The denominators must not be
// zero.
BOOL ScaleViewportExtEx(HDC dc, int xNumerator, int xDenominator, int yNumerator,
                        int yDenominator, LPSIZE previous);
BOOL ScaleWindowExtEx(HDC dc, int xNumerator, int xDenominator, int yNumerator, int yDenominator,
                      LPSIZE previous);
BOOL LPtoDP(HDC dc, LPPOINT points, int count);
BOOL DPtoLP(HDC dc, LPPOINT points, int count);

// Lines and shapes.
BOOL MoveToEx(HDC dc, int x, int y, LPPOINT previous);
// Starts at the current position, leaves the end pixel undrawn and moves the position there, so
// chained calls do not draw a joint twice. Polyline neither uses nor moves that position;
// PolylineTo does both.
BOOL LineTo(HDC dc, int x, int y);
BOOL GetCurrentPositionEx(HDC dc, LPPOINT point);
BOOL Polyline(HDC dc, const POINT* points, int count);
BOOL PolylineTo(HDC dc, const POINT* points, int count);
BOOL PolyPolyline(HDC dc, const POINT* points, const DWORD* counts, DWORD polylineCount);
BOOL Polygon(HDC dc, const POINT* points, int count);
BOOL PolyPolygon(HDC dc, const POINT* points, const INT* counts, int polygonCount);
// Needs 3n + 1 points, as each curve starts where the last ended: 7 points make two curves.
BOOL PolyBezier(HDC dc, const POINT* points, DWORD count);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
// The start and end points need not lie on the curve; only their directions from the centre count.
// SetArcDirection decides which way round the arc runs.
BOOL Arc(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
         int yEnd);
BOOL Pie(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
         int yEnd);
BOOL Chord(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
           int yEnd);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour);
BOOL SetPixelV(HDC dc, int x, int y, COLORREF colour);
COLORREF GetPixel(HDC dc, int x, int y);
// Right and bottom are exclusive: a rectangle from 0 to 10 covers pixels 0 to 9, so neighbours
// sharing an edge do not overlap.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL InvertRect(HDC dc, const RECT* rect);
// Drawn by XOR, so a second call with the same rectangle removes it. Calls must stay paired, with
// nothing painted over it in between.
BOOL DrawFocusRect(HDC dc, const RECT* rect);
BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush);
BOOL FrameRgn(HDC dc, HRGN region, HBRUSH brush, int width, int height);
BOOL PaintRgn(HDC dc, HRGN region);
BOOL InvertRgn(HDC dc, HRGN region);

// Blits, blending and gradients.
BOOL BitBlt(HDC dc, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
            DWORD rop);
BOOL StretchBlt(HDC dc, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, DWORD rop);
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
BOOL TransparentBlt(HDC dc, int x, int y, int width, int height, HDC source, int sourceX,
                    int sourceY, int sourceWidth, int sourceHeight, UINT transparentColour);
BOOL AlphaBlend(HDC dc, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, BLENDFUNCTION blend);
// The mode decides how meshes is read: GRADIENT_RECT entries for the two rectangle modes,
// GRADIENT_TRIANGLE for the triangle mode. Through void* a mismatch compiles unnoticed.
BOOL GradientFill(HDC dc, TRIVERTEX* vertices, ULONG vertexCount, void* meshes, ULONG meshCount,
                  ULONG mode);

// Text.
BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int length);
BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT length,
                const INT* advances);
LONG TabbedTextOut(HDC dc, int x, int y, LPCSTR text, int length, int tabCount, const INT* tabStops,
                   int tabOrigin);
int DrawText(HDC dc, LPCSTR text, int length, LPRECT rect, UINT format);
int DrawTextEx(HDC dc, LPSTR text, int length, LPRECT rect, UINT format, DRAWTEXTPARAMS* params);
// Length counts bytes, not characters: two Chinese characters and one Latin letter in GBK make 5.
BOOL GetTextExtentPoint32(HDC dc, LPCSTR text, int length, LPSIZE size);
BOOL GetTextExtentPoint(HDC dc, LPCSTR text, int length, LPSIZE size);
BOOL GetTextExtentExPoint(HDC dc, LPCSTR text, int length, int maxExtent, LPINT fitCount,
                          LPINT partialExtents, LPSIZE size);
// Packs width in the low word and height in the high word: 0x00100064 is 100 wide and 16 high.
DWORD GetTabbedTextExtent(HDC dc, LPCSTR text, int length, int tabCount, const INT* tabStops);
BOOL GetTextMetrics(HDC dc, LPTEXTMETRIC metrics);
int GetTextFace(HDC dc, int capacity, LPSTR faceName);
// Both ends are included, so widths needs last - first + 1 entries; 0x41 to 0x43 fills three.
BOOL GetCharWidth32(HDC dc, UINT first, UINT last, LPINT widths);

// Three-dimensional edges in the system colours.
constexpr UINT BDR_RAISEDOUTER = 0x0001;
constexpr UINT BDR_SUNKENOUTER = 0x0002;
constexpr UINT BDR_RAISEDINNER = 0x0004;
constexpr UINT BDR_SUNKENINNER = 0x0008;
// Each edge joins one outer and one inner border. Raised is 0x5 and sunken 0xA, while etched (0x6)
// and bump (0x9) mix the two.
constexpr UINT EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
constexpr UINT EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
constexpr UINT EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
constexpr UINT EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;
constexpr UINT BF_LEFT = 0x0001;
constexpr UINT BF_TOP = 0x0002;
constexpr UINT BF_RIGHT = 0x0004;
constexpr UINT BF_BOTTOM = 0x0008;
constexpr UINT BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;
constexpr UINT BF_MIDDLE = 0x0800;
constexpr UINT BF_SOFT = 0x1000;
// Shrinks the caller's rectangle to the area inside the edge, which is why DrawEdge takes a
// writable one.
constexpr UINT BF_ADJUST = 0x2000;
constexpr UINT BF_FLAT = 0x4000;
constexpr UINT BF_MONO = 0x8000;
BOOL DrawEdge(HDC dc, LPRECT rect, UINT edge, UINT flags);

// Regions and clipping (region coordinates are device coordinates).
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int width, int height);
HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
HRGN CreateEllipticRgnIndirect(const RECT* rect);
HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode);
HRGN CreatePolyPolygonRgn(const POINT* points, const INT* counts, int polygonCount, int fillMode);
HRGN ExtCreateRegion(const void* transform, DWORD size, const RGNDATA* data);
// Call first with null data to get the byte count, then again with a buffer of that size, as the
// number of rectangles varies.
DWORD GetRegionData(HRGN region, DWORD size, RGNDATA* data);
// The destination must already be a valid region; its contents are replaced, and it may be one of
// the operands.
int CombineRgn(HRGN destination, HRGN first, HRGN second, int mode);
BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom);
int OffsetRgn(HRGN region, int dx, int dy);
int GetRgnBox(HRGN region, LPRECT box);
BOOL PtInRegion(HRGN region, int x, int y);
BOOL RectInRegion(HRGN region, const RECT* rect);
BOOL EqualRgn(HRGN first, HRGN second);
// The DC keeps a copy, so the caller still owns the region and must delete it. A null region
// removes the clipping.
int SelectClipRgn(HDC dc, HRGN region);
int ExtSelectClipRgn(HDC dc, HRGN region, int mode);
// Takes logical coordinates, unlike a region. With a viewport origin of x = 100 in MM_TEXT, left =
// 0 clips at device column 100, while a region starting at 0 clips at column 0.
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
int OffsetClipRgn(HDC dc, int dx, int dy);
int GetClipBox(HDC dc, LPRECT rect);
// Its result is not a region kind: 1 means a clip region was copied into the given, already
// created region, 0 that there is none, and -1 an error.
int GetClipRgn(HDC dc, HRGN region);
BOOL PtVisible(HDC dc, int x, int y);
BOOL RectVisible(HDC dc, const RECT* rect);

// Rectangle helpers.
BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom);
BOOL SetRectEmpty(LPRECT rect);
BOOL CopyRect(LPRECT destination, const RECT* source);
// Moves all four sides: 10,10,20,20 by 2 becomes 8,8,22,22. Negative amounts shrink it and can
// turn a small rectangle inside out.
BOOL InflateRect(LPRECT rect, int dx, int dy);
BOOL OffsetRect(LPRECT rect, int dx, int dy);
BOOL IsRectEmpty(const RECT* rect);
// Left and top are inside, right and bottom are not, so a point on a shared edge belongs to just
// one of two adjoining rectangles.
BOOL PtInRect(const RECT* rect, POINT point);
// 0,0,10,10 with 5,5,15,15 gives 5,5,10,10. Rectangles that merely touch do not intersect: the
// result is false and the destination is emptied.
BOOL IntersectRect(LPRECT destination, const RECT* first, const RECT* second);
BOOL UnionRect(LPRECT destination, const RECT* first, const RECT* second);
// Cuts only when the rest is still a rectangle. From 0,0,10,10, taking 5,0,10,10 leaves 0,0,5,10,
// but taking 5,5,10,10 leaves the first unchanged.
BOOL SubtractRect(LPRECT destination, const RECT* first, const RECT* second);
BOOL EqualRect(const RECT* first, const RECT* second);
