// IAutoPushInfoCenter: the information push centre "ZelTools.AutoPushInfoCenter" of the tools
// plug-in: short information messages in a red-titled window at the bottom right of the
// screen, from a message record or from a pushed JSON text.
#pragma once

#include "datacenter/MessageRecords.h"

class IAutoPushInfoCenter {
public:
    // The window of one message record (always 300 x 180, no sound).
    virtual void ShowMessageItem(common::MessageItem item) = 0; // 0
    // The window of one pushed JSON text; kind 10007 asks for the tall window (300 x 500).
    virtual void ShowMessage(const char* json, int kind) = 0;   // 1
    virtual ~IAutoPushInfoCenter() = default;                   // 2
};

namespace tools {
inline constexpr const char* kAutoPushInfoCenterServiceId = "ZelTools.AutoPushInfoCenter";
// Linkage sent through the main window for every pushed text that has words: its parameters
// "news_title" and "news_content" (the status bar's news strip takes it in).
inline constexpr int kPushedNewsLinkage = 10041;
}
