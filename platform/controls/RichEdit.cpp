// "RichEdit20A", as far as the system uses it: an edit control (the "Edit" procedure does the
// text, caret, selection and keys) with per-range colour, weight, italics, underline, size
// and face (EM_SETCHARFORMAT on the selection or everything), a background colour, ranges
// (EM_EXSETSEL, EM_GETTEXTRANGE) and the event mask: EN_CHANGE and EN_UPDATE only when asked
// for, EN_SELCHANGE as a WM_NOTIFY record.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ControlBase.h"
#include "platform/commctrl.h"

namespace platform::controls {
namespace {

// Byte offset of the window's extra slot that holds its RichState pointer. It is the second
// pointer-sized slot, so registerRichEditClass has to reserve two; this code leaves the first one
// alone.
constexpr int kRichOffset = int(sizeof(void*));

// The look of one byte of text. Zero height and an empty face mean "inherit", so such text follows
// a later change of the control's font. Equality decides where a run ends and which cached font is
// reused, so a new field that affects drawing must be added to operator== as well.
struct Format {
    DWORD effects = CFE_AUTOCOLOR;
    COLORREF colour = 0;
    LONG height = 0;  // twips; 0: the control's font
    std::string face; // empty: the control's font
    bool operator==(const Format& o) const
    {
        return effects == o.effects && colour == o.colour && height == o.height && face == o.face;
    }
};

// Twips (1/1440 inch) at the screen's 96 pixels per inch.
LONG pixelsOfTwips(LONG twips)
{
    // Adding half of 1440 before dividing rounds to the nearest pixel: 200 twips (10 points) give
    // (19200 + 720) / 1440 = 13.
    return (twips * 96 + 720) / 1440;
}

// Per-window data, created at WM_NCCREATE and deleted at WM_NCDESTROY. The text here is a copy of
// what the edit held at the last followText, and formats must keep exactly its length, since both
// are indexed by the same byte position.
struct RichState {
    std::vector<Format> formats; // one per byte of the text
    std::string text;
    Format typing; // the format new text gets
    // Stored as the caller passed it; the copy in the window property has the top bit set in
    // addition.
    DWORD eventMask = 0;
    COLORREF background = CLR_DEFAULT;
    // The selection as last seen by richProcedure, kept only to detect a change; the live one
    // comes from EM_GETSEL.
    DWORD selStart = 0, selEnd = 0;
    // Fonts of the formats measured, made from the control's font `measuredBase` (the caret
    // and hit tests measure often; a font is made once per format, not per measure).
    LOGFONT measuredBase{};
    // The fonts in this list belong to it and are deleted by dropMeasureFonts, so whoever gets one
    // from measureFont must not delete it.
    std::vector<std::pair<Format, HFONT>> measureFonts;
    ~RichState() { dropMeasureFonts(); }
    void dropMeasureFonts()
    {
        for (auto& entry : measureFonts)
            DeleteObject(entry.second);
        measureFonts.clear();
    }
};

// Looks up the "Edit" class's procedure on first use and keeps it for the process, so that class
// must be registered before the first rich edit message arrives. Calling this procedure directly,
// instead of sending a message to the window, keeps the queries below from re-entering
// richProcedure.
WNDPROC editProcedure()
{
    static WNDPROC procedure = [] {
        WNDCLASS description;
        GetClassInfo(nullptr, WC_EDIT, &description);
        return description.lpfnWndProc;
    }();
    return procedure;
}

std::string textOf(HWND window)
{
    // The string is sized without the terminator, but WM_GETTEXT is given room for one more
    // character; the terminating zero lands on the string's own.
    std::string text(size_t(CallWindowProc(editProcedure(), window, WM_GETTEXTLENGTH, 0, 0)), '\0');
    CallWindowProc(editProcedure(), window, WM_GETTEXT, text.size() + 1, LPARAM(text.data()));
    return text;
}

// Keeps one format per byte across any edit: the unchanged head and tail keep theirs, new
// bytes get the typing format.
void followText(HWND window, RichState& state)
{
    // Works by comparing the old and new text, so it need not know which message made the edit. It
    // has to run before formats is indexed by a position in the current text.
    std::string now = textOf(window);
    if (now == state.text)
        return;
    const std::string& old = state.text;
    size_t head = 0;
    while (head < old.size() && head < now.size() && old[head] == now[head])
        ++head;
    size_t tail = 0;
    // The tail is limited to what the head left over in both strings, so the two never overlap.
    // From "aa" to "aaa" the head is 2 and the tail 0, giving one new byte; without the limit the
    // count of new bytes below would wrap around.
    while (tail < old.size() - head && tail < now.size() - head &&
           old[old.size() - 1 - tail] == now[now.size() - 1 - tail])
        ++tail;
    // From "abcd" to "abXcd", head and tail are both 2: two old formats, one copy of the typing
    // format, then the last two old formats. For a deletion the middle count is 0.
    std::vector<Format> formats(state.formats.begin(), state.formats.begin() + long(head));
    formats.insert(formats.end(), now.size() - head - tail, state.typing);
    formats.insert(formats.end(), state.formats.end() - long(tail), state.formats.end());
    state.formats.swap(formats);
    state.text = now;
}

// Changes only the attributes named in dwMask, so making a mixed selection bold leaves the
// differing colours, sizes and faces in it alone.
void applyFormat(Format& target, const CHARFORMAT& format)
{
    auto setEffect = [&](DWORD mask, DWORD effect) {
        if (format.dwMask & mask)
            target.effects = (target.effects & ~effect) | (format.dwEffects & effect);
    };
    setEffect(CFM_BOLD, CFE_BOLD);
    setEffect(CFM_ITALIC, CFE_ITALIC);
    setEffect(CFM_UNDERLINE, CFE_UNDERLINE);
    setEffect(CFM_PROTECTED, CFE_PROTECTED); // kept and reported; edits are never refused
    if (format.dwMask & CFM_COLOR) {
        // The automatic colour flag has no mask bit of its own here and travels with CFM_COLOR.
        // Setting a colour without CFE_AUTOCOLOR therefore clears the flag, which would otherwise
        // make paint ignore the new colour.
        target.effects = (target.effects & ~CFE_AUTOCOLOR) | (format.dwEffects & CFE_AUTOCOLOR);
        target.colour = format.crTextColor;
    }
    // The upper limit of 32760 twips also keeps the multiplication in pixelsOfTwips far from
    // overflow; zero or less goes back to the height of the control's font.
    if (format.dwMask & CFM_SIZE)
        target.height = std::clamp<LONG>(format.yHeight, 0, 1638 * 20); // up to 1638 points
    // The length is bounded by the array, so a name that fills it without a terminator is not read
    // past its end.
    if (format.dwMask & CFM_FACE)
        target.face.assign(format.szFaceName, strnlen(format.szFaceName, sizeof format.szFaceName));
}

// Builds a new font from the control's font with the format laid over it. The caller owns the
// result: paint deletes its fonts after drawing, while measureFont stores them in the cache.
HFONT fontOf(const LOGFONT& base, const Format& format)
{
    LOGFONT runFont = base;
    runFont.lfWeight = (format.effects & CFE_BOLD) ? 700 : base.lfWeight;
    runFont.lfItalic = (format.effects & CFE_ITALIC) ? 1 : 0;
    runFont.lfUnderline = (format.effects & CFE_UNDERLINE) ? 1 : 0;
    if (format.height > 0) {
        // A negative lfHeight asks for character height rather than cell height. The minimum of 1
        // matters for tiny sizes: 5 twips round to 0 pixels, and a height of 0 would select a
        // default size instead.
        runFont.lfHeight = -std::max<LONG>(1, pixelsOfTwips(format.height));
        runFont.lfWidth = 0;
    }
    if (!format.face.empty())
        std::snprintf(runFont.lfFaceName, sizeof runFont.lfFaceName, "%s", format.face.c_str());
    return CreateFontIndirect(&runFont);
}

LOGFONT controlFont(HWND window)
{
    HFONT font = HFONT(CallWindowProc(editProcedure(), window, WM_GETFONT, 0, 0));
    if (!font)
        font = HFONT(GetStockObject(DEFAULT_GUI_FONT));
    LOGFONT base{};
    GetObject(font, sizeof base, &base);
    return base;
}

HFONT measureFont(RichState& state, const LOGFONT& base, const Format& format)
{
    // The cached fonts all derive from one base font, so a different control font makes every one
    // of them stale. Checking here means WM_SETFONT needs no handling of its own.
    if (std::memcmp(&base, &state.measuredBase, sizeof base) != 0) {
        state.dropMeasureFonts();
        state.measuredBase = base;
    }
    for (auto& entry : state.measureFonts)
        if (entry.first == format)
            return entry.second;
    // Caps the cache at 64 fonts by emptying it, so text with many formats cannot pile up GDI
    // objects. A returned font is therefore good only until a later call.
    if (state.measureFonts.size() >= 64)
        state.dropMeasureFonts();
    HFONT font = fontOf(base, format);
    state.measureFonts.emplace_back(format, font);
    return font;
}

// The edit's measure (EditRangeMeasure): the width of the bytes [from, to) as the paint below
// draws them, each run of one format in its own font.
int measureRange(HWND window, HDC dc, size_t from, size_t to)
{
    auto* state = reinterpret_cast<RichState*>(GetWindowLongPtr(window, kRichOffset));
    if (!state)
        return 0;
    // The edit may measure while it is still handling a change, before richProcedure has caught
    // up; without this, formats could be shorter than the text being indexed.
    followText(window, *state);
    const std::string& text = state->text;
    to = std::min(to, text.size());
    const LOGFONT base = controlFont(window);
    HGDIOBJ old = GetCurrentObject(dc, OBJ_FONT);
    int width = 0;
    for (size_t at = from; at < to;) {
        const Format& format = state->formats[at];
        size_t end = at + characterLength(text, at);
        while (end < to && state->formats[end] == format)
            end += characterLength(text, end);
        // A multi-byte character may reach beyond the requested end, so the run is cut back to it.
        end = std::min(end, to);
        SelectObject(dc, measureFont(*state, base, format));
        SIZE extent{};
        GetTextExtentPoint32(dc, text.data() + at, int(end - at), &extent);
        width += extent.cx;
        at = end;
    }
    SelectObject(dc, old);
    return width;
}

void paint(HWND window, RichState& state, HDC dc)
{
    RECT client;
    GetClientRect(window, &client);
    HFONT font = HFONT(CallWindowProc(editProcedure(), window, WM_GETFONT, 0, 0));
    if (!font)
        font = HFONT(GetStockObject(DEFAULT_GUI_FONT));
    // CLR_DEFAULT is resolved at each paint, so the control follows the current system window
    // colour.
    COLORREF background =
        state.background == CLR_DEFAULT ? GetSysColor(COLOR_WINDOW) : state.background;
    HBRUSH fill = CreateSolidBrush(background);
    FillRect(dc, &client, fill);
    DeleteObject(fill);
    LOGFONT base;
    GetObject(font, sizeof base, &base);
    DWORD selStart = 0, selEnd = 0;
    CallWindowProc(editProcedure(), window, EM_GETSEL, WPARAM(&selStart), LPARAM(&selEnd));
    // Without focus no run counts as selected, so the highlight disappears although the edit keeps
    // its selection.
    bool focused = GetFocus() == window;
    SetBkMode(dc, TRANSPARENT);
    const std::string& text = state.text;
    // Runs of one format and selection state on one line of the edit's layout (the line of
    // a character is where the edit puts it, wrapped lines included).
    struct Run {
        size_t start, end;
        int x, y;
        bool selected;
        HFONT font;
        SIZE extent;
        int ascent;
    };
    auto positionOf = [&](size_t at) {
        LRESULT position = CallWindowProc(editProcedure(), window, EM_POSFROMCHAR, WPARAM(at), 0);
        // The coordinates are packed as 16-bit values and must be read as signed: text scrolled
        // out to the left can have a low word of 0xFFF6, which is -10 and not 65526.
        return POINT{SHORT(LOWORD(position)), SHORT(HIWORD(position))};
    };
    std::vector<Run> runs;
    size_t i = 0;
    while (i < text.size()) {
        // Line breaks belong to no run and are never drawn; the next run gets its line from its
        // own position.
        if (text[i] == '\r' || text[i] == '\n') {
            ++i;
            continue;
        }
        bool selected = focused && i >= selStart && i < selEnd;
        const Format& format = state.formats[i];
        POINT start = positionOf(i);
        size_t end = i + characterLength(text, i);
        // The bounds test must come first, as it guards the indexing after it. The position query
        // comes last, so the edit is asked only once the cheaper tests pass; it ends a run where
        // the edit wraps the line.
        while (end < text.size() && text[end] != '\r' && text[end] != '\n' &&
               state.formats[end] == format &&
               (focused && end >= selStart && end < selEnd) == selected &&
               positionOf(end).y == start.y)
            end += characterLength(text, end);
        runs.push_back({i, std::min(end, text.size()), start.x, start.y, selected,
                        fontOf(base, format), SIZE{0, 0}, 0});
        i = end;
    }
    // Each line: its runs side by side from where the edit starts the line, on one baseline
    // (the highest ascent of the line).
    for (size_t first = 0; first < runs.size();) {
        size_t last = first;
        while (last < runs.size() && runs[last].y == runs[first].y)
            ++last;
        int ascent = 0;
        // First pass over the line: it measures every run and finds the highest ascent, which must
        // be known before anything on the line is drawn.
        for (size_t r = first; r < last; ++r) {
            Run& run = runs[r];
            HGDIOBJ old = SelectObject(dc, run.font);
            TEXTMETRIC metrics;
            GetTextMetrics(dc, &metrics);
            run.ascent = metrics.tmAscent;
            std::string piece = text.substr(run.start, run.end - run.start);
            GetTextExtentPoint32(dc, piece.c_str(), int(piece.size()), &run.extent);
            SelectObject(dc, old);
            ascent = std::max(ascent, run.ascent);
        }
        // Only the first run's x comes from the edit. The others follow from the summed widths, so
        // a run in a wider font pushes its neighbours along instead of overlapping them.
        int x = runs[first].x;
        for (size_t r = first; r < last; ++r) {
            Run& run = runs[r];
            const Format& format = state.formats[run.start];
            // Lowers runs with a smaller ascent onto the shared baseline: with ascents 12 and 20
            // on a line, the smaller run starts 8 pixels further down.
            int y = run.y + ascent - run.ascent;
            HGDIOBJ old = SelectObject(dc, run.font);
            std::string piece = text.substr(run.start, run.end - run.start);
            if (run.selected) {
                RECT box{x, y, x + run.extent.cx, y + run.extent.cy};
                FillRect(dc, &box, GetSysColorBrush(COLOR_HIGHLIGHT));
                SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
            } else {
                SetTextColor(dc, (format.effects & CFE_AUTOCOLOR) ? GetSysColor(COLOR_WINDOWTEXT)
                                                                  : format.colour);
            }
            TextOut(dc, x, y, piece.c_str(), int(piece.size()));
            SelectObject(dc, old);
            x += run.extent.cx;
        }
        first = last;
    }
    // The fonts were made by fontOf for this paint alone and are not in the measuring cache; both
    // passes use them, so they can go only now.
    for (Run& run : runs)
        DeleteObject(run.font);
}

// Handles the rich messages itself and hands the rest to the edit procedure, then brings the
// formats up to date and reports a changed selection. Messages that arrive before WM_NCCREATE or
// after WM_NCDESTROY find no state and go straight to the edit.
LRESULT CALLBACK richProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* state = reinterpret_cast<RichState*>(GetWindowLongPtr(window, kRichOffset));
    if (message == WM_NCCREATE && !state) {
        // Created before the edit sees WM_NCCREATE, which still reaches it through the default
        // path below, so the state and both properties are in place by then.
        state = new RichState;
        SetWindowLongPtr(window, kRichOffset, LONG_PTR(state));
        SetProp(window, "QuorvinEventMask",
                HANDLE(uintptr_t(0x80000000u))); // mask 0, marked as rich
        SetProp(window, kEditRangeMeasureProperty,
                HANDLE(reinterpret_cast<uintptr_t>(&measureRange)));
    }
    if (!state)
        return CallWindowProc(editProcedure(), window, message, wParam, lParam);
    switch (message) {
    case EM_SETEVENTMASK: {
        DWORD old = state->eventMask;
        state->eventMask = DWORD(lParam);
        // The top bit keeps the property non-null even for mask 0; editNotificationWanted would
        // otherwise take the window for a plain edit and let everything through.
        SetProp(window, "QuorvinEventMask", HANDLE(uintptr_t(state->eventMask | 0x80000000u)));
        return old;
    }
    case EM_GETEVENTMASK:
        return state->eventMask;
    case EM_SETBKGNDCOLOR: {
        COLORREF old = state->background;
        state->background = wParam ? CLR_DEFAULT : COLORREF(lParam);
        InvalidateRect(window, nullptr, TRUE);
        return old == CLR_DEFAULT ? GetSysColor(COLOR_WINDOW) : old;
    }
    case EM_SETCHARFORMAT: {
        auto* format = reinterpret_cast<const CHARFORMAT*>(lParam);
        if (!format)
            return FALSE;
        // Catches up first, so that text already inserted gets the old typing format and not the
        // one about to be set.
        followText(window, *state);
        if (wParam & SCF_ALL) {
            for (Format& f : state->formats)
                applyFormat(f, *format);
            applyFormat(state->typing, *format);
        } else if (wParam & SCF_SELECTION) {
            DWORD start = 0, end = 0;
            CallWindowProc(editProcedure(), window, EM_GETSEL, WPARAM(&start), LPARAM(&end));
            // With an empty selection the loop does nothing and only the typing format changes,
            // which affects the text entered next.
            for (DWORD i = start; i < end && i < state->formats.size(); ++i)
                applyFormat(state->formats[i], *format);
            applyFormat(state->typing, *format);
        } else {
            applyFormat(state->typing, *format);
        }
        InvalidateRect(window, nullptr, TRUE);
        return TRUE;
    }
    case EM_GETCHARFORMAT: {
        auto* format = reinterpret_cast<CHARFORMAT*>(lParam);
        if (!format)
            return 0;
        followText(window, *state);
        Format f = state->typing;
        if (wParam & SCF_SELECTION) {
            DWORD start = 0, end = 0;
            CallWindowProc(editProcedure(), window, EM_GETSEL, WPARAM(&start), LPARAM(&end));
            // A selection with mixed formats is reported by its first byte alone. With the caret
            // at the end of the text there is no such byte, and the typing format stands.
            if (start < state->formats.size())
                f = state->formats[start];
        }
        format->dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_PROTECTED | CFM_COLOR | CFM_SIZE | CFM_FACE;
        format->dwEffects = f.effects;
        format->crTextColor = f.colour;
        // Size and face: the range's own, else the control's font.
        HFONT font = HFONT(CallWindowProc(editProcedure(), window, WM_GETFONT, 0, 0));
        if (!font)
            font = HFONT(GetStockObject(DEFAULT_GUI_FONT));
        LOGFONT base{};
        GetObject(font, sizeof base, &base);
        // At 96 pixels per inch a pixel is 1440 / 96 = 15 twips, so a font height of -13 is
        // reported as 195.
        format->yHeight = f.height > 0 ? f.height : std::abs(base.lfHeight) * 15;
        std::snprintf(format->szFaceName, sizeof format->szFaceName, "%s",
                      f.face.empty() ? base.lfFaceName : f.face.c_str());
        return format->dwMask;
    }
    case EM_EXSETSEL: {
        auto* range = reinterpret_cast<const CHARRANGE*>(lParam);
        if (!range)
            return 0;
        CallWindowProc(editProcedure(), window, EM_SETSEL, WPARAM(range->cpMin),
                       LPARAM(range->cpMax));
        // Leaves the switch for the selection check at the end of the procedure, so setting the
        // selection this way can raise EN_SELCHANGE too.
        break;
    }
    case EM_EXGETSEL: {
        auto* range = reinterpret_cast<CHARRANGE*>(lParam);
        if (!range)
            return 0;
        DWORD start = 0, end = 0;
        CallWindowProc(editProcedure(), window, EM_GETSEL, WPARAM(&start), LPARAM(&end));
        range->cpMin = LONG(start);
        range->cpMax = LONG(end);
        return 0;
    }
    case EM_EXLIMITTEXT:
        // The rich message carries its limit in lParam, the plain edit message in wParam.
        return CallWindowProc(editProcedure(), window, EM_LIMITTEXT, WPARAM(lParam), 0);
    case EM_GETTEXTRANGE: {
        auto* range = reinterpret_cast<TEXTRANGE*>(lParam);
        if (!range || !range->lpstrText)
            return 0;
        followText(window, *state);
        LONG size = LONG(state->text.size());
        LONG from = std::clamp<LONG>(range->chrg.cpMin, 0, size);
        // A negative end means the end of the text, and an end before the start gives an empty
        // result: cpMin 4 with cpMax 2 yields 4 to 4. The caller's buffer must hold the range plus
        // a terminating zero.
        LONG to = range->chrg.cpMax < 0 ? size : std::clamp<LONG>(range->chrg.cpMax, from, size);
        std::string piece = state->text.substr(size_t(from), size_t(to - from));
        std::memcpy(range->lpstrText, piece.c_str(), piece.size() + 1);
        return LRESULT(piece.size());
    }
    case WM_ERASEBKGND:
        // Claims the erase as done, because paint fills the whole client area itself.
        return 1;
    case WM_PAINT: {
        followText(window, *state);
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        paint(window, *state, dc);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_NCDESTROY: {
        // The edit finishes its own teardown while the state still exists. The slot is cleared
        // before the delete, so a later message finds null rather than a freed pointer.
        LRESULT result = CallWindowProc(editProcedure(), window, message, wParam, lParam);
        SetWindowLongPtr(window, kRichOffset, 0);
        RemoveProp(window, "QuorvinEventMask");
        RemoveProp(window, kEditRangeMeasureProperty);
        delete state;
        return result;
    }
    default:
        break;
    }
    if (message == EM_EXSETSEL) {
        // handled above; falls through to the selection check
    } else {
        LRESULT result = CallWindowProc(editProcedure(), window, message, wParam, lParam);
        // Handling the message may have destroyed the window, and with it the state. The local
        // pointer cannot show that, so the window and its slot are asked before the state is
        // touched again.
        if (!IsWindow(window) || !GetWindowLongPtr(window, kRichOffset))
            return result;
        followText(window, *state);
        DWORD start = 0, end = 0;
        CallWindowProc(editProcedure(), window, EM_GETSEL, WPARAM(&start), LPARAM(&end));
        if ((start != state->selStart || end != state->selEnd)) {
            // Recorded before the parent is told, so messages it sends back while handling
            // EN_SELCHANGE do not report the same selection again.
            state->selStart = start;
            state->selEnd = end;
            if (state->eventMask & ENM_SELCHANGE) {
                SELCHANGE change;
                change.nmhdr.hwndFrom = window;
                change.nmhdr.idFrom = UINT_PTR(GetDlgCtrlID(window));
                change.nmhdr.code = EN_SELCHANGE;
                change.chrg.cpMin = LONG(start);
                change.chrg.cpMax = LONG(end);
                change.seltyp = start == end ? 0 : 1;
                if (HWND parent = GetParent(window))
                    SendMessage(parent, WM_NOTIFY, change.nmhdr.idFrom, LPARAM(&change));
            }
        }
        return result;
    }
    // Reached only after EM_EXSETSEL: the same comparison and notice as above, with 0 as the
    // result.
    DWORD start = 0, end = 0;
    CallWindowProc(editProcedure(), window, EM_GETSEL, WPARAM(&start), LPARAM(&end));
    if (start != state->selStart || end != state->selEnd) {
        state->selStart = start;
        state->selEnd = end;
        if (state->eventMask & ENM_SELCHANGE) {
            SELCHANGE change;
            change.nmhdr.hwndFrom = window;
            change.nmhdr.idFrom = UINT_PTR(GetDlgCtrlID(window));
            change.nmhdr.code = EN_SELCHANGE;
            change.chrg.cpMin = LONG(start);
            change.chrg.cpMax = LONG(end);
            if (HWND parent = GetParent(window))
                SendMessage(parent, WM_NOTIFY, change.nmhdr.idFrom, LPARAM(&change));
        }
    }
    return 0;
}

} // namespace

// Whether an edit control tells its parent of this notification (a rich edit asks its mask).
bool editNotificationWanted(HWND window, WORD code)
{
    auto mask = DWORD(uintptr_t(GetProp(window, "QuorvinEventMask")));
    // No property means a plain edit, which reports everything. A rich edit with mask 0 still has
    // the top bit set, so it gets past this test and has its change, update and scroll notices
    // held back.
    if (!mask)
        return true;
    if (code == EN_CHANGE)
        return mask & ENM_CHANGE;
    if (code == EN_UPDATE)
        return mask & ENM_UPDATE;
    if (code == EN_HSCROLL || code == EN_VSCROLL)
        return mask & ENM_SCROLL;
    return true;
}

void registerRichEditClass()
{
    WNDCLASS description;
    description.style = CS_DBLCLKS | CS_GLOBALCLASS;
    description.lpfnWndProc = richProcedure;
    // Room for two pointers, the second being the state slot at kRichOffset.
    description.cbWndExtra = 2 * int(sizeof(void*));
    description.hCursor = LoadCursor(nullptr, IDC_IBEAM);
    description.lpszClassName = RICHEDIT_CLASS;
    RegisterClass(&description);
    // The same description is registered under a second name, so windows of either class behave
    // alike.
    description.lpszClassName = "RichEdit50W";
    RegisterClass(&description);
}

} // namespace platform::controls
