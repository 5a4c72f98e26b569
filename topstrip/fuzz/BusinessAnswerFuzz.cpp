// Arbitrary answers of the business and user-information services through the answer check,
// the tool bar's two marks and the user record.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ServerAnswer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    topstrip::CheckServerAnswer(text);
    topstrip::ResearchReportMark(text);
    topstrip::MainForceMark(text);
    topstrip::UserRecord record{"name", "http://127.0.0.1/head.png"};
    std::string log;
    topstrip::ApplyUserAnswer(text, record, log);
    return 0;
}
