// The module logger "Panehost".
#pragma once

#include "journaler/MxLogger.h"

namespace holder {
CMxLoggerWrapper& logger();
}
