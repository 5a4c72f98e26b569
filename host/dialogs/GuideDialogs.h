// The first-use introduction: CDlgGifPlayer plays a short animation once, CGuideDlg shows
// full-window guide pictures that the user pages through with the left mouse button.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/afxdlgs.h"
#include "platform/image.h"

class CDlgGifPlayer : public CDialogEx {
public:
    static constexpr UINT kEndMessage = WM_USER + 100; // 1124
    static constexpr UINT kTickMs = 50;

    // The animation file; by default "skin/GuideImage/Render_00000_iSpt.gif" of the program folder.
    explicit CDlgGifPlayer(CWnd* parent = nullptr, std::string animation = {});
    ~CDlgGifPlayer() override;

    // Answers IDCANCEL however it ends.
    INT_PTR DoModal() override;

    // The frames drawn so far, in order (the player never draws frame 0).
    std::vector<int> FramesDrawn() const;

protected:
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;

private:
    static constexpr UINT kDrawMessage = WM_USER + 101;
    static void CALLBACK TimerCallback(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR);
    void FrameStep();
    void StopTimer();
    void DrawFrame(int index);

    std::string m_animationPath;
    std::unique_ptr<platform::CImage> m_animation;
    std::atomic<UINT> m_timerId {0};
    int m_counter = 0; // touched by the timer thread only while the timer runs
    int m_frameCount = 0;
    UINT m_resolution = 0;
    bool m_resolutionSet = false;
    std::atomic<bool> m_stopped {false};
    mutable std::mutex m_drawnLock;
    std::vector<int> m_drawn;
};

class CGuideDlg : public CDialogEx {
public:
    explicit CGuideDlg(CWnd* parent = nullptr);
    ~CGuideDlg() override;

    // Creates the window hidden, owned by the parent (the main frame does this once).
    BOOL CreateHidden(CWnd* parent);
    // Appends the PNG picture at the path; one that does not load is kept and draws nothing.
    void AddPage(const std::string& path);
    void ClearPages();
    int PageCount() const { return int(m_pages.size()); }
    int CurrentPage() const { return m_current; }

protected:
    BOOL OnInitDialog() override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnLButtonDown(UINT flags, CPoint point) override;
    // A quick second click is a click as well.
    void OnLButtonDblClk(UINT flags, CPoint point) override { OnLButtonDown(flags, point); }
    void OnOK() override {}
    void OnCancel() override {}

private:
    int m_current = 0;
    std::vector<std::unique_ptr<platform::CImage>> m_pages;
};
