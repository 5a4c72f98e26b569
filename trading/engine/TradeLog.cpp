#include "engine/TradeLog.h"

#include "trading/OrderdeskIds.h"

namespace trading {

CMxLoggerWrapper& tradeLogger()
{
    static CMxLoggerWrapper logger(kOrderdeskLoggerName);
    return logger;
}

} // namespace trading
