// CGraphics: the painting engine of one chart pane. It owns the pane's geometry (outer
// rectangle, scale margins, title band, plot rectangle), converts values to pixels and paints
// the frame, the scales, the grid, the title line, the bar styles, the high and low marks, the
// formula drawing items and the primitives into the DC of one paint pass. The value scale
// CMxLinear<double> derives from it; every pane owns one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ChartColors.h"
#include "MxBaseDC.h"
#include "platform/image.h"
#include "platform/wingdi.h"

class CTechKLineImp;
class CManagerBase;
namespace formula {
struct MxDrawData;
struct MxDrawDataOther;
} // namespace formula
namespace common {
struct KlineBar;
}

// Style flags of the engine.
enum GraphicsStyle : uint32_t {
    GS_LEFT_SCALE = 0x10,
    GS_RIGHT_SCALE = 0x40,
    GS_TIME_SCALE = 0x80,
    GS_FIRST_VALUE_LABEL = 0x100,
    GS_LAST_VALUE_LABEL = 0x200,
    GS_TREND_LAYOUT = 0x400,
    GS_FILL_BACKGROUND = 0x800,
    GS_OUTER_FRAME = 0x1000,
    GS_ZERO_LINE = 0x2000,
    GS_ALT_VGRID = 0x4000,
    GS_OWNER_TIME_AXIS = 0x8000,
    GS_LEFT_MARGIN = 0x10000,
    GS_TOP_MARGIN = 0x20000,
    GS_RIGHT_MARGIN = 0x40000,
    GS_BOTTOM_MARGIN = 0x80000,
    GS_FRAMED_TITLE_END = 0x400000,
    GS_NO_FIRST_TIME_LABEL = 0x800000,
    GS_NO_LAST_TIME_LABEL = 0x1000000,
    GS_RIGHT_HANDED = 0x2000000,
    GS_TIME_RIGHT_ALIGNED = 0x4000000,
    GS_HIGHLIGHT_PERIOD = 0x8000000,
    GS_DAY_LABELS = 0x10000000,
    GS_DOUBLE_TOP_LINE = 0x20000000,
};

inline constexpr double kEmptyValue = 2147483647.0;
inline constexpr double kEmptyLow = -2147483648.0;

// A title item of the title line; the caller's list owns the items.
template <class T>
class CToptextType {
public:
    CToptextType(std::string text, COLORREF colour, CTechKLineImp* owner, int16_t decimals,
                 uint8_t flags, int16_t image, T value = T())
        : text(std::move(text)), value(value), colour(colour), decimals(decimals), flags(flags),
          image(image), owner(owner)
    {
    }
    std::string text;
    T value;
    COLORREF colour;
    int16_t decimals;
    uint8_t flags; // 1 up/down marker before the value, 2 highlighted background
    int16_t image; // title image index, -1 none
    CTechKLineImp* owner;
};
using TitleItem = CToptextType<double>;

// A value cell of a mark record (the lowest low, the highest high).
struct MarkRecord {
    int index = -1;
    double value = -1.0;
};

// The pane's paint-result block, handed whole to the K-line drawers; the bar painter keeps its
// per-pass state in it.
struct PaintResultBlock {
    int selection = 0;
    int barStyle = 1011;
    double totalVolume = 0;
    int lastX = -1, lastRow = -1;
    int towerDirection = -1, towerTop = 0, towerBottom = 0;
    float visibleFraction = 1.0f;
};

// One bar to paint.
struct BarPaintRecord {
    PaintResultBlock* block = nullptr;
    const common::KlineBar* bar = nullptr;
    int rising = 0;
    int index = 0;
    int x = 0;
    int highRow = 0, lowRow = 0;
    RECT body{};
    HPEN upPen = nullptr;
    HBRUSH upBrush = nullptr;
    HPEN downPen = nullptr;
    HBRUSH downBrush = nullptr;
};

// Pens of the entries; -1 (no pen) draws solid so a line painter never paints nothing.
HPEN MakeEntryPen(const ColorProperty* entry);
HPEN MakeEntryPen(const ColorProperty* entry, int width);

// MoveTo (x1, y1) and LineTo (x2, y2) in the selected pen. Horizontal and vertical lines of a
// solid one-pixel pen are filled as the same pixels (the last one left out), which is much
// faster for the long wicks and sticks of the painters.
void StraightLine(HDC dc, int x1, int y1, int x2, int y2);

bool AllValidInt(const int* const* values);
bool AllValidDouble(const double* const* values);
bool AllValidFloat(const float* const* values);
bool IsValidValue(double value);
bool IsValidFloat(float value);
// Doubles made safe for pixel arithmetic: NaN gives 0, the rest is clamped to +-2^24.
int SafeInt(double value);

// The value record of the pane's drawn tip.
struct TipValueRecord {
    int64_t first = 0, second = 0;
    double value = 0, value2 = 0;
    int int1 = 0, int2 = 0, last = 0;
};
void FillTipRecord(TipValueRecord& record, int64_t first, int64_t second, double value,
                   double value2, int int1, int int2, int last);

// "%.<n>f" of the value (|v| < 1e-6 is 0); a trailing point is dropped.
void FormatValue(double value, int decimals, std::string& out);

// Texts the engine writes, with their anchored positions, for tests and diagnostics.
struct DrawnText {
    int x = 0, y = 0;
    std::string text;
};

class CGraphics {
public:
    explicit CGraphics(CTechKLineImp* owner = nullptr);
    ~CGraphics();
    CGraphics(const CGraphics&) = delete;
    CGraphics& operator=(const CGraphics&) = delete;

    virtual bool SetValueWindow(double xMin, double yMin, double xMax, double yMax) = 0; // 1
    virtual void DrawTimeScale();                                                      // 2
    virtual void DrawLeftScale();                                                      // 3
    virtual void DrawDayScale();                                                       // 4
    virtual void DrawRightScale();                                                     // 5
    virtual void DrawTrendLeftScale();                                                 // 6
    virtual void DrawTrendRightScale();                                                // 7
    virtual void DrawGrid(int index, int trendMode);                                   // 8
    virtual void NoOpA();                                                              // 9
    virtual void NoOpB(int);                                                           // 10
    virtual void DrawMidHLine(int x1, int y1, int x2, int y2, int width, int style);  // 11
    virtual void DrawMidVLine(int x1, int y1, int x2, int y2, int width, int style);  // 12
    virtual void DrawHourLine(int x1, int y1, int x2, int y2, int width, int style);  // 13
    virtual void DrawHalfHourLine(int x1, int y1, int x2, int y2, int width, int style); // 14
    virtual void DrawTopLine(int x1, int y1, int x2, int y2, int width, int style);   // 15
    virtual int NoOpC(int, int, int, int, int, int);                                   // 16
    virtual void DrawLegend(COLORREF colour, int row, const char* text);               // 17
    virtual void NoOpD(int, int, int, int, int, int, int, int, int, int, int);         // 18
    virtual void NoOpE(int);                                                           // 19
    virtual void ValueToPoint(POINT* out, double x, double y);                         // 20

    // Layout.
    void SetDrawRect(const RECT& outer);
    int* CalcMargins(int* out, int mode, HDC dc);
    void MeasureMargins(HDC dc);
    RECT GetMarginRect(int flag) const;

    // A paint pass.
    void BeginDraw(CMxBaseDC* dc);
    void EndDraw();
    void DrawBackground();
    void DrawFrame();
    void DrawAxes();

    int ValueToHeight(double v) const;

    // Primitives.
    void DrawLine(int x1, int y1, int x2, int y2, int dotStep, const ColorProperty* pen);
    void DrawText(int x, int y, const char* text, int flags);
    void DrawSymbol(int x, int y, int kind, int size, const std::string& text);
    void DrawCircle(int x, int y, int r);
    void DrawRectLines(int l, int t, int r, int b);

    // Scales.
    void FormatWithUnit(std::string& out, const char* sample, int decimals, double value);
    void RoundToStep(double value, int64_t& step, double& rounded);
    int GetCursorValueText(std::string* item, POINT point);

    // Title line.
    int DrawTitleBar(const std::vector<TitleItem*>& items);
    // The texts whose widths size the value-label columns (left and right).
    void SetSampleTexts(const std::string& left, const std::string& right)
    {
        m_sampleLeft = left;
        m_sampleRight = right;
    }
    void DrawHelpMark(HDC dc, POINT point);

    // Bars, marks and drawing items.
    void DrawBar(BarPaintRecord& record);
    void DrawCandleBar(BarPaintRecord& record, HPEN pen, HBRUSH brush);
    void DrawCloseLine(BarPaintRecord& record, HPEN pen);
    void DrawOhlcBar(BarPaintRecord& record, HPEN pen);
    void DrawTowerBar(BarPaintRecord& record, HPEN upPen, HPEN downPen);
    void DrawEquivolumeBar(BarPaintRecord& record, HPEN pen);
    void DrawPointFigureBar(BarPaintRecord& record, HPEN upPen, HPEN downPen);
    void DrawHighLowMarks(int x, int row2, int row1, const MarkRecord* first,
                          const MarkRecord* second);
    int PaintDrawItem(formula::MxDrawDataOther* item, POINT& first, POINT& second,
                      const ColorProperty* colour, int counter, int barWidth, HBRUSH brush);

    // Value range and scale settings a pane hands in before its paint.
    void SetValueRange(double minimum, double maximum, double base, int divisor, int decimals);
    void SetStyle(uint32_t style) { m_style = style; }
    uint32_t GetStyle() const { return m_style; }
    void SetScaleType(int type) { m_scaleType = type; }
    int GetScaleType() const { return m_scaleType; }
    void SetGridDivisions(int divisions) { m_gridDivisions = divisions; }
    void SetValueSteps(int steps) { m_valueSteps = steps; }
    void SetLabelStep(int64_t step) { m_labelStep = step; }
    void SetOwner(CTechKLineImp* owner) { m_owner = owner; }
    CTechKLineImp* GetOwner() const { return m_owner; }
    CMxBaseDC* GetDC() const { return m_dc; }
    std::vector<double>& Levels() { return m_levels; }

    const RECT& PlotRect() const { return m_plot; }
    const RECT& ChartRect() const { return m_chart; }
    const RECT& OuterRect() const { return m_outer; }
    const RECT& TitleRect() const { return m_titleRect; }
    int PlotWidth() const { return m_plotWidth; }
    int PlotHeight() const { return m_plotHeight; }
    int MarginLeft() const { return m_marginLeft; }
    int MarginTop() const { return m_marginTop; }
    int MarginRight() const { return m_marginRight; }
    int MarginBottom() const { return m_marginBottom; }
    double Minimum() const { return m_min; }
    double Maximum() const { return m_max; }
    int Divisor() const { return m_divisor; }
    int Decimals() const { return m_decimals; }
    POINT LastPoint() const { return m_lastPoint; }
    HPEN CursorPen() const { return m_cursorPen; }

    // When set, every DrawText call is also recorded here.
    std::vector<DrawnText>* textLog = nullptr;
    // Scaled drawing (printing).
    bool scaledDrawing = false;
    bool keepBackgroundMode = false;
    int printScale = 8;
    int16_t selectedItem = -1;
    bool hideRightScale = false;
    // Time labels.
    double timeLow = 0, timeHigh = 0, timeStart = 0;
    int timeMultiplier = 1, timeDecimals = 0;
    int timeSteps = 50, timeInterval = 5, valueInterval = 5;
    int multiDayDivisions = 10;
    uint8_t labelGaps[4] = {10, 0, 10, 0};

protected:
    // Pane and manager questions; defaults without an owner.
    int ownerTrend() const;
    int ownerIsPrice() const;
    int ownerHidden() const;
    CManagerBase* manager() const;
    bool roundingActive(bool leftScale) const;
    void labelPositions(bool leftScale, int& steps, int& interval) const;
    double labelValue(int i, int steps, int interval, bool rounding, double top, int64_t step,
                      int& row) const;
    void drawFixedLine(int entry, int x1, int y1, int x2, int y2, int width, int style);
    void selectFont(HFONT font);
    void restoreFont();
    COLORREF textColour(COLORREF colour);

    RECT m_plot{};
    uint32_t m_style = 0x50010;
    int16_t m_reserved = -1;
    double m_min = 0, m_max = 0, m_one = 1.0, m_base = 0;
    int m_divisor = 1, m_decimals = 0;
    std::vector<double> m_levels;
    int m_scaleType = 0;
    const ColorProperty* m_penBackground = nullptr;
    const ColorProperty* m_penVGrid = nullptr;
    const ColorProperty* m_penHGrid = nullptr;
    const ColorProperty* m_penAxis = nullptr;
    const ColorProperty* m_penTicks = nullptr;
    const ColorProperty* m_penText = nullptr;
    const ColorProperty* m_penTitle = nullptr;
    double m_xUnits = 0, m_yUnits = 0;
    double m_xMin = 0, m_yMin = 0, m_xMax = 0, m_yMax = 0;
    double m_fracLeft = 0, m_fracTop = 0, m_fracRight = 1, m_fracBottom = 1;
    int m_shorterSide = 0;
    int m_anchorH = 0, m_anchorV = 0;
    int m_marginLeft = 0, m_marginTop = 0, m_marginRight = 0, m_marginBottom = 0;
    std::string m_sampleLeft = "999999.99", m_sampleRight = "+19990909 ";
    int m_leftWidth = 66, m_rowHeight = 45, m_rowHeight2 = 70, m_titleHeight = 20;
    int m_titleHeight2 = 20, m_titleHeight3 = 30, m_rightWidth = 50, m_rightWidth2 = 35;
    int m_rightWidth3 = 60, m_bottomHeight = 23, m_bottomHeight2 = 20, m_bottomHeight3 = 30;
    CTechKLineImp* m_owner = nullptr;
    RECT m_chart{};
    RECT m_outer{};
    CMxBaseDC* m_dc = nullptr;
    POINT m_lastPoint{};
    RECT m_titleRect{};
    int m_plotWidth = 0, m_plotHeight = 0;
    int m_valueSteps = 50, m_gridDivisions = 10;
    int64_t m_labelStep = 0;
    std::string m_magnify[5] = {"x", "x1", "x10", "x100", "x1000"};
    std::string m_units[7];
    HPEN m_cursorPen = nullptr;
    int m_savedBkMode = 0;
    HGDIOBJ m_savedFont = nullptr;
    int m_fontDepth = 0;
};

// Painters draw inside the plot only (its right and bottom edges included); the scales
// around it are the engine's.
class PlotClip {
public:
    PlotClip(HDC dc, const RECT& plot) : m_dc(dc)
    {
        if (m_dc) {
            m_saved = SaveDC(m_dc);
            IntersectClipRect(m_dc, plot.left, plot.top, plot.right + 1, plot.bottom + 1);
        }
    }
    ~PlotClip()
    {
        if (m_dc && m_saved)
            RestoreDC(m_dc, m_saved);
    }
    PlotClip(const PlotClip&) = delete;
    PlotClip& operator=(const PlotClip&) = delete;

private:
    HDC m_dc;
    int m_saved = 0;
};

// The shared images of the engine ("Diagram\TechKLine\" under the skin folder).
const platform::CImage* GraphicsImage(int which); // 0 ques.png, 1 icon_G.png, 2 icon_S.png
