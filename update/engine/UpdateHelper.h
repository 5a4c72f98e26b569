// CUpdateHelper: the engine's static file, path, text and log helpers, and the version rules
// (texts of four numbers compared left to right) shared by the check, the log and the tool.
#pragma once

#include <string>
#include <vector>

class CUpdateHelper {
public:
    virtual ~CUpdateHelper() = default;

    // Pieces of text between separators (a tab separates too); empty pieces are skipped.
    static int SplitParam(const char* text, std::vector<std::string>& out, char separator);
    // The install folder (the system's program folder), without trailing separator.
    static std::string GetCurrentDir();
    // Makes every folder of path that is missing ("\" taken as "/").
    static void CheckPath(const std::string& path);
    // Deletes the folder with everything in it; failures are ignored.
    static void RemoveDir(const std::string& path);
    // The same, through IFilePath; 0 on success.
    static int DelTree(const std::string& path);
    // Appends "<local date and time> <message>" as one line to file.
    static void FormatLog(const std::string& file, const char* format, ...)
        __attribute__((format(printf, 2, 3)));
    // The last "\" or "/" splits path into folder (ending in "\") and name.
    static void sliceFilePath(const std::string& path, std::string& name, std::string& folder);
};

namespace refreshkit {

struct Version {
    int part[4] = {0, 0, 0, 0};
    bool operator==(const Version& o) const;
    bool operator<(const Version& o) const;
    bool operator<=(const Version& o) const { return !(o < *this); }
};

// A text of exactly four "."-separated numbers; false otherwise.
bool parseVersion(const std::string& text, Version& out);
// "%d.%d.%d.%d".
std::string versionText(const Version& v);
// A log entry's version: four numbers, or three whose first holds major and minor as tens and
// units (35.7.0 is 3.5.7.0); any other form gives 0.0.0.0.
Version logVersion(const std::string& text);
// The version with its first "." removed (3.5.6.0 gives 35.6.0).
std::string publishingVer(const std::string& version);

// A regular file's size; false when it is not one.
bool fileSize(const std::string& path, unsigned long long& size);
bool fileExists(const std::string& path);
// Copies by a temporary file beside the target and a rename, so the target is never half
// written; the mode bits of the source are kept.
bool copyFileSafely(const std::string& from, const std::string& to);

} // namespace refreshkit

namespace refreshkit {
// Deletes a file (GBK path); false when it is still there.
bool removeFile(const std::string& path);
} // namespace refreshkit
