// The usage file lies in the program folder where anything may replace it: any bytes must be
// read as a record, refused as another file, or counted as damaged, and a record that was read
// must survive writing and reading again.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "usetime/UpdateUseTimeServer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string bytes(reinterpret_cast<const char*>(data), size);
    // Only a file the recorder would rewrite is judged further; what it wrote is such a file.
    const bool record = feedstore::isUsageRecord(bytes);
    std::string date;
    int duration = 0;
    bool ours = false;
    if (!feedstore::parseUsageFile(bytes, date, duration, ours))
        return 0;
    std::string again;
    int againDuration = 0;
    bool againOurs = false;
    if (date.find('\0') == std::string::npos &&
        (!feedstore::parseUsageFile(feedstore::formatUsageFile(date, duration), again,
                                    againDuration, againOurs) ||
         againDuration != duration || !againOurs))
        std::abort();
    if (record && date.find('\0') == std::string::npos &&
        !feedstore::isUsageRecord(feedstore::formatUsageFile(date, duration)))
        std::abort();
    return 0;
}
