// The curve charts' elements of the report's XML file.
#include "ReportXml.h"

#include "ChartDrawing.h"
#include "controls/report/CurveChart.h"

using namespace reportxml;

namespace {

void WriteComments(TiXmlElement& element, const std::vector<CURVECOMMENT>& comments)
{
    TiXmlElement set("CommentSet");
    for (const auto& comment : comments) {
        TiXmlElement item("Comment");
        SetDouble(item, "lfXVal", comment.lfXVal);
        SetText(item, "strComment", comment.strComment);
        set.InsertEndChild(item);
    }
    element.InsertEndChild(set);
}

template <class Chart> void ReadComments(const TiXmlElement& element, Chart& chart)
{
    const TiXmlElement* set = element.FirstChildElement("CommentSet");
    for (const TiXmlElement* item = set ? set->FirstChildElement("Comment") : nullptr; item;
         item = item->NextSiblingElement("Comment")) {
        double x = 0.0; // every comment starts at 0
        std::string text;
        ReadDouble(*item, "lfXVal", x);
        ReadText(*item, "strComment", text);
        chart.InsertComment(x, text.c_str());
    }
}

void WritePoints(TiXmlElement& element, const std::vector<CURVEITEM>& points)
{
    for (const auto& point : points) {
        TiXmlElement item("Item");
        SetDouble(item, "lfXVal", point.lfXVal);
        SetDouble(item, "lfYVal", point.lfYVal);
        element.InsertEndChild(item);
    }
}

// Points of one list: a missing coordinate keeps the previous point's.
std::vector<CURVEITEM> ReadPoints(const TiXmlElement* element)
{
    std::vector<CURVEITEM> points;
    CURVEITEM point;
    for (const TiXmlElement* item = element ? element->FirstChildElement("Item") : nullptr; item;
         item = item->NextSiblingElement("Item")) {
        ReadDouble(*item, "lfXVal", point.lfXVal);
        ReadDouble(*item, "lfYVal", point.lfYVal);
        points.push_back(point);
    }
    return points;
}

void WriteCurveChart(TiXmlElement& element, const CCurveChart& chart)
{
    WriteChartHead(element, chart);
    SetInt(element, "m_bEnableAverage", chart.m_bEnableAverage);
    SetInt(element, "m_clrAverageLine", chart.m_clrAverageLine);
    SetInt(element, "m_clrAverageText", chart.m_clrAverageText);
    SetInt(element, "m_clrBg", chart.m_clrBg);
    SetInt(element, "m_clrBgLine", chart.m_clrBgLine);
    SetInt(element, "m_clrCurv", chart.m_clrCurv);
    SetInt(element, "m_clrCurvArea", chart.m_clrCurvArea);
    SetInt(element, "m_clrCurvSignedArea", chart.m_clrCurvSignedArea);
    SetInt(element, "m_clrMaxCurvArea", chart.m_clrMaxCurvArea);
    SetInt(element, "m_clrPt", chart.m_clrPt);
    SetInt(element, "m_clrPtBorder", chart.m_clrPtBorder);
    SetInt(element, "m_clrSignedPt", chart.m_clrSignedPt);
    SetInt(element, "m_clrSignedPtBorder", chart.m_clrSignedPtBorder);
    SetDouble(element, "m_lfHMaxValue", chart.m_lfHMaxValue);
    SetDouble(element, "m_lfHMinValue", chart.m_lfHMinValue);
    SetDouble(element, "m_lfVMaxValue", chart.m_lfVMaxValue);
    SetDouble(element, "m_lfVMinValue", chart.m_lfVMinValue);
    SetInt(element, "m_nCurvMode", chart.m_nCurvMode);
    SetInt(element, "m_nHGridSection", chart.m_nHGridSection);
    SetInt(element, "m_nHPrecision", chart.m_nHPrecision);
    SetInt(element, "m_nVGridSection", chart.m_nVGridSection);
    SetInt(element, "m_nVPrecision", chart.m_nVPrecision);
    SetText(element, "m_strHAxisName", chart.m_strHAxisName);
    SetText(element, "m_strHAxisUnit", chart.m_strHAxisUnit);
    SetText(element, "m_strVAxisName", chart.m_strVAxisName);
    SetText(element, "m_strVAxisUnit", chart.m_strVAxisUnit);
    WriteComments(element, chart.Comments());
    TiXmlElement items("ItemSet");
    WritePoints(items, chart.Points());
    element.InsertEndChild(items);
}

// Scale ends and precisions go through the same checks as the setters.
void ReadScale(const TiXmlElement& element, const char* maxName, const char* minName, double& maximum,
               double& minimum)
{
    double top = maximum, bottom = minimum;
    ReadDouble(element, maxName, top);
    ReadDouble(element, minName, bottom);
    if (reportchart::SaneScale(top, bottom))
        maximum = top, minimum = bottom;
}

void ReadPrecision(const TiXmlElement& element, const char* name, int& target)
{
    int value = 0;
    if (element.QueryIntAttribute(name, &value) == TIXML_SUCCESS && value >= 0)
        target = value;
}

std::unique_ptr<CSubForm> ReadCurveChart(const TiXmlElement& element)
{
    auto chart = std::make_unique<CCurveChart>();
    ReadChartHead(element, *chart);
    ReadInt(element, "m_bEnableAverage", chart->m_bEnableAverage);
    ReadColour(element, "m_clrAverageLine", chart->m_clrAverageLine);
    ReadColour(element, "m_clrAverageText", chart->m_clrAverageText);
    ReadColour(element, "m_clrBg", chart->m_clrBg);
    ReadColour(element, "m_clrBgLine", chart->m_clrBgLine);
    ReadColour(element, "m_clrCurv", chart->m_clrCurv);
    ReadColour(element, "m_clrCurvArea", chart->m_clrCurvArea);
    ReadColour(element, "m_clrCurvSignedArea", chart->m_clrCurvSignedArea);
    ReadColour(element, "m_clrMaxCurvArea", chart->m_clrMaxCurvArea);
    ReadColour(element, "m_clrPt", chart->m_clrPt);
    ReadColour(element, "m_clrPtBorder", chart->m_clrPtBorder);
    ReadColour(element, "m_clrSignedPt", chart->m_clrSignedPt);
    ReadColour(element, "m_clrSignedPtBorder", chart->m_clrSignedPtBorder);
    ReadScale(element, "m_lfHMaxValue", "m_lfHMinValue", chart->m_lfHMaxValue, chart->m_lfHMinValue);
    ReadScale(element, "m_lfVMaxValue", "m_lfVMinValue", chart->m_lfVMaxValue, chart->m_lfVMinValue);
    ReadInt(element, "m_nCurvMode", chart->m_nCurvMode);
    ReadSections(element, "m_nHGridSection", chart->m_nHGridSection);
    ReadPrecision(element, "m_nHPrecision", chart->m_nHPrecision);
    ReadSections(element, "m_nVGridSection", chart->m_nVGridSection);
    ReadPrecision(element, "m_nVPrecision", chart->m_nVPrecision);
    ReadText(element, "m_strHAxisName", chart->m_strHAxisName);
    ReadText(element, "m_strHAxisUnit", chart->m_strHAxisUnit);
    ReadText(element, "m_strVAxisName", chart->m_strVAxisName);
    ReadText(element, "m_strVAxisUnit", chart->m_strVAxisUnit);
    ReadComments(element, *chart);
    for (const CURVEITEM& point : ReadPoints(element.FirstChildElement("ItemSet")))
        chart->InsertPoint(point);
    return chart;
}

void WriteCurves(TiXmlElement& element, const char* name, const CComplexCurveChart& chart, int secondAxis)
{
    TiXmlElement set(name);
    const int count = secondAxis ? chart.GetExCurveCount() : chart.GetCurveCount();
    for (int i = 0; i < count; ++i) {
        const STORED_CURVE& curve = *chart.GetCurve(i, secondAxis);
        TiXmlElement item("Curve");
        SetInt(item, "m_curvType", curve.m_curvType);
        SetText(item, "m_strName", curve.m_strName);
        SetInt(item, "m_clrCurve", curve.m_clrCurve);
        WritePoints(item, curve.points);
        set.InsertEndChild(item);
    }
    element.InsertEndChild(set);
}

void WriteComplexChart(TiXmlElement& element, const CComplexCurveChart& chart)
{
    WriteChartHead(element, chart);
    SetInt(element, "m_bEnable2Coor", chart.m_bEnable2Coor);
    SetInt(element, "m_clrBg", chart.m_clrBg);
    SetInt(element, "m_clrBgLine", chart.m_clrBgLine);
    SetInt(element, "m_clrCoor", chart.m_clrCoor);
    SetInt(element, "m_clrCoorEx", chart.m_clrCoorEx);
    SetDouble(element, "m_lfHMaxValue", chart.m_lfHMaxValue);
    SetDouble(element, "m_lfHMinValue", chart.m_lfHMinValue);
    SetDouble(element, "m_lfVMaxValue", chart.m_lfVMaxValue);
    SetDouble(element, "m_lfVMaxValueEx", chart.m_lfVMaxValueEx);
    SetDouble(element, "m_lfVMinValue", chart.m_lfVMinValue);
    SetDouble(element, "m_lfVMinValueEx", chart.m_lfVMinValueEx);
    SetInt(element, "m_nDefColorIndex", chart.m_nDefColorIndex);
    SetInt(element, "m_nHGridSection", chart.m_nHGridSection);
    SetInt(element, "m_nHPrecision", chart.m_nHPrecision);
    SetInt(element, "m_nVGridSection", chart.m_nVGridSection);
    SetInt(element, "m_nVPrecision", chart.m_nVPrecision);
    SetInt(element, "m_nVPrecisionEx", chart.m_nVPrecisionEx);
    SetText(element, "m_strHAxisName", chart.m_strHAxisName);
    SetText(element, "m_strHAxisUnit", chart.m_strHAxisUnit);
    SetText(element, "m_strVAxisName", chart.m_strVAxisName);
    SetText(element, "m_strVAxisNameEx", chart.m_strVAxisNameEx);
    SetText(element, "m_strVAxisUnit", chart.m_strVAxisUnit);
    SetText(element, "m_strVAxisUnitEx", chart.m_strVAxisUnitEx);
    WriteComments(element, chart.Comments());
    WriteCurves(element, "CurveSet", chart, 0);
    WriteCurves(element, "CurveSetEx", chart, 1);
}

std::unique_ptr<CSubForm> ReadComplexChart(const TiXmlElement& element)
{
    auto chart = std::make_unique<CComplexCurveChart>();
    ReadChartHead(element, *chart);
    ReadInt(element, "m_bEnable2Coor", chart->m_bEnable2Coor);
    ReadColour(element, "m_clrBg", chart->m_clrBg);
    ReadColour(element, "m_clrBgLine", chart->m_clrBgLine);
    ReadColour(element, "m_clrCoor", chart->m_clrCoor);
    ReadColour(element, "m_clrCoorEx", chart->m_clrCoorEx);
    ReadScale(element, "m_lfHMaxValue", "m_lfHMinValue", chart->m_lfHMaxValue, chart->m_lfHMinValue);
    ReadScale(element, "m_lfVMaxValue", "m_lfVMinValue", chart->m_lfVMaxValue, chart->m_lfVMinValue);
    ReadScale(element, "m_lfVMaxValueEx", "m_lfVMinValueEx", chart->m_lfVMaxValueEx, chart->m_lfVMinValueEx);
    ReadInt(element, "m_nDefColorIndex", chart->m_nDefColorIndex);
    if (chart->m_nDefColorIndex < 0 || chart->m_nDefColorIndex > 5)
        chart->m_nDefColorIndex = 0;
    ReadSections(element, "m_nHGridSection", chart->m_nHGridSection);
    ReadPrecision(element, "m_nHPrecision", chart->m_nHPrecision);
    ReadSections(element, "m_nVGridSection", chart->m_nVGridSection);
    ReadPrecision(element, "m_nVPrecision", chart->m_nVPrecision);
    ReadPrecision(element, "m_nVPrecisionEx", chart->m_nVPrecisionEx);
    ReadText(element, "m_strHAxisName", chart->m_strHAxisName);
    ReadText(element, "m_strHAxisUnit", chart->m_strHAxisUnit);
    ReadText(element, "m_strVAxisName", chart->m_strVAxisName);
    ReadText(element, "m_strVAxisNameEx", chart->m_strVAxisNameEx);
    ReadText(element, "m_strVAxisUnit", chart->m_strVAxisUnit);
    ReadText(element, "m_strVAxisUnitEx", chart->m_strVAxisUnitEx);
    ReadComments(element, *chart);
    STORED_CURVE curve; // type and colour carry over to the next curve that lacks them
    for (int secondAxis = 0; secondAxis < 2; ++secondAxis) {
        const TiXmlElement* set = element.FirstChildElement(secondAxis ? "CurveSetEx" : "CurveSet");
        for (const TiXmlElement* item = set ? set->FirstChildElement("Curve") : nullptr; item;
             item = item->NextSiblingElement("Curve")) {
            ReadInt(*item, "m_curvType", curve.m_curvType);
            ReadText(*item, "m_strName", curve.m_strName);
            ReadColour(*item, "m_clrCurve", curve.m_clrCurve);
            curve.points = ReadPoints(item);
            chart->AppendStoredCurve(curve, secondAxis);
        }
    }
    return chart;
}

} // namespace

bool WriteCurveChartElement(TiXmlElement& root, const CSubForm& form)
{
    if (form.GetSubType() == 2) {
        TiXmlElement element("CurveChart");
        WriteCurveChart(element, static_cast<const CCurveChart&>(form));
        root.InsertEndChild(element);
        return true;
    }
    if (form.GetSubType() == 3) {
        TiXmlElement element("ComplexCurveChart");
        WriteComplexChart(element, static_cast<const CComplexCurveChart&>(form));
        root.InsertEndChild(element);
        return true;
    }
    return false;
}

std::unique_ptr<CSubForm> ReadCurveChartElement(const TiXmlElement& element)
{
    const std::string name = element.Value() ? element.Value() : "";
    if (name == "CurveChart")
        return ReadCurveChart(element);
    if (name == "ComplexCurveChart")
        return ReadComplexChart(element);
    return nullptr;
}
