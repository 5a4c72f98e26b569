// CMxFilterToolBar: the 40-pixel strip on top of the fund monitor where the user chooses the
// period of the capital-flow rankings: "当日", "3日", "5日", "10日" (applied at once) or
// "自定义时间", a range of two days picked in two date fields and applied with "计算", while a
// progress bar runs until the monitor reports the load done. A child dialog (template 7036)
// of the page's host window; listeners are told whenever a period is applied and then read
// the period and days from the bar.
//
// UI thread only; the listener vector has a mutex of its own and listeners are called on a
// copy outside it, so a listener may register another.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "DatePickerCtrl.h"
#include "controls/InfoTip.h"
#include "platform/afxcmn.h"
#include "platform/afxwin.h"
#include "platform/dialogtemplate.h"
#include "platform/image.h"

// The tip over the picture beside the custom range: the plain tip of the common controls, its
// top-left corner 14 pixels right of and below the resting cursor.
class CFilterTip : public CInfoTip {
public:
    bool Shown() const { return m_hWnd != nullptr && ::IsWindowVisible(m_hWnd); }
    const std::string& Text() const { return m_text; }
};

// Told that a period was applied.
class IEventCallBacker {
public:
    virtual ~IEventCallBacker() = default;
    virtual void OnEvent() = 0;
};

class CMxFilterToolBar : public CDialog, public candleview::analysis::IDateChangeNotify {
public:
    using CDatePickerCtrl = candleview::analysis::CDatePickerCtrl;
    static constexpr UINT kTemplateId = 7036;
    enum : int {
        kToday = 7185,
        kThreeDays = 7186,
        kTenDays = 7187,
        kFiveDays = 7188,
        kCustom = 7189,
        kCompute = 7194,
        kTo = 7195,
        kTipPicture = 7196,
        kProgress = 1,
    };
    static constexpr UINT_PTR kProgressTimer = 2000;
    // Posted from any thread: the load the monitor waited for is done (LoadFinished).
    static constexpr UINT kLoadFinished = WM_USER + 100;

    explicit CMxFilterToolBar(CWnd* host);
    ~CMxFilterToolBar() override;
    static const platform::DialogTemplate& Template();
    // Made as a child of the host window; false without one.
    bool CreateChild(HWND host);

    void AddListener(std::shared_ptr<IEventCallBacker> listener);
    int Period() const { return m_nPeriod; }
    int64_t FirstDay() const { return m_nFirstDay; }
    int64_t LastDay() const { return m_nLastDay; }
    int64_t LatestDay() const { return m_nLatestDay; }
    bool CustomShown() const { return m_bCustomShown; }
    CProgressCtrl& Progress() { return m_progress; }
    CDatePickerCtrl* StartPicker() { return m_startPicker.get(); }
    CDatePickerCtrl* EndPicker() { return m_endPicker.get(); }
    const CFilterTip& Tip() const { return m_tip; }
    // The load the monitor reported finished: the progress timer stops and the bar is full.
    void LoadFinished();

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnDateChange(CDatePickerCtrl* picker, int date) override;
    void OnPickerClick(CDatePickerCtrl* picker) override;

    // The server date and time (yyyymmdd, HHMMSSmmm), the days before a day and the message
    // box of a refused range; tests script them.
    std::function<bool(uint32_t&, uint32_t&)> serverTime;
    std::function<void(HWND owner, const std::string& text, const std::string& caption)> inform;

private:
    void ShowCustomRange(bool show);
    void ApplyPeriod(int period);
    void Compute();
    void TellListeners();
    void Paint();
    void FollowCursor(POINT at);
    RECT ClientRectOf(HWND window) const;

    HWND m_host;
    int m_nPeriod = 1;
    int64_t m_nFirstDay = 0;
    int64_t m_nLastDay = 0;
    int64_t m_nLatestDay = 0;
    std::unique_ptr<CDatePickerCtrl> m_startPicker;
    std::unique_ptr<CDatePickerCtrl> m_endPicker;
    RECT m_startRect{};
    RECT m_endRect{};
    bool m_bCustomShown = false;
    CProgressCtrl m_progress;
    platform::CImage m_tipImage;
    RECT m_tipRect{};
    HBITMAP m_tipBitmap = nullptr;
    CFilterTip m_tip;
    std::mutex m_listenerLock;
    std::vector<std::shared_ptr<IEventCallBacker>> m_listeners;
};
