#include "common/PerformanceTesting.h"

#include "platform/sys/FileSystem.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <x86intrin.h>
#endif

namespace {

uint64_t steadyNanoseconds()
{
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

// The probes' clock. Where the processor's time-stamp counter runs at one rate in every power
// state and on every core (CPUID 0x80000007, EDX bit 8) a probe reads the counter: less than
// half the cost of a steady-clock reading, which counts on paths taken per packet. Its ticks
// become microseconds by the rate measured against the steady clock from the library's start
// to the conversion. Elsewhere the ticks are the steady clock's nanoseconds.
class ProbeClock {
public:
    ProbeClock() : m_counter(invariantCounter()) { pair(m_originTicks, m_origin); }

    uint64_t now() const
    {
#if defined(__x86_64__) || defined(__i386__)
        if (m_counter)
            return __rdtsc();
#endif
        return steadyNanoseconds();
    }

    double ticksPerMicrosecond() const
    {
        if (!m_counter)
            return 1000.0;
        uint64_t ticks = 0, at = 0;
        pair(ticks, at);
        const uint64_t nanoseconds = at - m_origin;
        if (nanoseconds < 1000 || ticks <= m_originTicks)
            return 1000.0;
        return static_cast<double>(ticks - m_originTicks) * 1000.0 /
               static_cast<double>(nanoseconds);
    }

private:
    // The counter and the steady clock read together: a reading the thread lost the processor
    // in the middle of is taken again, for it would put the rate off by the time away.
    void pair(uint64_t& ticks, uint64_t& nanoseconds) const
    {
        for (int attempt = 0; attempt < 8; ++attempt) {
            const uint64_t before = steadyNanoseconds();
            ticks = now();
            nanoseconds = steadyNanoseconds();
            if (nanoseconds - before < 20000)
                return;
        }
    }

    static bool invariantCounter()
    {
#if defined(__x86_64__) || defined(__i386__)
        unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
        if (__get_cpuid_max(0x80000000u, nullptr) < 0x80000007u)
            return false;
        __cpuid(0x80000007u, eax, ebx, ecx, edx);
        return (edx & (1u << 8)) != 0;
#else
        return false;
#endif
    }

    bool m_counter;
    uint64_t m_originTicks = 0;
    uint64_t m_origin = 0;
};

// Made at the first probe (a probe may come from another library's start-up).
const ProbeClock& probeClock()
{
    static const ProbeClock clock;
    return clock;
}

// A name's measure as it is kept: in the clock's ticks, made microseconds when read.
struct Tally {
    uint64_t count = 0;
    uint64_t totalTicks = 0;
    uint64_t maxTicks = 0;
};

std::mutex g_mutex;

// Looked up by the probe's name as it is kept (std::less<> compares a view with the keys).
using Collection = std::map<std::string, Tally, std::less<>>;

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
    Tally* measure = nullptr;
};
constexpr size_t kFound = 64;
thread_local Found t_found[kFound];

Found& foundSlot(const char* given)
{
    return t_found[(reinterpret_cast<uintptr_t>(given) >> 3) % kFound];
}

} // namespace

CPerformanceTesting::CPerformanceTesting(const std::string& name)
    : m_name(name), m_start(probeClock().now())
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
    m_start = probeClock().now();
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
    const uint64_t end = probeClock().now();
    // A thread moved to a core whose counter lags counts nothing rather than an age.
    const uint64_t ticks = end > m_start ? end - m_start : 0;
    const std::string_view key = name();
    std::lock_guard<std::mutex> lock(g_mutex);
    Found* slot = m_given ? &foundSlot(m_given) : nullptr;
    Tally* known = slot && slot->given == m_given && slot->generation == g_generation &&
                             slot->name == key
                         ? slot->measure
                         : nullptr;
    if (!known) {
        Collection& measures = collection();
        auto found = measures.find(key);
        if (found == measures.end())
            found = measures.emplace(std::string(key), Tally{}).first;
        known = &found->second;
        if (slot) {
            slot->given = m_given;
            slot->name.assign(key);
            slot->generation = g_generation;
            slot->measure = known;
        }
    }
    Tally& tally = *known;
    ++tally.count;
    tally.totalTicks += ticks;
    if (ticks > tally.maxTicks)
        tally.maxTicks = ticks;
}

std::vector<CPerformanceTesting::Measure> CPerformanceTesting::measures()
{
    const double rate = probeClock().ticksPerMicrosecond();
    auto microseconds = [rate](uint64_t ticks) {
        return static_cast<uint64_t>(static_cast<double>(ticks) / rate);
    };
    std::lock_guard<std::mutex> lock(g_mutex);
    std::vector<Measure> out;
    for (const auto& [name, tally] : collection())
        out.push_back(Measure{name, tally.count, microseconds(tally.totalTicks),
                              microseconds(tally.maxTicks)});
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
