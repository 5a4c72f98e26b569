// IUpdateObj: the update engine (library Refreshkit). The main program creates it at start,
// hands it the version check's result and asks the user through it; the update launcher drives
// the same object through list and file downloads. Every long step runs on a worker thread of
// the object; callers poll GetUpdateState for the step's done bit, then read its result.
#pragma once

#include <ctime>
#include <string>

#include "platform/wintypes.h"

// A server as address (host with optional scheme, port and path prefix) and port.
struct UP_SERVER_CFG {
    std::string address;
    int port = 0;
    bool operator==(const UP_SERVER_CFG& other) const
    {
        return address == other.address && port == other.port;
    }
};

// One entry of the update log: its version and its text (GBK).
struct LOGITEM {
    int major = 0;
    int minor = 0;
    int build = 0;
    int revision = 0;
    std::string text;
};

enum EUpdateType {
    UPDATE_NONE = 0,   // no update
    UPDATE_SILENT = 1, // update without asking
    UPDATE_ASK = 2,    // optional: the user is asked
    UPDATE_FORCE = 3,  // forced: the old version cannot be used
};

enum EUpdateState {
    STATE_CHECK_STARTED = 0x01,
    STATE_CHECK_DONE = 0x02,
    STATE_LOG_STARTED = 0x04,
    STATE_LOG_DONE = 0x08,
    STATE_LIST_STARTED = 0x10,
    STATE_LIST_DONE = 0x20,
    STATE_FILES_STARTED = 0x40,
    STATE_FILES_DONE = 0x80,
};

class IUpdateObj {
public:
    // A new engine with its server tester made (Init run); null when none can be made.
    static IUpdateObj* Create();

    virtual void Release() = 0;                                                     // 0
    virtual int GetUpdateState() = 0;                                               // 1
    virtual void CheckVersion() = 0;                                                // 2
    virtual void LoadLog() = 0;                                                     // 3
    virtual EUpdateType CheckVersionResult() = 0;                                   // 4
    virtual int AskUserUpdate(HWND parent, int unused) = 0;                         // 5
    virtual void DownloadList() = 0;                                                // 6
    virtual int DownloadListResult() = 0;                                           // 7
    virtual void DownloadFiles(HWND progressWindow) = 0;                            // 8
    virtual void DownloadFilesTerminate() = 0;                                      // 9
    virtual int DownloadFilesResult() = 0;                                          // 10
    virtual void UpdateConfig() = 0;                                                // 11
    virtual int IsUpdateConfigFinished() = 0;                                       // 12
    virtual int GetUpdateConfigCount() = 0;                                         // 13
    virtual std::time_t GetSilentUpdateTime() = 0;                                  // 14
    virtual int IsUseConfigUpdate() = 0;                                            // 15
    virtual void SetUpdateType(EUpdateType type) = 0;                               // 16
    virtual void SetUpdateText(const std::string& version, const std::string& text) = 0; // 17
    virtual void SetUpdateServerAddress(const std::string& address, int port) = 0;  // 18
    virtual const std::string& GetServerVersion() = 0;                              // 19
    virtual void CheckVersionImpl(int recursed) = 0;                                // 20

protected:
    ~IUpdateObj() = default;
};

// The C-linkage twin of IUpdateObj::Create, found by name when the main program opens the
// library at run time.
extern "C" IUpdateObj* Refreshkit_Create();
