/*
 * Splits the status bar's client rectangle into its parts by arithmetic alone, with no window or
 * drawing call. The small parts are placed leftwards from the right edge; the index panel and the
 * news are then placed by the news settings. Height and layout both ask twoLines, so the 29-pixel
 * drop of the lower row goes with the 56-pixel height.
 */
#include "StatusLayout.h"

#include <algorithm>
#include <cstdint>

namespace infobar {

namespace {
bool twoLines(const StatusLayoutInput& in) { return in.newsFixed && in.newsArrangement != 0 && in.showIndex; }
} // namespace

int StatusBarHeight(const StatusLayoutInput& input) { return twoLines(input) ? 56 : 26; }

StatusAreas LayOutStatusBar(const StatusLayoutInput& in)
{
    StatusAreas out;
    const LONG L = in.client.left, R = in.client.right, T = in.client.top, B = in.client.bottom;
    const LONG top = twoLines(in) ? T + 29 : T;
    // Fifteen pixels for each byte, so a two-byte character gets 30; the text itself is not
    // measured.
    out.statusName = RECT{L, top, L + 15 * LONG(in.statusName.size()), B};
    out.clock = RECT{R - 75, top, R - 15, B};
    out.connection = RECT{R - 116, top, R - 88, B};
    LONG next = R - 116;
    if (in.alter) {
        out.alert = RECT{R - 144, top, R - 116, B};
        next = R - 144;
    }
    if (in.showKeyBoard)
        out.keyboard = RECT{next - 224, top, next, B};
    const LONG keyboardLeft = in.showKeyBoard ? next - 224 : next;
    const LONG alertLeft = in.alter ? R - 144 : R - 116;
    const LONG panelLeft = L + in.indexLeftOffset;
    if (!in.newsFixed) {
        out.indexPanel = RECT{panelLeft, T, keyboardLeft, B};
    } else if (in.newsArrangement == 1) {
        out.news = RECT{L, T, R, T + 26};
        out.indexPanel = RECT{panelLeft, T + 26, keyboardLeft, B};
    } else if (in.newsArrangement == 2) {
        out.indexPanel = RECT{panelLeft, T, R, T + 30};
        out.news = RECT{L, T + 30, keyboardLeft - 2, B};
    } else {
        const int width = in.indexWidth <= 0 ? 350 : in.indexWidth;
        // Counted in 64 bits: a huge "IndexWidth" must not wrap.
        const int64_t wanted = int64_t(std::max(0, in.shownColumns)) * width;
        const int64_t right = std::min<int64_t>(int64_t(L) + wanted, int64_t(keyboardLeft) - 200);
        // With L 0, R 1200 and the default settings, keyboardLeft is 832 and right is min(1400,
        // 632) = 632. The max keeps a narrow bar from giving a panel that ends before it starts.
        out.indexPanel = RECT{panelLeft, T, LONG(std::max<int64_t>(panelLeft, right)), B};
        out.news = RECT{out.indexPanel.right, T, std::max(out.indexPanel.right, alertLeft - 10), B};
    }
    if (!in.showIndex)
        out.indexPanel = RECT{};
    return out;
}

} // namespace infobar
