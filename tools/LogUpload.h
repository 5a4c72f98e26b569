// The log upload of the tools service: the program's logs copied to backups named after the
// version and the time, and the crash report uploader started on their list.
#pragma once

#include <string>
#include <vector>

namespace tools {

struct LogUpload {
    std::vector<std::pair<std::string, std::string>> copies; // from → to, overwriting
    std::vector<std::string> files;                          // always six
    std::string commandLine;                                 // of bin/Wreckpost
};

// folder: the install folder with a trailing "/"; productCode and version of the edition;
// time as "%Y-%m-%d-%H-%M-%S"; uploadUrl the log-report server's address.
LogUpload planLogUpload(const std::string& folder, const std::string& productCode, const std::string& version,
                        const std::string& time, const std::string& uploadUrl);

// This client's log service writes one file per module ("<module>.log", the generation before as
// "<module>.log.1") where the upload expects the one main log "zelion.log": without it, a backup
// is made of the module files of one generation (suffix ".log" or ".log.1"), in name order, each
// under a line with its name. False when there is no such file (nothing is written then).
bool joinModuleLogs(const std::string& logFolder, const std::string& suffix, const std::string& to);

// The address with the path "/Dump/" (added when the setting names only the server).
std::string logUploadUrl(const std::string& setting);

} // namespace tools
