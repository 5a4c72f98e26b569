// The main program's logger "Quorvin" (bin/log/Quorvin.log) and the start-up's step labels.
#pragma once

#include <string>
#include <vector>

#include "journaler/MxLogger.h"

namespace host {

enum : int {
    LOG_LEVEL_TRACE = 0,
    LOG_LEVEL_ENTRY = 5000,
    LOG_LEVEL_DEBUG = 10000,
    LOG_LEVEL_INFO = 20000,
    LOG_LEVEL_ERROR = 40000,
};

CMxLoggerWrapper& hostLogger();
void hostLog(int level, const char* function, const std::string& text);

// A start-up step: level 0, "<label> <function> tick=<tick count>", and the label is kept in the
// step trace (the tests read it).
void hostStep(const std::string& label, const char* function = "CQuorvinApp::InitInstance");
// Every call of the host's start-up and shut-down, in order: step labels as "step:<label>" and
// the calls the host makes into other services (see QuorvinApp.cpp).
void traceCall(const std::string& call);
std::vector<std::string> traceSnapshot();
void clearTrace();

} // namespace host

// A timed span of a long operation of the main window: its destruction writes
// "[<name>]span time = <elapsed milliseconds>" at level 10000 to the main program's log.
class CLogTimeSapn {
public:
    explicit CLogTimeSapn(std::string name);
    ~CLogTimeSapn();
    CLogTimeSapn(const CLogTimeSapn&) = delete;
    CLogTimeSapn& operator=(const CLogTimeSapn&) = delete;

private:
    std::string m_name;
    unsigned long m_startTick;
};
