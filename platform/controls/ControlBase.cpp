/*
 * Supplies what the control classes share: stepping over GBK characters, reporting to the parent
 * and default message handling. The functions that find a boundary walk from the start of the
 * text, since a GBK trail byte can look like a lead byte or a letter and the middle of a text
 * tells nothing. The notification methods find their target through parent() and send
 * synchronously, so a control can be destroyed before they return; its state object outlives the
 * call because controlProcedure counts running handlers.
 */
#include "ControlBase.h"

#include <cstdio>
#include <cstring>

#include "platform/sys/Codepage.h"

namespace platform::controls {

bool isGbkLead(unsigned char byte)
{
    return byte >= 0x81 && byte <= 0xFE;
}

size_t characterLength(std::string_view text, size_t offset)
{
    if (offset >= text.size())
        return 0;
    if (isGbkLead(static_cast<unsigned char>(text[offset])) && offset + 1 < text.size())
        return 2;
    return 1;
}

size_t boundaryAtOrBefore(std::string_view text, size_t offset)
{
    if (offset >= text.size())
        return text.size();
    size_t position = 0;
    while (position < text.size()) {
        size_t next = position + characterLength(text, position);
        // With "a" followed by one two-byte character, offset 2 lies inside that character: its
        // end, 3, exceeds 2, so the answer is 1.
        if (next > offset)
            return position;
        position = next;
    }
    return text.size();
}

size_t previousBoundary(std::string_view text, size_t offset)
{
    if (offset == 0)
        return 0;
    offset = std::min(offset, text.size());
    size_t position = 0, last = 0;
    while (position < offset) {
        last = position;
        position += characterLength(text, position);
    }
    return last;
}

size_t nextBoundary(std::string_view text, size_t offset)
{
    offset = boundaryAtOrBefore(text, offset);
    return std::min(text.size(), offset + characterLength(text, offset));
}

size_t cutAtBoundary(std::string_view text, size_t limit)
{
    if (limit >= text.size())
        return text.size();
    size_t position = 0;
    while (position < text.size()) {
        size_t next = position + characterLength(text, position);
        if (next > limit)
            break;
        position = next;
    }
    return position;
}

int copyText(std::string_view text, char* buffer, int capacity)
{
    if (!buffer || capacity <= 0)
        return 0;
    // One byte is set aside for the terminator: with capacity 4, a text of two two-byte characters
    // copies 2 bytes, since 4 would exceed the limit of 3.
    size_t length = cutAtBoundary(text, size_t(capacity - 1));
    std::memcpy(buffer, text.data(), length);
    buffer[length] = 0;
    return int(length);
}

void logLine(const std::string& gbkText)
{
    std::string utf8;
    if (!platform::sys::gbkToUtf8(gbkText, utf8))
        utf8 = gbkText;
    std::fprintf(stderr, "platform: %s\n", utf8.c_str());
}

HWND Control::parent() const
{
    HWND owner = GetParent(m_window);
    // A window without a parent reports to its owner instead.
    return owner ? owner : GetWindow(m_window, GW_OWNER);
}

int Control::id() const
{
    return GetDlgCtrlID(m_window);
}

DWORD Control::style() const
{
    return DWORD(GetWindowLongPtr(m_window, GWL_STYLE));
}

bool editNotificationWanted(HWND window, WORD code);

bool Control::notifyCommand(WORD code)
{
    if (!editNotificationWanted(m_window, code))
        return !m_destroyed;
    HWND target = parent();
    if (target)
        SendMessage(target, WM_COMMAND, MAKEWPARAM(WORD(id()), code), LPARAM(m_window));
    // Read after the send, because the parent may have destroyed the control in its handler; on
    // false the caller must stop working with the window.
    return !m_destroyed;
}

// The header has to be the first member of the larger record, as the receiver casts the same
// pointer back to that record.
LRESULT Control::notify(UINT code, NMHDR* header)
{
    header->hwndFrom = m_window;
    header->idFrom = UINT_PTR(id());
    header->code = code;
    HWND target = parent();
    if (!target)
        return 0;
    return SendMessage(target, WM_NOTIFY, WPARAM(id()), LPARAM(header));
}

HBRUSH Control::controlColour(HDC dc, UINT message)
{
    HWND target = parent();
    HBRUSH brush = nullptr;
    if (target)
        brush = HBRUSH(SendMessage(target, message, WPARAM(dc), LPARAM(m_window)));
    // With no parent, or a parent that answers no brush, the default colours apply.
    if (!brush)
        brush = HBRUSH(DefWindowProc(m_window, message, WPARAM(dc), LPARAM(m_window)));
    return brush;
}

LRESULT Control::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETFONT:
        m_font = HFONT(wParam);
        if (LOWORD(lParam))
            redraw();
        return 0;
    case WM_GETFONT:
        return LRESULT(m_font);
    case WM_ENABLE:
        redraw();
        return 0;
    case WM_GETTEXT: {
        // The text is fetched whole and cut afterwards by copyText, so a small buffer cannot end
        // in half a GBK character.
        std::string text(size_t(GetWindowTextLength(m_window)), '\0');
        DefWindowProc(m_window, WM_GETTEXT, text.size() + 1, LPARAM(text.data()));
        return copyText(text, reinterpret_cast<char*>(lParam), int(wParam));
    }
    default:
        return DefWindowProc(m_window, message, wParam, lParam);
    }
}

void registerControlClass(const char* name, WNDPROC procedure, UINT classStyle, HCURSOR cursor,
                          int background)
{
    WNDCLASS description;
    description.style = classStyle | CS_GLOBALCLASS;
    description.lpfnWndProc = procedure;
    description.cbWndExtra = int(sizeof(void*));
    description.hCursor = cursor ? cursor : LoadCursor(nullptr, IDC_ARROW);
    description.hbrBackground = background >= 0 ? GetSysColorBrush(background) : nullptr;
    description.lpszClassName = name;
    RegisterClass(&description);
}

} // namespace platform::controls
