// Pushed information texts come from the push library: any bytes must give a clean window
// object (the restart commands go to a host that only records).
#include <cstddef>
#include <cstdint>
#include <string>

#include "InfoWnd.h"
#include "WindowHost.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static const bool hosted = [] {
        tools::WindowHost host;
        host.messageBox = [](const std::string&, const std::string&, UINT) { return 1; };
        host.startProgram = [](const std::string&, const std::string&) { return true; };
        tools::setWindowHost(host);
        return true;
    }();
    (void)hosted;
    const std::string text(reinterpret_cast<const char*>(data), size);
    tools::CInfoWnd window(nullptr);
    std::string content;
    window.InitParamFromJson(text.c_str(), content);
    tools::CInfoWnd::PendingPageAddress().clear();
    return 0;
}
