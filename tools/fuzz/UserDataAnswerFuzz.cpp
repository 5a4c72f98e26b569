// The information centre's answers to the user-data requests and the id file: any bytes are
// read whole or refused, and the id file is rewritten without loss of other sections.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "newsgrove/InformationCore.h"
#include "userdata/UserDataTransfer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string body(reinterpret_cast<const char*>(data), size);
    std::string name, bytes;
    std::map<int, std::string> groups;
    std::vector<common::CodeID> codes;
    (void)newsgrove::ParseAnswerStatus(body);
    if (newsgrove::ParseAnswerFile(body, name, bytes) && name.find('/') != std::string::npos)
        __builtin_trap(); // a delivered file never names a folder
    newsgrove::ParseAnswerGroups(body, groups);
    newsgrove::ParseAnswerCodes(body, codes);
    newsgrove::Base64Decode(body, bytes);
    (void)tools::IsXmlDocument(body);
    (void)tools::IdFileText(body, "C001", {{1, "自选股"}});
    return 0;
}
