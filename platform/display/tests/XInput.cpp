// XTest input for the display tests.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cctype>
#include <string>
#include <vector>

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

#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

namespace quorvin_test {

namespace {
// The mapped top-level X window with this UTF-8 title (0: none).
Window windowNamed(const std::string& title)
{
    Window root = DefaultRootWindow(g_display), parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(g_display, root, &root, &parent, &children, &count))
        return 0;
    Window found = 0;
    Atom netName = XInternAtom(g_display, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(g_display, "UTF8_STRING", False);
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(g_display, children[i], &attributes) ||
            attributes.map_state != IsViewable)
            continue;
        Atom type;
        int format;
        unsigned long items, after;
        unsigned char* value = nullptr;
        if (XGetWindowProperty(g_display, children[i], netName, 0, 1024, False, utf8, &type,
                               &format, &items, &after, &value) == Success && value) {
            if (title == reinterpret_cast<char*>(value))
                found = children[i];
            XFree(value);
        }
    }
    if (children)
        XFree(children);
    return found;
}
} // namespace

bool xShapeContains(const std::string& title, int x, int y, bool& contained)
{
    Window window = windowNamed(title);
    if (!window)
        return false;
    int count = 0, ordering = 0;
    XRectangle* rects = XShapeGetRectangles(g_display, window, ShapeBounding, &count, &ordering);
    contained = false;
    for (int i = 0; i < count; ++i)
        if (x >= rects[i].x && x < rects[i].x + rects[i].width && y >= rects[i].y &&
            y < rects[i].y + rects[i].height)
            contained = true;
    if (rects)
        XFree(rects);
    return true;
}

namespace {
struct NamedWindow {
    Window window;
    XWindowAttributes attributes;
};

// The viewable top-level windows with this UTF-8 title, in stacking order (bottom first).
std::vector<NamedWindow> viewableNamed(const std::string& title)
{
    std::vector<NamedWindow> found;
    Window root = DefaultRootWindow(g_display), parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(g_display, root, &root, &parent, &children, &count))
        return found;
    Atom netName = XInternAtom(g_display, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(g_display, "UTF8_STRING", False);
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(g_display, children[i], &attributes) ||
            attributes.map_state != IsViewable)
            continue;
        Atom type;
        int format;
        unsigned long items, after;
        unsigned char* value = nullptr;
        if (XGetWindowProperty(g_display, children[i], netName, 0, 1024, False, utf8, &type,
                               &format, &items, &after, &value) == Success && value) {
            if (title == reinterpret_cast<char*>(value))
                found.push_back({children[i], attributes});
            XFree(value);
        }
    }
    if (children)
        XFree(children);
    return found;
}
} // namespace

// Gives the keyboard focus to the top-level window with this UTF-8 title; false when none
// is mapped yet.
bool xFocusWindowNamed(const std::string& title)
{
    const std::vector<NamedWindow> found = viewableNamed(title);
    if (found.empty())
        return false;
    // The first in the stacking order, as the search always took.
    XSetInputFocus(g_display, found.front().window, RevertToPointerRoot, CurrentTime);
    XRaiseWindow(g_display, found.front().window);
    XSync(g_display, False);
    return true;
}

// Raises the top-level window with this UTF-8 title at the X server only, as a window manager
// restacks windows; false when none is mapped.
bool xRaiseWindowNamed(const std::string& title)
{
    const std::vector<NamedWindow> found = viewableNamed(title);
    if (found.empty())
        return false;
    XRaiseWindow(g_display, found.front().window);
    XSync(g_display, False);
    return true;
}

// Where the topmost viewable top-level window of this UTF-8 title stands in the server's
// stacking order (0 the lowest); -1 when none is mapped.
int xStackingPlace(const std::string& title)
{
    const std::vector<NamedWindow> found = viewableNamed(title);
    if (found.empty())
        return -1;
    Window root = DefaultRootWindow(g_display), parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(g_display, root, &root, &parent, &children, &count))
        return -1;
    int place = -1;
    for (unsigned i = 0; i < count; ++i)
        for (const NamedWindow& named : found)
            if (children[i] == named.window)
                place = int(i);
    if (children)
        XFree(children);
    return place;
}

// How many top-level windows are viewable, of any title and any X client.
int xViewableWindows()
{
    Window root = DefaultRootWindow(g_display), parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(g_display, root, &root, &parent, &children, &count))
        return 0;
    int viewable = 0;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(g_display, children[i], &attributes) && attributes.map_state == IsViewable)
            ++viewable;
    }
    if (children)
        XFree(children);
    return viewable;
}

// The viewable top-level windows of this UTF-8 title: how many, and the place of the topmost
// (the last in the stacking order) in screen coordinates.
int xWindowsNamed(const std::string& title, int& x, int& y, int& width, int& height)
{
    const std::vector<NamedWindow> found = viewableNamed(title);
    if (!found.empty()) {
        const XWindowAttributes& top = found.back().attributes;
        x = top.x;
        y = top.y;
        width = top.width;
        height = top.height;
    }
    return static_cast<int>(found.size());
}

bool xWindowHasDefaultVisual(const std::string& title, bool& isDefault)
{
    const std::vector<NamedWindow> found = viewableNamed(title);
    if (found.empty())
        return false;
    isDefault = XVisualIDFromVisual(found.back().attributes.visual) ==
                XVisualIDFromVisual(DefaultVisual(g_display, DefaultScreen(g_display)));
    return true;
}

// Types letters, digits and '/', '.', '-', '_' as key presses (Shift for capitals and '_').
void xType(const std::string& text)
{
    const KeyCode shift = XKeysymToKeycode(g_display, XStringToKeysym("Shift_L"));
    for (char c : text) {
        std::string name = c == '/'   ? "slash"
                           : c == '.' ? "period"
                           : c == '-' ? "minus"
                           : c == '_' ? "minus" // shifted, as capitals are
                                      : std::string(1, char(std::tolower((unsigned char)c)));
        const bool shifted = c == '_' || std::isupper((unsigned char)c);
        KeyCode code = XKeysymToKeycode(g_display, XStringToKeysym(name.c_str()));
        if (shifted)
            XTestFakeKeyEvent(g_display, shift, True, 0);
        XTestFakeKeyEvent(g_display, code, True, 0);
        XTestFakeKeyEvent(g_display, code, False, 0);
        if (shifted)
            XTestFakeKeyEvent(g_display, shift, False, 0);
    }
    XFlush(g_display);
}

} // namespace quorvin_test

namespace quorvin_test {

// A window of another client that takes the keyboard focus (as another program would).
unsigned long xForeignWindowWithFocus()
{
    Window window = XCreateSimpleWindow(g_display, DefaultRootWindow(g_display), 0, 0, 50, 50, 0,
                                        0, 0);
    XMapWindow(g_display, window);
    XSync(g_display, False);
    XSetInputFocus(g_display, window, RevertToPointerRoot, CurrentTime);
    XSync(g_display, False);
    return window;
}

void xDestroyWindow(unsigned long window)
{
    XDestroyWindow(g_display, Window(window));
    XSync(g_display, False);
}

} // namespace quorvin_test
