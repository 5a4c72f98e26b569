// CMxLinear<double>: the value scale of a chart pane. The painting engine extended with a value
// window (one unit a pixel: x from the plot's left edge, y the height above its bottom edge),
// the conversion back from pixels, the painters of candles, indicator lines, background bands
// and time-sharing lines, and the hit tests of bars and lines.
#pragma once

#include <cstdint>

#include "ChartData.h"
#include "Graphics.h"

namespace formula {
struct FormulaLine;
}

// A bar slot of a pane: the centre x of a visible bar (client pixels) and its index.
struct SlotEntry {
    float x = 0;
    int index = 0;
};

// A view that borrows the array: a copy shares the same slots, which must outlive the painter's
// call. The band, centre bar and trend painters read slot i of the view as slots[first + i], so
// with first 40 their i = 2 is slots[42].
struct SlotRange {
    const SlotEntry* slots = nullptr;
    int first = 0;
    int count = 0;
};
struct CellRange {
    formula::MxDrawData* cells = nullptr;
    int first = 0;
    int count = 0;
};
struct BarRange {
    const common::KlineBar* bars = nullptr;
    int first = 0;
    int count = 0;
};
// Sticks of several lines side by side.
struct ShiftRecord {
    int16_t shift = 0;
};

struct KLineHitArgs {
    int style = 0;
    POINT pt{};
    SlotRange slots;
    BarRange bars;
    int barWidth = 0;
    int tolerance = 0;
};
struct SeriesHitArgs {
    int style = 0;
    POINT pt{};
    SlotRange slots;
    CellRange cells;
    BarRange bars;
    int barWidth = 0;
    int lineIndex = 0;
    int unused = 0;
    int tolerance = 0;
    const ShiftRecord* shift = nullptr;
};

// Declared without a body, so a value type that has no specialisation of its own fails to compile
// as soon as an object of it is needed.
template <class T>
class CMxLinear;

template <>
class CMxLinear<double> final : public CGraphics {
public:
    explicit CMxLinear(CTechKLineImp* owner = nullptr) : CGraphics(owner) {}

    bool SetValueWindow(double xMin, double yMin, double xMax, double yMax) override;
    virtual void PointToValue(const POINT* pt, double* x, double* y);
    // The three volume painters differ in the types of their volumes and prices and end in
    // volumeLines, which draws the sticks. The unnamed numbers are not read. Null prices are
    // allowed: the sticks then keep the up pen throughout.
    virtual void DrawVolumeLines(int, SlotRange slots, const TrendPricePoint* prices,
                                 const uint64_t* volumes, int count, int64_t maximum,
                                 int64_t minimum, int64_t reference, const ColorProperty* up,
                                 const ColorProperty* down, int, int, int);
    virtual void DrawVolumeLinesInt(int, SlotRange slots, const TrendPricePoint* prices,
                                    const uint32_t* volumes, int count, int maximum, int minimum,
                                    int reference, const ColorProperty* up,
                                    const ColorProperty* down, int, int, int);
    virtual void DrawVolumeLinesIntPrice(int, SlotRange slots, const int* prices,
                                         const uint32_t* volumes, int count, int maximum,
                                         int minimum, int reference, const ColorProperty* up,
                                         const ColorProperty* down, int, int, int);
    // first is an offset into values alone; the slots bring their own. A value of 2147483647 marks
    // a bar without data, and fullScale is the distance in value units that the whole plot height
    // stands for.
    virtual void DrawCenterBars(int, SlotRange slots, const int* values, int first, int count,
                                int fullScale, int, const ColorProperty* up,
                                const ColorProperty* down, int, int, int);
    // Flag 0x10000000 asks the manager whether the stretch starting at a point is shown,
    // 0x20000000 runs the line on to the right edge, 0x40000000 keeps the days joined. prices[0]
    // belongs to the first slot of the range.
    virtual void DrawTrendArea(int flags, SlotRange slots, const TrendPricePoint* prices,
                               int count, int maximum, int minimum, const ColorProperty* line,
                               COLORREF legendColour, int legendRow, const char* legendText);
    // Takes the same flags as DrawTrendArea, but values is indexed by slots.first + i: pass the
    // whole series, with count as its length, not an array cut to the visible bars.
    virtual void DrawTrendLine(int flags, SlotRange slots, const int* values, int count,
                               int maximum, int minimum, const ColorProperty* line,
                               COLORREF legendColour, int legendRow, const char* legendText);
    virtual void DrawKLine(PaintResultBlock* block, SlotRange slots, BarRange bars, int width,
                           const ColorProperty* upLine, const ColorProperty* downLine,
                           const ColorProperty* upFill, const ColorProperty* downFill, int, int, int);
    virtual void DrawKLinePanned(PaintResultBlock* block, SlotRange slots, BarRange bars,
                                 int width, const ColorProperty* upLine,
                                 const ColorProperty* downLine, const ColorProperty* upFill,
                                 const ColorProperty* downFill, int, int, int);
    virtual int DrawSeries(int style, SlotRange slots, CellRange cells, int width,
                           const ColorProperty* linePen, const ColorProperty* upLine,
                           const ColorProperty* downLine, const ColorProperty* upFill,
                           const ColorProperty* downFill, int lineIndex, const ShiftRecord* shift);
    // record holds at least four numbers: [0] is 0 for a flat colour or 1 for a gradient, [1]
    // picks the gradient's direction (0 top to bottom, else left to right), [2] and [3] are the
    // two colours. Another mode, or a style without 0x400, paints nothing.
    virtual void DrawBackgroundBand(int style, SlotRange slots, CellRange cells, int width,
                                    const int32_t* record);
    virtual int DrawSeriesPanned(int style, SlotRange slots, CellRange cells, int width,
                                 const ColorProperty* linePen, const ColorProperty* upLine,
                                 const ColorProperty* downLine, const ColorProperty* upFill,
                                 const ColorProperty* downFill, int lineIndex,
                                 const ShiftRecord* shift);
    virtual int DrawSelectionMark(int x, int height, int* lastX, int minGap);
    virtual int HitTestRect(int style, const POINT* pt, RECT* rect, int item, const void* extra,
                            int tolerance);
    virtual int HitTestKLine(const KLineHitArgs& args);
    virtual int HitTestSeries(const SeriesHitArgs& args);
    virtual void DrawListIcon(int x, int y, int image);

    // x counts from the plot's left edge, so a caller holding a slot's client x subtracts
    // m_plot.left first. MoveToValue sets the place from which the next LineToValue draws.
    void MoveToValue(double x, double y);
    void LineToValue(double x, double y);
    void FillValueRect(double left, double top, double right, double bottom, COLORREF colour);

private:
    void drawKLines(PaintResultBlock* block, SlotRange slots, BarRange bars, int width,
                    const ColorProperty* upLine, const ColorProperty* downLine,
                    const ColorProperty* upFill, const ColorProperty* downFill, bool panned);
    int drawSeries(int style, SlotRange slots, CellRange cells, int width,
                   const ColorProperty* linePen, const ColorProperty* upLine,
                   const ColorProperty* downLine, const ColorProperty* upFill,
                   const ColorProperty* downFill, int lineIndex, const ShiftRecord* shift,
                   bool panned);
    // The body is in MxLinearTrend.cpp, so calls have to come from there; a caller in another
    // source file would need the body moved into this header.
    template <class Volume, class Price>
    void volumeLines(SlotRange slots, const Price* prices, const Volume* volumes, int count,
                     double maximum, double minimum, double reference, const ColorProperty* up,
                     const ColorProperty* down);
    void drawCandleItem(const formula::MxDrawDataOther* extra, double x, double high, int width,
                        HPEN upPen, HPEN downPen, HBRUSH upBrush, HBRUSH downBrush);
    // Both bounds are exclusive after the one-pixel margin: with top 10 and bottom 100 the rows 12
    // to 98 pass.
    bool insideRows(int row) const { return row > m_plot.top + 1 && row < m_plot.bottom - 1; }
};

using CMxLinearDouble = CMxLinear<double>;
