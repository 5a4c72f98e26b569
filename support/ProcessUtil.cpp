/*
 * Finds the executable behind a process id through the links in Linux's /proc, and searches all
 * processes for a given executable.
 */
#include "util/ProcessUtil.h"

#include "platform/sys/FileSystem.h"

#include <cctype>
#include <filesystem>
#include <system_error>

std::string GetProcessImagePath(uint32_t processId)
{
    std::error_code error;
    const auto target =
        std::filesystem::read_symlink("/proc/" + std::to_string(processId) + "/exe", error);
    // Fails for a process that has ended or whose link may not be read.
    if (error)
        return {};
    return platform::sys::fromFsPath(target);
}

bool IsProcessRunning(const std::string& path)
{
    auto lower = [](std::string s) {
        for (char& c : s)
            if (static_cast<unsigned char>(c) < 0x80)
                c = static_cast<char>(std::tolower(c));
        return s;
    };
    const std::string wanted = lower(path);
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        // Process folders have numeric names; without this test std::stoul would throw on names
        // such as "self".
        if (name.empty() || !std::isdigit(static_cast<unsigned char>(name[0])))
            continue;
        const std::string image = GetProcessImagePath(static_cast<uint32_t>(std::stoul(name)));
        // Compares full paths, ignoring ASCII case; processes with an unreadable link are skipped.
        if (!image.empty() && lower(image) == wanted)
            return true;
    }
    return false;
}
