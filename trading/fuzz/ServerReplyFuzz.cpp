// Replies of the server logins as they come off the wire: the login reply with and without its
// "infopath.ini" payload, the server information, the Level-2 rights, and the payload's INI
// text with the sections that go on into "InfoTree.ini".
#include "engine/ServerReplies.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 21))
        return 0;
    trading::LoginReply reply;
    std::string error;
    for (bool payload : {false, true})
        if (trading::readLoginReply(data, size, payload, reply, error) && reply.hasPayload)
            trading::infoTreeSections(trading::readIniText(reply.payload));
    std::string text;
    trading::readInfoReply(data, size, text);
    std::vector<trading::Level2Row> rows;
    trading::readLevel2Reply(data, size, rows);
    std::vector<trading::IniSection> sections =
        trading::readIniText(std::string(reinterpret_cast<const char*>(data), size));
    trading::writeIniText(trading::infoTreeSections(sections));
    int days = 0;
    if (size >= 8) {
        int from = 0, to = 0;
        for (int i = 0; i < 4; ++i) {
            from = from << 8 | data[i];
            to = to << 8 | data[4 + i];
        }
        trading::daysBetween(from, to, days);
    }
    return 0;
}
