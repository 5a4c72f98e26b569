// The stored texts of warnings come from the user's settings file: any condition or result
// text must split or be refused without reading outside it, and a result read back must be
// written again in the same form.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "warning/WarnCondition.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const tools::ConditionFields fields = tools::SplitConditionText(text);
    (void)std::atoi(fields.kind.c_str());
    (void)std::atof(fields.threshold.c_str());
    tools::CAlterResultItem result;
    if (tools::ParseResultText(text, result)) {
        tools::CAlterResultItem again;
        if (!tools::ParseResultText(tools::StoreResultText(result), again) || again.security != result.security ||
            again.price != result.price)
            std::abort();
    }
    return 0;
}
