// Every benchmark program logs into a folder of its own run ($TMPDIR/quorvin-bench-<program>-
// <pid>/log), never into the install folder's bin/log that the client and the tests use: set
// before main, ahead of the first log line. A folder named in $QUORVIN_LOG_DIR is kept to. The
// log service of a library with a logger read the environment as the library loaded, before
// this: it is told the folder too.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace journaler {
void setLogFolder(const std::string& folder) __attribute__((weak));
}

namespace {

const bool kNamed = [] {
    if (const char* given = std::getenv("QUORVIN_LOG_DIR"); given && *given)
        return false;
    std::error_code error;
    const std::filesystem::path logs =
        std::filesystem::temp_directory_path(error) /
        ("quorvin-bench-" + std::string(program_invocation_short_name) + "-" +
         std::to_string(::getpid())) /
        "log";
    if (!std::filesystem::create_directories(logs, error) && error)
        return false;
    setenv("QUORVIN_LOG_DIR", logs.c_str(), 1);
    if (journaler::setLogFolder)
        journaler::setLogFolder(logs.string());
    std::fprintf(stderr, "logs of this run: %s\n", logs.c_str());
    return true;
}();

} // namespace
