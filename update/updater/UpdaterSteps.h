// The update launcher's steps outside its windows: the single-instance name of an install
// folder, the clearing of the download and backup folders, the version folder, and the engine
// that learns its update server from update_server.xml (saved by the main program's hand-off)
// and tests it before its first check.
#pragma once

#include <functional>
#include <string>

#include "UpdateObj.h"

namespace updater {

// folder + "UpdaterMutex", lower-cased, without "\", "/", "." and ":".
std::string instanceName(const std::string& folder);
// Removes updatetemp/ and updatebackup/; when either stays, waits pauseMs and tries again, up to
// attempts in all. False when they are still there.
bool clearFolders(const std::string& folder, int attempts = 20, int pauseMs = 5000);
// The edition's version folder (the common library's folder of kind 1 + "/" + the version).
void prepareVersionPath();
// At the end of the run the version folder goes again when nothing was put in it, so the
// install folder keeps no empty folder of a version.
void releaseVersionPath();

} // namespace updater

// The launcher's engine: the servers of update_server.xml, tested before the first check.
class CUpdaterEngine : public CUpdateObj {
public:
    CUpdaterEngine();
    explicit CUpdaterEngine(std::string programFolder);
};
