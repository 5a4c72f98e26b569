// Shared machinery of the control window classes: the per-window state object behind the
// first extra bytes of the window, kept alive while a handler of the control runs (a control
// destroyed inside its own notification is freed after the handler returns and is never touched
// afterwards), notifications to the parent, the control's font and GBK character stepping.
#pragma once

#include <string>
#include <string_view>

#include "platform/winctrl.h"

namespace platform::controls {

bool isGbkLead(unsigned char byte);
// Length of the character that starts at offset (1 or 2; a lead byte at the end counts 1).
size_t characterLength(std::string_view text, size_t offset);
// Offset of the character boundary at or before offset.
size_t boundaryAtOrBefore(std::string_view text, size_t offset);
size_t previousBoundary(std::string_view text, size_t offset);
size_t nextBoundary(std::string_view text, size_t offset);
// Longest prefix of at most limit bytes that ends on a character boundary.
size_t cutAtBoundary(std::string_view text, size_t limit);
// Copies into a caller's buffer: at most capacity - 1 bytes, whole characters, zero ended.
// Answers the bytes copied; capacity <= 0 or no buffer copies nothing.
int copyText(std::string_view text, char* buffer, int capacity);
// An edit whose window carries this property (a function of this type) measures its text with
// it: the width of the bytes [from, to) of one line as drawn on the DC (the rich edit's ranges
// in their own fonts), so the caret, the selection and hit tests follow what is drawn.
using EditRangeMeasure = int (*)(HWND window, HDC dc, size_t from, size_t to);
inline constexpr const char* kEditRangeMeasureProperty = "QuorvinEditRangeMeasure";
void logLine(const std::string& gbkText);

class Control {
public:
    explicit Control(HWND window) : m_window(window) {}
    virtual ~Control() = default;
    virtual LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);

    HWND window() const { return m_window; }
    bool destroyed() const { return m_destroyed; }
    HWND parent() const;
    int id() const;
    DWORD style() const;
    // WM_COMMAND with the code; answers false when the control died meanwhile.
    bool notifyCommand(WORD code);
    // WM_NOTIFY with the record (its header filled here); the parent's answer.
    LRESULT notify(UINT code, NMHDR* header);
    bool alive() const { return !m_destroyed; }
    HFONT font() const { return m_font ? m_font : HFONT(GetStockObject(DEFAULT_GUI_FONT)); }
    // Sends the parent WM_CTLCOLOR<kind>, answers the brush to fill with (set up on the DC).
    HBRUSH controlColour(HDC dc, UINT message);
    void redraw() { InvalidateRect(m_window, nullptr, TRUE); }
    // A control on a hollow brush has no face of its own, and what it drew before would stay
    // under its new drawing: its parent repaints the face under it first, the control's own
    // paint follows. A control on a brush of its own just repaints.
    void repaintOnFace()
    {
        HWND owner = GetParent(m_window);
        if (!m_onHollowBrush || !owner) {
            redraw();
            return;
        }
        RECT area;
        GetWindowRect(m_window, &area);
        MapWindowPoints(nullptr, owner, reinterpret_cast<POINT*>(&area), 2);
        RedrawWindow(owner, &area, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    }
    // Notes whether the brush the parent answered (controlColour) is hollow.
    void noteBrush(HBRUSH background)
    {
        LOGBRUSH brush{};
        m_onHollowBrush = background &&
                          GetObject(background, int(sizeof brush), &brush) == int(sizeof brush) &&
                          brush.lbStyle == BS_HOLLOW;
    }

    int depth = 0;
    bool m_destroyed = false;

protected:
    HWND m_window;
    HFONT m_font = nullptr;
    bool m_onHollowBrush = false; // the parent answered its last colour query with a hollow brush
};

template <class State>
LRESULT CALLBACK controlProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* state = reinterpret_cast<Control*>(GetWindowLongPtr(window, 0));
    if (message == WM_NCCREATE && !state) {
        state = new State(window);
        SetWindowLongPtr(window, 0, LONG_PTR(state));
    }
    if (!state)
        return DefWindowProc(window, message, wParam, lParam);
    ++state->depth;
    LRESULT result = state->handle(message, wParam, lParam);
    --state->depth;
    if (message == WM_NCDESTROY) {
        state->m_destroyed = true;
        SetWindowLongPtr(window, 0, 0);
    }
    if (state->m_destroyed && state->depth == 0)
        delete state;
    return result;
}

// Registers one control class (global, extra bytes for the state pointer).
void registerControlClass(const char* name, WNDPROC procedure, UINT classStyle, HCURSOR cursor,
                          int background);

} // namespace platform::controls
