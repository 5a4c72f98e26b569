// The plug-in manager's own logger ("Modhost").
#pragma once

#include "journaler/MxLogger.h"

namespace modhost {

CMxLoggerWrapper& modhostLogger();

} // namespace modhost
