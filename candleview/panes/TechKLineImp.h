// CTechKLineImp: one pane of a technical K-line chart and the base of every pane class. It lays
// out its bar slots in its rectangle, binds the trading-system and coloured K-line formulas,
// computes the value range of the visible bars (with the high and low marks and up to three
// price gaps), paints candles, signals and gaps through its value scale, and answers the mouse,
// tips and hit tests. Its 131 virtual operations keep one order in every subclass; the chart
// managers, the drawing tools and the subclasses call them by position.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "MxLinear.h"
#include "chartbase/DrawBase.h"
#include "chartbase/MxDrawTip.h"
#include "platform/wingdi.h"

class CManagerBase;
class ILexipack;
namespace formula {
struct FormulaLine;
}

// One entry of the signal hit list.
struct SignalHit {
    // The order is left, top, kind, bottom: the brace list {10, 20, 1, 40} sets kind to 1 and
    // bottom to 40, and there is no right edge.
    int left = 0, top = 0, kind = 0, bottom = 0;
};

// A price gap: {upper price, lower price, bar of the upper edge, bar of the lower edge}.
struct PriceGap {
    // Test found before using a gap: the prices start at 0, and the bars at -1 because 0 is a
    // valid bar index.
    double upper = 0, lower = 0;
    int upperBar = -1, lowerBar = -1;
    bool found = false;
};

// The stored market (0) or industry (1) overlay option of the configuration; 0 without it.
int GetChartOption(int option);

// The server's current date and time as a calendar time (seconds since 1970, local time of the
// fields); the milliseconds are dropped. Without a server time the value is 0.
struct ServerDateTime {
    ServerDateTime();
    int64_t seconds = 0;
    int date = 0, time = 0;
};

// Subclasses work on the protected fields directly. CTechKLineImpAdd, for one, reads m_scale,
// m_slots, m_graphRect and m_bodyWidth, and writes m_block, m_riseRatio and m_fallRatio, so a
// change in a field's meaning or unit has to be carried through the subclasses as well.
// IDrawTipNotify is a second base, and its calls are not among the numbered positions.
class CTechKLineImp : public CDrawBase, public IDrawTipNotify {
public:
    CTechKLineImp(CManagerBase* owner, IRegionNode* regionNode, float barWidth);
    // Virtual, so deleting a pane through a base pointer also runs the subclass's clean-up, such
    // as cancelling a pending request in CTechKLineImpAdd. By the time this body runs the subclass
    // part is gone, and virtual calls made from it reach this class's versions.
    ~CTechKLineImp() override;
    // A copy would share the raw scale and formula result pointers with the first pane; the mutex
    // and the tip's unique_ptr can't be copied either.
    CTechKLineImp(const CTechKLineImp&) = delete;
    CTechKLineImp& operator=(const CTechKLineImp&) = delete;

    // IDrawBase operations (slots 1 to 43 keep the element order).
    BOOL UpdateParam(IDrawBaseParam* param) override;                                 // 6
    // The trailing numbers are positions. Those left out, such as 7, 8 and 10 to 16, belong to
    // operations that keep their base version here.
    BOOL SetRect(RECT rect) override;                                                 // 9
    void* GetUserData() override;                                                     // 17
    BOOL MouseDown(UINT flags, POINT point, mxRefMouseMsg* message) override;         // 18
    BOOL MouseDBDown(UINT flags, POINT point, mxRefMouseMsg* message) override;       // 19
    BOOL MouseUp(UINT flags, POINT point, mxRefMouseMsg* message) override;           // 20
    BOOL MouseMove(UINT flags, POINT point, mxRefMouseMsg* message) override;         // 21
    BOOL RButtonDown(UINT flags, POINT point, HWND host, mxRefMouseMsg* message) override; // 22
    BOOL RButtonUp(UINT flags, POINT point, HWND host, mxRefMouseMsg* message) override;   // 23
    BOOL OnKeyUp(UINT key, UINT repeat, UINT flags) override;                         // 24
    BOOL OnKey(UINT key, UINT repeat, UINT flags) override;                           // 25
    BOOL OnMouseWheel(UINT flags, short delta, POINT point) override;                 // 26
    BOOL OnDiagramMsg(UINT message, LPARAM data) override;                            // 27
    BOOL OnDiagramMsgPost(UINT message, LPARAM data) override;                        // 28
    // Don't read the result as true or false: the overlay's version returns -1 when it can't paint
    // and 0 after painting.
    BOOL Draw(HDC dc) override;                                                       // 29
    BOOL DrawOverlay(HDC dc) override;                                                // 30
    BOOL DrawPrint(HDC dc) override;                                                  // 31
    BOOL GetActiveCodeInfo(common::CodeProperty* current,
                           std::vector<common::CodeProperty>* all) override;          // 32
    // CTechKLineImpAdd has a GetRequestData with other parameters that returns bool. It doesn't
    // override this one, so a virtual call through this class is not dispatched to it.
    BOOL GetRequestData(void* unused, common::CodeID* security, int flag) override;   // 33
    BOOL OnRefresh() override;                                                        // 34
    void SetLinkValue(int value) override;                                            // 35
    void OnUserCommand(int x, int y) override;                                        // 36
    void OnLayoutNotify(UINT message, IDrawBaseParam* param) override;                // 37
    void Detach() override;                                                           // 41

    // The pane's own operations.
    virtual void ClearSignalResults();                                                // 44
    virtual int CalcSignalFormulas(std::vector<formula::FormulaLine*>& tradeOut,
                                   std::vector<formula::FormulaLine*>& colourOut);    // 45
    // Both lists have the same type, so arguments in the wrong order compile and put the
    // trading-system lines where the coloured K-line's belong. CalcSignalFormulas uses the same
    // order: trade first, colour second.
    virtual void SetSignalResults(std::vector<formula::FormulaLine*>& trade,
                                  std::vector<formula::FormulaLine*>& colour);        // 46
    virtual void UpdateCaption();                                                     // 47
    virtual int GetPaneKind();                                                        // 48
    virtual void SetIndicatorName(const std::string& name);                           // 49
    virtual std::string GetIndicatorName();                                           // 50
    virtual void SetExtraName(const std::string& name);                               // 51
    virtual std::string GetExtraName();                                               // 52
    virtual void SetIndicatorFlags(int flags);                                        // 53
    virtual int GetIndicatorFlags();                                                  // 54
    virtual int UsesSpecialData();                                                    // 55
    // A result of 1 means the cells are filled. The overlay's version returns 0 without touching
    // them when the view holds no usable bar, so a caller keeps its earlier limits then, and it
    // accepts a null pointer for a cell that isn't wanted.
    virtual int CalcValueRange(formula::MxDrawData* maxCell, formula::MxDrawData* minCell,
                               formula::MxDrawData* refCell);                         // 56
    // Maximum comes first here, while the scale's SetValueRange takes the minimum first. All are
    // numbers, so a swap compiles.
    virtual void SetFixedRange(double maximum, double minimum, double reference);     // 57
    // Takes a bar index, not a slot number. The overlay's version answers 0 for an index outside
    // its bars, the same value as for a falling bar.
    virtual int IsRisingBar(int index);                                               // 58
    virtual void SetPaneFlag(int value);                                              // 59
    virtual int GetPaneFlag();                                                        // 60
    virtual CManagerBase* GetOwner();                                                 // 61
    virtual int IsMainPane();                                                         // 62
    virtual RECT GetScaleRect(int part);                                              // 63
    virtual void SetBarWidth(float width);                                            // 64
    virtual float GetBarWidth();                                                      // 65
    virtual void SetSlotCount(int n);                                                 // 66
    virtual int GetSlotCount();                                                       // 67
    virtual int GetMaxBars();                                                         // 68
    virtual void SetHidden(int value);                                                // 69
    virtual int IsHidden();                                                           // 70
    virtual int GetTitleItems(std::vector<TitleItem*>& items, int reserved);          // 71
    virtual int GetBarX(int index, int secondIndex);                                  // 72
    virtual int GetCloseY(int index);                                                 // 73
    virtual int ClampY(int y);                                                        // 74
    virtual int ValueToY(double value);                                               // 75
    virtual int HitBarIndex(int x, int y, int wanted);                                // 76
    virtual int FormatCursorValue(std::string* record, int x, int y);                 // 77
    virtual void SetCompanionPane(int value);                                         // 78
    virtual int IsCompanionPane();                                                    // 79
    virtual int ModifyStyle(int add, int remove);                                     // 80
    virtual void SetTitleArea(int left, int top, int right, int bottom, int next);    // 81
    virtual RECT GetTitleArea();                                                      // 82
    virtual void SetExtraRect(int left, int top, int right, int bottom);              // 83
    virtual RECT GetExtraRect();                                                      // 84
    virtual float GetRiseRatio();                                                     // 85
    // The ratio is a fraction of the reference, not a percentage: in the overlay, 0.1 on a
    // reference of 20 puts the top at 22 while m_upperOn is set.
    virtual void SetUpperMargin(float ratio);                                         // 86
    virtual float GetFallRatio();                                                     // 87
    virtual void SetLowerMargin(float ratio);                                         // 88
    virtual int PaneTypeFromText(const std::string& text);                            // 89
    virtual std::string PaneTypeToText(int style);                                    // 90
    virtual void SetPaneType(int style);                                              // 91
    virtual int GetPaneType();                                                        // 92
    virtual void SetSharedObject(void* object);                                       // 93
    virtual void* GetSharedObject();                                                  // 94
    // An override replaces this version entirely unless it calls it: the overlay's clears only its
    // own bars and returns 1.
    virtual int ResetData();                                                          // 95
    virtual void SetDisplayFlag(int value);                                           // 96
    virtual int GetDisplayFlag();                                                     // 97
    virtual int HitTestLine(int x, int y);                                            // 98
    virtual void SetPaneValue(int value);                                             // 99
    virtual int GetPaneValue();                                                       // 100
    virtual void GetItemList(void** out);                                             // 101
    virtual RECT GetGraphRect();                                                      // 102
    virtual void SetOffsetSwitch(int value);                                          // 103
    virtual int GetOffsetSwitch();                                                    // 104
    virtual void SetOffsetPixels(int value);                                          // 105
    virtual int GetOffsetPixels();                                                    // 106
    // outCell counts only when the result is 1. The overlay adds that one value to both ends,
    // which moves the range without stretching it: 10 to 12 with 0.5 becomes 10.5 to 12.5.
    virtual int CalcRangeOffset(formula::MxDrawData* maxCell, formula::MxDrawData* minCell,
                                RECT graphRect, formula::MxDrawData* outCell);        // 107
    virtual RECT GetScaleMargins();                                                   // 108
    virtual void DrawBottomLine(HDC dc);                                              // 109
    virtual void SetPaneValue2(int value);                                            // 110
    virtual int GetPaneValue2();                                                      // 111
    virtual RECT GetSecondSlotRect();                                                 // 112
    virtual int HitSecondSlot(int x, int y);                                          // 113
    virtual void ClearRecords();                                                      // 114
    virtual int GetRecordCount();                                                     // 115
    virtual RECT GetRecord(int i);                                                    // 116
    virtual int IsGapMarkOff();                                                       // 117
    virtual RECT GetAuxRect();                                                        // 118
    virtual RECT GetInnerRect();                                                      // 119
    virtual int IsLinePane();                                                         // 120
    virtual int GetToolsAllowed();                                                    // 121
    virtual void SetToolsAllowed(int value);                                          // 122
    virtual int GetPaneValue3();                                                      // 123
    virtual void SetPaneValue3(int value);                                            // 124
    virtual int GetPaneValue4();                                                      // 125
    virtual void SetPaneValue4(int value);                                            // 126
    virtual void SetIntArray(const std::vector<int>& array);                          // 127
    virtual void GetIntArray(std::vector<int>& array);                                // 128
    virtual void SetDecimals(int decimals, int use);                                  // 129
    virtual int FindSlotAt(int x, int y, int* outInSecond, int start);                // 130
    // The last numbered position. A new virtual operation belongs after it; put in earlier, it
    // would move the ones behind it, and callers that go by position would reach the wrong
    // function.
    virtual POINT SnapToBar(int x, int y);                                            // 131

    // IDrawTipNotify.
    void IDrawTipNotify_Invalidate(RECT rect) override;
    void IDrawTipNotify_MouseDown(int rowId, int lastClicked) override;
    HWND IDrawTipNotify_GetHandle() override;

    // Formula binding and options (plain members).
    void SetTradeSystem(const std::string& name);
    void SetColorKLine(const std::string& name);
    // Returns a reference to the member, so copy the name if it has to survive a change of the
    // trading system or the pane itself.
    const std::string& GetTradeSystem() const { return m_tradeName; }
    const std::string& GetColorKLine() const { return m_colourName; }
    // Where the title shows the trade system's and the coloured K-line's names (empty: none).
    RECT TradeTitleRect() const { return m_tradeTitleRect; }
    RECT ColourTitleRect() const { return m_colourTitleRect; }
    void SetChartOption(int option, int value);
    void DrawTradeSignals(CMxBaseDC* dc, int barIndex, int x, int yHigh, int yLow);

    // Read-outs of the painters and the tests.
    const std::vector<formula::FormulaLine*>& TradeResults() const { return m_tradeResults; }
    const std::vector<formula::FormulaLine*>& ColourResults() const { return m_colourResults; }
    std::vector<int>& KLineColours() { return m_klineColours; }
    const MarkRecord& LowestMark() const { return m_lowest; }
    const MarkRecord& HighestMark() const { return m_highest; }
    // i must be 0, 1 or 2; the gap accessors and SetGapDisplay index arrays of three without a
    // range check.
    const PriceGap& Gap(int i) const { return m_gaps[i]; }
    RECT GapRect(int i) const { return m_gapRects[i]; }
    const std::string& GapLabel(int i) const { return m_gapLabels[i]; }
    RECT GapLabelRect(int i) const { return m_gapLabelRects[i]; }
    void SetGapDisplay(int i, int on) { m_gapDisplay[i] = on; }
    const std::vector<SignalHit>& SignalHits() const { return m_signalHits; }
    int SignalSelected() const { return m_signalSelected; }
    CMxLinearDouble* Scale() { return m_scale; }
    const std::vector<SlotEntry>& Slots() const { return m_slots; }
    PaintResultBlock& ResultBlock() { return m_block; }
    float BodyWidth() const { return m_bodyWidth; }
    int MarketOverlay() const { return m_marketOverlay; }
    int IndustryOverlay() const { return m_industryOverlay; }
    // The tip as the pane last set it.
    RECT TipAnchor() const { return m_tipAnchor; }
    const std::string& TipTitle() const { return m_tipTitle; }
    const CDrawTipDataArray& TipRows() const { return m_tipRows; }
    // The pane keeps the ownership, so the caller must not delete the tip. The pointer is null as
    // long as m_tip is empty.
    CMxDrawTip* Tip() { return m_tip.get(); }
    // The same vector as m_records under another name; it is handed out for writing, so a change
    // here changes the pane's records.
    std::vector<RECT>& SpecialIntervals() { return m_records; }

protected:
    void setStyleFlags(int flags);
    void freeResults(std::vector<formula::FormulaLine*>& results);
    bool barBox(int slot, int barIndex, RECT& box);
    const std::vector<common::KlineBar>* bars();
    void visibleRange(int& first, int& last);
    void paintGap(int i, int first);
    void bindFormula(std::string& name, const std::string& newName, int kind);
    const common::CodeProperty* security();

    // A raw pointer that may be null; the overlay tests it before use. Through it the overlay
    // reaches the main bars, the view range, the period and the axis mode.
    CManagerBase* m_owner = nullptr;
    ILexipack* m_language = nullptr;
    RECT m_graphRect{};
    // Starts at 0, so test it before dividing by it, as the overlay does for visibleFraction: 60
    // bars in 80 slots give 0.75.
    int m_slotCount = 0;
    int m_maxBars = 0;
    float m_barWidth = 0, m_bodyWidth = 0;
    RECT m_titleRect{}, m_extraRect{};
    // May be null, and the overlay's painting then stops early. A paint has to put BeginDraw and
    // EndDraw around its use of the scale.
    CMxLinearDouble* m_scale = nullptr;
    std::vector<SlotEntry> m_slots;
    // Shared by two steps of the overlay: CalcValueRange writes the total volume and the visible
    // fraction, and Draw passes the block to the scale.
    PaintResultBlock m_block;
    int m_settings[5] = {0, 0, 0, 1, 0};
    int m_styleFlags = 0;
    // In the overlay, margins are wanted limits and ratios are measured ones, both as fractions of
    // the reference. A high of 12 and a low of 9 around 10 give a rise of 0.2 and a fall of 0.1.
    float m_upperMargin = 0, m_riseRatio = 0, m_lowerMargin = 0, m_fallRatio = 0;
    // With a switch off, the overlay ignores the margin that goes with it, and the highest or
    // lowest visible value sets that end of the range.
    bool m_upperOn = false, m_lowerOn = false;
    RECT m_secondRect{};
    std::vector<SlotEntry> m_secondSlots;
    std::vector<RECT> m_records;
    RECT m_auxRect{};
    int m_decimalsUse = 0, m_decimalsOverride = 0;
    std::string m_tradeName;
    int m_signalSelected = 0;
    // Guards the two result vectors: the calculation task hands new results over while the UI
    // thread may be painting the old ones.
    mutable std::mutex m_resultLock;
    // Clearing or destroying these vectors of raw pointers doesn't delete the lines they point to,
    // so freeing them takes a step of its own.
    std::vector<formula::FormulaLine*> m_tradeResults;
    RECT m_tradeTitleRect{};
    std::vector<SignalHit> m_signalHits;
    std::string m_colourName;
    std::vector<formula::FormulaLine*> m_colourResults;
    RECT m_colourTitleRect{};
    // Five arrays of three describe the gaps: m_gapRects, m_gaps, m_gapDisplay, m_gapLabels and
    // m_gapLabelRects. Index i means the same gap in each, so reordering or resizing one means
    // doing it to all.
    RECT m_gapRects[3]{};
    PriceGap m_gaps[3];
    int m_gapDisplay[3] = {0, 0, 0};
    int m_marketOverlay = 0, m_industryOverlay = 0;
    MarkRecord m_lowest, m_highest;
    int m_offsetSwitch = 0, m_offsetPixels = 0;
    std::unique_ptr<CMxDrawTip> m_tip;
    int m_toolsAllowed = 1;
    int m_paneValue2 = 0, m_paneValue3 = 0, m_paneValue4 = 0;
    std::vector<int> m_intArray;
    std::string m_captions[8];
    std::vector<int> m_klineColours;
    RECT m_tipAnchor{};
    std::string m_tipTitle;
    CDrawTipDataArray m_tipRows;
    std::string m_gapLabels[3];
    RECT m_gapLabelRects[3]{};
};
