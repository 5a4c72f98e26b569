#include "userkeep/GuideRecord.h"

#include "journaler/MxLogger.h"

#include <fstream>

namespace userkeep {
namespace {

CMxLoggerWrapper& logger()
{
    static CMxLoggerWrapper log("Userkeep");
    return log;
}

// An id is one line of the file: a line break inside one would forge another id.
bool storable(const std::string& userId)
{
    return !userId.empty() && userId.find_first_of("\r\n") == std::string::npos;
}

} // namespace

bool GuideRecord::IsDue(const std::string& userId) const
{
    if (!storable(userId))
        return false;
    std::ifstream in(m_path, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line == userId)
            return false;
    }
    return true;
}

bool GuideRecord::MarkPlayed(const std::string& userId) const
{
    if (!storable(userId) || !IsDue(userId))
        return storable(userId);
    std::ofstream out(m_path, std::ios::app | std::ios::binary);
    out << userId << '\n';
    out.flush();
    if (!out) {
        MXLOG(logger(), journaler::LOG_ERROR, "引导记录 %s 无法写入", __LINE__,
              "GuideRecord::MarkPlayed", m_path.c_str());
        return false;
    }
    return true;
}

} // namespace userkeep
