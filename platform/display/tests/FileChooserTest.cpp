// On screen a file dialog is GTK's own chooser; the drawn dialog takes the chosen file
// through its checks and hands back the path.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "DisplayTestSupport.h"
#include "TestFolder.h"
#include "TestWindow.h"
#include "platform/commdlg.h"

#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>
#include <algorithm>

using namespace quorvin_test;

namespace {
::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new DisplayEnvironment);

// The shown GTK chooser, or null.
GtkWidget* shownChooser()
{
    GtkWidget* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* at = windows; at; at = at->next)
        if (GTK_IS_FILE_CHOOSER(at->data) && gtk_widget_get_mapped(GTK_WIDGET(at->data)))
            found = GTK_WIDGET(at->data);
    g_list_free(windows);
    return found;
}

// Whether the chooser's accept button (打开, 保存) takes a press: GTK makes it sensitive for a
// typed name a moment after the keys, and Enter before that does nothing.
bool acceptSensitive(GtkWidget* chooser)
{
    GtkWidget* accept = gtk_dialog_get_widget_for_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);
    return accept && gtk_widget_is_sensitive(accept);
}

// The shown GTK message dialog (the question before replacing a file), or null.
GtkWidget* shownQuestion()
{
    GtkWidget* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* at = windows; at; at = at->next)
        if (GTK_IS_MESSAGE_DIALOG(at->data) && gtk_widget_get_mapped(GTK_WIDGET(at->data)))
            found = GTK_WIDGET(at->data);
    g_list_free(windows);
    return found;
}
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
    int stage = 0, ticks = 0;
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
        // The test's own deadline (20 s of the chooser shown): a step that never becomes
        // possible cancels the chooser and fails the case instead of leaving it up.
        if (GtkWidget* chooser = shownChooser(); chooser && stage < 3 && ++ticks > 400) {
            ADD_FAILURE() << "the chooser was still up at stage " << stage;
            stage = 3;
            gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_CANCEL);
            return;
        }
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
            // Enter once the entry holds the path and 打开 has turned sensitive for it: GTK does
            // that a moment after the keys, and Enter before it does nothing.
            GtkEntry* entry = focusedEntry();
            GtkWidget* chooser = shownChooser();
            if (entry && gtk_entry_get_text(entry) == path && chooser && acceptSensitive(chooser)) {
                stage = 3;
                typed = true;
                xKey("Return", true);
                xKey("Return", false);
            }
        }
    };
    BOOL chosen = FALSE;
    withTimerSteps(step, [&] { chosen = GetOpenFileName(&request); });
    // Before the checks: an owner left to the thread's end outlives its test window's state.
    DestroyWindow(owner.handle);
    EXPECT_TRUE(typed);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(std::filesystem::path(file).lexically_normal(),
              (folder.path() / "data" / "quotes.txt").lexically_normal());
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

namespace {

void eachWidget(GtkWidget* widget, const std::function<void(GtkWidget*)>& visit)
{
    visit(widget);
    if (GTK_IS_CONTAINER(widget)) {
        GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
        for (GList* at = children; at; at = at->next)
            eachWidget(GTK_WIDGET(at->data), visit);
        g_list_free(children);
    }
}

// Every label text of the window's mapped widgets (labels and buttons).
std::vector<std::string> shownTexts(GtkWidget* window)
{
    std::vector<std::string> texts;
    eachWidget(window, [&](GtkWidget* widget) {
        if (!gtk_widget_get_mapped(widget))
            return;
        if (GTK_IS_LABEL(widget))
            texts.push_back(gtk_label_get_label(GTK_LABEL(widget)));
    });
    return texts;
}

// The first mapped widget of the window that the test accepts.
GtkWidget* findShown(GtkWidget* window, const std::function<bool(GtkWidget*)>& wanted)
{
    GtkWidget* found = nullptr;
    eachWidget(window, [&](GtkWidget* widget) {
        if (!found && gtk_widget_get_mapped(widget) && wanted(widget))
            found = widget;
    });
    return found;
}

// A real click (XTest) in the middle of a shown widget.
void clickWidget(GtkWidget* widget)
{
    GtkAllocation box;
    gtk_widget_get_allocation(widget, &box);
    int x = 0, y = 0;
    gtk_widget_translate_coordinates(widget, gtk_widget_get_toplevel(widget), box.width / 2,
                                     box.height / 2, &x, &y);
    int left = 0, top = 0;
    gdk_window_get_origin(gtk_widget_get_window(gtk_widget_get_toplevel(widget)), &left, &top);
    xMove(left + x, top + y);
    xButton(1, true);
    xButton(1, false);
}

// The screen into QUORVIN_SCREENSHOTS/<name>.png when that folder is named.
void keepScreen(const std::string& name)
{
    const char* folder = std::getenv("QUORVIN_SCREENSHOTS");
    if (!folder)
        return;
    GdkWindow* root = gdk_get_default_root_window();
    GdkPixbuf* shot = gdk_pixbuf_get_from_window(root, 0, 0, gdk_window_get_width(root),
                                                 gdk_window_get_height(root));
    if (shot) {
        gdk_pixbuf_save(shot, (std::string(folder) + "/" + name + ".png").c_str(), "png", nullptr,
                        nullptr);
        g_object_unref(shot);
    }
}

// Whether one of the texts starts with this one.
bool holds(const std::vector<std::string>& texts, const char* utf8)
{
    return std::any_of(texts.begin(), texts.end(),
                       [&](const std::string& text) { return text.rfind(utf8, 0) == 0; });
}

} // namespace

TEST(FileChooserTest, SavingShowsTheCallersTitleFiltersNameAndFolderOverItsOwnerAndTakesTheChosenFiltersExtension)
{
    TestFolder folder;
    std::ofstream(folder.path() / "a.xls") << "1\n";
    std::ofstream(folder.path() / "b.csv") << "2\n";
    TestWindow owner;
    createTestWindow(owner, WS_POPUP | WS_VISIBLE, 200, 100, 900, 600);

    char file[1024] = "20261229";
    std::string start = folder.path().string();
    OPENFILENAME request{};
    request.hwndOwner = owner.handle;
    request.lpstrFilter = "Excel Table(*.xls)\0*.xls\0Text Table (*.csv)\0*.csv\0\0";
    request.lpstrFile = file;
    request.nMaxFile = sizeof file;
    request.lpstrInitialDir = start.c_str();
    request.lpstrTitle = "导出数据";
    request.lpstrDefExt = "xls";
    request.Flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;

    // What the chooser showed when it came up.
    std::string title, proposed, shownFolder;
    std::vector<std::string> filters, texts;
    std::string firstFilter;
    bool transient = false;
    int centreDx = 9999, centreDy = 9999;
    // The user: the filter box clicked, the next filter taken by keys; the name "b" typed into
    // the name field; Enter; the question before replacing b.csv answered with its button.
    int stage = 0, ticks = 0;
    bool asked = false, askedAgain = false;
    const std::function<void()> step = [&] {
        if (HWND box = FindWindow(nullptr, "确认另存为")) { // our own dialog's second question
            askedAgain = true;
            PostMessage(box, WM_COMMAND, IDNO, 0);
        }
        GtkWidget* chooser = shownChooser();
        if (!chooser)
            return;
        if (++ticks > 400) { // a failure guard: the user's next step never became possible
            if (GtkWidget* question = shownQuestion())
                gtk_dialog_response(GTK_DIALOG(question), GTK_RESPONSE_CANCEL);
            gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_CANCEL);
            return;
        }
        GtkFileChooser* files = GTK_FILE_CHOOSER(chooser);
        if (stage == 0) {
            gchar* current = gtk_file_chooser_get_current_folder(files);
            if (!current)
                return;
            shownFolder = current;
            g_free(current);
            title = gtk_window_get_title(GTK_WINDOW(chooser));
            gchar* name = gtk_file_chooser_get_current_name(files);
            proposed = name ? name : "";
            g_free(name);
            GSList* all = gtk_file_chooser_list_filters(files);
            for (GSList* at = all; at; at = at->next)
                filters.push_back(gtk_file_filter_get_name(GTK_FILE_FILTER(at->data)));
            g_slist_free(all);
            if (GtkFileFilter* chosen = gtk_file_chooser_get_filter(files))
                firstFilter = gtk_file_filter_get_name(chosen);
            texts = shownTexts(chooser);
            transient = gtk_window_get_transient_for(GTK_WINDOW(chooser)) != nullptr;
            GdkRectangle frame{};
            gdk_window_get_frame_extents(gtk_widget_get_window(chooser), &frame);
            RECT place;
            GetWindowRect(owner.handle, &place);
            centreDx = frame.x + frame.width / 2 - (place.left + place.right) / 2;
            centreDy = frame.y + frame.height / 2 - (place.top + place.bottom) / 2;
            keepScreen("file_chooser_save");
            GtkWidget* combo = findShown(chooser, [](GtkWidget* w) { return GTK_IS_COMBO_BOX(w); });
            if (!combo)
                return;
            stage = 1;
            clickWidget(combo);
        } else if (stage == 1) {
            // Once the filter list is open (the combo's pop-up menu is mapped).
            bool open = false;
            GList* windows = gtk_window_list_toplevels();
            for (GList* at = windows; at; at = at->next)
                open |= gtk_window_get_window_type(GTK_WINDOW(at->data)) == GTK_WINDOW_POPUP &&
                        gtk_widget_get_mapped(GTK_WIDGET(at->data));
            g_list_free(windows);
            if (!open)
                return;
            keepScreen("file_chooser_save_filters");
            stage = 2;
            xKey("Down", true);
            xKey("Down", false);
            xKey("Return", true);
            xKey("Return", false);
        } else if (stage == 2) {
            GtkFileFilter* chosen = gtk_file_chooser_get_filter(files);
            if (!chosen || filters.size() < 2 || filters[1] != gtk_file_filter_get_name(chosen))
                return;
            GtkWidget* entry = findShown(chooser, [](GtkWidget* w) {
                return GTK_IS_ENTRY(w) && gtk_editable_get_editable(GTK_EDITABLE(w));
            });
            if (!entry)
                return;
            stage = 3;
            clickWidget(entry);
        } else if (stage == 3) {
            GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(chooser));
            if (!focus || !GTK_IS_ENTRY(focus))
                return;
            stage = 4;
            xKey("Control_L", true);
            xKey("a", true);
            xKey("a", false);
            xKey("Control_L", false);
            xType("b");
        } else if (stage == 4) {
            gchar* name = gtk_file_chooser_get_current_name(files);
            bool typed = name && std::string(name) == "b";
            g_free(name);
            if (!typed || !acceptSensitive(chooser))
                return;
            stage = 5;
            xKey("Return", true);
            xKey("Return", false);
        } else if (stage == 5) {
            GtkWidget* question = shownQuestion();
            if (!question)
                return;
            asked = true;
            keepScreen("file_chooser_replace");
            GtkWidget* replace = findShown(question, [](GtkWidget* w) {
                return GTK_IS_BUTTON(w) && gtk_button_get_label(GTK_BUTTON(w)) &&
                       std::string(gtk_button_get_label(GTK_BUTTON(w))) ==
                           reinterpret_cast<const char*>(u8"替换(_R)");
            });
            if (!replace)
                return;
            stage = 6;
            clickWidget(replace);
        }
    };
    BOOL chosen = FALSE;
    withTimerSteps(step, [&] { chosen = GetSaveFileName(&request); });
    EXPECT_EQ(title, reinterpret_cast<const char*>(u8"导出数据"));
    EXPECT_EQ(proposed, "20261229");
    EXPECT_EQ(std::filesystem::path(shownFolder), folder.path());
    EXPECT_EQ(filters, (std::vector<std::string>{"Excel Table(*.xls)", "Text Table (*.csv)"}));
    EXPECT_EQ(firstFilter, "Excel Table(*.xls)");
    EXPECT_TRUE(transient);
    // (The X window carries GTK's own resize border around the drawn frame.)
    EXPECT_LE(std::abs(centreDx), 8) << "centred across on the owner";
    EXPECT_LE(std::abs(centreDy), 8) << "centred down on the owner";
    // GTK's own labels in Chinese (the name field's and the sidebar's).
    EXPECT_TRUE(holds(texts, reinterpret_cast<const char*>(u8"名称(_N)"))) << ::testing::PrintToString(texts);
    EXPECT_TRUE(holds(texts, reinterpret_cast<const char*>(u8"其他位置"))) << ::testing::PrintToString(texts);
    EXPECT_FALSE(holds(texts, "_Name"));
    EXPECT_TRUE(asked) << "b.csv exists: the chooser asks before replacing it";
    EXPECT_FALSE(askedAgain) << "and the drawn dialog does not ask again";
    ASSERT_TRUE(chosen);
    EXPECT_EQ(std::filesystem::path(file), folder.path() / "b.csv")
        << "the chosen filter's extension, not the default one";
    EXPECT_EQ(request.nFilterIndex, 2u);
    DestroyWindow(owner.handle);
}

TEST(FileChooserTest, OpeningWithoutAFolderShowsTheDocumentsFolderNeverTheProgramsOwn)
{
    TestFolder folder;
    std::error_code error;
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    TestWindow owner;
    createTestWindow(owner, WS_POPUP | WS_VISIBLE, 100, 100, 900, 640);
    char file[1024] = {};
    OPENFILENAME request{};
    request.hwndOwner = owner.handle;
    request.lpstrFilter = "公式文件(*.xml)\0*.xml\0所有文件 (*.*)\0*.*\0\0";
    request.nFilterIndex = 2;
    request.lpstrFile = file;
    request.nMaxFile = sizeof file;
    request.lpstrTitle = "导入公式";
    request.Flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST;
    std::string title, shownFolder, firstFilter;
    std::vector<std::string> texts;
    int ticks = 0;
    const std::function<void()> step = [&] {
        GtkWidget* chooser = shownChooser();
        if (!chooser)
            return;
        if (++ticks > 400) { // the test's own deadline: the Escape never closed the chooser
            ADD_FAILURE() << "the chooser was still up 20 s after it was shown";
            gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_CANCEL);
            return;
        }
        if (!shownFolder.empty())
            return;
        gchar* current = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(chooser));
        if (!current)
            return;
        shownFolder = current;
        g_free(current);
        title = gtk_window_get_title(GTK_WINDOW(chooser));
        if (GtkFileFilter* chosen = gtk_file_chooser_get_filter(GTK_FILE_CHOOSER(chooser)))
            firstFilter = gtk_file_filter_get_name(chosen);
        texts = shownTexts(chooser);
        keepScreen("file_chooser_open");
        xKey("Escape", true);
        xKey("Escape", false);
    };
    // What the chooser writes to standard error meanwhile (GTK's settings warn there when they
    // look for a session bus that this X server has not).
    const std::filesystem::path errors = folder.path() / "stderr.txt";
    std::fflush(stderr);
    const int kept = dup(2);
    const int into = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(into, 2);
    close(into);
    BOOL chosen = TRUE;
    withTimerSteps(step, [&] { chosen = GetOpenFileName(&request); });
    std::fflush(stderr);
    dup2(kept, 2);
    close(kept);
    std::ifstream written(errors);
    const std::string said((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    EXPECT_EQ(said.find("dconf"), std::string::npos) << said;
    EXPECT_EQ(said.find("dbus"), std::string::npos) << said;
    std::filesystem::current_path(before);
    EXPECT_FALSE(chosen) << "Escape cancels";
    EXPECT_EQ(title, reinterpret_cast<const char*>(u8"导入公式"));
    EXPECT_EQ(firstFilter, reinterpret_cast<const char*>(u8"所有文件 (*.*)")) << "the caller's filter index";
    ASSERT_FALSE(shownFolder.empty());
    EXPECT_NE(std::filesystem::path(shownFolder), folder.path()) << "not the program's current folder";
    const std::string home = g_get_home_dir();
    EXPECT_EQ(shownFolder.compare(0, home.size(), home), 0) << shownFolder << " lies in " << home;
    EXPECT_TRUE(holds(texts, reinterpret_cast<const char*>(u8"其他位置"))) << ::testing::PrintToString(texts);
    DestroyWindow(owner.handle);
}

namespace {

// The shown GTK dialog of this type, or null.
GtkWidget* shownDialogOfType(GType type)
{
    GtkWidget* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* at = windows; at; at = at->next)
        if (G_TYPE_CHECK_INSTANCE_TYPE(at->data, type) && gtk_widget_get_mapped(GTK_WIDGET(at->data)))
            found = GTK_WIDGET(at->data);
    g_list_free(windows);
    return found;
}

// Every text of the window's mapped widgets and of its notebooks' tabs.
std::vector<std::string> allTexts(GtkWidget* window)
{
    std::vector<std::string> texts = shownTexts(window);
    eachWidget(window, [&](GtkWidget* widget) {
        if (!GTK_IS_NOTEBOOK(widget) || !gtk_widget_get_mapped(widget))
            return;
        GtkNotebook* book = GTK_NOTEBOOK(widget);
        for (int i = 0; i < gtk_notebook_get_n_pages(book); ++i)
            if (const char* tab = gtk_notebook_get_tab_label_text(book, gtk_notebook_get_nth_page(book, i)))
                texts.push_back(tab);
    });
    return texts;
}

GtkWidget* shownButtonLabelled(GtkWidget* window, const char* utf8)
{
    return findShown(window, [&](GtkWidget* w) {
        return GTK_IS_BUTTON(w) && gtk_button_get_label(GTK_BUTTON(w)) &&
               std::string(gtk_button_get_label(GTK_BUTTON(w))) == utf8;
    });
}

// Where a GTK window's middle stands from the middle of one of ours (frame to frame).
void centreOffset(GtkWidget* window, HWND owner, int& dx, int& dy)
{
    GdkRectangle frame{};
    gdk_window_get_frame_extents(gtk_widget_get_window(window), &frame);
    RECT place;
    GetWindowRect(owner, &place);
    dx = frame.x + frame.width / 2 - (place.left + place.right) / 2;
    dy = frame.y + frame.height / 2 - (place.top + place.bottom) / 2;
}

// A printer DC with one page drawn, its job started without an output file (GTK's print
// dialog comes at its end).
HDC startedPrintJob()
{
    PRINTDLG print{};
    print.Flags = PD_RETURNDEFAULT | PD_RETURNDC;
    if (!PrintDlg(&print) || !print.hDC)
        return nullptr;
    DOCINFO info{};
    info.lpszDocName = "行情报表";
    if (StartDoc(print.hDC, &info) <= 0 || StartPage(print.hDC) <= 0)
        return nullptr;
    RECT box{100, 100, 400, 300};
    HBRUSH red = CreateSolidBrush(RGB(220, 0, 0));
    FillRect(print.hDC, &box, red);
    DeleteObject(red);
    EndPage(print.hDC);
    return print.hDC;
}

} // namespace

TEST(FileChooserTest, ThePrintDialogSpeaksChineseOverTheActiveWindowAndPrintsToTheChosenFile)
{
    // GTK's print to file writes into the documents folder (the current one without it): both
    // are the test's own.
    TestFolder folder;
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    const std::string savedConfigHome = configHome ? configHome : "";
    std::ofstream(folder.path() / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"" << folder.path().string() << "\"\n";
    setenv("XDG_CONFIG_HOME", folder.path().c_str(), 1);
    g_reload_user_special_dirs_cache();
    TestWindow owner;
    createTestWindow(owner, WS_POPUP | WS_VISIBLE, 200, 100, 900, 600);
    SetActiveWindow(owner.handle);
    HDC printer = startedPrintJob();
    ASSERT_NE(printer, nullptr);
    std::string title;
    std::vector<std::string> texts;
    bool transient = false, previewShown = true;
    int centreDx = 9999, centreDy = 9999, stage = 0, ticks = 0;
    // The user: the print-to-file printer clicked in the list, then 打印(_P).
    const std::function<void()> step = [&] {
        GtkWidget* dialog = shownDialogOfType(GTK_TYPE_PRINT_UNIX_DIALOG);
        if (!dialog)
            return;
        if (++ticks > 400) { // a failure guard: the user's next step never became possible
            gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
            return;
        }
        GtkWidget* printers = findShown(dialog, [](GtkWidget* w) { return GTK_IS_TREE_VIEW(w); });
        GtkTreeModel* model = printers ? gtk_tree_view_get_model(GTK_TREE_VIEW(printers)) : nullptr;
        GtkTreeIter first;
        if (stage == 0 && model && gtk_tree_model_get_iter_first(model, &first)) {
            title = gtk_window_get_title(GTK_WINDOW(dialog));
            texts = allTexts(dialog);
            transient = gtk_window_get_transient_for(GTK_WINDOW(dialog)) != nullptr;
            GtkWidget* preview = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), GTK_RESPONSE_APPLY);
            previewShown = preview && gtk_widget_get_visible(preview);
            centreOffset(dialog, owner.handle, centreDx, centreDy);
            keepScreen("print_dialog");
            GdkRectangle row{};
            GtkTreePath* path = gtk_tree_model_get_path(model, &first);
            gtk_tree_view_get_cell_area(GTK_TREE_VIEW(printers), path, nullptr, &row);
            gtk_tree_path_free(path);
            int x = 0, y = 0;
            gtk_tree_view_convert_bin_window_to_widget_coords(GTK_TREE_VIEW(printers), 40, row.y + row.height / 2, &x, &y);
            int rootX = 0, rootY = 0;
            gtk_widget_translate_coordinates(printers, dialog, x, y, &rootX, &rootY);
            int left = 0, top = 0;
            gdk_window_get_origin(gtk_widget_get_window(dialog), &left, &top);
            xMove(left + rootX, top + rootY);
            xButton(1, true);
            xButton(1, false);
            stage = 1;
        } else if (stage == 1) {
            GtkWidget* print = shownButtonLabelled(dialog, reinterpret_cast<const char*>(u8"打印(_P)"));
            if (!print || !gtk_widget_is_sensitive(print))
                return;
            keepScreen("print_dialog_to_file");
            stage = 2;
            clickWidget(print);
        }
    };
    int printed = -1;
    withTimerSteps(step, [&] { printed = EndDoc(printer); });
    DeleteDC(printer);
    std::filesystem::current_path(before);
    if (configHome)
        setenv("XDG_CONFIG_HOME", savedConfigHome.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    g_reload_user_special_dirs_cache();
    EXPECT_EQ(title, reinterpret_cast<const char*>(u8"打印"));
    // GTK's own labels in Chinese: the tabs, the range and copies.
    for (const char8_t* text : {u8"常规", u8"页面设置", u8"范围", u8"副本"})
        EXPECT_TRUE(holds(texts, reinterpret_cast<const char*>(text))) << reinterpret_cast<const char*>(text) << ::testing::PrintToString(texts);
    EXPECT_FALSE(holds(texts, "General"));
    EXPECT_TRUE(transient);
    EXPECT_FALSE(previewShown) << "GTK's preview starts a viewer of the desktop; the client has its own";
    EXPECT_LE(std::abs(centreDx), 8) << "centred across on the active window";
    EXPECT_LE(std::abs(centreDy), 8) << "centred down on the active window";
    EXPECT_EQ(printed, 1);
    std::string pdf;
    for (const auto& file : std::filesystem::directory_iterator(folder.path()))
        if (file.path().extension() == ".pdf") {
            std::ifstream in(file.path(), std::ios::binary);
            pdf.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    EXPECT_NE(pdf.find("/Count 1"), std::string::npos) << "one page printed to the chosen file";
    DestroyWindow(owner.handle);
}

TEST(FileChooserTest, TheProgramEndingWhileThePrintDialogIsUpClosesItAndEndsTheJob)
{
    TestWindow owner;
    createTestWindow(owner, WS_POPUP | WS_VISIBLE, 200, 100, 900, 600);
    HDC printer = startedPrintJob();
    ASSERT_NE(printer, nullptr);
    // The program quits once the dialog is up (its main window closed meanwhile).
    bool quit = false;
    const std::function<void()> step = [&] {
        if (!quit && shownDialogOfType(GTK_TYPE_PRINT_UNIX_DIALOG)) {
            quit = true;
            PostQuitMessage(7);
        }
    };
    // A failure guard only: a dialog still up long after the quit is answered for the user.
    bool guardAnswered = false;
    guint guard = g_timeout_add_seconds(8, [](gpointer data) -> gboolean {
        if (GtkWidget* dialog = shownDialogOfType(GTK_TYPE_PRINT_UNIX_DIALOG)) {
            *static_cast<bool*>(data) = true;
            gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
        }
        return G_SOURCE_CONTINUE;
    }, &guardAnswered);
    int printed = -1;
    withTimerSteps(step, [&] { printed = EndDoc(printer); });
    g_source_remove(guard);
    DeleteDC(printer);
    EXPECT_TRUE(quit);
    EXPECT_FALSE(guardAnswered) << "the dialog stayed up after the program's quit";
    EXPECT_EQ(printed, 0);
    EXPECT_EQ(shownDialogOfType(GTK_TYPE_PRINT_UNIX_DIALOG), nullptr);
    // The quit is kept for the program's own loop, after what was posted before it (the pointer
    // coming back onto the owner when the dialog goes is a move).
    MSG message{};
    bool quitKept = false;
    while (!quitKept && PeekMessage(&message, nullptr, 0, 0, PM_REMOVE))
        quitKept = message.message == WM_QUIT;
    EXPECT_TRUE(quitKept);
    EXPECT_EQ(message.wParam, 7u);
    DestroyWindow(owner.handle);
}

TEST(FileChooserTest, ThePrintSetUpIsGtksPageSetUpOverItsOwnerAndItsPaperHoldsForTheNextPages)
{
    const platform::PageSettings kept = platform::currentPageSettings();
    TestWindow owner;
    createTestWindow(owner, WS_POPUP | WS_VISIBLE, 200, 100, 900, 600);
    std::string title;
    std::vector<std::string> texts;
    bool transient = false;
    int centreDx = 9999, centreDy = 9999, stage = 0, ticks = 0;
    // The user: 横向 chosen, then 应用(_A).
    const std::function<void()> step = [&] {
        GtkWidget* dialog = shownDialogOfType(GTK_TYPE_PAGE_SETUP_UNIX_DIALOG);
        if (!dialog)
            return;
        if (++ticks > 400) {
            gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
            return;
        }
        if (stage == 0) {
            title = gtk_window_get_title(GTK_WINDOW(dialog));
            texts = allTexts(dialog);
            transient = gtk_window_get_transient_for(GTK_WINDOW(dialog)) != nullptr;
            centreOffset(dialog, owner.handle, centreDx, centreDy);
            keepScreen("page_setup");
            GtkWidget* landscape = findShown(dialog, [](GtkWidget* w) {
                if (!GTK_IS_RADIO_BUTTON(w))
                    return false;
                bool named = false;
                eachWidget(w, [&](GtkWidget* inner) {
                    named |= GTK_IS_LABEL(inner) &&
                             std::string(gtk_label_get_label(GTK_LABEL(inner))).rfind(reinterpret_cast<const char*>(u8"横向"), 0) == 0;
                });
                return named;
            });
            if (!landscape)
                return;
            stage = 1;
            clickWidget(landscape);
        } else if (stage == 1) {
            GtkWidget* landscape = findShown(dialog, [](GtkWidget* w) {
                return GTK_IS_RADIO_BUTTON(w) && gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(w));
            });
            (void)landscape;
            GtkWidget* apply = shownButtonLabelled(dialog, reinterpret_cast<const char*>(u8"应用(_A)"));
            if (!apply)
                return;
            stage = 2;
            clickWidget(apply);
        }
    };
    PRINTDLG setup{};
    setup.hwndOwner = owner.handle;
    setup.Flags = PD_PRINTSETUP;
    BOOL chosen = FALSE;
    withTimerSteps(step, [&] { chosen = PrintDlg(&setup); });
    EXPECT_EQ(title, reinterpret_cast<const char*>(u8"打印设置"));
    for (const char8_t* text : {u8"纸张大小", u8"方向"})
        EXPECT_TRUE(holds(texts, reinterpret_cast<const char*>(text))) << reinterpret_cast<const char*>(text) << ::testing::PrintToString(texts);
    EXPECT_FALSE(holds(texts, "Paper size"));
    EXPECT_TRUE(transient);
    EXPECT_LE(std::abs(centreDx), 8) << "centred across on the owner";
    EXPECT_LE(std::abs(centreDy), 8) << "centred down on the owner";
    ASSERT_TRUE(chosen);
    EXPECT_TRUE(platform::currentPageSettings().landscape);
    // The next job's page: A4 lying, 1123 x 794 dots.
    PRINTDLG print{};
    print.Flags = PD_RETURNDEFAULT | PD_RETURNDC;
    ASSERT_TRUE(PrintDlg(&print));
    BITMAP page{};
    GetObject(GetCurrentObject(print.hDC, OBJ_BITMAP), sizeof page, &page);
    EXPECT_EQ(page.bmWidth, 1123);
    EXPECT_EQ(page.bmHeight, 794);
    DeleteDC(print.hDC);
    platform::setPageSettings(kept);
    DestroyWindow(owner.handle);
}

// GTK's print dialog and page set-up are modal over our windows while they are up; once the
// user has closed one (Escape), the next click on one of ours reaches it, the first time.
TEST(FileChooserTest, AClickOnOurWindowAfterGtksPrintDialogOrPageSetUpIsClosedArrivesAtOnce)
{
    struct Case {
        const char8_t* title; // the dialog's, as the user sees it
        GType type;
        std::function<void(HWND owner)> run; // shows the dialog and returns once it is closed
    };
    const std::vector<Case> cases = {
        {u8"打印", GTK_TYPE_PRINT_UNIX_DIALOG,
         [](HWND) {
             HDC printer = startedPrintJob();
             ASSERT_NE(printer, nullptr);
             EXPECT_EQ(EndDoc(printer), 0) << "closed, not printed";
             DeleteDC(printer);
         }},
        {u8"打印设置", GTK_TYPE_PAGE_SETUP_UNIX_DIALOG,
         [](HWND owner) {
             PRINTDLG setup{};
             setup.hwndOwner = owner;
             setup.Flags = PD_PRINTSETUP;
             EXPECT_FALSE(PrintDlg(&setup)) << "closed, not chosen";
         }},
    };
    for (const Case& dialogCase : cases) {
        const std::string title = reinterpret_cast<const char*>(dialogCase.title);
        SCOPED_TRACE(title);
        TestWindow owner;
        createTestWindow(owner, WS_POPUP | WS_VISIBLE, 200, 100, 900, 600);
        SetActiveWindow(owner.handle);
        int ticks = 0;
        bool escaped = false;
        const std::function<void()> step = [&] {
            GtkWidget* dialog = shownDialogOfType(dialogCase.type);
            if (!dialog)
                return;
            if (++ticks > 400) { // a failure guard: the Escape never became possible
                gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
                return;
            }
            // The user: the keyboard on the dialog, then Escape.
            if (!escaped && xFocusWindowNamed(title)) {
                escaped = true;
                xKey("Escape", true);
                xKey("Escape", false);
            }
        };
        withTimerSteps(step, [&] { dialogCase.run(owner.handle); });
        EXPECT_TRUE(escaped);
        EXPECT_LE(ticks, 400) << "the dialog was answered by the guard, not by Escape";
        ASSERT_EQ(shownDialogOfType(dialogCase.type), nullptr);
        // Gone from the screen too, as the user sees it before clicking.
        int x = 0, y = 0, width = 0, height = 0;
        ASSERT_TRUE(runUntil([&] { return xWindowsNamed(title, x, y, width, height) == 0; }));
        // The user clicks into our window: its press and release come, and nothing holds the
        // pointer.
        {
            std::lock_guard guard(owner.lock);
            owner.log.clear();
        }
        xMove(500, 400);
        xButton(1, true);
        xButton(1, false);
        const auto clicks = [&] { return owner.messages(WM_LBUTTONDOWN, WM_LBUTTONUP); };
        EXPECT_TRUE(runUntil([&] { return clicks().size() >= 2; }))
            << "the click after the dialog was lost: " << ::testing::PrintToString(clicks());
        EXPECT_EQ(clicks(), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
        EXPECT_EQ(GetCapture(), nullptr);
        DestroyWindow(owner.handle);
    }
}

TEST(FileChooserTest, APathTypedKeyByKeyThroughABigFolderArrivesWholeAndIsTheAnswer)
{
    // GTK's name field completes names as they are typed: through a folder of thousands of
    // entries each key must still reach the field, and Enter take the typed path.
    TestFolder folder;
    std::filesystem::create_directories(folder.path() / "big");
    for (int i = 0; i < 5000; ++i)
        std::ofstream(folder.path() / "big" / ("quote-" + std::to_string(i) + ".csv"));
    TestWindow owner;
    createTestWindow(owner, WS_POPUP | WS_VISIBLE, 200, 100, 900, 600);

    char file[1024] = "Mx";
    OPENFILENAME request{};
    request.hwndOwner = owner.handle;
    request.lpstrFilter = "Text Files(*.txt)\0*.txt\0CSV Files(*.csv)\0*.csv\0\0";
    request.lpstrFile = file;
    request.nMaxFile = sizeof file;
    request.lpstrTitle = "导出文件";
    request.Flags = OFN_HIDEREADONLY;

    // The user: the proposed name selected and wiped; then the path a key at a time, each
    // once the one before shows in the field ("quote-1" is the start of a thousand names);
    // Enter once the whole path is there.
    const std::string path = (folder.path() / "big" / "quote-12x.csv").string();
    int stage = 0, ticks = 0;
    size_t typed = 0;
    const std::function<void()> step = [&] {
        GtkWidget* chooser = shownChooser();
        if (!chooser)
            return;
        if (++ticks > 600) { // a failure guard: the typed keys never all arrived
            gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_CANCEL);
            return;
        }
        GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(chooser));
        GtkEntry* entry = focus && GTK_IS_ENTRY(focus) ? GTK_ENTRY(focus) : nullptr;
        if (!entry)
            return;
        const std::string text = gtk_entry_get_text(entry);
        if (stage == 0 && xFocusWindowNamed(reinterpret_cast<const char*>(u8"导出文件"))) {
            stage = 1;
            xKey("Control_L", true);
            xKey("a", true);
            xKey("a", false);
            xKey("Control_L", false);
            xKey("BackSpace", true);
            xKey("BackSpace", false);
        } else if (stage == 1 && text.empty()) {
            stage = 2;
        } else if (stage == 2 && typed < path.size()) {
            // The next key once the field starts with the keys typed so far (a completion may
            // follow them); a key lost or out of order stops the typing.
            if (text.compare(0, typed, path, 0, typed) != 0)
                return;
            xType(path.substr(typed, 1));
            ++typed;
        } else if (stage == 2 && text == path && acceptSensitive(chooser)) {
            // (保存 turns sensitive for the typed name a moment after its last key: Enter before
            // that activates nothing, and a busy run once left the chooser open so.)
            stage = 3;
            xKey("Return", true);
            xKey("Return", false);
        }
    };
    BOOL chosen = FALSE;
    withTimerSteps(step, [&] { chosen = GetSaveFileName(&request); });
    EXPECT_EQ(typed, path.size()) << "a typed key never showed in the field";
    EXPECT_EQ(stage, 3) << "the whole path never showed in the field";
    ASSERT_TRUE(chosen);
    EXPECT_EQ(std::filesystem::path(file), folder.path() / "big" / "quote-12x.csv");
    DestroyWindow(owner.handle);
}
