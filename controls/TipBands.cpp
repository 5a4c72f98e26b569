// The tips' shared window, sections, measuring, layout and painting.
#include "TipBands.h"

#include "platform/winmonitor.h"
#include "WindowClasses.h"

#include "config/IColorCfg.h"
#include "config/IFontCfg.h"
#include "config/IMxInterfaceMng.h"
#include "modhost/IModulePluginMgr.h"

#include <algorithm>

namespace widgetry::tips {
namespace {

constexpr COLORREF kDefaultBand = 0x010101;
constexpr COLORREF kDefaultText = 0xFFFFFF;
constexpr COLORREF kSelectedBack = 0xEC4628;

const char* tipClass()
{
    return WindowClass("WidgetryInfoTip");
}

COLORREF colourOf(IMxColor* color, WORD id, COLORREF fallback)
{
    ColorProperty* entry = color ? color->GetColorProperty(id, std::string()) : nullptr;
    return entry ? entry->colour : fallback;
}

} // namespace

BOOL CreateTipWindow(CWnd& tip, CWnd* owner)
{
    // Children (the floating tip's buttons) are clipped so the bands never paint over them.
    const BOOL made = tip.CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, tipClass(), "",
                                   WS_POPUP | WS_CLIPCHILDREN, 0, 0, 0, 0,
                                   owner ? owner->m_hWnd : nullptr, nullptr);
    if (!made)
        return FALSE;
    tip.ModifyStyleEx(WS_EX_APPWINDOW, WS_EX_TOOLWINDOW);
    // The tip stays a pop-up owned by the owner's window (re-parenting it to the desktop
    // would drop it from the display's windows); GetParent answers that owner.
    ::SetWindowPos(tip.m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOSIZE);
    return made;
}

void TakeSections(IMxFont*& font, IMxColor*& color)
{
    IModulePluginMgr* manager = IModulePluginMgr::getInstance();
    auto* config = manager ? static_cast<IMxInterfaceMng*>(
                                 manager->GetServiceObject(prefstore::kQuoteConfigServiceId, nullptr))
                           : nullptr;
    if (!config)
        return;
    if (!font)
        font = config->GetFont();
    if (!color)
        color = config->GetColor();
}

CSize Measure(CDC& dc, IMxFont* font, const std::string& title, const std::string& text,
              CRect& titleRect, CRect& textRect)
{
    titleRect.SetRectEmpty();
    textRect.SetRectEmpty();
    HGDIOBJ old = nullptr;
    if (font)
        old = dc.SelectObject(font->GetTipTitleFont(false));
    dc.DrawText(title, &titleRect, DT_CALCRECT);
    if (font)
        dc.SelectObject(font->GetTipTextFont(false));
    dc.DrawText(text, &textRect, DT_CALCRECT);
    if (old)
        dc.SelectObject(old);
    return CSize(textRect.Width(), titleRect.Height() + textRect.Height());
}

void LayOut(CWnd& tip, CRect& titleRect, CRect& textRect)
{
    CRect client;
    tip.GetClientRect(&client);
    const int titleHeight = titleRect.Height();
    titleRect = client;
    titleRect.bottom = std::min(client.bottom, client.top + titleHeight);
    textRect = client;
    textRect.top = titleRect.bottom;
}

void Paint(CDC& dc, IMxFont* font, IMxColor* color, const std::string& title,
           const std::string& text, const CRect& titleRect, const CRect& textRect, bool selected)
{
    CBrush titleBand(colourOf(color, 135, kDefaultBand));
    CBrush textBand(colourOf(color, 133, kDefaultBand));
    dc.FillRect(&titleRect, &titleBand);
    dc.FillRect(&textRect, &textBand);
    dc.SetBkMode(TRANSPARENT);
    const COLORREF oldColour = dc.SetTextColor(colourOf(color, 131, kDefaultText));
    HGDIOBJ oldFont = dc.SelectObject(font->GetTipTitleFont(false));
    CRect band = titleRect;
    dc.DrawText(title, &band, DT_CENTER | DT_SINGLELINE);
    dc.SelectObject(font->GetTipTextFont(false));
    band = textRect;
    if (selected) {
        dc.SetBkMode(OPAQUE);
        dc.SetBkColor(kSelectedBack);
        dc.SetTextColor(RGB(255, 255, 255));
    }
    dc.DrawText(text, &band, 0);
    dc.SetTextColor(oldColour);
    dc.SelectObject(oldFont);
}

POINT KeepInside(POINT topLeft, SIZE size, const RECT& bounds)
{
    POINT at = topLeft;
    at.x = std::max(at.x, bounds.left);
    if (at.x + size.cx > bounds.right)
        at.x = bounds.right - size.cx;
    at.y = std::max(at.y, bounds.top);
    if (at.y + size.cy > bounds.bottom)
        at.y = bounds.bottom - size.cy;
    return at;
}

RECT TipBounds(HWND owner, POINT at)
{
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    RECT work{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    if (::GetMonitorInfo(::MonitorFromPoint(at, MONITOR_DEFAULTTONEAREST), &monitor))
        work = monitor.rcWork;
    RECT ownerRect;
    RECT both;
    if (owner && ::GetWindowRect(owner, &ownerRect) && ::IntersectRect(&both, &ownerRect, &work))
        return both;
    return work;
}

} // namespace widgetry::tips
