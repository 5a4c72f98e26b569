// Helpers shared by the units of the common library; not exported.
#pragma once

#include <string>

class CMxLoggerWrapper;

namespace common_detail {

// The library's logger ("common"), alive until the process ends.
CMxLoggerWrapper& logger();
// The install folder as GBK text, without trailing separator.
std::string installFolder();

} // namespace common_detail
