/*
 * Keeps the last failed query per security and answers from it until its delay has passed; a
 * success drops the entry, and one mutex guards the map in every method.
 */
#include "basedata/QueryBackoff.h"

#include <algorithm>

namespace feedstore {

bool QueryBackoff::waiting(const common::CodeID& code, uint64_t nowMs, common::Result& last)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_failures.find(code);
    if (found == m_failures.end() || nowMs >= found->second.retryAtMs)
        return false;
    last = found->second.result;
    return true;
}

void QueryBackoff::failed(const common::CodeID& code, uint64_t nowMs, const common::Result& result)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Failure& failure = m_failures[code];
    // An entry whose delay has passed stays in the map, so repeated failures wait 2000, 4000, 8000
    // and on to 64000, then 120000.
    failure.delayMs =
        failure.delayMs == 0 ? kFirstDelayMs : std::min(failure.delayMs * 2, kLongestDelayMs);
    failure.retryAtMs = nowMs + failure.delayMs;
    failure.result = result;
}

void QueryBackoff::succeeded(const common::CodeID& code)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_failures.erase(code);
}

void QueryBackoff::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_failures.clear();
}

} // namespace feedstore
