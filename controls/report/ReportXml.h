// Attribute helpers of the report's XML file and the curve charts' elements.
#pragma once

#include "controls/report/ReportTypes.h"

#include "common/XmlTree.h"

#include <memory>
#include <string>

namespace reportxml {

void SetInt(TiXmlElement& element, const char* name, long long value);
void SetDouble(TiXmlElement& element, const char* name, double value); // "%.10lf"
void SetText(TiXmlElement& element, const char* name, const std::string& value);
// A missing int or double attribute leaves the target as it is; a missing text empties it.
void ReadInt(const TiXmlElement& element, const char* name, int& target);
void ReadColour(const TiXmlElement& element, const char* name, COLORREF& target);
void ReadDouble(const TiXmlElement& element, const char* name, double& target);
void ReadText(const TiXmlElement& element, const char* name, std::string& target);
void WriteChartHead(TiXmlElement& element, const CSubChart& chart);
void ReadChartHead(const TiXmlElement& element, CSubChart& chart);
// A section count a file may set: above 0 and no finer than the picture can show.
bool ReadSections(const TiXmlElement& element, const char* name, int& target);

} // namespace reportxml

// The "CurveChart" or "ComplexCurveChart" element of a curve chart block appended to the root;
// false for a block of another kind.
bool WriteCurveChartElement(TiXmlElement& root, const CSubForm& form);
// A new curve chart block read from such an element; null for an element of another name.
std::unique_ptr<CSubForm> ReadCurveChartElement(const TiXmlElement& element);
