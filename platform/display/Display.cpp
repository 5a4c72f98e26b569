// The GTK 3 display: each visible top-level window is one undecorated GTK window that shows
// the window's backing picture; desktop input becomes our queued messages; the UI thread's
// message loop pumps GTK and sleeps in its poll. Only the UI thread calls GTK: changes made on
// other threads are handed over to it through the main context.
#include <cairo-xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtkunixprint.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/shape.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "../core/WindowState.h"
#include "CheckerPrime.h"
#include "DisplayInternal.h"
#include "platform/detail/displayhooks.h"
#include "platform/detail/drawbackend.h"
#include "platform/display.h"
#include "platform/headless.h"
#include "platform/menuwindow.h"
#include "platform/winctrl.h"
#include "platform/winicon.h"
#include "platform/commdlg.h"

#include <filesystem>
#include "platform/sys/Codepage.h"
#include "platform/sys/FileSystem.h"
#include "platform/winmonitor.h"

namespace platform::display {
namespace {

using detail::WindowEvent;

struct Shown {
    HWND window = nullptr;
    GtkWidget* widget = nullptr;
    RECT placed{};                      // screen rectangle last given to GTK
    // Our placements of the last two seconds (the last two at least), with their ticks.
    std::deque<std::pair<RECT, uint64_t>> recent;
    cairo_region_t* damage = nullptr;   // window coordinates still to present
    cairo_surface_t* target = nullptr;  // the X window as a cairo surface
    bool popup = false;
};

class Backend final : public detail::DisplayHooks {
public:
    DWORD uiThread = 0;
    std::string name;
    std::unordered_map<HWND, Shown*> shown; // UI thread only
    std::atomic<uint64_t> wakeups{0};
    GtkIMContext* im = nullptr;
    HWND imWindow = nullptr;
    std::string committed;   // text committed while a key is being filtered
    bool filtering = false;
    bool preediting = false;
    double scrollRemainder = 0;
    std::vector<int> keysDown; // virtual keys pressed on the desktop and not yet released
    bool grabbed = false;
    bool releasingGrab = false;
    // Set while an activation that the X server reported is carried out: the server already
    // gave that window the focus, so asking for it again would only answer older requests
    // still on their way (two windows would hand the focus back and forth for ever).
    bool activatingFromServer = false;
    std::map<std::string, GdkCursor*> cursors;
    std::map<HCURSOR, GdkCursor*> imageCursors;
    std::vector<GPollFD> fds;
    PopupMenuTracker previousTracker;
    CommonDialogResponder previousResponder;
    PrintSink previousPrintSink;
    // Clipboard bridge: our text as last offered to (or taken from) the desktop.
    GtkClipboard* clipboard = nullptr;
    GObject* clipboardOwner = nullptr;
    std::string clipboardSeen;
    unsigned long long pictureSeen = 0; // generation of our clipboard picture last offered
    bool clipboardHeld = false;
    void syncClipboard();

    void windowEvent(HWND window, WindowEvent event, const RECT* area) override;
    bool pumpsThisThread() override { return GetCurrentThreadId() == uiThread; }
    void pump() override;
    void sleep(int timeoutMilliseconds) override;
    void wake(DWORD threadId) override
    {
        if (threadId == uiThread)
            g_main_context_wakeup(nullptr);
    }
    bool grabScreen(HDC target, int width, int height) override;

    void handle(HWND window, WindowEvent event, const RECT* area);
    void show(HWND window);
    void hide(HWND window, bool destroy);
    void place(Shown& entry);
    void restack(HWND window);
    void reshape(Shown& entry);
    void damage(Shown& entry, const RECT* area);
    void presentAll();
    void present(Shown& entry);
    void updateCapture(HWND window);
    void updateCursor();
    void updateCaret();
    void updateConfinement(const RECT* area);
    // The caret, drawn over the picture on screen (inverted) and blinking.
    HWND caretTop = nullptr;
    RECT caretRect{}; // top-level window coordinates
    bool caretShown = false;
    bool caretOn = false;
    guint blinkSource = 0;
    void updateCaretDrawing();
    Window confineWindow = 0; // X input-only window ClipCursor's rectangle is made of
    int xinputOpcode = -1;    // the XInput extension's major opcode (GDK's pointer events)
    POINT confinedMotion{};   // last position read while confined
    bool confinedMotionSeen = false;
    // Desktop input that came after a press or release still waiting in our queue, oldest first.
    std::deque<std::function<void()>> heldInput;
    void releaseHeldInput();
    bool isOurs(Window xid)
    {
        for (auto& [window, entry] : shown)
            if (GdkWindow* gdk = gtk_widget_get_window(entry->widget);
                gdk && GDK_WINDOW_XID(gdk) == xid)
                return true;
        return false;
    }
    Shown* find(HWND window)
    {
        auto found = shown.find(window);
        return found == shown.end() ? nullptr : found->second;
    }
};

Backend* g_backend = nullptr;

Backend& backend()
{
    return *g_backend;
}

} // namespace

GtkWidget* topLevelWidget(HWND window)
{
    if (!g_backend)
        return nullptr;
    Shown* entry = g_backend->find(window);
    return entry ? entry->widget : nullptr;
}

namespace {

// The picture of a top-level window painted 1:1 into a cairo context. A layered picture with
// per-pixel alpha goes with its alpha where the target keeps it (a window of the desktop's
// alpha visual).
void paintSurface(cairo_t* cr, HWND window, bool withAlpha = false)
{
    HBITMAP surface = core::ensureSurface(window);
    if (!surface)
        return;
    int alphaWidth = 0, alphaHeight = 0;
    std::vector<unsigned char> alpha;
    if (withAlpha && !layeredWindowAlpha(window, alphaWidth, alphaHeight, alpha))
        withAlpha = false;
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, surface);
    cairo_t* source = detail::beginCairoOnDC(memory);
    if (source) {
        cairo_surface_t* pixels = cairo_get_target(source);
        cairo_surface_flush(pixels);
        cairo_surface_t* combined = nullptr;
        if (withAlpha) {
            // Premultiplied colours (as UpdateLayeredWindow takes them) with their alpha.
            int width = cairo_image_surface_get_width(pixels);
            int height = cairo_image_surface_get_height(pixels);
            combined = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
            const unsigned char* from = cairo_image_surface_get_data(pixels);
            unsigned char* to = cairo_image_surface_get_data(combined);
            int fromStride = cairo_image_surface_get_stride(pixels);
            int toStride = cairo_image_surface_get_stride(combined);
            for (int y = 0; y < height; ++y) {
                const auto* in = reinterpret_cast<const uint32_t*>(from + size_t(y) * fromStride);
                auto* out = reinterpret_cast<uint32_t*>(to + size_t(y) * toStride);
                for (int x = 0; x < width; ++x) {
                    uint32_t a = (x < alphaWidth && y < alphaHeight)
                                     ? alpha[size_t(y) * size_t(alphaWidth) + size_t(x)]
                                     : 255u;
                    auto channel = [&](int shift) {
                        return std::min<uint32_t>((in[x] >> shift) & 0xFF, a) << shift;
                    };
                    out[x] = (a << 24) | channel(16) | channel(8) | channel(0);
                }
            }
            cairo_surface_mark_dirty(combined);
        }
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, combined ? combined : pixels, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_paint(cr);
        cairo_restore(cr);
        if (combined)
            cairo_surface_destroy(combined);
        detail::endCairoOnDC(memory, source);
    }
    SelectObject(memory, old);
    DeleteDC(memory);
}

HWND windowOfWidget(GtkWidget* widget)
{
    return static_cast<HWND>(g_object_get_data(G_OBJECT(widget), "quorvin-hwnd"));
}

// Desktop coordinates of an event are our screen coordinates: our windows sit where X has
// them (a window manager's moves come back through configure events).
POINT screenPoint(double xRoot, double yRoot)
{
    return {LONG(std::floor(xRoot)), LONG(std::floor(yRoot))};
}

// The visual the X server gives its root window. GDK prefers a GL-capable visual for its
// windows; ours are pictures put to the window, and on a server with many GL visuals (Xvfb
// with Mesa) a window of such a visual laid over another of ours showed black.
GdkVisual* serverDefaultVisual(GdkScreen* screen)
{
    if (!GDK_IS_X11_SCREEN(screen))
        return nullptr;
    Display* x = GDK_SCREEN_XDISPLAY(screen);
    VisualID id = XVisualIDFromVisual(DefaultVisual(x, GDK_SCREEN_XNUMBER(screen)));
    return gdk_x11_screen_lookup_visual(screen, id);
}

bool hasAlphaVisual(GtkWidget* widget)
{
    GdkVisual* visual = gtk_widget_get_visual(widget);
    return visual && gdk_visual_get_depth(visual) == 32;
}

gboolean onDraw(GtkWidget* widget, cairo_t* cr, gpointer)
{
    paintSurface(cr, windowOfWidget(widget), hasAlphaVisual(widget));
    return TRUE;
}

// Desktop input is carried out in the order it came, each event going to the window that it
// meets once what came before it has been handled: while a press or release waits in our
// queue, the events after it wait too. (Taken on at once, the second of two quick clicks went to
// the capture of the first, whose release was still queued, and keys typed right after a click
// went to the focus the click was about to move.)
void deliverInput(std::function<void()> event)
{
    Backend& self = backend();
    if (self.heldInput.empty() && !platform::core::mouseButtonQueued()) {
        event();
        return;
    }
    self.heldInput.push_back(std::move(event));
}

gboolean onButton(GtkWidget* widget, GdkEventButton* event, gpointer)
{
    // Double clicks follow our own rules (class style, time, distance), not GTK's.
    if (event->type != GDK_BUTTON_PRESS && event->type != GDK_BUTTON_RELEASE)
        return TRUE;
    MouseButton button;
    switch (event->button) {
    case 1: button = MouseButton::Left; break;
    case 2: button = MouseButton::Middle; break;
    case 3: button = MouseButton::Right; break;
    default: return TRUE;
    }
    POINT point = screenPoint(event->x_root, event->y_root);
    HWND topLevel = windowOfWidget(widget);
    const bool down = event->type == GDK_BUTTON_PRESS;
    deliverInput([=] {
        platform::core::PointerTopLevel delivered(topLevel);
        injectMouseButton(button, down, point.x, point.y);
    });
    return TRUE;
}

// A move to the desktop position, over the widget's window.
void deliverMove(GtkWidget* widget, double xRoot, double yRoot)
{
    POINT point = screenPoint(xRoot, yRoot);
    HWND topLevel = windowOfWidget(widget);
    deliverInput([=] {
        platform::core::PointerTopLevel delivered(topLevel);
        injectMouseMove(point.x, point.y);
    });
}

gboolean onMotion(GtkWidget* widget, GdkEventMotion* event, gpointer)
{
    deliverMove(widget, event->x_root, event->y_root);
    return TRUE;
}

// The pointer came into the window without moving over it first: the window appeared under
// it (a drop-down band mapped where the pointer rests). It is a move there, into that window.
gboolean onEnter(GtkWidget* widget, GdkEventCrossing* event, gpointer)
{
    if (event->mode != GDK_CROSSING_NORMAL)
        return FALSE;
    deliverMove(widget, event->x_root, event->y_root);
    return FALSE;
}

// The pointer went off the window: onto another program's window or the desktop, or into a
// page's native window inside it, none of which sends its moves here. Where it comes into
// another window of ours, that window's coming-in is a move there, after this.
gboolean onLeave(GtkWidget*, GdkEventCrossing* event, gpointer)
{
    if (event->mode != GDK_CROSSING_NORMAL)
        return FALSE;
    POINT point = screenPoint(event->x_root, event->y_root);
    deliverInput([=] { platform::core::pointerLeftOurWindows(point); });
    return FALSE;
}

gboolean onScroll(GtkWidget*, GdkEventScroll* event, gpointer)
{
    Backend& self = backend();
    POINT point = screenPoint(event->x_root, event->y_root);
    switch (event->direction) {
    case GDK_SCROLL_UP: self.scrollRemainder += 120; break;
    case GDK_SCROLL_DOWN: self.scrollRemainder -= 120; break;
    case GDK_SCROLL_SMOOTH: self.scrollRemainder -= event->delta_y * 120.0; break;
    default: return TRUE;
    }
    // Smooth scrolling adds up to whole notches of 120, as the wheel messages count them.
    while (std::fabs(self.scrollRemainder) >= 120.0 - 1e-6) {
        int step = self.scrollRemainder > 0 ? 120 : -120;
        self.scrollRemainder -= step;
        deliverInput([=] { injectMouseWheel(step, point.x, point.y); });
    }
    return TRUE;
}

void deliverText(const std::string& utf8)
{
    std::string gbk = desktopTextToGbk(utf8, "input method");
    if (gbk.empty())
        return;
    std::string checked;
    if (sys::gbkToUtf8(gbk, checked))
        injectText(checked);
}

void onCommit(GtkIMContext*, const char* text, gpointer)
{
    Backend& self = backend();
    if (self.filtering)
        self.committed += text;
    else
        deliverInput([committed = std::string(text)] { deliverText(committed); });
}

void postToFocus(UINT message)
{
    HWND target = GetFocus();
    if (!target)
        target = GetActiveWindow();
    if (target)
        PostMessage(target, message, 0, 0);
}

void onPreeditStart(GtkIMContext*, gpointer)
{
    backend().preediting = true;
    postToFocus(WM_IME_STARTCOMPOSITION);
}

void onPreeditEnd(GtkIMContext*, gpointer)
{
    backend().preediting = false;
    postToFocus(WM_IME_ENDCOMPOSITION);
}

void onPreeditChanged(GtkIMContext*, gpointer)
{
    postToFocus(WM_IME_COMPOSITION);
}

void focusInputMethod(GtkWidget* widget)
{
    Backend& self = backend();
    HWND window = windowOfWidget(widget);
    if (self.imWindow == window)
        return;
    self.imWindow = window;
    gtk_im_context_set_client_window(self.im, gtk_widget_get_window(widget));
    gtk_im_context_focus_in(self.im);
    self.updateCaret();
}

void handleKey(GtkWidget* widget, GdkEventKey* event);

gboolean onKey(GtkWidget* widget, GdkEventKey* event, gpointer)
{
    // A native child (a web view) with our focus takes the key through GTK.
    if (nativeChildHasKeys(widget))
        return FALSE;
    // Held, the key keeps its own copy and its widget.
    auto copy = std::shared_ptr<GdkEvent>(gdk_event_copy(reinterpret_cast<GdkEvent*>(event)), gdk_event_free);
    auto owner = std::shared_ptr<GtkWidget>(GTK_WIDGET(g_object_ref(widget)), g_object_unref);
    deliverInput([copy, owner] { handleKey(owner.get(), &copy->key); });
    return TRUE;
}

void handleKey(GtkWidget* widget, GdkEventKey* event)
{
    Backend& self = backend();
    bool down = event->type == GDK_KEY_PRESS;
    guint base = event->keyval;
    gdk_keymap_translate_keyboard_state(gdk_keymap_get_for_display(gtk_widget_get_display(widget)),
                                        event->hardware_keycode, GdkModifierType(0), event->group,
                                        &base, nullptr, nullptr, nullptr);
    int key = virtualKeyOf(base);
    if (!key)
        key = virtualKeyOf(event->keyval);
    bool chord = event->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK);
    if (self.im && !chord) {
        focusInputMethod(widget);
        self.committed.clear();
        self.filtering = true;
        bool filtered = gtk_im_context_filter_keypress(self.im, event);
        self.filtering = false;
        if (filtered && down) {
            gunichar own = gdk_keyval_to_unicode(event->keyval);
            char ownText[8] = {};
            g_unichar_to_utf8(own, ownText);
            bool plainKey = !self.preediting && own && own < 0x80 && self.committed == ownText;
            if (!plainKey) {
                // The input method took the key: the window sees the processing key and the
                // characters it composed.
                injectKey(VK_PROCESSKEY, true);
                injectKey(VK_PROCESSKEY, false);
                if (!self.committed.empty())
                    deliverText(self.committed);
                self.committed.clear();
                return;
            }
        } else if (filtered) {
            if (key)
                injectKey(key, false);
            return;
        }
        self.committed.clear();
    }
    if (!key && down && !chord) {
        // A key with a character but no virtual key of ours (the parenthesis keys of some
        // keyboards, a character put on a key of its own by the layout) types its character.
        if (gunichar own = gdk_keyval_to_unicode(event->keyval); own >= 0x20) {
            char ownText[8] = {};
            g_unichar_to_utf8(own, ownText);
            deliverText(ownText);
            return;
        }
    }
    if (key) {
        auto& held = self.keysDown;
        held.erase(std::remove(held.begin(), held.end(), key), held.end());
        if (down)
            held.push_back(key);
        injectKey(key, down);
    }
}

// When the keyboard focus has gone to another program, the keys still held here are let go,
// so no key (Alt, Ctrl) stays down in our key state.
gboolean checkFocusLost(gpointer)
{
    if (!g_backend)
        return G_SOURCE_REMOVE;
    Backend& self = *g_backend;
    for (auto& [window, entry] : self.shown)
        if (gtk_window_has_toplevel_focus(GTK_WINDOW(entry->widget)))
            return G_SOURCE_REMOVE;
    // After the keys still held back: their presses are let go too.
    deliverInput([] {
        std::vector<int> held;
        held.swap(backend().keysDown);
        for (auto it = held.rbegin(); it != held.rend(); ++it)
            injectKey(*it, false);
    });
    return G_SOURCE_REMOVE;
}

gboolean onFocusOut(GtkWidget*, GdkEventFocus*, gpointer)
{
    if (g_backend && !g_backend->keysDown.empty())
        g_idle_add(checkFocusLost, nullptr);
    return FALSE;
}

gboolean onConfigure(GtkWidget* widget, GdkEventConfigure* event, gpointer)
{
    Backend& self = backend();
    HWND window = windowOfWidget(widget);
    Shown* entry = self.find(window);
    if (!entry)
        return FALSE;
    RECT now{event->x, event->y, event->x + event->width, event->y + event->height};
    // The server answering our own placements: nobody else moved the window. Quick placements
    // come back one after the other, and GTK applies a window's size after its place (one
    // placement's place with another's size comes back in between); taken for a desktop's
    // move, such an answer put the window back where it had just been moved from.
    const uint64_t tick = GetTickCount64();
    // The last two placements stay whatever their age: the size in force when the newest was
    // made comes back with its place (a frame restored long after it was maximised).
    while (entry->recent.size() > 2 && tick - entry->recent.front().second > 2000)
        entry->recent.pop_front();
    bool ownPlace = false, ownSize = false;
    for (const auto& [placed, at] : entry->recent) {
        ownPlace = ownPlace || (placed.left == now.left && placed.top == now.top);
        ownSize = ownSize || (placed.right - placed.left == now.right - now.left &&
                              placed.bottom - placed.top == now.bottom - now.top);
    }
    if (ownPlace && ownSize)
        return FALSE;
    if (EqualRect(&now, &entry->placed))
        return FALSE;
    RECT ours{};
    GetWindowRect(window, &ours);
    if (EqualRect(&now, &ours))
        return FALSE;
    // The desktop moved or sized the window (a window manager): our window follows.
    if (entry->popup)
        return FALSE;
    entry->placed = now;
    SetWindowPos(window, nullptr, now.left, now.top, now.right - now.left, now.bottom - now.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    return FALSE;
}

gboolean onDelete(GtkWidget* widget, GdkEvent*, gpointer)
{
    PostMessage(windowOfWidget(widget), WM_CLOSE, 0, 0);
    return TRUE; // our window decides
}

gboolean onFocusIn(GtkWidget* widget, GdkEventFocus*, gpointer)
{
    HWND window = windowOfWidget(widget);
    if (IsWindow(window) && IsWindowEnabled(window) && GetActiveWindow() != window &&
        !(GetWindowLong(window, GWL_EXSTYLE) & WS_EX_NOACTIVATE)) {
        Backend& self = backend();
        self.activatingFromServer = true;
        SetActiveWindow(window);
        self.activatingFromServer = false;
    }
    return FALSE;
}

gboolean onGrabBroken(GtkWidget*, GdkEventGrabBroken*, gpointer)
{
    Backend& self = backend();
    if (self.grabbed && !self.releasingGrab) {
        self.grabbed = false;
        // The desktop took the pointer: the capturing window learns it (WM_CAPTURECHANGED).
        if (GetCapture())
            ReleaseCapture();
    }
    return FALSE;
}

gboolean onMap(GtkWidget* widget, GdkEvent*, gpointer)
{
    if (Shown* entry = backend().find(windowOfWidget(widget)))
        backend().damage(*entry, nullptr);
    return FALSE;
}

bool isPopupWindow(HWND window)
{
    DWORD style = DWORD(GetWindowLong(window, GWL_STYLE));
    DWORD exStyle = DWORD(GetWindowLong(window, GWL_EXSTYLE));
    char className[64] = {};
    GetClassName(window, className, sizeof className);
    std::string cls = className;
    bool transient = cls == "#32768" || cls == "tooltips_class32" || cls == "ComboLBox" ||
                     (exStyle & (WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE));
    return transient && (style & WS_CAPTION) != WS_CAPTION;
}

cairo_region_t* regionOf(HRGN handle)
{
    cairo_region_t* region = cairo_region_create();
    DWORD size = GetRegionData(handle, 0, nullptr);
    if (!size)
        return region;
    std::vector<char> buffer(size);
    auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
    GetRegionData(handle, size, data);
    const RECT* rects = reinterpret_cast<const RECT*>(data->Buffer);
    for (DWORD i = 0; i < data->rdh.nCount; ++i) {
        cairo_rectangle_int_t r{rects[i].left, rects[i].top, rects[i].right - rects[i].left,
                                rects[i].bottom - rects[i].top};
        cairo_region_union_rectangle(region, &r);
    }
    return region;
}

// The pixels of a key-colour layered window that are not the key colour.
cairo_region_t* keyShape(HWND window, COLORREF key)
{
    cairo_region_t* region = cairo_region_create();
    HBITMAP surface = core::ensureSurface(window);
    if (!surface)
        return region;
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, surface);
    cairo_t* source = detail::beginCairoOnDC(memory);
    if (source) {
        cairo_surface_t* pixels = cairo_get_target(source);
        cairo_surface_flush(pixels);
        int width = cairo_image_surface_get_width(pixels);
        int height = cairo_image_surface_get_height(pixels);
        int stride = cairo_image_surface_get_stride(pixels);
        const unsigned char* data = cairo_image_surface_get_data(pixels);
        uint32_t keyPixel = (uint32_t(GetRValue(key)) << 16) | (uint32_t(GetGValue(key)) << 8) |
                            GetBValue(key);
        for (int y = 0; data && y < height; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
            int x = 0;
            while (x < width) {
                while (x < width && (row[x] & 0xFFFFFF) == keyPixel)
                    ++x;
                int start = x;
                while (x < width && (row[x] & 0xFFFFFF) != keyPixel)
                    ++x;
                if (x > start) {
                    cairo_rectangle_int_t run{start, y, x - start, 1};
                    cairo_region_union_rectangle(region, &run);
                }
            }
        }
        detail::endCairoOnDC(memory, source);
    }
    SelectObject(memory, old);
    DeleteDC(memory);
    return region;
}

// An event of another thread, run on the UI thread by GLib's main context. GLib hands it over
// under its own locks, which the thread checker does not see (GLib is not instrumented): the
// handover is also published with a release store its run reads with an acquire load, the
// edge GLib's lock makes, so that the event's members are not reported as raced.
struct Handover {
    HWND window;
    WindowEvent event;
    RECT area;
    bool hasArea;
    std::atomic<bool> published{false};
};

gboolean runHandover(gpointer data)
{
    auto* handover = static_cast<Handover*>(data);
    (void)handover->published.load(std::memory_order_acquire);
    if (g_backend)
        g_backend->handle(handover->window, handover->event,
                          handover->hasArea ? &handover->area : nullptr);
    return G_SOURCE_REMOVE;
}

void Backend::windowEvent(HWND window, WindowEvent event, const RECT* area)
{
    if (pumpsThisThread()) {
        handle(window, event, area);
        return;
    }
    auto* handover = new Handover{window, event, area ? *area : RECT{}, area != nullptr};
    handover->published.store(true, std::memory_order_release);
    g_main_context_invoke_full(nullptr, G_PRIORITY_DEFAULT, runHandover, handover,
                               [](gpointer data) { delete static_cast<Handover*>(data); });
}

void Backend::handle(HWND window, WindowEvent event, const RECT* area)
{
    switch (event) {
    // A caret made while its window was hidden (the focus a dialog sets before it is shown)
    // is drawn once the window is; one in a window that goes is taken off.
    case WindowEvent::Shown:
        show(window);
        updateCaretDrawing();
        break;
    case WindowEvent::Hidden:
        hide(window, false);
        updateCaretDrawing();
        break;
    case WindowEvent::Destroyed:
        hide(window, true);
        updateCaretDrawing();
        break;
    case WindowEvent::Moved:
        if (Shown* entry = find(window))
            place(*entry);
        break;
    case WindowEvent::ZOrder:
        restack(window);
        break;
    case WindowEvent::Painted:
        if (Shown* entry = find(window))
            damage(*entry, area);
        break;
    case WindowEvent::Shaped:
        if (Shown* entry = find(window))
            reshape(*entry);
        break;
    case WindowEvent::Capture:
        updateCapture(window);
        break;
    case WindowEvent::Cursor:
        updateCursor();
        break;
    case WindowEvent::Caret:
        updateCaret();
        break;
    case WindowEvent::ClipCursor:
        updateConfinement(area);
        break;
    case WindowEvent::Text:
        if (Shown* entry = find(window)) {
            char text[512] = {};
            GetWindowText(window, text, sizeof text);
            std::string title;
            if (sys::gbkToUtf8(text, title))
                gtk_window_set_title(GTK_WINDOW(entry->widget), title.c_str());
        }
        break;
    }
}

void Backend::show(HWND window)
{
    if (!IsWindow(window) || find(window))
        return;
    auto* entry = new Shown;
    entry->window = window;
    entry->popup = isPopupWindow(window);
    entry->damage = cairo_region_create();
    GtkWidget* widget = gtk_window_new(entry->popup ? GTK_WINDOW_POPUP : GTK_WINDOW_TOPLEVEL);
    entry->widget = widget;
    g_object_set_data(G_OBJECT(widget), "quorvin-hwnd", window);
    gtk_window_set_decorated(GTK_WINDOW(widget), FALSE);
    gtk_widget_set_app_paintable(widget, TRUE);
    // Layered windows get the alpha visual where a compositor can show their alpha; every
    // other window the server's own default visual.
    GdkVisual* visual = nullptr;
    if ((GetWindowLong(window, GWL_EXSTYLE) & WS_EX_LAYERED) &&
        gdk_screen_is_composited(gtk_widget_get_screen(widget)))
        visual = gdk_screen_get_rgba_visual(gtk_widget_get_screen(widget));
    if (!visual)
        visual = serverDefaultVisual(gtk_widget_get_screen(widget));
    if (visual)
        gtk_widget_set_visual(widget, visual);
    gtk_widget_add_events(widget, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK |
                                      GDK_BUTTON_RELEASE_MASK | GDK_SCROLL_MASK |
                                      GDK_SMOOTH_SCROLL_MASK | GDK_KEY_PRESS_MASK |
                                      GDK_KEY_RELEASE_MASK | GDK_FOCUS_CHANGE_MASK |
                                      GDK_STRUCTURE_MASK | GDK_ENTER_NOTIFY_MASK |
                                      GDK_LEAVE_NOTIFY_MASK);
    char text[512] = {};
    GetWindowText(window, text, sizeof text);
    std::string title;
    if (sys::gbkToUtf8(text, title))
        gtk_window_set_title(GTK_WINDOW(widget), title.c_str());
    // The window's class as its role (WM_WINDOW_ROLE): what kind of window of the program it is
    // (a menu "#32768", a dialog "#32770", a class of the program's own), for a window manager's
    // rules and for whoever looks for one window of the program among the others.
    char className[256] = {};
    std::string role;
    if (GetClassName(window, className, sizeof className) > 0 && sys::gbkToUtf8(className, role))
        gtk_window_set_role(GTK_WINDOW(widget), role.c_str());
    DWORD exStyle = DWORD(GetWindowLong(window, GWL_EXSTYLE));
    if (exStyle & WS_EX_TOPMOST)
        gtk_window_set_keep_above(GTK_WINDOW(widget), TRUE);
    if (exStyle & WS_EX_NOACTIVATE)
        gtk_window_set_accept_focus(GTK_WINDOW(widget), FALSE);
    if (exStyle & WS_EX_TOOLWINDOW)
        gtk_window_set_skip_taskbar_hint(GTK_WINDOW(widget), TRUE);
    if (Shown* owner = find(GetWindow(window, GW_OWNER)))
        gtk_window_set_transient_for(GTK_WINDOW(widget), GTK_WINDOW(owner->widget));
    g_signal_connect(widget, "draw", G_CALLBACK(onDraw), nullptr);
    g_signal_connect(widget, "button-press-event", G_CALLBACK(onButton), nullptr);
    g_signal_connect(widget, "button-release-event", G_CALLBACK(onButton), nullptr);
    g_signal_connect(widget, "motion-notify-event", G_CALLBACK(onMotion), nullptr);
    g_signal_connect(widget, "enter-notify-event", G_CALLBACK(onEnter), nullptr);
    g_signal_connect(widget, "leave-notify-event", G_CALLBACK(onLeave), nullptr);
    g_signal_connect(widget, "scroll-event", G_CALLBACK(onScroll), nullptr);
    g_signal_connect(widget, "key-press-event", G_CALLBACK(onKey), nullptr);
    g_signal_connect(widget, "key-release-event", G_CALLBACK(onKey), nullptr);
    g_signal_connect(widget, "configure-event", G_CALLBACK(onConfigure), nullptr);
    g_signal_connect(widget, "delete-event", G_CALLBACK(onDelete), nullptr);
    g_signal_connect(widget, "focus-in-event", G_CALLBACK(onFocusIn), nullptr);
    g_signal_connect(widget, "focus-out-event", G_CALLBACK(onFocusOut), nullptr);
    g_signal_connect(widget, "grab-broken-event", G_CALLBACK(onGrabBroken), nullptr);
    g_signal_connect(widget, "map-event", G_CALLBACK(onMap), nullptr);
    shown[window] = entry;
    place(*entry);
    gtk_widget_realize(widget);
    reshape(*entry);
    // Every motion is delivered at once, not held for the frame clock.
    gdk_window_set_event_compression(gtk_widget_get_window(widget), FALSE);
    updateCursor();
    gtk_widget_show(widget);
    restack(window);
    damage(*entry, nullptr);
}

void Backend::hide(HWND window, bool destroy)
{
    Shown* entry = find(window);
    if (!entry)
        return;
    if (caretTop == window) {
        caretShown = false;
        caretTop = nullptr;
    }
    if (imWindow == window) {
        gtk_im_context_focus_out(im);
        gtk_im_context_set_client_window(im, nullptr);
        imWindow = nullptr;
    }
    shown.erase(window);
    releaseNativeChildren(entry->widget);
    (void)destroy; // hidden or destroyed, the GTK window goes; showing again makes a new one
    if (entry->target)
        cairo_surface_destroy(entry->target);
    gtk_widget_destroy(entry->widget);
    cairo_region_destroy(entry->damage);
    delete entry;
}

void Backend::place(Shown& entry)
{
    RECT rect{};
    if (!GetWindowRect(entry.window, &rect))
        return;
    if (EqualRect(&rect, &entry.placed))
        return;
    bool sized = rect.right - rect.left != entry.placed.right - entry.placed.left ||
                 rect.bottom - rect.top != entry.placed.bottom - entry.placed.top;
    entry.placed = rect;
    entry.recent.emplace_back(rect, GetTickCount64());
    if (entry.recent.size() > 16)
        entry.recent.pop_front();
    int width = std::max(1, int(rect.right - rect.left));
    int height = std::max(1, int(rect.bottom - rect.top));
    gtk_window_move(GTK_WINDOW(entry.widget), rect.left, rect.top);
    gtk_window_resize(GTK_WINDOW(entry.widget), width, height);
    if (GdkWindow* gdk = gtk_widget_get_window(entry.widget))
        gdk_window_move_resize(gdk, rect.left, rect.top, width, height);
    if (sized) {
        reshape(entry);
        damage(entry, nullptr);
    }
}

void Backend::restack(HWND window)
{
    Shown* entry = find(window);
    if (!entry)
        return;
    GdkWindow* gdk = gtk_widget_get_window(entry->widget);
    if (!gdk)
        return;
    // Our z-order (topmost first): stack the window just below the shown window above it.
    std::vector<HWND> order = core::topLevelWindows();
    auto at = std::find(order.begin(), order.end(), window);
    Shown* above = nullptr;
    for (auto it = order.begin(); it != at && it != order.end(); ++it)
        if (Shown* candidate = find(*it))
            above = candidate;
    if (above && gtk_widget_get_window(above->widget))
        gdk_window_restack(gdk, gtk_widget_get_window(above->widget), FALSE);
    else
        gdk_window_raise(gdk);
    if (GetActiveWindow() == window && !entry->popup && gtk_widget_get_mapped(entry->widget) &&
        !activatingFromServer)
        gdk_window_focus(gdk, GDK_CURRENT_TIME);
}

void Backend::reshape(Shown& entry)
{
    cairo_region_t* shape = nullptr;
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    if (GetWindowRgn(entry.window, region) != ERROR)
        shape = regionOf(region);
    DeleteObject(region);
    double opacity = 1.0;
    if (auto window = core::findWindow(entry.window); window && (window->exStyle & WS_EX_LAYERED)) {
        DWORD flags;
        COLORREF key;
        BYTE alpha;
        {
            std::lock_guard guard(core::treeLock());
            flags = window->layeredFlags;
            key = window->layeredKey;
            alpha = window->layeredAlpha;
        }
        if (flags & (LWA_ALPHA | ULW_ALPHA))
            opacity = alpha / 255.0; // shown with a compositor; without one the window is opaque
        int alphaWidth = 0, alphaHeight = 0;
        std::vector<unsigned char> alphaPlane;
        if (layeredWindowAlpha(entry.window, alphaWidth, alphaHeight, alphaPlane)) {
            // Fully transparent pixels are cut out of the X shape, so even without a
            // compositor nothing shows where the picture has nothing.
            cairo_region_t* opaque = cairo_region_create();
            for (int y = 0; y < alphaHeight; ++y) {
                const unsigned char* row = alphaPlane.data() + size_t(y) * size_t(alphaWidth);
                for (int x = 0; x < alphaWidth;) {
                    while (x < alphaWidth && row[x] == 0)
                        ++x;
                    int start = x;
                    while (x < alphaWidth && row[x] != 0)
                        ++x;
                    if (x > start) {
                        cairo_rectangle_int_t run{start, y, x - start, 1};
                        cairo_region_union_rectangle(opaque, &run);
                    }
                }
            }
            if (shape) {
                cairo_region_intersect(shape, opaque);
                cairo_region_destroy(opaque);
            } else {
                shape = opaque;
            }
        }
        if (flags & LWA_COLORKEY) {
            // Without a compositor the key colour becomes the X shape of the window.
            cairo_region_t* keyed = keyShape(entry.window, key);
            if (shape) {
                cairo_region_intersect(shape, keyed);
                cairo_region_destroy(keyed);
            } else {
                shape = keyed;
            }
        }
    }
    gtk_widget_set_opacity(entry.widget, opacity);
    // The bounding shape of the X window, set directly (GDK applies a toplevel's shape only
    // on some paths).
    if (GdkWindow* gdk = gtk_widget_get_window(entry.widget)) {
        Display* x = GDK_WINDOW_XDISPLAY(gdk);
        ::Window xid = GDK_WINDOW_XID(gdk);
        if (shape) {
            int count = cairo_region_num_rectangles(shape);
            std::vector<XRectangle> rects(size_t(std::max(count, 1)));
            for (int i = 0; i < count; ++i) {
                cairo_rectangle_int_t r;
                cairo_region_get_rectangle(shape, i, &r);
                rects[size_t(i)] = {short(r.x), short(r.y), (unsigned short)(r.width),
                                    (unsigned short)(r.height)};
            }
            XShapeCombineRectangles(x, xid, ShapeBounding, 0, 0, rects.data(), count, ShapeSet,
                                    YXBanded);
        } else {
            XShapeCombineMask(x, xid, ShapeBounding, 0, 0, None, ShapeSet);
        }
    }
    if (shape)
        cairo_region_destroy(shape);
}

void Backend::damage(Shown& entry, const RECT* area)
{
    RECT all{0, 0, entry.placed.right - entry.placed.left, entry.placed.bottom - entry.placed.top};
    RECT part = area ? *area : all;
    cairo_rectangle_int_t r{part.left, part.top, part.right - part.left, part.bottom - part.top};
    if (r.width > 0 && r.height > 0)
        cairo_region_union_rectangle(entry.damage, &r);
    if (auto window = core::findWindow(entry.window);
        window && (window->exStyle & WS_EX_LAYERED) && (window->layeredFlags & LWA_COLORKEY))
        reshape(entry);
}

void Backend::present(Shown& entry)
{
    if (cairo_region_is_empty(entry.damage))
        return;
    GdkWindow* gdk = gtk_widget_get_window(entry.widget);
    if (!gdk || !gdk_window_is_viewable(gdk))
        return; // drawn in full by the expose once it is mapped
    // Straight onto the X window (shared-memory put where the server offers it), without
    // GDK's intermediate buffer: the backing picture already is the finished frame.
    int width = entry.placed.right - entry.placed.left;
    int height = entry.placed.bottom - entry.placed.top;
    if (!entry.target) {
        entry.target = cairo_xlib_surface_create(
            GDK_DISPLAY_XDISPLAY(gdk_window_get_display(gdk)), GDK_WINDOW_XID(gdk),
            GDK_VISUAL_XVISUAL(gdk_window_get_visual(gdk)), std::max(1, width),
            std::max(1, height));
    } else {
        cairo_xlib_surface_set_size(entry.target, std::max(1, width), std::max(1, height));
    }
    cairo_t* cr = cairo_create(entry.target);
    gdk_cairo_region(cr, entry.damage);
    cairo_clip(cr);
    paintSurface(cr, entry.window, hasAlphaVisual(entry.widget));
    if (caretShown && caretOn && entry.window == caretTop) {
        // The caret inverts what is under it, as the window system draws it.
        cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_rectangle(cr, caretRect.left, caretRect.top, caretRect.right - caretRect.left,
                        caretRect.bottom - caretRect.top);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(entry.target);
    cairo_region_destroy(entry.damage);
    entry.damage = cairo_region_create();
}

void Backend::presentAll()
{
    bool any = false;
    for (auto& [window, entry] : shown)
        if (!cairo_region_is_empty(entry->damage)) {
            present(*entry);
            any = true;
        }
    if (any)
        gdk_display_flush(gdk_display_get_default());
}

void Backend::releaseHeldInput()
{
    while (!heldInput.empty() && !platform::core::mouseButtonQueued()) {
        std::function<void()> event = std::move(heldInput.front());
        heldInput.pop_front();
        event();
    }
}

void Backend::pump()
{
    syncClipboard();
    placeNativeChildren();
    presentAll();
    releaseHeldInput();
    for (int i = 0; i < 256 && g_main_context_iteration(nullptr, FALSE); ++i) {
    }
    releaseHeldInput();
    presentAll();
}

void Backend::sleep(int timeoutMilliseconds)
{
    syncClipboard();
    placeNativeChildren();
    presentAll();
    GMainContext* context = g_main_context_default();
    gint priority = 0;
    g_main_context_prepare(context, &priority);
    gint timeout = -1;
    int count = 0;
    do {
        if (fds.size() < 8)
            fds.resize(8);
        count = g_main_context_query(context, priority, &timeout, fds.data(), int(fds.size()));
        if (count > int(fds.size()))
            fds.resize(size_t(count));
        else
            break;
    } while (true);
    if (timeoutMilliseconds >= 0 && (timeout < 0 || timeoutMilliseconds < timeout))
        timeout = timeoutMilliseconds;
    GPollFunc poll = g_main_context_get_poll_func(context);
    poll(fds.data(), guint(count), timeout);
    ++wakeups;
    if (g_main_context_check(context, priority, fds.data(), count))
        g_main_context_dispatch(context);
    presentAll();
}

void Backend::updateCapture(HWND window)
{
    GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
    if (!window) {
        if (grabbed) {
            releasingGrab = true;
            gdk_seat_ungrab(seat);
            // Released at the server when ReleaseCapture returns.
            gdk_display_sync(gdk_display_get_default());
            releasingGrab = false;
            grabbed = false;
        }
        return;
    }
    Shown* entry = find(GetAncestor(window, GA_ROOT));
    if (!entry || !gtk_widget_get_window(entry->widget))
        return;
    // Capture: pointer input anywhere on the desktop comes to the capturing window.
    GdkGrabStatus status =
        gdk_seat_grab(seat, gtk_widget_get_window(entry->widget), GDK_SEAT_CAPABILITY_ALL_POINTING,
                      TRUE, nullptr, nullptr, nullptr, nullptr);
    grabbed = status == GDK_GRAB_SUCCESS;
    if (!grabbed)
        log("pointer grab for the capture window failed (" + std::to_string(int(status)) + ")");
}

// While ClipCursor confines the pointer, pointer input is read here, before GDK: the core
// grab on the confine window leaves GDK's idea of the pointer behind (a grab that starts
// while the pointer is over one of our windows sends it a leave, after which GDK drops that
// window's motion), and input over no window of ours goes to the confine window, which GDK
// does not know. Positions are desktop positions either way.
bool confinedPointerInput(int type, int button, double xRoot, double yRoot)
{
    Backend& self = backend();
    POINT point = screenPoint(xRoot, yRoot);
    if (type == MotionNotify) {
        if (self.confinedMotionSeen && point.x == self.confinedMotion.x &&
            point.y == self.confinedMotion.y)
            return true; // the same position reported for the device and its master
        self.confinedMotion = point;
        self.confinedMotionSeen = true;
        deliverInput([point] { injectMouseMove(point.x, point.y); });
        return true;
    }
    bool down = type == ButtonPress;
    switch (button) {
    case 1: deliverInput([=] { injectMouseButton(MouseButton::Left, down, point.x, point.y); }); return true;
    case 2: deliverInput([=] { injectMouseButton(MouseButton::Middle, down, point.x, point.y); }); return true;
    case 3: deliverInput([=] { injectMouseButton(MouseButton::Right, down, point.x, point.y); }); return true;
    case 4:
    case 5:
        if (down)
            deliverInput([=] { injectMouseWheel(button == 4 ? 120 : -120, point.x, point.y); });
        return true;
    default: return false;
    }
}

GdkFilterReturn confinementFilter(GdkXEvent* native, GdkEvent*, gpointer)
{
    if (!g_backend || !g_backend->confineWindow)
        return GDK_FILTER_CONTINUE;
    auto* event = static_cast<XEvent*>(native);
    Backend& self = backend();
    switch (event->type) {
    case MotionNotify:
        if (event->xmotion.window == self.confineWindow &&
            confinedPointerInput(MotionNotify, 0, event->xmotion.x_root, event->xmotion.y_root))
            return GDK_FILTER_REMOVE;
        break;
    case ButtonPress:
    case ButtonRelease:
        if (event->xbutton.window == self.confineWindow &&
            confinedPointerInput(event->type, int(event->xbutton.button), event->xbutton.x_root,
                                 event->xbutton.y_root))
            return GDK_FILTER_REMOVE;
        break;
    case GenericEvent: {
        // GDK reads the pointer through XInput 2; its cookie data is fetched before filters run.
        XGenericEventCookie& cookie = event->xcookie;
        if (cookie.extension != self.xinputOpcode || !cookie.data)
            break;
        auto* device = static_cast<XIDeviceEvent*>(cookie.data);
        int type = 0;
        switch (cookie.evtype) {
        case XI_Motion: type = MotionNotify; break;
        case XI_ButtonPress: type = ButtonPress; break;
        case XI_ButtonRelease: type = ButtonRelease; break;
        default: break;
        }
        if (!type || (device->flags & XIPointerEmulated))
            break; // emulated wheel buttons of smooth scrolling come once, as buttons 4/5
        if (device->event != self.confineWindow && !self.isOurs(device->event))
            break; // a GTK window of its own (the file chooser) keeps its input
        if (confinedPointerInput(type, type == MotionNotify ? 0 : device->detail, device->root_x,
                                 device->root_y))
            return GDK_FILTER_REMOVE;
        break;
    }
    default: break;
    }
    return GDK_FILTER_CONTINUE;
}

// ClipCursor: the X pointer is confined to an input-only window over the rectangle.
void Backend::updateConfinement(const RECT* area)
{
    Display* x = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    if (confineWindow) {
        XUngrabPointer(x, CurrentTime);
        XDestroyWindow(x, confineWindow);
        confineWindow = 0;
    }
    confinedMotionSeen = false;
    if (area && area->right > area->left && area->bottom > area->top) {
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        confineWindow = XCreateWindow(x, DefaultRootWindow(x), area->left, area->top,
                                      unsigned(area->right - area->left),
                                      unsigned(area->bottom - area->top), 0, 0, InputOnly,
                                      CopyFromParent, CWOverrideRedirect, &attributes);
        XMapWindow(x, confineWindow);
        XLowerWindow(x, confineWindow);
        XSync(x, False);
        int status = XGrabPointer(x, confineWindow, True,
                                  ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                                  GrabModeAsync, GrabModeAsync, confineWindow, None, CurrentTime);
        if (status != GrabSuccess)
            log("pointer confinement failed (" + std::to_string(status) + ")");
    }
    XSync(x, False); // in force (or gone) at the server when ClipCursor returns
}

// A cursor from a file or a resource (an icon handle): its picture, transparent where the
// mask is white, with its hot spot.
GdkCursor* imageCursorOf(HCURSOR handle)
{
    ICONINFO info{};
    if (!GetIconInfo(reinterpret_cast<HICON>(handle), &info))
        return nullptr;
    BITMAP colourInfo{};
    GetObject(info.hbmColor, sizeof colourInfo, &colourInfo);
    int width = colourInfo.bmWidth, height = colourInfo.bmHeight;
    GdkCursor* cursor = nullptr;
    if (width > 0 && height > 0) {
        cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        HDC colour = CreateCompatibleDC(nullptr), mask = CreateCompatibleDC(nullptr);
        HGDIOBJ oldColour = SelectObject(colour, info.hbmColor);
        HGDIOBJ oldMask = SelectObject(mask, info.hbmMask);
        unsigned char* data = cairo_image_surface_get_data(picture);
        int stride = cairo_image_surface_get_stride(picture);
        for (int y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * stride);
            for (int x = 0; x < width; ++x) {
                bool transparent = info.hbmMask && GetPixel(mask, x, y) == RGB(255, 255, 255);
                COLORREF c = GetPixel(colour, x, y);
                row[x] = transparent ? 0u
                                     : 0xFF000000u | (uint32_t(GetRValue(c)) << 16) |
                                           (uint32_t(GetGValue(c)) << 8) | GetBValue(c);
            }
        }
        cairo_surface_mark_dirty(picture);
        SelectObject(colour, oldColour);
        SelectObject(mask, oldMask);
        DeleteDC(colour);
        DeleteDC(mask);
        cursor = gdk_cursor_new_from_surface(gdk_display_get_default(), picture,
                                             double(info.xHotspot), double(info.yHotspot));
        cairo_surface_destroy(picture);
    }
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    if (info.hbmMask)
        DeleteObject(info.hbmMask);
    return cursor;
}

void Backend::updateCursor()
{
    HCURSOR handle = GetCursor();
    const char* name = cursorNameOf(handle);
    GdkCursor* image = nullptr;
    if (!name && handle) {
        GdkCursor*& cached = imageCursors[handle];
        if (!cached)
            cached = imageCursorOf(handle);
        image = cached;
    }
    if (!name)
        name = "default";
    GdkCursor*& cursor = cursors[name];
    if (!cursor)
        cursor = gdk_cursor_new_from_name(gdk_display_get_default(), name);
    if (image) {
        for (auto& [window, entry] : shown)
            if (GdkWindow* gdk = gtk_widget_get_window(entry->widget))
                gdk_window_set_cursor(gdk, image);
        return;
    }
    for (auto& [window, entry] : shown)
        if (GdkWindow* gdk = gtk_widget_get_window(entry->widget))
            gdk_window_set_cursor(gdk, cursor);
}

gboolean blinkCaret(gpointer)
{
    if (!g_backend || !g_backend->caretShown) {
        if (g_backend)
            g_backend->blinkSource = 0;
        return G_SOURCE_REMOVE;
    }
    Backend& self = *g_backend;
    self.caretOn = !self.caretOn;
    if (Shown* entry = self.find(self.caretTop))
        self.damage(*entry, &self.caretRect);
    return G_SOURCE_CONTINUE;
}

void Backend::updateCaretDrawing()
{
    HWND window = nullptr;
    POINT position{};
    SIZE size{};
    bool visible = false;
    bool exists = detail::caretState(window, position, size, visible);
    HWND top = exists ? GetAncestor(window, GA_ROOT) : nullptr;
    RECT rect{};
    if (exists && visible && find(top)) {
        POINT screen = position;
        ClientToScreen(window, &screen);
        RECT topRect{};
        GetWindowRect(top, &topRect);
        rect = {screen.x - topRect.left, screen.y - topRect.top,
                screen.x - topRect.left + size.cx, screen.y - topRect.top + size.cy};
    }
    bool show = !IsRectEmpty(&rect);
    if (caretShown && (!show || top != caretTop || !EqualRect(&rect, &caretRect)))
        if (Shown* old = find(caretTop))
            damage(*old, &caretRect); // the picture comes back where the caret was
    caretShown = show;
    caretTop = top;
    caretRect = rect;
    if (!show) {
        if (blinkSource)
            g_source_remove(blinkSource);
        blinkSource = 0;
        return;
    }
    caretOn = true; // a moved or shown caret starts visible
    if (Shown* entry = find(top))
        damage(*entry, &rect);
    if (blinkSource)
        g_source_remove(blinkSource);
    blinkSource = g_timeout_add(530, blinkCaret, nullptr);
}

void Backend::updateCaret()
{
    updateCaretDrawing();
    if (!im)
        return;
    HWND focus = GetFocus();
    POINT caret{};
    if (!focus || !GetCaretPos(&caret))
        return;
    HWND top = GetAncestor(focus, GA_ROOT);
    Shown* entry = find(top);
    if (!entry)
        return;
    POINT screen = caret;
    ClientToScreen(focus, &screen);
    RECT topRect{};
    GetWindowRect(top, &topRect);
    GdkRectangle where{screen.x - topRect.left, screen.y - topRect.top, 1, 16};
    gtk_im_context_set_cursor_location(im, &where);
}

// Our clipboard offered to the desktop: text converted from GBK, the picture as an image,
// made when a client asks.
constexpr guint kClipboardImage = 1;

void offerClipboardData(GtkClipboard*, GtkSelectionData* selection, guint info, gpointer)
{
    if (info == kClipboardImage) {
        int width = 0, height = 0;
        std::vector<uint32_t> pixels;
        if (!clipboardPicture(width, height, pixels))
            return;
        GdkPixbuf* picture = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height);
        guchar* rows = gdk_pixbuf_get_pixels(picture);
        int stride = gdk_pixbuf_get_rowstride(picture);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                uint32_t pixel = pixels[size_t(y) * size_t(width) + size_t(x)];
                guchar* out = rows + size_t(y) * size_t(stride) + size_t(x) * 3;
                out[0] = guchar(pixel >> 16);
                out[1] = guchar(pixel >> 8);
                out[2] = guchar(pixel);
            }
        gtk_selection_data_set_pixbuf(selection, picture);
        g_object_unref(picture);
        return;
    }
    std::string gbk, utf8;
    if (clipboardText(gbk) && sys::gbkToUtf8(gbk, utf8))
        gtk_selection_data_set_text(selection, utf8.c_str(), int(utf8.size()));
}

void clipboardCleared(GtkClipboard*, gpointer)
{
    if (g_backend)
        g_backend->clipboardHeld = false;
}

void receiveClipboardText(GtkClipboard*, const gchar* text, gpointer)
{
    if (!g_backend || !text)
        return;
    std::string gbk = desktopTextToGbk(text, "clipboard");
    g_backend->clipboardSeen = gbk;
    setClipboardText(gbk);
    // The clipboard viewers learn of the change.
    PostMessage(HWND_BROADCAST, WM_CLIPBOARDUPDATE, 0, 0);
}

// A picture another client offers becomes our clipboard's bitmap; an offer without one
// takes our old picture away.
void receiveClipboardImage(GtkClipboard*, GdkPixbuf* picture, gpointer)
{
    if (!g_backend)
        return;
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    // A picture beyond 64 million pixels (a 256 MB bitmap) is not taken.
    constexpr int64_t kMostPixels = int64_t(1) << 26;
    if (picture && int64_t(gdk_pixbuf_get_width(picture)) * gdk_pixbuf_get_height(picture) >
                       kMostPixels) {
        log("clipboard picture too large; left out");
        picture = nullptr;
    }
    if (picture && gdk_pixbuf_get_colorspace(picture) == GDK_COLORSPACE_RGB &&
        gdk_pixbuf_get_bits_per_sample(picture) == 8) {
        width = gdk_pixbuf_get_width(picture);
        height = gdk_pixbuf_get_height(picture);
        int channels = gdk_pixbuf_get_n_channels(picture);
        int stride = gdk_pixbuf_get_rowstride(picture);
        const guchar* rows = gdk_pixbuf_read_pixels(picture);
        bool alpha = gdk_pixbuf_get_has_alpha(picture);
        pixels.resize(size_t(width) * size_t(height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const guchar* in = rows + size_t(y) * size_t(stride) + size_t(x) * size_t(channels);
                // Transparent parts over white, as a bitmap has no alpha.
                int a = alpha ? in[3] : 255;
                auto over = [a](int c) { return uint32_t((c * a + 255 * (255 - a)) / 255); };
                pixels[size_t(y) * size_t(width) + size_t(x)] =
                    (over(in[0]) << 16) | (over(in[1]) << 8) | over(in[2]);
            }
    } else if (picture) {
        log("clipboard picture in a form we do not read; left out");
    }
    unsigned long long generation = clipboardPictureGeneration();
    if (width > 0 && height > 0)
        setClipboardPicture(width, height, pixels);
    else
        setClipboardPicture(0, 0, {});
    if (clipboardPictureGeneration() != generation)
        PostMessage(HWND_BROADCAST, WM_CLIPBOARDUPDATE, 0, 0);
    g_backend->pictureSeen = clipboardPictureGeneration();
}

void onClipboardOwnerChange(GtkClipboard* clipboard, GdkEvent*, gpointer)
{
    if (!g_backend)
        return;
    if (gtk_clipboard_get_owner(clipboard) == g_backend->clipboardOwner)
        return; // our own offer
    g_backend->clipboardHeld = false;
    gtk_clipboard_request_text(clipboard, receiveClipboardText, nullptr);
    gtk_clipboard_request_image(clipboard, receiveClipboardImage, nullptr);
}

void Backend::syncClipboard()
{
    if (!clipboard)
        return;
    std::string current;
    bool hasText = clipboardText(current);
    unsigned long long generation = clipboardPictureGeneration();
    bool textChanged = hasText && current != clipboardSeen;
    if (!textChanged && generation == pictureSeen)
        return;
    // Text or a picture put on our clipboard since the last look: the desktop gets them as ours.
    clipboardSeen = current;
    pictureSeen = generation;
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    bool hasPicture = clipboardPicture(width, height, pixels);
    if (!hasText && !hasPicture)
        return;
    GtkTargetList* list = gtk_target_list_new(nullptr, 0);
    if (hasText)
        gtk_target_list_add_text_targets(list, 0);
    if (hasPicture)
        gtk_target_list_add_image_targets(list, kClipboardImage, TRUE);
    int count = 0;
    GtkTargetEntry* targets = gtk_target_table_new_from_list(list, &count);
    clipboardHeld = gtk_clipboard_set_with_owner(clipboard, targets, guint(count),
                                                 offerClipboardData, clipboardCleared,
                                                 clipboardOwner);
    gtk_target_table_free(targets, count);
    gtk_target_list_unref(list);
}

std::string dialogItemText(HWND dialog, int id)
{
    char text[4096] = {};
    GetDlgItemText(dialog, id, text, sizeof text);
    return text;
}

std::string toUtf8(const std::string& gbk)
{
    std::string utf8;
    return sys::gbkToUtf8(gbk, utf8) ? utf8 : std::string();
}

// File dialogs on screen: GTK's own chooser stands in for the drawn one, with its filters,
// title, folder and proposed name, over its owner; the drawn one then takes the chosen file
// through its usual checks (extension, must-exist; the chooser asked before overwriting).
// The print set-up is GTK's page set-up (paper, orientation) over its owner. Printing on
// screen shows GTK's print dialog (printer, pages, copies, print to file) over the active
// window when the job is done (EndDoc) and prints through GTK's print operation: the pages our
// printer DC drew are painted on each page's cairo context, filling the printable page. A job
// with an output file is exported to that PDF file without a dialog. Our loop runs meanwhile.
bool printThroughGtk(const PrintedDocument& document);
int gtkPageSetup(HWND dialog);

// The chooser's filters: the caller's patterns, matched as the drawn dialog matches them
// (Latin letters without case, "*.*" for every file).
gboolean chooserFilterMatches(const GtkFileFilterInfo* info, gpointer data)
{
    const auto* patterns = static_cast<const std::vector<std::string>*>(data);
    if (!info->display_name)
        return FALSE;
    const std::string name = info->display_name;
    for (const std::string& pattern : *patterns)
        if (platform::commondialog::fileNameMatches(pattern, name))
            return TRUE;
    return FALSE;
}

// The extension a pattern names ("*.xls" -> "xls"), empty for none.
std::string chooserPatternExtension(const std::vector<std::string>& patterns)
{
    if (patterns.empty() || patterns.front().size() < 3 || patterns.front().compare(0, 2, "*.") != 0)
        return {};
    std::string extension = patterns.front().substr(2);
    return extension.find_first_of("*?") == std::string::npos ? extension : std::string();
}

struct ChooserRun {
    HWND dialog = nullptr;
    bool save = false;
    std::vector<platform::commondialog::FileTypeFilter> types; // patterns in UTF-8
    std::vector<GtkFileFilter*> filters;
    int response = 0;
};

int chooserFilterIndex(GtkFileChooser* chooser, const ChooserRun& run)
{
    GtkFileFilter* current = gtk_file_chooser_get_filter(chooser);
    for (size_t i = 0; i < run.filters.size(); ++i)
        if (run.filters[i] == current)
            return int(i);
    return -1;
}

// Saving, another filter chosen: a typed name that ends in one filter's extension takes the
// new filter's, as the name will be saved.
void onChooserFilterChanged(GObject* object, GParamSpec*, gpointer data)
{
    auto* run = static_cast<ChooserRun*>(data);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(object);
    int index = chooserFilterIndex(chooser, *run);
    if (!run->save || index < 0)
        return;
    std::string wanted = chooserPatternExtension(run->types[size_t(index)].patterns);
    gchar* current = gtk_file_chooser_get_current_name(chooser);
    if (!current || wanted.empty()) {
        g_free(current);
        return;
    }
    std::string name = current;
    g_free(current);
    size_t dot = name.find_last_of('.');
    if (dot == std::string::npos || dot == 0)
        return;
    std::string extension = name.substr(dot + 1);
    for (const auto& type : run->types) {
        std::string known = chooserPatternExtension(type.patterns);
        if (!known.empty() && g_ascii_strcasecmp(known.c_str(), extension.c_str()) == 0) {
            name = name.substr(0, dot + 1) + wanted;
            gtk_file_chooser_set_current_name(chooser, name.c_str());
            return;
        }
    }
}

// A GTK dialog of about this size centred on the owner (the work area without one), kept
// inside the owner's work area; centred again whenever its size changes (its title bar and
// its smallest size come on top of the size asked). Placed by us: without a window manager
// GTK's own centring leaves a tall chooser partly above the screen.
struct Placement {
    RECT work{}, around{};
    int width = 0, height = 0; // the size last centred
};

void centreInPlacement(GtkWindow* window, Placement& place, int width, int height)
{
    place.width = width;
    place.height = height;
    const RECT& work = place.work;
    int x = (place.around.left + place.around.right - width) / 2;
    int y = (place.around.top + place.around.bottom - height) / 2;
    x = std::clamp<int>(x, work.left, std::max<int>(work.left, work.right - width));
    y = std::clamp<int>(y, work.top, std::max<int>(work.top, work.bottom - height));
    gtk_window_move(window, x, y);
}

void onPlacedWindowAllocated(GtkWidget* widget, GdkRectangle* box, gpointer data)
{
    auto* place = static_cast<Placement*>(data);
    if (box->width != place->width || box->height != place->height)
        centreInPlacement(GTK_WINDOW(widget), *place, box->width, box->height);
}

void placeOverOwner(GtkWindow* window, HWND owner, int width, int height, Placement& place)
{
    HMONITOR monitor = owner ? MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST)
                             : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfo(monitor, &info))
        SystemParametersInfo(SPI_GETWORKAREA, 0, &info.rcWork, 0);
    place.work = info.rcWork;
    place.around = place.work;
    if (owner)
        GetWindowRect(owner, &place.around);
    width = std::min<int>(width, place.work.right - place.work.left - 40);
    height = std::min<int>(height, place.work.bottom - place.work.top - 40);
    gtk_window_set_default_size(window, width, height);
    gtk_window_set_position(window, GTK_WIN_POS_NONE);
    if (gtk_widget_get_visible(GTK_WIDGET(window)))
        gtk_window_resize(window, width, height);
    centreInPlacement(window, place, width, height);
    if (!g_signal_handler_find(window, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, &place))
        g_signal_connect(window, "size-allocate", G_CALLBACK(onPlacedWindowAllocated), &place);
}

// A GTK dialog run while our loop goes on: its response, or GTK_RESPONSE_CANCEL when the
// program quits meanwhile.
int runGtkDialogInOurLoop(GtkWidget* widget, int& response,
                          const std::function<void()>& shown = nullptr)
{
    response = 0;
    gtk_widget_show(widget);
    if (shown)
        shown();
    while (!response) {
        MSG message;
        if (GetMessage(&message, nullptr, 0, 0) <= 0) {
            PostQuitMessage(int(message.wParam));
            response = GTK_RESPONSE_CANCEL;
            break;
        }
        TranslateMessage(&message);
        DispatchMessage(&message);
    }
    return response;
}

void rememberResponse(GtkDialog*, int answer, gpointer out)
{
    *static_cast<int*>(out) = answer == 0 ? GTK_RESPONSE_CANCEL : answer;
}

// The question before a chosen file is replaced, over the chooser.
bool chooserMayReplace(GtkWidget* chooser, const std::string& utf8Name)
{
    GtkWidget* question = gtk_message_dialog_new(
        GTK_WINDOW(chooser), GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
        GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE, "%s",
        (utf8Name + reinterpret_cast<const char*>(u8" 已存在。")).c_str());
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(question), "%s",
                                             reinterpret_cast<const char*>(u8"要替换它吗?"));
    gtk_dialog_add_button(GTK_DIALOG(question), reinterpret_cast<const char*>(u8"取消(_C)"),
                          GTK_RESPONSE_CANCEL);
    gtk_dialog_add_button(GTK_DIALOG(question), reinterpret_cast<const char*>(u8"替换(_R)"),
                          GTK_RESPONSE_ACCEPT);
    gtk_dialog_set_default_response(GTK_DIALOG(question), GTK_RESPONSE_CANCEL);
    gtk_window_set_title(GTK_WINDOW(question), reinterpret_cast<const char*>(u8"确认另存为"));
    gtk_window_set_keep_above(GTK_WINDOW(question), TRUE);
    gtk_window_set_position(GTK_WINDOW(question), GTK_WIN_POS_CENTER_ON_PARENT);
    g_signal_connect(question, "delete-event", G_CALLBACK(gtk_widget_hide_on_delete), nullptr);
    int response = 0;
    g_signal_connect(question, "response", G_CALLBACK(rememberResponse), &response);
    runGtkDialogInOurLoop(question, response);
    gtk_widget_destroy(question);
    return response == GTK_RESPONSE_ACCEPT;
}

int nativeFileChooser(HWND dialog, const std::string& kind)
{
    if (kind == "print")
        return IDOK; // GTK's print dialog comes when the job is done (EndDoc)
    if (kind == "printsetup")
        return gtkPageSetup(dialog);
    if (kind != "open" && kind != "save") {
        if (g_backend && g_backend->previousResponder)
            return g_backend->previousResponder(dialog, kind);
        return 0;
    }
    namespace cd = platform::commondialog;
    ChooserRun run;
    run.dialog = dialog;
    run.save = kind == "save";
    const bool save = run.save;
    const DWORD flags = cd::fileDialogFlags(dialog);
    std::string folder = dialogItemText(dialog, cd::kFolder);
    std::string name = dialogItemText(dialog, cd::kFileName);
    char caption[512] = {};
    GetWindowText(dialog, caption, sizeof caption);
    std::string title = toUtf8(caption);
    if (title.empty())
        title = save ? reinterpret_cast<const char*>(u8"另存为") : reinterpret_cast<const char*>(u8"打开");
    // A title bar of the chooser's own, seen with a window manager or without one; the two
    // buttons below the files.
    GtkWidget* chooser = GTK_WIDGET(g_object_new(
        GTK_TYPE_FILE_CHOOSER_DIALOG, "title", title.c_str(), "action",
        save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN, "use-header-bar", FALSE,
        nullptr));
    GtkWidget* titleBar = gtk_header_bar_new();
    gtk_header_bar_set_title(GTK_HEADER_BAR(titleBar), title.c_str());
    gtk_header_bar_set_show_close_button(GTK_HEADER_BAR(titleBar), TRUE);
    gtk_widget_show(titleBar);
    gtk_window_set_titlebar(GTK_WINDOW(chooser), titleBar);
    gtk_dialog_add_button(GTK_DIALOG(chooser), reinterpret_cast<const char*>(u8"取消(_C)"),
                          GTK_RESPONSE_CANCEL);
    gtk_dialog_add_button(GTK_DIALOG(chooser),
                          save ? reinterpret_cast<const char*>(u8"保存(_S)")
                               : reinterpret_cast<const char*>(u8"打开(_O)"),
                          GTK_RESPONSE_ACCEPT);
    gtk_dialog_set_default_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);
    GtkFileChooser* files = GTK_FILE_CHOOSER(chooser);
    // The caller's filters, the chosen one first shown.
    for (const cd::FileTypeFilter& type : cd::fileDialogFilters(dialog)) {
        cd::FileTypeFilter utf8{toUtf8(type.name), {}};
        for (const std::string& pattern : type.patterns)
            utf8.patterns.push_back(toUtf8(pattern));
        GtkFileFilter* filter = gtk_file_filter_new();
        gtk_file_filter_set_name(filter, utf8.name.c_str());
        gtk_file_filter_add_custom(filter, GTK_FILE_FILTER_DISPLAY_NAME, chooserFilterMatches,
                                   new std::vector<std::string>(utf8.patterns), [](gpointer data) {
                                       delete static_cast<std::vector<std::string>*>(data);
                                   });
        gtk_file_chooser_add_filter(files, filter);
        run.filters.push_back(filter);
        run.types.push_back(std::move(utf8));
    }
    int chosenFilter = cd::fileDialogFilterIndex(dialog);
    if (chosenFilter >= 0 && chosenFilter < int(run.filters.size()))
        gtk_file_chooser_set_filter(files, run.filters[size_t(chosenFilter)]);
    g_signal_connect(chooser, "notify::filter", G_CALLBACK(onChooserFilterChanged), &run);
    if (!folder.empty())
        gtk_file_chooser_set_current_folder(files, toUtf8(folder).c_str());
    if (save && !name.empty()) {
        gtk_file_chooser_set_current_name(files, toUtf8(name).c_str());
    } else if (!name.empty()) {
        std::error_code error;
        std::filesystem::path proposed = std::filesystem::path(toUtf8(folder)) / toUtf8(name);
        if (std::filesystem::is_regular_file(proposed, error))
            gtk_file_chooser_set_filename(files, proposed.c_str());
    }
    gtk_file_chooser_set_select_multiple(files, !save && (flags & OFN_ALLOWMULTISELECT));
    gtk_file_chooser_set_do_overwrite_confirmation(files, FALSE); // asked below, name complete
    // Over its owner, centred on it (on the screen without one), inside the work area.
    HWND owner = GetWindow(dialog, GW_OWNER);
    HWND ownerRoot = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
    GtkWidget* ownerWidget = ownerRoot ? topLevelWidget(ownerRoot) : nullptr;
    if (ownerWidget && GTK_IS_WINDOW(ownerWidget))
        gtk_window_set_transient_for(GTK_WINDOW(chooser), GTK_WINDOW(ownerWidget));
    // Placed once shown: the chooser sets a size of its own as it maps.
    Placement placement;
    const auto place = [&] {
        placeOverOwner(GTK_WINDOW(chooser), ownerWidget ? ownerRoot : nullptr, 800, 560,
                       placement);
    };
    place();
    gtk_window_set_keep_above(GTK_WINDOW(chooser), TRUE);
    g_signal_connect(chooser, "response", G_CALLBACK(rememberResponse), &run.response);
    // Closed by Escape or its close button, the chooser answers Cancel and stays ours to end.
    g_signal_connect(chooser, "delete-event", G_CALLBACK(gtk_widget_hide_on_delete), nullptr);
    ShowWindow(dialog, SW_HIDE);
    // Our loop runs meanwhile: timers and other windows go on.
    std::vector<std::string> chosen;
    for (;;) {
        int response = runGtkDialogInOurLoop(chooser, run.response, place);
        chosen.clear();
        if (response != GTK_RESPONSE_ACCEPT || !IsWindow(dialog))
            break;
        GSList* names = gtk_file_chooser_get_filenames(files);
        for (GSList* at = names; at; at = at->next)
            chosen.push_back(static_cast<const char*>(at->data));
        g_slist_free_full(names, g_free);
        cd::chooseFileDialogFilter(dialog, chooserFilterIndex(files, run));
        if (!save || chosen.size() != 1)
            break;
        // The name as it will be saved (the filter's or the default extension), and the
        // question before replacing that file.
        std::filesystem::path picked(chosen[0]);
        std::string savedName = toUtf8(cd::fileDialogSavedName(
            dialog, desktopTextToGbk(picked.filename().string(), "file chooser")));
        if (!savedName.empty())
            picked.replace_filename(savedName);
        chosen[0] = picked.string();
        std::error_code error;
        if (!(flags & OFN_OVERWRITEPROMPT) || !std::filesystem::exists(picked, error))
            break;
        if (chooserMayReplace(chooser, picked.filename().string())) {
            cd::fileDialogOverwriteAsked(dialog);
            break;
        }
        if (!IsWindow(dialog)) {
            chosen.clear();
            break;
        }
    }
    g_signal_handlers_disconnect_by_data(chooser, &placement);
    gtk_widget_destroy(chooser);
    if (!IsWindow(dialog))
        return IDCANCEL;
    ShowWindow(dialog, SW_SHOW);
    if (chosen.empty())
        return IDCANCEL;
    for (const std::string& file : chosen) {
        std::string gbkPath = desktopTextToGbk(file, "file chooser");
        std::string checkedBack;
        if (!sys::gbkToUtf8(gbkPath, checkedBack) || checkedBack != file) {
            log("file chooser: the chosen path has characters outside GBK; nothing chosen");
            return IDCANCEL;
        }
        if (std::filesystem::path(file).parent_path() !=
            std::filesystem::path(chosen[0]).parent_path()) {
            log("file chooser: the chosen files lie in different folders; nothing chosen");
            return IDCANCEL;
        }
    }
    // Into the chosen file's folder first (through the dialog), then the name alone.
    std::filesystem::path picked(chosen[0]);
    std::error_code error;
    std::filesystem::path relative =
        std::filesystem::relative(picked.parent_path(), toUtf8(folder), error);
    if (!error && !relative.empty() && relative != ".") {
        SetDlgItemText(dialog, cd::kFileName,
                       desktopTextToGbk(relative.string() + "/", "file chooser").c_str());
        SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                    LPARAM(GetDlgItem(dialog, IDOK)));
    }
    std::string names;
    if (chosen.size() == 1) {
        names = desktopTextToGbk(picked.filename().string(), "file chooser");
    } else {
        // Several files: the drawn dialog's form, each name in quotes.
        for (const std::string& file : chosen)
            names += (names.empty() ? "\"" : " \"") +
                     desktopTextToGbk(std::filesystem::path(file).filename().string(),
                                      "file chooser") +
                     "\"";
    }
    SetDlgItemText(dialog, cd::kFileName, names.c_str());
    return IDOK;
}

// GTK's page set-up of these settings (the paper by its name, else by its size).
GtkPageSetup* gtkPageSetupOf(const PageSettings& settings)
{
    GtkPageSetup* setup = gtk_page_setup_new();
    GtkPaperSize* paper = gtk_paper_size_new(settings.paper.c_str());
    if (std::abs(gtk_paper_size_get_width(paper, GTK_UNIT_MM) - settings.widthMm) > 1 ||
        std::abs(gtk_paper_size_get_height(paper, GTK_UNIT_MM) - settings.heightMm) > 1) {
        gtk_paper_size_free(paper);
        paper = gtk_paper_size_new_custom(settings.paper.c_str(), toUtf8(settings.caption).c_str(),
                                          settings.widthMm, settings.heightMm, GTK_UNIT_MM);
    }
    gtk_page_setup_set_paper_size_and_default_margins(setup, paper);
    gtk_paper_size_free(paper);
    gtk_page_setup_set_orientation(setup, settings.landscape ? GTK_PAGE_ORIENTATION_LANDSCAPE
                                                             : GTK_PAGE_ORIENTATION_PORTRAIT);
    return setup;
}

// A title bar of the dialog's own (seen with a window manager or without one), set before the
// dialog is realised.
void giveTitleBar(GtkWidget* dialog, const std::string& title)
{
    gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
    GtkWidget* titleBar = gtk_header_bar_new();
    gtk_header_bar_set_title(GTK_HEADER_BAR(titleBar), title.c_str());
    gtk_header_bar_set_show_close_button(GTK_HEADER_BAR(titleBar), TRUE);
    gtk_widget_show(titleBar);
    gtk_window_set_titlebar(GTK_WINDOW(dialog), titleBar);
}

// The GTK window of a window's top level, or null.
GtkWindow* ownerGtkWindow(HWND owner, HWND& ownerRoot)
{
    ownerRoot = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
    GtkWidget* widget = ownerRoot ? topLevelWidget(ownerRoot) : nullptr;
    if (!widget || !GTK_IS_WINDOW(widget))
        ownerRoot = nullptr;
    return ownerRoot ? GTK_WINDOW(widget) : nullptr;
}

// A GTK dialog over its owner, centred on it, run in our loop; its response.
int runOwnedGtkDialog(GtkWidget* dialog, HWND owner, int width, int height)
{
    HWND ownerRoot = nullptr;
    if (GtkWindow* parent = ownerGtkWindow(owner, ownerRoot))
        gtk_window_set_transient_for(GTK_WINDOW(dialog), parent);
    Placement placement;
    const auto place = [&] { placeOverOwner(GTK_WINDOW(dialog), ownerRoot, width, height, placement); };
    place();
    gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
    int response = 0;
    g_signal_connect(dialog, "response", G_CALLBACK(rememberResponse), &response);
    g_signal_connect(dialog, "delete-event", G_CALLBACK(gtk_widget_hide_on_delete), nullptr);
    // A press on the owner it keeps disabled brings it forward, as our own modal dialogs come.
    platform::core::ForeignModal modal(ownerRoot, [dialog] { gtk_window_present(GTK_WINDOW(dialog)); });
    runGtkDialogInOurLoop(dialog, response, place);
    g_signal_handlers_disconnect_by_data(dialog, &placement);
    g_signal_handlers_disconnect_by_data(dialog, &response);
    return response;
}

// The print set-up on screen: GTK's page set-up, started from the drawn dialog's paper and
// orientation; what it chose is kept and shown in the drawn dialog, which then takes its OK.
int gtkPageSetup(HWND dialog)
{
    namespace cd = platform::commondialog;
    char caption[256] = {};
    GetWindowText(dialog, caption, sizeof caption);
    std::string title = toUtf8(caption);
    if (title.empty())
        title = reinterpret_cast<const char*>(u8"打印设置");
    PageSettings settings = currentPageSettings();
    settings.landscape = IsDlgButtonChecked(dialog, cd::kLandscape) == BST_CHECKED;
    GtkWidget* setupDialog = GTK_WIDGET(
        g_object_new(GTK_TYPE_PAGE_SETUP_UNIX_DIALOG, "use-header-bar", FALSE, nullptr));
    giveTitleBar(setupDialog, title);
    GtkPageSetup* start = gtkPageSetupOf(settings);
    gtk_page_setup_unix_dialog_set_page_setup(GTK_PAGE_SETUP_UNIX_DIALOG(setupDialog), start);
    g_object_unref(start);
    ShowWindow(dialog, SW_HIDE);
    const int response = runOwnedGtkDialog(setupDialog, GetWindow(dialog, GW_OWNER), 420, 300);
    if (response == GTK_RESPONSE_OK) {
        GtkPageSetup* chosen =
            gtk_page_setup_unix_dialog_get_page_setup(GTK_PAGE_SETUP_UNIX_DIALOG(setupDialog));
        GtkPaperSize* paper = gtk_page_setup_get_paper_size(chosen);
        PageSettings picked = settings;
        picked.paper = gtk_paper_size_get_name(paper);
        picked.caption = desktopTextToGbk(gtk_paper_size_get_display_name(paper), "page set-up");
        picked.widthMm = gtk_paper_size_get_width(paper, GTK_UNIT_MM);
        picked.heightMm = gtk_paper_size_get_height(paper, GTK_UNIT_MM);
        const GtkPageOrientation orientation = gtk_page_setup_get_orientation(chosen);
        picked.landscape = orientation == GTK_PAGE_ORIENTATION_LANDSCAPE ||
                           orientation == GTK_PAGE_ORIENTATION_REVERSE_LANDSCAPE;
        setPageSettings(picked);
    }
    gtk_widget_destroy(setupDialog);
    if (!IsWindow(dialog))
        return IDCANCEL;
    if (response != GTK_RESPONSE_OK)
        return IDCANCEL;
    // The drawn dialog shows the choice (a paper outside its list added to it) and keeps it.
    const PageSettings kept = currentPageSettings();
    HWND papers = GetDlgItem(dialog, cd::kPaper);
    int count = int(SendMessage(papers, CB_GETCOUNT, 0, 0)), at = -1;
    for (int i = 0; i < count && at < 0; ++i) {
        char text[256] = {};
        if (SendMessage(papers, CB_GETLBTEXTLEN, WPARAM(i), 0) < LRESULT(sizeof text))
            SendMessage(papers, CB_GETLBTEXT, WPARAM(i), LPARAM(text));
        if (kept.caption == text)
            at = i;
    }
    if (at < 0)
        at = int(SendMessage(papers, CB_ADDSTRING, 0, LPARAM(kept.caption.c_str())));
    SendMessage(papers, CB_SETCURSEL, WPARAM(at), 0);
    CheckRadioButton(dialog, cd::kPortrait, cd::kLandscape, kept.landscape ? cd::kLandscape : cd::kPortrait);
    return IDOK;
}

struct PrintRun {
    const PrintedDocument* document = nullptr;
    bool done = false;
    bool printed = false;
};

void drawPrintedPage(GtkPrintOperation*, GtkPrintContext* context, int number, gpointer data)
{
    auto* run = static_cast<PrintRun*>(data);
    const PrintedDocument& document = *run->document;
    if (number < 0 || size_t(number) >= document.pages.size())
        return;
    auto& page = document.pages[size_t(number)];
    cairo_t* cr = gtk_print_context_get_cairo_context(context);
    cairo_surface_t* image = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(page.data())), CAIRO_FORMAT_RGB24,
        document.width, document.height, document.width * 4);
    double scale = std::min(gtk_print_context_get_width(context) / document.width,
                            gtk_print_context_get_height(context) / document.height);
    cairo_save(cr);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(image);
}

// GTK's print dialog of an operation, once it is up, or null.
GtkWidget* shownPrintDialog()
{
    GtkWidget* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* at = windows; at; at = at->next)
        if (GTK_IS_PRINT_UNIX_DIALOG(at->data) && gtk_widget_get_visible(GTK_WIDGET(at->data)))
            found = GTK_WIDGET(at->data);
    g_list_free(windows);
    return found;
}

// The print dialog keeps no preview button: GTK's preview starts a viewer program of the
// desktop (none may be installed), and the client has its own (打印预览). GTK shows it again
// whenever the chosen printer changes.
void hidePrintPreviewButton(GtkWidget* button, gpointer)
{
    gtk_widget_hide(button);
}

bool printThroughGtk(const PrintedDocument& document)
{
    if (!g_backend || !g_backend->pumpsThisThread()) {
        log("printing: a job from a thread other than the display's is not printed");
        return false;
    }
    if (document.pages.empty())
        return true;
    GtkPrintOperation* operation = gtk_print_operation_new();
    gtk_print_operation_set_n_pages(operation, int(document.pages.size()));
    gtk_print_operation_set_use_full_page(operation, FALSE);
    gtk_print_operation_set_unit(operation, GTK_UNIT_POINTS);
    gtk_print_operation_set_allow_async(operation, TRUE);
    gtk_print_operation_set_job_name(operation, document.name.empty()
                                                    ? "Quorvin"
                                                    : toUtf8(document.name).c_str());
    GtkPageSetup* setup = gtkPageSetupOf(document.paper);
    gtk_print_operation_set_default_page_setup(operation, setup);
    g_object_unref(setup);
    PrintRun run;
    run.document = &document;
    g_signal_connect(operation, "draw-page", G_CALLBACK(drawPrintedPage), &run);
    g_signal_connect(operation, "done", G_CALLBACK(+[](GtkPrintOperation*, GtkPrintOperationResult result, gpointer data) {
                         auto* self = static_cast<PrintRun*>(data);
                         self->done = true;
                         self->printed = result == GTK_PRINT_OPERATION_RESULT_APPLY;
                     }),
                     &run);
    GtkPrintOperationAction action = GTK_PRINT_OPERATION_ACTION_PRINT_DIALOG;
    if (!document.output.empty()) {
        action = GTK_PRINT_OPERATION_ACTION_EXPORT;
        gtk_print_operation_set_export_filename(
            operation, sys::toFsPath(document.output).string().c_str());
    }
    // Over the active window; built with a title bar of its own (a header bar: seen with a
    // window manager or without one).
    HWND ownerRoot = nullptr;
    GtkWindow* parent = ownerGtkWindow(GetActiveWindow(), ownerRoot);
    GtkSettings* gtkSettings = gtk_settings_get_default();
    gboolean headerBars = FALSE;
    g_object_get(gtkSettings, "gtk-dialogs-use-header", &headerBars, nullptr);
    g_object_set(gtkSettings, "gtk-dialogs-use-header", TRUE, nullptr);
    GError* error = nullptr;
    GtkPrintOperationResult result = gtk_print_operation_run(operation, action, parent, &error);
    g_object_set(gtkSettings, "gtk-dialogs-use-header", headerBars, nullptr);
    if (result == GTK_PRINT_OPERATION_RESULT_ERROR) {
        log(std::string("printing failed: ") + (error ? error->message : "unknown error"));
        if (error)
            g_error_free(error);
        g_object_unref(operation);
        return false;
    }
    GtkWidget* dialog = result == GTK_PRINT_OPERATION_RESULT_IN_PROGRESS ? shownPrintDialog() : nullptr;
    Placement placement;
    if (dialog) {
        g_object_add_weak_pointer(G_OBJECT(dialog), reinterpret_cast<gpointer*>(&dialog));
        gtk_window_set_title(GTK_WINDOW(dialog), reinterpret_cast<const char*>(u8"打印"));
        if (GtkWidget* preview = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), GTK_RESPONSE_APPLY)) {
            gtk_widget_hide(preview);
            g_signal_connect(preview, "show", G_CALLBACK(hidePrintPreviewButton), nullptr);
        }
        gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
        placeOverOwner(GTK_WINDOW(dialog), ownerRoot, 560, 520, placement);
        // The toolkit runs it modal: a press on another of our windows is handed to the dialog
        // (its grab), which then comes forward.
        g_signal_connect(dialog, "button-press-event",
                         G_CALLBACK(+[](GtkWidget* self, GdkEventButton* event, gpointer) -> gboolean {
                             GdkWindow* own = gtk_widget_get_window(self);
                             if (event->window && own && gdk_window_get_toplevel(event->window) != own)
                                 gtk_window_present(GTK_WINDOW(self));
                             return FALSE;
                         }),
                         nullptr);
    }
    // A press on the owner it keeps disabled brings the dialog forward, as our own modal dialogs
    // come (the dialog may go meanwhile: its pointer is weak).
    platform::core::ForeignModal modal(ownerRoot, [&dialog] {
        if (dialog)
            gtk_window_present(GTK_WINDOW(dialog));
    });
    if (result == GTK_PRINT_OPERATION_RESULT_IN_PROGRESS) {
        while (!run.done) {
            MSG message;
            if (GetMessage(&message, nullptr, 0, 0) <= 0) {
                // The program ends meanwhile: the dialog is answered "cancel" (or the job
                // printing given up), and its end waited for a few seconds at most (a
                // printer that never answers does not hold the exit).
                PostQuitMessage(int(message.wParam));
                if (dialog)
                    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
                else
                    gtk_print_operation_cancel(operation);
                bool late = false;
                guint guard = g_timeout_add_seconds(5, [](gpointer flag) -> gboolean {
                    *static_cast<bool*>(flag) = true;
                    return G_SOURCE_REMOVE;
                }, &late);
                while (!run.done && !late)
                    g_main_context_iteration(nullptr, TRUE);
                if (!late)
                    g_source_remove(guard);
                break;
            }
            TranslateMessage(&message);
            DispatchMessage(&message);
        }
    } else {
        run.printed = result == GTK_PRINT_OPERATION_RESULT_APPLY;
    }
    if (dialog) {
        g_signal_handlers_disconnect_by_data(dialog, &placement);
        g_object_remove_weak_pointer(G_OBJECT(dialog), reinterpret_cast<gpointer*>(&dialog));
    }
    if (!run.done)
        g_signal_handlers_disconnect_by_data(operation, &run); // it may still end later
    g_object_unref(operation);
    return run.printed;
}

} // namespace

void log(const std::string& line)
{
    std::fprintf(stderr, "[display] %s\n", line.c_str());
}

std::string desktopTextToGbk(const std::string& utf8, const char* where)
{
    std::string gbk;
    const char* at = utf8.data();
    const char* end = at + utf8.size();
    while (at < end) {
        gunichar character = g_utf8_get_char_validated(at, end - at);
        if (character == gunichar(-1) || character == gunichar(-2)) {
            log(std::string(where) + ": invalid UTF-8 byte dropped");
            ++at;
            continue;
        }
        const char* next = g_utf8_next_char(at);
        std::string piece(at, next), converted;
        // The code page converter knows GB18030's four-byte forms too; GBK has one or two.
        auto isGbk = [](const std::string& bytes) {
            auto lead = (unsigned char)(bytes.size() ? bytes[0] : 0);
            auto trail = (unsigned char)(bytes.size() > 1 ? bytes[1] : 0);
            return (bytes.size() == 1 && lead < 0x80) ||
                   (bytes.size() == 2 && lead >= 0x81 && lead <= 0xFE && trail >= 0x40 &&
                    trail <= 0xFE && trail != 0x7F);
        };
        if (sys::utf8ToGbk(piece, converted) && isGbk(converted))
            gbk += converted;
        else
            log(std::string(where) + ": character U+" + [&] {
                char hex[16];
                std::snprintf(hex, sizeof hex, "%04X", unsigned(character));
                return std::string(hex);
            }() + " has no GBK form, dropped");
        at = next;
    }
    return gbk;
}

} // namespace platform::display

using namespace platform::display;

namespace {

// Before GTK starts. Its own texts (the file chooser's, the print dialog's) are Chinese as
// every other text of the client, whatever the machine's language: GTK's zh_CN messages. And
// without a session bus (an X server of the client's own) GTK's settings stay in memory: it
// would otherwise start a bus through dbus-launch for dconf and warn on every file dialog.
void prepareGtkEnvironment()
{
    setenv("LANGUAGE", "zh_CN", 1);
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    bool bus = address && *address;
    if (!bus) {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        std::error_code error;
        bus = runtime && *runtime &&
              std::filesystem::is_socket(std::filesystem::path(runtime) / "bus", error);
    }
    if (!bus) {
        setenv("GSETTINGS_BACKEND", "memory", 0);
        setenv("NO_AT_BRIDGE", "1", 0); // the accessibility bus needs the session bus too
    }
}

// After GTK set the locale from the environment: messages are looked up in the language
// chosen above only under a locale other than "C" (the plain C locale takes every message as
// it stands), so a machine without locales gets the built-in C.UTF-8 for them.
void speakChineseInGtk()
{
    const char* messages = setlocale(LC_MESSAGES, nullptr);
    if (!messages || std::strcmp(messages, "C") == 0 || std::strcmp(messages, "POSIX") == 0)
        if (!setlocale(LC_MESSAGES, "C.UTF-8"))
            log("no C.UTF-8 locale: GTK's own texts stay in English");
}

// GTK's printing looks for network printers over the system bus: a machine without one (an X
// server of the client's own, a container) got its warning on the error output at every print
// dialog, about a search the user did not ask for. Every other warning stays.
GLogWriterOutput quietSystemBusWarning(GLogLevelFlags level, const GLogField* fields, gsize count,
                                       gpointer data)
{
    for (gsize i = 0; i < count; ++i)
        if (std::strcmp(fields[i].key, "MESSAGE") == 0 && fields[i].length < 0 && fields[i].value &&
            std::strncmp(static_cast<const char*>(fields[i].value), "Couldn't connect to D-Bus system bus", 36) == 0)
            return G_LOG_WRITER_HANDLED;
    return g_log_writer_default(level, fields, count, data);
}

} // namespace

bool platform::startDisplay(const std::string& requested)
{
    if (g_backend)
        return true;
    std::string name = requested;
    if (name.empty()) {
        const char* environment = std::getenv("DISPLAY");
        name = environment ? environment : "";
    }
    if (name.empty()) {
        log("no display named and DISPLAY is not set; cannot show windows");
        return false;
    }
    gdk_set_allowed_backends("x11");
    static bool initialised = false;
    if (!initialised) {
        setenv("DISPLAY", name.c_str(), 1);
        prepareGtkEnvironment();
        if (!gtk_init_check(nullptr, nullptr)) {
            log("cannot open display \"" + name + "\"");
            return false;
        }
        speakChineseInGtk();
        g_log_set_writer_func(quietSystemBusWarning, nullptr, nullptr);
        initialised = true;
    }
    GdkDisplay* display = gdk_display_get_default();
    if (!display) {
        log("cannot open display \"" + name + "\"");
        return false;
    }
    if (!g_main_context_acquire(nullptr)) {
        log("the GTK main context belongs to another thread; display not started");
        return false;
    }
    auto* self = new Backend;
    self->uiThread = GetCurrentThreadId();
    self->name = gdk_display_get_name(display);
    self->im = gtk_im_multicontext_new();
    gtk_im_context_set_use_preedit(self->im, FALSE); // the input method shows it at our caret
    g_signal_connect(self->im, "commit", G_CALLBACK(onCommit), nullptr);
    g_signal_connect(self->im, "preedit-start", G_CALLBACK(onPreeditStart), nullptr);
    g_signal_connect(self->im, "preedit-end", G_CALLBACK(onPreeditEnd), nullptr);
    g_signal_connect(self->im, "preedit-changed", G_CALLBACK(onPreeditChanged), nullptr);
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    if (!monitor)
        monitor = gdk_display_get_monitor(display, 0);
    if (monitor) {
        GdkRectangle geometry;
        gdk_monitor_get_geometry(monitor, &geometry);
        setScreenSize(geometry.width, geometry.height);
        GdkRectangle work;
        gdk_monitor_get_workarea(monitor, &work);
        setWorkArea(RECT{work.x, work.y, work.x + work.width, work.y + work.height});
        // Dots per inch as the desktop's font settings give them (96 unless scaled).
        double resolution = gdk_screen_get_resolution(gdk_screen_get_default());
        int dpi = resolution > 0 ? int(std::lround(resolution)) : 96;
        detail::setScreenMetrics(geometry.width, geometry.height, dpi);
    }
    g_backend = self;
    {
        int event = 0, error = 0;
        if (!XQueryExtension(GDK_DISPLAY_XDISPLAY(display), "XInputExtension", &self->xinputOpcode,
                             &event, &error))
            self->xinputOpcode = -1;
    }
    gdk_window_add_filter(nullptr, confinementFilter, nullptr);
    detail::setDisplayHooks(self);
    setDisplayBackendActive(true);
    // Pop-up menus are the class library's drawn menu windows, shown on screen.
    self->previousTracker = setPopupMenuTracker(runDrawnPopupMenu);
    self->previousResponder = setCommonDialogResponder(nativeFileChooser);
    self->previousPrintSink = setPrintSink(printThroughGtk);
    self->clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    self->clipboardOwner = G_OBJECT(g_object_new(G_TYPE_OBJECT, nullptr));
    clipboardText(self->clipboardSeen);
    self->pictureSeen = clipboardPictureGeneration();
    g_signal_connect(self->clipboard, "owner-change", G_CALLBACK(onClipboardOwnerChange), nullptr);
    for (HWND window : core::topLevelWindows())
        if (IsWindowVisible(window))
            self->windowEvent(window, detail::WindowEvent::Shown, nullptr);
    return true;
}

void platform::setInputMethodContext(GtkIMContext* context)
{
    if (!g_backend || !g_backend->pumpsThisThread())
        return; // only the UI thread talks to GTK
    Backend& self = backend();
    if (self.im) {
        g_signal_handlers_disconnect_by_data(self.im, nullptr);
        if (self.imWindow)
            gtk_im_context_focus_out(self.im);
        g_object_unref(self.im);
    }
    self.imWindow = nullptr;
    self.im = context ? GTK_IM_CONTEXT(g_object_ref(context)) : gtk_im_multicontext_new();
    gtk_im_context_set_use_preedit(self.im, FALSE);
    g_signal_connect(self.im, "commit", G_CALLBACK(onCommit), nullptr);
    g_signal_connect(self.im, "preedit-start", G_CALLBACK(onPreeditStart), nullptr);
    g_signal_connect(self.im, "preedit-end", G_CALLBACK(onPreeditEnd), nullptr);
    g_signal_connect(self.im, "preedit-changed", G_CALLBACK(onPreeditChanged), nullptr);
}

void platform::stopDisplay()
{
    if (!g_backend)
        return;
    Backend* self = g_backend;
    detail::setDisplayHooks(nullptr);
    if (self->blinkSource)
        g_source_remove(self->blinkSource);
    self->blinkSource = 0;
    setDisplayBackendActive(false);
    setPopupMenuTracker(self->previousTracker);
    setCommonDialogResponder(self->previousResponder);
    setPrintSink(self->previousPrintSink);
    if (self->clipboard) {
        g_signal_handlers_disconnect_by_func(self->clipboard,
                                             reinterpret_cast<gpointer>(onClipboardOwnerChange),
                                             nullptr);
    }
    self->updateCapture(nullptr);
    self->updateConfinement(nullptr);
    gdk_window_remove_filter(nullptr, confinementFilter, nullptr);
    std::vector<HWND> windows;
    for (auto& [window, entry] : self->shown)
        windows.push_back(window);
    for (HWND window : windows)
        self->hide(window, true);
    if (self->im)
        g_object_unref(self->im);
    for (auto& [name, cursor] : self->cursors)
        g_object_unref(cursor);
    for (auto& [handle, cursor] : self->imageCursors)
        if (cursor)
            g_object_unref(cursor);
    if (self->clipboardOwner)
        g_object_unref(self->clipboardOwner);
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    gdk_display_flush(gdk_display_get_default());
    g_main_context_release(nullptr);
    setWorkArea(RECT{});
    g_backend = nullptr;
    delete self;
}

bool platform::displayStarted()
{
    return g_backend != nullptr;
}

std::string platform::displayName()
{
    return g_backend ? g_backend->name : std::string();
}

uint64_t platform::displayWakeups()
{
    return g_backend ? g_backend->wakeups.load() : 0;
}

void platform::flushDisplay()
{
    if (!g_backend || !g_backend->pumpsThisThread())
        return;
    Backend& self = backend();
    self.pump();
    gdk_display_sync(gdk_display_get_default());
}

namespace {

// Waits until the server has mapped every shown window, then draws them in full, so a
// screenshot never sees a window before its first exposure.
void settleForScreenshot()
{
    Backend& self = backend();
    self.pump();
    for (int round = 0; round < 2000; ++round) {
        bool waiting = false;
        for (auto& [window, entry] : self.shown) {
            GdkWindow* gdk = gtk_widget_get_window(entry->widget);
            if (gdk && gtk_widget_get_visible(entry->widget) && !gdk_window_is_viewable(gdk))
                waiting = true;
        }
        if (!waiting)
            break;
        gdk_display_sync(gdk_display_get_default());
        g_main_context_iteration(nullptr, FALSE);
    }
    for (auto& [window, entry] : self.shown)
        self.damage(*entry, nullptr);
    self.presentAll();
    gdk_display_sync(gdk_display_get_default());
}

} // namespace

namespace {

// What the X server shows in a rectangle of the root window, as a new 32-bit top-down bitmap.
HBITMAP rootPicture(int left, int top, int width, int height)
{
    GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), left, top,
                                                   width, height);
    if (!pixbuf)
        return nullptr;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP picture = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (picture && bits) {
        int channels = gdk_pixbuf_get_n_channels(pixbuf);
        int stride = gdk_pixbuf_get_rowstride(pixbuf);
        const guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
        auto* out = static_cast<uint32_t*>(bits);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const guchar* p = pixels + size_t(y) * stride + size_t(x) * channels;
                out[size_t(y) * width + x] = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
            }
    }
    g_object_unref(pixbuf);
    return picture;
}

} // namespace

namespace platform::display {

bool Backend::grabScreen(HDC target, int width, int height)
{
    if (!pumpsThisThread() || width <= 0 || height <= 0)
        return false;
    settleForScreenshot();
    GdkWindow* root = gdk_get_default_root_window();
    width = std::min(width, gdk_window_get_width(root));
    height = std::min(height, gdk_window_get_height(root));
    HBITMAP picture = rootPicture(0, 0, width, height);
    if (!picture)
        return false;
    HDC from = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(from, picture);
    BitBlt(target, 0, 0, width, height, from, 0, 0, SRCCOPY);
    SelectObject(from, old);
    DeleteDC(from);
    DeleteObject(picture);
    return true;
}

} // namespace platform::display

HBITMAP platform::captureScreenshot(HWND window, bool withFrame)
{
    if (!g_backend || !IsWindow(window) || !g_backend->pumpsThisThread())
        return nullptr;
    settleForScreenshot();
    if (!backend().find(GetAncestor(window, GA_ROOT)))
        return nullptr;
    RECT rect{};
    if (withFrame) {
        GetWindowRect(window, &rect);
    } else {
        GetClientRect(window, &rect);
        MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&rect), 2);
    }
    int width = rect.right - rect.left, height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0)
        return nullptr;
    return rootPicture(rect.left, rect.top, width, height);
}

bool platform::saveScreenshotPng(HWND window, const std::string& path, bool withFrame)
{
    HBITMAP picture = captureScreenshot(window, withFrame);
    if (!picture)
        return false;
    bool saved = saveBitmapPng(picture, path);
    DeleteObject(picture);
    return saved;
}
