/*
 * Puts a downloaded update into the install folder and restores the backups when a file or the
 * manifest cannot be placed. Scan collects the entries, Verify fills m_digests from the signed
 * manifest, and Install walks the entries in order, so Scan has to run before Install. installFile
 * and rollBack meet in the backup folder: the first fills it, the second copies from it. RunScript
 * uses m_digests once more to decide which programs may start. Reports go out through a callback
 * on the thread that runs Install.
 */
#include "PatchInstaller.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

#include "common/XmlTree.h"

#include "EncryptXMLDoc.h"
#include "FileCheck.h"
#include "UpdateFormats.h"
#include "UpdateHelper.h"
#include "common/Convert.h"
#include "common/FilePath.h"

namespace {

constexpr int kAsideAttempts = 5;

// Paths are GBK in memory; the file system takes UTF-8.
std::string osPath(const std::string& path)
{
    // An empty conversion result falls back to the bytes as given, so a path that does not convert
    // is still tried.
    std::string utf8 = Convert::gbk_2_utf8(path);
    return utf8.empty() ? path : utf8;
}

bool isRegularFile(const std::string& path)
{
    // stat follows links, so a link to a regular file counts as one, unlike in
    // IInstallFiles::exists, which looks at the link itself.
    struct stat st{};
    return ::stat(osPath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string folderOf(const std::string& path)
{
    // For "/x" the result is empty, and the caller's added "/" still gives a correct root path; a
    // bare name yields ".".
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// A manifest entry's path and name as one "/" separated relative path.
std::string relativeOf(const std::string& path, const std::string& name)
{
    // Leading and repeated separators are dropped, so the result has the same form as
    // Entry::relative and can serve as a lookup key. For example, "\system\\kwoconfig" with
    // "a.xml" becomes "system/kwoconfig/a.xml". The name is appended unchanged.
    std::string out;
    for (char c : path) {
        char d = c == '\\' ? '/' : c;
        if (d == '/' && (out.empty() || out.back() == '/'))
            continue;
        out += d;
    }
    if (!out.empty() && out.back() != '/')
        out += '/';
    return out + name;
}

// Atomic, so that two threads asking for a number at once get different aside names.
std::atomic<int> g_aside{0};

// Whether a file's first bytes make it a program (an ELF image or a script with "#!").
bool looksLikeProgram(const std::string& path)
{
    std::FILE* in = std::fopen(osPath(path).c_str(), "rb");
    if (!in)
        return false;
    unsigned char head[4] = {};
    // The count read guards the comparisons below: a two-byte file can match "#!" but not the
    // four-byte ELF mark.
    const size_t read = std::fread(head, 1, sizeof head, in);
    std::fclose(in);
    return (read >= 4 && head[0] == 0x7F && head[1] == 'E' && head[2] == 'L' && head[3] == 'F') ||
           (read >= 2 && head[0] == '#' && head[1] == '!');
}

// A downloaded file carries no mode (the download writes 0644), so the installed one would lose
// the execute bits of the program it replaces: the new file keeps those of the file it
// replaced, and a file new to the folder that is a program gets them.
void keepProgramMode(const std::string& target, mode_t before, bool wasThere)
{
    struct stat st{};
    if (::stat(osPath(target).c_str(), &st) != 0)
        return;
    // Example for a replaced program: new mode 0644 and old mode 0755 give 0644 | 0111 = 0755.
    // Bits are only added, so a mode the new file already has is not narrowed.
    mode_t mode = st.st_mode & 07777;
    if (wasThere)
        mode |= before & 0111;
    else if (looksLikeProgram(target))
        mode |= (mode & 0444) >> 2;
    if (mode != (st.st_mode & 07777))
        ::chmod(osPath(target).c_str(), mode);
}

} // namespace

// --- the real file system --------------------------------------------------------------------

bool IInstallFiles::copy(const std::string& from, const std::string& to, int& error)
{
    if (!isRegularFile(from)) {
        error = ENOENT;
        return false;
    }
    struct stat st{};
    if (::stat(osPath(to).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        error = EISDIR;
        return false;
    }
    // copyFileSafely returns only a bool, so the cause is taken from errno. It is cleared first to
    // keep an earlier failure from being reported, and EIO stands in when the copy fails without
    // setting it.
    errno = 0;
    if (refreshkit::copyFileSafely(from, to))
        return true;
    error = errno ? errno : EIO;
    return false;
}

bool IInstallFiles::move(const std::string& from, const std::string& to, int& error)
{
    // rename would also move a folder, so everything but a regular file is turned away first:
    // EISDIR if something else is there, ENOENT if nothing is.
    if (!isRegularFile(from)) {
        error = exists(from) ? EISDIR : ENOENT;
        return false;
    }
    if (::rename(osPath(from).c_str(), osPath(to).c_str()) == 0)
        return true;
    error = errno;
    return false;
}

bool IInstallFiles::remove(const std::string& path)
{
    ::unlink(osPath(path).c_str());
    // Judged by what is left and not by unlink's result, so a file that was never there counts as
    // removed.
    return !isRegularFile(path);
}

bool IInstallFiles::renameInFolder(const std::string& path, const std::string& name, int& error)
{
    if (::rename(osPath(path).c_str(), osPath(folderOf(path) + "/" + name).c_str()) == 0)
        return true;
    error = errno;
    return false;
}

bool IInstallFiles::exists(const std::string& path)
{
    struct stat st{};
    // lstat also finds a link whose target is missing; such a link still occupies the name.
    return ::lstat(osPath(path).c_str(), &st) == 0;
}

namespace hotmend {

int nextAsideNumber()
{
    // Returns the value before the increment, so the first number after a reset is 0.
    return g_aside++;
}

void resetAsideNumber()
{
    g_aside = 0;
}

Arguments parseArguments(const std::vector<std::string>& arguments)
{
    Arguments out;
    // The bound leaves a value after every option examined, so an option standing last is ignored
    // instead of reading past the end. An unknown argument is skipped alone, without a value.
    for (size_t i = 0; i + 1 < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        if (option == "-p") {
            out.pidText = arguments[++i];
            char* end = nullptr;
            long pid = std::strtol(out.pidText.c_str(), &end, 10);
            // The whole text has to be a positive number: "12" gives 12, while "12x", "-3" and an
            // empty text give 0. pidText keeps the text in each case.
            out.waitPid = (end && *end == '\0' && pid > 0) ? pid : 0;
        } else if (option == "-r") {
            const std::string& run = arguments[++i];
            if (CPatchInstaller::staysInside(run))
                out.runProgram = run;
            else
                out.badRun = true;
        } else if (option == "-a") {
            ++i;
        }
    }
    return out;
}

} // namespace hotmend

// --- the installer ---------------------------------------------------------------------------

CPatchInstaller::CPatchInstaller(std::string programFolder, IInstallFiles* files)
    : m_folder(std::move(programFolder)), m_files(files ? files : &m_ownFiles)
{
}

bool CPatchInstaller::staysInside(const std::string& relative)
{
    // Either slash at the start makes the path absolute; an embedded NUL would cut it short at the
    // system call, so that the path used would differ from the one checked.
    if (relative.empty() || relative[0] == '/' || relative[0] == '\\' || relative.find('\0') != std::string::npos)
        return false;
    // Refuses drive forms such as "C:x".
    if (relative.size() > 1 && relative[1] == ':')
        return false;
    std::string piece;
    // Runs one step past the end so that the last piece is checked too: "a/.." is refused at i ==
    // size. Only a piece that is exactly ".." counts, so "a/..b" passes.
    for (size_t i = 0; i <= relative.size(); ++i) {
        if (i == relative.size() || relative[i] == '/' || relative[i] == '\\') {
            if (piece == "..")
                return false;
            piece.clear();
        } else {
            piece += relative[i];
        }
    }
    return true;
}

void CPatchInstaller::report(int kind, const std::string& text, int percent)
{
    if (m_report)
        m_report(kind, text, percent);
}

void CPatchInstaller::Scan(const std::vector<std::string>& components, const std::string& install,
                           const std::string& download, const std::string& backup)
{
    // Only the outermost call has no components, so the list is emptied once and the recursive
    // calls append to it.
    if (components.empty())
        m_entries.clear();
    std::string rel;
    for (const std::string& c : components)
        rel += "/" + c;
    DIR* dir = ::opendir(osPath(download + rel).c_str());
    if (!dir)
        return;
    // The folder is read to its end and closed before the recursion, so nested levels do not hold
    // their directory handles open together.
    std::vector<std::pair<std::string, bool>> found;
    while (dirent* item = ::readdir(dir)) {
        std::string name = Convert::utf8_2_gbk(item->d_name);
        if (name.empty())
            name = item->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat st{};
        // Uses the raw name from the directory, so the lookup does not depend on the name
        // surviving conversion to GBK and back. lstat keeps a link to a folder from being
        // descended into.
        if (::lstat((osPath(download + rel) + "/" + item->d_name).c_str(), &st) != 0)
            continue;
        found.emplace_back(name, S_ISDIR(st.st_mode));
    }
    ::closedir(dir);
    for (const auto& [name, folder] : found) {
        if (folder) {
            std::vector<std::string> deeper = components;
            deeper.push_back(name);
            Scan(deeper, install, download, backup);
            continue;
        }
        // These names are skipped only in this one folder; elsewhere they are ordinary entries.
        // The manifest is left out because installManifest places it after all the entries.
        if (rel == "/system/kwoconfig" && (name == "ready4copy" || name == "update.xml" || name == "update.xml.sig"))
            continue;
        // For rel "/bin" and name "a" this gives "bin/a", the form relativeOf gives the manifest's
        // keys; at the top level it is the name alone.
        std::string relative = (rel.empty() ? std::string() : rel.substr(1) + "/") + name;
        m_entries.push_back({download + rel, install + rel, backup + rel, name, relative});
    }
}

bool CPatchInstaller::Verify(std::string& why)
{
    // Cleared first, so a check that fails leaves neither an earlier success nor its digests
    // behind.
    m_verified = false;
    m_digests.clear();
    const std::string manifest = m_folder + "/updatetemp/system/kwoconfig/update.xml";
    std::string bytes, signature;
    {
        std::ifstream in(osPath(manifest), std::ios::binary);
        if (!in) {
            why = "no downloaded manifest";
            return false;
        }
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        std::ifstream sig(osPath(manifest + ".sig"), std::ios::binary);
        signature.assign(std::istreambuf_iterator<char>(sig), std::istreambuf_iterator<char>());
    }
    // The signature covers the raw bytes, so it is checked before anything parses them, and the
    // same buffer is then parsed instead of reading the file again. The keys come from the install
    // folder, not from updatetemp.
    if (!refreshkit::verifySignature(bytes, signature, m_folder + "/system/kwoconfig/update_keys.pem", &why)) {
        why = "manifest signature: " + why;
        return false;
    }
    m_verified = CheckAgainstManifest(bytes, why);
    return m_verified;
}

bool CPatchInstaller::CheckAgainstManifest(const std::string& bytes, std::string& why)
{
    m_digests.clear();
    CEncryptXMLDoc document;
    refreshkit::Manifest parsed;
    if (!document.LoadFromBytes(bytes) || !refreshkit::parseManifest(document.GetRoot(), true, parsed)) {
        why = "manifest does not parse";
        return false;
    }
    for (const refreshkit::ManifestEntry& entry : parsed.entries) {
        // One entry that leaves the folder or has no digest refuses the whole manifest, not just
        // that file.
        if (!refreshkit::entryStaysInside(entry, false) || entry.sha256.empty()) {
            why = "manifest entry refused: " + entry.path + entry.name;
            return false;
        }
        // If two entries name the same path, the later digest replaces the earlier one.
        m_digests[relativeOf(entry.path, entry.name)] = entry.sha256;
    }
    // The check runs from the scanned files to the manifest: an unlisted download is refused,
    // while a listed file that was not downloaded is no error.
    for (const Entry& entry : m_entries) {
        auto listed = m_digests.find(entry.relative);
        if (listed == m_digests.end()) {
            why = "not in the manifest: " + entry.relative;
            return false;
        }
        if (refreshkit::fileSha256(entry.sourceFolder + "/" + entry.name) != listed->second) {
            why = "digest differs: " + entry.relative;
            return false;
        }
    }
    return true;
}

bool CPatchInstaller::putNew(const std::string& source, const std::string& target, int& error)
{
    // The result is not needed: if the old file stays, the copy below decides. The caller must
    // have made the backup already, since the old bytes are gone after this.
    m_files->remove(target);
    if (m_files->copy(source, target, error))
        return true;
    m_files->remove(target);
    // Last resort after a failed copy, once its remains are cleared away. A rename needs no room
    // for a second copy of the data, but it takes the source out of updatetemp and works only
    // within one file system.
    return m_files->move(source, target, error);
}

bool CPatchInstaller::installFile(size_t index, std::string& reason)
{
    const Entry& entry = m_entries[index];
    CUpdateHelper::CheckPath(entry.installFolder);
    CUpdateHelper::CheckPath(entry.backupFolder);
    const std::string source = entry.sourceFolder + "/" + entry.name;
    const std::string target = entry.installFolder + "/" + entry.name;
    const std::string backup = entry.backupFolder + "/" + entry.name;
    int error = 0;
    bool placed = false;
    const bool targetThere = m_files->exists(target);
    struct stat installed{};
    // Read before putNew, which removes the target and its mode with it. When the target is
    // missing or not a regular file, modeKnown is false and keepProgramMode looks at the new
    // file's content instead.
    const bool modeKnown = targetThere && ::stat(osPath(target).c_str(), &installed) == 0 && S_ISREG(installed.st_mode);
    // A target that is not there needs no backup. Otherwise the new file is put in place only
    // after the backup has succeeded, by copy or by move.
    if (!targetThere || m_files->copy(target, backup, error)) {
        placed = putNew(source, target, error);
    } else {
        // The backup copy failed: the installed file itself becomes the backup.
        int moveError = 0;
        if (m_files->move(target, backup, moveError))
            placed = putNew(source, target, error);
        else
            error = moveError;
    }
    // The first attempt follows at once and the other four wait, so with the default 5000 ms a
    // stubborn file can take 20 seconds or more.
    for (int attempt = 0; !placed && attempt < kAsideAttempts; ++attempt) {
        if (attempt > 0 && m_pauseMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(m_pauseMs));
        // The counter goes on across attempts and files, so a later rename in the same run does
        // not land on an earlier aside file.
        const std::string aside = std::to_string(hotmend::nextAsideNumber()) + ".CopyReNameFile";
        int renameError = 0;
        // The copy is tried only after the rename has worked. renameError is fresh in each
        // attempt, so a copy failure keeps its own code in error and a rename failure replaces it.
        if (m_files->renameInFolder(target, aside, renameError) && m_files->copy(source, target, error))
            placed = true;
        else if (renameError)
            error = renameError;
    }
    if (placed) {
        keepProgramMode(target, installed.st_mode, modeKnown);
        return true;
    }
    char code[48];
    std::snprintf(code, sizeof code, "错误码:%d", error);
    // A full disk gets its own text; other failures show the errno, for example 13 for a denied
    // access.
    reason = error == ENOSPC ? std::string("磁盘空间不足。") : std::string(code);
    return false;
}

bool CPatchInstaller::installManifest(std::string& target, std::string& reason)
{
    // Set before anything can fail, because Install names this path in its error message.
    target = m_folder + "/system/kwoconfig/update.xml";
    CUpdateHelper::CheckPath(m_folder + "/system/kwoconfig");
    int error = 0;
    const std::string source = m_folder + "/updatetemp/system/kwoconfig/update.xml";
    if (m_files->copy(source, target, error))
        return true;
    // Only the checked manifest is installed: the old layout's unchecked config/update.xml
    // is no second source.
    char text[64];
    std::snprintf(text, sizeof text, "未知。错误代码：%d", error);
    reason = error == ENOSPC ? std::string("磁盘空间不足。") : std::string(text);
    return false;
}

void CPatchInstaller::rollBack(size_t from)
{
    report(kStatus, "正在执行回滚操作 ....");
    const size_t n = m_entries.size();
    // Starts with the failing entry itself, whose target may already be removed or moved, and
    // works down to 0. With four entries and from = 2 it handles 2, 1, 0 and reports 50, 25, 0
    // percent. Testing before decrementing keeps the unsigned index from running below 0.
    for (size_t i = from + 1; i-- > 0;) {
        // Covers an empty list, for which Install passes 0.
        if (i >= n)
            continue;
        const Entry& entry = m_entries[i];
        const std::string backup = entry.backupFolder + "/" + entry.name;
        int error = 0;
        // installFile makes no backup for a target that was not there, so there may be nothing to
        // copy back. A failed copy does not stop the loop, so the remaining entries still get
        // their turn.
        if (m_files->exists(backup))
            m_files->copy(backup, entry.installFolder + "/" + entry.name, error);
        report(kProgress, "", n ? static_cast<int>(i * 100 / n) : 0);
    }
}

bool CPatchInstaller::Install()
{
    m_success = false;
    // The step tells the waiting window how far the run got: 1 files, 2 manifest, 3 script, 4 old
    // layout, 5 cleaning up.
    m_step = 1;
    std::string why;
    // A Verify that has already succeeded is not repeated; otherwise it runs here, before the
    // first file is touched.
    if (!m_verified && !Verify(why)) {
        CUpdateHelper::FormatLog(m_folder + "/bin/log/update.log", "install refused: %s", osPath(why).c_str());
        report(kError, "升级文件校验失败，无法进行安装。");
        return false;
    }
    report(kStatus, "正在安装升级文件 ....");
    const size_t n = m_entries.size();
    for (size_t i = 0; i < n; ++i) {
        std::string reason = "未知。";
        if (!installFile(i, reason)) {
            const std::string target = m_entries[i].installFolder + "/" + m_entries[i].name;
            report(kError, "在安装\"" + target + "\"时出错\r\n错误原因：" + reason);
            rollBack(i);
            return false;
        }
        // Counts finished files, so three entries report 33, 66 and 100. The division is safe from
        // zero because the loop does not run for an empty list.
        report(kProgress, "", static_cast<int>((i + 1) * 100 / n));
    }
    m_step = 2;
    std::string target, reason;
    if (!installManifest(target, reason)) {
        report(kError, "在安装\"" + target + "\"时出错。\r\n错误原因：" + reason + "\r\n现在执行回滚操作。");
        // All entries are in place by now, so the rollback starts from the last one.
        rollBack(n ? n - 1 : 0);
        return false;
    }
    // From here on nothing is rolled back: the script and the migration return no result, and the
    // installation counts as successful.
    m_step = 3;
    RunScript();
    m_step = 4;
    migrateOldLayout();
    m_step = 5;
    m_success = true;
    report(kStatus, "正在删除临时文件 ....");
    // The backups go only at this point, since every rollback path above still needs them.
    CUpdateHelper::RemoveDir(m_folder + "/updatetemp");
    CUpdateHelper::RemoveDir(m_folder + "/updatebackup");
    return true;
}

void CPatchInstaller::RunScript()
{
    TiXmlDocument document;
    // Reads the installed copy, so installManifest has to come first, and the exec check below
    // needs the digests Verify left.
    std::ifstream in(osPath(m_folder + "/system/kwoconfig/update.xml"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    document.Parse(bytes.c_str());
    const TiXmlElement* root = document.RootElement();
    if (!root)
        return;
    const char* autorun = root->Attribute("autorun");
    m_autorun = autorun ? autorun : "";
    std::vector<std::string> execs, deletes;
    // Missing attributes count as empty texts. An element with neither gives an empty path, which
    // staysInside refuses below.
    auto relative = [](const TiXmlElement* e) {
        const char* path = e->Attribute("path");
        const char* file = e->Attribute("file");
        return relativeOf(path ? path : "", file ? file : "");
    };
    for (const TiXmlElement* e = root->FirstChildElement("exec"); e; e = e->NextSiblingElement("exec"))
        execs.push_back(relative(e));
    for (const TiXmlElement* e = root->FirstChildElement("delete"); e; e = e->NextSiblingElement("delete"))
        deletes.push_back(relative(e));
    if (execs.empty() && deletes.empty())
        return;
    report(kStatus, "正在执行脚本文件 ...");
    const std::string log = m_folder + "/bin/log/update.log";
    for (const std::string& exec : execs) {
        // Only a listed file whose installed bytes are the checked ones runs.
        auto listed = m_digests.find(exec);
        const std::string path = m_folder + "/" + exec;
        // The digest is taken from the file in the install folder, not from the download, so a
        // listed program whose content differs there is logged and passed over. The other elements
        // still run.
        if (!staysInside(exec) || listed == m_digests.end() || refreshkit::fileSha256(path) != listed->second) {
            CUpdateHelper::FormatLog(log, "script exec refused: %s", osPath(exec).c_str());
            continue;
        }
        IFilePath::instance()->StartProgram(path, "", 0);
    }
    // Deletions come after all the starts, whatever their order in the manifest, and need only a
    // path inside the folder, not a manifest entry.
    for (const std::string& remove : deletes) {
        if (!staysInside(remove)) {
            CUpdateHelper::FormatLog(log, "script delete refused: %s", osPath(remove).c_str());
            continue;
        }
        m_files->remove(m_folder + "/" + remove);
    }
}

void CPatchInstaller::migrateOldLayout()
{
    // Only an install of the old layout has config/; the user's blocks, files, faces and data
    // (Block/, User/, face/, Data/, InfoData/) stay.
    struct stat st{};
    // The last step below removes config/, so a later installation normally returns here.
    if (::stat(osPath(m_folder + "/config").c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return;
    for (const char* folder : {"/attachmodules", "/Dump", "/h5data", "/H5LOG", "/InitDat", "/Lang", "/layout",
                               "/locales", "/Setting"})
        CUpdateHelper::RemoveDir(m_folder + folder);
    // Most files keep their names; the two ViDevore files become ZelSystem files. The copies run
    // after the new files are installed, so an old file replaces a new one of the same name.
    static const std::pair<const char*, const char*> moves[] = {
        {"/config/DispColumn.xml", "/system/kwoconfig/DispColumn.xml"},
        {"/config/ViDevore.xml", "/system/kwoconfig/ZelSystem.xml"},
        {"/config/ViDevoreUser.xml", "/system/kwoconfig/ZelSystemUser.xml"},
        {"/config/KLinePositionLayout.xml", "/system/kwoconfig/KLinePositionLayout.xml"},
        {"/config/ReportColumn.xml", "/system/kwoconfig/ReportColumn.xml"},
        {"/config/ReportTab.xml", "/system/kwoconfig/ReportTab.xml"},
        {"/config/Server.xml", "/system/kwoconfig/Server.xml"},
        {"/config/ServerUser.xml", "/system/kwoconfig/ServerUser.xml"},
        {"/config/sysconfig.xml", "/system/kwoconfig/sysconfig.xml"},
        {"/config/TechKLineUser.xml", "/system/kwoconfig/TechKLineUser.xml"},
    };
    CUpdateHelper::CheckPath(m_folder + "/system/kwoconfig");
    for (const auto& [from, to] : moves) {
        int error = 0;
        if (m_files->exists(m_folder + from))
            m_files->copy(m_folder + from, m_folder + to, error);
    }
    // Has to stay after the copies, which read from config/.
    for (const char* folder : {"/config", "/Cert"})
        CUpdateHelper::RemoveDir(m_folder + folder);
}
