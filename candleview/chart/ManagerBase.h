// CManagerBase: the second base of every chart diagram. It holds what every chart needs besides
// its drawable element: the formula service and the chart's calculator, the configuration
// sections, the time-sharing model and the K-line bar store, the security's trading sessions,
// the indicator use counts, and the conversions between point indexes, times and dates.
// Slot order of the virtual operations (1 to 122, appended only) is the contract with the
// derived charts.
//
// Times handed out are seconds since 1970-01-01 UTC; their dates and minutes are Beijing time.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ChartData.h"
#include "chartbase/StockType.h"
#include "common/CodeID.h"
#include "platform/wintypes.h"

namespace common {
struct ExcludeRightInfo;
}
namespace formula {
class IIndicalcMng;
class IFormulaCalc;
} // namespace formula
class IMxKLineTab;
class IMxQuoteSys;
class IMxUserDataCfg;
class IMxMiscellany;
class IRegionNode;
class CTechKLineImp;
class CGraphics;


// ---- free functions of the charts ----
void CalcAxisScale(int height, int& rows, int& high, int& low, float& valuePerPixel, int64_t& step);
bool IsMinutePeriod(int code);
bool IsDayOrLongerPeriod(int code, bool withLonger);
bool IsWeekOrLongerPeriod(int code);
uint16_t MapChartPeriodCode(int code);
int ToChartPeriodCode(int code);
// Data-centre period of a chart period: count and unit.
void ToKlinePeriod(int code, int& count, int& unit);
// A user-defined period bar: its unit (1 days, 2 minutes) and length.
struct PeriodBar {
    int unit = 0;
    int length = 0;
};
int ToBasePeriod(int& count, int code, int n, const PeriodBar& periodBar);
// The view code of a chart: 1 for the time-sharing view, MapChartPeriodCode(period) | 2 else.
int ChartViewCode(int techType, int periodCode);

class CManagerBase {
public:
    CManagerBase();
    virtual ~CManagerBase();
    CManagerBase(const CManagerBase&) = delete;
    CManagerBase& operator=(const CManagerBase&) = delete;

    virtual CKLineData* GetActiveKLineData();                                  // 1
    virtual int GetReserved();                                                 // 2
    virtual CKLineData* GetKLineData();                                        // 3
    virtual int GetTrendPoints(const TrendPoint** points);                     // 4
    virtual int GetTrendVolumes(const uint64_t** values);                      // 5
    virtual int GetTrendLastDay(const double** values);                        // 6
    virtual int GetTrendValues(const int** values);                            // 7
    virtual int GetViewRange(int& first, int& last);                           // 8
    virtual void SetViewRange(int first, int last, int count);                 // 9
    virtual formula::IIndicalcMng* GetFormulaMng();                            // 10
    virtual int ReservedA(int);                                                // 11
    virtual void ReservedB(int, int, int);                                     // 12
    virtual int IndexToTime(int64_t& time, int index, std::string& text, int format,
                            CFenshiData* model);                               // 13
    virtual int GetPreClosePrice();                                            // 14
    virtual int GetRangeMode();                                                // 15
    virtual int RemovePaneLater(int, std::shared_ptr<CTechKLineImp> pane);     // 16
    virtual int IndexToSessionTime(int64_t& time, int index, int clamp);       // 17
    virtual int GetSessionDate(int minute, int session, const StockType* stockType = nullptr); // 18
    virtual int IndexToDateTime(int index, int& date, int& hhmmss);            // 19
    virtual int IsLeadCode(int index, const common::CodeID* code, int force);  // 20
    virtual void* GetLogger();                                                 // 21
    virtual int ReservedC(int);                                                // 22
    virtual HWND GetHostWnd();                                                 // 23
    virtual int GetPeriodCode();                                               // 24
    virtual int GetMultiDayType();                                             // 25
    virtual int GetSettlementFlag();                                           // 26
    virtual const common::CodeProperty* GetCodeRecord() = 0;                   // 27
    virtual int GetMainValueRange(double& maximum, double& minimum, double& reference) = 0; // 28
    virtual int FillTitleItems(CTechKLineImp* pane) = 0;                       // 29
    virtual int GetTechType() = 0;                                             // 30
    virtual int CalcValueRange(int first, int last, double& maximum, double& minimum) = 0; // 31
    virtual int GetMainPaneState() = 0;                                        // 32
    virtual int NextAxisLabel(int start, std::string& buffer, int period);     // 33
    virtual int GetBarX(int index);                                            // 34
    virtual std::string GetTipText(int index);                                 // 35
    virtual int ScrollByPixels(int dx, void* data);                            // 36
    virtual int SwitchChartView();                                             // 37
    virtual int SetPeriodCode(int code, int force);                            // 38
    virtual int GetFormulaStyle(const std::string& name, int kind);            // 39
    virtual RECT GetMainPaneRect();                                            // 40
    virtual int IsIndexOnLastDay(int index);                                   // 41
    virtual int HasDayData(int index);                                         // 42
    virtual int IsPanMode();                                                   // 43
    virtual int GetDayCount();                                                 // 44
    virtual int GetIndexOfTimeKey(uint64_t timeKey);                           // 45
    virtual int GetIndexByTime(int64_t time);                                  // 46
    virtual int IsInTradingDay(int64_t time);                                  // 47
    virtual void Invalidate(const RECT& rect);                                 // 48
    virtual int64_t GetTimeByIndex(int index);                                 // 49
    virtual IRegionNode* GetRegionNode();                                      // 50
    virtual int TimeToIndex(int64_t time);                                     // 51
    virtual int GetSelectedIndex();                                            // 52
    virtual void SetIndexPair(int first, int second);                          // 53
    virtual const StockType* GetStockType();                                   // 54
    virtual int GetRefreshDelay(int ignored, int count, int dayLength, CFenshiData* model); // 55
    virtual int GetOneDayPointCount();                                         // 56
    virtual int GetUserPeriodUnit();                                           // 57
    virtual int GetMainPanePointCount();                                       // 58
    virtual void GetMultiDayLine(int& type, int& value);                       // 59
    virtual int GetMultiDayLineParam(int type, int& a, int& b);                // 60
    virtual void SetMultiDayLine(int type, int value);                         // 61
    virtual int GetMultiSetFirst();                                            // 62
    virtual void SetMultiSetFirst(int value);                                  // 63
    virtual int ConvertUserPeriod(int count, int& unitCount);                  // 64
    virtual int UsesClosePrice(int flag);                                      // 65
    virtual int GetTrendExtraA(const int** values);                            // 66
    virtual int GetTrendExtraB(const int** values);                            // 67
    virtual std::string FormatAuctionTime(int index);                          // 68
    virtual int GetToolState();                                                // 69
    virtual int GetAuctionElapsed();                                           // 70
    virtual int AuctionIndexOfTime(int hhmmssmmm);                             // 71
    virtual int GetShowAveragePrice();                                         // 72
    virtual int TimeToPointIndex(int hhmmss, int oneDay);                      // 73
    virtual void ReservedD(int);                                               // 74
    virtual void ReservedE(int);                                               // 75
    virtual void ReservedF(int, int);                                          // 76
    virtual int RefreshLeadSetting();                                          // 77
    virtual int FindBarIndex(uint64_t timeKey);                                // 78
    virtual uint64_t GetBarTimeKey(int index);                                 // 79
    virtual void SetAuctionOff(int flag);                                      // 80
    virtual int GetAuctionOff();                                               // 81
    virtual void BuildSessionOffsets();                                        // 82
    virtual int IsMinuteChart();                                               // 83
    virtual void GetSelectionRange(int& a, int& b);                            // 84
    virtual int GetYAxisSide();                                                // 85
    virtual void SetCrossCursorOn(int flag);                                   // 86
    virtual void SetCrossCursorLock(int flag);                                 // 87
    virtual void UpdatePeriodCaption();                                        // 88
    virtual RECT GetMainPaneRect2();                                           // 89
    virtual int UpdateHoverTip(int x, int y, int flags);                       // 90
    virtual void SetExRightsMode(int mode);                                    // 91
    virtual int GetExRightsMode();                                             // 92
    virtual double GetPriceLimitRatio();                                       // 93
    // ---- what the panes and their painting engine ask of their owner ----
    virtual int GetAxisMode();                                                 // 94
    virtual int GetBarTime(int64_t& time, int index);                          // 95
    virtual void DrawTopLayer(CGraphics* scale);                               // 96
    virtual void* GetSharedObject();                                           // 97
    virtual void SetSharedObject(void* object);                                // 98
    virtual int GetSecondSetCount(const void** points);                        // 99
    virtual int GetTrendTimeText(std::string& text, int index, int mode);      // 100
    virtual RECT GetHighlightRect();                                           // 101
    virtual int GetExtraPointCount();                                          // 102
    virtual int IsPointPastData(int index);                                    // 103
    virtual int IsPointShown(int index);                                       // 104
    virtual void GetGridPositions(std::vector<int>& positions);                // 105
    // Time-sharing panes: a preset price range (0 and 0: none), the middle histogram, the
    // call-auction volumes, the owner's scale fraction, the cursor in the auction strip and in
    // the minute points, and the volume mark of the cursor.
    virtual int GetPresetRange(double& high, double& low);                     // 106
    virtual int HasMiddleHistogram();                                          // 107
    virtual int GetMiddleHistogram(const int** values);                        // 108
    virtual int GetAuctionVolumes(const uint64_t** values);                    // 109
    virtual float GetScaleFraction();                                          // 110
    virtual int GetAuctionCursorIndex();                                       // 111
    virtual int GetCursorPointIndex();                                         // 112
    virtual void SetCursorVolumeMark(int y, int zeroY);                        // 113
    // Indicator panes: bars that carry DDX-family data.
    virtual int GetDDXBarCount();                                              // 114
    // The period bar: the user period (1 days, 2 minutes), the cursor time label, the
    // time-sharing point count, the time-sharing chart, the user-period question and the
    // owner's own marks on the time axis.
    virtual void GetUserPeriod(int& unit, int& count);                         // 115
    virtual std::string GetCursorTimeText(int index, int period);              // 116
    virtual int GetTrendPointCount();                                          // 117
    virtual void OpenTrendChart(int flag);                                     // 118
    virtual int IsUserPeriodAskFirst();                                        // 119
    virtual void SetUserPeriodAskFirst(int flag);                              // 120
    virtual void OnUserPeriodApplied();                                        // 121
    virtual void DrawTrendAxisExtras(HDC dc, int top);                         // 122

    // Keeps the calculator's formula list equal to the indicators the panes show.
    void UpdateIndicatorUse(const std::string& name, bool add);
    int GetAuctionPointCount();
    int TimeToTrendIndex(int64_t time);

    // Server time now, in seconds.
    static int64_t GetServerCTime();
    // Reads the miscellany's lead codes and display-lead switch and the K-line tab section's
    // average price, cursor follow, information cursor and call-auction switches (the section's
    // defaults where a section or a value is missing). The construction calls it; tests that
    // hand a chart their own sections call it again.
    void ReadSettings();

protected:
    // Session walk: the session and minute of the day of a point index; false when no session
    // holds it. total receives the running total before the session.
    bool WalkSessions(int index, int& session, int& minute, int* total = nullptr) const;
    int BaseDate() const;

public:
    CFenshiData fenshiData;
    // What GetSecondSetCount hands the panes while they paint.
    std::vector<TrendPricePoint> m_auctionPrices;
    CKLineData klineData;
    int dataCount = 0;
    formula::IIndicalcMng* formulaMng = nullptr;
    formula::IFormulaCalc* formulaCalc = nullptr;
    IMxKLineTab* klineTabCfg = nullptr;
    IMxQuoteSys* quoteSysCfg = nullptr;
    IMxUserDataCfg* userDataCfg = nullptr;
    int supportTrade = 1;
    IMxMiscellany* miscCfg = nullptr;
    int m_nStartPos = 0, m_nEndPos = 0;
    int tradeDate = 0;
    StockType stockType;
    int16_t auctionStart = 555, auctionEnd = 565;
    std::vector<int> sessionOffsets;
    int rangeMode = 0;
    std::vector<common::CodeID> leadCodes;
    int displayLead = 1;
    uint32_t createTick = 0;
    int showCallAuction = 1;
    int callAuctionOn = 0;
    int auctionOff = 0;
    int showAveragePrice = 1;
    int indexPairFirst = -1, indexPairSecond = -1;
    int cursorX = -1, cursorY = -1;
    int crossCursorOn = 0, crossCursorLock = 0;
    std::map<std::string, int> indicatorUse;
    int cursorFollow = 0;
    int infoCursorDisplay = 0;
    // The ex-rights records of the security shown, where the chart keeps them (none here).
    const std::vector<common::ExcludeRightInfo>* exRightRecords = nullptr;
    // The ex-rights record of a day (yyyymmdd) for the tip of the bar under the mouse: none
    // while the cross cursor is on, unless the information cursor switch shows them there too.
    const common::ExcludeRightInfo* ExRightsShownOn(int date) const;
    int settlementPrice = 0;
    void* sharedObject = nullptr;
};
