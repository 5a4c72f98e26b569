// CDlgToolBar: one drawn row (or column) of tool-bar buttons. The buttons come as descriptions,
// each drawn and hit by a ButtonInfo; the bar places them in groups along its mode, cuts them
// into pages with numbered page buttons when they do not fit, and marks "研报分析" and "主力追踪"
// with their new-message pictures when the business service reports news.
//
// This header uses the tool-bar button of the diagram foundation; the configuration's button
// record of the same name lives in ToolBarConfig.cpp only.
#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "OwnerLink.h"
#include "ToolBarLayout.h"
#include "chartbase/ToolBarButton.h"
#include "platform/afxwin.h"
#include "platform/image.h"

namespace topstrip {

class CDlgToolBar : public CDialog, public COnEnvent {
public:
    static constexpr UINT kTemplateId = 1002;
    static constexpr UINT_PTR kLeaveTimer = 100;
    static constexpr UINT kShowAutoToolBar = 2030;
    // Posted by the business tasks: repaint on the UI thread.
    static constexpr UINT kRepaintMessage = WM_APP + 0x2F1;
    static constexpr const char* kResearchReport = "研报分析";
    static constexpr const char* kMainForce = "主力追踪";

    CDlgToolBar();
    ~CDlgToolBar() override;

    BOOL CreateBar(CWnd* parent);

    void SetMode(int mode) { m_mode = mode; }
    int Mode() const { return m_mode; }
    ToolBarSpacing& Spacing() { return m_spacing; }
    void SetBackgroundName(const std::string& name) { m_backgroundName = name; }
    // The menu frame whose auto-hide tool bar this bar may be (message 2030), and its menu bar
    // (whose leave timer a move onto this bar stops). Null for bars elsewhere.
    void SetMenuFrameWindows(HWND frame, HWND menuBar)
    {
        m_frameWindow = frame;
        m_menuBarWindow = menuBar;
    }

    void SetButtons(const std::vector<CToolBarButton>& records);
    void ClearButtons();
    // Hands in ready buttons (the self-selected list builds its own); the bar owns them.
    void SetButtonObjects(std::vector<std::unique_ptr<ButtonInfo>> buttons);
    void LoadBackground();
    void ComputeButtonSizes();
    void Relayout();
    int FindButtonById(const std::string& id) const;
    void SetButtonNewMsg(const std::string& name, bool on);
    void MarkButton(const std::string& name);
    void RepaintNow();

    // The bar lock: the button lists, sizes and pages are read and changed under it.
    std::recursive_mutex& Lock() const { return m_lock; }
    // Under the bar lock.
    const std::vector<std::unique_ptr<ButtonInfo>>& Buttons() const { return m_buttons; }
    const std::vector<std::unique_ptr<ButtonInfo>>& PageButtons() const { return m_pageButtons; }
    const std::vector<ToolPage>& Pages() const { return m_pages; }
    const ToolSizes& Sizes() const { return m_sizes; }
    int CurrentPage() const { return m_currentPage; }

    // ---- COnEnvent ----
    void OnButtonEvent(ButtonInfo* button, int index) override;
    void OnRollingImagesChanged() override;

    // Where the business service lives; by default the configured "BUSSMACD" address.
    static void SetBusinessBaseSource(std::function<std::string()> source);
    // Asks the business service for the two marks again (a pool task; also run once when the
    // window is made).
    void QueueMarksTask();
    // Waits until the marks task of this bar has ended (tests); false after the timeout.
    bool WaitForMarksTask(int timeoutMs);
    // The marks by button name as the bar last set them.
    std::map<std::string, bool> Marks() const;
    // Marks tasks still running in the process, their bars gone or not (tests).
    static int RunningMarksTasks();

    // One run of the marks requests against the base address (a pool thread).
    static void RunMarksTask(std::shared_ptr<OwnerLink<CDlgToolBar>> link, const std::string& base);

protected:
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnSize(UINT type, int cx, int cy) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    // A quick second click is a click like the first, not lost as a double click.
    void OnLButtonDblClk(UINT flags, CPoint point) override { OnLButtonDown(flags, point); }
    void OnMouseLeave() override;
    void OnTimer(UINT_PTR id) override;
    void OnDestroy() override;
    void OnCancel() override {}
    void OnOK() override {}

private:
    void Paint(HDC dc, const RECT& client);
    void DrawPageButtons(HDC dc, const RECT& client);
    void MarksTaskEnded();

    mutable std::recursive_mutex m_lock;
    std::mutex m_clickLock;
    std::vector<std::unique_ptr<ButtonInfo>> m_buttons;
    std::vector<std::unique_ptr<ButtonInfo>> m_pageButtons;
    // Buttons taken out while one of them may be notifying; freed with the next button change.
    std::vector<std::unique_ptr<ButtonInfo>> m_retired;
    ToolSizes m_sizes;
    std::vector<ToolPage> m_pages;
    int m_currentPage = 0;
    int m_mode = kRowsFromLeft;
    ToolBarSpacing m_spacing;
    std::string m_backgroundName = "tool_bar_background.png";
    platform::CImage m_background;
    bool m_released = true;
    UINT_PTR m_leaveTimer = 0;
    // The marks by button name: a mark that arrives before the buttons is kept for them.
    std::map<std::string, bool> m_marks;
    HWND m_frameWindow = nullptr;
    HWND m_menuBarWindow = nullptr;
    HBITMAP m_backBuffer = nullptr;
    SIZE m_backBufferSize{0, 0};

    std::shared_ptr<OwnerLink<CDlgToolBar>> m_link;
    std::mutex m_taskMutex;
    std::condition_variable m_taskEnded;
    bool m_taskRunning = false;
};

} // namespace topstrip
