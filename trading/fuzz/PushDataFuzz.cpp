// What the information push brings in from outside: the push server's byte stream, split into
// pushed texts by the push library, and the token service's answers.
#include "ZelPush.h"
#include "programmes/DlgPushData.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 21))
        return 0;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string pending = bytes;
    std::vector<std::string> texts;
    zelpush::takeFrames(pending, texts);
    std::string token;
    trading::TokenOfAnswer(bytes, token);
    for (const std::string& text : texts)
        trading::TokenOfAnswer(text, token);
    return 0;
}
