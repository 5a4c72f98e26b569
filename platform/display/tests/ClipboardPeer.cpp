// A second GTK client for the clipboard test: "get" prints the desktop clipboard's text,
// "set TEXT" offers TEXT and prints "ready", then serves requests until another client takes
// the clipboard (or 10 seconds pass). "getimage" prints the clipboard picture's size and its
// top-left and bottom-right pixels ("3x2 ff0000 0000ff"); "setimage RRGGBB" offers a 4 x 3
// picture of that colour with a white top-left pixel, like "set".
#include <gtk/gtk.h>

#include "../CheckerPrime.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// Stays null in the two reading modes. The offering modes create it before they claim the
// clipboard, because onCleared and the timeout both use it.
GMainLoop* g_loop = nullptr;

// GTK calls this when the clipboard's contents are replaced or cleared; ending the loop lets main
// return 0.
void onCleared(GtkClipboard*, gpointer)
{
    g_main_loop_quit(g_loop);
}

// Runs once for each request while the loop runs. GTK encodes the pixbuf in the image format that
// the request names.
void offerImage(GtkClipboard*, GtkSelectionData* selection, guint, gpointer picture)
{
    gtk_selection_data_set_pixbuf(selection, static_cast<GdkPixbuf*>(picture));
}

void offer(GtkClipboard*, GtkSelectionData* selection, guint, gpointer text)
{
    // The -1 makes GTK measure the text up to its terminating zero.
    gtk_selection_data_set_text(selection, static_cast<const char*>(text), -1);
}
} // namespace

int main(int argc, char** argv)
{
    // GTK removes its own options from argv, so argc is tested after the call.
    if (!gtk_init_check(&argc, &argv) || argc < 2)
        return 2;
    GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    if (std::strcmp(argv[1], "get") == 0) {
        gchar* text = gtk_clipboard_wait_for_text(clipboard);
        // Without text an empty line is still printed, so a reader waiting for a line end is not
        // left hanging.
        std::printf("%s\n", text ? text : "");
        g_free(text);
        return text ? 0 : 1;
    }
    if (std::strcmp(argv[1], "getimage") == 0) {
        GdkPixbuf* picture = gtk_clipboard_wait_for_image(clipboard);
        if (!picture) {
            std::printf("none\n");
            return 1;
        }
        int width = gdk_pixbuf_get_width(picture), height = gdk_pixbuf_get_height(picture);
        int channels = gdk_pixbuf_get_n_channels(picture), stride = gdk_pixbuf_get_rowstride(picture);
        const guchar* pixels = gdk_pixbuf_read_pixels(picture);
        // Rows may be padded, so the row offset uses the stride: a 3 x 2 picture with 3 channels
        // and a stride of 12 has its last pixel at 12 + 6 = 18.
        const guchar* last = pixels + (height - 1) * stride + (width - 1) * channels;
        std::printf("%dx%d %02x%02x%02x %02x%02x%02x\n", width, height, pixels[0], pixels[1],
                    pixels[2], last[0], last[1], last[2]);
        g_object_unref(picture);
        return 0;
    }
    if (std::strcmp(argv[1], "setimage") == 0 && argc > 2) {
        g_loop = g_main_loop_new(nullptr, FALSE);
        unsigned colour = unsigned(std::strtoul(argv[2], nullptr, 16));
        GdkPixbuf* picture = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 4, 3);
        // The fill value is RGBA: 30a050 becomes 0x30A050FF.
        gdk_pixbuf_fill(picture, (colour << 8) | 0xFF);
        guchar* first = gdk_pixbuf_get_pixels(picture);
        first[0] = first[1] = first[2] = 0xFF;
        GtkTargetList* list = gtk_target_list_new(nullptr, 0);
        gtk_target_list_add_image_targets(list, 0, TRUE);
        int count = 0;
        GtkTargetEntry* targets = gtk_target_table_new_from_list(list, &count);
        gtk_clipboard_set_with_data(clipboard, targets, guint(count), offerImage, onCleared,
                                    picture);
        gtk_target_table_free(targets, count);
        gtk_target_list_unref(list);
        std::printf("ready\n");
        // Output to a pipe is buffered, so without the flush "ready" would not arrive until exit.
        std::fflush(stdout);
        g_timeout_add_seconds(10, [](gpointer) -> gboolean {
            g_main_loop_quit(g_loop);
            return G_SOURCE_REMOVE;
        }, nullptr);
        g_main_loop_run(g_loop);
        return 0;
    }
    if (std::strcmp(argv[1], "set") == 0 && argc > 2) {
        g_loop = g_main_loop_new(nullptr, FALSE);
        static const GtkTargetEntry targets[] = {{const_cast<gchar*>("UTF8_STRING"), 0, 0}};
        // GTK keeps only the pointer to the text; argv lasts as long as the loop needs it.
        gtk_clipboard_set_with_data(clipboard, targets, 1, offer, onCleared, argv[2]);
        std::printf("ready\n");
        std::fflush(stdout);
        g_timeout_add_seconds(10, [](gpointer) -> gboolean {
            g_main_loop_quit(g_loop);
            return G_SOURCE_REMOVE;
        }, nullptr);
        g_main_loop_run(g_loop);
        return 0;
    }
    // An unknown mode, or an offering mode without its argument, ends here.
    return 2;
}
