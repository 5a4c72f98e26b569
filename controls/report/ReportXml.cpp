// The report's XML file: settings, columns, the main grid and every block with its data,
// written through the atomic file writer and read back (outside input: every value is
// checked the way the setters check it, nothing read can break drawing).
#include "ReportXml.h"

#include "ChartDrawing.h"

#include "controls/WidgetryApp.h"
#include "controls/report/BarChart3D.h"
#include "controls/report/ZuvedEverov.h"
#include "journaler/MxLogger.h"
#include "platform/sys/FileSystem.h"

#include "common/XmlTree.h"

#include <cstdio>
#include <memory>

namespace reportxml {

// Colours arrive as unsigned 32-bit values and are stored as signed numbers; ReadColour's cast
// back to COLORREF restores the same bits. RGB(31, 68, 124), for example, is written as 8143903.
void SetInt(TiXmlElement& element, const char* name, long long value)
{
    element.SetAttribute(name, int(value));
}

void SetDouble(TiXmlElement& element, const char* name, double value)
{
    // Fixed notation keeps ten decimals, so a value smaller than about 0.00000000005 is written as
    // zero. The longest finite double has 309 digits before the point; with sign, point and
    // decimals it needs 321 characters and fits.
    char text[512];
    std::snprintf(text, sizeof text, "%.10lf", value);
    element.SetAttribute(name, text);
}

void SetText(TiXmlElement& element, const char* name, const std::string& value)
{
    element.SetAttribute(name, value.c_str());
}

// A missing or non-numeric attribute leaves target alone, so the caller's starting value acts as
// the default. The query goes into a local first, so target changes only on success.
void ReadInt(const TiXmlElement& element, const char* name, int& target)
{
    int value = 0;
    if (element.QueryIntAttribute(name, &value) == TIXML_SUCCESS)
        target = value;
}

void ReadColour(const TiXmlElement& element, const char* name, COLORREF& target)
{
    int value = 0;
    if (element.QueryIntAttribute(name, &value) == TIXML_SUCCESS)
        target = COLORREF(value);
}

void ReadDouble(const TiXmlElement& element, const char* name, double& target)
{
    double value = 0;
    if (element.QueryDoubleAttribute(name, &value) == TIXML_SUCCESS)
        target = value;
}

// Unlike the number readers, this one does not keep the old value: a missing attribute empties
// target.
void ReadText(const TiXmlElement& element, const char* name, std::string& target)
{
    const char* value = element.Attribute(name);
    target = value ? value : "";
}

// ReadChartHead looks up the same names, so a change to a name here must be made there too, and
// files saved earlier then lose that value.
void WriteChartHead(TiXmlElement& element, const CSubChart& chart)
{
    SetInt(element, "m_bEnableTitleFontColor", chart.m_bEnableTitleFontColor);
    SetInt(element, "m_bEnableTitleLineColor", chart.m_bEnableTitleLineColor);
    SetInt(element, "m_bTitleVisible", chart.m_bTitleVisible);
    SetInt(element, "m_clrTitleFont", chart.m_clrTitleFont);
    SetInt(element, "m_clrTitleLine", chart.m_clrTitleLine);
    SetText(element, "m_strTitle", chart.m_strTitle);
    SetInt(element, "m_clrDefText", chart.m_clrDefText);
    SetInt(element, "m_nChartHeight", chart.m_nChartHeight);
    SetInt(element, "m_nChartWidth", chart.m_nChartWidth);
}

// Fields are filled directly, not through the setters, so reading does not start a layout for each
// attribute.
void ReadChartHead(const TiXmlElement& element, CSubChart& chart)
{
    ReadInt(element, "m_bEnableTitleFontColor", chart.m_bEnableTitleFontColor);
    ReadInt(element, "m_bEnableTitleLineColor", chart.m_bEnableTitleLineColor);
    ReadInt(element, "m_bTitleVisible", chart.m_bTitleVisible);
    ReadColour(element, "m_clrTitleFont", chart.m_clrTitleFont);
    ReadColour(element, "m_clrTitleLine", chart.m_clrTitleLine);
    ReadText(element, "m_strTitle", chart.m_strTitle);
    ReadColour(element, "m_clrDefText", chart.m_clrDefText);
    // Both sizes start from the chart's own, so a file that gives only one still passes through
    // the check as a pair. The pair is taken or refused as a whole: width 800 with height 0
    // changes neither.
    int width = chart.m_nChartWidth, height = chart.m_nChartHeight;
    ReadInt(element, "m_nChartWidth", width);
    ReadInt(element, "m_nChartHeight", height);
    // A file's picture size is bounded too: a huge one would make the chart allocate gigabytes.
    if (width > 0 && height > 0 && width <= reportchart::MaxImportedChartSize &&
        height <= reportchart::MaxImportedChartSize)
        chart.m_nChartWidth = width, chart.m_nChartHeight = height;
}

// Returns true only if the attribute reads as an integer that SaneSections accepts; otherwise
// target keeps its value, and the caller may ignore the result, as ReadBarChart does.
bool ReadSections(const TiXmlElement& element, const char* name, int& target)
{
    int value = 0;
    if (element.QueryIntAttribute(name, &value) != TIXML_SUCCESS || !reportchart::SaneSections(value))
        return false;
    target = value;
    return true;
}

} // namespace reportxml

using namespace reportxml;

namespace {

// Settings become attributes of the root element under the names of their fields. ReadInfo uses
// the same spelling, including the odd capital in clr2COlorModeBg; a name changed on one side
// alone would silently go unread.
void WriteInfo(TiXmlElement& root, const REPORT_GLOBALINFO& info)
{
    SetInt(root, "b2ColorMode", info.b2ColorMode);
    SetInt(root, "bAutoClearSelected", info.bAutoClearSelected);
    SetInt(root, "bEnableCopy", info.bEnableCopy);
    SetInt(root, "bEnableDragColumnWidth", info.bEnableDragColumnWidth);
    SetInt(root, "bEnableSelectedBgColor", info.bEnableSelectedBgColor);
    SetInt(root, "bEnableSelectedFontColor", info.bEnableSelectedFontColor);
    SetInt(root, "bEnableSelectRow", info.bEnableSelectRow);
    SetInt(root, "bEnableSort", info.bEnableSort);
    SetInt(root, "bEnableVaderStyle", info.bEnableVaderStyle);
    SetInt(root, "bExpandSelectedRow", info.bExpandSelectedRow);
    SetInt(root, "bHeaderVisible", info.bHeaderVisible);
    SetInt(root, "clr2COlorModeBg", info.clr2COlorModeBg);
    SetInt(root, "clr2ColorModeFront", info.clr2ColorModeFront);
    SetInt(root, "clrCellBg", info.clrCellBg);
    SetInt(root, "clrCellBgEx", info.clrCellBgEx);
    SetInt(root, "clrCellFont", info.clrCellFont);
    SetInt(root, "clrGridLine", info.clrGridLine);
    SetInt(root, "clrHeaderBgDark", info.clrHeaderBgDark);
    SetInt(root, "clrHeaderBgLight", info.clrHeaderBgLight);
    SetInt(root, "clrHeaderBgNormal", info.clrHeaderBgNormal);
    SetInt(root, "clrHeaderFont", info.clrHeaderFont);
    SetInt(root, "clrReportBg", info.clrReportBg);
    SetInt(root, "clrSelectedBgColor", info.clrSelectedBgColor);
    SetInt(root, "clrSelectedFontColor", info.clrSelectedFontColor);
    SetInt(root, "clrSubFormTitleFont", info.clrSubFormTitleFont);
    SetInt(root, "clrSubFormTitleLine", info.clrSubFormTitleLine);
    SetInt(root, "nCellAlign", info.nCellAlign);
    SetInt(root, "nCellTextMode", info.nCellTextMode);
    SetInt(root, "nGridLineMode", info.nGridLineMode);
    SetInt(root, "nHeaderAlign", info.nHeaderAlign);
    SetInt(root, "nHeaderTextMode", info.nHeaderTextMode);
}

// info has to hold defaults before the call, because attributes missing from the file are left
// untouched. ImportXml runs InitReportGlobalInfo first for that.
void ReadInfo(const TiXmlElement& root, REPORT_GLOBALINFO& info)
{
    ReadInt(root, "b2ColorMode", info.b2ColorMode);
    ReadInt(root, "bAutoClearSelected", info.bAutoClearSelected);
    ReadInt(root, "bEnableCopy", info.bEnableCopy);
    ReadInt(root, "bEnableDragColumnWidth", info.bEnableDragColumnWidth);
    ReadInt(root, "bEnableSelectedBgColor", info.bEnableSelectedBgColor);
    ReadInt(root, "bEnableSelectedFontColor", info.bEnableSelectedFontColor);
    ReadInt(root, "bEnableSelectRow", info.bEnableSelectRow);
    ReadInt(root, "bEnableSort", info.bEnableSort);
    ReadInt(root, "bEnableVaderStyle", info.bEnableVaderStyle);
    ReadInt(root, "bExpandSelectedRow", info.bExpandSelectedRow);
    ReadInt(root, "bHeaderVisible", info.bHeaderVisible);
    ReadColour(root, "clr2COlorModeBg", info.clr2COlorModeBg);
    ReadColour(root, "clr2ColorModeFront", info.clr2ColorModeFront);
    ReadColour(root, "clrCellBg", info.clrCellBg);
    ReadColour(root, "clrCellBgEx", info.clrCellBgEx);
    ReadColour(root, "clrCellFont", info.clrCellFont);
    ReadColour(root, "clrGridLine", info.clrGridLine);
    ReadColour(root, "clrHeaderBgDark", info.clrHeaderBgDark);
    ReadColour(root, "clrHeaderBgLight", info.clrHeaderBgLight);
    ReadColour(root, "clrHeaderBgNormal", info.clrHeaderBgNormal);
    ReadColour(root, "clrHeaderFont", info.clrHeaderFont);
    ReadColour(root, "clrReportBg", info.clrReportBg);
    ReadColour(root, "clrSelectedBgColor", info.clrSelectedBgColor);
    ReadColour(root, "clrSelectedFontColor", info.clrSelectedFontColor);
    ReadColour(root, "clrSubFormTitleFont", info.clrSubFormTitleFont);
    ReadColour(root, "clrSubFormTitleLine", info.clrSubFormTitleLine);
    ReadInt(root, "nCellAlign", info.nCellAlign);
    ReadInt(root, "nCellTextMode", info.nCellTextMode);
    ReadInt(root, "nGridLineMode", info.nGridLineMode);
    ReadInt(root, "nHeaderAlign", info.nHeaderAlign);
    ReadInt(root, "nHeaderTextMode", info.nHeaderTextMode);
}

void WriteColumn(TiXmlElement& element, const GRID_COLUMN& column)
{
    SetInt(element, "bEnableCellFontColor", column.bEnableCellFontColor);
    SetInt(element, "bEnableHeaderFontColor", column.bEnableHeaderFontColor);
    SetInt(element, "clrCellFont", column.clrCellFont);
    SetInt(element, "clrHeaderFont", column.clrHeaderFont);
    SetInt(element, "nCellAlign", column.nCellAlign);
    SetInt(element, "nHeaderAlign", column.nHeaderAlign);
    SetInt(element, "nLayoutType", column.nLayoutType);
    SetInt(element, "nMinWidth", column.nMinWidth);
    SetInt(element, "nScale", column.nScale);
    SetInt(element, "nWidth", column.nWidth);
    SetText(element, "strText", column.strText);
}

constexpr int MaxColumnWidth = 10000;

void ReadColumn(const TiXmlElement& element, GRID_COLUMN& column)
{
    ReadInt(element, "bEnableCellFontColor", column.bEnableCellFontColor);
    ReadInt(element, "bEnableHeaderFontColor", column.bEnableHeaderFontColor);
    ReadColour(element, "clrCellFont", column.clrCellFont);
    ReadColour(element, "clrHeaderFont", column.clrHeaderFont);
    ReadInt(element, "nCellAlign", column.nCellAlign);
    ReadInt(element, "nHeaderAlign", column.nHeaderAlign);
    ReadInt(element, "nLayoutType", column.nLayoutType);
    // Widths and shares a screen can show; others keep the column's defaults (sums of huge
    // widths would overflow the layout).
    auto readBounded = [&](const char* name, int& target, int limit) {
        // With a limit of 10000, values 0 and 10000 are taken, while -1 and 10001 leave the target
        // as it was.
        int value = 0;
        if (element.QueryIntAttribute(name, &value) == TIXML_SUCCESS && value >= 0 && value <= limit)
            target = value;
    };
    readBounded("nMinWidth", column.nMinWidth, MaxColumnWidth);
    readBounded("nScale", column.nScale, 1000);
    readBounded("nWidth", column.nWidth, MaxColumnWidth);
    ReadText(element, "strText", column.strText);
}

void WriteGrid(TiXmlElement& element, CDataGrid& grid)
{
    SetInt(element, "m_bEnableBgColor", grid.m_bEnableBgColor);
    SetInt(element, "m_bEnableTitleFontColor", grid.m_bEnableTitleFontColor);
    SetInt(element, "m_bEnableTitleLineColor", grid.m_bEnableTitleLineColor);
    SetInt(element, "m_bTitleVisible", grid.m_bTitleVisible);
    SetInt(element, "m_clrBg", grid.m_clrBg);
    SetInt(element, "m_clrBgEx", grid.m_clrBgEx);
    SetInt(element, "m_clrTitleFont", grid.m_clrTitleFont);
    SetInt(element, "m_clrTitleLine", grid.m_clrTitleLine);
    SetText(element, "m_strTitle", grid.m_strTitle);
    for (int r = 0; r < grid.GetRowCount(); ++r) {
        // A row without cells is still written, as an empty element, so rows keep their positions
        // when read back.
        TiXmlElement row("Row");
        for (const auto& [index, cell] : grid.GetRow(r)->Cells()) {
            TiXmlElement item("Cell");
            // Cells are held as index and cell pairs, so the index has to be stored with each one;
            // the order of the elements alone would not give it back.
            SetInt(item, "Index", index);
            SetInt(item, "m_bEnableBgColor", cell.m_bEnableBgColor);
            SetInt(item, "m_bEnableFontColor", cell.m_bEnableFontColor);
            SetInt(item, "m_clrBg", cell.m_clrBg);
            SetInt(item, "m_clrFont", cell.m_clrFont);
            SetInt(item, "m_nAlign", cell.m_nAlign);
            SetText(item, "m_strText", cell.m_strText);
            // InsertEndChild stores a clone, so an element must be complete before it is inserted;
            // changes made to it afterwards would not reach the document.
            row.InsertEndChild(item);
        }
        element.InsertEndChild(row);
    }
}

// Rows are appended and nothing is cleared here. ImportXml empties the main grid beforehand and
// passes a fresh grid for each block; a grid that still had rows would keep them in front.
void ReadGrid(const TiXmlElement& element, CDataGrid& grid)
{
    ReadInt(element, "m_bEnableBgColor", grid.m_bEnableBgColor);
    ReadInt(element, "m_bEnableTitleFontColor", grid.m_bEnableTitleFontColor);
    ReadInt(element, "m_bEnableTitleLineColor", grid.m_bEnableTitleLineColor);
    ReadInt(element, "m_bTitleVisible", grid.m_bTitleVisible);
    ReadColour(element, "m_clrBg", grid.m_clrBg);
    ReadColour(element, "m_clrBgEx", grid.m_clrBgEx);
    ReadColour(element, "m_clrTitleFont", grid.m_clrTitleFont);
    ReadColour(element, "m_clrTitleLine", grid.m_clrTitleLine);
    ReadText(element, "m_strTitle", grid.m_strTitle);
    // Declared outside both loops, so the value also passes from the last cell of one row to the
    // first cell of the next: after a cell with index 3, one without an index gets 3 as well.
    int index = 0; // kept from one cell to the next when a cell has none
    for (const TiXmlElement* rowElement = element.FirstChildElement("Row"); rowElement;
         rowElement = rowElement->NextSiblingElement("Row")) {
        CDataGridRow row;
        for (const TiXmlElement* item = rowElement->FirstChildElement("Cell"); item;
             item = item->NextSiblingElement("Cell")) {
            CDataGridCell cell;
            ReadInt(*item, "Index", index);
            ReadInt(*item, "m_bEnableBgColor", cell.m_bEnableBgColor);
            ReadInt(*item, "m_bEnableFontColor", cell.m_bEnableFontColor);
            ReadColour(*item, "m_clrBg", cell.m_clrBg);
            ReadColour(*item, "m_clrFont", cell.m_clrFont);
            // ReadInt needs a plain int, while the field is an enum. Starting from the cell's own
            // alignment keeps that default if the attribute is missing.
            int align = cell.m_nAlign;
            ReadInt(*item, "m_nAlign", align);
            cell.m_nAlign = eAlignStyle(align);
            ReadText(*item, "m_strText", cell.m_strText);
            row.InsertCell(index, cell);
        }
        // Rows are pushed even when no cell was found, which matches the empty elements WriteGrid
        // produces.
        grid.PushRow(row);
    }
}

// The bars follow the chart's attributes as Item children in index order, and ReadBarChart pushes
// them in file order, so their sequence survives a round trip.
void WriteBarChart(TiXmlElement& element, const CBarChart3D& chart)
{
    WriteChartHead(element, chart);
    SetInt(element, "m_clrGrayDark", chart.m_clrGrayDark);
    SetInt(element, "m_clrGrayLight", chart.m_clrGrayLight);
    SetInt(element, "m_clrGrayLine", chart.m_clrGrayLine);
    SetInt(element, "m_clrGrayNormal", chart.m_clrGrayNormal);
    SetInt(element, "m_clrGreenDark", chart.m_clrGreenDark);
    SetInt(element, "m_clrGreenLight", chart.m_clrGreenLight);
    SetInt(element, "m_clrGreenLine", chart.m_clrGreenLine);
    SetInt(element, "m_clrGreenNormal", chart.m_clrGreenNormal);
    SetInt(element, "m_clrRedDark", chart.m_clrRedDark);
    SetInt(element, "m_clrRedLight", chart.m_clrRedLight);
    SetInt(element, "m_clrRedLine", chart.m_clrRedLine);
    SetInt(element, "m_clrRedNormal", chart.m_clrRedNormal);
    SetDouble(element, "m_lfMaxValue", chart.m_lfMaxValue);
    SetDouble(element, "m_lfMinValue", chart.m_lfMinValue);
    SetInt(element, "m_nGridSection", chart.m_nGridSection);
    SetInt(element, "m_nPrecision", chart.m_nPrecision);
    SetInt(element, "m_nViewDeep", chart.m_nViewDeep);
    SetText(element, "m_strHAxisName", chart.m_strHAxisName);
    SetText(element, "m_strHAxisUnit", chart.m_strHAxisUnit);
    SetText(element, "m_strVAxisName", chart.m_strVAxisName);
    SetText(element, "m_strVAxisUnit", chart.m_strVAxisUnit);
    for (int i = 0; i < chart.GetBarCount(); ++i) {
        const BARITEM_3D& bar = *chart.GetBar(i);
        TiXmlElement item("Item");
        // The four bar colours are written whether or not bCustomColor is set, so a switched-off
        // custom scheme is not lost.
        SetInt(item, "bCustomColor", bar.bCustomColor);
        SetInt(item, "clrDark", bar.clrDark);
        SetInt(item, "clrLight", bar.clrLight);
        SetInt(item, "clrLine", bar.clrLine);
        SetInt(item, "clrNormal", bar.clrNormal);
        SetDouble(item, "lfValue", bar.lfValue);
        SetText(item, "strName", bar.strName);
        element.InsertEndChild(item);
    }
}

// The value limits, section count, precision and depth go through a setter or a check; colours and
// names are stored directly. Missing numbers keep the chart's defaults, but missing names become
// empty.
void ReadBarChart(const TiXmlElement& element, CBarChart3D& chart)
{
    ReadChartHead(element, chart);
    ReadColour(element, "m_clrGrayDark", chart.m_clrGrayDark);
    ReadColour(element, "m_clrGrayLight", chart.m_clrGrayLight);
    ReadColour(element, "m_clrGrayLine", chart.m_clrGrayLine);
    ReadColour(element, "m_clrGrayNormal", chart.m_clrGrayNormal);
    ReadColour(element, "m_clrGreenDark", chart.m_clrGreenDark);
    ReadColour(element, "m_clrGreenLight", chart.m_clrGreenLight);
    ReadColour(element, "m_clrGreenLine", chart.m_clrGreenLine);
    ReadColour(element, "m_clrGreenNormal", chart.m_clrGreenNormal);
    ReadColour(element, "m_clrRedDark", chart.m_clrRedDark);
    ReadColour(element, "m_clrRedLight", chart.m_clrRedLight);
    ReadColour(element, "m_clrRedLine", chart.m_clrRedLine);
    ReadColour(element, "m_clrRedNormal", chart.m_clrRedNormal);
    // A limit absent from the file is filled with the chart's present one, because SetMaxMinValue
    // takes the two together: a file with only m_lfMaxValue still hands over the current minimum.
    double maximum = chart.m_lfMaxValue, minimum = chart.m_lfMinValue;
    ReadDouble(element, "m_lfMaxValue", maximum);
    ReadDouble(element, "m_lfMinValue", minimum);
    chart.SetMaxMinValue(maximum, minimum);
    int value = 0;
    // The setter is called only when the attribute reads as an integer, so value never carries
    // over from an earlier attribute.
    auto readChecked = [&](const char* name, auto&& set) {
        if (element.QueryIntAttribute(name, &value) == TIXML_SUCCESS)
            set(value);
    };
    ReadSections(element, "m_nGridSection", chart.m_nGridSection);
    readChecked("m_nPrecision", [&](int n) { chart.SetPrecision(n); });
    readChecked("m_nViewDeep", [&](int n) { chart.SetViewDeep(n); });
    ReadText(element, "m_strHAxisName", chart.m_strHAxisName);
    ReadText(element, "m_strHAxisUnit", chart.m_strHAxisUnit);
    ReadText(element, "m_strVAxisName", chart.m_strVAxisName);
    ReadText(element, "m_strVAxisUnit", chart.m_strVAxisUnit);
    for (const TiXmlElement* item = element.FirstChildElement("Item"); item; item = item->NextSiblingElement("Item")) {
        BARITEM_3D bar;
        ReadInt(*item, "bCustomColor", bar.bCustomColor);
        ReadColour(*item, "clrDark", bar.clrDark);
        ReadColour(*item, "clrLight", bar.clrLight);
        ReadColour(*item, "clrLine", bar.clrLine);
        ReadColour(*item, "clrNormal", bar.clrNormal);
        ReadDouble(*item, "lfValue", bar.lfValue);
        ReadText(*item, "strName", bar.strName);
        chart.PushBar(bar);
    }
}

} // namespace

// Returns 1 once the file is written, 0 for a null path or a failed write. The whole document is
// built in memory first. Blocks are written after the main grid in list order, and ImportXml reads
// them back in that order.
int CZuvedEverov::ExportXml(const char* path)
{
    if (!path)
        return 0;
    TiXmlDocument document;
    TiXmlElement root("ZuvedEverov");
    WriteInfo(root, m_info);
    TiXmlElement columns("ColumnSet");
    for (const auto& column : m_columns) {
        TiXmlElement element("Column");
        WriteColumn(element, column);
        columns.InsertEndChild(element);
    }
    root.InsertEndChild(columns);
    TiXmlElement main("MainGrid");
    WriteGrid(main, m_mainGrid);
    root.InsertEndChild(main);
    for (auto& form : m_subForms) {
        // GetSubType decides the cast, so kind 0 has to belong to CDataGrid objects and kind 1 to
        // CBarChart3D objects alone; static_cast checks nothing at run time.
        switch (form->GetSubType()) {
        case 0: {
            TiXmlElement element("DataGrid");
            WriteGrid(element, static_cast<CDataGrid&>(*form));
            root.InsertEndChild(element);
            break;
        }
        case 1: {
            TiXmlElement element("BarChart3D");
            WriteBarChart(element, static_cast<const CBarChart3D&>(*form));
            root.InsertEndChild(element);
            break;
        }
        default:
            // The remaining kinds are offered to the curve chart writer. One it refuses is logged
            // and left out, and the export can still return 1.
            if (!WriteCurveChartElement(root, *form))
                MXLOG_INFO(widgetry::Logger(), "report export: a block of kind %d is not written", form->GetSubType());
            break;
        }
    }
    document.InsertEndChild(root);
    TiXmlPrinter printer;
    document.Accept(&printer);
    if (!platform::sys::writeFileAtomic(path, printer.CStr())) {
        MXLOG_ERROR(widgetry::Logger(), "report export: %s could not be written", path);
        return 0;
    }
    return 1;
}

// Replaces the content of the report with that of a file and returns 1 on success. With rowsOnly
// set, the current settings and columns stay and only the main grid and the blocks are replaced.
int CZuvedEverov::ImportXml(const char* path, BOOL rowsOnly)
{
    std::string bytes;
    // An unreadable file or a null path ends the import before anything in the report has been
    // changed; the same holds for the parse check below.
    if (!path || !platform::sys::readWholeFile(path, bytes)) {
        MXLOG_ERROR(widgetry::Logger(), "report import: %s could not be read", path ? path : "(no path)");
        return 0;
    }
    TiXmlDocument document;
    document.Parse(bytes.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
    const TiXmlElement* root = document.RootElement();
    // The root pointer is tested apart from the error flag, since everything below starts from it;
    // the message uses ErrorDesc only when there is an error to describe.
    if (document.Error() || !root) {
        MXLOG_ERROR(widgetry::Logger(), "report import: %s is no report file (%s)", path,
                    document.Error() ? document.ErrorDesc() : "no element");
        return 0;
    }
    if (!rowsOnly)
        InitColumns(nullptr, 0);
    // Old rows and blocks are removed in both modes, because what follows adds to the report and
    // does not look for items to replace.
    m_mainGrid.ClearRows();
    ClearSubForms();
    if (!rowsOnly) {
        // Defaults come first and the file is laid over them, so a setting the file lacks gets its
        // standard value, not the one the report had before.
        REPORT_GLOBALINFO info;
        InitReportGlobalInfo(info);
        ReadInfo(*root, info);
        SetGlobalInfo(&info);
        const TiXmlElement* columnSet = root->FirstChildElement("ColumnSet");
        if (!columnSet) {
            MXLOG_ERROR(widgetry::Logger(), "report import: %s has no column set", path);
            return 0;
        }
        std::vector<GRID_COLUMN> columns;
        for (const TiXmlElement* element = columnSet->FirstChildElement("Column"); element;
             element = element->NextSiblingElement("Column")) {
            GRID_COLUMN column;
            ReadColumn(*element, column);
            columns.push_back(column);
        }
        if (!columns.empty())
            InitColumns(columns.data(), int(columns.size()));
    }
    // This reads the grid's title and background settings along with the rows, even when rowsOnly
    // is set.
    if (const TiXmlElement* main = root->FirstChildElement("MainGrid"))
        ReadGrid(*main, m_mainGrid);
    // One pass over all children keeps blocks of different kinds in file order; a loop per element
    // name would group them by kind.
    for (const TiXmlElement* element = root->FirstChildElement(); element; element = element->NextSiblingElement()) {
        // Value is tested because a std::string must not be built from a null pointer.
        const std::string name = element->Value() ? element->Value() : "";
        if (name == "DataGrid") {
            CDataGrid grid;
            ReadGrid(*element, grid);
            PushSubForm(grid);
        } else if (name == "BarChart3D") {
            CBarChart3D chart;
            ReadBarChart(*element, chart);
            PushSubForm(chart);
        } else if (std::unique_ptr<CSubForm> chart = ReadCurveChartElement(*element)) {
            // Every name not matched above is tried as a curve chart, ColumnSet and MainGrid
            // included; a null result is passed over without a message.
            PushSubForm(*chart);
        }
    }
    return 1;
}
