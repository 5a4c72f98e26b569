// The message centre "ZelTools.MessageCenter": the main program starts it with the main frame
// once that exists and stops it at shut-down; between the two, pushed messages and the client's
// own notices reach the user as pop-ups on the user-interface thread.
#pragma once

#include "platform/wintypes.h"

namespace tools {
inline constexpr const char* kMessageCenterServiceId = "ZelTools.MessageCenter";
// Posted to the main frame per queued message; the tools plug-in's pre-translation takes one.
inline constexpr UINT kMessageCenterNotice = 2034;
} // namespace tools

class IMessageCenter {
public:
    virtual void Start(HWND window) = 0; // 0
    virtual void Stop() = 0;             // 1

protected:
    virtual ~IMessageCenter() = default;
};
