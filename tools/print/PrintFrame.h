// "打印预览": the top-level preview frame of a one-page picture. A tool bar (print, the page
// buttons, zoom, close and the four print-area boxes) above the page, drawn at page size and
// scaled to the window, larger by each zoom step.
#pragma once

#include <functional>
#include <string>

#include "PrintView.h"
#include "platform/afxwin.h"

namespace tools {

inline constexpr int kPreviewPrintId = 58116;
inline constexpr int kPreviewNextId = 58114;
inline constexpr int kPreviewPreviousId = 58115;
inline constexpr int kPreviewZoomInId = 58117;
inline constexpr int kPreviewZoomOutId = 58118;
inline constexpr int kPreviewCloseId = 58112;
inline constexpr int kPreviewLeftId = 3004;
inline constexpr int kPreviewTopId = 3005;
inline constexpr int kPreviewHeightId = 3006;
inline constexpr int kPreviewWidthId = 3007;
inline constexpr int kPreviewBarHeight = 58;

class CPrintFrame : public CWnd {
public:
    // The view prints for "打印"; it outlives the frame.
    explicit CPrintFrame(CPrintView& view);
    ~CPrintFrame() override;

    // The frame over the owner at (200, 100), 600 x 500, showing the view's page.
    bool Open(HWND owner, HICON icon);
    // The page drawn as the preview shows it at zoom 1, at page size (for pictures and tests).
    HBITMAP RenderPage();
    int Zoom() const { return m_zoom; }
    const RECT& Page() const { return m_page; }

    // Runs when the frame is gone (the service forgets it); "打印" runs m_print.
    std::function<void()> m_closed;
    std::function<void()> m_print;

    BOOL PreTranslateMessage(MSG* message) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

private:
    void makeBar();
    void takeAreaFromPage();
    void readArea(int id);
    void paint(HDC dc);
    void close();

    CPrintView& m_view;
    RECT m_page{0, 0, 0, 0};
    int m_zoom = 1;
    bool m_areaTaken = false;
    bool m_filling = false;
    HFONT m_font = nullptr;
};

} // namespace tools
