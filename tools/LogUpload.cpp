#include "LogUpload.h"

#include "CommandLine.h"

#include <filesystem>
#include <fstream>
#include <set>

namespace tools {

bool joinModuleLogs(const std::string& logFolder, const std::string& suffix, const std::string& to)
{
    namespace fs = std::filesystem;
    std::set<fs::path> modules; // name order, so that two uploads list them alike
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(logFolder, error)) {
        const std::string name = entry.path().filename().string();
        const bool ofGeneration = name.size() > suffix.size() &&
                                  name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
        if (ofGeneration && name.rfind("zelion", 0) != 0 && entry.is_regular_file(error))
            modules.insert(entry.path());
    }
    if (modules.empty())
        return false;
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    for (const fs::path& module : modules) {
        out << "==== " << module.filename().string() << " ====\n";
        std::ifstream in(module, std::ios::binary);
        out << in.rdbuf();
    }
    return static_cast<bool>(out);
}


std::string logUploadUrl(const std::string& setting)
{
    std::string url = setting;
    while (!url.empty() && url.back() == '/')
        url.pop_back();
    const std::string path = "/Dump";
    if (url.size() < path.size() || url.compare(url.size() - path.size(), path.size(), path) != 0)
        url += path;
    return url + "/";
}

LogUpload planLogUpload(const std::string& folder, const std::string& productCode, const std::string& version,
                        const std::string& time, const std::string& uploadUrl)
{
    std::string versionText = productCode + "_V" + version;
    for (char& c : versionText)
        if (c == '.')
            c = '_';
    LogUpload plan;
    const std::string main = folder + versionText + "(" + time + ")zelion_backup.log";
    plan.copies.emplace_back(folder + "bin/log/zelion.log", main);
    plan.files.push_back(main);
    for (int n = 1; n <= 5; ++n) {
        const std::string to = folder + "bin/log/zelion_backup.log." + std::to_string(n);
        plan.copies.emplace_back(folder + "bin/log/zelion.log." + std::to_string(n), to);
        plan.files.push_back(to);
    }
    std::string list;
    for (const std::string& file : plan.files)
        list += (list.empty() ? "" : "$") + file;
    plan.commandLine = "strDumpPath=" + quoteArgument(list) + " strPostUrl=" + quoteArgument(uploadUrl) +
                       " strVersion=" + quoteArgument(versionText) + " strShowDlg=0";
    return plan;
}

} // namespace tools
