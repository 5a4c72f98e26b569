// The watch-list service's price-reminder answers: any body is read whole or refused.
#include <cstddef>
#include <cstdint>
#include <string>

#include "warning/SelfBlockWarning.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string body(reinterpret_cast<const char*>(data), size);
    tools::PriceReminders reminders;
    tools::ParseReminderReply(body, reminders);
    (void)tools::ReminderSetSucceeded(body);
    return 0;
}
