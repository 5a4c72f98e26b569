// Native children: GTK widgets (web views) over child windows. Each sits in a GtkFixed that
// is the only GTK child of its top-level's GTK window, on a native X window of its own, so
// the X server clips our direct presenting of the top-level's picture around it. Placement,
// visibility, clipping and the focus are brought up to date on every pump of the UI thread.
#include <X11/extensions/shape.h>
#include <gdk/gdkx.h>

#include <algorithm>
#include <vector>

#include "DisplayInternal.h"
#include "platform/display.h"
#include "platform/nativechild.h"

namespace platform::display {
namespace {

struct Hosted {
    HWND child = nullptr;
    GtkWidget* widget = nullptr;
    GtkWidget* toplevel = nullptr; // the GTK window it sits in now, or null
    GdkRectangle placed{-1, -1, -1, -1};
    cairo_region_t* clip = nullptr; // the visible part last set, widget coordinates
    bool shown = false;
    // Painted ahead: while its child window is hidden the widget is shown outside the
    // top-level's area (unseen), until the child window is first shown.
    bool ahead = false;
    bool unseen = false;
    // Held unseen (holdNativeChildUnseen): placed as when painted ahead while the child window
    // is hidden; while it shows, in its place under a cover: an X window of our own in the
    // background colour over the widget's visible part, which GDK does not know of.
    bool held = false;
    unsigned coverRgb = 0;
    ::Window cover = 0;
    bool coverMapped = false;
};

std::vector<Hosted*>& hostedChildren()
{
    static std::vector<Hosted*> all;
    return all;
}

Hosted* hostedOf(HWND child)
{
    for (Hosted* hosted : hostedChildren())
        if (hosted->child == child)
            return hosted;
    return nullptr;
}

Hosted* hostedOfWidget(GtkWidget* widget)
{
    for (Hosted* hosted : hostedChildren())
        if (widget && (hosted->widget == widget || gtk_widget_is_ancestor(widget, hosted->widget)))
            return hosted;
    return nullptr;
}

void makeNative(GtkWidget* widget, gpointer)
{
    if (GdkWindow* window = gtk_widget_get_window(widget))
        gdk_window_ensure_native(window);
}

// GtkFixed gives a child its natural size; ours get exactly their child window's rectangle.
void allocateHosted(GtkWidget* fixed, GdkRectangle*, gpointer)
{
    for (Hosted* hosted : hostedChildren())
        if (hosted->toplevel && gtk_widget_get_parent(hosted->widget) == fixed && (hosted->shown || hosted->unseen)) {
            GdkRectangle area = hosted->placed;
            gtk_widget_size_allocate(hosted->widget, &area);
        }
}

GtkWidget* fixedOf(GtkWidget* toplevel)
{
    GtkWidget* fixed = gtk_bin_get_child(GTK_BIN(toplevel));
    if (!fixed) {
        fixed = gtk_fixed_new();
        g_signal_connect_after(fixed, "size-allocate", G_CALLBACK(allocateHosted), nullptr);
        gtk_container_add(GTK_CONTAINER(toplevel), fixed);
        gtk_widget_show(fixed);
    }
    return fixed;
}

// The X pixel of a colour (0xRRGGBB) in the visual of the top-level's window, opaque.
unsigned long pixelOf(GdkVisual* visual, unsigned rgb)
{
    unsigned long pixel = 0, colours = 0;
    const unsigned parts[3] = {(rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF};
    for (int i = 0; i < 3; ++i) {
        guint32 mask = 0;
        gint shift = 0, precision = 0;
        if (i == 0)
            gdk_visual_get_red_pixel_details(visual, &mask, &shift, &precision);
        else if (i == 1)
            gdk_visual_get_green_pixel_details(visual, &mask, &shift, &precision);
        else
            gdk_visual_get_blue_pixel_details(visual, &mask, &shift, &precision);
        const unsigned value = precision >= 8 ? parts[i] << (precision - 8) : parts[i] >> (8 - precision);
        pixel |= (static_cast<unsigned long>(value) << shift) & mask;
        colours |= mask;
    }
    // A visual with alpha keeps it in the bits no colour has.
    if (gdk_visual_get_depth(visual) == 32)
        pixel |= 0xFFFFFFFFul & ~colours;
    return pixel;
}

// The X shape of a native window of the area's size: the clip (window coordinates), none where
// the clip holds the whole area.
void shapeTo(Display* x, ::Window window, cairo_region_t* clip, const GdkRectangle& area)
{
    cairo_rectangle_int_t all{0, 0, area.width, area.height};
    if (!clip || cairo_region_contains_rectangle(clip, &all) == CAIRO_REGION_OVERLAP_IN) {
        XShapeCombineMask(x, window, ShapeBounding, 0, 0, None, ShapeSet);
        return;
    }
    std::vector<XRectangle> rectangles;
    for (int i = 0; i < cairo_region_num_rectangles(clip); ++i) {
        cairo_rectangle_int_t part;
        cairo_region_get_rectangle(clip, i, &part);
        rectangles.push_back({short(part.x), short(part.y), (unsigned short)(part.width), (unsigned short)(part.height)});
    }
    XShapeCombineRectangles(x, window, ShapeBounding, 0, 0, rectangles.data(), int(rectangles.size()), ShapeSet,
                            Unsorted);
}

// The cover of a widget held while its child window shows, over its visible part (clip, widget
// coordinates). The X server fills it with the background
// colour by itself: nothing the engine draws into the widget beneath reaches the screen, while
// GDK and the engine take the widget as shown in full (with an empty X shape of the widget's own,
// GDK set its shape from its clip again whenever it placed a native child anew, and the page
// before showed until the next placing).
void showCover(Hosted& hosted, const GdkRectangle& area, cairo_region_t* clip)
{
    GdkWindow* top = hosted.toplevel ? gtk_widget_get_window(hosted.toplevel) : nullptr;
    if (!top || !gdk_window_has_native(top))
        return;
    Display* x = GDK_WINDOW_XDISPLAY(top);
    if (!hosted.cover) {
        XSetWindowAttributes attributes{};
        attributes.background_pixel = pixelOf(gdk_window_get_visual(top), hosted.coverRgb);
        attributes.border_pixel = 0;
        hosted.cover = XCreateWindow(x, GDK_WINDOW_XID(top), area.x, area.y, unsigned(std::max(area.width, 1)),
                                     unsigned(std::max(area.height, 1)), 0, CopyFromParent, InputOutput,
                                     CopyFromParent, CWBackPixel | CWBorderPixel, &attributes);
    } else {
        XMoveResizeWindow(x, hosted.cover, area.x, area.y, unsigned(std::max(area.width, 1)),
                          unsigned(std::max(area.height, 1)));
    }
    shapeTo(x, hosted.cover, clip, area);
    // Just above the widget, at every placing (GDK raises a native child it shows): a native
    // child above the widget stays above its cover.
    GdkWindow* native = gtk_widget_get_window(hosted.widget);
    if (native && gdk_window_has_native(native) && gdk_window_get_parent(native) == top) {
        XWindowChanges changes{};
        changes.sibling = GDK_WINDOW_XID(native);
        changes.stack_mode = Above;
        XConfigureWindow(x, hosted.cover, CWSibling | CWStackMode, &changes);
        XMapWindow(x, hosted.cover);
    } else {
        XMapRaised(x, hosted.cover);
    }
    XFlush(x);
    hosted.coverMapped = true;
}

void hideCover(Hosted& hosted)
{
    if (!hosted.cover || !hosted.coverMapped)
        return;
    GdkDisplay* display = gdk_display_get_default();
    gdk_x11_display_error_trap_push(display); // (its top-level's window may have gone first)
    XUnmapWindow(GDK_DISPLAY_XDISPLAY(display), hosted.cover);
    XFlush(GDK_DISPLAY_XDISPLAY(display));
    gdk_x11_display_error_trap_pop_ignored(display);
    hosted.coverMapped = false;
}

void destroyCover(Hosted& hosted)
{
    if (!hosted.cover)
        return;
    GdkDisplay* display = gdk_display_get_default();
    gdk_x11_display_error_trap_push(display); // gone with its top-level's window, if that went first
    XDestroyWindow(GDK_DISPLAY_XDISPLAY(display), hosted.cover);
    XFlush(GDK_DISPLAY_XDISPLAY(display));
    gdk_x11_display_error_trap_pop_ignored(display);
    hosted.cover = 0;
    hosted.coverMapped = false;
}

void takeOut(Hosted& hosted)
{
    destroyCover(hosted); // a child of the top-level's window
    if (!hosted.toplevel)
        return;
    if (GtkWidget* parent = gtk_widget_get_parent(hosted.widget))
        gtk_container_remove(GTK_CONTAINER(parent), hosted.widget);
    hosted.toplevel = nullptr;
    hosted.shown = false;
    hosted.unseen = false;
    hosted.placed = {-1, -1, -1, -1};
}

// A key press the widget let through (the page did not take it) goes to the child window.
gboolean keyNotTaken(GtkWidget* widget, GdkEventKey* event, gpointer)
{
    Hosted* hosted = hostedOfWidget(widget);
    if (!hosted || event->type != GDK_KEY_PRESS)
        return FALSE;
    int key = virtualKeyOf(event->keyval);
    if (!key)
        return FALSE;
    LPARAM lParam = 1 | (LPARAM(event->hardware_keycode & 0xFF) << 16);
    // With Alt held it is a system key (Alt+F4 closes the window), as from our own windows.
    if (event->state & GDK_MOD1_MASK)
        PostMessage(hosted->child, WM_SYSKEYDOWN, WPARAM(key), lParam | (LPARAM(1) << 29));
    else
        PostMessage(hosted->child, WM_KEYDOWN, WPARAM(key), lParam);
    return TRUE;
}

gboolean widgetFocused(GtkWidget* widget, GdkEventFocus*, gpointer)
{
    // A widget shown unseen (painted ahead) is no window the user works in: its hidden child
    // window never takes our focus from it.
    if (Hosted* hosted = hostedOfWidget(widget))
        if (!hosted->unseen && GetFocus() != hosted->child && IsWindow(hosted->child))
            SetFocus(hosted->child);
    return FALSE;
}

// The part of the child's client rectangle that its ancestors' client areas leave visible,
// in top-level window coordinates; false when nothing of it is visible.
bool visiblePart(HWND child, HWND top, RECT& whole, RECT& visible)
{
    RECT client{};
    GetClientRect(child, &client);
    POINT origin{0, 0};
    ClientToScreen(child, &origin);
    RECT topRect{};
    GetWindowRect(top, &topRect);
    whole = {origin.x - topRect.left, origin.y - topRect.top,
             origin.x - topRect.left + client.right, origin.y - topRect.top + client.bottom};
    visible = whole;
    for (HWND parent = GetParent(child); parent && parent != top; parent = GetParent(parent)) {
        RECT area{};
        GetClientRect(parent, &area);
        POINT at{0, 0};
        ClientToScreen(parent, &at);
        RECT inTop{at.x - topRect.left, at.y - topRect.top, at.x - topRect.left + area.right,
                   at.y - topRect.top + area.bottom};
        IntersectRect(&visible, &visible, &inTop);
    }
    RECT topArea{0, 0, topRect.right - topRect.left, topRect.bottom - topRect.top};
    IntersectRect(&visible, &visible, &topArea);
    return !IsRectEmpty(&visible) && !IsRectEmpty(&whole);
}

// The visible part (widget coordinates) less what visible windows above the child, or above
// one of its ancestors below the top-level, cover where that window clips its siblings
// (WS_CLIPSIBLINGS, as every MDI child does): a panel shown over a page hides it there, while
// a window that draws over its siblings keeps its page in front.
cairo_region_t* coveredClip(HWND child, HWND top, const RECT& whole, const RECT& visible)
{
    cairo_rectangle_int_t part{visible.left - whole.left, visible.top - whole.top, visible.right - visible.left,
                               visible.bottom - visible.top};
    cairo_region_t* clip = cairo_region_create_rectangle(&part);
    RECT topRect{};
    GetWindowRect(top, &topRect);
    for (HWND window = child; window && window != top; window = GetParent(window)) {
        if ((GetWindowLong(window, GWL_STYLE) & WS_CLIPSIBLINGS) == 0)
            continue;
        for (HWND above = GetWindow(window, GW_HWNDPREV); above; above = GetWindow(above, GW_HWNDPREV)) {
            if (!IsWindowVisible(above) || (GetWindowLong(above, GWL_STYLE) & WS_CHILD) == 0)
                continue;
            RECT cover{};
            GetWindowRect(above, &cover);
            cairo_rectangle_int_t covered{cover.left - topRect.left - whole.left, cover.top - topRect.top - whole.top,
                                          cover.right - cover.left, cover.bottom - cover.top};
            if (covered.width > 0 && covered.height > 0)
                cairo_region_subtract_rectangle(clip, &covered);
        }
    }
    return clip;
}

void place(Hosted& hosted)
{
    HWND top = GetAncestor(hosted.child, GA_ROOT);
    GtkWidget* toplevel = top ? topLevelWidget(top) : nullptr;
    if (toplevel != hosted.toplevel) {
        takeOut(hosted);
        if (!toplevel)
            return;
        gtk_fixed_put(GTK_FIXED(fixedOf(toplevel)), hosted.widget, 0, 0);
        hosted.toplevel = toplevel;
    }
    RECT whole{}, visible{};
    bool show = IsWindowVisible(hosted.child) && visiblePart(hosted.child, top, whole, visible);
    cairo_region_t* clip = show ? coveredClip(hosted.child, top, whole, visible) : nullptr;
    if (clip && cairo_region_is_empty(clip)) {
        cairo_region_destroy(clip);
        clip = nullptr;
        show = false;
    }
    if (!show)
        hideCover(hosted);
    if (!show && (hosted.held || hosted.ahead) && hosted.toplevel) {
        // Shown at the child window's size where the top-level has no area: the engine makes
        // the page's first picture (its compositing set up, its shaders built), nothing of it is
        // on the screen nor under the pointer, and the child window's first showing has it at
        // hand. (An empty X shape over the top-level does not hold: GDK sets a native child's
        // shape from its clip again whenever another native child comes over it.)
        RECT client{};
        GetClientRect(hosted.child, &client);
        if (client.right > 0 && client.bottom > 0) {
            GdkRectangle area{-client.right - 64, 0, client.right, client.bottom};
            if (!hosted.unseen || area.width != hosted.placed.width || area.height != hosted.placed.height) {
                hosted.placed = area;
                hosted.unseen = true;
                gtk_widget_show(hosted.widget);
                gtk_fixed_move(GTK_FIXED(gtk_widget_get_parent(hosted.widget)), hosted.widget, area.x, area.y);
                gtk_widget_set_size_request(hosted.widget, area.width, area.height);
                if (gtk_widget_get_realized(hosted.widget))
                    gtk_widget_size_allocate(hosted.widget, &area);
            }
        }
        if (hosted.shown) // what the page covered in its place is ours again
            RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_FRAME);
        hosted.shown = false;
        // GDK shapes the widget anew out there: in its place again, its shape is set again.
        if (hosted.clip)
            cairo_region_destroy(hosted.clip);
        hosted.clip = nullptr;
        if (clip)
            cairo_region_destroy(clip);
        return;
    }
    if (show)
        hosted.ahead = false;
    if (!show) {
        if (hosted.unseen) {
            hosted.unseen = false;
            gtk_widget_hide(hosted.widget);
        }
        if (hosted.shown) {
            gtk_widget_hide(hosted.widget);
            // What the page covered, and what the server cleared around its native window,
            // is ours again: the top-level's picture goes up in full.
            RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_FRAME);
        }
        hosted.shown = false;
        return;
    }
    GdkRectangle area{whole.left, whole.top, whole.right - whole.left, whole.bottom - whole.top};
    bool moved = area.x != hosted.placed.x || area.y != hosted.placed.y ||
                 area.width != hosted.placed.width || area.height != hosted.placed.height;
    hosted.placed = area;
    // Held while its child window shows: in its place, drawn by the engine frame by frame, under
    // its cover (set before the widget comes to its place, raised again after).
    if (hosted.held)
        showCover(hosted, area, clip);
    else
        hideCover(hosted);
    if (!hosted.shown) {
        gtk_widget_show(hosted.widget);
        hosted.shown = true;
        hosted.unseen = false;
        moved = true;
    }
    if (moved) {
        if (hosted.shown && hosted.placed.width > 0)
            RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_FRAME);
        gtk_fixed_move(GTK_FIXED(gtk_widget_get_parent(hosted.widget)), hosted.widget, area.x,
                       area.y);
        gtk_widget_set_size_request(hosted.widget, area.width, area.height);
        if (gtk_widget_get_realized(hosted.widget))
            gtk_widget_size_allocate(hosted.widget, &area);
    }
    if (hosted.held)
        showCover(hosted, area, clip);
    // Clipped by an ancestor, or covered by a window above it or above one of its ancestors:
    // the native window's shape keeps only the visible part.
    if (!hosted.clip || !cairo_region_equal(clip, hosted.clip)) {
        if (GdkWindow* window = gtk_widget_get_window(hosted.widget)) {
            // The X shape itself: GDK's own shape of a native child also clips the widget's
            // drawing, and the engine then paints nothing at all.
            if (gdk_window_has_native(window)) {
                shapeTo(GDK_WINDOW_XDISPLAY(window), GDK_WINDOW_XID(window), clip, area);
                // What the covering window shows there is ours to present again.
                RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_FRAME);
            }
        }
        if (hosted.clip)
            cairo_region_destroy(hosted.clip);
        hosted.clip = cairo_region_reference(clip);
    }
    cairo_region_destroy(clip);
}

void drop(Hosted* hosted)
{
    auto& all = hostedChildren();
    all.erase(std::remove(all.begin(), all.end(), hosted), all.end());
    takeOut(*hosted);
    g_signal_handlers_disconnect_by_data(hosted->widget, hosted);
    if (hosted->clip)
        cairo_region_destroy(hosted->clip);
    g_object_unref(hosted->widget);
    delete hosted;
}

} // namespace

void placeNativeChildren()
{
    std::vector<Hosted*> all = hostedChildren();
    for (Hosted* hosted : all) {
        if (!IsWindow(hosted->child)) {
            drop(hosted);
            continue;
        }
        place(*hosted);
        // The focus follows ours: the widget has it exactly while its child window has ours
        // (never while it is unseen).
        if (hosted->toplevel && hosted->unseen) {
            if (gtk_widget_has_focus(hosted->widget) ||
                hostedOfWidget(gtk_window_get_focus(GTK_WINDOW(hosted->toplevel))) == hosted)
                gtk_window_set_focus(GTK_WINDOW(hosted->toplevel), nullptr);
        } else if (hosted->toplevel && hosted->shown) {
            bool ours = GetFocus() == hosted->child;
            bool its = gtk_widget_has_focus(hosted->widget) ||
                       hostedOfWidget(gtk_window_get_focus(GTK_WINDOW(hosted->toplevel))) == hosted;
            if (ours && !its)
                gtk_widget_grab_focus(hosted->widget);
            else if (!ours && its)
                gtk_window_set_focus(GTK_WINDOW(hosted->toplevel), nullptr);
        }
    }
}

bool nativeChildHasKeys(GtkWidget* toplevel)
{
    placeNativeChildren();
    Hosted* hosted = hostedOfWidget(gtk_window_get_focus(GTK_WINDOW(toplevel)));
    return hosted && hosted->toplevel == toplevel && GetFocus() == hosted->child;
}

void releaseNativeChildren(GtkWidget* toplevel)
{
    for (Hosted* hosted : hostedChildren())
        if (hosted->toplevel == toplevel)
            takeOut(*hosted);
}

} // namespace platform::display

bool platform::attachNativeChild(HWND child, GtkWidget* widget)
{
    using namespace platform::display;
    if (!displayStarted() || !widget || !IsWindow(child))
        return false;
    if (hostedOf(child))
        detachNativeChild(child);
    auto* hosted = new Hosted;
    hosted->child = child;
    hosted->widget = GTK_WIDGET(g_object_ref_sink(widget));
    g_signal_connect_after(widget, "realize", G_CALLBACK(makeNative), hosted);
    g_signal_connect_after(widget, "key-press-event", G_CALLBACK(keyNotTaken), hosted);
    g_signal_connect(widget, "focus-in-event", G_CALLBACK(widgetFocused), hosted);
    if (gtk_widget_get_realized(widget))
        makeNative(widget, nullptr);
    hostedChildren().push_back(hosted);
    place(*hosted);
    return true;
}

void platform::detachNativeChild(HWND child)
{
    if (platform::display::Hosted* hosted = platform::display::hostedOf(child))
        platform::display::drop(hosted);
}

void platform::paintNativeChildAhead(HWND child)
{
    if (platform::display::Hosted* hosted = platform::display::hostedOf(child)) {
        hosted->ahead = true;
        platform::display::place(*hosted);
    }
}

void platform::holdNativeChildUnseen(HWND child, bool hold, unsigned backgroundRgb)
{
    if (platform::display::Hosted* hosted = platform::display::hostedOf(child)) {
        if (hosted->held == hold)
            return;
        hosted->held = hold;
        hosted->coverRgb = backgroundRgb & 0xFFFFFFu;
        platform::display::place(*hosted);
    }
}

GtkWidget* platform::nativeChildOf(HWND child)
{
    platform::display::Hosted* hosted = platform::display::hostedOf(child);
    return hosted ? hosted->widget : nullptr;
}
