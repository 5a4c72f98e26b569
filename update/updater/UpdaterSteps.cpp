/*
 * Turns an install folder into a lock name, clears the two work folders, and makes or drops the
 * version folder. The helper functions keep no state between calls and work on what is on disk.
 * prepareVersionPath and releaseVersionPath build the same path from the program folder and the
 * version, so they pair up around a run. The engine constructor reads the server list before it
 * calls Init.
 */
#include "UpdaterSteps.h"

#include <cctype>
#include <chrono>
#include <thread>

#include <unistd.h>

#include "common/Convert.h"
#include "common/FilePath.h"
#include "common/VersionDefine.h"

namespace updater {

namespace {
bool there(const std::string& path)
{
    // Paths arrive in GBK while access() gets UTF-8; when the conversion yields nothing, the path
    // is tried as it came.
    std::string utf8 = Convert::gbk_2_utf8(path);
    return ::access((utf8.empty() ? path : utf8).c_str(), F_OK) == 0;
}
} // namespace

std::string instanceName(const std::string& folder)
{
    std::string out;
    for (char c : folder + "UpdaterMutex") {
        if (c == '\\' || c == '/' || c == '.' || c == ':')
            continue;
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

bool clearFolders(const std::string& folder, int attempts, int pauseMs)
{
    const std::string temp = folder + "/updatetemp", backup = folder + "/updatebackup";
    for (int attempt = 0; attempt < attempts; ++attempt) {
        CUpdateHelper::RemoveDir(temp);
        CUpdateHelper::RemoveDir(backup);
        // The disk decides, not the result of RemoveDir, so folders that never existed count as
        // cleared on the first attempt.
        if (!there(temp) && !there(backup))
            return true;
        // The pause follows the last attempt too: the defaults spend 20 x 5000 ms, about 100
        // seconds, before giving up.
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    }
    return false;
}

void prepareVersionPath()
{
    IFilePath* files = IFilePath::instance();
    const std::string version = IVersionDefine::instance()->GetVersion();
    if (files && !version.empty())
        files->CreateFolder(files->GetProgramFolder(1) + "/" + version, 1);
}

void releaseVersionPath()
{
    IFilePath* files = IFilePath::instance();
    const std::string version = IVersionDefine::instance()->GetVersion();
    if (!files || version.empty())
        return;
    const std::string folder = files->GetProgramFolder(1) + "/" + version;
    std::vector<std::string> names;
    // A listing that fails leaves the folder alone, since it can't be told to be empty.
    if (files->ListFolder(folder, names) && names.empty())
        files->RemoveFolder(folder);
}

} // namespace updater

CUpdaterEngine::CUpdaterEngine() : CUpdaterEngine(CUpdateHelper::GetCurrentDir()) {}

CUpdaterEngine::CUpdaterEngine(std::string programFolder) : CUpdateObj(std::move(programFolder))
{
    LoadServerConfig();
    // The release's type came to the main program's engine, which the user has answered
    // already; here a newer release is asked about once more (the question of an optional one).
    SetUpdateType(UPDATE_ASK);
    Init();
}
