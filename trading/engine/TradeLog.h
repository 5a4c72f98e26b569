// The trading library's logger ("Orderdesk") and the log writer of its entry points.
#pragma once

#include "journaler/MxLogger.h"

namespace trading {

CMxLoggerWrapper& tradeLogger();

// A line in the prefix form "%d>%s " under a function name the caller gives (constructors and
// destructors log under "Class::Class" and "Class::~Class").
#define TRADE_LOG_AS(level, function, fmt, ...)                                                    \
    do {                                                                                           \
        if (::trading::tradeLogger().IsEnabledFor(level))                                          \
            ::trading::tradeLogger().FormatLog(level, "%d>%s ", fmt, __LINE__,                     \
                                               function __VA_OPT__(, ) __VA_ARGS__);               \
    } while (0)

} // namespace trading
