// IMxReleaseInfo (slot 31): the installed version and release date of
// system/kwoconfig/update.xml. IMxSafeCfg (slot 34): whether the interface resources are an
// archive and its password (document 3164, system/kwoconfig/QvSafe.xml).
#pragma once

#include <string>

class IMxReleaseInfo {
public:
    virtual std::string GetSysVersion() = 0;  // 0
    virtual std::string GetReleaseDate() = 0; // 1

protected:
    ~IMxReleaseInfo() = default;
};

class IMxSafeCfg {
public:
    virtual std::string GetUIResZipPassword() = 0; // 0
    virtual bool IsUIResZip() = 0;                 // 1

protected:
    ~IMxSafeCfg() = default;
};
