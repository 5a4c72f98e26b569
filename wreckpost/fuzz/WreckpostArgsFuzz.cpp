// Wreckpost's command line (one argument per line of the input): the keys, the archive name,
// the header values (never a line break) and the address rule.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "CrashPacket.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    std::vector<std::string> arguments(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '\n')
            arguments.emplace_back();
        else
            arguments.back() += static_cast<char>(data[i]);
    }
    wreckpost::CommandLineArgs args(arguments);
    (void)wreckpost::archiveName(args.get("strDumpPath"));
    (void)wreckpost::addressAllowed(args.get("strPostUrl"));
    (void)args.getInt("strShowDlg");
    for (const auto& [name, value] : wreckpost::headers(args.get("strDumpPath"), args.get("strVersion"),
                                                        {args.get("u"), args.get("p"), args.get("e"), args.get("d")}, ""))
        if (value.find_first_of("\r\n") != std::string::npos)
            __builtin_trap();
    return 0;
}
