// The logger of the shared unit: the module logger of the plug-in that compiles it in.
#pragma once

#include "journaler/MxLogger.h"

namespace sharedunit {
CMxLoggerWrapper& logger();
} // namespace sharedunit

#define SU_LOG(level, function, fmt, ...)                                                          \
    do {                                                                                           \
        if (::sharedunit::logger().IsEnabledFor(level))                                            \
            ::sharedunit::logger().FormatLog(level, "%d>%s ", fmt, __LINE__,                       \
                                             function __VA_OPT__(, ) __VA_ARGS__);                 \
    } while (0)
