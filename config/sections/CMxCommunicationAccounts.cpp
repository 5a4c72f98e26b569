// The communication section's proxy, network area, account and authorisation settings. Saved
// passwords ("pwd" of the accounts, "userpwd" of the proxy) are written protected and handed
// back in clear; clear values of older files are read as they stand and protected at the next
// save. No password reaches a log line.
#include "sections/CMxCommunication.h"

#include "PrefstoreLog.h"
#include "protect/SecretStore.h"
#include "storage/SharedStorages.h"
#include "util/StringTableCfg.h"

#include "common/XmlTree.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

constexpr int kUnset = 2147483647;

const char* attributeOf(TiXmlElement* element, const char* name)
{
    const char* value = element ? element->Attribute(name) : nullptr;
    return value ? value : "";
}

void copyField(char* field, size_t size, const std::string& text)
{
    const size_t length = std::min(text.size(), size - 1);
    std::memcpy(field, text.data(), length);
    field[length] = '\0';
}

std::string fieldText(const char* field, size_t size)
{
    return std::string(field, strnlen(field, size));
}

TiXmlElement* elementOf(TiXmlNode* node)
{
    return node ? node->ToElement() : nullptr;
}

// The stored form of a password; empty (nothing kept) when it cannot be protected.
std::string storedPassword(const std::string& plain, const char* where)
{
    std::string stored;
    if (!prefstore::protectSecret(plain, stored) && !plain.empty())
        MXLOG_ERROR(prefstore::logger(),
                    "the password of %s is not saved: the user key %s cannot be used", where,
                    prefstore::userKeyFile().c_str());
    return stored;
}

std::string shownPassword(const char* stored, const char* where)
{
    std::string plain;
    if (!prefstore::revealSecret(stored ? stored : "", plain))
        MXLOG_ERROR(prefstore::logger(),
                    "the saved password of %s does not open with the user key %s", where,
                    prefstore::userKeyFile().c_str());
    return plain;
}

// A clear password in the overlay takes its protected form; true when one was changed.
bool protectInPlace(TiXmlElement* element, const char* attribute, const char* where)
{
    const char* value = element ? element->Attribute(attribute) : nullptr;
    if (!value || !*value || prefstore::isProtectedSecret(value))
        return false;
    std::string stored;
    if (!prefstore::protectSecret(value, stored)) {
        MXLOG_ERROR(prefstore::logger(),
                    "a clear password of %s stays as it is: the user key %s cannot be used", where,
                    prefstore::userKeyFile().c_str());
        return false;
    }
    element->SetAttribute(attribute, stored);
    return true;
}

} // namespace

TiXmlElement* CMxCommunication::userElement(const std::string& path)
{
    CConfigBase* storage = Storage();
    return storage ? elementOf(storage->FindNode(path, LAYER_USER)) : nullptr;
}

void CMxCommunication::WriteState()
{
    CConfigBase* storage = Storage();
    if (!storage)
        return;
    bool changed = false;
    if (TiXmlElement* account = userElement("//Account")) {
        for (const char* child : {"Level2Acc", "HKLevel2Acc"})
            for (TiXmlElement* entry = account->FirstChildElement(child); entry;
                 entry = entry->NextSiblingElement(child))
                changed |= protectInPlace(entry, "pwd", child);
    }
    if (TiXmlElement* registered = userElement("//RegisterAccount")) {
        for (TiXmlElement* entry = registered->FirstChildElement("QuorvinRegisterAccount"); entry;
             entry = entry->NextSiblingElement("QuorvinRegisterAccount"))
            changed |= protectInPlace(entry, "pwd", "a registered account");
    }
    if (TiXmlElement* proxy = userElement("//Proxy"))
        for (TiXmlElement* address = proxy->FirstChildElement(); address;
             address = address->NextSiblingElement())
            changed |= protectInPlace(address, "userpwd", "the proxy");
    if (changed)
        markModified();
}

// ---- proxy and green channel ----

int CMxCommunication::GetProxy(CommProxyInfo* out)
{
    CConfigBase* storage = Storage();
    if (!out || !storage)
        return 0;
    if (TiXmlElement* green = elementOf(storage->FindNode("//GreenWay", LAYER_ALL))) {
        copyField(out->greenWayIp, sizeof(out->greenWayIp), attributeOf(green, "IP"));
        if (green->Attribute("port"))
            out->greenWayPort = std::atoi(green->Attribute("port"));
    }
    TiXmlElement* proxy = elementOf(storage->FindNode("//Proxy", LAYER_ALL));
    if (!proxy)
        return 0;
    if (proxy->Attribute("useChannel"))
        out->useChannel = std::atoi(proxy->Attribute("useChannel"));
    if (proxy->Attribute("enable"))
        out->enable = std::atoi(proxy->Attribute("enable"));
    TiXmlElement* address = proxy->FirstChildElement();
    if (!address)
        return 0;
    out->proxyType = std::atoi(attributeOf(address, "type"));
    copyField(out->ip, sizeof(out->ip), attributeOf(address, "IP"));
    out->port = std::atoi(attributeOf(address, "port"));
    copyField(out->userName, sizeof(out->userName), attributeOf(address, "username"));
    copyField(out->userPwd, sizeof(out->userPwd),
              shownPassword(address->Attribute("userpwd"), "the proxy"));
    return 1;
}

void CMxCommunication::SetProxy(const CommProxyInfo* in)
{
    if (!in || !Storage())
        return;
    CommProxyInfo current;
    std::memset(&current, 0, sizeof(current));
    GetProxy(&current);
    if (std::memcmp(&current, in, sizeof(current)) == 0)
        return;
    TiXmlElement* proxy = userElement("//Proxy");
    if (!proxy) {
        TiXmlElement* root = userRoot();
        if (!root)
            return;
        proxy = root->InsertEndChild(TiXmlElement("Proxy"))->ToElement();
    }
    proxy->SetAttribute("useChannel", in->useChannel);
    proxy->SetAttribute("enable", in->enable);
    TiXmlElement* address = proxy->FirstChildElement("addr");
    if (!address)
        address = proxy->InsertEndChild(TiXmlElement("addr"))->ToElement();
    address->SetAttribute("type", in->proxyType);
    address->SetAttribute("IP", fieldText(in->ip, sizeof(in->ip)));
    address->SetAttribute("port", in->port);
    address->SetAttribute("username", fieldText(in->userName, sizeof(in->userName)));
    address->SetAttribute("userpwd",
                          storedPassword(fieldText(in->userPwd, sizeof(in->userPwd)), "the proxy"));
    markModified();
}

void CMxCommunication::RemoveProxy()
{
    TiXmlElement* proxy = userElement("//Proxy");
    if (!proxy || !proxy->Parent())
        return;
    proxy->Parent()->RemoveChild(proxy);
    markModified();
}

int CMxCommunication::GetGreenWaySwitch()
{
    CConfigBase* storage = Storage();
    return storage ? storage->GetInt("//GreenWay", "switch", kUnset) : kUnset;
}

// ---- plain values ----

int CMxCommunication::GetSaveAccount()
{
    CConfigBase* storage = Storage();
    return storage ? storage->GetInt("//Account/SaveAccount", "value", kUnset) : kUnset;
}

int CMxCommunication::GetHideAccount()
{
    CConfigBase* storage = Storage();
    return storage ? storage->GetInt("//Account/HideAccount", "value", kUnset) : kUnset;
}

int CMxCommunication::setAccountFlag(const char* path, int value, int current)
{
    if (value == current)
        return 1;
    CConfigBase* storage = Storage();
    return storage ? storage->SetInt(path, "value", value, "", "") : 0;
}

int CMxCommunication::SetSaveAccount(int value)
{
    return setAccountFlag("//Account/SaveAccount", value, GetSaveAccount());
}

int CMxCommunication::SetHideAccount(int value)
{
    return setAccountFlag("//Account/HideAccount", value, GetHideAccount());
}

int CMxCommunication::GetSupportDynamicKey()
{
    CConfigBase* storage = Storage();
    return storage ? storage->GetInt("//SupportDynamicKey", "value", kUnset) : kUnset;
}

int CMxCommunication::GetDynamicKeyValidate()
{
    CConfigBase* storage = Storage();
    return storage ? storage->GetInt("//DynamicKeyValidate", "value", kUnset) : kUnset;
}

int CMxCommunication::GetInfoConnType()
{
    CConfigBase* storage = Storage();
    return storage ? storage->GetInt("//InfoConnType", "value", kUnset) : kUnset;
}

int CMxCommunication::GetSwitchNetworkArea()
{
    CConfigBase* storage = Storage();
    return storage ? storage->GetInt("//SwitchNetworkArea", "value", 0) : 0;
}

int CMxCommunication::GetNetworkDelayTime()
{
    CConfigBase* storage = Storage();
    return storage ? storage->GetInt("//NetworkArea", "delaytime", 0) : 0;
}

// ---- network area ----

int CMxCommunication::GetNetworkAreaTypes(std::vector<NetworkAreaItem*>& out)
{
    if (m_networkAreas.empty()) {
        CConfigBase* storage = Storage();
        TiXmlElement* types =
            storage ? elementOf(storage->FindNode("//NetworkAreaType", LAYER_ALL)) : nullptr;
        if (!types)
            return 0;
        for (TiXmlElement* item = types->FirstChildElement("Item"); item;
             item = item->NextSiblingElement("Item")) {
            auto entry = std::make_unique<NetworkAreaItem>();
            entry->id = std::atoi(attributeOf(item, "id"));
            entry->caption = attributeOf(item, "caption");
            entry->description = attributeOf(item, "description");
            m_networkAreas.push_back(std::move(entry));
        }
    }
    for (const auto& entry : m_networkAreas)
        out.push_back(entry.get());
    return static_cast<int>(out.size());
}

std::string CMxCommunication::GetNetworkAreaCaption(int id)
{
    std::string caption = GetStringTableCfg().GetString(10331, "quote", "");
    if (id == 0)
        return caption;
    std::vector<NetworkAreaItem*> items;
    GetNetworkAreaTypes(items);
    for (const auto& entry : m_networkAreas)
        if (entry->id == id)
            return entry->caption;
    return caption;
}

int CMxCommunication::GetNetworkArea(int* display)
{
    CConfigBase* storage = Storage();
    if (display)
        *display = storage ? storage->GetInt("//NetworkArea", "display", 0) : 0;
    return storage ? storage->GetInt("//NetworkArea", "value", 0) : 0;
}

int CMxCommunication::SetNetworkArea(int value, int display)
{
    int storedDisplay = 0;
    if (GetNetworkArea(&storedDisplay) == value && storedDisplay == display)
        return 1;
    CConfigBase* storage = Storage();
    if (!storage)
        return 0;
    storage->SetInt("//NetworkArea", "value", value, "", "");
    return storage->SetInt("//NetworkArea", "display", display, "", "");
}

// ---- accounts ----

void CMxCommunication::setAccount(const char* child, const std::string& name,
                                  const std::string& password)
{
    CConfigBase* storage = Storage();
    TiXmlElement* account =
        storage ? elementOf(storage->EnsureUserNode("//Account", "", "")) : nullptr;
    if (!account)
        return;
    TiXmlElement* entry = account->FirstChildElement(child);
    if (!entry)
        entry = account->InsertEndChild(TiXmlElement(child))->ToElement();
    entry->SetAttribute("name", name);
    entry->SetAttribute("pwd", storedPassword(password, child));
    markModified();
}

bool CMxCommunication::getAccount(const char* child, std::string& name, std::string& password)
{
    CConfigBase* storage = Storage();
    TiXmlElement* entry =
        storage ? elementOf(storage->FindNode(std::string("//Account/") + child, LAYER_ALL))
                : nullptr;
    if (!entry)
        return false;
    name = attributeOf(entry, "name");
    password = shownPassword(entry->Attribute("pwd"), child);
    return true;
}

void CMxCommunication::SetLevel2Account(const std::string& name, const std::string& password)
{
    setAccount("Level2Acc", name, password);
}

bool CMxCommunication::GetLevel2Account(std::string& name, std::string& password)
{
    return getAccount("Level2Acc", name, password);
}

void CMxCommunication::SetHKLevel2Account(const std::string& name, const std::string& password)
{
    setAccount("HKLevel2Acc", name, password);
}

bool CMxCommunication::GetHKLevel2Account(std::string& name, std::string& password)
{
    return getAccount("HKLevel2Acc", name, password);
}

int CMxCommunication::GetAccInfos(std::vector<std::string>* out, const std::string& cell)
{
    TiXmlElement* account = userElement("//Account");
    if (!account || !out)
        return 0;
    int appended = 0;
    for (TiXmlElement* entry = account->FirstChildElement("AccInfo"); entry;
         entry = entry->NextSiblingElement("AccInfo")) {
        if (!cell.empty() && cell != attributeOf(entry, "cell"))
            continue;
        out->push_back(attributeOf(entry, "name"));
        out->push_back(attributeOf(entry, "type"));
        out->push_back(attributeOf(entry, "cell"));
        ++appended;
    }
    return appended;
}

bool CMxCommunication::AddAccInfos(const std::vector<std::string>* texts, int count)
{
    if (count < 1)
        return true;
    // A list shorter than its count is refused before anything is written.
    if (!texts || texts->size() < static_cast<size_t>(count) * 3) {
        MXLOG_ERROR(prefstore::logger(),
                    "account entries not saved: %d entries announced, %zu "
                    "texts given (3 per entry expected)",
                    count, texts ? texts->size() : 0);
        return false;
    }
    CConfigBase* storage = Storage();
    TiXmlElement* account =
        storage ? elementOf(storage->EnsureUserNode("//Account", "", "")) : nullptr;
    if (!account)
        return false;
    for (int k = 0; k < count; ++k) {
        const std::string& name = (*texts)[3 * k];
        const std::string& type = (*texts)[3 * k + 1];
        const std::string& cell = (*texts)[3 * k + 2];
        for (TiXmlElement* entry = account->FirstChildElement("AccInfo"); entry;) {
            TiXmlElement* next = entry->NextSiblingElement("AccInfo");
            if (cell == attributeOf(entry, "cell") && name == attributeOf(entry, "name") &&
                type == attributeOf(entry, "type"))
                account->RemoveChild(entry);
            entry = next;
        }
        TiXmlElement entry("AccInfo");
        entry.SetAttribute("name", name);
        entry.SetAttribute("type", type);
        entry.SetAttribute("cell", cell);
        account->InsertEndChild(entry);
        markModified();
    }
    return true;
}

int CMxCommunication::ClearAccInfos()
{
    TiXmlElement* account = userElement("//Account");
    if (!account)
        return 1;
    while (TiXmlElement* entry = account->FirstChildElement("AccInfo"))
        account->RemoveChild(entry);
    markModified();
    return 1;
}

bool CMxCommunication::GetFirstAccInfo(std::string& name, std::string& type, std::string& cell)
{
    TiXmlElement* account = userElement("//Account");
    TiXmlElement* entry = account ? account->FirstChildElement("AccInfo") : nullptr;
    if (!entry)
        return false;
    name = attributeOf(entry, "name");
    type = attributeOf(entry, "type");
    cell = attributeOf(entry, "cell");
    return true;
}

int CMxCommunication::GetRegisterAccounts(std::vector<std::string>* out)
{
    TiXmlElement* registered = userElement("//RegisterAccount");
    if (!registered || !out)
        return 0;
    int accounts = 0;
    for (TiXmlElement* entry = registered->FirstChildElement("QuorvinRegisterAccount"); entry;
         entry = entry->NextSiblingElement("QuorvinRegisterAccount")) {
        out->push_back(attributeOf(entry, "name"));
        out->push_back(shownPassword(entry->Attribute("pwd"), "a registered account"));
        out->push_back(attributeOf(entry, "pwd_md5"));
        out->push_back(attributeOf(entry, "nick_name"));
        ++accounts;
    }
    return accounts;
}

bool CMxCommunication::SetRegisterAccounts(const std::vector<std::string>* texts, int count)
{
    if (count < 1)
        return false;
    if (!texts || texts->size() < static_cast<size_t>(count) * 4) {
        MXLOG_ERROR(prefstore::logger(),
                    "registered accounts not saved: %d accounts announced, "
                    "%zu texts given (4 per account expected)",
                    count, texts ? texts->size() : 0);
        return false;
    }
    TiXmlElement* registered = userElement("//RegisterAccount");
    if (!registered && Storage())
        registered = elementOf(Storage()->EnsureUserNode("//RegisterAccount", "", ""));
    if (!registered)
        return false;
    // Only the accounts are replaced: the last login and the login choices stay.
    while (TiXmlElement* entry = registered->FirstChildElement("QuorvinRegisterAccount"))
        registered->RemoveChild(entry);
    for (int k = 0; k < count; ++k) {
        TiXmlElement entry("QuorvinRegisterAccount");
        entry.SetAttribute("name", (*texts)[4 * k]);
        entry.SetAttribute("pwd", storedPassword((*texts)[4 * k + 1], "a registered account"));
        entry.SetAttribute("pwd_md5", (*texts)[4 * k + 2]);
        entry.SetAttribute("nick_name", (*texts)[4 * k + 3]);
        registered->InsertEndChild(entry);
    }
    markModified();
    return true;
}

bool CMxCommunication::getLoginChoice(const char* child, const char* attribute, std::string& out)
{
    TiXmlElement* registered = userElement("//RegisterAccount");
    TiXmlElement* entry = registered ? registered->FirstChildElement(child) : nullptr;
    if (!entry)
        return false;
    out = attributeOf(entry, attribute);
    return true;
}

bool CMxCommunication::setLoginChoice(const char* child, const char* attribute,
                                      const std::string& value)
{
    TiXmlElement* registered = userElement("//RegisterAccount");
    if (!registered)
        return false;
    TiXmlElement* entry = registered->FirstChildElement(child);
    if (!entry)
        entry = registered->InsertEndChild(TiXmlElement(child))->ToElement();
    entry->SetAttribute(attribute, value);
    markModified();
    return true;
}

bool CMxCommunication::GetLastLoginName(std::string& out)
{
    return getLoginChoice("LastLoginAccount", "name", out);
}

bool CMxCommunication::SetLastLoginName(const std::string& name)
{
    return setLoginChoice("LastLoginAccount", "name", name);
}

bool CMxCommunication::GetLastCodeLoginName(std::string& out)
{
    return getLoginChoice("LastLoginAccount", "yzmname", out);
}

bool CMxCommunication::SetLastCodeLoginName(const std::string& name)
{
    return setLoginChoice("LastLoginAccount", "yzmname", name);
}

bool CMxCommunication::GetAutoLogin()
{
    std::string value;
    return getLoginChoice("AutoLogin", "value", value) && value == "1";
}

bool CMxCommunication::SetAutoLogin(int flag)
{
    return setLoginChoice("AutoLogin", "value", flag ? "1" : "0");
}

bool CMxCommunication::GetSavePwd()
{
    std::string value;
    return getLoginChoice("SavePwd", "value", value) && value == "1";
}

bool CMxCommunication::SetSavePwd(int flag)
{
    return setLoginChoice("SavePwd", "value", flag ? "1" : "0");
}

bool CMxCommunication::GetSaveCodeLogin()
{
    std::string value;
    return getLoginChoice("SavePwd", "yzmvalue", value) && value == "1";
}

// ---- risk notices and authorisation ----

bool CMxCommunication::AddRiskCheck(const std::string& value)
{
    CConfigBase* storage = Storage();
    TiXmlElement* checks =
        storage ? elementOf(storage->EnsureUserNode("//RickCheck", "", "")) : nullptr;
    if (!checks)
        return false;
    for (TiXmlElement* item = checks->FirstChildElement("item"); item;
         item = item->NextSiblingElement("item"))
        if (strcasecmp(attributeOf(item, "value"), value.c_str()) == 0)
            return true;
    TiXmlElement item("item");
    item.SetAttribute("value", value);
    checks->InsertEndChild(item);
    markModified();
    return true;
}

bool CMxCommunication::HasRiskCheck(const std::string& value)
{
    CConfigBase* storage = Storage();
    return storage &&
           storage->FindNodeByString("//RickCheck/item", "value", value, LAYER_USER) != nullptr;
}

std::string CMxCommunication::GetLegalizeString()
{
    std::string result;
    CConfigBase* storage = Storage();
    TiXmlElement* legalize =
        storage ? elementOf(storage->FindNode("//LegalizeString", LAYER_ALL)) : nullptr;
    if (!legalize)
        return result;
    const char separator =
        static_cast<char>(std::strtol(attributeOf(legalize, "separate"), nullptr, 16));
    for (TiXmlElement* item = legalize->FirstChildElement("Item"); item;
         item = item->NextSiblingElement("Item")) {
        result += attributeOf(item, "value");
        // A separator of code 0 would end the text for every reader: none is put.
        if (separator != '\0')
            result += separator;
    }
    return result;
}

std::string CMxCommunication::GetLegalizeKey()
{
    CConfigBase* storage = Storage();
    return storage ? storage->GetString("//LegalizeString", "key", "") : "";
}

const char* CMxCommunication::sdkText(std::string& kept, const char* attribute)
{
    if (kept.empty()) {
        CConfigBase* storage = Storage();
        if (storage)
            kept = storage->GetString("H5SDKConfig", attribute, "");
    }
    return kept.c_str();
}

const char* CMxCommunication::GetH5SdkAppKey()
{
    return sdkText(m_sdkAppKey, "app_key");
}

const char* CMxCommunication::GetH5SdkSecret()
{
    return sdkText(m_sdkSecret, "secret");
}
