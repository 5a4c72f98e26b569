/*
 * Hands out one shared logger, created on the first call.
 */
#include "FormulaLog.h"

namespace formula {

CMxLoggerWrapper& FormulaLogger()
{
    static CMxLoggerWrapper logger("Indicalc");
    return logger;
}

} // namespace formula
