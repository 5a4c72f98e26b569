/*
 * Creates the shared logger on the first call, safely across threads.
 */
#include "support/FeedstoreLog.h"

namespace feedstore {

CMxLoggerWrapper& logger()
{
    static CMxLoggerWrapper instance("Feedstore");
    return instance;
}

} // namespace feedstore
