#include "MenuBarLayout.h"

#include <algorithm>

namespace topstrip {
namespace {

bool isEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

} // namespace

TopButtonLayout LayoutTopButtons(const RECT& client, const std::vector<TopButtonBox>& boxes,
                                 SIZE separator)
{
    TopButtonLayout out;
    out.buttons.assign(boxes.size(), RECT{0, 0, 0, 0});
    const int width = client.right - client.left, height = client.bottom - client.top;
    if (width <= 0 || height <= 0)
        return out;
    int r = client.right - 8;
    for (size_t i = 0; i < 3 && i < boxes.size(); ++i) {
        const SIZE& s = boxes[i].picture;
        if (r - client.left - s.cx < 0 || height < s.cy)
            return out;
        const int top = client.top + (height - s.cy) / 2;
        out.buttons[i] = RECT{r - s.cx, top, r, top + s.cy};
        r -= s.cx;
    }
    r -= 8;
    if (height < separator.cy)
        return out;
    const int separatorTop = client.top + (height - separator.cy) / 2;
    out.separator = RECT{r - separator.cx, separatorTop, r, separatorTop + separator.cy};
    r = out.separator.left - 14;
    for (size_t i = 4; i < boxes.size() && r > 0; ++i) {
        const TopButtonBox& box = boxes[i];
        if (!box.visible)
            continue;
        const int w = box.captionWidth >= 0 ? std::max(box.captionWidth + 24, 76) : int(box.picture.cx);
        const int h = box.picture.cy;
        if (r - client.left - w < 0 || height < h)
            break;
        const int top = client.top + (height - h) / 2;
        out.buttons[i] = RECT{r - w, top, r, top + h};
        r = out.buttons[i].left - 6;
    }
    return out;
}

int TitleRightBound(const RECT& client, const std::vector<RECT>& buttons)
{
    int bound = client.right;
    if (!buttons.empty()) {
        const RECT& last = buttons.back();
        const int left = isEmpty(last) ? 0 : last.left;
        bound = std::min(bound, left);
    }
    return bound;
}

int TitlePadding(int rightBound, int left, int widthSum, int count)
{
    if (count <= 0)
        return 5;
    int p = (rightBound - widthSum - left) / 2 / count;
    return std::clamp(p, 5, 11);
}

std::vector<RECT> LayoutTitles(const RECT& client, int rightBound, int titleHeight,
                               const std::vector<int>& textWidths)
{
    std::vector<RECT> out(textWidths.size(), RECT{0, 0, 0, 0});
    const int height = client.bottom - client.top;
    if (rightBound - client.left <= 0 || height <= 0 || textWidths.empty())
        return out;
    int sum = 0;
    for (int w : textWidths)
        sum += w;
    const int p = TitlePadding(rightBound, client.left, sum, int(textWidths.size()));
    const int top = client.top + (height - titleHeight) / 2;
    int x = client.left;
    for (size_t i = 0; i < textWidths.size(); ++i) {
        const int w = textWidths[i] + 2 * p;
        if (x + w > rightBound)
            break;
        out[i] = RECT{x, top, x + w, top + titleHeight};
        x += w;
    }
    return out;
}

RECT LogoRect(const RECT& client, SIZE logo, const std::vector<RECT>& titles,
              const std::vector<RECT>& buttons, std::string* error)
{
    const RECT none{0, 0, 0, 0};
    const int width = client.right - client.left, height = client.bottom - client.top;
    if (logo.cx >= width || height < logo.cy) {
        if (error)
            *error = "logo图片超过菜单栏大小";
        return none;
    }
    const int leftBound = titles.empty() ? client.left : int(titles.back().right);
    const int rightBound = buttons.empty() ? client.right : int(buttons.back().left);
    if (leftBound != 0 && leftBound < rightBound && rightBound - leftBound >= logo.cx) {
        int x = std::max(int(client.left + width / 2 - logo.cx / 2), leftBound);
        if (x + logo.cx > rightBound)
            x = rightBound - logo.cx;
        const int top = client.top + (height - logo.cy) / 2;
        if (error)
            error->clear();
        return RECT{x, top, x + logo.cx, top + logo.cy};
    }
    if (error)
        *error = "logo图片超过菜单和工具栏按钮的位置";
    return none;
}

int HitTest(const std::vector<RECT>& rects, POINT point)
{
    for (size_t i = 0; i < rects.size(); ++i) {
        const RECT& r = rects[i];
        if (!isEmpty(r) && point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom)
            return int(i);
    }
    return -1;
}

} // namespace topstrip
