// The plug-in entry of Indicalc: the formula manager service and the frame and menu hooks.
#include <cstring>
#include <string>
#include <exception>
#include <mutex>

#include <thread>

#include "../calc/CalcEnvironment.h"
#include "../calc/WindowHelpers.h"
#include "../calc/WndMsgCore.h"
#include "../dialogs/FormulaDialogs.h"
#include "../editor/MxRichEdit.h"
#include "../language/FormulaLog.h"
#include "../service/FormulaCore.h"
#include "modhost/PluginEntry.h"
#include "skin/VeneerApi.h"
#include "util/AppFolder.h"

extern "C" {
__attribute__((weak)) int Veneer_LoadSkinResourceFromFolder(const char* folder);
__attribute__((weak)) int UnstallVeneer();
}

namespace {

std::mutex g_coreLock;
formula::CFormulaCore* g_core = nullptr;
// The formula dialogs the service opens; they live as long as the service.
formula::CFormulaDialogs* g_dialogs = nullptr;

// The plug-in's application object: skins the formula dialogs while the plug-in is loaded and
// deletes the formula service when it is unloaded. (The rich edit of the formula editor needs
// no start-up of its own on this platform.)
class CIndicalcApp {
public:
    CIndicalcApp() { InitInstance(); }
    ~CIndicalcApp() { ExitInstance(); }
    int InitInstance()
    {
        if (Veneer_LoadSkinResourceFromFolder != nullptr) {
            const std::string folder = GetAppDir() + "skin/ZelSkins";
            Veneer_LoadSkinResourceFromFolder(folder.c_str());
        }
        return 1;
    }
    int ExitInstance()
    {
        if (UnstallVeneer != nullptr)
            UnstallVeneer();
        std::lock_guard<std::mutex> lock(g_coreLock);
        delete g_core;
        g_core = nullptr;
        delete g_dialogs;
        g_dialogs = nullptr;
        return 0;
    }
};

CIndicalcApp theApp;

} // namespace

QUORVIN_PLUGIN_EXPORT int InitEntity()
{
    MXLOG_ENTRY(formula::FormulaLogger(), "");
    // The plug-in manager loads plug-ins on the user-interface thread.
    formula::SetUiThread(std::this_thread::get_id());
    // The formula text editor's window class, which the formula dialogs create by name.
    if (!formula::RegisterFormulaEditorClass())
        MXLOG_ERROR(formula::FormulaLogger(), "the formula editor class \"MxRichEdit\" could not be registered");
    return 1;
}

QUORVIN_PLUGIN_EXPORT int UninitEntity()
{
    MXLOG_ENTRY(formula::FormulaLogger(), "");
    try {
        std::lock_guard<std::mutex> lock(g_coreLock);
        delete g_core;
        g_core = nullptr;
        delete g_dialogs;
        g_dialogs = nullptr;
    } catch (const std::exception& error) {
        MXLOG_ERROR(formula::FormulaLogger(), "releasing the formula manager failed: %s",
                    error.what());
    }
    return 1;
}

QUORVIN_PLUGIN_EXPORT void* GetServiceObject(const char* name, void*)
{
    try {
        if (!name || std::strcmp(name, formula::kIndicalcMngObjectName) != 0)
            return nullptr;
        std::lock_guard<std::mutex> lock(g_coreLock);
        if (!g_core) {
            const std::string settings = GetSpecialFolder(FOLDER_KWOSETTING);
            g_core = new formula::CFormulaCore(settings);
            g_core->OpenFormulaStore(settings);
            g_dialogs = new formula::CFormulaDialogs(*g_core);
            g_core->SetDialogs(g_dialogs);
        }
        // The change window belongs to the user-interface thread (its messages are handled
        // there): it is made by the first request on that thread.
        if (!g_core->GetChangeWindow() && (formula::OnUiThread() || !formula::UiThreadKnown()))
            g_core->CreateChangeWindow();
        return static_cast<formula::IIndicalcMng*>(g_core);
    } catch (const std::exception& error) {
        MXLOG_ERROR(formula::FormulaLogger(), "creating the formula manager failed: %s",
                    error.what());
        return nullptr;
    }
}

QUORVIN_PLUGIN_EXPORT int OnFrameNotify(int code)
{
    const std::string detail = std::to_string(code);
    MXLOG_ENTRY(formula::FormulaLogger(), detail.c_str());
    try {
        std::lock_guard<std::mutex> lock(g_coreLock);
        if (code == modhost::kFrameClosing && g_core)
            g_core->ReleaseAtFrameClose();
    } catch (const std::exception& error) {
        MXLOG_ERROR(formula::FormulaLogger(), "frame notification %d failed: %s", code,
                    error.what());
    }
    return 1;
}

QUORVIN_PLUGIN_EXPORT void OnMenuMessage(const char* command, const char*)
{
    try {
        // The menu band hands the command without its module ("VavevevOveager"); the whole
        // action is taken as well.
        const char* bare = std::strchr(formula::kFormulaManagerMenuCommand, '.') + 1;
        if (!command || (std::strcmp(command, formula::kFormulaManagerMenuCommand) != 0 &&
                         std::strcmp(command, bare) != 0))
            return;
        // The manager runs modally: the lock is not held meanwhile, so the frame's close (its
        // notification takes the lock on this thread) ends the dialog instead of waiting on it.
        formula::CFormulaCore* core = nullptr;
        {
            std::lock_guard<std::mutex> lock(g_coreLock);
            core = g_core;
        }
        if (core)
            core->OpenVavevevOveager(nullptr);
    } catch (const std::exception& error) {
        MXLOG_ERROR(formula::FormulaLogger(), "menu command %s failed: %s", command, error.what());
    }
}

// The application object's pre-translation: messages of the plug-in's own windows (the hidden
// change window, formula dialogs) go to their PreTranslateMessage; other modules' windows are
// left to their owners.
QUORVIN_PLUGIN_EXPORT int DLLPreTranslateMsg(MSG* message)
{
    try {
        return formula::PreTranslatePluginMessage(message);
    } catch (const std::exception& error) {
        MXLOG_ERROR(formula::FormulaLogger(), "pre-translating a message failed: %s", error.what());
        return 0;
    }
}
