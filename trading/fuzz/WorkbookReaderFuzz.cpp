// The workbook readers over damaged input: the first byte chooses the part read. 'x': the
// sheet XML and, after the first zero byte, the shared strings; 'o': the output of the old
// binary workbooks' reader program; anything else: the bytes as a workbook file (an archive of
// an Office Open XML workbook or an old binary one, which the reader program reads).
#include "programmes/WorkbookFiles.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 20))
        return 0;
    trading::CExcelSheet sheet;
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] == 'x') {
        const size_t zero = rest.find('\0');
        trading::SheetOfWorkbookXml(zero == std::string::npos ? std::string() : rest.substr(zero + 1),
                                    rest.substr(0, zero), sheet);
        return 0;
    }
    if (data[0] == 'o') {
        std::vector<std::vector<std::string>> grid;
        trading::CellsOfReaderOutput(rest, grid);
        return 0;
    }
    namespace fs = std::filesystem;
    const fs::path path = fs::temp_directory_path() / ("workbook-fuzz-" + std::to_string(::getpid()) + ".xlsx");
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(rest.data(), static_cast<std::streamsize>(rest.size()));
    }
    trading::ReadWorkbook(path.string(), sheet);
    std::error_code error;
    fs::remove(path, error);
    return 0;
}
