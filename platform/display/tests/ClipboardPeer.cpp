// A second GTK client for the clipboard test: "get" prints the desktop clipboard's text,
// "set TEXT" offers TEXT and prints "ready", then serves requests until another client takes
// the clipboard (or 10 seconds pass).
#include <gtk/gtk.h>

#include <cstdio>
#include <cstring>

namespace {
GMainLoop* g_loop = nullptr;

void onCleared(GtkClipboard*, gpointer)
{
    g_main_loop_quit(g_loop);
}

void offer(GtkClipboard*, GtkSelectionData* selection, guint, gpointer text)
{
    gtk_selection_data_set_text(selection, static_cast<const char*>(text), -1);
}
} // namespace

int main(int argc, char** argv)
{
    if (!gtk_init_check(&argc, &argv) || argc < 2)
        return 2;
    GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    if (std::strcmp(argv[1], "get") == 0) {
        gchar* text = gtk_clipboard_wait_for_text(clipboard);
        std::printf("%s\n", text ? text : "");
        g_free(text);
        return text ? 0 : 1;
    }
    if (std::strcmp(argv[1], "set") == 0 && argc > 2) {
        g_loop = g_main_loop_new(nullptr, FALSE);
        static const GtkTargetEntry targets[] = {{const_cast<gchar*>("UTF8_STRING"), 0, 0}};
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
    return 2;
}
