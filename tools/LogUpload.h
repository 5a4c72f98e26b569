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

// The address with the path "/Dump/" (added when the setting names only the server).
std::string logUploadUrl(const std::string& setting);

} // namespace tools
