/*
 * Adapts the static calls of TimeHelper to the IClock interface and hands out one shared instance,
 * built on the first call of systemClock.
 */
#include "common/TimeHelper.h"
#include "support/Clock.h"

namespace feedstore {
namespace {

class SystemClock final : public IClock {
public:
    int64_t nowSeconds() override { return TimeHelper::getLocalSecondTime(); }

    bool serverTime(int& date, int& time) override
    {
        // Read into locals first, so the caller's date and time stay untouched when false is
        // returned.
        uint32_t serverDate = 0, serverTime = 0;
        if (!TimeHelper::getServerTime(serverDate, serverTime))
            return false;
        date = static_cast<int>(serverDate);
        time = static_cast<int>(serverTime);
        return true;
    }
};

} // namespace

IClock& systemClock()
{
    static SystemClock clock;
    return clock;
}

} // namespace feedstore
