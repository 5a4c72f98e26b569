/*
 * Builds the library's one logger on first use, then shares it.
 */
#include "PrefstoreLog.h"

namespace prefstore {
CMxLoggerWrapper& logger()
{
    static CMxLoggerWrapper instance("Prefstore");
    return instance;
}
} // namespace prefstore
