// The configuration library's logger, "Prefstore".
#pragma once

#include "journaler/MxLogger.h"

namespace prefstore {
CMxLoggerWrapper& logger();
} // namespace prefstore
