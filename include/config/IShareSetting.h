// IShareSetting: the "ShareSetting" service, the network proxy settings of an XML file the
// caller names ("config/server/proxy"). Each request makes a new object, which the caller
// frees with Release.
#pragma once

struct ShareProxySetting {
    char userName[64];
    char password[64];
    char address[128];
    int port;
    int kind;
    int enable;
    int useChannel;
};

class IShareSetting {
public:
    virtual ~IShareSetting() = default; // 0
    virtual void Release() = 0;         // 1
    // slot 2: 0 success (also without a "proxy" element), -1 file not opened, -2 no "config",
    // -3 no "server", -4 not well-formed XML; on an error no field changes.
    virtual int Load(const char* path) = 0;
    virtual int GetSetting(ShareProxySetting* out) = 0; // 3: 0
};
