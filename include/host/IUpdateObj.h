// IUpdateObj: the update engine as the main program uses it (create, checks, hand-off of the
// version check's result, the ask-user dialog). The engine library is optional: without it the
// host skips every update step.
#pragma once

#include <string>

#include "platform/wintypes.h"

enum EUpdateType { UPDATE_NONE = 0, UPDATE_OPTIONAL = 2, UPDATE_COMPULSORY = 3 };

class IUpdateObj {
public:
    virtual void Release() = 0;                                              // 0
    virtual int GetUpdateState() = 0;                                        // 1: bits 2 and 8 = done
    virtual void CheckVersion() = 0;                                         // 2
    virtual void LoadLog() = 0;                                              // 3
    virtual EUpdateType CheckVersionResult() = 0;                            // 4
    virtual int AskUserUpdate(HWND parent, int flags) = 0;                   // 5
    virtual void SetUpdateType(EUpdateType type) = 0;                        // 6
    virtual void SetUpdateText(const std::string& version, const std::string& announcement) = 0; // 7
    virtual void SetUpdateServerAddress(const std::string& address, int port) = 0; // 8
    virtual const std::string& GetServerVersion() = 0;                       // 9
    virtual void CheckVersionImpl(int flags) = 0;                            // 10

protected:
    ~IUpdateObj() = default;
};
