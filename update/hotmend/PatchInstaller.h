// CPatchInstaller: puts what the update engine downloaded into updatetemp/ in place. Before
// anything is touched the downloaded manifest's signature and every downloaded file's digest
// are checked against it (only listed files are installed). Each file is copied over the
// installed one after a backup; a target that cannot be replaced is renamed aside and the new
// file copied in; when a file or the manifest cannot be installed, the files handled so far
// get their old bytes back from the backup. Then the manifest's script runs and the download
// and backup folders go.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

// The file operations of the installation (tests hand a double that fails chosen calls).
// Each returns false on failure with the errno in error.
class IInstallFiles {
public:
    virtual ~IInstallFiles() = default;
    // Copies a regular file by a temporary file and a rename, keeping its mode.
    virtual bool copy(const std::string& from, const std::string& to, int& error);
    // rename(2) of a regular file (a folder is never moved).
    virtual bool move(const std::string& from, const std::string& to, int& error);
    // Deletes a file; false when something is still there.
    virtual bool remove(const std::string& path);
    // Renames path to name within its folder (the aside rename of a target in the way).
    virtual bool renameInFolder(const std::string& path, const std::string& name, int& error);
    virtual bool exists(const std::string& path);
};

class CPatchInstaller {
public:
    struct Entry {
        std::string sourceFolder, installFolder, backupFolder, name;
        std::string relative; // path under the install folder, "/" separated
    };
    // What the installation tells its window: 1 status text, 2 progress (percent), 3 error.
    enum Report { kStatus = 1, kProgress = 2, kError = 3 };
    using Reporter = std::function<void(int kind, const std::string& text, int percent)>;

    // files: null for the real file system.
    explicit CPatchInstaller(std::string programFolder, IInstallFiles* files = nullptr);
    virtual ~CPatchInstaller() = default;

    void SetReporter(Reporter reporter) { m_report = std::move(reporter); }
    // The pause between the aside renames (5000 ms; tests shorten it).
    void SetRetryPauseMs(int ms) { m_pauseMs = ms; }

    // Lists the files under download + the components, skipping the marker and the manifest.
    void Scan(const std::vector<std::string>& components, const std::string& install, const std::string& download,
              const std::string& backup);
    // The downloaded manifest's signature, and every scanned file listed with its digest;
    // false (and why) otherwise.
    bool Verify(std::string& why);
    // The scanned files against the manifest's bytes (whose signature passed): each listed,
    // its digest matching, every entry inside the install folder.
    bool CheckAgainstManifest(const std::string& manifestBytes, std::string& why);
    // Verify, then the steps; true when the installation ended well.
    bool Install();
    void RunScript();

    const std::vector<Entry>& entries() const { return m_entries; }
    const std::string& autorun() const { return m_autorun; }
    int currentStep() const { return m_step; }
    bool succeeded() const { return m_success; }
    // A path of a script or a "-r" value: relative, without "..", no NUL.
    static bool staysInside(const std::string& relative);

private:
    bool installFile(size_t index, std::string& reason);
    bool putNew(const std::string& source, const std::string& target, int& error);
    bool installManifest(std::string& target, std::string& reason);
    void rollBack(size_t from);
    void migrateOldLayout();
    void report(int kind, const std::string& text, int percent = 0);

    std::string m_folder;
    IInstallFiles m_ownFiles;
    IInstallFiles* m_files;
    Reporter m_report;
    int m_pauseMs = 5000;
    std::vector<Entry> m_entries;
    std::map<std::string, std::string> m_digests; // relative path -> sha256 of the manifest
    bool m_verified = false;
    std::string m_autorun;
    int m_step = 0;
    bool m_success = false;
};

namespace hotmend {
// The command line: "-p" pid, "-r" program, "-a" ignored; each option reads the next argument.
struct Arguments {
    long waitPid = 0;
    std::string pidText; // the "-p" value as given (the lock's name)
    std::string runProgram;
    bool badRun = false; // "-r" left the install folder
};
Arguments parseArguments(const std::vector<std::string>& arguments);
// The counter of the aside names, process-wide ("0.CopyReNameFile", "1.CopyReNameFile", ...).
int nextAsideNumber();
void resetAsideNumber();
} // namespace hotmend
