// The indicator-changed callback a chart registers with the formula plug-in.
#pragma once

#include <string>

namespace formula {

// Flags of OnIndexNotify.
enum IndexNotifyFlags : int {
    INDEX_NOTIFY_RENAMED = 1,
    INDEX_NOTIFY_MAIN_STYLE = 8,
    INDEX_NOTIFY_DELETED = 1024,
};

// Slot order is the interface: no virtual destructor (listeners are never deleted through it).
class IIndexNotify {
public:
    // 0: a stored formula changed (called on the formula plug-in's message-window thread).
    virtual void OnIndexNotify(const std::string& name, int kind, const std::string& newName,
                               int flags) = 0;

protected:
    ~IIndexNotify() = default;
};

} // namespace formula
