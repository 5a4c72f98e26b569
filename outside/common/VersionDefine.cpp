/*
 * Serves the settings that tell one edition of the program from another, read from one section of
 * an ini file under the install folder. Reload fills a map of raw strings; the getters look their
 * key up in that map at the time of the call and fall back to a built-in default. Both text and
 * number getters end in the same private lookup, so the locking is in one place. One object, built
 * on first use, serves the whole process.
 */
#include "common/VersionDefine.h"

#include "CommonInternal.h"
#include "journaler/MxLogger.h"
#include "platform/sys/FileSystem.h"
#include "platform/sys/Profile.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>

namespace {

using platform::sys::profileInt;
using platform::sys::profileString;

constexpr const char* kSection = "Version";

class CVersionDefine : public IVersionDefine {
public:
    CVersionDefine() { Reload(); }

    std::string GetUserIdPrefix() const override { return text("UserPrefix", ""); }
    std::string GetH5Version() const override { return text("H5Version", ""); }
    std::string GetEditionText() const override { return text("EditionText", "PC"); }
    // Flags are stored as numbers, so 1 is on, while a word such as true is logged as not a number
    // and leaves the default.
    bool IsCustomServiceOffered() const override { return number("CustomService", 0) != 0; }
    bool IsStallisOffered() const override { return number("Stallis", 0) != 0; }
    std::string GetProductCode() const override { return GetProductCodeOfEdition(GetEdition()); }
    std::string GetProductName() const override { return text("ProductName", "Quorvin"); }
    std::string GetVersion() const override { return text("Version", "1.0.0.1"); }
    std::string GetBuildDate() const override { return text("BuildDate", ""); }
    std::string GetRegistryRoot() const override
    {
        return text("RegistryRoot", "SOFTWARE\\MxQuorvin\\");
    }
    int32_t GetEdition() const override { return number("Edition", 0); }
    int32_t GetClientType() const override { return number("ClientType", 1); }
    int32_t GetAnnounceClientType() const override { return number("AnnounceClientType", 1); }
    int32_t GetVersionNumber() const override
    {
        // "1.2.3.4" -> 1020304: each part two digits, the first part unbounded.
        std::string version = GetVersion();
        int32_t value = 0;
        int32_t part = 0;
        int parts = 0;
        // The added dot closes the last part, so no extra step is needed after the loop. An empty
        // part counts as zero: "1..3" is read as 1, 0, 3.
        for (char c : version + ".") {
            if (c >= '0' && c <= '9') {
                part = part * 10 + (c - '0');
                if (part > 99999)
                    return 0;
            } else if (c == '.') {
                if (parts > 0 && part > 99)
                    return 0;
                value = value * 100 + part;
                part = 0;
                if (++parts > 4)
                    return 0;
            } else {
                return 0;
            }
        }
        // Short versions are filled up with zero parts so that they compare with full ones: "1.2"
        // leaves the loop as 102 with two parts and becomes 1020000.
        while (parts++ < 4)
            value *= 100;
        return value;
    }
    int32_t GetColorStyle() const override { return number("ColorStyle", 0); }
    std::string GetChannel() const override { return text("Channel", ""); }
    bool IsTraditional() const override { return number("Traditional", 0) != 0; }
    std::string GetProductCodeOfEdition(int32_t edition) const override
    {
        // Edition 3 looks up ProductCode3 and gives QV3 when the file has no such key.
        return text("ProductCode" + std::to_string(edition), "QV" + std::to_string(edition));
    }
    bool IsTechServiceEdition() const override { return number("TechService", 0) != 0; }
    int32_t GetPlatformNumber() const override { return number("Platform", 1); }
    bool IsAccountLoginEdition() const override { return number("AccountLogin", 1) != 0; }
    bool IsPhoneLoginEdition() const override { return number("PhoneLogin", 0) != 0; }
    int32_t GetProductType() const override { return number("ProductType", 1); }
    bool IsRemoteDebugging() const override { return number("RemoteDebug", 0) != 0; }

    void Reload() override
    {
        std::string file = common_detail::installFolder() + "/system/kwosetting/version.ini";
        std::map<std::string, std::string> values;
        std::error_code ignored;
        if (!std::filesystem::exists(platform::sys::toFsPath(file), ignored)) {
            MXLOG_INFO(common_detail::logger(),
                       "edition definition %s is missing; built-in defaults are used",
                       file.c_str());
        }
        // The new map is filled before the lock is taken, so readers wait only for the move and
        // never see it half filled. Keys dropped from the file are gone after a reload.
        for (const std::string& key : platform::sys::profileKeys(file, kSection))
            values[key] = profileString(file, kSection, key, "");
        std::lock_guard<std::mutex> lock(m_mutex);
        m_values = std::move(values);
    }

private:
    // Returns a copy, because a reload may replace the map once the lock is released. A key that
    // is present but empty gives empty text, not the default.
    std::string text(const std::string& key, const std::string& defaultValue) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto found = m_values.find(key);
        return found == m_values.end() ? defaultValue : found->second;
    }
    int32_t number(const std::string& key, int32_t defaultValue) const
    {
        // text takes and releases the lock itself. The mutex is not recursive, so this method must
        // not hold it around the call.
        std::string value = text(key, "");
        if (value.empty())
            return defaultValue;
        char* end = nullptr;
        long parsed = std::strtol(value.c_str(), &end, 10);
        // The whole value has to be a number: "12" is taken, while "12a" stops at the a and gives
        // the default.
        if (end == value.c_str() || *end != '\0') {
            MXLOG_ERROR(common_detail::logger(),
                        "edition definition: %s=%s is not a number; %d is used", key.c_str(),
                        value.c_str(), defaultValue);
            return defaultValue;
        }
        return static_cast<int32_t>(parsed);
    }

    mutable std::mutex m_mutex;
    std::map<std::string, std::string> m_values;
};

} // namespace

IVersionDefine* IVersionDefine::instance()
{
    // The static is built once even when several threads arrive together. Callers share the object
    // and must not delete it.
    static CVersionDefine definition;
    return &definition;
}

extern "C" IVersionDefine* getIVersionDefineObject()
{
    return IVersionDefine::instance();
}
