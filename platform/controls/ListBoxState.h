// Text order and prefix matching shared by the list box and the combo box.
#pragma once

#include <string>

#include "platform/wintypes.h"

namespace platform::controls {

// From the drop list to its combo box: the mouse chose the current item.
constexpr UINT kComboAccept = 0x0400 + 0x3F0;

// Latin letters compare without case, other bytes (GBK) in code order.
int compareText(const std::string& a, const std::string& b);
bool startsWith(const std::string& text, const char* prefix);

} // namespace platform::controls
