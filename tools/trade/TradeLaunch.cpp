/*
 * Decides whether a trading programme may start, and starts it. launchTradeClient goes by where
 * the path lies: outside the program folder it must match a chosen, listed or shortcut-found
 * programme; inside, the name is looked up in the list, and the programme either matches its
 * record or is installed again first. Both ways end in startProgramme, which puts wine in front of
 * a Windows programme. System access comes in through TradeLaunchServices, which client() fills
 * for the running client.
 */
#include "trade/TradeLaunch.h"

#include "trade/ProgramShortcuts.h"
#include "trade/TradeRepairDlg.h"

#include <strings.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "SundryServices.h"
#include "WindowHost.h"
#include "common/FilePath.h"
#include "common/LinkageParam.h"
#include "config/IMiscellanyCfg.h"
#include "config/IMxInterfaceMng.h"
#include "config/IPyjcCfg.h"
#include "host/IMainWnd.h"
#include "platform/sys/FileSystem.h"
#include "platform/afxwin.h"
#include "util/ProcessUtil.h"

namespace tools {

namespace {

bool endsWithExe(const std::string& path)
{
    return path.size() > 4 && strcasecmp(path.c_str() + path.size() - 4, ".exe") == 0;
}

std::string normalised(const std::string& path)
{
    // Works on the text and asks nothing of the disk: "/opt/app/../run" becomes "/opt/run", so the
    // folder test in launchTradeClient sees the path with its way up resolved. Symbolic links are
    // not followed.
    std::string out = path;
    for (char& c : out)
        if (c == '\\')
            c = '/';
    return platform::sys::fromFsPath(platform::sys::toFsPath(out).lexically_normal());
}

bool samePath(const std::string& a, const std::string& b)
{
    // Two empty paths do not count as the same: a listed programme to download has no path, and a
    // shortcut search without a hit answers an empty one.
    return !a.empty() && !b.empty() && normalised(a) == normalised(b);
}

// Starts the programme with its folder as the working folder.
TradeLaunch startProgramme(const std::string& path, const std::string& parameters, bool inFolder,
                           const TradeLaunchServices& services)
{
    platform::sys::ProcessStart start;
    const std::vector<std::string> arguments = platform::sys::splitCommandLine(parameters);
    const std::string program = platform::sys::toFsPath(path).string();
    if (endsWithExe(path)) {
        const std::string wine = services.findProgram ? services.findProgram("wine") : std::string();
        if (wine.empty()) {
            MXLOG_INFO(logger(), "交易程序需要wine: %s", path.c_str());
            if (services.tell)
                services.tell(kTradeNeedsWine);
            return TradeLaunch::NeedsWine;
        }
        start.program = wine;
        // wine takes the programme as its first argument, so this must come before the parameters
        // are appended below.
        start.arguments.push_back(program);
    } else {
        start.program = program;
    }
    start.arguments.insert(start.arguments.end(), arguments.begin(), arguments.end());
    if (inFolder)
        start.workingFolder = platform::sys::toFsPath(path).parent_path().string();
    start.detach = true;
    if (!services.start || !services.start(start)) {
        MXLOG_ERROR(logger(), "交易程序未能启动: %s", path.c_str());
        return TradeLaunch::NotStarted;
    }
    return TradeLaunch::Started;
}

} // namespace

TradeLaunch launchTradeClient(int type, const std::string& name, const std::string& path,
                              const std::string& parameters, const TradeLaunchServices& services)
{
    if (path.empty() || !services.exists || !services.exists(path))
        return TradeLaunch::Missing;
    std::string listText;
    std::vector<TradeProgram> programs;
    // A list that cannot be read leaves programs empty; a chosen programme can still start from
    // its own place.
    const bool listed = services.readList && services.readList(listText) &&
                        readTradeDownList(listText, services.programFolder, services.initials, programs);
    const std::string folder = normalised(services.programFolder);
    // rfind at position 0 tests for a prefix. The folder keeps its closing slash when normalised,
    // so with "/opt/app/" the path "/opt/app2/run" lies outside. An empty folder would be a prefix
    // of every path, so it is sent this way explicitly.
    if (normalised(path).rfind(folder, 0) != 0 || folder.empty()) {
        // A programme of its own place: only one the user chose, or a listed one, starts.
        bool known = false;
        if (services.chosenPaths)
            for (const std::string& chosen : services.chosenPaths(type))
                known = known || samePath(chosen, path);
        // The shortcut search can walk whole folder trees, so it comes last and runs only for
        // downloads of this type while nothing has matched.
        for (const TradeProgram& program : programs) {
            known = known || samePath(program.path, path);
            // A listed programme installed from its download, found where its shortcut says.
            if (!known && program.needsDownload && program.type == type && services.findInstalled)
                known = samePath(services.findInstalled(program), path);
        }
        if (!known) {
            MXLOG_ERROR(logger(), "未列出的交易程序不启动: %s", path.c_str());
            return TradeLaunch::Refused;
        }
        // Asked only once the path is known, so a refused path brings up no message.
        if (services.running && services.running(path)) {
            if (services.tell)
                services.tell("您所选的委托已经启动!");
            return TradeLaunch::AlreadyRunning;
        }
        // The caller's parameters are not passed on here; only the ways below use them.
        return startProgramme(path, "", true, services);
    }
    if (!listed)
        return TradeLaunch::Missing;
    const TradeProgram* program = findTradeProgram(programs, type, name);
    if (!program)
        return TradeLaunch::Missing;
    if (!program->needsDownload) {
        // Name and path must belong to the same record: a listed name with another file of the
        // folder is refused.
        if (!samePath(program->path, path)) {
            MXLOG_ERROR(logger(), "交易程序路径与列表不符, 不启动: %s", path.c_str());
            return TradeLaunch::Refused;
        }
        return startProgramme(path, parameters, true, services);
    }
    // Reached for a listed download whose given path lies in the program folder. That path is not
    // used further: the repair answers where the programme now is, and that file is started.
    std::string installed;
    if (!services.repair || !services.repair(*program, installed)) {
        MXLOG_INFO(logger(), "交易程序未修复: %s", name.c_str());
        return TradeLaunch::NotRepaired;
    }
    // A copy already running is left alone. Repaired stands for the installation, whatever the
    // start answered.
    if (!(services.running && services.running(installed)))
        startProgramme(installed, parameters, false, services);
    if (services.announce)
        services.announce();
    return TradeLaunch::Repaired;
}

TradeLaunchServices TradeLaunchServices::client()
{
    // The lambdas capture nothing and fetch the window host, the configuration and the main window
    // at each call, so one that is absent at that moment is handled then. Only programFolder is
    // fixed here.
    TradeLaunchServices services;
    IFilePath* paths = IFilePath::instance();
    services.programFolder = paths ? paths->GetProgramFolder(0) : std::string();
    services.readList = [](std::string& text) {
        const std::string folder = windowHost().settingsFolder ? windowHost().settingsFolder() : std::string();
        return !folder.empty() && platform::sys::readWholeFile(folder + "TradeDownList.xml", text);
    };
    services.initials = [](const std::string& character, std::string& initials) {
        IMxInterfaceMng* config = configuration();
        IMxPyjcMgr* pinyin = config ? config->GetPyjcMgr() : nullptr;
        return pinyin && pinyin->LookupInitials(character, initials);
    };
    services.chosenPaths = [](int type) {
        std::vector<std::string> names, chosen;
        std::vector<unsigned> cells;
        IMxInterfaceMng* config = configuration();
        if (IMxMiscellany* miscellany = config ? config->GetMiscellany() : nullptr)
            miscellany->GetIndependentTradeList(type, names, chosen, cells);
        return chosen;
    };
    services.findInstalled = [](const TradeProgram& program) {
        std::map<std::string, std::string> found;
        FindProgramShortcuts({{program.shortName, program.programName}}, found);
        const auto it = found.find(program.shortName);
        return it == found.end() ? std::string() : it->second;
    };
    services.exists = [](const std::string& path) {
        std::error_code error;
        // The overload with an error code answers false for a path that cannot be examined,
        // instead of throwing.
        return std::filesystem::is_regular_file(platform::sys::toFsPath(path), error);
    };
    services.running = [](const std::string& path) { return IsProcessRunning(path); };
    services.findProgram = [](const std::string& name) {
        const char* search = std::getenv("PATH");
        const std::string folders = search ? search : "";
        // With "/usr/bin:/bin" the first folder is cut from 0 to 8 and the second from 9 to 13;
        // start then becomes 14, past the size of 13, and the loop ends. Empty entries are
        // skipped.
        for (size_t start = 0; start <= folders.size();) {
            size_t end = folders.find(':', start);
            if (end == std::string::npos)
                end = folders.size();
            const std::string folder = folders.substr(start, end - start);
            start = end + 1;
            if (!folder.empty() && ::access((folder + "/" + name).c_str(), X_OK) == 0)
                return folder + "/" + name;
        }
        return std::string();
    };
    services.start = [](const platform::sys::ProcessStart& start) {
        std::string error;
        const bool started = platform::sys::startProcess(start, &error) > 0;
        if (!started)
            MXLOG_ERROR(logger(), "交易程序启动失败: %s", error.c_str());
        return started;
    };
    services.tell = [](const std::string& text) {
        IMainWnd* main = mainWindow();
        ::MessageBoxA(main ? main->GetHwnd() : nullptr, text.c_str(), "提示", MB_OK);
    };
    services.repair = [](const TradeProgram& program, std::string& installed) {
        const std::string folder = windowHost().settingsFolder ? windowHost().settingsFolder() : std::string();
        IMainWnd* main = mainWindow();
        return !folder.empty() && runTradeRepair(main ? CWnd::FromHandle(main->GetHwnd()) : nullptr, program,
                                                 folder + "temp.exe", TradeRepairServices::client(), installed);
    };
    services.announce = [] {
        auto* changed = new CLinkageParam(1005);
        changed->SetRelease(1);
        // The parameter is released here only when the send was not accepted; after a true answer
        // this code no longer touches it.
        if (!(windowHost().sendLinkage && windowHost().sendLinkage(1005, changed, 1)))
            changed->Release();
    };
    return services;
}

} // namespace tools
