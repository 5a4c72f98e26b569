// Replies of the login plug-in's requests: announcement, SMS code, QR code and QR state.
#include "LoginDialog.h"
#include "LoginService.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    common::AnnouncePage page;
    login::parseAnnounceReply(text, page);
    login::parseSmsReply(text, true);
    login::parseSmsReply(text, false);
    login::QrCodeAnswer code;
    login::parseQrCodeReply(text, code);
    login::parseQrStateReply(text);
    return 0;
}
