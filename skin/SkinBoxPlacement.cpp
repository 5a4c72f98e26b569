// Box placement of pictures and texts.
#include "skin/SkinBoxPlacement.h"

#include <cstring>

#include "platform/winansi.h"
#include "platform/winuser.h"

// Works out where a picture and a text go inside a box, and draws a single line of text aligned in
// a box. Text is measured first; for a pair, the box is then split at a line that centres both as
// one block, and each rectangle is shifted within its own share by an alignment code. Directions
// other than 0 and 1 swap the measured width and height for vertical text.
SIZE MeasureText(HDC dc, const char* text, int swap)
{
    SIZE size{0, 0};
    if (!text || !*text)
        return size;
    if (*text == '&')
        ++text;
    GetTextExtentPoint32(dc, text, int(std::strlen(text)), &size);
    if (swap)
        return SIZE{size.cy, size.cx};
    return size;
}

// The offsets assume the rectangle starts at the box's top left; unlisted codes leave it there. A
// larger rectangle overhangs the box: width 30 centred in 20 gives dx 10 - 15 = -5.
void AlignRectInBox(int left, int top, int right, int bottom, RECT* rect, int alignment)
{
    int W = right - left, H = bottom - top;
    int w = rect->right - rect->left, h = rect->bottom - rect->top;
    int dx = 0, dy = 0;
    switch (alignment) {
    case 2: dx = W / 2 - w / 2; break;
    case 4: dx = W - w; break;
    case 16: dy = H / 2 - h / 2; break;
    case 32: dx = W / 2 - w / 2; dy = H / 2 - h / 2; break;
    case 64: dx = W - w; dy = H / 2 - h / 2; break;
    case 256: dy = H - h; break;
    case 512: dx = W / 2 - w / 2; dy = H - h; break;
    case 1024: dx = W - w; dy = H - h; break;
    default: break;
    }
    OffsetRect(rect, dx, dy);
}

RECT* PlaceRectInBox(RECT* rect, int left, int top, int right, int bottom, int width, int height, int alignment)
{
    *rect = RECT{left, top, left + width, top + height};
    AlignRectInBox(left, top, right, bottom, rect, alignment);
    return rect;
}

void PlaceImageAndText(HDC dc, RECT* imageRect, RECT* textRect, int left, int top, int right, int bottom,
                       int imageWidth, int imageHeight, const char* text, int imageAlignment,
                       int textAlignment, int arrangement, int direction)
{
    SetRectEmpty(imageRect);
    SetRectEmpty(textRect);
    SIZE size = MeasureText(dc, text, direction != 0 && direction != 1);
    int tw = size.cx, th = size.cy;
    int x0 = (left + right - tw - imageWidth) / 2;
    // Top of picture and text stacked as one centred block. A box from 0 to 100 with picture
    // height 32 and text height 16 gives y0 26, and arrangement 1 then splits the box at 58.
    int y0 = (top + bottom - th - imageHeight) / 2;
    RECT imageBox{left, top, right, bottom}, textBox{left, top, right, bottom};
    switch (arrangement) {
    case 1:
        imageBox = {left, top, right, y0 + imageHeight};
        textBox = {left, y0 + imageHeight, right, bottom};
        break;
    case 2:
        textBox = {left, top, right, y0 + th};
        imageBox = {left, y0 + th, right, bottom};
        break;
    case 4:
        imageBox = {left, top, x0 + imageWidth, bottom};
        textBox = {x0 + imageWidth, top, right, bottom};
        break;
    case 8:
        textBox = {left, top, x0 + tw, bottom};
        imageBox = {x0 + tw, top, right, bottom};
        break;
    // Both keep the whole box here, so only their alignments can hold them apart.
    default:
        break;
    }
    PlaceRectInBox(textRect, textBox.left, textBox.top, textBox.right, textBox.bottom, tw, th, textAlignment);
    PlaceRectInBox(imageRect, imageBox.left, imageBox.top, imageBox.right, imageBox.bottom, imageWidth,
                   imageHeight, imageAlignment);
}

void DrawTextInBox(HDC dc, int left, int top, int right, int bottom, const char* text, int alignment, int direction)
{
    if (!text)
        text = "";
    SIZE size = MeasureText(dc, text, direction != 0 && direction != 1);
    RECT rect{left, top, left + size.cx, top + size.cy};
    AlignRectInBox(left, top, right, bottom, &rect, alignment);
    int length = int(std::strlen(text));
    // Vertical text is anchored at the bottom left for 3 and the top right for 2; a rotated font
    // must already be selected into dc.
    if (direction == 3)
        TextOutA(dc, rect.left, rect.bottom, text, length);
    else if (direction == 2)
        TextOutA(dc, rect.right, rect.top, text, length);
    else
        DrawTextA(dc, text, length, &rect, DT_SINGLELINE | DT_CENTER);
}
