// Replies of the account services: account and code login, QR user object, quote token.
#include "userkeep/LoginAccount.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    LoginUserInfo info;
    userkeep::parseLoginReply(text, info);
    userkeep::parseUserObject(text, info);
    std::string token;
    int refresh = 0;
    userkeep::parseQuoteTokenReply(text, token, refresh);
    return 0;
}
