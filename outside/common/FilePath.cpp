#include "common/FilePath.h"

#include "CommonInternal.h"
#include "journaler/MxLogger.h"
#include "platform/sys/Codepage.h"
#include "platform/sys/FileSystem.h"
#include "platform/sys/Process.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using platform::sys::fromFsPath;
using platform::sys::toFsPath;

namespace {

bool endsWithExe(const std::string& path)
{
    if (path.size() < 4)
        return false;
    std::string tail = path.substr(path.size() - 4);
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return tail == ".exe";
}

bool isRunnable(const fs::path& path)
{
    std::error_code error;
    return fs::is_regular_file(path, error);
}

class CFilePath : public IFilePath {
public:
    std::string GetProgramFolder(int32_t flag) const override
    {
        std::string folder = common_detail::installFolder();
        return flag == 1 ? folder : folder + "/";
    }

    std::string GetFolder(int32_t kind) const override
    {
        std::string install = common_detail::installFolder();
        switch (kind) {
        case FOLDER_INSTALL:
            return install;
        case FOLDER_BIN:
            return install + "/bin";
        case FOLDER_USER:
            return install + "/User";
        case FOLDER_SYSTEM:
            return install + "/system";
        case FOLDER_LOG:
            return journaler::logFolder(); // <install>/bin/log unless a test run names its own
        case FOLDER_CACHE:
            return install + "/kwodata";
        case FOLDER_BROWSER_CACHE:
            return install + "/kwodata/browsercache";
        default:
            return std::string();
        }
    }

    bool ReadFileText(const std::string& path, std::string& text) const override
    {
        return platform::sys::readWholeFile(path, text);
    }

    bool WriteFileText(const std::string& path, const std::vector<std::string>& texts) override
    {
        std::string content;
        for (const std::string& text : texts)
            content += text;
        return write(path, content);
    }

    bool CreateFolder(const std::string& path, int32_t flag) override
    {
        fs::path folder = toFsPath(path);
        std::error_code error;
        if (flag == 1)
            fs::create_directories(folder, error);
        else
            fs::create_directory(folder, error);
        return fs::is_directory(folder, error);
    }

    bool StartProgram(const std::string& path, const std::string& commandLine,
                      int32_t flag) override
    {
        fs::path program = resolveProgram(path);
        if (program.empty()) {
            MXLOG_ERROR(common_detail::logger(), "cannot start %s: no such program", path.c_str());
            return false;
        }
        platform::sys::ProcessStart start;
        start.program = program.string();
        start.workingFolder = toFsPath(common_detail::installFolder()).string();
        for (const std::string& argument : platform::sys::splitCommandLine(commandLine)) {
            std::string utf8;
            if (!platform::sys::gbkToUtf8(argument, utf8)) {
                MXLOG_ERROR(common_detail::logger(),
                            "cannot start %s: an argument of \"%s\" is not GBK text", path.c_str(),
                            commandLine.c_str());
                return false;
            }
            start.arguments.push_back(utf8);
        }
        start.detach = flag == 1;
        std::string error;
        pid_t pid = platform::sys::startProcess(start, &error);
        if (pid < 0) {
            MXLOG_ERROR(common_detail::logger(), "%s", error.c_str());
            return false;
        }
        MXLOG_INFO(common_detail::logger(), "started %s (process %d) with \"%s\"",
                   start.program.c_str(), static_cast<int>(pid), commandLine.c_str());
        if (flag != 1) {
            int exitCode = 0;
            platform::sys::waitProcess(pid, exitCode);
        }
        return true;
    }

    bool FileExists(const std::string& path) const override
    {
        std::error_code error;
        return fs::exists(toFsPath(path), error);
    }

    bool GetFileSize(const std::string& path, uint64_t& size) const override
    {
        std::error_code error;
        auto bytes = fs::file_size(toFsPath(path), error);
        if (error)
            return false;
        size = bytes;
        return true;
    }

    bool ReadFileBytes(const std::string& path, char* buffer, uint64_t& size) const override
    {
        if (!buffer)
            return false;
        std::ifstream file(toFsPath(path), std::ios::binary);
        if (!file)
            return false;
        file.read(buffer, static_cast<std::streamsize>(size));
        size = static_cast<uint64_t>(file.gcount());
        return !file.bad();
    }

    bool ReadLines(const std::string& path, std::vector<std::string>& lines) const override
    {
        lines.clear();
        std::string text;
        if (!platform::sys::readWholeFile(path, text))
            return false;
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            std::string line = text.substr(start, end - start);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines.push_back(std::move(line));
            start = end + 1;
        }
        return true;
    }

    bool RemoveFile(const std::string& path) override
    {
        std::error_code error;
        return fs::remove(toFsPath(path), error) && !error;
    }

    bool RenameFile(const std::string& from, const std::string& to) override
    {
        std::error_code error;
        fs::rename(toFsPath(from), toFsPath(to), error);
        return !error;
    }

    bool ListFolder(const std::string& folder, std::vector<std::string>& names) const override
    {
        names.clear();
        std::error_code error;
        fs::directory_iterator it(toFsPath(folder), error);
        if (error)
            return false;
        for (const fs::directory_entry& entry : it)
            names.push_back(fromFsPath(entry.path().filename()));
        std::sort(names.begin(), names.end());
        return true;
    }

    bool WriteLines(const std::string& path, const std::vector<std::string>& lines) override
    {
        std::string content;
        for (const std::string& line : lines) {
            content += line;
            content += "\r\n";
        }
        return write(path, content);
    }

    bool RemoveFolder(const std::string& path) override
    {
        std::error_code error;
        fs::path folder = toFsPath(path);
        fs::remove_all(folder, error);
        return !fs::exists(folder, error);
    }

    std::string GetBrowserCacheFolder() const override
    {
        std::string folder = GetFolder(FOLDER_BROWSER_CACHE);
        std::error_code error;
        fs::create_directories(toFsPath(folder), error);
        return folder;
    }

private:
    bool write(const std::string& path, const std::string& content)
    {
        if (platform::sys::writeFileAtomic(path, content))
            return true;
        MXLOG_ERROR(common_detail::logger(), "cannot write %s (%zu bytes)", path.c_str(),
                    content.size());
        return false;
    }

    // The system names its programs "<folder>\Name.exe" next to the main program; here the
    // programs have no suffix and live in <install>/bin.
    fs::path resolveProgram(const std::string& path) const
    {
        std::vector<fs::path> candidates;
        fs::path given = toFsPath(path);
        candidates.push_back(given);
        if (endsWithExe(path)) {
            fs::path bare = given;
            bare.replace_extension();
            candidates.push_back(bare);
        }
        fs::path bin = toFsPath(GetFolder(FOLDER_BIN));
        size_t count = candidates.size();
        for (size_t i = 0; i < count; ++i)
            candidates.push_back(bin / candidates[i].filename());
        for (const fs::path& candidate : candidates) {
            if (!candidate.filename().empty() && isRunnable(candidate))
                return candidate;
        }
        return fs::path();
    }
};

} // namespace

IFilePath* IFilePath::instance()
{
    static CFilePath paths;
    return &paths;
}

extern "C" IFilePath* getFilePathObject()
{
    return IFilePath::instance();
}
