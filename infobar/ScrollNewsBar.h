// CScrollNewsBar: the news ticker of the status bar, fixed in the bar: the shipped news items
// move one pixel per tick, left or right on one line or up and down on several; it pauses while
// the mouse rests on an item and a drag turns the direction.
#pragma once

#include <string>
#include <vector>

#include "NewsStrip.h"
#include "platform/afxwin.h"

class IMxScrollNews;

namespace infobar {

class CScrollNewsBar : public CDialog {
public:
    static constexpr UINT kTemplateId = 104;
    enum Timer { TIMER_SCROLL = 1, TIMER_PAUSE = 2 };

    CScrollNewsBar() : CDialog(kTemplateId, nullptr) {}
    ~CScrollNewsBar() override;
    BOOL CreateBar(CWnd* parent);

    void LoadNews();
    NewsStrip& Strip() { return m_strip; }
    bool ScrollEnabled() const { return m_scrollEnabled; }
    // Scroll ticks so far (what a wait on the ticker counts).
    int Ticks() const { return m_ticks; }
    int Period() const { return m_period; }
    int Arrangement() const { return m_arrangement; }
    bool Fixed() const { return m_fixed; }
    void TickTimer(UINT_PTR id) { OnTimer(id); }
    // Paints the news area into a device context.
    void Draw(HDC dc, const RECT& client);
    // The cursor position the scroll tick looks at (the tests give their own).
    POINT (*cursor)(HWND) = nullptr;

protected:
    BOOL OnInitDialog() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnPaint() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnTimer(UINT_PTR id) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnDestroy() override;
    void OnCancel() override {}
    void OnOK() override {}

private:
    POINT CursorInClient();
    void StartScroll();

    IMxScrollNews* m_news = nullptr;
    std::vector<std::string> m_texts, m_urls;
    NewsStrip m_strip;
    COLORREF m_background = RGB(255, 255, 255), m_text = RGB(0, 0, 0);
    HFONT m_font = nullptr;
    bool m_fixed = true, m_multiLine = false;
    int m_arrangement = 2, m_period = 80, m_horizontal = SCROLL_LEFT, m_vertical = SCROLL_DOWN, m_clickWay = 0;
    int m_stored[6] = {};
    bool m_scrollEnabled = true, m_pausing = false;
    int m_ticks = 0;
    bool m_dragging = false, m_dragged = false;
    POINT m_dragFrom{};
    HBITMAP m_buffer = nullptr;
    SIZE m_bufferSize{};
    // Each entry's text drawn once on the background, at the item height it was drawn for: a
    // step only copies them.
    void DropTextCache();
    std::vector<HBITMAP> m_textCache;
    LONG m_cacheHeight = -1;
};

} // namespace infobar
