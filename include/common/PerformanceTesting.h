// CPerformanceTesting: a named timing probe. It measures from construction to testEnd() or
// destruction and adds the measure to the process's collection, which
// generateTestingReport writes out. It has no effect on behaviour.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CPerformanceTesting {
public:
    explicit CPerformanceTesting(const std::string& name);
    // A name of up to 63 bytes is kept in the probe itself: a probe on a path taken per packet
    // allocates nothing.
    explicit CPerformanceTesting(const char* name);
    ~CPerformanceTesting();
    CPerformanceTesting(const CPerformanceTesting&) = delete;
    CPerformanceTesting& operator=(const CPerformanceTesting&) = delete;

    // Ends the measure early; the destructor then adds nothing.
    void testEnd();

    struct Measure {
        std::string name;
        uint64_t count = 0;
        uint64_t totalMicroseconds = 0;
        uint64_t maxMicroseconds = 0;
    };
    // Measures so far, one per name, sorted by name.
    static std::vector<Measure> measures();
    static void clearMeasures();
    // Writes the report (one line per name: name, count, total, average and longest in
    // milliseconds) to folder/fileName; false when the file cannot be written.
    static bool generateTestingReport(const std::string& folder, const std::string& fileName);

private:
    std::string_view name() const
    {
        return m_shortLength >= 0 ? std::string_view(m_short, static_cast<size_t>(m_shortLength))
                                  : std::string_view(m_name);
    }

    static constexpr int kShortName = 64;
    char m_short[kShortName];
    int m_shortLength = -1; // -1: the name is in m_name
    std::string m_name;
    uint64_t m_start = 0; // in the probes' clock's ticks
    // The name as given when it was a text of the caller's (a literal at every call site): a
    // probe on a path taken per packet finds its measure by this address, not by the name.
    const char* m_given = nullptr;
    bool m_ended = false;
};
