// CGraphBase: one line study drawn over a chart pane. It keeps its two anchors as bar times and
// chart values, maps them through its own GRAPH_FRAME, and runs the three mouse gestures
// (create, reshape one anchor, move the whole object) as an event-driven drag: a press starts
// one, moves feed it, a release, Escape, a right press or the loss of the capture end it.
#pragma once

#include "GraphFrame.h"
#include "platform/winmessages.h"

#include <memory>
#include <utility>
#include <string>

namespace drawing {

enum class Gesture { None, Create, Anchor1, Anchor2, Whole };

class CGraphBase {
public:
    CGraphBase(GRAPH_FRAME* frame, IDrawingChart* chart, int number);
    virtual ~CGraphBase();
    CGraphBase(const CGraphBase&) = delete;
    CGraphBase& operator=(const CGraphBase&) = delete;

    virtual int IsDegenerate() { return 0; }
    virtual int MoveBy(int dx, int dy, int cell1, double price1, int cell2, double price2);
    virtual int Draw(HDC dc);
    virtual int DrawName(HDC dc);
    // A press; while creating it starts the creation gesture. 1 when the object took it.
    virtual int MouseDown(UINT flags, int x, int y, int creating);
    virtual int OnKey(UINT key, UINT repeat, UINT flags);
    virtual int HitTest(int x, int y) = 0;
    virtual int MouseDBDown(UINT, int, int) { return 0; }
    virtual void SetText(const std::string& text) { m_text = text; }
    virtual std::string GetText() { return m_text; }

    // The gesture under way: moves feed it; its end answers 1 when a creation moved at least once.
    void GestureMove(int x, int y);
    int GestureEnd();
    Gesture CurrentGesture() const { return m_gesture; }

    void SetNumber(int n) { m_number = n; }
    int GetNumber() const { return m_number; }
    void SetName(const std::string& name) { m_name = name; }
    const std::string& GetName() const { return m_name; }
    int HasTwoAnchors() const { return m_twoAnchors; }
    void SetPriceScale(int scale) { m_priceScale = scale; }
    int GetPriceScale() const { return m_priceScale ? m_priceScale : 1; }
    std::string Id() const { return m_typeName + "." + std::to_string(m_number); }

    void UpdateHandles();
    int AttachToPane(int x, int y);
    void SetCode(const CodeKey& code, int priceScale);
    void UpdateAnchors(int barCount, int64_t firstBarTime);
    int ClipRayToPane(POINT& out, int x, int y);
    static int GetLineHitBand(int x1, int y1, int x2, int y2, POINT out[4]);
    static bool InHitBand(int x1, int y1, int x2, int y2, int x, int y);
    void PlaceParallel(int x1, int y1, int x2, int y2, int x, int y);
    // The segment from anchor 1 to anchor 2 cut to the pane; false when nothing is visible.
    bool ClipSegmentToPane(POINT& from, POINT& to);
    // The line through both anchors across the pane; false when not drawn.
    bool ExtendLineToPane(POINT& from, POINT& to);
    RECT PaneArea() const { return m_frame->PaneRect(); }
    void RepaintPane();

    // Fields are public as in a plain record: the controller, the persistence and the dialogs
    // read and set them.
    COLORREF m_color = 0xFFFFFF;
    int m_penStyle = 0;
    int m_penWidth = 2;
    int m_x1 = 0, m_y1 = 0, m_x2 = 0, m_y2 = 0;
    RECT m_handle1{}, m_handle2{};
    double m_price1 = 0, m_price2 = 0;
    int m_cell1 = 0, m_cell2 = 0;
    int64_t m_time1 = 0, m_time2 = 0;
    int64_t m_firstBarKey = 0;
    CodeKey m_code;
    int16_t m_periodType = 16;
    int m_selected = 0;
    std::unique_ptr<GRAPH_FRAME> m_frame;
    IDrawingChart* m_chart = nullptr;
    int m_visible = 0;
    std::string m_paneName;
    std::string m_typeName;
    int m_type = 0; // tool type 1..22
    int m_parallel = 0;
    int m_number = 0;
    std::string m_name;
    int m_twoAnchors = 1;
    int m_priceScale = 1;
    std::string m_text;

protected:
    // False for the objects that show their selection by a frame of their own (markers, texts):
    // they have no anchor handles to press.
    virtual bool selectsByHandles() const { return true; }
    // After a gesture moved an anchor (regressions refit here).
    virtual void anchorsMoved() {}
    virtual void gestureEnded() {}
    void mapAnchors();
    void setAnchor(int which, int x, int y);
    void drawHandles(HDC dc);
    // One-anchor tools move anchor 1 only.
    int moveOneAnchor(int dx, int dy, int cell0, double value0);

    Gesture m_gesture = Gesture::None;
    int m_pressX = 0, m_pressY = 0;
    int m_pressCell1 = 0, m_pressCell2 = 0;
    double m_pressPrice1 = 0, m_pressPrice2 = 0;
    int m_moved = 0;
};

// Cuts any segment to a frame's pane, with the clipping of a drawn segment.
class SegmentClipper : public CGraphBase {
public:
    explicit SegmentClipper(const GRAPH_FRAME& frame) : CGraphBase(new GRAPH_FRAME(frame), nullptr, 0) {}
    int HitTest(int, int) override { return 0; }
    // The visible part; an empty pair when none.
    std::pair<POINT, POINT> Clip(POINT a, POINT b);
};

// Draws the segment with the DC's pen.
void DrawSegment(HDC dc, POINT from, POINT to);

} // namespace drawing
