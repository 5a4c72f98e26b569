// The PDF download's checks of outside texts: the file name of a page's address never leads out
// of the "pdf/" folder, and a configured server address gives a host without separators and a
// port in range, or nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "PdfDownload.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string name;
    if (infopop::pdfFileName(text, name)) {
        if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
            name.find("..") != std::string::npos)
            std::abort();
    }
    infopop::PdfServer server;
    if (infopop::parsePdfServer(text, server)) {
        if (server.host.empty() || server.host.find_first_of("/@ \r\n") != std::string::npos)
            std::abort();
        if (server.port <= 0 || server.port > 65535)
            std::abort();
    }
    return 0;
}
