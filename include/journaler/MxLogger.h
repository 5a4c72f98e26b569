// Log service (Journaler): one logger per module, the system's levels and line format.
#pragma once

#include <cstdarg>
#include <string>

namespace journaler {

enum LogLevel : int {
    LOG_TRACE = 0,
    LOG_ENTRY = 5000,   // entry and exit of exported entry points
    LOG_DEBUG = 10000,
    LOG_INFO = 20000,
    LOG_ERROR = 40000,
};

// The install folder: $QUORVIN_HOME when set, else the parent of the folder that holds the
// running program (programs live in <install>/bin). No trailing separator.
std::string installFolder();

// The defaults below come from the environment and the install folder as the first logger is
// made (while the program loads): a later change of the environment does not move them.

// Sets the process-wide threshold; lines below it are dropped. The default comes from
// "system/kwosetting/journaler.ini" ([Log] Level=) or $QUORVIN_LOG_LEVEL, else 20000.
void setThreshold(int level);
int threshold();

// Writes every queued line to disk before returning (tests and shut-down).
void flushAll();

// Each log file stays under a size bound: a file that would grow past it is kept beside the new
// one as "<name>.log.1" (replacing the one kept before). The default comes from journaler.ini
// ([Log] MaxFileSize=, bytes), else 16 MiB; 0 sets the default again.
constexpr unsigned long long kDefaultFileSizeBound = 16ull << 20;
void setFileSizeBound(unsigned long long bytes);
unsigned long long fileSizeBound();

// Folder that log files go to ($QUORVIN_LOG_DIR, else <install>/bin/log). Tests may point it
// elsewhere; an empty folder sets the default again.
void setLogFolder(const std::string& folder);
std::string logFolder();

} // namespace journaler

// One logger per module, named after it; lines go to "<log folder>/<name>.log" as UTF-8.
// Messages are GBK in memory like every other text of the system and are converted at write.
class CMxLoggerWrapper {
public:
    explicit CMxLoggerWrapper(const char* name);
    ~CMxLoggerWrapper();
    CMxLoggerWrapper(const CMxLoggerWrapper&) = delete;
    CMxLoggerWrapper& operator=(const CMxLoggerWrapper&) = delete;

    bool IsEnabledFor(int level) const;

    // FormatLog(level, "%d>%s ", message format, source line, function name, arguments...):
    // the prefix takes the line and the function, the message format takes the arguments.
    void FormatLog(int level, const char* prefixFormat, const char* messageFormat, int line,
                   const char* function, ...) __attribute__((format(printf, 4, 7)));
    void VFormatLog(int level, const char* prefixFormat, const char* messageFormat, int line,
                    const char* function, va_list args);

    // A ready line (no formatting of its text).
    void Log(int level, const std::string& text);

    const std::string& name() const { return m_name; }

private:
    std::string m_name;
};

// Logs "%d>%s %s BEGIN:" on construction and "%s END:%d" with the elapsed milliseconds on
// destruction; for exported entry points.
class CMxLogEntryExit {
public:
    CMxLogEntryExit(CMxLoggerWrapper& logger, int line, const char* function, const char* detail);
    ~CMxLogEntryExit();

private:
    CMxLoggerWrapper& m_logger;
    const char* m_function;
    long long m_startMs;
};

#define MXLOG(logger, level, ...)                                                                  \
    do {                                                                                           \
        if ((logger).IsEnabledFor(level))                                                          \
            (logger).FormatLog(level, "%d>%s ", __VA_ARGS__);                                      \
    } while (0)

// MXLOG_AT(logger, level, "format", args...) fills in the source line and function name.
#define MXLOG_AT(logger, level, fmt, ...)                                                          \
    do {                                                                                           \
        if ((logger).IsEnabledFor(level))                                                          \
            (logger).FormatLog(level, "%d>%s ", fmt, __LINE__, __func__ __VA_OPT__(, ) __VA_ARGS__); \
    } while (0)

#define MXLOG_ERROR(logger, fmt, ...) MXLOG_AT(logger, journaler::LOG_ERROR, fmt __VA_OPT__(, ) __VA_ARGS__)
#define MXLOG_INFO(logger, fmt, ...) MXLOG_AT(logger, journaler::LOG_INFO, fmt __VA_OPT__(, ) __VA_ARGS__)
#define MXLOG_DEBUG(logger, fmt, ...) MXLOG_AT(logger, journaler::LOG_DEBUG, fmt __VA_OPT__(, ) __VA_ARGS__)
#define MXLOG_TRACE(logger, fmt, ...) MXLOG_AT(logger, journaler::LOG_TRACE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define MXLOG_ENTRY(logger, detail) CMxLogEntryExit mxLogEntryExit_(logger, __LINE__, __func__, detail)
