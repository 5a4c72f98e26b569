// The chart colour and font table of the chart plug-in: 134 colour entries, 7 chart fonts, the
// five configured fonts, three image lists and the chart style word. Built once at library
// load from the built-in defaults, then read from the configuration's colour section and read
// again when the colours change. Every pane, painter and diagram of the plug-in paints from it.
#pragma once

#include <cstdint>
#include <vector>

#include "config/IColorCfg.h"
#include "config/IFontCfg.h"
#include "platform/wingdi.h"
#include "platform/commctrl.h"

class IMxColor;
class IMxFont;
class ILexipack;

// Chart colour entry numbers used by the painters.
enum ChartColorId : int {
    CLR_BACKGROUND = 1,
    CLR_UP = 3,
    CLR_DOWN = 4,
    CLR_FLAT = 5,
    CLR_VOLUME_CAPTION = 13,
    CLR_TREND_HGRID = 14,
    CLR_TREND_VGRID = 15,
    CLR_TREND_MID_HLINE = 16,
    CLR_TREND_MID_VLINE = 17,
    CLR_TREND_HOUR = 18,
    CLR_TREND_HALF_HOUR = 19,
    CLR_AXIS = 20,
    CLR_TICKS = 21,
    CLR_TITLE = 22,
    CLR_FILL_BACKGROUND = 23,
    CLR_SCALE_TEXT = 25,
    CLR_TOP_LINE_DAY = 26,
    CLR_KLINE_UP = 27,
    CLR_KLINE_DOWN = 28,
    CLR_KLINE_UP_FILL = 29,
    CLR_KLINE_DOWN_FILL = 30,
    CLR_MARK_BACKGROUND = 31,
    CLR_KLINE_HGRID = 33,
    CLR_TOP_LINE = 35,
    CLR_QUOTE_HIGHLIGHT = 53,
    CLR_SECURITY_CODE = 54,
    CLR_SECURITY_NAME = 55,
    CLR_ITEM_TEXT = 68,
    CLR_MULTIDAY_BACKGROUND = 82,
    CLR_MULTIDAY_TIME = 83,
    CLR_SPECIAL_INTERVAL = 95,
    CLR_TREND_GRADIENT = 99,
    CLR_GAP = 103,
};

// Font entries 135 to 141.
enum ChartFontId : int {
    FNT_TIME_SCALE = 135,
    FNT_VALUE_SCALE = 136,
    FNT_MAGNIFY = 137,
    FNT_TITLE = 138,
    FNT_ITEM_TEXT = 139,
    FNT_FLOAT_TEXT = 140,
    FNT_PERIOD = 141,
};

inline constexpr int kChartColorCount = 134;
inline constexpr uint32_t kDefaultChartStyle = 0x254730f8;

// The chart style word (bits: 1 filled label backgrounds, 2 K-line grid, 8 multi-day grid,
// 0x10 trend grid, 0x2000 top line pen).
extern uint32_t g_chartStyle;
// The alpha of the trend area's gradient colours (100).
extern uint8_t g_trendAreaAlpha;

// ColorProperty helpers.
void ColorPropertySet(ColorProperty& entry, int id, COLORREF colour, const char* name,
                      std::vector<ColorProperty*>* list, int style, int width);
// From a configuration record; a null record gives RGB(0,255,255), id -1, dashed, width 1 (the
// name stays).
void ColorPropertyCopyFrom(ColorProperty& entry, const ColorProperty* record);
// A default entry: id -1, no name, style 0, width 0, the edition's contrast colour.
ColorProperty NewDefaultColorProperty();

// Entry id (1 to 134); entry 0 (a default entry) for any other number.
ColorProperty* GetChartColor(int id);
inline COLORREF ChartColour(int id) { return GetChartColor(id)->colour; }
// Entry i of the extra list (entries 104 to 134); an index outside gives list entry 0; null
// while the list is empty.
ColorProperty* GetColorPropertyAt(int i);
int GetExtraColorCount();

// The font of a font kind (low byte): 4 -> 135; 5, 6, 8, 9 -> 136; 10 -> 137; 11 -> 138;
// any other -> 139.
HFONT GetChartFont(int kind);
FontProperty* GetChartFontEntry(int id);
// Configured font record 5 to 9, or null.
FontProperty* GetConfiguredFont(int id);

// Image lists: 0 title images (3035), 1 value-scale images (3151), 2 drawing-item icons (3155).
HIMAGELIST GetChartImageList(int which);
// Tests and diagrams can give their own lists (the table takes ownership).
void SetChartImageList(int which, HIMAGELIST list);

// Builds the table. Without arguments the sections and the language service are fetched from
// the plug-in manager; the explicit form takes them (any may be null). Runs once; a second
// call rebuilds the defaults and reloads.
void InitChartColorTable();
void InitChartColorTable(IMxColor* colours, IMxFont* fonts, ILexipack* language);
void LoadChartColors();
void ReloadChartColors();
void ReleaseChartColorTable();
