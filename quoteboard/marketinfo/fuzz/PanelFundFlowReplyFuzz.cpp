// Fuzz target of the capital-flow reply and the shared reply check: any bytes give a result,
// a failed reply leaves the flows untouched, shares stay whole percentages and the pie never
// turns more than a full circle.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FundAnalyse.h"
#include "ReplyCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace quoteboard::marketinfo;
    const std::string reply(reinterpret_cast<const char*>(data), data != nullptr ? size : 0);
    const common::Result checked = CheckReply(reply);
    FundFlows flows;
    flows.sp_in = 1234.5;
    const common::Result read = ParseFundFlows(reply, flows);
    if (read.success && !checked.success)
        std::abort();
    if (!read.success && flows.sp_in != 1234.5)
        std::abort();
    for (int share : flows.percent)
        if (share < 0 || share > 100)
            std::abort();
    double turned = 0;
    for (const PieSlice& slice : PieSlices(flows.percent))
        turned += slice.sweep;
    if (turned > 360 + 1e-6)
        std::abort();
    for (double length : NetBarLengths(NetFlows(flows)))
        if (!(length >= 0 && length <= 100 + 1e-9))
            std::abort();
    return 0;
}
