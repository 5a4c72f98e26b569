// The "参数设置" page: the quick-hide hot key, the multi-chart grid, the closing prompt, fast
// trading, the information tree, the leading line, silent crash upload and the multi-day line;
// OK writes only what changed.
#pragma once

#include "PropertyPageBase.h"
#include "config/IQuoteSysCfg.h"
#include "platform/afxcmn.h"

class IMxKLineTab;
class IMxMiscellany;

namespace tools {

inline constexpr UINT kSystemParamPageId = 10002;
inline constexpr int kHideHotKeyId = 10011;
inline constexpr int kHideTipId = 10019;
inline constexpr int kHotKeyConflictId = 10020;
inline constexpr int kMultiChartBaseId = 11047;
inline constexpr int kExitPromptId = 11048;
inline constexpr int kFastTradingId = 11049;
inline constexpr int kInfoTreeId = 10029;
inline constexpr int kLeadingLineId = 10132;
inline constexpr int kSilentUploadId = 10055;
inline constexpr int kMultiMinuteId = 10074;
inline constexpr int kMultiDayValueId = 10446;
inline constexpr int kMultiDayUnitId = 10068;

// Hot key control modifiers (HOTKEYF_*) to the record's bits (1 Alt, 2 Ctrl, 4 Shift) and back.
int syscodeOfHotKeyModifiers(int modifiers);
int hotKeyModifiersOfSyscode(int syscode);
// The grid's list position for a base (2, 3, 4; anything else 0) and back (no selection: 2).
int positionOfMultiBase(int base);
int multiBaseOfPosition(int position);

class CSystemParamSetPage : public CPropertyPageBase {
public:
    CSystemParamSetPage();
    ~CSystemParamSetPage() override;

    CHotKeyCtrl& HotKey() { return m_hotKey; }
    int DayMaximum() const { return m_dayMaximum; }
    int MinuteMaximum() const { return m_minuteMaximum; }
    int MultiDayType() const { return m_type.current; }
    int RangeMaximum() const { return m_rangeMaximum; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    // 确定: the values into their sections (OnOK), then into their files at once.
    BOOL OnApply() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    struct Pair {
        int stored = 0;
        int current = 0;
    };
    void ShowMultiDayType();

    CHotKeyCtrl m_hotKey;
    // The value edit takes whole numbers (ES_NUMBER); OK keeps the value within the type's range.
    int m_rangeMaximum = 1000;
    IMxQuoteSys* m_system = nullptr;
    IMxKLineTab* m_kline = nullptr;
    IMxMiscellany* m_misc = nullptr;
    KeyValue* m_storedKey = nullptr;
    KeyValue m_keyCopy;
    bool m_haveCopy = false;
    Pair m_exitPrompt, m_fastTrading, m_leadingLine, m_infoTree, m_silentUpload, m_base;
    int m_dayMaximum = 1000, m_dayValue = 10, m_minuteValue = 2, m_minuteMaximum = 240;
    Pair m_type{1, 1};
    Pair m_multiValue{10, 0};
};

} // namespace tools
