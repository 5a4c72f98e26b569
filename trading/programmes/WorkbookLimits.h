// What the workbook readers take of a file at most: what a damaged file holds is never trusted.
#pragma once

#include <cstddef>

namespace trading {

constexpr int kWorkbookRowLimit = 65536;  // rows read, the column names' row included
constexpr int kWorkbookColumnLimit = 256; // columns read
constexpr size_t kWorkbookPartLimit = 64u << 20; // bytes of one part of a workbook read

} // namespace trading
