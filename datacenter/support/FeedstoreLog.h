// The data centre's one logger, "Feedstore". Function names are "Class::operation". Levels:
// debug for what goes as planned (a request sent, an answer received, a subscription taken),
// warn for a reply the server refused, error for what fails (a send, a bad packet, a lost or
// refused connection). The default threshold (info) keeps the debug lines out of the file.
#pragma once

#include "journaler/MxLogger.h"

namespace feedstore {

CMxLoggerWrapper& logger();

} // namespace feedstore

#define FEEDSTORE_LOG(level, function, fmt, ...)                                                   \
    MXLOG(feedstore::logger(), level, fmt, __LINE__, function __VA_OPT__(, ) __VA_ARGS__)
#define FEEDSTORE_DEBUG(function, fmt, ...)                                                        \
    FEEDSTORE_LOG(journaler::LOG_DEBUG, function, fmt __VA_OPT__(, ) __VA_ARGS__)
#define FEEDSTORE_INFO(function, fmt, ...)                                                         \
    FEEDSTORE_LOG(journaler::LOG_INFO, function, fmt __VA_OPT__(, ) __VA_ARGS__)
// A server's refusal of one request: worth reading, but the session goes on. The log service
// has no level between info and error, so it is an info line (kept at the default threshold).
#define FEEDSTORE_WARN(function, fmt, ...)                                                         \
    FEEDSTORE_LOG(journaler::LOG_INFO, function, fmt __VA_OPT__(, ) __VA_ARGS__)
#define FEEDSTORE_ERROR(function, fmt, ...)                                                        \
    FEEDSTORE_LOG(journaler::LOG_ERROR, function, fmt __VA_OPT__(, ) __VA_ARGS__)
