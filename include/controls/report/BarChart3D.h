// The report's 3-D bar chart block: named values as boxes in an oblique box with a value
// scale, green at or above zero and red below unless a bar has colours of its own.
#pragma once

#include "controls/report/ReportTypes.h"

#include <string>
#include <vector>

struct BARITEM_3D {
    std::string strName;
    double lfValue = 0.0;
    int bCustomColor = 0;
    COLORREF clrLight = 0;
    COLORREF clrNormal = 0;
    COLORREF clrDark = 0;
    COLORREF clrLine = 0;
};

class CBarChart3D : public CSubChart {
public:
    CBarChart3D() = default;
    CBarChart3D(const CBarChart3D&) = default;
    CBarChart3D& operator=(const CBarChart3D&) = default;
    ~CBarChart3D() override = default;

    int GetSubType() const override { return 1; }
    CSubForm* Clone() const override { return new CBarChart3D(*this); }
    void Enter2ColorModeImp(DWORD front, DWORD back) override;
    void Leave2ColorModeImp() override;
    void DrawCacheBmp(HDC dc) override;

    void PushBar(const BARITEM_3D& bar);
    void PushBar(const char* name, double value);
    void InsertBar(const BARITEM_3D& bar, int i);
    void InsertBar(const char* name, double value, int i);
    int PopBar();
    int RemoveBar(int i);
    int ClearBars();
    int GetBarCount() const { return int(m_bars.size()); }
    const BARITEM_3D* GetBar(int i) const;
    void SetAxisName(const char* horizontal, const char* vertical);
    void GetAxisName(std::string& horizontal, std::string& vertical) const;
    void SetAxisUnit(const char* horizontal, const char* vertical);
    void GetAxisUnit(std::string& horizontal, std::string& vertical) const;
    void SetGreenColor(COLORREF light, COLORREF normal, COLORREF dark, COLORREF line);
    void SetRedColor(COLORREF light, COLORREF normal, COLORREF dark, COLORREF line);
    void SetGrayColor(COLORREF light, COLORREF normal, COLORREF dark, COLORREF line);
    void SetGridSection(int n);
    void SetMaxMinValue(double maximum, double minimum);
    void SetPrecision(int precision);
    void SetViewDeep(int depth);

    // The scale labels as drawn (min + i x step, then max) and the bars' left edges and width
    // on the current chart size; empty when the chart is too small to draw them.
    std::vector<std::string> ScaleLabels() const;

    std::string m_strVAxisName, m_strVAxisUnit;
    std::string m_strHAxisName, m_strHAxisUnit;
    double m_lfMaxValue = 100.0;
    double m_lfMinValue = 0.0;
    int m_nGridSection = 4;
    int m_nPrecision = 2;
    int m_nViewDeep = 45;
    COLORREF m_clrGreenLight = RGB(166, 240, 111), m_clrGreenNormal = RGB(106, 206, 53),
             m_clrGreenDark = RGB(27, 139, 61), m_clrGreenLine = RGB(22, 116, 50);
    COLORREF m_clrRedLight = RGB(253, 91, 91), m_clrRedNormal = RGB(238, 30, 19), m_clrRedDark = RGB(189, 9, 9),
             m_clrRedLine = RGB(116, 22, 50);
    COLORREF m_clrGrayLight = RGB(234, 234, 234), m_clrGrayNormal = RGB(223, 223, 223),
             m_clrGrayDark = RGB(195, 195, 195), m_clrGrayLine = RGB(127, 127, 127);

private:
    std::vector<BARITEM_3D> m_bars;
    COLORREF m_saved[12] = {};
};

// Where bar k of n starts and how wide each bar is, inside a floor of the given width:
// bars and half-bar gaps alternate, starting and ending with a gap.
int BarChartBarWidth(int floorWidth, int bars);
int BarChartBarLeft(int floorLeft, int floorWidth, int bars, int k);
