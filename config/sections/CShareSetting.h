// CShareSetting: the object of the "ShareSetting" service. The password is accepted clear or
// protected ({qvp1}, as the communication section stores it) and is never logged.
#pragma once

#include "config/IShareSetting.h"

namespace prefstore {

class CShareSetting final : public IShareSetting {
public:
    ~CShareSetting() override = default;
    void Release() override { delete this; }
    int Load(const char* path) override;
    int GetSetting(ShareProxySetting* out) override;

    // The service's factory: a new object per request.
    static void* Create() { return static_cast<IShareSetting*>(new CShareSetting()); }

private:
    int m_enable = 0;
    int m_useChannel = 0;
    int m_kind = 0;
    int m_port = 0;
    char m_address[128] = {};
    char m_userName[64] = {};
    char m_password[64] = {};
};

} // namespace prefstore
