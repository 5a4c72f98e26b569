// The crash process Crashwarn answers the crash handler through its exit code.
#pragma once

namespace host {

// The answer of the crash process to the crash handler, as its exit code: 10 plus 1 for a
// restart and 2 for sending the report. Any other end of the process counts as "no restart,
// send the report".
constexpr int kCrashAnswerBase = 10;
inline int crashAnswerCode(bool restart, bool sendLog)
{
    return kCrashAnswerBase + (restart ? 1 : 0) + (sendLog ? 2 : 0);
}

} // namespace host
