// The report's shared pieces: settings defaults, the block and chart bases, the GDI object
// cache, the text-height cache and the format and colour helpers.
#include "controls/report/ReportTypes.h"
#include "controls/report/ZuvedEverov.h"

#include <algorithm>
#include <cstring>

// Supplies what the report's blocks need to measure and paint themselves: default settings, text
// formats, colour arithmetic, and caches of GDI objects and text heights. A setter on a block
// stores its value and asks the host report for a new layout; CalcFormSize must then run before
// Draw, because it fixes the title height, and for a chart also the rectangle and the off-screen
// picture. Draw paints the title directly and copies a chart's picture below it. Pens and brushes
// come from the shared cache, which owns them, so painting code selects them but does not delete
// them.
CGdiObjCache theGdiObjCache(10);

void InitReportGlobalInfo(REPORT_GLOBALINFO& info)
{
    info.bHeaderVisible = 1;
    info.clrReportBg = RGB(255, 255, 255);
    info.clrHeaderBgLight = RGB(255, 255, 255);
    info.clrHeaderBgNormal = RGB(240, 240, 240);
    info.clrHeaderBgDark = RGB(127, 127, 127);
    info.clrHeaderFont = RGB(0, 0, 0);
    info.clrCellFont = RGB(0, 0, 0);
    info.clrCellBg = RGB(255, 255, 255);
    info.clrCellBgEx = RGB(235, 241, 250);
    info.clrGridLine = RGB(195, 195, 195);
    info.clrSubFormTitleFont = RGB(45, 93, 205);
    info.clrSubFormTitleLine = RGB(112, 155, 220);
    info.nHeaderAlign = 1;
    info.nCellAlign = 1;
    info.bEnableDragColumnWidth = 1;
    info.bEnableVaderStyle = 1;
    info.nHeaderTextMode = 1;
    info.nCellTextMode = 1;
    info.bEnableSelectRow = 1;
    info.bAutoClearSelected = 1;
    info.bEnableCopy = 1;
    info.nGridLineMode = 0;
    info.bEnableSort = 1;
    info.bExpandSelectedRow = 1;
    info.bEnableSelectedFontColor = 1;
    info.bEnableSelectedBgColor = 1;
    info.clrSelectedFontColor = RGB(255, 255, 255);
    info.clrSelectedBgColor = RGB(31, 68, 124);
    info.b2ColorMode = 0;
    info.clr2ColorModeFront = RGB(0, 0, 0);
    info.clr2COlorModeBg = RGB(255, 255, 255);
}

// Align 1, 2 and 3 give left, centred and right; mode 1 gives one line with an ellipsis, mode 2
// wrapped text. Any other value leaves the matching bits as base had them.
UINT MakeDrawTextFormat(UINT base, int align, int mode)
{
    UINT format = base | DT_WORDBREAK | DT_EXTERNALLEADING | DT_NOPREFIX;
    switch (align) {
    case 1: format &= ~UINT(DT_CENTER | DT_RIGHT); break;
    case 2: format = (format | DT_CENTER) & ~UINT(DT_RIGHT); break;
    case 3: format = (format | DT_RIGHT) & ~UINT(DT_CENTER); break;
    default: break;
    }
    if (mode == 1)
        format |= DT_SINGLELINE | DT_WORD_ELLIPSIS;
    else if (mode == 2)
        format &= ~UINT(DT_SINGLELINE | DT_WORD_ELLIPSIS);
    return format;
}

// Weighted average per channel, rounded down: channels 200 and 100 with weights 1 and 3 give (200
// + 300) / 4 = 125.
COLORREF MixColor(COLORREF c1, int w1, COLORREF c2, int w2)
{
    const int total = w1 + w2;
    if (total == 0)
        return c1;
    auto channel = [&](int a, int b) { return BYTE((a * w1 + b * w2) / total); };
    return RGB(channel(GetRValue(c1), GetRValue(c2)), channel(GetGValue(c1), GetGValue(c2)),
               channel(GetBValue(c1), GetBValue(c2)));
}

// Moves each channel between atBlack and atWhite by the mean brightness of source. With a mean of
// 127, a white end of 255 and a black end of 55 the result is 55 + 127 * 200 / 255 = 154; the
// white end may also be the smaller number.
COLORREF BlendByLuminance(COLORREF source, COLORREF atWhite, COLORREF atBlack)
{
    const int d = (GetRValue(source) + GetGValue(source) + GetBValue(source)) / 3;
    auto channel = [&](int white, int black) { return BYTE(black + d * (white - black) / 255); };
    return RGB(channel(GetRValue(atWhite), GetRValue(atBlack)), channel(GetGValue(atWhite), GetGValue(atBlack)),
               channel(GetBValue(atWhite), GetBValue(atBlack)));
}

// Tab separates pieces as well as the delimiter, and empty pieces are dropped: "a\t\tb|c" split at
// '|' gives a, b and c and returns 3. Null text clears pieces and returns 0.
int SplitReportText(const char* text, std::vector<std::string>& pieces, char delimiter)
{
    pieces.clear();
    if (!text)
        return 0;
    std::string piece;
    for (const char* p = text;; ++p) {
        const char c = *p;
        if (c != '\t' && c != '\0' && c != delimiter) {
            piece += c;
            continue;
        }
        if (!piece.empty())
            pieces.push_back(piece), piece.clear();
        if (c == '\0')
            break;
    }
    return int(pieces.size());
}

// Blocks.

void CSubForm::ReLayout()
{
    if (m_pHostReport)
        m_pHostReport->ReLayoutGrid();
}

void CSubForm::SetTitle(const char* title)
{
    // No recalculation is requested: the title height comes from a fixed sample string, not from
    // this text.
    m_strTitle = title ? title : "";
    ReLayout();
}

void CSubForm::EnableTitleVisible(BOOL visible)
{
    m_bTitleVisible = visible;
    SetRecalc(1);
    ReLayout();
}

void CSubForm::SetTitleFontColor(COLORREF colour)
{
    m_clrTitleFont = colour;
    m_bEnableTitleFontColor = 1;
    ReLayout();
}

void CSubForm::SetTitleLineColor(COLORREF colour)
{
    m_clrTitleLine = colour;
    m_bEnableTitleLineColor = 1;
    ReLayout();
}

void CSubForm::ClearTitleFontColor()
{
    m_bEnableTitleFontColor = 0;
    ReLayout();
}

void CSubForm::ClearTitleLineColor()
{
    m_bEnableTitleLineColor = 0;
    ReLayout();
}

int CSubForm::GetColumnIndexByName(const char* name) const
{
    return m_pHostReport ? m_pHostReport->GetColumnIndexByName(name) : -1;
}

void CSubForm::CalcFormSize(HDC dc, const REPORT_GLOBALINFO&, const std::vector<GRID_COLUMN>&, SIZE, POINT, int,
                            CZuvedEverov*)
{
    if (!m_bTitleVisible) {
        m_nTitleHeight = 0;
    } else {
        // The font has to be the one Draw uses, or the text would not fit the height reserved
        // here.
        HGDIOBJ old = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
        RECT measure{0, 0, 100, 0};
        ::DrawText(dc, "AaBbCcDdEeF", -1, &measure, MakeDrawTextFormat(0, 1, 1) | DT_CALCRECT);
        ::SelectObject(dc, old);
        // A text height of 16 gives 2 * 16 + 22 = 54. Draw then puts the line in the last two rows
        // and the text from 31 to 47, exactly 16 high.
        m_nTitleHeight = 2 * (measure.bottom - measure.top) + 22;
    }
    SetRecalc(0);
}

int CSubForm::Draw(HDC dc, const REPORT_GLOBALINFO& info, const std::vector<GRID_COLUMN>&, RECT* clip, int)
{
    // Edges that only touch do not overlap: a clip starting at 100 skips a form whose bottom is
    // 100. A null clip paints without this test.
    if (clip && (clip->top >= m_rcForm.bottom || m_rcForm.top >= clip->bottom))
        return 0;
    if (!m_bTitleVisible)
        return 1;
    const int width = m_pHostReport ? m_pHostReport->ContentWidth() : m_rcForm.right - m_rcForm.left;
    const COLORREF line = m_bEnableTitleLineColor ? m_clrTitleLine : info.clrSubFormTitleLine;
    HGDIOBJ oldPen = ::SelectObject(dc, theGdiObjCache.GetPen(line, PS_SOLID, 1));
    for (int dy : {2, 1}) {
        const int y = m_rcForm.top + m_nTitleHeight - dy;
        ::MoveToEx(dc, m_rcForm.left, y, nullptr);
        ::LineTo(dc, m_rcForm.left + width, y);
    }
    ::SelectObject(dc, oldPen);
    HGDIOBJ oldFont = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
    const int oldMode = ::SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour =
        ::SetTextColor(dc, m_bEnableTitleFontColor ? m_clrTitleFont : info.clrSubFormTitleFont);
    RECT text{m_rcForm.left + 30, m_rcForm.top + (m_nTitleHeight - 2) / 2 + 5, m_rcForm.left + width - 30,
              m_rcForm.top + m_nTitleHeight - 7};
    ::DrawText(dc, m_strTitle.c_str(), int(m_strTitle.size()), &text, MakeDrawTextFormat(0, 1, 1));
    ::SetTextColor(dc, oldColour);
    ::SetBkMode(dc, oldMode);
    ::SelectObject(dc, oldFont);
    return 1;
}

// Callers pair this with Leave2ColorMode. The title colours are put aside and replaced by front,
// then the hook lets a derived class do the same with its own colours.
void CSubForm::Enter2ColorMode(DWORD front, DWORD back)
{
    // A second Enter would save the replacement colours as the originals, and Leave could not
    // bring the real ones back.
    if (m_b2ColorMode)
        return;
    m_clrSavedTitleFont = m_clrTitleFont;
    m_clrSavedTitleLine = m_clrTitleLine;
    m_b2ColorMode = 1;
    m_clrTitleFont = m_clrTitleLine = front;
    Enter2ColorModeImp(front, back);
}

void CSubForm::Leave2ColorMode()
{
    if (!m_b2ColorMode)
        return;
    m_clrTitleFont = m_clrSavedTitleFont;
    m_clrTitleLine = m_clrSavedTitleLine;
    m_b2ColorMode = 0;
    Leave2ColorModeImp();
}

// Charts.

CSubChart::CSubChart(const CSubChart& other) : CSubForm(other)
{
    // The bitmap handle is not copied, since each chart deletes its own in the destructor.
    m_nChartWidth = other.m_nChartWidth;
    m_nChartHeight = other.m_nChartHeight;
    m_clrDefText = other.m_clrDefText;
    m_clrSavedDefText = other.m_clrSavedDefText;
    m_nCacheColorMode = other.m_nCacheColorMode;
}

CSubChart& CSubChart::operator=(const CSubChart& other)
{
    if (this == &other)
        return *this;
    CSubForm::operator=(other);
    m_nChartWidth = other.m_nChartWidth;
    m_nChartHeight = other.m_nChartHeight;
    m_clrDefText = other.m_clrDefText;
    m_clrSavedDefText = other.m_clrSavedDefText;
    m_nCacheColorMode = other.m_nCacheColorMode;
    // The old picture shows the former content; dropping it and marking the cache dirty makes the
    // next CalcFormSize paint a new one.
    if (m_hCacheBmp)
        ::DeleteObject(m_hCacheBmp), m_hCacheBmp = nullptr;
    m_bCacheDirty = 1;
    return *this;
}

CSubChart::~CSubChart()
{
    if (m_hCacheBmp)
        ::DeleteObject(m_hCacheBmp);
}

void CSubChart::SetChartSize(int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    m_nChartWidth = width;
    m_nChartHeight = height;
    ReLayout();
}

void CSubChart::ReLayout()
{
    // This comes before the layout: CalcFormSize keeps the existing picture unless it is marked
    // dirty or the colour mode differs.
    m_bCacheDirty = 1;
    CSubForm::ReLayout();
}

void CSubChart::OffsetObject(int dy)
{
    m_rcForm.top += dy;
    m_rcForm.bottom += dy;
}

void CSubChart::CalcFormSize(HDC dc, const REPORT_GLOBALINFO& info, const std::vector<GRID_COLUMN>& columns,
                             SIZE view, POINT origin, int index, CZuvedEverov* host)
{
    CSubForm::CalcFormSize(dc, info, columns, view, origin, index, host);
    // Origin (10, 20), width 400, title 54 and height 300 give (10, 20, 410, 374). The rectangle
    // is set ahead of the early return because the position can change while the picture stays
    // valid.
    m_rcForm = {origin.x, origin.y, origin.x + m_nChartWidth, origin.y + m_nTitleHeight + m_nChartHeight};
    if (info.b2ColorMode == m_nCacheColorMode && !m_bCacheDirty)
        return;
    // Recorded before the bitmap exists, so one that cannot be created is not retried on each
    // layout, only after the chart is dirty again or the mode changes.
    m_nCacheColorMode = info.b2ColorMode;
    m_bCacheDirty = 0;
    if (info.b2ColorMode) {
        Enter2ColorMode(info.clr2ColorModeFront, info.clr2COlorModeBg);
        if (host)
            host->Enter2ColorMode();
    }
    if (m_hCacheBmp) {
        BITMAP description{};
        ::GetObject(m_hCacheBmp, sizeof description, &description);
        if (description.bmWidth != m_nChartWidth || description.bmHeight != m_nChartHeight)
            ::DeleteObject(m_hCacheBmp), m_hCacheBmp = nullptr;
    }
    if (!m_hCacheBmp)
        m_hCacheBmp = ::CreateCompatibleBitmap(dc, m_nChartWidth, m_nChartHeight);
    if (!m_hCacheBmp) { // a size the drawing layer refuses: the block shows its title only
        if (info.b2ColorMode) {
            if (host)
                host->Leave2ColorMode();
            Leave2ColorMode();
        }
        return;
    }
    HDC memory = ::CreateCompatibleDC(dc);
    HGDIOBJ oldBitmap = ::SelectObject(memory, m_hCacheBmp);
    const COLORREF background = host ? host->GetGlobalInfo().clrReportBg : info.clrReportBg;
    // Pen and brush share the background colour, so the rectangle clears the bitmap up to its
    // edges with no visible frame.
    HGDIOBJ oldPen = ::SelectObject(memory, theGdiObjCache.GetPen(background, PS_SOLID, 1));
    HGDIOBJ oldBrush = ::SelectObject(memory, theGdiObjCache.GetBrush(background));
    ::Rectangle(memory, 0, 0, m_nChartWidth, m_nChartHeight);
    ::SelectObject(memory, oldPen);
    ::SelectObject(memory, oldBrush);
    DrawCacheBmp(memory);
    ::SelectObject(memory, oldBitmap);
    ::DeleteDC(memory);
    if (info.b2ColorMode) {
        if (host)
            host->Leave2ColorMode();
        Leave2ColorMode();
    }
}

int CSubChart::Draw(HDC dc, const REPORT_GLOBALINFO& info, const std::vector<GRID_COLUMN>& columns, RECT* clip,
                    int index)
{
    if (!CSubForm::Draw(dc, info, columns, clip, index))
        return 0;
    if (!m_hCacheBmp)
        return 1;
    HDC memory = ::CreateCompatibleDC(dc);
    HGDIOBJ old = ::SelectObject(memory, m_hCacheBmp);
    ::BitBlt(dc, m_rcForm.left, m_rcForm.top + m_nTitleHeight, m_nChartWidth, m_nChartHeight, memory, 0, 0,
             SRCCOPY);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    return 1;
}

void CSubChart::Enter2ColorModeImp(DWORD front, DWORD)
{
    m_clrSavedDefText = m_clrDefText;
    m_clrDefText = front;
}

void CSubChart::Leave2ColorModeImp()
{
    m_clrDefText = m_clrSavedDefText;
}

// GDI object cache.

CGdiObjCache::~CGdiObjCache()
{
    Flush();
}

void CGdiObjCache::Flush()
{
    for (auto& entry : m_pens)
        ::DeleteObject(entry.pen);
    for (auto& entry : m_brushes)
        ::DeleteObject(entry.brush);
    for (auto& entry : m_fonts)
        ::DeleteObject(entry.font);
    m_pens.clear();
    m_brushes.clear();
    m_fonts.clear();
}

// Returns a shared handle that the cache owns. Lookups never trim, so several handles fetched for
// one painting stay usable until Trim or Flush runs.
HPEN CGdiObjCache::GetPen(COLORREF colour, int style, int width)
{
    for (const auto& entry : m_pens)
        if (entry.colour == colour && entry.style == style && entry.width == width)
            return entry.pen;
    HPEN pen = ::CreatePen(style, width, colour);
    m_pens.push_front({colour, style, width, pen});
    return pen;
}

HBRUSH CGdiObjCache::GetBrush(COLORREF colour)
{
    for (const auto& entry : m_brushes)
        if (entry.colour == colour)
            return entry.brush;
    HBRUSH brush = ::CreateSolidBrush(colour);
    m_brushes.push_front({colour, brush});
    return brush;
}

// Compared field by field with the name as a string, because bytes after the name's terminator may
// differ between equal fonts.
static bool SameFont(const LOGFONT& a, const LOGFONT& b)
{
    return a.lfHeight == b.lfHeight && a.lfWidth == b.lfWidth && a.lfEscapement == b.lfEscapement &&
           a.lfOrientation == b.lfOrientation && a.lfWeight == b.lfWeight && a.lfItalic == b.lfItalic &&
           a.lfUnderline == b.lfUnderline && a.lfStrikeOut == b.lfStrikeOut && a.lfCharSet == b.lfCharSet &&
           a.lfOutPrecision == b.lfOutPrecision && a.lfClipPrecision == b.lfClipPrecision &&
           a.lfQuality == b.lfQuality && a.lfPitchAndFamily == b.lfPitchAndFamily &&
           std::strncmp(a.lfFaceName, b.lfFaceName, sizeof a.lfFaceName) == 0;
}

HFONT CGdiObjCache::GetFont(const LOGFONT& description)
{
    for (const auto& entry : m_fonts)
        if (SameFont(entry.description, description))
            return entry.font;
    HFONT font = ::CreateFontIndirect(&description);
    m_fonts.push_front({description, font});
    return font;
}

// Shortens each list to m_nKeep. New entries go in at the front and a lookup does not move them,
// so the ones created first are deleted first, however often they are used.
void CGdiObjCache::Trim()
{
    const size_t keep = size_t(std::max(0, m_nKeep));
    while (m_pens.size() > keep)
        ::DeleteObject(m_pens.back().pen), m_pens.pop_back();
    while (m_brushes.size() > keep)
        ::DeleteObject(m_brushes.back().brush), m_brushes.pop_back();
    while (m_fonts.size() > keep)
        ::DeleteObject(m_fonts.back().font), m_fonts.pop_back();
}

// Text-height cache.

int CTextRangeCalcer::CalcTextHeight(HDC dc, const char* text, RECT* rect, UINT format)
{
    if (!rect)
        return 0;
    // The format needs DT_CALCRECT, as measuring reads back the rectangle that DrawText adjusts.
    // Neither cache knows the font, so Reset has to be called when the font changes.
    auto measure = [&](const char* line, int length) {
        RECT copy = *rect;
        ::DrawText(dc, line, length, &copy, format);
        ++m_nMeasurements;
        return int(copy.bottom - copy.top);
    };
    if (format & DT_SINGLELINE) {
        // One height serves every single-line text, whatever its content or width; -1 means not
        // measured yet.
        if (m_nSingleLineHeight < 0)
            m_nSingleLineHeight = measure(text ? text : "", -1);
        return m_nSingleLineHeight;
    }
    std::vector<std::string> lines, returnPieces, feedPieces;
    // Splitting at \r first keeps a blank line between \r\n pairs: "a\r\n\r\nb" gives "a", "\n"
    // and "\nb", and the middle one becomes an empty line.
    SplitReportText(text, returnPieces, '\r');
    for (const auto& piece : returnPieces) {
        SplitReportText(piece.c_str(), feedPieces, '\n');
        if (feedPieces.empty())
            lines.emplace_back();
        for (auto& line : feedPieces)
            lines.push_back(std::move(line));
    }
    const int width = rect->right - rect->left;
    auto entry = std::find_if(m_widths.begin(), m_widths.end(), [&](const WidthEntry& e) { return e.width == width; });
    if (entry == m_widths.end()) {
        m_widths.push_back({width, {}});
        // push_back may move the vector's storage, so the iterator is taken afresh.
        entry = m_widths.end() - 1;
    }
    int total = 0;
    for (const auto& line : lines) {
        const int length = int(line.size());
        auto& pairs = entry->heights;
        int height = -1;
        // Heights are kept by line length, not by text. If lengths 10 and 20 both measured 16, a
        // line of 15 takes 16 unmeasured; if the two heights differ, it is measured.
        for (size_t i = 0; i < pairs.size() && height < 0; ++i) {
            if (pairs[i].first == length)
                height = pairs[i].second;
            else if (i > 0 && pairs[i - 1].first < length && length < pairs[i].first &&
                     pairs[i - 1].second == pairs[i].second)
                height = pairs[i].second;
        }
        if (height < 0) {
            height = measure(line.c_str(), length);
            pairs.emplace_back(length, height);
            std::stable_sort(pairs.begin(), pairs.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
        }
        total += height;
    }
    return total;
}

void CTextRangeCalcer::Reset()
{
    m_nSingleLineHeight = -1;
    m_widths.clear();
}
