// Reads the first sheet of an old binary workbook and writes its cells to standard output, for
// the trading library, which runs it as a program of its own: the binary format's reader takes
// whatever file the user picks, and a damaged file must not take the client down with it.
//
//   XlsSheetReader FILE
//
// Output: per row 'R', then per cell 'C', its length (4 bytes, little-endian) and its UTF-8 text;
// 'E' at the end. Exit 0 when the sheet was read, 1 when the file is no workbook it reads, 2 on
// a wrong call.
#include "programmes/WorkbookLimits.h"

#include <freexl.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

void put(std::string& out, const std::string& text)
{
    out += 'C';
    const uint32_t length = static_cast<uint32_t>(text.size());
    for (int shift = 0; shift < 32; shift += 8)
        out += static_cast<char>((length >> shift) & 0xFF);
    out += text;
}

std::string numberText(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const void* handle = nullptr;
    if (freexl_open(argv[1], &handle) != FREEXL_OK) {
        if (handle)
            freexl_close(handle);
        return 1;
    }
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_select_active_worksheet(handle, 0) != FREEXL_OK ||
        freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK) {
        freexl_close(handle);
        return 1;
    }
    rows = std::min<unsigned int>(rows, trading::kWorkbookRowLimit);
    columns = std::min<unsigned short>(columns, trading::kWorkbookColumnLimit);
    std::string out;
    for (unsigned int row = 0; row < rows; ++row) {
        out += 'R';
        for (unsigned short column = 0; column < columns; ++column) {
            FreeXL_CellValue cell{};
            std::string text;
            if (freexl_get_cell_value(handle, row, column, &cell) == FREEXL_OK) {
                switch (cell.type) {
                case FREEXL_CELL_INT: text = std::to_string(cell.value.int_value); break;
                case FREEXL_CELL_DOUBLE: text = numberText(cell.value.double_value); break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    text = cell.value.text_value ? cell.value.text_value : "";
                    break;
                default: break;
                }
            }
            put(out, text);
        }
        if (out.size() > (1u << 20)) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
    }
    freexl_close(handle);
    out += 'E';
    std::fwrite(out.data(), 1, out.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
