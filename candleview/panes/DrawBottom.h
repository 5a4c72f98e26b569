// CDrawBottom: the 20-pixel strip under a K-line chart. It draws the time axis under the bars,
// the period caption box (with a drop-down menu of periods) at one end and the cursor's time in
// a small label; dragging the strip scrolls the chart. It knows its chart only as CManagerBase.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "chartbase/DrawBase.h"
#include "config/IKLineTabCfg.h"
#include "platform/wingdi.h"

class CManagerBase;
class ILexipack;

// The period of a menu command; an unknown command gives 16, or 0xFFFE when wantMark is set.
uint16_t CommandIdToPeriod(int commandId, int wantMark);
// The menu command of a period (0 for none).
int PeriodToCommandId(int period);

// A time label at x (y < 0) or a value label at y, inside rect, in the chart's label colours.
void DrawCursorTimeLabel(HDC dc, const std::string& text, int x, int y, const RECT& rect);
// The cross cursor's lines in the chart's cursor colour (entry 41): the vertical one at x from
// top to bottom, leaving out gapTop..gapBottom (the volume bar under the cursor) when that gap is
// valid, and the horizontal one from left to right at y held between top and bottom.
void DrawCrossCursorLines(HDC dc, int x, int y, int left, int top, int right, int bottom, int gapTop, int gapBottom);

// The period names of the language pack (4433, 4477, 4478, 4434, 4435, 4715, 4716).
struct PeriodTexts {
    std::string day, ticks, minutes, week, month, quarter, year;
};

// The user-period dialog of a chart (it reads and stores the counts through the chart): count
// and unit in, the chosen ones out; false on cancel.
using UserPeriodDialog = std::function<bool(CManagerBase* owner, int& count, int& unit, int maxMinutes, int maxDays)>;
void SetUserPeriodDialog(UserPeriodDialog dialog);

class CDrawBottom : public CDrawBase {
public:
    CDrawBottom(CManagerBase* owner, IRegionNode* regionNode);
    ~CDrawBottom() override;

    BOOL MouseDown(UINT flags, POINT point, mxRefMouseMsg* message) override;
    BOOL Draw(HDC dc) override;
    BOOL DrawOverlay(HDC dc) override;
    // Added after the element's operations: the time axis of a time-sharing chart.
    virtual BOOL DrawTrendAxis(HDC dc);

    void SetPeriod(int period);
    int GetPeriod() const { return m_period; }
    void SetCursorText(int index, int x, int y);
    void ClearCursorText() { m_cursorText.clear(); }
    const std::string& CursorText() const { return m_cursorText; }
    int UpdateCursor(int x, int y);
    std::string GetUserPeriodText(int withAccelerator) const;
    void UpdateUserPeriodMenu();
    void RemoveChartEntries();
    bool ShowPeriodDialog(int keepPeriod);

    // The menu from the configured items (the constructor uses the K-line tab section's).
    void BuildPeriodMenu(const std::vector<CPeriodMenuInfo>& items);
    void SetPeriodTexts(const PeriodTexts& texts);
    void SetCaptionMode(int mode) { m_captionMode = mode; }
    void SetIndexMode(int on, const std::vector<int>& indices)
    {
        m_indexMode = on;
        m_indices = indices;
    }
    void SetUserPeriod(int unit, int count)
    {
        m_userUnit = unit;
        m_userCount = count;
    }
    void SetCursorLabel(int on) { m_cursorLabel = on; }
    int UserPeriodUnit() const { return m_userUnit; }
    int UserPeriodCount() const { return m_userCount; }

    const std::string& Caption() const { return m_caption; }
    RECT CaptionRect() const { return m_captionRect; }
    HMENU Menu() const { return m_menu; }
    int UserPeriodMenuPosition() const { return m_userMenuPosition; }
    HCURSOR ResizeCursor() const { return m_cursor; }

private:
    void dragLoop(HWND host, POINT start);
    bool inStrip(POINT p) const;

    CManagerBase* m_owner = nullptr;
    int m_cursorX = 0;
    uint16_t m_period = 16;
    std::string m_cursorText;
    std::string m_caption;
    HMENU m_menu = nullptr;
    HCURSOR m_cursor = nullptr;
    int m_captionMode = 1;
    int m_userUnit = 1, m_userCount = 10;
    int m_indexMode = 0;
    std::vector<int> m_indices;
    RECT m_captionRect{};
    int m_axisSide = 1;
    int m_cursorLabel = 1;
    int m_userMenuPosition = -1;
    PeriodTexts m_texts;
    COLORREF m_captionColour = 0;
};
