// IFilePath: folders of the installation, whole-file reads and writes, and program start.
//
// Paths are GBK texts like every other text of the system; backslashes are taken as folder
// separators. They are converted to UTF-8 only when the file system is touched. Writes go to
// a temporary file that is then renamed over the target, so a reader sees the old content or
// the new one, never a half-written file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class IFilePath {
public:
    // Folder kinds of GetFolder.
    enum FolderKind : int32_t {
        FOLDER_INSTALL = 1,       // the install folder
        FOLDER_BIN = 2,           // <install>/bin (programs and plug-ins)
        FOLDER_USER = 3,          // <install>/User
        FOLDER_SYSTEM = 4,        // <install>/system
        FOLDER_LOG = 5,           // <install>/bin/log
        FOLDER_CACHE = 6,         // <install>/kwodata
        FOLDER_BROWSER_CACHE = 7, // <install>/kwodata/browsercache
    };

    static IFilePath* instance();

    virtual ~IFilePath() = default;

    // slot 0: the program folder, which is the install folder (the system's programs are found
    // in it by the name it gives them). flag 1: no trailing separator; 0: ending with "/".
    virtual std::string GetProgramFolder(int32_t flag = 1) const = 0;
    // slot 1: a folder by kind, without trailing separator; empty for an unknown kind.
    virtual std::string GetFolder(int32_t kind) const = 0;
    // slot 2: the whole file as bytes; false and an empty text when it cannot be read.
    virtual bool ReadFileText(const std::string& path, std::string& text) const = 0;
    // slot 3: the texts, joined without separator, become the whole content of the file.
    virtual bool WriteFileText(const std::string& path, const std::vector<std::string>& texts) = 0;
    // slot 4: makes a folder; flag 1 also makes the missing parent folders. True when the folder
    // exists afterwards.
    virtual bool CreateFolder(const std::string& path, int32_t flag = 1) = 0;
    // slot 5: starts a program with a command line (split by the usual rules: blanks separate,
    // double quotes group, \" is a quote). A program named with ".exe" is the program of that
    // name without the suffix; one not found at the given path is looked up in the bin folder.
    // flag 1: do not wait; 0: wait until it ends. True when the program started.
    virtual bool StartProgram(const std::string& path, const std::string& commandLine,
                              int32_t flag = 1) = 0;
    // slot 6
    virtual bool FileExists(const std::string& path) const = 0;
    // slot 7: size of a file in bytes; false when it does not exist.
    virtual bool GetFileSize(const std::string& path, uint64_t& size) const = 0;
    // slot 8: reads up to size bytes from the start of the file; size becomes the count read.
    virtual bool ReadFileBytes(const std::string& path, char* buffer, uint64_t& size) const = 0;
    // slot 9: the file's lines without their line breaks ("\n" or "\r\n").
    virtual bool ReadLines(const std::string& path, std::vector<std::string>& lines) const = 0;
    // slot 10
    virtual bool RemoveFile(const std::string& path) = 0;
    // slot 11: renames, replacing an existing target.
    virtual bool RenameFile(const std::string& from, const std::string& to) = 0;
    // slot 12: names of the entries of a folder (files and folders), sorted.
    virtual bool ListFolder(const std::string& folder, std::vector<std::string>& names) const = 0;
    // slot 13: writes the lines, each followed by "\r\n", as the whole content of the file.
    virtual bool WriteLines(const std::string& path, const std::vector<std::string>& lines) = 0;
    // slot 14: removes a folder with everything in it; true when it is gone afterwards.
    virtual bool RemoveFolder(const std::string& path) = 0;
    // slot 15: the browser cache folder (made when missing).
    virtual std::string GetBrowserCacheFolder() const = 0;

    // The whole file, or an empty text when it is missing or unreadable.
    std::string ReadWholeFile(const std::string& path) const
    {
        std::string text;
        ReadFileText(path, text);
        return text;
    }
    bool WriteWholeFile(const std::string& path, const std::string& text)
    {
        return WriteFileText(path, std::vector<std::string>{text});
    }
};

// Exported by name so that a program can reach the path service after loading the library.
extern "C" IFilePath* getFilePathObject();
