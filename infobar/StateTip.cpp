#include "StateTip.h"

#include <algorithm>

#include "InfobarServices.h"
#include "config/IFontCfg.h"
#include "config/IMxInterfaceMng.h"

namespace infobar {
namespace {

constexpr char kClassName[] = "InfobarStateTip";
constexpr int kMargin = 6, kLineGap = 2;
constexpr COLORREF kBackground = RGB(255, 255, 225), kFrame = RGB(118, 118, 118), kInk = RGB(0, 0, 0);

// The lines of a text split at "\r\n".
template <typename Each>
void eachLine(const std::string& text, Each each)
{
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        each(text.substr(start, end - start));
        start = end + 2;
    }
}

} // namespace

StateTip::~StateTip()
{
    if (m_hWnd)
        DestroyWindow();
}

BOOL StateTip::CreateTip(CWnd* owner)
{
    registerPlainClass(kClassName);
    if (IMxInterfaceMng* config = configuration())
        if (IMxFont* fonts = config->GetFont()) {
            m_titleFont = fonts->GetTipTitleFont(false);
            m_textFont = fonts->GetTipTextFont(false);
        }
    return CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, kClassName, "", WS_POPUP | WS_BORDER, 0, 0,
                    10, 10, owner ? owner->m_hWnd : nullptr, nullptr);
}

SIZE StateTip::Measure(HDC dc)
{
    SIZE all{0, 0};
    auto add = [&](const std::string& line, HFONT font) {
        HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
        SIZE size{};
        GetTextExtentPoint32(dc, line.empty() ? " " : line.c_str(), line.empty() ? 1 : int(line.size()), &size);
        if (old)
            SelectObject(dc, old);
        all.cx = std::max(all.cx, size.cx);
        all.cy += size.cy + kLineGap;
    };
    add(m_title, m_titleFont);
    eachLine(m_text, [&](const std::string& line) { add(line, m_textFont); });
    all.cx += 2 * kMargin;
    all.cy += 2 * kMargin;
    return all;
}

void StateTip::Show(IGetTipInfo* source, POINT screen)
{
    if (!m_hWnd || !source)
        return;
    std::string title, text;
    source->GetTipInfo(title, text);
    const bool same = Shown() && title == m_title && text == m_text;
    m_title = title;
    m_text = text;
    if (same)
        return;
    HDC dc = ::GetDC(m_hWnd);
    const SIZE size = Measure(dc);
    ::ReleaseDC(m_hWnd, dc);
    // Kept on the screen: a tip near the bottom edge goes above the point.
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    int x = std::min(int(screen.x), screenWidth - int(size.cx) - 2), y = screen.y;
    if (y + size.cy > screenHeight)
        y = screen.y - int(size.cy) - 24;
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, std::max(0, x), std::max(0, y), size.cx + 2, size.cy + 2,
                   SWP_NOACTIVATE | SWP_SHOWWINDOW);
    Invalidate(FALSE);
}

void StateTip::Hide()
{
    if (Shown())
        ShowWindow(SW_HIDE);
}

void StateTip::OnPaint()
{
    PAINTSTRUCT paint{};
    HDC dc = ::BeginPaint(m_hWnd, &paint);
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    HBRUSH back = CreateSolidBrush(kBackground);
    FillRect(dc, &client, back);
    DeleteObject(back);
    HBRUSH frame = CreateSolidBrush(kFrame);
    FrameRect(dc, &client, frame);
    DeleteObject(frame);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kInk);
    int y = kMargin;
    auto draw = [&](const std::string& line, HFONT font) {
        HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
        SIZE size{};
        GetTextExtentPoint32(dc, line.empty() ? " " : line.c_str(), line.empty() ? 1 : int(line.size()), &size);
        TextOut(dc, kMargin, y, line.c_str(), int(line.size()));
        if (old)
            SelectObject(dc, old);
        y += size.cy + kLineGap;
    };
    draw(m_title, m_titleFont);
    eachLine(m_text, [&](const std::string& line) { draw(line, m_textFont); });
    ::EndPaint(m_hWnd, &paint);
}

} // namespace infobar
