// The message service's replies: the due pop-ups and the read report, as the network gives them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "AdPopup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    holder::PopupRecord picture, dialog;
    if (holder::ParsePopupReply(text, picture, dialog))
        (void)holder::ReadReportBody(3, dialog.serialNo + picture.serialNo);
    (void)holder::ParseReadReportReply(text);
    (void)holder::IsWebAddress(picture.image);
    return 0;
}
