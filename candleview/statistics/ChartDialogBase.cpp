/*
 * Builds and runs pop-up dialogs from in-memory templates, converts chart seconds to and from
 * calendar fields, and routes both paint paths of a dialog into one PaintContent. The two time
 * functions share one packed decimal layout, so a change to either must be mirrored in the other.
 */
#include "ChartDialogBase.h"

#include <algorithm>

#include "common/TimeHelper.h"
#include "lang/ILexipack.h"
#include "skin/SkinFramePainters.h"

namespace candleview {

platform::DialogTemplate PopupDialogShape(UINT id, const char* caption, short cx, short cy, short pointSize)
{
    platform::DialogTemplate d;
    d.id = id;
    d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT | DS_MODALFRAME;
    d.caption = caption;
    d.cx = cx;
    d.cy = cy;
    d.pointSize = pointSize;
    d.faceName = "MS Shell Dlg";
    return d;
}

INT_PTR RunModalIndirect(CDialog& dialog, const platform::DialogTemplate& shape, CWnd* parent)
{
    if (!dialog.InitModalIndirect(shape, parent))
        return -1;
    return dialog.DoModal();
}

std::string PackText(ILexipack* language, unsigned id, const char* fallback)
{
    const std::string found = language ? language->GetText(id) : std::string();
    // An empty pack text counts as missing; fallback must not be null, since a std::string is
    // built from it.
    return found.empty() ? std::string(fallback) : found;
}

SYSTEMTIME BeijingTimeOf(int64_t seconds)
{
    // Negative seconds are clamped to 0 first, as the unsigned cast would turn them into a huge
    // time.
    const uint64_t dt = TimeHelper::getDateTime(uint64_t(std::max<int64_t>(0, seconds)) * 1000);
    SYSTEMTIME t{};
    // Digits run year to milliseconds: 20240315093005000 / 10^13 gives 2024, and / 10^11 % 100
    // gives month 3.
    t.wYear = WORD(dt / 10000000000000ull);
    t.wMonth = WORD(dt / 100000000000ull % 100);
    t.wDay = WORD(dt / 1000000000ull % 100);
    t.wHour = WORD(dt / 10000000ull % 100);
    t.wMinute = WORD(dt / 100000ull % 100);
    t.wSecond = WORD(dt / 1000ull % 100);
    return t;
}

int64_t SecondsOfBeijingTime(const SYSTEMTIME& t)
{
    const uint64_t dt = uint64_t(t.wYear) * 10000000000000ull + uint64_t(t.wMonth) * 100000000000ull +
                        uint64_t(t.wDay) * 1000000000ull + uint64_t(t.wHour) * 10000000ull +
                        uint64_t(t.wMinute) * 100000ull + uint64_t(t.wSecond) * 1000ull;
    return int64_t(TimeHelper::getMillisecondTime(dt) / 1000);
}

void CPaintedDialog::OnPaint()
{
    PAINTSTRUCT paint;
    HDC dc = ::BeginPaint(m_hWnd, &paint);
    // BeginPaint validates the update region; without it WM_PAINT would keep coming.
    PaintContent(dc);
    ::EndPaint(m_hWnd, &paint);
}

LRESULT CPaintedDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == FrameClientPaintedMessage) {
        PaintContent(HDC(wParam));
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

} // namespace candleview
