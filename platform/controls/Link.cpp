// "SysLink": text with <a href="..."> and <a id="..."> parts drawn as links; a click or Enter on
// a link tells the parent (NM_CLICK, NM_RETURN) with the link's index, id and URL. Opening the
// URL is the parent's business: the control never starts anything.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "ControlBase.h"
#include "platform/commctrl.h"

namespace platform::controls {
namespace {

// Turns the markup into text runs in drawing order and a separate list of links that runs refer to
// by index. parse() rebuilds both whenever the window text is set. paint() lays the runs out on a
// single line and records each link's rectangle, which linkAt() then uses for clicks, hit tests
// and the cursor, so hit testing reflects the last paint. Clicks and keys end in tell(), which
// marks the link visited and sends the parent a filled NMLINK.
struct Part {
    std::string text;
    int link = -1; // index into the links, or -1 for plain text
};
// Its position in m_links is the iLink number the parent sees, so the order of links in the text
// is part of the interface.
struct LinkInfo {
    std::string id, url;
    UINT state = LIS_ENABLED;
    // Client coordinates written by paint(); empty before the first paint, when no point hits the
    // link.
    RECT rect{};
};

// Takes the text between the first two double quotes after name. A missing name or quote gives an
// empty string, so values have to be in double quotes.
std::string attribute(const std::string& tag, const char* name)
{
    size_t at = tag.find(name);
    if (at == std::string::npos)
        return {};
    at = tag.find('"', at);
    if (at == std::string::npos)
        return {};
    // With quotes at 8 and 12 the value is the 12 - 8 - 1 = 3 characters from 9 on.
    size_t end = tag.find('"', at + 1);
    return end == std::string::npos ? std::string() : tag.substr(at + 1, end - at - 1);
}

class Link : public Control {
public:
    using Control::Control;
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_NCCREATE: {
            auto* create = reinterpret_cast<CREATESTRUCT*>(lParam);
            DefWindowProc(m_window, message, wParam, lParam);
            // lpszName can be a resource ordinal instead of a pointer, which must not be read as a
            // string. DefWindowProc has already been given the raw text; the parts are kept here.
            parse(create->lpszName && !IS_INTRESOURCE(create->lpszName) ? create->lpszName : "");
            return TRUE;
        }
        case WM_SETTEXT: {
            LRESULT result = DefWindowProc(m_window, message, wParam, lParam);
            parse(lParam ? reinterpret_cast<const char*>(lParam) : "");
            redraw();
            return result;
        }
        case WM_GETDLGCODE:
            // With links present the dialog manager must leave the arrow keys to the control, as
            // they move between links.
            return m_links.empty() ? DLGC_STATIC : DLGC_WANTARROWS;
        case LM_GETITEM:
        case LM_SETITEM: {
            auto* item = reinterpret_cast<LITEM*>(lParam);
            if (!item || item->iLink < 0 || item->iLink >= int(m_links.size()))
                return FALSE;
            LinkInfo& link = m_links[size_t(item->iLink)];
            if (message == LM_SETITEM) {
                // Only bits named in stateMask change: state 2 with mask 3 and new state 1 becomes
                // 1.
                if (item->mask & LIF_STATE)
                    link.state = (link.state & ~item->stateMask) | (item->state & item->stateMask);
                if (item->mask & LIF_URL)
                    link.url = item->szUrl;
                if (item->mask & LIF_ITEMID)
                    link.id = item->szID;
                redraw();
                return TRUE;
            }
            fill(*item, item->iLink);
            return TRUE;
        }
        case LM_HITTEST: {
            // Has to match the layout of the structure the caller passes: the point goes in, the
            // item comes out.
            struct LHITTESTINFO {
                POINT pt;
                LITEM item;
            };
            auto* info = reinterpret_cast<LHITTESTINFO*>(lParam);
            if (!info)
                return FALSE;
            int index = linkAt(info->pt);
            if (index < 0)
                return FALSE;
            fill(info->item, index);
            return TRUE;
        }
        case WM_LBUTTONDOWN: {
            int index = linkAt(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            // A click on a disabled link or on plain text does nothing, not even take the focus.
            if (index >= 0 && (m_links[size_t(index)].state & LIS_ENABLED)) {
                SetFocus(m_window);
                m_focus = index;
                redraw();
                // Comes last because the parent may set new text or destroy the window while it
                // handles the message.
                tell(NM_CLICK, index);
            }
            return 0;
        }
        case WM_KEYDOWN:
            // Space reports NM_RETURN just as Enter does. The arrows stop at the first and last
            // link and do not wrap.
            if ((wParam == VK_RETURN || wParam == VK_SPACE) && m_focus >= 0)
                tell(NM_RETURN, m_focus);
            else if ((wParam == VK_RIGHT || wParam == VK_DOWN) && m_focus + 1 < int(m_links.size()))
                ++m_focus, redraw();
            else if ((wParam == VK_LEFT || wParam == VK_UP) && m_focus > 0)
                --m_focus, redraw();
            return 0;
        case WM_SETFOCUS:
            // The first focus picks the first link; later ones return to the link that had it
            // before.
            if (m_focus < 0 && !m_links.empty())
                m_focus = 0;
            redraw();
            return 0;
        case WM_KILLFOCUS:
            redraw();
            return 0;
        case WM_SETCURSOR:
            // Outside the client area the base class chooses the cursor, for instance over a
            // border.
            if (LOWORD(lParam) == HTCLIENT) {
                POINT p;
                GetCursorPos(&p);
                ScreenToClient(m_window, &p);
                SetCursor(LoadCursor(nullptr, linkAt(p) >= 0 ? IDC_HAND : IDC_ARROW));
                return TRUE;
            }
            return Control::handle(message, wParam, lParam);
        case WM_ERASEBKGND:
            // paint() fills the whole client area itself, so erasing first would only add flicker.
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(m_window, &ps);
            paint(dc);
            EndPaint(m_window, &ps);
            return 0;
        }
        default:
            return Control::handle(message, wParam, lParam);
        }
    }

private:
    // A sentence with one link in its middle gives three parts whose link values are -1, 0 and -1.
    // A link that is never closed is kept as plain text with its markup.
    void parse(const std::string& markup)
    {
        m_parts.clear();
        m_links.clear();
        // The old index may lie beyond the new links.
        m_focus = -1;
        size_t at = 0;
        while (at < markup.size()) {
            size_t open = markup.find("<a", at);
            if (open == std::string::npos ||
                (open + 2 < markup.size() && markup[open + 2] != ' ' && markup[open + 2] != '>')) {
                // Either no tag is left, or another tag merely begins with the same letter. The
                // text up to and including those two characters becomes plain, which also
                // guarantees that the loop moves on.
                size_t next = open == std::string::npos ? markup.size() : open + 2;
                m_parts.push_back({markup.substr(at, next - at), -1});
                at = next;
                continue;
            }
            if (open > at)
                m_parts.push_back({markup.substr(at, open - at), -1});
            size_t tagEnd = markup.find('>', open);
            // The closing tag is searched for only behind a complete opening tag.
            size_t close =
                tagEnd == std::string::npos ? std::string::npos : markup.find("</a>", tagEnd);
            if (close == std::string::npos) {
                m_parts.push_back({markup.substr(open), -1});
                break;
            }
            std::string tag = markup.substr(open, tagEnd - open);
            LinkInfo link;
            link.id = attribute(tag, "id=");
            link.url = attribute(tag, "href=");
            m_links.push_back(link);
            m_parts.push_back(
                {markup.substr(tagEnd + 1, close - tagEnd - 1), int(m_links.size()) - 1});
            // Skips the four characters of the closing tag.
            at = close + 4;
        }
    }
    void fill(LITEM& item, int index) const
    {
        const LinkInfo& link = m_links[size_t(index)];
        item.iLink = index;
        // Focus is not stored in the link but derived from m_focus, so two links cannot both claim
        // it.
        item.state = link.state | (index == m_focus ? LIS_FOCUSED : 0);
        // snprintf cuts an id or URL that is too long for the fixed array and still terminates it.
        std::snprintf(item.szID, sizeof item.szID, "%s", link.id.c_str());
        std::snprintf(item.szUrl, sizeof item.szUrl, "%s", link.url.c_str());
    }
    void tell(UINT code, int index)
    {
        NMLINK record;
        record.item.mask = LIF_ITEMINDEX | LIF_STATE | LIF_ITEMID | LIF_URL;
        fill(record.item, index);
        // Set after fill(), so the parent sees the state from before this activation, and ahead of
        // notify(), whose handler may replace m_links.
        m_links[size_t(index)].state |= LIS_VISITED;
        notify(code, &record.hdr);
    }
    int linkAt(POINT p) const
    {
        // The first rectangle that holds the point wins; -1 means plain text or empty space.
        for (size_t i = 0; i < m_links.size(); ++i)
            if (PtInRect(&m_links[i].rect, p))
                return int(i);
        return -1;
    }
    void paint(HDC dc)
    {
        RECT client;
        GetClientRect(m_window, &client);
        HBRUSH background = controlColour(dc, WM_CTLCOLORSTATIC);
        FillRect(dc, &client, background);
        // Must follow controlColour(), because answering the colour message can set the text
        // colour on this DC; that colour is then used for plain parts.
        COLORREF plain = GetTextColor(dc);
        LOGFONT base;
        GetObject(font(), sizeof base, &base);
        LOGFONT underlined = base;
        underlined.lfUnderline = 1;
        HFONT linkFont = CreateFontIndirect(&underlined);
        SetBkMode(dc, TRANSPARENT);
        int x = 0;
        for (const Part& part : m_parts) {
            HGDIOBJ old = SelectObject(dc, part.link >= 0 ? HGDIOBJ(linkFont) : HGDIOBJ(font()));
            SIZE extent{};
            GetTextExtentPoint32(dc, part.text.c_str(), int(part.text.size()), &extent);
            if (part.link >= 0) {
                const LinkInfo& link = m_links[size_t(part.link)];
                SetTextColor(dc, !(link.state & LIS_ENABLED)  ? GetSysColor(COLOR_GRAYTEXT)
                                 : (link.state & LIS_VISITED) ? RGB(128, 0, 128)
                                                              : GetSysColor(COLOR_HOTLIGHT));
                // Refreshed at each paint, since text, font and position decide it.
                m_links[size_t(part.link)].rect = RECT{x, 0, x + extent.cx, extent.cy};
            } else {
                SetTextColor(dc, plain);
            }
            TextOut(dc, x, 0, part.text.c_str(), int(part.text.size()));
            if (part.link >= 0 && part.link == m_focus && GetFocus() == m_window)
                DrawFocusRect(dc, &m_links[size_t(part.link)].rect);
            // Puts the previous font back, so linkFont is not selected when it is deleted after
            // the loop.
            SelectObject(dc, old);
            x += extent.cx;
        }
        DeleteObject(linkFont);
    }
    std::vector<Part> m_parts;
    std::vector<LinkInfo> m_links;
    // Index of the link that keys act on, or -1 before any has been focused.
    int m_focus = -1;
};

} // namespace

void registerLinkClass()
{
    registerControlClass(WC_LINK, controlProcedure<Link>, 0, nullptr, -1);
}

} // namespace platform::controls
