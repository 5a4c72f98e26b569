// What every block of a report shares: the report-wide settings, one header column, the
// recalculation base, the block base with its title strip, the chart base that renders its
// picture once into a cached bitmap, and the small painting services (GDI object cache,
// text-height cache, DrawText format and colour helpers).
#pragma once

#include "platform/afxwin.h"

#include <list>
#include <string>
#include <utility>
#include <vector>

class CZuvedEverov;
class CDataGridRow;

enum eSortState { SortAscending = 0, SortDescending = 1, SortNone = 2 };
enum eAlignStyle { AlignInherit = 0, AlignLeft = 1, AlignCenter = 2, AlignRight = 3 };

// Report-wide settings; 31 fields in this order (the XML attribute names).
struct REPORT_GLOBALINFO {
    int bHeaderVisible;
    COLORREF clrReportBg;
    COLORREF clrHeaderBgLight;
    COLORREF clrHeaderBgNormal;
    COLORREF clrHeaderBgDark;
    COLORREF clrHeaderFont;
    COLORREF clrCellFont;
    COLORREF clrCellBg;
    COLORREF clrCellBgEx;
    COLORREF clrGridLine;
    COLORREF clrSubFormTitleFont;
    COLORREF clrSubFormTitleLine;
    int nHeaderAlign;
    int nCellAlign;
    int bEnableDragColumnWidth;
    int bEnableVaderStyle;
    int nHeaderTextMode;
    int nCellTextMode;
    int bEnableSelectRow;
    int bAutoClearSelected;
    int bEnableCopy;
    int nGridLineMode;
    int bEnableSort;
    int bExpandSelectedRow;
    int bEnableSelectedFontColor;
    int bEnableSelectedBgColor;
    COLORREF clrSelectedFontColor;
    COLORREF clrSelectedBgColor;
    int b2ColorMode;
    COLORREF clr2ColorModeFront;
    COLORREF clr2COlorModeBg;
};
static_assert(sizeof(REPORT_GLOBALINFO) == 31 * 4, "31 fields of 32 bits");

void InitReportGlobalInfo(REPORT_GLOBALINFO& info);

using ReportRowLess = bool (*)(const CDataGridRow& a, const CDataGridRow& b);
bool _NumberLessThan(const CDataGridRow& a, const CDataGridRow& b);
bool _StringLessThan(const CDataGridRow& a, const CDataGridRow& b);

// One header column.
struct GRID_COLUMN {
    std::string strText;
    int bEnableHeaderFontColor = 0;
    COLORREF clrHeaderFont = 0;
    int bEnableCellFontColor = 0;
    COLORREF clrCellFont = 0;
    int nHeaderAlign = 0;
    int nCellAlign = 0;
    int nLayoutType = 0; // 0 fixed, 1 proportional (nScale % of what fixed columns leave)
    int nWidth = 100;
    int nScale = 100;
    int nMinWidth = 50;
    ReportRowLess pfnLess = _StringLessThan;
    eSortState sortState = SortNone;
};

class CRecalculatable {
public:
    CRecalculatable() = default;
    CRecalculatable(const CRecalculatable&) = default;
    CRecalculatable& operator=(const CRecalculatable&) = default;
    virtual ~CRecalculatable() = default;
    virtual int ShouldRecalc() const { return m_bRecalc; }
    virtual void SetRecalc(int recalc) { m_bRecalc = recalc; }
    virtual void SetAllRecalc(int) {}
    virtual void OffsetObject(int dy) = 0;

protected:
    int m_bRecalc = 1;
};

// A block of the report body: a data grid or a chart, with an optional title strip.
class CSubForm : public CRecalculatable {
public:
    CSubForm() = default;
    CSubForm(const CSubForm&) = default;
    CSubForm& operator=(const CSubForm&) = default;
    ~CSubForm() override = default;

    // 0 data grid, 1 3-D bar chart, 2 curve chart, 3 complex curve chart.
    virtual int GetSubType() const = 0;
    // A new heap copy of the most derived object, owned by the caller.
    virtual CSubForm* Clone() const = 0;
    virtual void ReLayout();
    virtual void CalcFormSize(HDC dc, const REPORT_GLOBALINFO& info, const std::vector<GRID_COLUMN>& columns,
                              SIZE view, POINT origin, int index, CZuvedEverov* host);
    virtual int Draw(HDC dc, const REPORT_GLOBALINFO& info, const std::vector<GRID_COLUMN>& columns, RECT* clip,
                     int index);
    virtual void ReHost() {}
    virtual void Enter2ColorModeImp(DWORD, DWORD) {}
    virtual void Leave2ColorModeImp() {}

    void SetTitle(const char* title);
    std::string GetTitle() const { return m_strTitle; }
    void EnableTitleVisible(BOOL visible);
    void SetTitleFontColor(COLORREF colour);
    void SetTitleLineColor(COLORREF colour);
    void ClearTitleFontColor();
    void ClearTitleLineColor();
    void* GetData() const { return m_pData; }
    void SetData(void* data) { m_pData = data; }

    void Enter2ColorMode(DWORD front, DWORD back);
    void Leave2ColorMode();

    std::string m_strTitle;
    int m_bTitleVisible = 1;
    int m_bEnableTitleFontColor = 0;
    COLORREF m_clrTitleFont = 0;
    int m_bEnableTitleLineColor = 0;
    COLORREF m_clrTitleLine = 0;
    void* m_pData = nullptr;
    CZuvedEverov* m_pHostReport = nullptr;
    RECT m_rcForm{0, 0, 0, 0};
    int m_nTitleHeight = 0;

protected:
    int GetColumnIndexByName(const char* name) const;

    int m_b2ColorMode = 0;
    COLORREF m_clrSavedTitleFont = 0;
    COLORREF m_clrSavedTitleLine = 0;
};

// A chart block: draws its picture once into a cached bitmap and copies it on every paint.
class CSubChart : public CSubForm {
public:
    CSubChart() = default;
    CSubChart(const CSubChart& other);
    CSubChart& operator=(const CSubChart& other);
    ~CSubChart() override;

    int ShouldRecalc() const override { return 1; }
    void ReLayout() override;
    void OffsetObject(int dy) override;
    void CalcFormSize(HDC dc, const REPORT_GLOBALINFO& info, const std::vector<GRID_COLUMN>& columns, SIZE view,
                      POINT origin, int index, CZuvedEverov* host) override;
    int Draw(HDC dc, const REPORT_GLOBALINFO& info, const std::vector<GRID_COLUMN>& columns, RECT* clip,
             int index) override;
    void Enter2ColorModeImp(DWORD front, DWORD back) override;
    void Leave2ColorModeImp() override;
    virtual void DrawCacheBmp(HDC dc) = 0;

    void SetChartSize(int width, int height);
    HBITMAP CachedPicture() const { return m_hCacheBmp; }

    int m_nChartWidth = 550;
    int m_nChartHeight = 300;
    COLORREF m_clrDefText = 0;

protected:
    COLORREF m_clrSavedDefText = 0;
    int m_bCacheDirty = 1;
    HBITMAP m_hCacheBmp = nullptr;
    int m_nCacheColorMode = 0;
};

// Pens, brushes and fonts reused across paints; handles stay the cache's.
class CGdiObjCache {
public:
    explicit CGdiObjCache(int keep = 10) : m_nKeep(keep) {}
    virtual ~CGdiObjCache();
    HPEN GetPen(COLORREF colour, int style, int width);
    HBRUSH GetBrush(COLORREF colour);
    HFONT GetFont(const LOGFONT& font);
    // Deletes the oldest entries of each list down to the keep count.
    void Trim();
    // Deletes every cached object (none may be selected anywhere).
    void Flush();
    size_t PenCount() const { return m_pens.size(); }

private:
    struct Pen {
        COLORREF colour;
        int style, width;
        HPEN pen;
    };
    struct Brush {
        COLORREF colour;
        HBRUSH brush;
    };
    struct Font {
        LOGFONT description;
        HFONT font;
    };
    int m_nKeep;
    std::list<Pen> m_pens;
    std::list<Brush> m_brushes;
    std::list<Font> m_fonts;
};
extern CGdiObjCache theGdiObjCache;

// Heights of texts measured once per (width, length in bytes).
class CTextRangeCalcer {
public:
    virtual ~CTextRangeCalcer() = default;
    int CalcTextHeight(HDC dc, const char* text, RECT* rect, UINT format);
    void Reset();
    // How many DrawText measurements the cache has made (for the layout's cost checks).
    int Measurements() const { return m_nMeasurements; }

private:
    struct WidthEntry {
        int width;
        std::vector<std::pair<int, int>> heights; // (length, height), ascending length
    };
    int m_nSingleLineHeight = -1;
    std::vector<WidthEntry> m_widths;
    int m_nMeasurements = 0;
};

UINT MakeDrawTextFormat(UINT base, int align, int mode);
COLORREF MixColor(COLORREF c1, int w1, COLORREF c2, int w2);
COLORREF BlendByLuminance(COLORREF source, COLORREF atWhite, COLORREF atBlack);
// Cuts the text at tabs and the delimiter, dropping empty pieces; the number of pieces.
int SplitReportText(const char* text, std::vector<std::string>& pieces, char delimiter);
