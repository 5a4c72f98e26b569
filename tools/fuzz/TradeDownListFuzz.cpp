// The trading programmes' list "TradeDownList.xml": any bytes give records or nothing; a path
// is always inside the program folder and a digest is 64 hex digits or empty.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "trade/TradeDownList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<tools::TradeProgram> programs;
    const auto initials = [](const std::string& character, std::string& out) {
        if (uint8_t(character[0]) < 0x80)
            return false;
        out = (uint8_t(character[0]) & 1) ? "AB" : "C";
        return true;
    };
    tools::readTradeDownList(text, "/program/", initials, programs);
    for (const tools::TradeProgram& program : programs) {
        if (!program.path.empty() && (program.path.rfind("/program/", 0) != 0 || program.path.find("..") != std::string::npos))
            std::abort();
        for (const tools::TradeDownload& download : program.downloads)
            if (!download.sha256.empty() && download.sha256.size() != 64)
                std::abort();
        if (program.pinyinKeys.size() > 256)
            std::abort();
        (void)tools::findTradeProgram(programs, program.type, program.name);
    }
    return 0;
}
