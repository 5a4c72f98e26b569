// XTest input for the display tests.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <string>

namespace quorvin_test {
namespace {
Display* g_display = nullptr;
}

bool xOpen(const std::string& name)
{
    g_display = XOpenDisplay(name.c_str());
    return g_display != nullptr;
}

void xClose()
{
    if (g_display)
        XCloseDisplay(g_display);
    g_display = nullptr;
}

void xMove(int x, int y)
{
    XTestFakeMotionEvent(g_display, -1, x, y, 0);
    XFlush(g_display);
}

void xButton(unsigned button, bool down)
{
    XTestFakeButtonEvent(g_display, button, down ? True : False, 0);
    XFlush(g_display);
}

void xKey(const char* keysym, bool down)
{
    KeyCode code = XKeysymToKeycode(g_display, XStringToKeysym(keysym));
    XTestFakeKeyEvent(g_display, code, down ? True : False, 0);
    XFlush(g_display);
}

} // namespace quorvin_test

#include <X11/extensions/Xfixes.h>

namespace quorvin_test {

// The pointer's cursor as the X server shows it: size and the pixel at (x, y) as 0xAARRGGBB.
bool xCursorPixel(int x, int y, int& width, int& height, unsigned long& pixel)
{
    XFixesCursorImage* image = XFixesGetCursorImage(g_display);
    if (!image)
        return false;
    width = image->width;
    height = image->height;
    // Each pixel is 32 bits of ARGB in a long (the upper half is not part of it).
    pixel = (x < width && y < height) ? (image->pixels[y * width + x] & 0xFFFFFFFFul) : 0;
    XFree(image);
    return true;
}

} // namespace quorvin_test
