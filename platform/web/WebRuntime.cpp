// The one web context of the process: its data and cache folder, the page extension folder
// with the service origins it is given, the engine's settings (user agent, no proxy, no
// hardware acceleration, web security on) and the end of its web processes.
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <vector>

#include "WebInternal.h"
#include "platform/commdlg.h"
#include "platform/display.h"
#include "platform/sys/Codepage.h"
#include "platform/winuser.h"

namespace platform::web {
namespace {

struct Runtime {
    WebKitWebContext* context = nullptr;
    WebKitWebsiteDataManager* data = nullptr;
    RuntimeSettings settings;
    std::vector<PageView*> views;
    // A page of nobody's, started with the runtime: its web process is up by the time the
    // first page is asked for, and every page without an opener shares it (a new process
    // took most of a second before the first page of a session showed).
    WebKitWebView* warm = nullptr;
};

Runtime*& runtime()
{
    static Runtime* current = nullptr;
    return current;
}

// Downloads always ask where to save, starting from the engine's suggested name.
gboolean decideDestination(WebKitDownload* download, gchar* suggested, gpointer)
{
    std::string name;
    if (!platform::sys::utf8ToGbk(suggested ? suggested : "", name))
        name.clear();
    char path[4096] = {};
    std::snprintf(path, sizeof path, "%s", name.c_str());
    OPENFILENAME save;
    save.hwndOwner = GetActiveWindow();
    save.lpstrFile = path;
    save.nMaxFile = sizeof path;
    save.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_EXPLORER;
    std::string chosen;
    if (!GetSaveFileName(&save) || !platform::sys::gbkToUtf8(path, chosen) || chosen.empty()) {
        webkit_download_cancel(download);
        return TRUE;
    }
    webkit_download_set_allow_overwrite(download, TRUE);
    if (gchar* uri = g_filename_to_uri(chosen.c_str(), nullptr, nullptr)) {
        webkit_download_set_destination(download, uri);
        g_free(uri);
    }
    return TRUE;
}

void downloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer)
{
    g_signal_connect(download, "decide-destination", G_CALLBACK(decideDestination), nullptr);
}

} // namespace

void log(const std::string& line)
{
    std::fprintf(stderr, "web: %s\n", line.c_str());
}

WebKitWebContext* context()
{
    return runtime() ? runtime()->context : nullptr;
}

WebKitWebView* warmView()
{
    return runtime() ? runtime()->warm : nullptr;
}

void registerView(PageView* view)
{
    if (runtime())
        runtime()->views.push_back(view);
}

void unregisterView(PageView* view)
{
    if (Runtime* current = runtime())
        current->views.erase(std::remove(current->views.begin(), current->views.end(), view),
                             current->views.end());
}

StartResult startRuntime(const RuntimeSettings& settings)
{
    if (runtime())
        return StartResult::AlreadyStarted;
    if (!platform::displayStarted()) {
        log("headless: no web view, pages are not shown");
        return StartResult::Headless;
    }
    auto* current = new Runtime;
    current->settings = settings;
    std::string cache = settings.cacheFolder.empty() ? std::string(g_get_user_cache_dir()) + "/quorvin-web"
                                                     : settings.cacheFolder;
    current->data = webkit_website_data_manager_new("base-cache-directory", cache.c_str(),
                                                    "base-data-directory", cache.c_str(), nullptr);
    webkit_website_data_manager_set_network_proxy_settings(
        current->data, WEBKIT_NETWORK_PROXY_MODE_NO_PROXY, nullptr);
    current->context = webkit_web_context_new_with_website_data_manager(current->data);
    webkit_web_context_set_web_extensions_directory(current->context,
                                                    settings.extensionFolder.c_str());
    std::vector<const char*> origins;
    for (const std::string& origin : settings.serviceOrigins)
        origins.push_back(origin.c_str());
    webkit_web_context_set_web_extensions_initialization_user_data(
        current->context, g_variant_new_strv(origins.data(), gssize(origins.size())));
    g_signal_connect(current->context, "download-started", G_CALLBACK(downloadStarted), nullptr);
    runtime() = current;
    current->warm = WEBKIT_WEB_VIEW(g_object_ref_sink(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context",
                                                                   current->context, nullptr)));
    webkit_web_view_load_uri(current->warm, "about:blank");
    installPageDialogs();
    // A start that works is the caller's to log (standard error is for what went wrong).
    return StartResult::Started;
}

void stopRuntime()
{
    Runtime* current = runtime();
    if (!current)
        return;
    removePageDialogs();
    // Every page goes, and with it its web process.
    std::vector<PageView*> views = current->views;
    for (PageView* view : views)
        if (view->widget())
            webkit_web_view_terminate_web_process(view->widget());
    for (PageView* view : views)
        DestroyWindow(view->window());
    webkit_web_view_terminate_web_process(current->warm);
    g_object_unref(current->warm);
    runtime() = nullptr;
    g_object_unref(current->context);
    g_object_unref(current->data);
    delete current;
}

bool runtimeStarted()
{
    return runtime() != nullptr;
}

RuntimeSettings runtimeSettings()
{
    return runtime() ? runtime()->settings : RuntimeSettings{};
}

std::string programFolder()
{
    char path[4096] = {};
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return {};
    std::string program(path, size_t(length));
    return program.substr(0, program.rfind('/'));
}

int webProcessCount()
{
    int count = 0;
    const pid_t self = getpid();
    DIR* proc = opendir("/proc");
    if (!proc)
        return 0;
    while (dirent* entry = readdir(proc)) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9')
            continue;
        std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
        std::string line;
        std::getline(stat, line);
        size_t open = line.find('('), close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close + 4 > line.size())
            continue;
        std::string name = line.substr(open + 1, close - open - 1);
        char state = 0;
        int parent = 0;
        if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &parent) != 2)
            continue;
        if (parent == self && state != 'Z' && name.rfind("WebKitWebProces", 0) == 0)
            ++count;
    }
    closedir(proc);
    return count;
}

} // namespace platform::web
