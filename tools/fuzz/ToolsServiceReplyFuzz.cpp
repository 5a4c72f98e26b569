// The two HTTP answers the tools plug-in reads: the IM service's assignment and the user
// centre's sound switch. Any bytes must give a clean answer.
#include <cstddef>
#include <cstdint>
#include <string>

#include "CustomerService.h"
#include "InfoWnd.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string reply(reinterpret_cast<const char*>(data), size);
    tools::CustomerServiceAssignment assignment;
    tools::parseEmployeeReply(reply, size % 2 == 0, assignment);
    (void)tools::soundSwitchOfReply(reply);
    return 0;
}
