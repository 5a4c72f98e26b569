#include "HostLog.h"

#include <mutex>

#include "platform/winuser.h"

namespace host {

namespace {
std::mutex g_traceLock;
std::vector<std::string>& trace()
{
    static std::vector<std::string> calls;
    return calls;
}
} // namespace

CMxLoggerWrapper& hostLogger()
{
    static CMxLoggerWrapper logger("Quorvin");
    return logger;
}

void hostLog(int level, const char* function, const std::string& text)
{
    CMxLoggerWrapper& logger = hostLogger();
    if (logger.IsEnabledFor(level))
        logger.FormatLog(level, "%d>%s ", "%s", __LINE__, function, text.c_str());
}

void hostStep(const std::string& label, const char* function)
{
    CMxLoggerWrapper& logger = hostLogger();
    if (logger.IsEnabledFor(LOG_LEVEL_TRACE))
        logger.FormatLog(LOG_LEVEL_TRACE, "%d>%s ", "%s tick=%lu", __LINE__, function, label.c_str(),
                         static_cast<unsigned long>(GetTickCount()));
    traceCall("step:" + label);
}

void traceCall(const std::string& call)
{
    std::lock_guard<std::mutex> lock(g_traceLock);
    trace().push_back(call);
}

std::vector<std::string> traceSnapshot()
{
    std::lock_guard<std::mutex> lock(g_traceLock);
    return trace();
}

void clearTrace()
{
    std::lock_guard<std::mutex> lock(g_traceLock);
    trace().clear();
}

} // namespace host

CLogTimeSapn::CLogTimeSapn(std::string name) : m_name(std::move(name)), m_startTick(GetTickCount()) {}

CLogTimeSapn::~CLogTimeSapn()
{
    CMxLoggerWrapper& logger = host::hostLogger();
    if (logger.IsEnabledFor(host::LOG_LEVEL_DEBUG))
        logger.FormatLog(host::LOG_LEVEL_DEBUG, "%d>%s ", "[%s]span time = %d", __LINE__,
                         "CLogTimeSapn::~CLogTimeSapn", m_name.c_str(),
                         static_cast<int>(GetTickCount() - m_startTick));
}
