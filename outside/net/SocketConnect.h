// Opening a TCP connection with a time-out: name lookup, then a non-blocking connect to each
// address in turn, waiting with poll.
#pragma once

#include "common/Result.h"

#include <string>

struct ConnectAttempt {
    int fd = -1;           // connected, non-blocking socket; -1 on failure
    common::Result result; // success, or why not (address, port and the system's reason)
};

// wakeFd (or -1): a readable descriptor that cuts the wait short (the attempt then fails).
ConnectAttempt connectSocket(const std::string& host, int port, int timeoutMs, int wakeFd);
