// The chart plug-in's logger, "Candleview" (the shared unit's logger is the same object).
#pragma once

#include "SharedLog.h"

#define CV_LOG(level, function, fmt, ...) SU_LOG(level, function, fmt __VA_OPT__(, ) __VA_ARGS__)
