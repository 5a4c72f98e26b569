// CScrollNewsBar: the news ticker of the status bar: the shipped news items move one pixel per
// tick, left or right on one line or up and down on several; it pauses while the mouse rests on
// an item and a drag turns the direction. It is fixed in the bar or floats in its own frame
// (CScrollFrame), where a grip moves the frame and a button opens the context menu; its
// context menu switches the forms and opens the appearance settings.
#pragma once

#include <string>
#include <vector>

#include "NewsStrip.h"
#include "platform/afxwin.h"

class IMxScrollNews;
class IMxColor;
class IMxFont;

namespace infobar {

class CProp;

// What the news bar asks of the status bar it belongs to.
class NewsBarHost {
public:
    // The form changed (fixed or floating, one line or several): lay out and place again.
    virtual void NewsFormChanged() = 0;
    // The index quotes drawn over the top strip of the floating several-line form.
    virtual void DrawIndexStrip(HDC dc, const RECT& strip) = 0;

protected:
    ~NewsBarHost() = default;
};

class CScrollNewsBar : public CDialog {
public:
    static constexpr UINT kTemplateId = 104;
    enum Timer { TIMER_SCROLL = 1, TIMER_PAUSE = 2 };
    enum Command { ID_MULTI_LINE = 32774, ID_FLOATING = 32775, ID_SETTINGS = 32777 };
    static constexpr int kIconSize = 16;

    CScrollNewsBar() : CDialog(kTemplateId, nullptr) {}
    ~CScrollNewsBar() override;
    BOOL CreateBar(CWnd* parent, NewsBarHost* host = nullptr);

    void LoadNews();
    // A pushed news item joins the strip after the news file's items (the newest last; the
    // same text again is not repeated; at most kMaxPushedNews kept).
    void AddPushedNews(const std::string& title, const std::string& content);
    const std::vector<std::string>& NewsTexts() const { return m_texts; }
    static constexpr size_t kMaxPushedNews = 20;
    NewsStrip& Strip() { return m_strip; }
    bool ScrollEnabled() const { return m_scrollEnabled; }
    // Scroll ticks so far (what a wait on the ticker counts).
    int Ticks() const { return m_ticks; }
    int Period() const { return m_period; }
    int Arrangement() const { return m_arrangement; }
    bool Fixed() const { return m_fixed; }
    bool MultiLine() const { return m_multiLine; }
    int ClickWay() const { return m_clickWay; }
    COLORREF Background() const { return m_background; }
    COLORREF TextColour() const { return m_text; }
    HFONT NewsFont() const { return m_font; }
    const RECT& Grip() const { return m_grip; }
    const RECT& MenuButton() const { return m_menuButton; }
    const RECT& NewsArea() const { return m_newsArea; }
    HMENU Menu() const { return m_menu; }
    void TickTimer(UINT_PTR id) { OnTimer(id); }
    // Paints the bar into a device context of the client's size.
    void Draw(HDC dc, const RECT& client);
    // The cursor position the scroll tick looks at (the tests give their own).
    POINT (*cursor)(HWND) = nullptr;
    // The appearance settings: the sheet filled from the bar, run, and at its "确定" the values
    // taken and written (a write that fails keeps the sheet open and says why).
    void ShowSettings();
    // What OK on the sheet does with the page's values.
    void TakeSettings(const CProp& page);
    // Writes what the user confirmed (the ticker's own values, its colours, its font) now, over
    // the owner; false when a file could not be written (a box said so).
    bool SaveSettings(HWND owner);

protected:
    BOOL OnInitDialog() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnPaint() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnTimer(UINT_PTR id) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;
    void OnCancel() override {}
    void OnOK() override {}

private:
    POINT CursorInClient();
    void StartScroll();
    void LayOutAreas();
    void ShowMenu();
    void SwitchForm(bool multiLine, bool fixed);
    void CheckMenu();
    void LoadIcons();
    void DrawIcon(HDC dc, int index, int x, int y);
    // Puts the ticker's values that differ from the stored ones into its section; true when one did.
    bool StoreNewsValues();

    NewsBarHost* m_host = nullptr;
    IMxScrollNews* m_news = nullptr;
    IMxColor* m_colours = nullptr;
    IMxFont* m_fonts = nullptr;
    std::vector<std::string> m_texts, m_urls;
    std::vector<std::string> m_pushed; // pushed news texts, oldest first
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
    RECT m_grip{}, m_newsArea{}, m_menuButton{};
    HMENU m_menu = nullptr;
    HBITMAP m_icons = nullptr; // three 16 by 16 pictures side by side, magenta is clear
    HBITMAP m_buffer = nullptr;
    SIZE m_bufferSize{};
    // Each entry's text drawn once on the background, at the item height it was drawn for: a
    // step only copies them.
    void DropTextCache();
    std::vector<HBITMAP> m_textCache;
    LONG m_cacheHeight = -1;
};

} // namespace infobar
