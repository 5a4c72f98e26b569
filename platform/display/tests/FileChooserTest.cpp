// On screen a file dialog is GTK's own chooser; the drawn dialog takes the chosen file
// through its checks and hands back the path.
#include <filesystem>
#include <fstream>

#include "DisplayTestSupport.h"
#include "TestFolder.h"
#include "TestWindow.h"
#include "platform/commdlg.h"

#include <gtk/gtk.h>
#include <algorithm>

using namespace quorvin_test;

namespace {
::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new DisplayEnvironment);
}

TEST(FileChooserTest, AFileChosenInGtksChooserComesBackAsTheDialogsAnswer)
{
    TestFolder folder;
    std::filesystem::create_directories(folder.path() / "data");
    std::ofstream(folder.path() / "data" / "quotes.txt") << "600000\n";
    TestWindow owner;
    createTestWindow(owner, WS_POPUP | WS_VISIBLE, 0, 0, 200, 100);

    char file[1024] = {};
    std::string start = folder.path().string();
    OPENFILENAME request{};
    request.lStructSize = sizeof request;
    request.hwndOwner = owner.handle;
    request.lpstrFilter = "All files\0*.*\0\0";
    request.lpstrFile = file;
    request.nMaxFile = sizeof file;
    request.lpstrInitialDir = start.c_str();
    request.lpstrTitle = "打开行情文件"; // GBK here; the chooser's title is its UTF-8 form
    request.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;

    // The user: once the chooser is up, Ctrl+L; once its location entry has the focus, the
    // relative path; once the entry holds it, Enter. (Typed before the entry is there, the keys
    // reach the file list's search instead.)
    bool typed = false;
    int stage = 0;
    const std::string path = "data/quotes.txt";
    auto focusedEntry = []() -> GtkEntry* {
        GList* windows = gtk_window_list_toplevels();
        GtkEntry* entry = nullptr;
        for (GList* at = windows; at; at = at->next)
            if (GTK_IS_FILE_CHOOSER(at->data) && gtk_widget_get_visible(GTK_WIDGET(at->data)))
                if (GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(at->data)); focus && GTK_IS_ENTRY(focus))
                    entry = GTK_ENTRY(focus);
        g_list_free(windows);
        return entry;
    };
    const std::function<void()> step = [&] {
        if (stage == 0 && xFocusWindowNamed(reinterpret_cast<const char*>(u8"打开行情文件"))) {
            stage = 1;
            xKey("Control_L", true);
            xKey("l", true);
            xKey("l", false);
            xKey("Control_L", false);
        } else if (stage == 1 && focusedEntry()) {
            stage = 2;
            xType(path.c_str());
        } else if (stage == 2) {
            GtkEntry* entry = focusedEntry();
            if (entry && gtk_entry_get_text(entry) == path) {
                stage = 3;
                typed = true;
                xKey("Return", true);
                xKey("Return", false);
            }
        }
    };
    BOOL chosen = FALSE;
    withTimerSteps(step, [&] { chosen = GetOpenFileName(&request); });
    EXPECT_TRUE(typed);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(std::filesystem::path(file).lexically_normal(),
              (folder.path() / "data" / "quotes.txt").lexically_normal());
    DestroyWindow(owner.handle);
}

TEST(FileChooserTest, SeveralFilesChosenInGtksChooserComeBackInTheDialogsForm)
{
    TestFolder folder;
    std::filesystem::create_directories(folder.path() / "data");
    std::ofstream(folder.path() / "data" / "a.txt") << "1\n";
    std::ofstream(folder.path() / "data" / "b.txt") << "2\n";
    TestWindow owner;
    createTestWindow(owner, WS_POPUP | WS_VISIBLE, 0, 0, 200, 100);

    char file[1024] = {};
    std::string start = folder.path().string();
    OPENFILENAME request{};
    request.lStructSize = sizeof request;
    request.hwndOwner = owner.handle;
    request.lpstrFilter = "All files\0*.*\0\0";
    request.lpstrFile = file;
    request.nMaxFile = sizeof file;
    request.lpstrInitialDir = start.c_str();
    request.Flags = OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT | OFN_EXPLORER;

    // The user selects every file of the folder in the chooser's list (as Ctrl+A does) and
    // accepts.
    int stage = 0, ticks = 0;
    bool multiple = false;
    std::string data = (folder.path() / "data").string();
    const std::function<void()> step = [&] {
        GtkFileChooser* chooser = nullptr;
        GList* windows = gtk_window_list_toplevels();
        for (GList* at = windows; at; at = at->next)
            if (GTK_IS_FILE_CHOOSER(at->data) && gtk_widget_get_visible(GTK_WIDGET(at->data)))
                chooser = GTK_FILE_CHOOSER(at->data);
        g_list_free(windows);
        if (!chooser)
            return;
        multiple = gtk_file_chooser_get_select_multiple(chooser);
        if (stage == 0) {
            gtk_file_chooser_set_current_folder(chooser, data.c_str());
            stage = 1;
        } else if (stage == 1) {
            // Ctrl+A in the file list: every row of the multiple-selection list view.
            std::function<void(GtkWidget*)> selectAll = [&](GtkWidget* widget) {
                if (GTK_IS_TREE_VIEW(widget)) {
                    GtkTreeSelection* rows = gtk_tree_view_get_selection(GTK_TREE_VIEW(widget));
                    if (gtk_tree_selection_get_mode(rows) == GTK_SELECTION_MULTIPLE)
                        gtk_tree_selection_select_all(rows);
                }
                if (GTK_IS_CONTAINER(widget)) {
                    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
                    for (GList* at = children; at; at = at->next)
                        selectAll(GTK_WIDGET(at->data));
                    g_list_free(children);
                }
            };
            selectAll(GTK_WIDGET(chooser));
            GSList* names = gtk_file_chooser_get_filenames(chooser);
            guint count = g_slist_length(names);
            g_slist_free_full(names, g_free);
            if (count == 2) {
                stage = 2;
                gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);
            } else if (++ticks > 200) { // a failure guard: the list never filled
                stage = 2;
                gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_CANCEL);
            }
        }
    };
    BOOL chosen = FALSE;
    withTimerSteps(step, [&] { chosen = GetOpenFileName(&request); });
    EXPECT_TRUE(multiple);
    ASSERT_TRUE(chosen);
    // folder \0 a.txt \0 b.txt \0 \0
    std::string folderPart(file);
    EXPECT_EQ(std::filesystem::path(folderPart).lexically_normal(),
              std::filesystem::path(data).lexically_normal());
    const char* next = file + folderPart.size() + 1;
    std::vector<std::string> names;
    while (*next) {
        names.emplace_back(next);
        next += names.back().size() + 1;
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "b.txt"}));
    DestroyWindow(owner.handle);
}
