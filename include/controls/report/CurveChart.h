// The report's curve charts: one series of points as a line, areas or dots with an average
// line and comments (`CCurveChart`), and several named curves as lines or bars with a legend
// against one or two vertical axes (`CComplexCurveChart`).
#pragma once

#include "controls/report/ReportTypes.h"

#include <string>
#include <vector>

// Holds the data and settings of two chart types whose drawing goes through DrawCacheBmp. Callers
// configure axes, ranges and colours through setters or the public fields and add points or whole
// curves, which stay in vectors owned by the chart. In the multi-curve chart a SINGLE_CURVE comes
// in without a colour, is kept as a STORED_CURVE with one, and sits in one of two lists, one per
// vertical axis. Enter2ColorModeImp and Leave2ColorModeImp work as a pair around the saved colour
// arrays.
struct CURVEITEM {
    double lfXVal = 0.0;
    double lfYVal = 0.0;
};

// Only the x position is kept, so the height of a comment has to come from elsewhere when it is
// drawn.
struct CURVECOMMENT {
    double lfXVal = 0.0;
    std::string strComment;
};

enum eCurveMode { CurveLine = 0, CurveSignedArea = 1, CurveHistoryMax = 2, CurveDots = 3 };

class CCurveChart : public CSubChart {
public:
    int GetSubType() const override { return 2; }
    // The implicit copy constructor duplicates points, comments, settings and saved colours, so
    // the clone shares no data with the source, and the caller owns the new object. A raw pointer
    // member added later would be shared between the two.
    CSubForm* Clone() const override { return new CCurveChart(*this); }
    void DrawCacheBmp(HDC dc) override;
    void Enter2ColorModeImp(DWORD front, DWORD back) override;
    void Leave2ColorModeImp() override;

    void InsertPoint(const CURVEITEM& point);
    void InsertPoint(double x, double y);
    void ClearPoints();
    void InsertComment(double x, const char* text);
    void ClearComment();
    // Horizontal comes before vertical and maximum before minimum; all four are doubles, so
    // swapped arguments still compile.
    void SetMaxMinValue(double hMax, double hMin, double vMax, double vMin);
    void SetGridSection(int horizontal, int vertical);
    void SetPrecision(int horizontal, int vertical);
    void SetAxisName(const char* horizontal, const char* vertical);
    void SetAxisUnit(const char* horizontal, const char* vertical);
    void GetAxisName(std::string& horizontal, std::string& vertical) const;
    void GetAxisUnit(std::string& horizontal, std::string& vertical) const;
    void SetCurveMode(eCurveMode mode);
    void EnableAverageLine(int enable);
    void SetCurveColor(COLORREF colour);
    void SetBgColor(COLORREF colour);
    void SetBgLineColor(COLORREF colour);
    void SetAreaColor(COLORREF colour);
    void SetSignedAreaColor(COLORREF colour);
    void SetHistoryMaxColor(COLORREF colour);
    void SetPointColor(COLORREF fill, COLORREF outline, COLORREF negativeFill, COLORREF negativeOutline);
    void SetAverageLineColor(COLORREF line, COLORREF text);
    // Refers to the live vector: adding or clearing points can invalidate iterators and element
    // pointers taken from it.
    const std::vector<CURVEITEM>& Points() const { return m_points; }
    const std::vector<CURVECOMMENT>& Comments() const { return m_comments; }

    std::string m_strVAxisName, m_strVAxisUnit, m_strHAxisName, m_strHAxisUnit;
    double m_lfVMaxValue = 100.0, m_lfVMinValue = 0.0;
    int m_nVGridSection = 4, m_nVPrecision = 2;
    double m_lfHMaxValue = 100.0, m_lfHMinValue = 0.0;
    int m_nHGridSection = 4, m_nHPrecision = 2;
    COLORREF m_clrCurv = RGB(157, 109, 70);
    COLORREF m_clrBg = RGB(234, 234, 234);
    COLORREF m_clrBgLine = RGB(127, 127, 127);
    // Stored as a plain int holding an eCurveMode value, so the compiler does not stop other
    // numbers from being assigned directly.
    int m_nCurvMode = CurveLine;
    COLORREF m_clrCurvArea = RGB(202, 170, 123);
    COLORREF m_clrCurvSignedArea = RGB(234, 157, 190);
    COLORREF m_clrMaxCurvArea = RGB(138, 231, 24);
    COLORREF m_clrPt = RGB(166, 240, 111);
    COLORREF m_clrPtBorder = RGB(22, 116, 50);
    COLORREF m_clrSignedPt = RGB(253, 91, 91);
    COLORREF m_clrSignedPtBorder = RGB(116, 22, 50);
    int m_bEnableAverage = 0;
    COLORREF m_clrAverageLine = RGB(90, 141, 209);
    COLORREF m_clrAverageText = RGB(255, 255, 255);

private:
    std::vector<CURVEITEM> m_points;
    std::vector<CURVECOMMENT> m_comments;
    // Twelve slots, matching the twelve colour fields above; another colour field needs another
    // slot to be saved as well.
    COLORREF m_saved[12] = {};
};

struct SINGLE_CURVE {
    int m_curvType = 0; // 0 line, 1 bars
    std::string m_strName;
    std::vector<CURVEITEM> points;
};

// SINGLE_CURVE plus the colour the curve is drawn in.
struct STORED_CURVE {
    int m_curvType = 0;
    std::string m_strName;
    COLORREF m_clrCurve = 0;
    std::vector<CURVEITEM> points;
};

class CComplexCurveChart : public CSubChart {
public:
    int GetSubType() const override { return 3; }
    CSubForm* Clone() const override { return new CComplexCurveChart(*this); }
    void DrawCacheBmp(HDC dc) override;
    void Enter2ColorModeImp(DWORD front, DWORD back) override;
    void Leave2ColorModeImp() override;

    void AddCurve(const SINGLE_CURVE& curve, int secondAxis, int ownColour, COLORREF colour);
    // Takes no colour, unlike AddCurve. The index counts within the list chosen by secondAxis:
    // with three main and two second-axis curves, index 2 exists only on the main axis.
    int UpdateCurve(const SINGLE_CURVE& curve, int index, int secondAxis);
    int RemoveCurve(int index, int secondAxis);
    int GetCurveCopy(SINGLE_CURVE& curve, int index, int secondAxis) const;
    int ClearCurves();
    int GetCurveCount() const { return int(m_curves.size()); }
    int GetExCurveCount() const { return int(m_curvesEx.size()); }
    const STORED_CURVE* GetCurve(int index, int secondAxis) const;
    // Appends a stored curve as it stands (the file reader's way in).
    void AppendStoredCurve(const STORED_CURVE& curve, int secondAxis);
    void InsertComment(double x, const char* text);
    void ClearComment();
    const std::vector<CURVECOMMENT>& Comments() const { return m_comments; }
    void Enable2CoorMode(int enable);
    // Vertical names come first here, whereas CCurveChart::SetAxisName starts with the horizontal
    // one; the parameters share a type, so a mix-up compiles.
    void SetAxisName(const char* vertical, const char* secondVertical, const char* horizontal);
    void SetAxisUnit(const char* vertical, const char* secondVertical, const char* horizontal);
    void GetAxisName(std::string& vertical, std::string& secondVertical, std::string& horizontal) const;
    void GetAxisUnit(std::string& vertical, std::string& secondVertical, std::string& horizontal) const;
    void SetVerticalAxisMinMaxValue(double maximum, double minimum);
    void SetHorizontalAxisMinMaxValue(double maximum, double minimum);
    void SetExVerticalAxisMinMaxValue(double maximum, double minimum);
    void SetGridSection(int horizontal, int vertical);
    void SetPrecision(int horizontal, int vertical, int secondVertical);
    void SetGridColor(COLORREF background, COLORREF line);
    void Set2CoorColor(COLORREF main, COLORREF second);

    int m_bEnable2Coor = 0;
    std::string m_strVAxisName, m_strVAxisUnit, m_strVAxisNameEx, m_strVAxisUnitEx, m_strHAxisName, m_strHAxisUnit;
    double m_lfVMaxValue = 100.0, m_lfVMinValue = -50.0;
    double m_lfVMaxValueEx = 500.0, m_lfVMinValueEx = -1000.0;
    // One section count serves both vertical axes: by default the main axis steps by (100 + 50) /
    // 6 = 25 and the second by (500 + 1000) / 6 = 250.
    int m_nVGridSection = 6;
    int m_nVPrecision = 2, m_nVPrecisionEx = 2;
    double m_lfHMaxValue = 100.0, m_lfHMinValue = 0.0;
    int m_nHGridSection = 5;
    int m_nHPrecision = 2;
    COLORREF m_clrBg = RGB(234, 234, 234);
    COLORREF m_clrBgLine = RGB(127, 127, 127);
    COLORREF m_clrCoor = RGB(0, 162, 232);
    COLORREF m_clrCoorEx = RGB(255, 83, 87);
    int m_nDefColorIndex = 0;

protected:
    COLORREF GetDefCurveColor();

private:
    std::vector<CURVECOMMENT> m_comments;
    std::vector<STORED_CURVE> m_curves, m_curvesEx;
    COLORREF m_savedColours[4] = {};
    // Sized at run time because the number of curves varies. It is one flat list for both axes, so
    // saving and restoring must walk the curves in the same order.
    std::vector<COLORREF> m_savedCurveColours;
};

// Six entries, so an index must stay within 0 to 5. Being constexpr at namespace scope, the table
// can be included from several source files without clashing at link time.
constexpr COLORREF ComplexCurveDefaultColours[6] = {RGB(185, 122, 87), RGB(181, 230, 29), RGB(255, 201, 14),
                                                    RGB(4, 179, 61),   RGB(255, 174, 201), RGB(237, 41, 207)};

// Width of each bar of a bar curve of n points on a plot of the given width (at least 1).
int ComplexCurveBarWidth(int plotWidth, int points);
