// QueryBackoff: failed detail queries per security. A failure is not cached as data; the next
// call asks again once the back-off since the last failure has passed (2 s, doubling up to
// 2 minutes), and calls before that answer the last failure without an exchange.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>

#include "common/CodeID.h"
#include "common/Result.h"

namespace feedstore {

class QueryBackoff {
public:
    static constexpr uint64_t kFirstDelayMs = 2000;
    static constexpr uint64_t kLongestDelayMs = 120000;

    // True when a failure for code is still within its back-off; last is then its result.
    bool waiting(const common::CodeID& code, uint64_t nowMs, common::Result& last);
    void failed(const common::CodeID& code, uint64_t nowMs, const common::Result& result);
    void succeeded(const common::CodeID& code);
    void clear();

private:
    struct Failure {
        uint64_t delayMs = 0;
        uint64_t retryAtMs = 0;
        common::Result result;
    };
    std::mutex m_mutex;
    std::map<common::CodeID, Failure> m_failures;
};

} // namespace feedstore
