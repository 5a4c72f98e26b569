// CStockDepthData: sixteen key figures of a listed company in two columns of label and value.
// The figures come from the code-property store's depth query, which blocks on HTTP: it runs
// as a task on the pool's task thread "DepthData", again every 20 seconds while shown.
//
// Lifetime: the timer and the queued tasks reach the panel only through a link it clears in
// its destructor under the link's lock (a task applies its answer holding that lock), and the
// timer's id is looked up in the table of running timers, so neither reaches a freed panel.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "chartbase/DrawTableBase.h"
#include "datacenter/ICodePropertyMng.h"

class IMxColor;

class CStockDepthData : public CDrawTableBase {
public:
    explicit CStockDepthData(IMxColor* colours);
    ~CStockDepthData() override;

    BOOL SetRect(RECT rect) override;
    common::CodeProperty& SetCodeProperty(const common::CodeProperty& property) override;
    void SetStyle(DWORD style) override;
    BOOL Draw(HDC dc) override;
    // Queues a refresh and starts the repeat timer; 1.
    BOOL GetRequestData(void* unused, common::CodeID* security, int reload) override;

    // The repeat timer's procedure: queues a refresh of the live panel the id names.
    static void CALLBACK OnTimer(HWND window, UINT message, UINT_PTR id, DWORD time);
    static constexpr UINT kRepeatMilliseconds = 20000;

    // The texts of the formats (0 is "- -" in every format).
    static std::string Figure(double value, int format);

    // State readers (tests): the timer id (0 when none), the figures, the refreshes applied,
    // and a wait until that many were applied (false at the deadline).
    UINT_PTR TimerId() const { return m_timer; }
    DepthData Figures();
    bool WaitRefreshes(int count, int milliseconds);

private:
    struct Link;
    class RefreshTask;
    void QueueRefresh();
    void StopTimer();
    // A task's answer, applied under the panel mutex (called with the link held).
    void Apply(const common::CodeID& code, bool success, const DepthData& figures);

    std::shared_ptr<Link> m_link;
    std::mutex m_lock; // the security and the figures
    std::condition_variable m_applied;
    int m_nRefreshes = 0;
    common::CodeID m_security;
    common::CodeID m_shownFor; // the security the figures belong to
    DepthData m_figures;
    UINT_PTR m_timer = 0;
    HWND m_hTimerWindow = nullptr;
    HFONT m_hLabelFont = nullptr;
    IMxColor* m_pColours = nullptr;
    COLORREF m_clrText = 0xCCCCCC, m_clrBack = 0x121212;
};
