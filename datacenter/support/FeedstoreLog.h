// The data centre's one logger, "Feedstore". Function names are "Class::operation".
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
#define FEEDSTORE_ERROR(function, fmt, ...)                                                        \
    FEEDSTORE_LOG(journaler::LOG_ERROR, function, fmt __VA_OPT__(, ) __VA_ARGS__)
