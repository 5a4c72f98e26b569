#include "common/PerformanceTesting.h"

#include "platform/sys/FileSystem.h"

#include <cstdio>
#include <map>
#include <mutex>

namespace {

std::mutex g_mutex;

std::map<std::string, CPerformanceTesting::Measure>& collection()
{
    static auto* measures = new std::map<std::string, CPerformanceTesting::Measure>();
    return *measures;
}

} // namespace

CPerformanceTesting::CPerformanceTesting(const std::string& name)
    : m_name(name), m_start(std::chrono::steady_clock::now())
{
}

CPerformanceTesting::~CPerformanceTesting()
{
    testEnd();
}

void CPerformanceTesting::testEnd()
{
    if (m_ended)
        return;
    m_ended = true;
    auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(
                       std::chrono::steady_clock::now() - m_start)
                       .count();
    uint64_t micro = elapsed < 0 ? 0 : static_cast<uint64_t>(elapsed);
    std::lock_guard<std::mutex> lock(g_mutex);
    Measure& measure = collection()[m_name];
    measure.name = m_name;
    ++measure.count;
    measure.totalMicroseconds += micro;
    if (micro > measure.maxMicroseconds)
        measure.maxMicroseconds = micro;
}

std::vector<CPerformanceTesting::Measure> CPerformanceTesting::measures()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    std::vector<Measure> out;
    for (const auto& entry : collection())
        out.push_back(entry.second);
    return out;
}

void CPerformanceTesting::clearMeasures()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    collection().clear();
}

bool CPerformanceTesting::generateTestingReport(const std::string& folder,
                                                const std::string& fileName)
{
    if (fileName.empty())
        return false;
    std::string report = "name\tcount\ttotal ms\taverage ms\tlongest ms\r\n";
    for (const Measure& measure : measures()) {
        char line[128];
        double total = static_cast<double>(measure.totalMicroseconds) / 1000.0;
        double average = measure.count ? total / static_cast<double>(measure.count) : 0.0;
        std::snprintf(line, sizeof line, "\t%llu\t%.3f\t%.3f\t%.3f\r\n",
                      static_cast<unsigned long long>(measure.count), total, average,
                      static_cast<double>(measure.maxMicroseconds) / 1000.0);
        report += measure.name;
        report += line;
    }
    std::string path = folder;
    if (!path.empty() && path.back() != '/' && path.back() != '\\')
        path += '/';
    return platform::sys::writeFileAtomic(path + fileName, report);
}
