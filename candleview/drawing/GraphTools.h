// The tool classes: each draws and hit-tests its own figure from the base's anchors.
#pragma once

#include "GraphBase.h"
#include "StringEdit.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace drawing {

// The type name of a tool type 1..22 (type 6, the parallel line, has none of its own); empty
// for an unknown type.
const std::string& ToolTypeName(int type);
// The tool type of a stored type name, in either language's texts; 0 when unknown.
int ToolTypeOfName(const std::string& name);
// A new object of a tool type (6 gives none: the controller picks the class it copies).
std::unique_ptr<CGraphBase> MakeTool(int type, IDrawingChart* chart, int number);

class CSegment : public CGraphBase {
public:
    CSegment(GRAPH_FRAME* frame, IDrawingChart* chart, int number);
    int Draw(HDC dc) override;
    int HitTest(int x, int y) override;
};

class CStraightLine : public CGraphBase {
public:
    CStraightLine(GRAPH_FRAME* frame, IDrawingChart* chart, int number);
    int Draw(HDC dc) override;
    int HitTest(int x, int y) override;
};

class CArrow : public CSegment {
public:
    CArrow(GRAPH_FRAME* frame, IDrawingChart* chart, int number);
    int Draw(HDC dc) override;
};

// The horizontal ratio lines: golden section, band and percent lines.
class CRatioLines : public CGraphBase {
public:
    CRatioLines(GRAPH_FRAME* frame, IDrawingChart* chart, int number, int type);
    int Draw(HDC dc) override;
    int HitTest(int x, int y) override;
    // Segments 0 and 1 on the anchors, then one per ratio; a zero segment is outside.
    std::vector<std::pair<POINT, POINT>> Segments() const;

private:
    const std::vector<std::pair<double, const char*>>& ratios() const;
};

class CLevelLine : public CGraphBase {
public:
    CLevelLine(GRAPH_FRAME* frame, IDrawingChart* chart, int number);
    int Draw(HDC dc) override;
    int HitTest(int x, int y) override;
};

class CRectangle : public CGraphBase {
public:
    CRectangle(GRAPH_FRAME* frame, IDrawingChart* chart, int number);
    int Draw(HDC dc) override;
    int HitTest(int x, int y) override;

private:
    struct Edges {
        bool any = false;
        int xmin, xmax, ymin, ymax, top, bottom, left, right;
        bool drawLeft, drawRight, drawTop, drawBottom;
    };
    Edges edges() const;
};

// Vertical lines: the cycle line every (cell 2 - cell 1) bars, the Fibonacci line at gaps
// 1, 2, 3, 5, 8 ... from anchor 1.
class CTimeLines : public CGraphBase {
public:
    CTimeLines(GRAPH_FRAME* frame, IDrawingChart* chart, int number, int type);
    int IsDegenerate() override { return m_type == 13 && m_x1 >= m_x2; }
    int Draw(HDC dc) override;
    int HitTest(int x, int y) override;
    std::vector<int> Cells() const;
};

// The up and down arrow markers, one anchor at the glyph's tip.
class CArrowMarker : public CGraphBase {
public:
    CArrowMarker(GRAPH_FRAME* frame, IDrawingChart* chart, int number, int type);
    int Draw(HDC dc) override;
    int MouseDown(UINT flags, int x, int y, int creating) override;
    int HitTest(int x, int y) override;
    RECT m_markerRect{};

protected:
    bool selectsByHandles() const override { return false; }

private:
    // The 14 x 14 box of the glyph whose tip is at (x, y).
    RECT boxAt(int x, int y) const;
};

// A text at anchor 1, cut at the pane's edges; an empty text is discarded.
class CTextTool : public CGraphBase {
public:
    CTextTool(GRAPH_FRAME* frame, IDrawingChart* chart, int number);
    ~CTextTool() override;
    int IsDegenerate() override { return m_text.empty(); }
    int Draw(HDC dc) override;
    int HitTest(int x, int y) override;
    // Opens the in-place editor in the chart's window at the anchor: a new text starts from
    // the default text, all of it selected; false without a window.
    bool OpenEditor(bool creating);
    // Takes the editor's text (when asked) and closes it.
    void CloseEditor(bool takeText);
    CStringEdit* Editor() const { return m_edit.get(); }
    // Keys Tab, Return and Escape typed in the editor (the controller ends the edit).
    std::function<void(UINT key, UINT repeat, UINT flags)> editorKey;

    // Measures a text in the device context (its font); the tests give their own.
    std::function<SIZE(HDC, const std::string&)> measure;

    static constexpr int kEditorId = 2000;
    std::unique_ptr<CStringEdit> m_edit;
    RECT m_textRect{};
    int m_textWidth = 0;
    std::string m_shownText; // what the last Draw showed, after the cuts at the pane's sides
    bool m_leftCut = false, m_rightCut = false;
    std::string m_defaultText = "文本编辑框";

protected:
    bool selectsByHandles() const override { return false; }

private:
    SIZE extent(HDC dc, const std::string& text) const;
};

} // namespace drawing
