/*
 * Creates one logger on first use, named by SHAREDUNIT_MODULE_NAME, which a build may predefine.
 */
#include "SharedLog.h"

#ifndef SHAREDUNIT_MODULE_NAME
#define SHAREDUNIT_MODULE_NAME "Candleview"
#endif

namespace sharedunit {

CMxLoggerWrapper& logger()
{
    static CMxLoggerWrapper moduleLogger(SHAREDUNIT_MODULE_NAME);
    return moduleLogger;
}

} // namespace sharedunit
