// The small read-only or file-backed sections: unit adapter (32), guide settings (25), release
// information (31) and safety (34).
#pragma once

#include "config/IGuidingSettingCfg.h"
#include "config/IReleaseSafeCfg.h"
#include "config/IUnitAdapterCfg.h"

#include <memory>
#include <mutex>
#include <string>

class CConfigBase;

namespace prefstore {

// The getters answer for the latest LookupCode, not for a code of their own. A lookup and the
// reads after it belong together, since the next lookup overwrites both values.
class CMxUnitAdapter final : public IMxUnitAdapter {
public:
    CMxUnitAdapter(); // the program's system/kwosetting/unitadapter.xml
    explicit CMxUnitAdapter(const std::string& file);
    // Defined in the source file because CConfigBase is only declared here, and destroying the
    // unique_ptr needs the full type.
    virtual ~CMxUnitAdapter();

    double GetMinPriceStep() override { return m_minPriceStep; }
    int GetPriceUnit() override { return m_priceUnit; }
    int LookupCode(CodeInfo code) override;

private:
    int m_loaded = 0;
    std::unique_ptr<CConfigBase> m_storage;
    int m_priceUnit = 1;
    double m_minPriceStep = 1.0;
    int m_found = 0;
};

// Settings are held in memory for the getters and written through to the file by each setter while
// the storage is open.
class CGuidingSetting final : public IGuidingSetting {
public:
    CGuidingSetting(); // the program's system/kwosetting/GuidingSetting.xml
    explicit CGuidingSetting(std::string file);
    virtual ~CGuidingSetting();

    // The setters write at once, so there is nothing left for Save to do and no pending change to
    // report.
    int Save() override { return 0; }
    int IsModified() override { return 0; }
    void Release() override;
    void SetShowCorner(int value) override;
    int GetShowCorner() override { return m_showCorner; }
    void SetShowGuid(int value) override;
    int GetShowGuid() override { return m_showGuid; }

private:
    void write(const char* attribute, int value);

    int m_ready = 0;
    std::unique_ptr<CConfigBase> m_storage;
    std::mutex m_mutex;
    int m_showCorner = 0;
    int m_showGuid = 0;
    std::string m_file;
};

// Reads nothing at construction; the first getter call opens the manifest.
class CMxReleaseInfo final : public IMxReleaseInfo {
public:
    CMxReleaseInfo(); // the program's system/kwoconfig/update.xml
    explicit CMxReleaseInfo(std::string manifest) : m_manifest(std::move(manifest)) {}
    virtual ~CMxReleaseInfo() = default;

    // An empty result can mean either a manifest that did not load or one without the attribute.
    std::string GetSysVersion() override { return load() ? m_version : std::string(); }
    std::string GetReleaseDate() override { return load() ? m_date : std::string(); }

private:
    bool load();

    int m_loaded = 0;
    std::string m_version;
    std::string m_date;
    std::string m_manifest;
    // Keeps two first calls on different threads from loading at the same time.
    std::mutex m_mutex;
};

class CMxSafeCfg final : public IMxSafeCfg {
public:
    CMxSafeCfg(); // the shared safety storage
    // The storage is borrowed, not owned: it must outlive the section. Null is accepted and makes
    // the getters answer empty and false.
    explicit CMxSafeCfg(CConfigBase* storage) : m_storage(storage), m_ready(storage ? 1 : 0) {}
    virtual ~CMxSafeCfg() = default;

    std::string GetUIResZipPassword() override;
    bool IsUIResZip() override;

private:
    CConfigBase* m_storage = nullptr;
    int m_ready = 0;
};

} // namespace prefstore
