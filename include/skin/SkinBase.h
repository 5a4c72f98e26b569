// The painter base: what every painter that gives one window its skin look shares. A painter
// is found from its window through the property "VENEER_PROC"; it keeps the window procedure it
// replaced and hands every message it does not consume back to it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/commctrl.h"
#include "platform/winansi.h"
#include "platform/winmonitor.h"
#include "platform/winctrl.h"
#include "platform/wingdi.h"
#include "platform/winuser.h"
#include "skin/SkinRecords.h"

class CSkinDrawImage;
class DirectUI_Base;

inline constexpr const char* kPainterProperty = "VENEER_PROC";
// The private message a layout-only painter sends its parent (wParam the painter, lParam 1).
inline constexpr UINT LayoutChildMessage = 0x1092;

class CSkinBase {
public:
    explicit CSkinBase(HWND window);
    virtual ~CSkinBase();
    CSkinBase(const CSkinBase&) = delete;
    CSkinBase& operator=(const CSkinBase&) = delete;

    // Slot order is part of the painters' contract.
    virtual void LayoutAttach();
    virtual int CalcLayoutPos(HDWP defer, int left, int top, int right, int bottom);
    virtual void ApplySkin();
    virtual void ApplyColourAdjust(int hue, int saturation, int brightness) = 0;
    virtual void OnTimer(UINT_PTR id);

    // The painter of a window, or null.
    static CSkinBase* FromWindow(HWND window);

    LRESULT CallOldProc(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnNcDestroy(WPARAM wParam, LPARAM lParam);

    BOOL GetClientRect(RECT* rect) const { return ::GetClientRect(m_window, rect); }
    BOOL GetWindowRect(RECT* rect) const { return ::GetWindowRect(m_window, rect); }
    HWND GetParent() const { return ::GetParent(m_window); }
    BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_window); }
    BOOL IsWindowVisible() const { return ::IsWindowVisible(m_window); }
    void ScreenToClient(RECT* rect) const;

    void Invalidate(BOOL erase);
    void RedrawFrame();
    LRESULT CallWithoutRedraw(UINT message, WPARAM wParam, LPARAM lParam);

    void OnMouseMove(WPARAM wParam, LPARAM lParam);
    void OnMouseLeave();
    void OnLButtonDown(WPARAM wParam, LPARAM lParam);
    void OnLButtonUp(WPARAM wParam, LPARAM lParam);
    void UpdateState();
    LRESULT OnSetCursor(WPARAM wParam, LPARAM lParam);
    void DefaultNotify(WPARAM, LPARAM) {}

    void SetSkinFont(const std::string& fontName);
    LRESULT OnCtlColor(UINT message, HDC dc, HWND child);
    int PaintBackground(HDC dc, LPARAM lParam, BOOL parentOnly);

    void SetLayoutPos(SkinRecordHead* record);
    void BuildItems(SkinRecordHead* record);
    void FreeItems();
    void DrawItems(HDC dc, const RECT& rect);
    void DrawItemsExceptDrawItems(HDC dc, const RECT& rect);
    int ItemsMouseMove(UINT flags, int x, int y);
    int ItemsLButtonDown(UINT flags, int x, int y);
    int ItemsLButtonUp(UINT flags, int x, int y);
    int ItemsSetCursor();
    void ItemsApplyColourAdjust(int hue, int saturation, int brightness);

    // Element paths: a sub item, an event item's, a draw item's, a draw item's event item's.
    int SetItemValue(const char* sub, const char* value, int redraw);
    int SetItemVisible(const char* sub, int visible, int redraw);
    int PlayItemAnimate(const char* sub, int play);
    int SetEventItemValue(const char* event, const char* sub, const char* value, int redraw);
    int SetEventItemVisible(const char* event, const char* sub, int visible, int redraw);
    int PlayEventItemAnimate(const char* event, const char* sub, int play);
    int SetDrawItemValue(const char* draw, const char* sub, const char* value, int redraw);
    int SetDrawItemVisible(const char* draw, const char* sub, int visible, int redraw);
    int PlayDrawItemAnimate(const char* draw, const char* sub, int play);
    int SetDrawItemEventItemValue(const char* draw, const char* event, const char* sub, const char* value, int redraw);
    int SetDrawItemEventItemVisible(const char* draw, const char* event, const char* sub, int visible, int redraw);
    int PlayDrawItemEventItemAnimate(const char* draw, const char* event, const char* sub, int play);

    // Skinned scroll bars from the background image's bitmap: attach 0 only replaces the bitmap
    // of bars the window has; otherwise the window gets them, owned by the owner painter.
    void SetScrollBarImage(int attach, CSkinBase* owner);

    void ShowToolTip(BOOL show);
    void RelayToolTipEvent(WPARAM wParam, LPARAM lParam);

    void SetTimer(UINT_PTR id, UINT milliseconds);
    void KillTimer(UINT_PTR id);

    HWND m_window;
    int m_reserved1 = 0;
    int m_frame = 0;
    int m_reserved2 = 0;
    SkinLayoutPos* m_layoutPos = nullptr;
    std::string m_skinFolder;
    std::string m_skinName;
    WNDPROC m_oldProc;
    WNDPROC m_ownProc = nullptr;
    int m_style = 0;
    HCURSOR m_cursor = nullptr;
    RECT m_client{};
    int m_hover = 0;
    int m_pressed = 0;
    int m_drawState = 0;
    int m_reserved3 = 0;
    HWND m_toolTip = nullptr;
    TOOLINFO m_toolInfo{};
    std::string m_toolTipText;
    CSkinDrawImage* m_backImage = nullptr;
    int m_reserved4 = 0;
    HFONT m_font = nullptr;
    std::vector<std::unique_ptr<DirectUI_Base>> m_items;
    DirectUI_Base* m_hoverItem = nullptr;
    int m_stateMask = 512;

private:
    std::vector<UINT_PTR> m_timers;
};

// The timer procedure of painter timers: the painter's OnTimer, nothing without a painter.
void CALLBACK SharedTimerProc(HWND window, UINT message, UINT_PTR id, DWORD time);

// The painter that only places its window (no subclassing).
class CSkinLayoutWnd : public CSkinBase {
public:
    explicit CSkinLayoutWnd(HWND window) : CSkinBase(window) {}
    void LayoutAttach() override;
    int CalcLayoutPos(HDWP defer, int left, int top, int right, int bottom) override;
    void ApplyColourAdjust(int, int, int) override {}

    int m_left = 0, m_right = 0, m_top = 0, m_bottom = 0, m_width = 0, m_height = 0;
    int m_unused = 0;
};

// The scroll-bar drawing base of every painter whose window keeps its own scroll styles and
// logic while Veneer draws and operates the bars: the room of each bar is cut to 16 pixels,
// the bars are painted from the skin's 16 x 16 strip cells, hit tests answer the private codes
// 0x8001 / 0x8002 (so the platform never tracks the bars) and presses and drags become plain
// WM_HSCROLL / WM_VSCROLL messages. The scroll data is the painter's copy, kept in step by the
// rerouted scroll calls. Derived painters route their messages to the handlers below.
inline constexpr LRESULT kHitSkinHorzScroll = 0x8001;
inline constexpr LRESULT kHitSkinVertScroll = 0x8002;
inline constexpr UINT SkinInitMessage = 0x6A30;
inline constexpr UINT SkinPushScrollMessage = 0x6A31;
inline constexpr UINT SkinNonClientPaintedMessage = 0x7401;
inline constexpr UINT_PTR kScrollRepeatDelayTimer = 26146;
inline constexpr UINT_PTR kScrollRepeatTimer = 26147;
inline constexpr UINT_PTR kScrollHoverTimer = 26148;
inline constexpr int kSkinBarBreadth = 16;
// Styles and flags the platform's headers do not name (the platform keeps them as given).
inline constexpr DWORD kExStyleLeftScrollBar = 0x00004000;  // WS_EX_LEFTSCROLLBAR
inline constexpr DWORD kTrackNonClient = 0x00000010;       // TME_NONCLIENT

class CSkinScroller : public CSkinBase {
public:
    explicit CSkinScroller(HWND window);
    ~CSkinScroller() override;
    // One bar: the scroll data copy and its geometry. bar is in window coordinates, the
    // other rectangles relative to the bar's top-left corner.
    struct Bar {
        int minimum = 0, maximum = 0, page = 0, position = 0, trackPosition = 0;
        int shown = 0, disabled = 0;
        int dirty = 0;
        RECT bar{}, firstArrow{}, secondArrow{}, channel{}, thumb{};
    };
    enum Part { kNoPart = 0, kFirstArrow = 1, kSecondArrow = 2, kChannel = 3, kThumb = 4 };

    using CSkinBase::OnLButtonDown;
    using CSkinBase::OnLButtonUp;
    using CSkinBase::OnMouseMove;

    // Reloads the strip and size-box images by name.
    void ApplyColourAdjust(int hue, int saturation, int brightness) override;
    void OnTimer(UINT_PTR id) override;
    virtual void DrawBorder(HDC dc, COLORREF colour, int skip);
    virtual void DrawScrollBars(HDC dc, int force);

    void SetScrollRecord(const SkinScrollBarRecord& record);
    LRESULT OnInit(UINT message, WPARAM wParam, LPARAM lParam);
    void EnsureInitialised();
    LRESULT OnNcCalcSize(WPARAM wParam, LPARAM lParam);
    LRESULT OnNcHitTest(WPARAM wParam, LPARAM lParam);
    LRESULT OnMouseMove(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnNcMouseMove(WPARAM wParam, LPARAM lParam);
    // Asks once for the non-client mouse-leave message.
    void ArmNonClientLeave();
    // Takes range, page and positions of a bar from a scroll information.
    void StoreScrollInfo(int which, const SCROLLINFO& info);
    LRESULT OnNcMouseLeave(WPARAM wParam, LPARAM lParam);
    LRESULT OnLButtonDown(UINT message, WPARAM wParam, LPARAM lParam, int capture);
    LRESULT OnLButtonUp(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnScroll(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT RedrawNonClient(WPARAM wParam, LPARAM lParam);
    LRESULT PushScrollInfo(WPARAM wParam, LPARAM lParam);

    void LayoutBars();
    void LayoutBar(int which, const RECT& client);
    // The part under the cursor (bars that are absent or disabled skipped); stored.
    int HitTestHover();
    int HitTestPress(POINT windowPoint);
    void TrackThumb(POINT windowPoint);
    void EndThumbTrack();
    // The cursor relative to the window's top-left corner.
    POINT CursorInWindow() const;

    int m_drawsScrollBars = 1;
    Bar m_bars[2];
    std::string m_sizeBoxImageName;
    std::string m_stripImageName;
    RECT m_corner{};
    int m_tracking = 0;
    int m_leftScrollBar = 0;
    int m_controlMode = 0;
    int m_lastSent = -1;
    int m_scrollCode = -1;
    int m_scrollMessage = -1;
    int m_activeBar = 0;
    int m_anchor = 0;
    int m_partState = 0; // 0 normal, 1 hover, 2 pressed
    int m_hoverPart = kNoPart;
    CSkinDrawImage* m_sizeBoxImage = nullptr; // the store's
    int m_leaveArmed = 0;
    int m_initialised = 0;

protected:
    // Sends the current scroll message with the code (to the parent in control mode).
    void SendScroll(WPARAM code);
    void PaintBar(HDC dc, int which);
    void DrawCell(HDC dc, const RECT& target, int cellX, int cellY);
};

// What the engine and the reroutes need of the frame painter family (frames, dialogs, MDI
// client); the frame painters derive from it.
// They stand on the scroll-bar base, as a frame may have skinned bars of its own; until a
// frame painter says it draws them (m_drawsScrollBars) its scroll calls take the system path.
class CSkinFramePainter : public CSkinScroller {
public:
    explicit CSkinFramePainter(HWND window) : CSkinScroller(window)
    {
        m_frame = 1;
        m_drawsScrollBars = 0;
    }
    virtual void CalcFrameRects() {}
    virtual void ReloadFrameBitmap(int) {}
    virtual void UpdateWindowRegion() {}
    virtual void LayoutChildren(int unused);
    virtual int AddLayoutChild(CSkinBase* child, int placeNow);
    virtual void RemoveLayoutChild(HWND window);
    // The frame's share of its window procedure: skin notifications (6324 to 6327) go to the
    // host's message callback when one is set; the layout message registers a child.
    // Answers true with the result when it handled the message.
    bool RouteFrameMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    int SetTitleText(const char* text);
    std::string m_titleText;
    // The frame's shadow windows: on or off (0 when the frame has no frame image, else 1) and
    // a redraw after their settings changed. The frame painters draw them.
    virtual int EnableShadow(int) { return 0; }
    virtual void RedrawShadows() {}
    // The messages of one of the frame's shadow windows ("ComboLBox ", property "VENEER_F");
    // the frame painters dispatch them to the handler of that shadow. By default: the system's.
    virtual LRESULT ShadowWindowProc(HWND shadow, UINT message, WPARAM wParam, LPARAM lParam)
    {
        return DefWindowProcA(shadow, message, wParam, lParam);
    }
    // A shadow window was activated or deactivated (after its default handling).
    virtual void OnShadowActivate(HWND, WPARAM, LPARAM) {}
    int m_shadowOn = 0;
    int m_shadowSetting1 = 0, m_shadowSetting2 = 0, m_shadowSetting3 = 0;
    int m_shadowDepth = 0; // 1 to 19
    COLORREF m_shadowColour = 0;

    // 0 no frame (or a zoomed MDI child), 1 captioned, 2 captioned tool window, 3 border only.
    int m_frameKind = 0;
    int m_mdiChild = 0;
    COLORREF m_backColour = 0;
    HBITMAP m_backBitmap = nullptr;
    HBRUSH m_backBrush = nullptr;
    int m_titleMenuBar = 0;
    int m_titleMenuBarShown = 0;
    RECT m_cachedFrame{};
    std::vector<CSkinBase*> m_layoutChildren;
};
