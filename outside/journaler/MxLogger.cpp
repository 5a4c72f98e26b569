#include "journaler/MxLogger.h"

#include <iconv.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

namespace journaler {
namespace {

// The value of "<key>=" in the [Log] section of system/kwosetting/journaler.ini; empty when
// the file or the key is missing.
std::string readLogSetting(const std::string& install, const std::string& key)
{
    std::ifstream in(install + "/system/kwosetting/journaler.ini");
    std::string line;
    bool inLog = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.rfind("[", 0) == 0) {
            inLog = line == "[Log]";
            continue;
        }
        if (inLog && line.rfind(key + "=", 0) == 0)
            return line.substr(key.size() + 1);
    }
    return {};
}

std::string readThresholdSetting(const std::string& install)
{
    if (const char* env = std::getenv("QUORVIN_LOG_LEVEL"))
        return env;
    return readLogSetting(install, "Level");
}

// [Log] MaxFileSize= (bytes), else the default; 0 or junk keeps the default.
unsigned long long readSizeBoundSetting(const std::string& install)
{
    const std::string text = readLogSetting(install, "MaxFileSize");
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    return end != text.c_str() && value > 0 ? value : kDefaultFileSizeBound;
}

std::atomic<unsigned long long> g_sizeBound{0};

// What the log service takes from the environment and the install folder, read once, by the
// first logger: while the program loads, before the writer's thread runs. Read again later, a
// getenv on the writer's thread or a caller's could meet a setenv of the program's main thread,
// which frees the environment's table under it.
struct Settings {
    std::string folder;             // $QUORVIN_LOG_DIR, else <install>/bin/log
    unsigned long long sizeBound;   // journaler.ini's MaxFileSize, else the default
    int threshold;                  // $QUORVIN_LOG_LEVEL or journaler.ini's Level, else LOG_INFO
};

Settings readSettings()
{
    const std::string install = installFolder();
    Settings read;
    if (const char* folder = std::getenv("QUORVIN_LOG_DIR"); folder && *folder)
        read.folder = folder;
    else
        read.folder = install + "/bin/log";
    read.sizeBound = readSizeBoundSetting(install);
    const std::string level = readThresholdSetting(install);
    char* end = nullptr;
    const long value = level.empty() ? long(LOG_INFO) : std::strtol(level.c_str(), &end, 10);
    read.threshold = !level.empty() && (end == level.c_str() || value < 0) ? int(LOG_INFO) : int(value);
    return read;
}

const Settings& settings()
{
    // Never destroyed: objects of static lifetime may still log on their way out.
    static const Settings& read = *new Settings(readSettings());
    return read;
}

// GBK bytes to UTF-8 for the log file; bytes that are not GBK are written as '?'.
std::string toUtf8(const std::string& gbk)
{
    bool ascii = true;
    for (unsigned char c : gbk)
        if (c >= 0x80) { ascii = false; break; }
    if (ascii)
        return gbk;
    iconv_t cd = iconv_open("UTF-8", "GBK");
    if (cd == (iconv_t)-1)
        return gbk;
    std::string out(gbk.size() * 2 + 8, '\0');
    char* in = const_cast<char*>(gbk.data());
    size_t inLeft = gbk.size();
    char* dst = out.data();
    size_t outLeft = out.size();
    auto grow = [&] {
        size_t used = dst - out.data();
        out.resize(out.size() * 2);
        dst = out.data() + used;
        outLeft = out.size() - used;
    };
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &dst, &outLeft) != (size_t)-1)
            break;
        if (errno == E2BIG) {
            grow();
            continue;
        }
        // An invalid or truncated sequence: mark it and step over one byte (with room for the
        // mark even when the output is full, or the loop would never end).
        if (outLeft == 0)
            grow();
        *dst++ = '?';
        --outLeft;
        ++in;
        --inLeft;
    }
    iconv_close(cd);
    out.resize(dst - out.data());
    return out;
}

const char* levelName(int level)
{
    if (level >= LOG_ERROR) return "ERROR";
    if (level >= LOG_INFO) return "INFO";
    if (level >= LOG_DEBUG) return "DEBUG";
    if (level >= LOG_ENTRY) return "ENTRY";
    return "TRACE";
}

// One writer thread for the process: callers only queue a line and return.
class LogWriter {
public:
    static LogWriter& instance()
    {
        static LogWriter writer;
        return writer;
    }

    void push(const std::string& file, std::string line)
    {
        {
            std::lock_guard lock(m_mutex);
            if (m_queue.size() >= kMaxQueued) {
                ++m_dropped;  // the disk is far behind: keep the caller moving
                return;
            }
            m_queue.emplace_back(file, std::move(line));
            ++m_pushed;
        }
        m_wake.notify_one();
    }

    void flush()
    {
        std::unique_lock lock(m_mutex);
        unsigned long long target = m_pushed;
        m_wake.notify_one();
        m_done.wait(lock, [&] { return m_written >= target || m_stop; });
    }

    ~LogWriter()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_one();
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    static constexpr size_t kMaxQueued = 200000;

    LogWriter()
    {
        settings();
        m_thread = std::thread([this] { run(); });
    }

    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [&] { return m_stop || !m_queue.empty(); });
            std::deque<std::pair<std::string, std::string>> batch;
            batch.swap(m_queue);
            unsigned long long dropped = m_dropped;
            m_dropped = 0;
            lock.unlock();
            if (dropped > 0)
                batch.emplace_back(batch.empty() ? std::string("journaler") : batch.front().first,
                                   "journaler: " + std::to_string(dropped) +
                                       " log lines dropped, the log folder is too slow\n");
            write(batch);
            lock.lock();
            m_written += batch.size() - (dropped > 0 ? 1 : 0);
            m_done.notify_all();
            if (m_stop && m_queue.empty())
                return;
        }
    }

    struct OpenFile {
        std::FILE* file = nullptr;
        unsigned long long size = 0;
    };

    // A file that would grow past the bound becomes "<name>.1" (replacing the one before) and
    // the lines go on in a new file; a single line longer than the bound still gets written.
    void write(const std::deque<std::pair<std::string, std::string>>& batch)
    {
        const unsigned long long bound = fileSizeBound();
        std::map<std::string, OpenFile> touched;
        for (const auto& [path, line] : batch) {
            OpenFile& open = touched[path];
            if (!open.file) {
                std::error_code ec;
                std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
                open.file = std::fopen(path.c_str(), "ab");
                if (open.file && std::fseek(open.file, 0, SEEK_END) == 0)
                    if (long at = std::ftell(open.file); at > 0)
                        open.size = static_cast<unsigned long long>(at);
            }
            if (!open.file)
                continue;
            if (open.size > 0 && open.size + line.size() > bound) {
                std::fclose(open.file);
                std::error_code ec;
                std::filesystem::rename(path, path + ".1", ec);
                open.file = std::fopen(path.c_str(), ec ? "wb" : "ab");
                open.size = 0;
                if (!open.file)
                    continue;
            }
            open.size += std::fwrite(line.data(), 1, line.size(), open.file);
        }
        for (auto& [path, open] : touched)
            if (open.file)
                std::fclose(open.file);
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::deque<std::pair<std::string, std::string>> m_queue;
    unsigned long long m_pushed = 0;
    unsigned long long m_written = 0;
    unsigned long long m_dropped = 0;
    bool m_stop = false;
    std::thread m_thread;
};

std::mutex g_settingsMutex;
std::string g_logFolder;
std::atomic<int> g_threshold{-1};

long long nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

std::string installFolder()
{
    if (const char* home = std::getenv("QUORVIN_HOME"); home && *home) {
        std::string h = home;
        while (h.size() > 1 && h.back() == '/')
            h.pop_back();
        return h;
    }
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return std::filesystem::current_path().string();
    return exe.parent_path().parent_path().string();
}

void setThreshold(int level) { g_threshold = level; }

int threshold()
{
    const int set = g_threshold.load();
    return set >= 0 ? set : settings().threshold;
}

void flushAll() { LogWriter::instance().flush(); }

void setFileSizeBound(unsigned long long bytes) { g_sizeBound = bytes; }

unsigned long long fileSizeBound()
{
    const unsigned long long set = g_sizeBound.load();
    return set > 0 ? set : settings().sizeBound;
}

void setLogFolder(const std::string& folder)
{
    std::lock_guard lock(g_settingsMutex);
    g_logFolder = folder;
}

std::string logFolder()
{
    {
        std::lock_guard lock(g_settingsMutex);
        if (!g_logFolder.empty())
            return g_logFolder;
    }
    return settings().folder;
}

} // namespace journaler

CMxLoggerWrapper::CMxLoggerWrapper(const char* name) : m_name(name ? name : "Unnamed")
{
    journaler::LogWriter::instance();  // the writer outlives every logger of static lifetime
}

CMxLoggerWrapper::~CMxLoggerWrapper() = default;

bool CMxLoggerWrapper::IsEnabledFor(int level) const { return level >= journaler::threshold(); }

void CMxLoggerWrapper::FormatLog(int level, const char* prefixFormat, const char* messageFormat,
                                 int line, const char* function, ...)
{
    va_list args;
    va_start(args, function);
    VFormatLog(level, prefixFormat, messageFormat, line, function, args);
    va_end(args);
}

void CMxLoggerWrapper::VFormatLog(int level, const char* prefixFormat, const char* messageFormat,
                                  int line, const char* function, va_list args)
{
    if (!IsEnabledFor(level))
        return;
    char prefix[512];
    std::snprintf(prefix, sizeof prefix, prefixFormat ? prefixFormat : "%d>%s ", line,
                  function ? function : "");
    std::string text = prefix;
    if (messageFormat) {
        va_list copy;
        va_copy(copy, args);
        char small[1024];
        int n = std::vsnprintf(small, sizeof small, messageFormat, copy);
        va_end(copy);
        if (n >= 0 && static_cast<size_t>(n) < sizeof small) {
            text += small;
        } else if (n > 0) {
            std::string big(static_cast<size_t>(n) + 1, '\0');
            std::vsnprintf(big.data(), big.size(), messageFormat, args);
            big.resize(static_cast<size_t>(n));
            text += big;
        }
    }
    Log(level, text);
}

void CMxLoggerWrapper::Log(int level, const std::string& text)
{
    if (!IsEnabledFor(level))
        return;
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t secs = system_clock::to_time_t(now);
    int ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm local{};
    localtime_r(&secs, &local);
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d.%03d [%ld] %-5s ",
                  local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                  local.tm_min, local.tm_sec, ms, static_cast<long>(gettid()),
                  journaler::levelName(level));
    std::string line = stamp;
    line += journaler::toUtf8(text);
    // A message that ends in its own line break (a format ending in "\n") is one line all the
    // same: the file gets no empty line after it.
    while (line.size() > std::strlen(stamp) && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    line += '\n';
    journaler::LogWriter::instance().push(journaler::logFolder() + "/" + m_name + ".log",
                                          std::move(line));
}

CMxLogEntryExit::CMxLogEntryExit(CMxLoggerWrapper& logger, int line, const char* function,
                                 const char* detail)
    : m_logger(logger), m_function(function), m_startMs(journaler::nowMs())
{
    if (m_logger.IsEnabledFor(journaler::LOG_ENTRY))
        m_logger.FormatLog(journaler::LOG_ENTRY, "%d>%s ", "%s BEGIN:", line, function,
                           detail ? detail : "");
}

CMxLogEntryExit::~CMxLogEntryExit()
{
    if (m_logger.IsEnabledFor(journaler::LOG_ENTRY)) {
        char text[256];
        std::snprintf(text, sizeof text, "%s END:%d", m_function,
                      static_cast<int>(journaler::nowMs() - m_startMs));
        m_logger.Log(journaler::LOG_ENTRY, text);
    }
}
