/*
 * Gives the engine its helpers for splitting text, handling files and comparing versions. The
 * std::filesystem calls take an error_code, so a failure shows in the return value or is dropped.
 * Paths pass through onDisk before they reach those calls or fopen. The version readers rest on
 * SplitParam and share its treatment of empty pieces.
 */
#include "UpdateHelper.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "common/Convert.h"
#include "common/FilePath.h"

namespace fs = std::filesystem;

namespace {
// Paths are GBK in memory and UTF-8 on the file system.
fs::path onDisk(const std::string& path)
{
    std::string utf8 = Convert::gbk_2_utf8(path);
    // When the conversion gives nothing, the bytes are used as they came.
    return fs::path(utf8.empty() ? path : utf8);
}
} // namespace

// Replaces the content of out and returns the number of pieces. A tab separates as well as the
// given character, and empty pieces are dropped: "a//b" split at '/' gives 2. Null text gives 0.
int CUpdateHelper::SplitParam(const char* text, std::vector<std::string>& out, char separator)
{
    out.clear();
    if (!text)
        return 0;
    std::string piece;
    for (const char* p = text;; ++p) {
        if (*p == separator || *p == '\t' || *p == '\0') {
            if (!piece.empty())
                out.push_back(piece);
            piece.clear();
            if (*p == '\0')
                break;
        } else {
            piece += *p;
        }
    }
    return static_cast<int>(out.size());
}

std::string CUpdateHelper::GetCurrentDir()
{
    return IFilePath::instance()->GetProgramFolder(1);
}

// Creates the folder with all missing parents. Backslashes are changed first, since the file
// system here takes them as ordinary characters. A failure is not reported.
void CUpdateHelper::CheckPath(const std::string& path)
{
    std::string unified = path;
    for (char& c : unified)
        if (c == '\\')
            c = '/';
    std::error_code error;
    fs::create_directories(onDisk(unified), error);
}

void CUpdateHelper::RemoveDir(const std::string& path)
{
    std::error_code error;
    fs::remove_all(onDisk(path), error);
}

int CUpdateHelper::DelTree(const std::string& path)
{
    // The result is turned round: 0 means removed, 1 means failed.
    return IFilePath::instance()->RemoveFolder(path) ? 0 : 1;
}

// Appends one line with a local time stamp. The arguments have to match the printf format; if the
// file cannot be opened, the line is dropped.
void CUpdateHelper::FormatLog(const std::string& file, const char* format, ...)
{
    std::FILE* out = std::fopen(onDisk(file).c_str(), "a");
    if (!out)
        return;
    char stamp[64];
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%c ", &local);
    std::fputs(stamp, out);
    va_list args;
    va_start(args, format);
    std::vfprintf(out, format, args);
    va_end(args);
    std::fputc('\n', out);
    std::fclose(out);
}

// The folder always ends in a backslash: "a/b.txt" gives "a\" and "b.txt". A path without a
// separator gives the folder "\".
void CUpdateHelper::sliceFilePath(const std::string& path, std::string& name, std::string& folder)
{
    size_t cut = path.find_last_of("\\/");
    if (cut == std::string::npos) {
        folder = "\\";
        name = path;
        return;
    }
    folder = path.substr(0, cut) + "\\";
    name = path.substr(cut + 1);
}

namespace refreshkit {

bool Version::operator==(const Version& o) const
{
    for (int i = 0; i < 4; ++i)
        if (part[i] != o.part[i])
            return false;
    return true;
}

bool Version::operator<(const Version& o) const
{
    for (int i = 0; i < 4; ++i)
        if (part[i] != o.part[i])
            return part[i] < o.part[i];
    return false;
}

// Needs exactly four pieces and leaves out untouched otherwise.
bool parseVersion(const std::string& text, Version& out)
{
    std::vector<std::string> pieces;
    if (CUpdateHelper::SplitParam(text.c_str(), pieces, '.') != 4)
        return false;
    for (int i = 0; i < 4; ++i)
        out.part[i] = std::atoi(pieces[i].c_str());
    return true;
}

std::string versionText(const Version& v)
{
    // Four ints with sign and three dots need at most 47 characters and the terminator.
    char text[64];
    std::snprintf(text, sizeof text, "%d.%d.%d.%d", v.part[0], v.part[1], v.part[2], v.part[3]);
    return text;
}

Version logVersion(const std::string& text)
{
    std::vector<std::string> pieces;
    Version v;
    int count = CUpdateHelper::SplitParam(text.c_str(), pieces, '.');
    if (count == 3) {
        int first = std::atoi(pieces[0].c_str());
        // The three-part form joins the first two numbers, and the last digit is taken as the
        // second: "12.3.4" gives 1.2.3.4. Counts other than 3 and 4 return a default Version.
        v.part[0] = first / 10;
        v.part[1] = first % 10;
        v.part[2] = std::atoi(pieces[1].c_str());
        v.part[3] = std::atoi(pieces[2].c_str());
    } else if (count == 4) {
        for (int i = 0; i < 4; ++i)
            v.part[i] = std::atoi(pieces[i].c_str());
    }
    return v;
}

std::string publishingVer(const std::string& version)
{
    std::string ver = version;
    size_t dot = ver.find('.');
    if (dot != std::string::npos)
        ver.erase(dot, 1);
    return ver;
}

// The size counts only when the result is true. A missing path or a folder returns false.
bool fileSize(const std::string& path, unsigned long long& size)
{
    std::error_code error;
    fs::path p = onDisk(path);
    if (!fs::is_regular_file(p, error))
        return false;
    size = fs::file_size(p, error);
    return !error;
}

bool fileExists(const std::string& path)
{
    std::error_code error;
    return fs::exists(onDisk(path), error);
}

bool copyFileSafely(const std::string& from, const std::string& to)
{
    std::error_code error;
    fs::path source = onDisk(from);
    fs::path target = onDisk(to);
    fs::path temporary = target;
    // The temporary file lies beside the target, so the rename stays on one file system and
    // replaces the target in one step; a reader does not meet a half-written target. The process
    // id keeps two processes from sharing the name.
    temporary += ".part" + std::to_string(::getpid());
    fs::remove(temporary, error);
    if (!fs::copy_file(source, temporary, fs::copy_options::overwrite_existing, error))
        return false;
    fs::rename(temporary, target, error);
    if (error) {
        fs::remove(temporary, error);
        return false;
    }
    return true;
}

} // namespace refreshkit

namespace refreshkit {
bool removeFile(const std::string& path)
{
    std::error_code error;
    fs::remove(onDisk(path), error);
    // Answers whether the path is gone, so a file that was not there counts as removed.
    return !fs::exists(onDisk(path), error);
}
} // namespace refreshkit
