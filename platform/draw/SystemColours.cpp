// System colours of the headless desktop (the classic light scheme) and their stock brushes.
#include <mutex>

#include "GdiObjects.h"
#include "platform/winuser.h"

namespace {

// FillRect in Shapes.cpp holds the same limit as a plain 31; the two must change together.
constexpr int colourCount = 31;

// Does not check the index; both callers do so first.
COLORREF colourOf(int index)
{
    static const COLORREF colours[colourCount] = {
        RGB(200, 200, 200), RGB(0, 0, 0),       RGB(153, 180, 209), RGB(191, 205, 219),
        RGB(240, 240, 240), RGB(255, 255, 255), RGB(100, 100, 100), RGB(0, 0, 0),
        RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(180, 180, 180), RGB(244, 247, 252),
        RGB(171, 171, 171), RGB(0, 120, 215),   RGB(255, 255, 255), RGB(240, 240, 240),
        RGB(160, 160, 160), RGB(109, 109, 109), RGB(0, 0, 0),       RGB(0, 0, 0),
        RGB(255, 255, 255), RGB(105, 105, 105), RGB(227, 227, 227), RGB(0, 0, 0),
        RGB(255, 255, 225), RGB(0, 0, 0),       RGB(0, 102, 204),   RGB(185, 209, 234),
        RGB(215, 228, 242), RGB(0, 120, 215),   RGB(240, 240, 240)};
    return colours[index];
}

} // namespace

DWORD GetSysColor(int index)
{
    // An index out of range answers 0, the same value as black, so the result does not reveal the
    // error.
    if (index < 0 || index >= colourCount)
        return 0;
    return colourOf(index);
}

HBRUSH GetSysColorBrush(int index)
{
    static std::mutex lock;
    static HBRUSH brushes[colourCount] = {};
    if (index < 0 || index >= colourCount)
        return nullptr;
    // The test and the creation must happen under one lock, or two threads could register two
    // brushes for the same index.
    std::lock_guard guard(lock);
    // A brush is made on first request and its handle kept for later calls, so repeated requests
    // return the same handle.
    if (!brushes[index]) {
        auto brush = std::make_shared<platform::draw::Brush>();
        brush->colour = colourOf(index);
        brush->stock = true;
        brushes[index] = static_cast<HBRUSH>(platform::draw::registerObject(brush));
    }
    return brushes[index];
}
