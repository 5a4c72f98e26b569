#include "common/PerformanceTesting.h"

#include "platform/sys/FileSystem.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>

namespace {

std::mutex g_mutex;

// Looked up by the probe's name as it is kept (std::less<> compares a view with the keys).
using Collection = std::map<std::string, CPerformanceTesting::Measure, std::less<>>;

Collection& collection()
{
    static auto* measures = new Collection();
    return *measures;
}

// Bumped when the collection is cleared: the measures the threads found before are gone.
uint64_t g_generation = 0;

// The measures a thread found last, by the address of the name its probe was given (with the
// name it had then: an address may be a buffer of the caller's that holds another name later).
struct Found {
    const char* given = nullptr;
    std::string name;
    uint64_t generation = 0;
    CPerformanceTesting::Measure* measure = nullptr;
};
constexpr size_t kFound = 64;
thread_local Found t_found[kFound];

Found& foundSlot(const char* given)
{
    return t_found[(reinterpret_cast<uintptr_t>(given) >> 3) % kFound];
}

} // namespace

CPerformanceTesting::CPerformanceTesting(const std::string& name)
    : m_name(name), m_start(std::chrono::steady_clock::now())
{
}

CPerformanceTesting::CPerformanceTesting(const char* name)
{
    const size_t length = name ? std::strlen(name) : 0;
    if (length < static_cast<size_t>(kShortName)) {
        if (length > 0)
            std::memcpy(m_short, name, length);
        m_shortLength = static_cast<int>(length);
    } else {
        m_name.assign(name, length);
    }
    m_given = name;
    m_start = std::chrono::steady_clock::now();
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
    const std::string_view key = name();
    std::lock_guard<std::mutex> lock(g_mutex);
    Found* slot = m_given ? &foundSlot(m_given) : nullptr;
    Measure* known = slot && slot->given == m_given && slot->generation == g_generation &&
                             slot->name == key
                         ? slot->measure
                         : nullptr;
    if (!known) {
        Collection& measures = collection();
        auto found = measures.find(key);
        if (found == measures.end()) {
            found = measures.emplace(std::string(key), Measure{}).first;
            found->second.name = found->first;
        }
        known = &found->second;
        if (slot) {
            slot->given = m_given;
            slot->name.assign(key);
            slot->generation = g_generation;
            slot->measure = known;
        }
    }
    Measure& measure = *known;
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
    ++g_generation;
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
