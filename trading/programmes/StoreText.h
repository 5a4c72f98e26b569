// Texts of the SQLite stores: GBK in memory, UTF-8 in the database. A text that does not
// convert is kept as it is.
#pragma once

#include "platform/sys/Codepage.h"

#include <string>

namespace trading {

inline std::string utf8Of(const std::string& gbk)
{
    std::string utf8;
    return platform::sys::gbkToUtf8(gbk, utf8) ? utf8 : gbk;
}

inline std::string gbkOf(const std::string& utf8)
{
    std::string gbk;
    return platform::sys::utf8ToGbk(utf8, gbk) ? gbk : utf8;
}

} // namespace trading
