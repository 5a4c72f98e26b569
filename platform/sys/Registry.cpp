/*
 * Keeps a registry-like store of string and number values in one INI file. sectionOf turns a root
 * and a key path into a section name, and a value is an entry whose text starts with its type,
 * "sz:" or "dword:". Operations on values and keys ask registryFile for the path, then take a
 * StoreLock, load the file and save any change under that lock. The order is fixed: registryFile
 * locks storeMutex itself, and StoreLock holds the same non-recursive mutex, so asking for the
 * path under the lock would deadlock.
 */
#include "platform/sys/Registry.h"

#include "IniDocument.h"
#include "platform/sys/Codepage.h"
#include "platform/sys/FileSystem.h"

#include "journaler/MxLogger.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <unistd.h>

namespace platform::sys {

namespace {

using detail::IniDocument;

std::mutex& storeMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::string& overridePath()
{
    static std::string path;
    return path;
}

const char* rootName(RegistryRoot root)
{
    return root == HKEY_LOCAL_MACHINE_ROOT ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER";
}

// "SOFTWARE\\MxQuorvin\\" and "SOFTWARE/MxQuorvin" name the same key.
std::string sectionOf(RegistryRoot root, const std::string& keyPath)
{
    std::string path = keyPath;
    for (char& c : path) {
        if (c == '/')
            c = '\\';
    }
    while (!path.empty() && path.front() == '\\')
        path.erase(path.begin());
    while (!path.empty() && path.back() == '\\')
        path.pop_back();
    return std::string(rootName(root)) + (path.empty() ? "" : "\\" + path);
}

// Holds the process mutex and an advisory lock on "<store>.lock" across processes.
class StoreLock {
public:
    // The process mutex comes first, the file lock second, and destruction undoes them in reverse,
    // since the destructor's body runs before m_guard is destroyed. The lock file is separate, so
    // the store itself need not exist yet.
    explicit StoreLock(const std::string& store) : m_guard(storeMutex())
    {
        std::filesystem::path lockPath = toFsPath(store + ".lock");
        std::error_code ignored;
        std::filesystem::create_directories(lockPath.parent_path(), ignored);
        m_fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (m_fd >= 0) {
            while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
            }
        }
    }
    ~StoreLock()
    {
        if (m_fd >= 0)
            ::close(m_fd); // closing drops the flock
    }

private:
    std::lock_guard<std::mutex> m_guard;
    int m_fd = -1;
};

// Takes name as it stands in the store: callers must turn an empty name into "@" first, whereas
// writeValue does so itself.
bool readValue(RegistryRoot root, const std::string& keyPath, const std::string& name,
               std::string& raw)
{
    std::string store = registryFile();
    StoreLock lock(store);
    IniDocument document;
    document.load(store);
    return document.get(sectionOf(root, keyPath), name, raw);
}

bool writeValue(RegistryRoot root, const std::string& keyPath, const std::string& name,
                const std::string& raw)
{
    // A line break, or an '=' in the name, would be read back as another entry or another key.
    if (name.find_first_of("=\r\n") != std::string::npos ||
        raw.find_first_of("\r\n") != std::string::npos)
        return false;
    std::string store = registryFile();
    StoreLock lock(store);
    IniDocument document;
    if (!document.load(store))
        return false;
    document.set(sectionOf(root, keyPath), name.empty() ? "@" : name, raw);
    return document.save(store);
}

} // namespace

// An empty path brings back the default location.
void setRegistryFile(const std::string& path)
{
    std::lock_guard<std::mutex> lock(storeMutex());
    overridePath() = path;
}

std::string registryFile()
{
    {
        std::lock_guard<std::mutex> lock(storeMutex());
        // Copied while the mutex is held, as setRegistryFile may change the string from another
        // thread.
        if (!overridePath().empty())
            return overridePath();
    }
    std::string folder = journaler::installFolder();
    std::string gbk;
    if (!utf8ToGbk(folder, gbk))
        gbk = folder;
    return gbk + "/User/registry.ini";
}

bool regSetString(RegistryRoot root, const std::string& keyPath, const std::string& name,
                  const std::string& value)
{
    return writeValue(root, keyPath, name, "sz:" + value);
}

bool regGetString(RegistryRoot root, const std::string& keyPath, const std::string& name,
                  std::string& value)
{
    std::string raw;
    // A value of the other type counts as missing, and value stays untouched.
    if (!readValue(root, keyPath, name.empty() ? "@" : name, raw) || raw.rfind("sz:", 0) != 0)
        return false;
    value = raw.substr(3);
    return true;
}

bool regSetDword(RegistryRoot root, const std::string& keyPath, const std::string& name,
                 uint32_t value)
{
    return writeValue(root, keyPath, name, "dword:" + std::to_string(value));
}

bool regGetDword(RegistryRoot root, const std::string& keyPath, const std::string& name,
                 uint32_t& value)
{
    std::string raw;
    if (!readValue(root, keyPath, name.empty() ? "@" : name, raw) || raw.rfind("dword:", 0) != 0)
        return false;
    const char* digits = raw.c_str() + 6;
    char* end = nullptr;
    errno = 0;
    unsigned long long number = std::strtoull(digits, &end, 10);
    // The whole text must be a number that fits: "dword:42" gives 42, while "dword:12x" and
    // "dword:4294967296" are refused.
    if (end == digits || *end != '\0' || errno == ERANGE || number > 0xFFFFFFFFull)
        return false;
    value = static_cast<uint32_t>(number);
    return true;
}

bool regDeleteValue(RegistryRoot root, const std::string& keyPath, const std::string& name)
{
    std::string store = registryFile();
    StoreLock lock(store);
    IniDocument document;
    if (!document.load(store))
        return false;
    // Unlike in removeProfileKey, having nothing to remove is a failure here.
    if (!document.removeKey(sectionOf(root, keyPath), name.empty() ? "@" : name))
        return false;
    return document.save(store);
}

bool regDeleteKey(RegistryRoot root, const std::string& keyPath)
{
    std::string store = registryFile();
    StoreLock lock(store);
    IniDocument document;
    if (!document.load(store))
        return false;
    std::string section = sectionOf(root, keyPath);
    bool removed = false;
    // sections() returns a list of its own, so removing from document does not disturb the loop.
    for (const std::string& name : document.sections()) {
        // The character after the prefix decides: for a key ending in \A, the section \A\B below
        // it goes as well, while \AB stays. The length test comes first so that
        // name[section.size()] exists.
        bool below = name.size() > section.size() &&
                     IniDocument::equalNoCase(name.substr(0, section.size()), section) &&
                     name[section.size()] == '\\';
        // removeSection stands before "|| removed", or the first success would skip the later
        // removals.
        if (IniDocument::equalNoCase(name, section) || below)
            removed = document.removeSection(name) || removed;
    }
    return removed && document.save(store);
}

// Only the key's own section counts; a key known just through the section of a subkey does not
// exist here.
bool regKeyExists(RegistryRoot root, const std::string& keyPath)
{
    std::string store = registryFile();
    StoreLock lock(store);
    IniDocument document;
    document.load(store);
    std::string section = sectionOf(root, keyPath);
    for (const std::string& name : document.sections()) {
        if (IniDocument::equalNoCase(name, section))
            return true;
    }
    return false;
}

std::vector<std::string> regValueNames(RegistryRoot root, const std::string& keyPath)
{
    std::string store = registryFile();
    StoreLock lock(store);
    IniDocument document;
    document.load(store);
    // The unnamed value is listed under its stored name, "@".
    return document.keys(sectionOf(root, keyPath));
}

} // namespace platform::sys
