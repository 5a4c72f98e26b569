// The language library's logger, "Lexipack".
#pragma once

#include "journaler/MxLogger.h"

namespace lexipack {
CMxLoggerWrapper& logger();
} // namespace lexipack
