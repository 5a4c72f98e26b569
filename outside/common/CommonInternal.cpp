#include "CommonInternal.h"

#include "journaler/MxLogger.h"
#include "platform/sys/Codepage.h"

namespace common_detail {

CMxLoggerWrapper& logger()
{
    // Never destroyed: the process pool logs from a static destructor.
    static CMxLoggerWrapper* instance = new CMxLoggerWrapper("common");
    return *instance;
}

std::string installFolder()
{
    std::string utf8 = journaler::installFolder();
    std::string gbk;
    if (!platform::sys::utf8ToGbk(utf8, gbk))
        return utf8;
    while (gbk.size() > 1 && (gbk.back() == '/' || gbk.back() == '\\'))
        gbk.pop_back();
    return gbk;
}

} // namespace common_detail
