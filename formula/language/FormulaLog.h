// The module's logger, "Indicalc".
#pragma once

#include "journaler/MxLogger.h"

namespace formula {

CMxLoggerWrapper& FormulaLogger();

} // namespace formula
