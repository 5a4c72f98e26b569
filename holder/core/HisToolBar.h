// CDialogHisToolBar: the thin tool bar of the history replay panel ("react_of_history"). Holds a
// replay clock, sets it with two pickers and four step buttons and plays it forward at an
// adjustable speed; every change is broadcast as linkage 10003 to "DiagramReactOfHistory".
#pragma once

#include <ctime>
#include <string>

#include "host/MxBizDialog.h"

class CLinkageParam;

namespace holder {

// The replay clock without its window: the state the bar's controls and timer drive.
struct ReplayClock {
    std::time_t replay = 0; // seconds since 1970, local time
    double accumulator = 1.0;
    int speed = 10;
    int timerId = 0;

    // Play: 1 when a timer is to run (speed not 0).
    bool Play();
    void Stop();
    // A new speed while playing restarts the timer (speed not 0) or stops playing (0).
    void SetSpeed(int value);
    // One 100 ms tick; true when the replay time moved.
    bool Tick();
    // "Date" (yyyymmdd) and "Time" (hmmss without leading zeros) of the replay time.
    std::string DateText() const;
    std::string TimeText() const;
};

class CDialogHisToolBar : public CMxBizDialog {
public:
    enum : int {
        IDC_DATE = 4074, IDC_TIME = 4032, IDC_SPEED = 4036, IDC_SPIN = 4076,
        IDC_BACK60 = 4061, IDC_BACK1 = 4062, IDC_FORWARD1 = 4063, IDC_FORWARD60 = 4064,
        IDC_PLAY = 4065, IDC_STOP = 4066,
    };
    CDialogHisToolBar();
    BOOL CreateBar(CWnd* parent);
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnTimer(UINT_PTR id) override;

    // The step buttons, the pickers' changes and the speed edit as the controls give them.
    void StepBy(int seconds);
    void PickDate(int year, int month, int day);
    void PickTime(int hour, int minute, int second);
    void SpeedEdited(const std::string& text);
    void PressPlay();
    void PressStop();
    const ReplayClock& Clock() const { return m_clock; }
    ReplayClock& MutableClock() { return m_clock; }
    // Where a new bar's replay starts: the market's present.
    static std::time_t MarketNow();

protected:
    void OnActivateHook(int active) override;
    int IsKeyboardAllowed() override { return 0; }

private:
    void ShowTime();
    void Broadcast();
    void ShowPlaying(bool playing);
    ReplayClock m_clock;
};

} // namespace holder
