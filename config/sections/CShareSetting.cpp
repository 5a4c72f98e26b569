/*
 * Loads proxy settings from an XML file into the object's fields and copies them into a caller's
 * structure. Load goes down through config, server and proxy, and its negative results tell which
 * step failed. GetSetting then hands over what the fields hold, which are zeros if nothing was
 * loaded.
 */
#include "sections/CShareSetting.h"

#include "PrefstoreLog.h"
#include "protect/SecretStore.h"
#include "sections/GbkField.h"

#include "common/XmlTree.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace prefstore {

// Returns -1 for a null path or a file that does not open, -4 for malformed XML, -2 without config
// and -3 without server. A missing proxy element is no error: the fields keep their values.
int CShareSetting::Load(const char* path)
{
    if (!path)
        return -1;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return -1;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    TiXmlDocument document;
    document.Parse(text.c_str(), nullptr, TIXML_ENCODING_LEGACY);
    if (document.Error()) {
        MXLOG_ERROR(logger(), "ShareSetting: %s is not well-formed XML", path);
        return -4;
    }
    TiXmlElement* config = document.FirstChildElement("config");
    if (!config)
        return -2;
    TiXmlElement* server = config->FirstChildElement("server");
    if (!server)
        return -3;
    TiXmlElement* proxy = server->FirstChildElement("proxy");
    if (!proxy)
        return 0;
    // Each attribute is optional, and a missing one leaves its field as it was. Here "2" is stored
    // as 1, while "yes" parses as 0.
    if (const char* value = proxy->Attribute("enable"))
        m_enable = std::atoi(value) != 0 ? 1 : 0;
    if (const char* value = proxy->Attribute("type")) {
        m_kind = std::atoi(value);
        // Kinds run from 0 to 2; "3" or "-1" becomes 0.
        if (m_kind < 0 || m_kind > 2)
            m_kind = 0;
    }
    if (const char* value = proxy->Attribute("use_channel"))
        m_useChannel = std::atoi(value);
    if (const char* value = proxy->Attribute("user_name"))
        copyGbkField(m_userName, value);
    if (const char* value = proxy->Attribute("user_pswd")) {
        std::string plain;
        if (!revealSecret(value, plain))
            MXLOG_ERROR(logger(), "ShareSetting: the proxy password of %s does not open with the key %s",
                        path, userKeyFile().c_str());
        copyGbkField(m_password, plain);
    }
    if (const char* value = proxy->Attribute("ip"))
        copyGbkField(m_address, value);
    if (const char* value = proxy->Attribute("port"))
        m_port = std::atoi(value);
    return 0;
}

int CShareSetting::GetSetting(ShareProxySetting* out)
{
    if (!out)
        return 0;
    // The sizes are those of the source arrays, so the structure needs room for 64, 64 and 128
    // bytes. Whole arrays are copied, zero tails included.
    std::memcpy(out->userName, m_userName, sizeof m_userName);
    std::memcpy(out->password, m_password, sizeof m_password);
    std::memcpy(out->address, m_address, sizeof m_address);
    out->port = m_port;
    out->kind = m_kind;
    out->enable = m_enable;
    out->useChannel = m_useChannel;
    return 0;
}

} // namespace prefstore
