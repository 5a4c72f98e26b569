// Any reply: the message centre's readers never crash; a failed agreement frame is empty and a
// failed questionnaire writes no output.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "info/Messages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string reply(reinterpret_cast<const char*>(data), size);
    using namespace feedstore::info;
    bool frame = true, closeable = false;
    std::string address = "kept";
    if (!readQuestionnaireReply(reply, frame, address, closeable).success &&
        (!frame || closeable || address != "kept"))
        std::abort();
    readCloseReply(reply);
    AgreementFrameData frameData;
    if (!readAgreementFrameReply(reply, frameData).success &&
        (!frameData.orders.empty() || !frameData.agreements.empty()))
        std::abort();
    readAgreementSubmitReply(reply, "http://127.0.0.1/submit");
    return 0;
}
