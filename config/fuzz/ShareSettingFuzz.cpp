// The "ShareSetting" file reader: no input may crash; the record's texts stay terminated.
#include "FuzzFile.h"
#include "sections/CShareSetting.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string file = fuzzInputFile("qv-sharesetting-fuzz", "proxy.xml", data, size);
    auto* setting = static_cast<IShareSetting*>(prefstore::CShareSetting::Create());
    const int result = setting->Load(file.c_str());
    ShareProxySetting record;
    // The non-zero fill makes the checks below meaningful: a terminator must have been written by
    // the reader, and an untouched kind would be 0x55555555, far outside 0 to 2.
    std::memset(&record, 0x55, sizeof record);
    setting->GetSetting(&record);
    // Load may answer 0 down to -4; memchr stays within each array even when no terminator is
    // there.
    if (result > 0 || result < -4 || std::memchr(record.address, 0, sizeof record.address) == nullptr ||
        std::memchr(record.userName, 0, sizeof record.userName) == nullptr ||
        std::memchr(record.password, 0, sizeof record.password) == nullptr ||
        record.kind < 0 || record.kind > 2)
        std::abort();
    setting->Release();
    return 0;
}
