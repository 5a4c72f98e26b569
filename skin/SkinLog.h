// The skin library's logger.
#pragma once

#include "journaler/MxLogger.h"

CMxLoggerWrapper& VeneerLogger();
