// "tooltips_class32": tools (a rectangle of a window, or a whole window with TTF_IDISHWND)
// with texts or LPSTR_TEXTCALLBACK (asked through TTN_GETDISPINFO); mouse moves reach it by
// subclassing the tool windows (TTF_SUBCLASS) or TTM_RELAYEVENT; it shows after the initial
// delay at the cursor, whole inside the work area, hides on leaving (WM_MOUSELEAVE through
// TrackMouseEvent), a click or TTM_POP; tracking tips (TTF_TRACK) show at TTM_TRACKPOSITION
// while TTM_TRACKACTIVATE says.
#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "ControlBase.h"
#include "platform/commctrl.h"
#include "platform/winmonitor.h"

namespace platform::controls {
namespace {

// Keeps a list of tools and shows the text of one of them at a time in its own topmost window.
// Mouse messages arrive in relay, which looks up the tool under the pointer and either calls show
// at once or starts kShowTimer. show fetches the text, has place size and position the window,
// sends TTN_SHOW and starts kPopTimer; hide reverses this and sends TTN_POP. m_hover is the tool
// under the pointer and m_current the one displayed, both indexes into m_tools with -1 for none.
// Notifications run the owner's code before they return, so show tests alive() after them.
constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kPopTimer = 2;

// window and id together are the key by which find recognises a tool. With TTF_IDISHWND in flags,
// id holds the handle of the tool's own window and rect plays no part in the hit test; otherwise
// rect is in client coordinates of window.
struct Tool {
    UINT flags = 0;
    HWND window = nullptr;
    UINT_PTR id = 0;
    RECT rect{};
    std::string text;
    bool callback = false;
    LPARAM data = 0;
};

// Shared by the tips and toolProcedure, which is a plain function with no object to keep state in.
// An entry stays until its tool window gets WM_NCDESTROY, even when its list of tips has become
// empty.
std::map<HWND, std::vector<HWND>>& subclassedTools()
{
    static std::map<HWND, std::vector<HWND>> table; // tool window -> tips watching it
    return table;
}

class ToolTip : public Control {
public:
    using Control::Control;

    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_NCCREATE:
            DefWindowProc(m_window, message, wParam, lParam);
            return TRUE;
        case WM_CREATE:
            // A tip never takes the activation or the focus.
            SetWindowLongPtr(m_window, GWL_EXSTYLE,
                             GetWindowLongPtr(m_window, GWL_EXSTYLE) | WS_EX_NOACTIVATE |
                                 WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
            return 0;
        case WM_NCHITTEST:
            // Lets mouse input pass to the window beneath, so a tip lying over its tool does not
            // cut the tool off from mouse moves.
            return HTTRANSPARENT;
        case TTM_ACTIVATE:
            m_active = wParam != 0;
            if (!m_active)
                hide();
            return 0;
        case TTM_SETDELAYTIME: {
            // The delay is a signed 16-bit number of milliseconds, and a negative one brings back
            // the default. TTDT_AUTOMATIC derives both times: 300 gives an initial delay of 300
            // and a display time of 3000, while -1 gives 500 and 5000. With a zero initial delay
            // relay shows without a timer, and with a zero display time show leaves kPopTimer
            // unstarted.
            int value = int(SHORT(LOWORD(lParam)));
            if (wParam == TTDT_INITIAL)
                m_initial = value < 0 ? 500 : value;
            else if (wParam == TTDT_AUTOPOP)
                m_autoPop = value < 0 ? 5000 : value;
            else if (wParam == TTDT_AUTOMATIC)
                m_initial = value < 0 ? 500 : value, m_autoPop = m_initial * 10;
            return 0;
        }
        case TTM_ADDTOOL: {
            auto* info = reinterpret_cast<const TOOLINFO*>(lParam);
            if (!info || !IsWindow(info->hwnd))
                return FALSE;
            Tool tool;
            apply(tool, *info);
            m_tools.push_back(tool);
            // The window to listen to is the tool itself when id holds a handle, and the owner of
            // the rectangle otherwise. Without TTF_SUBCLASS the application has to pass the mouse
            // messages on with TTM_RELAYEVENT.
            if (tool.flags & TTF_SUBCLASS)
                watch(tool.flags & TTF_IDISHWND ? HWND(tool.id) : tool.window);
            return TRUE;
        }
        case TTM_DELTOOL: {
            auto* info = reinterpret_cast<const TOOLINFO*>(lParam);
            if (!info)
                return 0;
            int index = find(info->hwnd, info->uId);
            if (index >= 0) {
                // hide comes before the erase because it looks the tool up by m_current to address
                // TTN_POP. Erasing an earlier tool moves the later ones down: with m_current at 3,
                // deleting index 1 leaves the shown tool at 2.
                if (m_current == index)
                    hide();
                m_tools.erase(m_tools.begin() + index);
                if (m_current > index)
                    --m_current;
            }
            return 0;
        }
        case TTM_NEWTOOLRECT:
        case TTM_SETTOOLINFO:
        case TTM_UPDATETIPTEXT: {
            auto* info = reinterpret_cast<const TOOLINFO*>(lParam);
            if (!info)
                return 0;
            int index = find(info->hwnd, info->uId);
            if (index < 0)
                return 0;
            Tool& tool = m_tools[size_t(index)];
            if (message == TTM_NEWTOOLRECT)
                tool.rect = info->rect;
            else if (message == TTM_UPDATETIPTEXT)
                setText(tool, info->lpszText);
            else
                apply(tool, *info);
            if (index == m_current)
                place(), redraw();
            return 0;
        }
        case TTM_GETTOOLINFO: {
            auto* info = reinterpret_cast<TOOLINFO*>(lParam);
            if (!info)
                return FALSE;
            int index = find(info->hwnd, info->uId);
            if (index < 0)
                return FALSE;
            const Tool& tool = m_tools[size_t(index)];
            info->uFlags = tool.flags;
            info->rect = tool.rect;
            info->lParam = tool.data;
            return TRUE;
        }
        case TTM_GETTEXT: {
            auto* info = reinterpret_cast<TOOLINFO*>(lParam);
            if (!info || !info->lpszText)
                return 0;
            int index = find(info->hwnd, info->uId);
            std::string text = index >= 0 ? textOf(m_tools[size_t(index)]) : std::string();
            // wParam is the size of the caller's buffer, and zero is taken as 80. An unknown tool
            // yields an empty text.
            copyText(text, info->lpszText, wParam ? int(wParam) : 80);
            return 0;
        }
        case TTM_GETTOOLCOUNT:
            return LRESULT(m_tools.size());
        case TTM_RELAYEVENT: {
            auto* relayed = reinterpret_cast<const MSG*>(lParam);
            if (relayed)
                relay(*relayed);
            return 0;
        }
        case TTM_TRACKACTIVATE: {
            auto* info = reinterpret_cast<const TOOLINFO*>(lParam);
            int index = info ? find(info->hwnd, info->uId) : -1;
            if (wParam && index >= 0) {
                // Set before show, since show and place read it: a tracking tip uses m_trackPoint,
                // may have an empty text and gets no kPopTimer.
                m_tracking = true;
                show(index);
            } else {
                m_tracking = false;
                hide();
            }
            return 0;
        }
        case TTM_TRACKPOSITION:
            m_trackPoint = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            if (m_tracking && m_current >= 0)
                place();
            return 0;
        case TTM_POP:
            hide();
            return 0;
        case TTM_POPUP: {
            if (m_hover >= 0)
                show(m_hover);
            return 0;
        }
        case TTM_UPDATE:
            if (m_current >= 0)
                place(), redraw();
            return 0;
        case TTM_SETMAXTIPWIDTH: {
            // Zero or a negative width, such as the initial -1, keeps the tip on one line; a
            // positive one makes measure and paint wrap words.
            int old = m_maxWidth;
            m_maxWidth = int(lParam);
            return old;
        }
        case TTM_SETTIPBKCOLOR:
            m_back = COLORREF(wParam);
            redraw();
            return 0;
        case TTM_SETTIPTEXTCOLOR:
            m_textColour = COLORREF(wParam);
            redraw();
            return 0;
        case WM_TIMER:
            if (wParam == kShowTimer) {
                // A Windows timer repeats until it is killed, so both timers are stopped on their
                // first tick. m_hover is tested again because the pointer may have moved off the
                // tool while kShowTimer was still running.
                KillTimer(m_window, kShowTimer);
                if (m_hover >= 0)
                    show(m_hover);
            } else if (wParam == kPopTimer) {
                KillTimer(m_window, kPopTimer);
                // A tick left over from an earlier untracked show must not close a tracking tip.
                if (!m_tracking)
                    hide();
            }
            return 0;
        case WM_ERASEBKGND:
            // paint fills the whole client area, so erasing it beforehand would just add flicker.
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(m_window, &ps);
            paint(dc);
            EndPaint(m_window, &ps);
            return 0;
        }
        case WM_DESTROY:
            // toolProcedure tests handles with IsWindow, but Windows can give a used handle to a
            // new window, so a dying tip takes itself out of the lists.
            for (auto& [tool, tips] : subclassedTools())
                tips.erase(std::remove(tips.begin(), tips.end(), m_window), tips.end());
            return 0;
        default:
            return Control::handle(message, wParam, lParam);
        }
    }

    // Mouse messages of a tool window (subclassed or relayed).
    void relay(const MSG& msg)
    {
        if (!m_active || m_tracking)
            return;
        switch (msg.message) {
        case WM_MOUSEMOVE: {
            POINT point{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
            int index = toolAt(msg.hwnd, point);
            // Moves within one tool end here. They neither restart the delay nor bring back a tip
            // that kPopTimer or TTM_POP has closed.
            if (index == m_hover)
                return;
            m_hover = index;
            if (index < 0) {
                hide();
                return;
            }
            // TME_LEAVE yields a single WM_MOUSELEAVE per request, so it is asked for again
            // whenever the pointer enters another tool. The message goes to the tool window and
            // comes back here through toolProcedure or TTM_RELAYEVENT.
            TRACKMOUSEEVENT track{};
            track.cbSize = sizeof track;
            track.dwFlags = TME_LEAVE;
            track.hwndTrack = msg.hwnd;
            TrackMouseEvent(&track);
            if (m_current >= 0) {
                show(index); // moving from tool to tool shows at once
            } else if (m_initial <= 0) {
                show(index);
            } else {
                // Starting a timer with an id already in use replaces it, so a pointer passing
                // over several tools restarts the delay with each one and the tip appears where it
                // comes to rest.
                SetTimer(m_window, kShowTimer, UINT(m_initial), nullptr);
            }
            return;
        }
        case WM_MOUSELEAVE:
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            // KillTimer does not remove a WM_TIMER already in the queue; with m_hover at -1 such a
            // late tick shows nothing.
            m_hover = -1;
            KillTimer(m_window, kShowTimer);
            hide();
            return;
        default:
            return;
        }
    }

private:
    void setText(Tool& tool, LPSTR text)
    {
        // LPSTR_TEXTCALLBACK is a marker and not the address of a text, so it is recognised before
        // the pointer is read. A string resource number is not loaded and gives an empty text.
        tool.callback = text == LPSTR_TEXTCALLBACK;
        tool.text = text && !tool.callback && !IS_INTRESOURCE(text) ? text : "";
    }
    void apply(Tool& tool, const TOOLINFO& info)
    {
        tool.flags = info.uFlags;
        tool.window = info.hwnd;
        tool.id = info.uId;
        tool.rect = info.rect;
        tool.data = info.lParam;
        setText(tool, info.lpszText);
    }
    int find(HWND window, UINT_PTR id) const
    {
        for (size_t i = 0; i < m_tools.size(); ++i)
            if (m_tools[i].window == window && m_tools[i].id == id)
                return int(i);
        return -1;
    }
    int toolAt(HWND window, POINT point) const
    {
        // Where rectangles overlap, the tool added first wins. Tracking tools are passed over,
        // since TTM_TRACKACTIVATE shows them and not the pointer.
        for (size_t i = 0; i < m_tools.size(); ++i) {
            const Tool& tool = m_tools[i];
            if (tool.flags & TTF_TRACK)
                continue;
            if (tool.flags & TTF_IDISHWND) {
                if (HWND(tool.id) == window)
                    return int(i);
            } else if (tool.window == window && PtInRect(&tool.rect, point)) {
                return int(i);
            }
        }
        return -1;
    }
    std::string textOf(const Tool& tool)
    {
        if (!tool.callback)
            return tool.text;
        NMTTDISPINFO info;
        // The handler may write into szText or point lpszText at a buffer of its own. Starting
        // lpszText at szText lets the two cases be told apart afterwards; the read of szText is
        // bounded by its size in case the handler left it unterminated.
        info.lpszText = info.szText;
        info.uFlags = tool.flags;
        info.lParam = tool.data;
        info.hdr.hwndFrom = m_window;
        info.hdr.idFrom = tool.id;
        info.hdr.code = TTN_GETDISPINFO;
        // A tool that is a window is reported to its parent; if it has none, the owner given in
        // TOOLINFO is asked instead.
        HWND target = (tool.flags & TTF_IDISHWND) ? GetParent(HWND(tool.id)) : tool.window;
        if (!target)
            target = tool.window;
        if (target)
            SendMessage(target, WM_NOTIFY, WPARAM(tool.id), LPARAM(&info));
        if (!info.lpszText)
            return {};
        if (IS_INTRESOURCE(info.lpszText))
            return {};
        return info.lpszText == info.szText
                   ? std::string(info.szText, strnlen(info.szText, sizeof info.szText - 1))
                   : std::string(info.lpszText);
    }
    SIZE measure()
    {
        HDC dc = GetDC(m_window);
        HGDIOBJ old = SelectObject(dc, font());
        // DT_CALCRECT changes r to the extent of the text, and an empty text is measured as a
        // space so that it still has the height of a line. The 8 and 6 added below are the margins
        // of 4 and 3 pixels on both sides that paint takes off again: a text of 100 by 13 gets a
        // window of 108 by 19.
        RECT r{0, 0, m_maxWidth > 0 ? m_maxWidth : 4000, 0};
        DrawText(dc, m_text.empty() ? " " : m_text.c_str(), -1, &r,
                 DT_CALCRECT | DT_NOPREFIX | (m_maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE) |
                     DT_EXPANDTABS);
        SelectObject(dc, old);
        ReleaseDC(m_window, dc);
        return SIZE{r.right + 8, r.bottom + 6};
    }
    // A tip at the pointer shows right of it and below, or above it where the work area has no
    // room below; any tip is then moved into the work area whole (shifted left where it would
    // cross the right edge). A tracking tip shows at its point, moved inside the same way.
    void place()
    {
        SIZE size = measure();
        RECT work{};
        SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
        POINT at = m_trackPoint;
        if (!m_tracking) {
            POINT cursor{};
            GetCursorPos(&cursor);
            at = POINT{cursor.x, cursor.y + 20};
            // With a work area from 0 to 1040, the cursor at 1030 and a tip 20 high, the place
            // below would end at 1070, so the tip goes above and starts at 1010. If there is no
            // room above either, it stays below and the clamp moves it up.
            if (at.y + size.cy > work.bottom && cursor.y - size.cy >= work.top)
                at.y = cursor.y - size.cy;
        }
        // std::clamp requires an upper bound that is not under the lower one. A tip 2000 wide in a
        // work area from 0 to 1920 would give -80; the max raises that to 0 and the tip starts at
        // the left edge.
        at.x = std::clamp<int>(at.x, work.left, std::max<int>(work.left, work.right - size.cx));
        at.y = std::clamp<int>(at.y, work.top, std::max<int>(work.top, work.bottom - size.cy));
        SetWindowPos(m_window, HWND_TOPMOST, at.x, at.y, size.cx, size.cy, SWP_NOACTIVATE);
    }
    void show(int index)
    {
        if (index < 0 || index >= int(m_tools.size()))
            return;
        // A copy, because the notifications below run code of the owner that can add or delete
        // tools and so move the elements of m_tools.
        Tool tool = m_tools[size_t(index)];
        m_current = index;
        m_text = textOf(tool);
        if (!alive())
            return;
        if (m_text.empty() && !m_tracking) {
            hide();
            return;
        }
        // Placed before TTN_SHOW goes out, so that the handler finds the window at its size. A
        // nonzero answer means that the handler has positioned the tip itself; after zero the
        // position is computed again.
        place();
        NMHDR header;
        header.hwndFrom = m_window;
        header.idFrom = tool.id;
        header.code = TTN_SHOW;
        HWND target = (tool.flags & TTF_IDISHWND) ? GetParent(HWND(tool.id)) : tool.window;
        if (target && !SendMessage(target, WM_NOTIFY, WPARAM(tool.id), LPARAM(&header)))
            place();
        if (!alive())
            return;
        // Size and position are left alone here, which keeps a position chosen by the TTN_SHOW
        // handler.
        SetWindowPos(m_window, HWND_TOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        redraw();
        if (!m_tracking && m_autoPop > 0)
            SetTimer(m_window, kPopTimer, UINT(m_autoPop), nullptr);
    }
    void hide()
    {
        KillTimer(m_window, kPopTimer);
        if (m_current < 0)
            return;
        // The tool is copied and m_current reset before TTN_POP is sent, so a handler that leads
        // back into hide finds nothing more to close. An index past the end gives an empty Tool,
        // which has no target and sends nothing.
        Tool tool = m_current < int(m_tools.size()) ? m_tools[size_t(m_current)] : Tool{};
        m_current = -1;
        ShowWindow(m_window, SW_HIDE);
        NMHDR header;
        header.hwndFrom = m_window;
        header.idFrom = tool.id;
        header.code = TTN_POP;
        HWND target = (tool.flags & TTF_IDISHWND) ? GetParent(HWND(tool.id)) : tool.window;
        if (target && IsWindow(target))
            SendMessage(target, WM_NOTIFY, WPARAM(tool.id), LPARAM(&header));
    }
    void paint(HDC dc)
    {
        RECT client;
        GetClientRect(m_window, &client);
        // CLR_DEFAULT is resolved at paint time, so a change of the system colours takes effect
        // with the next paint.
        HBRUSH back = CreateSolidBrush(m_back == CLR_DEFAULT ? GetSysColor(COLOR_INFOBK) : m_back);
        FillRect(dc, &client, back);
        DeleteObject(back);
        FrameRect(dc, &client, GetSysColorBrush(COLOR_WINDOWFRAME));
        HGDIOBJ old = SelectObject(dc, font());
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, m_textColour == CLR_DEFAULT ? GetSysColor(COLOR_INFOTEXT) : m_textColour);
        RECT text = client;
        InflateRect(&text, -4, -3);
        DrawText(dc, m_text.c_str(), int(m_text.size()), &text,
                 DT_NOPREFIX | DT_EXPANDTABS | (m_maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE));
        SelectObject(dc, old);
    }
    void watch(HWND tool);

    std::vector<Tool> m_tools;
    bool m_active = true;
    bool m_tracking = false;
    POINT m_trackPoint{0, 0};
    int m_current = -1;
    int m_hover = -1;
    int m_initial = 500;
    int m_autoPop = 5000;
    int m_maxWidth = -1;
    COLORREF m_back = CLR_DEFAULT, m_textColour = CLR_DEFAULT;
    std::string m_text;
};

// Subclass of tool windows: their mouse messages go to the tips watching them first.
LRESULT CALLBACK toolProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Read before anything else, because the WM_NCDESTROY branch removes the property while the
    // call at the end still needs the procedure.
    auto original = reinterpret_cast<WNDPROC>(GetProp(window, "QuorvinTipProc"));
    // WM_MOUSELEAVE lies outside the range from WM_MOUSEFIRST to WM_MOUSELAST and needs its own
    // test.
    if ((message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) || message == WM_MOUSELEAVE) {
        auto found = subclassedTools().find(window);
        if (found != subclassedTools().end()) {
            MSG relayed;
            relayed.hwnd = window;
            relayed.message = message;
            relayed.wParam = wParam;
            relayed.lParam = lParam;
            // Iterates over a copy, since a tip can notify its owner during the call and the owner
            // may add tools or destroy tips, which changes the stored list. IsWindow skips a tip
            // destroyed in an earlier round.
            std::vector<HWND> tips = found->second;
            for (HWND tip : tips)
                if (IsWindow(tip))
                    SendMessage(tip, TTM_RELAYEVENT, 0, LPARAM(&relayed));
        }
    }
    if (message == WM_NCDESTROY) {
        subclassedTools().erase(window);
        SetWindowLongPtr(window, GWLP_WNDPROC, LONG_PTR(original));
        RemoveProp(window, "QuorvinTipProc");
    }
    return original ? CallWindowProc(original, window, message, wParam, lParam)
                    : DefWindowProc(window, message, wParam, lParam);
}

void ToolTip::watch(HWND tool)
{
    if (!IsWindow(tool))
        return;
    auto& tips = subclassedTools()[tool];
    // A tip with several tools in one window is listed once; otherwise it would get the same mouse
    // message several times.
    if (std::find(tips.begin(), tips.end(), m_window) == tips.end())
        tips.push_back(m_window);
    // The property also marks the window as subclassed. A second exchange would store
    // toolProcedure as its own predecessor, and the call at its end would recurse without end.
    if (!GetProp(tool, "QuorvinTipProc"))
        SetProp(tool, "QuorvinTipProc",
                HANDLE(SetWindowLongPtr(tool, GWLP_WNDPROC, LONG_PTR(&toolProcedure))));
}

} // namespace

void registerToolTipClass()
{
    // CS_SAVEBITS lets Windows keep the pixels under the tip, so that hiding it need not make the
    // windows beneath repaint.
    registerControlClass(TOOLTIPS_CLASS, controlProcedure<ToolTip>, CS_SAVEBITS | CS_DROPSHADOW,
                         nullptr, -1);
}

} // namespace platform::controls
