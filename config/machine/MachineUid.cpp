/*
 * Gives the identifier stored in the registry for a product, making and storing a new one when
 * there is none. The product comes from the system document, and only once the URL manager has a
 * login address; otherwise it is empty. Both lookups go through the shared configuration library.
 */
#include "MachineUid.h"

#include "../PrefstoreLog.h"
#include "PrefstoreApp.h"
#include "config/IMxInterfaceMng.h"
#include "config/IUrlMng.h"
#include "platform/sys/Registry.h"
#include "storage/SharedStorages.h"

#include <cstdio>
#include <random>

namespace prefstore {

namespace {

constexpr const char* kKeyBase = "SOFTWARE\\MxQuorvin\\";

// The product code as the system settings' user-centre record gives it: the product counts
// only when the login address is configured too.
std::string userCentreProduct()
{
    // serviceObject makes its void pointer from an IMxInterfaceMng pointer, so the cast back must
    // name that type. It is null once the library has been shut down.
    auto* manager = static_cast<IMxInterfaceMng*>(serviceObject("QuoteConfig"));
    IUrlMng* urls = manager ? manager->GetUrlMng() : nullptr;
    const char* login = urls ? urls->GetApiUrl("LoginUrl") : "";
    if (!login || !*login)
        return std::string();
    CConfigBase* system = sharedStorage(StorageId::System);
    if (!system || !system->FindNode("//ViDevore/TucConfig", LAYER_ALL))
        return std::string();
    return system->GetString("//ViDevore/TucConfig", "Product", "");
}

} // namespace

std::string NewGuidText()
{
    unsigned char bytes[16];
    try {
        std::random_device source;
        // Each draw fills four bytes, lowest first: 0x11223344 is stored as 44 33 22 11.
        for (size_t i = 0; i < sizeof bytes; i += 4) {
            const unsigned value = source();
            for (size_t j = 0; j < 4; ++j)
                bytes[i + j] = static_cast<unsigned char>(value >> (8 * j));
        }
    } catch (...) {
        MXLOG_ERROR(logger(), "no random source for a new identifier");
        return std::string();
    }
    // Only the upper bits are replaced: 0xAB becomes 0x4B here, and 0xFF becomes 0xBF in the next
    // line.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40); // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80); // variant 1
    // The text takes 38 characters (32 digits, 4 dashes, 2 braces) plus the terminator.
    char text[40];
    std::snprintf(
        text, sizeof text, "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
        bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8],
        bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

std::string GetMachineUidOf(const std::string& product)
{
    using namespace platform::sys;
    // An empty product leaves just the base key.
    const std::string key = kKeyBase + product;
    std::string uid;
    regGetString(HKEY_CURRENT_USER_ROOT, key, "UID", uid);
    if (!uid.empty())
        return uid;
    uid = NewGuidText();
    if (!regSetString(HKEY_CURRENT_USER_ROOT, key, "UID", uid))
        MXLOG_ERROR(logger(),
                    "identifier cannot be stored under %s in %s: this one is for "
                    "this request only",
                    key.c_str(), registryFile().c_str());
    return uid;
}

std::string GetMachineUid()
{
    return GetMachineUidOf(userCentreProduct());
}

} // namespace prefstore
