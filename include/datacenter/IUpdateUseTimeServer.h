// The usage-time recorder: counts, per server day, how long the logged-in account has used the
// client and reports it to the user log under "使用时长". Started by the data centre's start,
// stopped by the main window when it closes.
#pragma once

class IUpdateUseTimeServer {
public:
    static IUpdateUseTimeServer* instance();

    virtual ~IUpdateUseTimeServer() = default;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual void save() = 0;
};
