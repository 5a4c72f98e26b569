/*
 * Creates, draws and hit-tests the chart's drawing tools. MakeTool turns a tool type into one
 * object, and the two name lookups tie that type to its stored text. A Draw calls mapAnchors first
 * to refresh the pixel anchors, then cuts its figure to PaneArea. HitTest does not call mapAnchors
 * itself: it works from the current anchors or, for markers and text, from a rectangle kept in the
 * object, so it answers for what was last laid out. The text tool also owns an in-place editor,
 * which takes the place of the drawn text while it is open.
 */
#include "GraphTools.h"

#include "FanTools.h"
#include "RegressionTools.h"
#include "ShapeTools.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace drawing {

namespace {
// The position in the table is the tool type, so an entry may not be moved or removed without
// changing what every later number means. Built on the first call and kept for the life of the
// process.
const std::vector<std::string>& typeNames()
{
    // Index = tool type. The texts of the language library's simplified-Chinese table.
    static const std::vector<std::string> names = {
        "",           "水平线",     "速阻线",   "甘氏线",     "线段",   "直线",     "",
        "黄金分割线", "波段线",     "百分比线", "线性回归",   "线性回归带", "回归通道", "周期线",
        "费波拉契线", "文字工具",   "矩形",     "圆弧一",     "圆弧二", "圆形",     "上箭头",
        "下箭头",     "箭头"};
    return names;
}

// A pen of the object's style, selected for one Draw.
struct ObjectPen {
    ObjectPen(HDC dc, int style, int width, COLORREF colour)
        : dc(dc), pen(CreatePen(style, std::max(1, width), colour)), old(SelectObject(dc, pen))
    {
    }
    ~ObjectPen()
    {
        // The old object goes back first, because GDI does not delete a pen that is still selected
        // into a device context.
        SelectObject(dc, old);
        DeleteObject(pen);
    }
    // Fields are initialised in this order, not in the order of the constructor's list: the pen
    // must exist before SelectObject is called with it to fill the last field.
    HDC dc;
    HPEN pen;
    HGDIOBJ old;
};

// Draws without filling the background, then puts the background mode and text colour back, so
// callers that go on using the device context see no change. Format 0 is left and top aligned.
void drawLabel(HDC dc, const std::string& text, RECT box, COLORREF colour, UINT format = 0)
{
    const COLORREF old = SetTextColor(dc, colour);
    const int mode = SetBkMode(dc, TRANSPARENT);
    DrawText(dc, text.c_str(), int(text.size()), &box, format);
    SetBkMode(dc, mode);
    SetTextColor(dc, old);
}
} // namespace

const std::string& ToolTypeName(int type)
{
    // The function returns a reference, so the answer for an unknown type must outlive the call
    // too.
    static const std::string none;
    return type >= 0 && type < int(typeNames().size()) ? typeNames()[size_t(type)] : none;
}

int ToolTypeOfName(const std::string& name)
{
    // The search starts at 1 because 0 is the answer for no match.
    if (name.empty())
        return 0;
    for (size_t type = 1; type < typeNames().size(); ++type)
        if (typeNames()[type] == name)
            return int(type);
    return 0;
}

// The new frame goes to the constructor of the chosen class. A type with no case, 6 among them,
// ends in the default branch, which deletes the frame and gives null, so callers must check the
// result.
std::unique_ptr<CGraphBase> MakeTool(int type, IDrawingChart* chart, int number)
{
    auto* frame = new GRAPH_FRAME;
    std::unique_ptr<CGraphBase> made;
    switch (type) {
    case 1: made = std::make_unique<CLevelLine>(frame, chart, number); break;
    case 2:
    case 3: made = std::make_unique<CFanLines>(frame, chart, number, type); break;
    case 4: made = std::make_unique<CSegment>(frame, chart, number); break;
    case 5: made = std::make_unique<CStraightLine>(frame, chart, number); break;
    case 7:
    case 8:
    case 9: made = std::make_unique<CRatioLines>(frame, chart, number, type); break;
    case 10:
    case 11:
    case 12: made = std::make_unique<CLinearRegression>(frame, chart, number, type); break;
    case 13:
    case 14: made = std::make_unique<CTimeLines>(frame, chart, number, type); break;
    case 17:
    case 18:
    case 19: made = std::make_unique<CCurveShape>(frame, chart, number, type); break;
    case 15: made = std::make_unique<CTextTool>(frame, chart, number); break;
    case 16: made = std::make_unique<CRectangle>(frame, chart, number); break;
    case 20:
    case 21: made = std::make_unique<CArrowMarker>(frame, chart, number, type); break;
    case 22: made = std::make_unique<CArrow>(frame, chart, number); break;
    default: delete frame; return nullptr;
    }
    // Set for every class here, because constructors such as CSegment's are not told the type.
    made->m_type = type;
    made->m_typeName = ToolTypeName(type);
    return made;
}

// ---- segment, straight line, arrow ----

CSegment::CSegment(GRAPH_FRAME* frame, IDrawingChart* chart, int number) : CGraphBase(frame, chart, number) {}

// Answers 1 even if no part of the segment is in the pane; the name and handles get their turn
// either way.
int CSegment::Draw(HDC dc)
{
    mapAnchors();
    ObjectPen pen(dc, m_penStyle, m_penWidth, m_color);
    POINT from, to;
    if (ClipSegmentToPane(from, to))
        DrawSegment(dc, from, to);
    DrawName(dc);
    drawHandles(dc);
    return 1;
}

int CSegment::HitTest(int x, int y)
{
    // The same clipping as in Draw, so a part cut off by the pane cannot be hit.
    POINT from, to;
    return ClipSegmentToPane(from, to) && InHitBand(from.x, from.y, to.x, to.y, x, y);
}

CStraightLine::CStraightLine(GRAPH_FRAME* frame, IDrawingChart* chart, int number)
    : CGraphBase(frame, chart, number)
{
}

// Differs from CSegment only in ExtendLineToPane, which HitTest uses as well, so the line can also
// be picked beyond its two anchors.
int CStraightLine::Draw(HDC dc)
{
    mapAnchors();
    ObjectPen pen(dc, m_penStyle, m_penWidth, m_color);
    POINT from, to;
    if (ExtendLineToPane(from, to))
        DrawSegment(dc, from, to);
    DrawName(dc);
    drawHandles(dc);
    return 1;
}

int CStraightLine::HitTest(int x, int y)
{
    POINT from, to;
    return ExtendLineToPane(from, to) && InHitBand(from.x, from.y, to.x, to.y, x, y);
}

CArrow::CArrow(GRAPH_FRAME* frame, IDrawingChart* chart, int number) : CSegment(frame, chart, number) {}

int CArrow::Draw(HDC dc)
{
    mapAnchors();
    ObjectPen pen(dc, m_penStyle, m_penWidth, m_color);
    POINT from, to;
    if (ClipSegmentToPane(from, to)) {
        DrawSegment(dc, from, to);
        // The vector points back from the tip to the tail. Turned by 30 degrees each way and
        // scaled to 15 pixels, it gives the two wings of the head. For an arrow from (0,0) to
        // (100,0) it is (-100,0), and the wings end at (88,-7) and (88,7) after the fractions are
        // dropped.
        const double dx = from.x - to.x, dy = from.y - to.y;
        const double length = std::sqrt(dx * dx + dy * dy);
        // Coinciding ends have no direction, and the scaling below would divide by zero.
        if (length > 0) {
            const double a = 3.1415926 / 6;
            for (double angle : {a, -a}) {
                const double rx = dx * std::cos(angle) - dy * std::sin(angle);
                const double ry = dx * std::sin(angle) + dy * std::cos(angle);
                DrawSegment(dc, to, POINT{to.x + int(rx / length * 15.0), to.y + int(ry / length * 15.0)});
            }
        }
    }
    DrawName(dc);
    drawHandles(dc);
    return 1;
}

// ---- ratio lines ----

CRatioLines::CRatioLines(GRAPH_FRAME* frame, IDrawingChart* chart, int number, int type)
    : CGraphBase(frame, chart, number)
{
    // Needed before the first call of ratios(), which picks its table by this field.
    m_type = type;
}

const std::vector<std::pair<double, const char*>>& CRatioLines::ratios() const
{
    static const std::vector<std::pair<double, const char*>> golden = {
        {23.6, "23.6%"}, {38.2, "38.2%"}, {50, "50.0%"}, {61.8, "61.8%"}, {161.8, "161.8%"}, {261.8, "261.8%"}};
    static const std::vector<std::pair<double, const char*>> band = {{25, "25.0%"}, {33.3, "33.3%"}, {50, "50.0%"}};
    static const std::vector<std::pair<double, const char*>> percent = {
        {12.5, "12.5%"}, {25, "25.0%"}, {33.3, "33.3%"}, {37.5, "37.5%"}, {50, "50.0%"},
        {62.5, "62.5%"}, {66.7, "66.7%"}, {75, "75.0%"}, {87.5, "87.5%"}};
    return m_type == 7 ? golden : m_type == 8 ? band : percent;
}

// A ratio is measured from anchor 1 towards anchor 2. With anchors at y 100 and 300, 61.8 gives
// 223, while 161.8 gives 423, beyond anchor 2. A row outside the pane keeps its place as a zero
// segment, because Draw finds the label of segment i at ratio i - 2.
std::vector<std::pair<POINT, POINT>> CRatioLines::Segments() const
{
    const RECT pane = PaneArea();
    std::vector<int> ys{m_y1, m_y2};
    for (const auto& [ratio, label] : ratios())
        ys.push_back(int(m_y1 + double(m_y2 - m_y1) * ratio / 100));
    std::vector<std::pair<POINT, POINT>> segments;
    for (int y : ys)
        segments.push_back(y >= pane.top && y <= pane.bottom
                               ? std::pair{POINT{pane.left, y}, POINT{pane.right, y}}
                               : std::pair{POINT{}, POINT{}});
    return segments;
}

int CRatioLines::Draw(HDC dc)
{
    mapAnchors();
    ObjectPen pen(dc, m_penStyle, m_penWidth, m_color);
    const auto segments = Segments();
    // The two anchor rows use the object's own pen and carry no label. A right end at x 0 marks a
    // row outside the pane.
    for (size_t i = 0; i < 2; ++i)
        if (segments[i].second.x != 0)
            DrawSegment(dc, segments[i].first, segments[i].second);
    {
        // Dotted pens need width 1 in CreatePen, so the object's own width is not used here. The
        // inner block matters too: this pen must be deselected before the outer one is restored
        // and deleted.
        ObjectPen dotted(dc, PS_DOT, 1, m_color);
        for (size_t i = 2; i < segments.size(); ++i) {
            if (segments[i].second.x == 0)
                continue;
            const std::string label = ratios()[i - 2].second;
            SIZE size{};
            GetTextExtentPoint32(dc, label.c_str(), int(label.size()), &size);
            const POINT at = segments[i].first;
            // The label stands just above its line at the pane's left side.
            drawLabel(dc, label, RECT{at.x + 2, at.y - size.cy - 2, at.x + size.cx + 8, at.y}, m_color);
            DrawSegment(dc, segments[i].first, segments[i].second);
        }
    }
    DrawName(dc);
    drawHandles(dc);
    return 1;
}

int CRatioLines::HitTest(int x, int y)
{
    for (const auto& [from, to] : Segments())
        if (InHitBand(from.x, from.y, to.x, to.y, x, y))
            return 1;
    return 0;
}

// ---- level line ----

CLevelLine::CLevelLine(GRAPH_FRAME* frame, IDrawingChart* chart, int number) : CGraphBase(frame, chart, number)
{
    // One anchor is enough: only its price places the line, which runs across the whole pane.
    m_twoAnchors = 0;
}

int CLevelLine::Draw(HDC dc)
{
    mapAnchors();
    const RECT pane = PaneArea();
    if (m_y1 >= pane.top && m_y1 <= pane.bottom) {
        ObjectPen pen(dc, m_penStyle, m_penWidth, m_color);
        DrawSegment(dc, POINT{pane.left, m_y1}, POINT{pane.right, m_y1});
        char label[64];
        // The stored price is scaled; dividing by the chart's price scale gives the shown one.
        // With a scale of 100, 1234 reads 12.34.
        std::snprintf(label, sizeof label, "%.2lf", m_price1 / GetPriceScale());
        SIZE size{};
        GetTextExtentPoint32(dc, label, int(std::strlen(label)), &size);
        drawLabel(dc, label, RECT{pane.left, m_y1, pane.left + size.cx + 1, m_y1 + size.cy + 1}, m_color);
    }
    DrawName(dc);
    drawHandles(dc);
    return 1;
}

int CLevelLine::HitTest(int x, int y)
{
    const RECT pane = PaneArea();
    return m_y1 >= pane.top && m_y1 <= pane.bottom && InHitBand(pane.left, m_y1, pane.right, m_y1, x, y);
}

// ---- rectangle ----

CRectangle::CRectangle(GRAPH_FRAME* frame, IDrawingChart* chart, int number) : CGraphBase(frame, chart, number) {}

// The anchors may be dragged into any order, so the sides are sorted first. xmin to ymax are the
// true sides; top, bottom, left and right are those sides limited to the pane. A side outside the
// pane is not drawn, and the others stop at the border. In a pane from x 0 to 500, a box from -20
// to 200 has no left line, and its top runs from 0 to 200.
CRectangle::Edges CRectangle::edges() const
{
    const RECT pane = PaneArea();
    Edges e{};
    e.xmin = std::min(m_x1, m_x2);
    e.xmax = std::max(m_x1, m_x2);
    e.ymin = std::min(m_y1, m_y2);
    e.ymax = std::max(m_y1, m_y2);
    // Nothing to show: the flags stay false from the initialiser, and callers must look at any
    // before the other fields.
    if (e.xmin >= pane.right || e.xmax <= pane.left || e.ymin > pane.bottom || e.ymax < pane.top)
        return e;
    e.any = true;
    e.top = std::max(e.ymin, int(pane.top));
    e.bottom = std::min(e.ymax, int(pane.bottom));
    e.left = std::max(e.xmin, int(pane.left));
    e.right = std::min(e.xmax, int(pane.right));
    e.drawLeft = e.xmin > pane.left;
    e.drawRight = e.xmax < pane.right;
    e.drawTop = e.ymin >= pane.top;
    e.drawBottom = e.ymax <= pane.bottom;
    return e;
}

int CRectangle::Draw(HDC dc)
{
    mapAnchors();
    ObjectPen pen(dc, m_penStyle, m_penWidth, m_color);
    const Edges e = edges();
    if (e.any) {
        if (e.drawLeft)
            DrawSegment(dc, POINT{e.xmin, e.top}, POINT{e.xmin, e.bottom});
        if (e.drawRight)
            DrawSegment(dc, POINT{e.xmax, e.top}, POINT{e.xmax, e.bottom});
        if (e.drawTop)
            DrawSegment(dc, POINT{e.left, e.ymin}, POINT{e.right, e.ymin});
        if (e.drawBottom)
            DrawSegment(dc, POINT{e.left, e.ymax}, POINT{e.right, e.ymax});
    }
    DrawName(dc);
    drawHandles(dc);
    return 1;
}

int CRectangle::HitTest(int x, int y)
{
    const Edges e = edges();
    if (!e.any)
        return 0;
    // Only the visible edges count, on their exact pixel; a point inside the box is no hit.
    const bool inRows = y >= e.top && y <= e.bottom, inColumns = x >= e.left && x <= e.right;
    return (e.drawLeft && x == e.xmin && inRows) || (e.drawRight && x == e.xmax && inRows) ||
           (e.drawTop && y == e.ymin && inColumns) || (e.drawBottom && y == e.ymax && inColumns);
}

// ---- cycle and Fibonacci lines ----

CTimeLines::CTimeLines(GRAPH_FRAME* frame, IDrawingChart* chart, int number, int type)
    : CGraphBase(frame, chart, number)
{
    m_type = type;
    if (type == 14)
        m_twoAnchors = 0;
}

// Gives the bars that carry a line, from firstBar up to but not including lastBar. Draw and
// HitTest both use it, so they agree on the lines.
std::vector<int> CTimeLines::Cells() const
{
    std::vector<int> cells;
    const int last = m_frame->lastBar;
    if (m_type == 14) {
        int gap = 1, previous = 0;
        // Counting starts at anchor 1 even when that lies left of the visible bars, because each
        // gap follows from the ones before. From cell 10 the lines fall on 10, 11, 13, 16, 21 and
        // 29.
        for (int c = m_cell1; c < last;) {
            if (c >= m_frame->firstBar)
                cells.push_back(c);
            const int next = gap + previous;
            previous = gap;
            gap = next;
            c += gap;
        }
        return cells;
    }
    const int period = m_cell2 - m_cell1;
    // A period of zero or less would keep the loop below from ever reaching the last bar. With
    // anchors on 10 and 14 the lines fall on 10, 14, 18 and so on.
    if (period <= 0)
        return cells;
    for (int c = m_cell1; c < last; c += period)
        if (c >= m_frame->firstBar)
            cells.push_back(c);
    return cells;
}

int CTimeLines::Draw(HDC dc)
{
    mapAnchors();
    // The same condition as IsDegenerate: anchors not in left to right order draw nothing.
    if (m_type == 13 && m_x1 >= m_x2)
        return 1;
    ObjectPen pen(dc, m_penStyle, m_penWidth, m_color);
    const RECT pane = PaneArea();
    for (int cell : Cells()) {
        const int x = m_frame->XOfCell(cell);
        DrawSegment(dc, POINT{x, pane.top}, POINT{x, pane.bottom});
        // Only the line on anchor 2 is labelled, with the period in bars, at the foot of the pane.
        if (m_type == 13 && cell == m_cell2) {
            const std::string label = std::to_string(m_cell2 - m_cell1);
            SIZE size{};
            GetTextExtentPoint32(dc, label.c_str(), int(label.size()), &size);
            drawLabel(dc, label, RECT{x + 1, pane.bottom - size.cy - 1, x + size.cx + 2, pane.bottom}, m_color);
        }
    }
    DrawName(dc);
    drawHandles(dc);
    return 1;
}

int CTimeLines::HitTest(int x, int y)
{
    const RECT pane = PaneArea();
    if (y < pane.top || y > pane.bottom)
        return 0;
    for (int cell : Cells())
        if (m_frame->XOfCell(cell) == x)
            return 1;
    return 0;
}

// ---- arrow markers ----

CArrowMarker::CArrowMarker(GRAPH_FRAME* frame, IDrawingChart* chart, int number, int type)
    : CGraphBase(frame, chart, number)
{
    m_type = type;
    m_twoAnchors = 0;
}

int CArrowMarker::Draw(HDC dc)
{
    mapAnchors();
    const RECT pane = PaneArea();
    const bool up = m_type == 20;
    const int x = m_x1;
    // The tip is moved up or down until the whole box fits. An up marker hangs 13 pixels below its
    // tip, so in a pane from 0 to 200 its tip stays between 1 and 187. Sideways nothing is moved:
    // a box that crosses a side is not drawn.
    const int y = up ? std::clamp(m_y1, int(pane.top) + 1, int(pane.bottom) - 13)
                     : std::clamp(m_y1, int(pane.top) + 13, int(pane.bottom) - 1);
    m_markerRect = boxAt(x, y);
    if (m_markerRect.left < pane.left || m_markerRect.right > pane.right || m_markerRect.top < pane.top ||
        m_markerRect.bottom > pane.bottom)
        return 0;
    // One outline serves both markers: the sign turns it downwards or upwards from the tip.
    const int s = up ? 1 : -1;
    const POINT glyph[7] = {{x, y},
                            {x - 6, y + 6 * s},
                            {x - 2, y + 6 * s},
                            {x - 2, y + 12 * s},
                            {x + 2, y + 12 * s},
                            {x + 2, y + 6 * s},
                            {x + 6, y + 6 * s}};
    // COLORREF keeps red in the low byte, so the up marker is red and the down marker green.
    HBRUSH brush = CreateSolidBrush(up ? 0x0000FF : 0x00FF00);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    Polygon(dc, glyph, 7);
    SelectObject(dc, oldBrush);
    DeleteObject(brush);
    DrawName(dc);
    // A frame inside the box shows the selection, in place of anchor handles.
    if (m_selected) {
        ObjectPen pen(dc, m_penStyle, 1, m_color);
        const RECT& r = m_markerRect;
        MoveToEx(dc, r.left + 1, r.top + 1, nullptr);
        LineTo(dc, r.right - 1, r.top + 1);
        LineTo(dc, r.right - 1, r.bottom - 1);
        LineTo(dc, r.left + 1, r.bottom - 1);
        LineTo(dc, r.left + 1, r.top + 1);
    }
    return 1;
}

RECT CArrowMarker::boxAt(int x, int y) const
{
    return m_type == 20 ? RECT{x - 7, y - 1, x + 7, y + 13} : RECT{x - 7, y - 13, x + 7, y + 1};
}

// The creation click places the marker: its box is known (and hit) before the first paint.
int CArrowMarker::MouseDown(UINT flags, int x, int y, int creating)
{
    const int answer = CGraphBase::MouseDown(flags, x, y, creating);
    // This box uses the tip as clicked; the next Draw replaces it with the one moved into the
    // pane.
    if (creating && answer && !m_parallel) {
        m_markerRect = boxAt(m_x1, m_y1);
        m_chart->Repaint(m_markerRect);
    }
    return answer;
}

int CArrowMarker::HitTest(int x, int y)
{
    const POINT at{x, y};
    return PtInRect(&m_markerRect, at) ? 1 : 0;
}

// ---- text ----

CTextTool::CTextTool(GRAPH_FRAME* frame, IDrawingChart* chart, int number) : CGraphBase(frame, chart, number)
{
    m_twoAnchors = 0;
}

CTextTool::~CTextTool()
{
    // Text still in the editor is dropped, and the editor goes before the object its key callback
    // points to.
    CloseEditor(false);
}

bool CTextTool::OpenEditor(bool creating)
{
    // A second call while an editor is open is refused, so the running edit is not lost.
    HWND window = m_chart ? m_chart->Window() : nullptr;
    if (!window || m_edit)
        return false;
    mapAnchors();
    auto edit = std::make_unique<CStringEdit>();
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | (creating ? ES_AUTOHSCROLL : 0);
    // An existing text gets the width measured by the last Draw that reached the measuring, plus
    // 20 pixels of room.
    const int width = creating ? 50 : m_textWidth + 20;
    const RECT box{m_x1, m_y1, m_x1 + width, m_y1 + 20};
    if (!edit->Create(style, box, CWnd::FromHandle(window), kEditorId))
        return false;
    // The callback holds a bare pointer to this object, which is sound because m_edit owns the
    // editor. editorKey is looked up at each key, so it may be set after the editor opens.
    edit->endKey = [this](UINT key, UINT repeat, UINT flags) {
        if (editorKey)
            editorKey(key, repeat, flags);
    };
    if (creating) {
        // The default text holds the new object until the edit ends (an empty one is dropped).
        m_text = m_defaultText;
        edit->SetSel(0, -1);
    } else {
        edit->SetValue(m_text);
        edit->SetSel(0, int(m_text.size()));
    }
    edit->SendMessage(EM_SCROLLCARET);
    edit->ShowWindow(SW_SHOW);
    edit->SetFocus();
    m_edit = std::move(edit);
    return true;
}

void CTextTool::CloseEditor(bool takeText)
{
    if (!m_edit)
        return;
    // The member is emptied before the window closes, so a nested call to CloseEditor returns at
    // once. The text is read while the control still exists. The repaint comes last, since Draw
    // shows no text while m_edit is set.
    std::unique_ptr<CStringEdit> edit = std::move(m_edit);
    if (takeText)
        m_text = edit->GetValue();
    if (edit->m_hWnd)
        edit->SendMessage(WM_CLOSE);
    edit.reset();
    RepaintPane();
}

SIZE CTextTool::extent(HDC dc, const std::string& text) const
{
    if (measure)
        return measure(dc, text);
    SIZE size{};
    GetTextExtentPoint32(dc, text.c_str(), int(text.size()), &size);
    return size;
}

namespace {
// The byte lengths of the text's characters (GBK: a lead byte from 0x81 takes two).
std::vector<size_t> characterEnds(const std::string& text)
{
    // The entries are running end positions: one single-byte character, one double-byte and one
    // more single give 1, 3, 4. A lead byte at the very end counts as one byte, so no position
    // passes the end of the text.
    std::vector<size_t> ends;
    for (size_t i = 0; i < text.size();) {
        i += (static_cast<unsigned char>(text[i]) >= 0x81 && i + 1 < text.size()) ? 2 : 1;
        ends.push_back(i);
    }
    return ends;
}
} // namespace

int CTextTool::Draw(HDC dc)
{
    mapAnchors();
    // Cleared before the early returns, so a text that is not drawn cannot be hit.
    m_textRect = RECT{};
    m_shownText.clear();
    m_leftCut = m_rightCut = false;
    if (m_text.empty() || m_edit)
        return 0; // while it is edited the editor shows the text
    const SIZE size = extent(dc, m_text);
    m_textWidth = size.cx;
    const int x = m_x1, y = m_y1;
    const RECT box{x, y, x + size.cx + 2, y + size.cy + 2};
    const RECT pane = PaneArea();
    RECT common{};
    if (!IntersectRect(&common, &box, &pane))
        return 0;
    // Cut at the sides; above or below the pane the whole line moves inside.
    RECT r = box;
    if (box.left < pane.left) {
        r.left = pane.left;
        m_leftCut = true;
    }
    if (box.right > pane.right) {
        r.right = pane.right;
        m_rightCut = true;
    }
    if (box.top < pane.top) {
        r.top = pane.top;
        r.bottom = pane.top + size.cy + 2;
    } else if (box.bottom > pane.bottom) {
        r.top = pane.bottom - size.cy - 2;
        r.bottom = pane.bottom;
    }
    m_textRect = r;
    // The characters that do not fit at a cut side are dropped, whole.
    std::string shown = m_text;
    if (m_leftCut) {
        // The shortest run of leading characters at least as wide as the hidden part is removed.
        // With 30 pixels hidden and characters 12 wide, three go (36 pixels).
        const int hidden = r.left - x;
        for (size_t end : characterEnds(shown))
            if (extent(dc, shown.substr(0, end)).cx >= hidden) {
                shown.erase(0, end);
                break;
            }
    }
    if (m_rightCut && !shown.empty()) {
        const int hidden = box.right - r.right;
        const std::vector<size_t> ends = characterEnds(shown);
        // The same from the end: k walks back one character at a time, and from is where character
        // k starts, so a double-byte character is never split. With 10 pixels hidden, one
        // character of 12 goes.
        for (size_t k = ends.size(); k-- > 0;) {
            const size_t from = k == 0 ? 0 : ends[k - 1];
            if (extent(dc, shown.substr(from)).cx >= hidden) {
                shown.erase(from);
                break;
            }
        }
    }
    m_shownText = shown;
    RECT place = r;
    drawLabel(dc, shown, place, m_color, DT_CENTER);
    DrawName(dc);
    if (m_selected) {
        // The frame has no edge on a cut side.
        HPEN white = CreatePen(m_penStyle, std::max(1, m_penWidth), 0xFFFFFF);
        HGDIOBJ old = SelectObject(dc, white);
        // The right and bottom of a RECT lie just outside it, hence the 1 taken off.
        DrawSegment(dc, POINT{r.left, r.top}, POINT{r.right - 1, r.top});
        DrawSegment(dc, POINT{r.left, r.bottom - 1}, POINT{r.right - 1, r.bottom - 1});
        if (!m_leftCut)
            DrawSegment(dc, POINT{r.left, r.top}, POINT{r.left, r.bottom - 1});
        if (!m_rightCut)
            DrawSegment(dc, POINT{r.right - 1, r.top}, POINT{r.right - 1, r.bottom});
        SelectObject(dc, old);
        DeleteObject(white);
    }
    return 1;
}

int CTextTool::HitTest(int x, int y)
{
    const POINT at{x, y};
    return PtInRect(&m_textRect, at) ? 1 : 0;
}

} // namespace drawing
