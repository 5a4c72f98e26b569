// Hotmend's command line: arguments (one per line of the input) judged safely.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "PatchInstaller.h"

// Splits the input at newlines, so "-r", a newline and "bin/x" give two arguments and empty input
// gives one empty argument, then traps when parsing yields a run program that staysInside rejects.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    std::vector<std::string> arguments(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '\n')
            arguments.emplace_back();
        else
            arguments.back() += static_cast<char>(data[i]);
    }
    hotmend::Arguments parsed = hotmend::parseArguments(arguments);
    if (!parsed.runProgram.empty() && !CPatchInstaller::staysInside(parsed.runProgram))
        __builtin_trap();
    return 0;
}
