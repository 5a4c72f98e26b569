// CMxInfo (slot 4, system storage) and CMxInfomation (slot 22, information storage).
#pragma once

#include "config/IInformationCfg.h"
#include "sections/CStorageSection.h"

#include <memory>

namespace prefstore {

// Works either on a storage passed in by the caller, which it does not own, or on the shared
// system storage looked up at each call.
class CMxInfo final : public CStorageSection<IMxInfo> {
public:
    CMxInfo(); // the shared system storage, asked each time
    explicit CMxInfo(CConfigBase* storage) : m_storage(storage) {}
    virtual ~CMxInfo() = default;

    std::string GetInfoProvider() override;
    void GetInfoValues(std::vector<std::string>& out) override;
    void GetValuesAt(std::vector<std::string>& out, const std::string& path) override;
    void SetInfoProvider(const std::string& value) override;

protected:
    CConfigBase* Storage() override;

private:
    CConfigBase* m_storage = nullptr; // null: the shared system storage
    // Storage() tests this flag and not the pointer, so a section built with an explicit null
    // storage has none and does not fall back to the shared one.
    bool m_shared = false;
};

// Holds one storage pointer for its whole life and does not own it. With a null pointer the
// getters still answer: integer() gives its default, text() an empty string, and set() does
// nothing.
class CMxInfomation final : public CStorageSection<IMxInformation> {
public:
    CMxInfomation(); // the shared information storage
    explicit CMxInfomation(CConfigBase* storage) : m_storage(storage), m_ready(storage ? 1 : 0) {}
    virtual ~CMxInfomation() = default;

    int GetSearchZXInfo() override { return integer("//SearchZXInfo", 0); }
    std::string GetCommonService() override { return text("//CommonService", "value"); }
    // The default is the largest int, so a caller can tell an absent number from a stored 0.
    int GetRequestIndexNum() override { return integer("//RequestIndexNum", 2147483647); }
    int GetAutoDegradeNoRequired() override { return integer("//AutoDegradeNoRequired", 2147483647); }
    void SetAutoDegradeNoRequired(int value) override { set("//AutoDegradeNoRequired", value); }
    int GetAutoUpdateNoRequired() override { return integer("//AutoUpdateNoRequired", 2147483647); }
    void SetAutoUpdateNoRequired(int value) override { set("//AutoUpdateNoRequired", value); }
    int GetDayRemind() override { return integer("//DayRemind", 2147483647); }
    void SetDayRemind(int value) override { set("//DayRemind", value); }
    int GetVSATPathType() override { return integer("//VSATPathType", 2147483647); }
    // This text and the next two are kept once they are non-empty; the other text getters ask the
    // storage each time.
    std::string GetInfoTipTitle() override { return cached(m_tipTitle, "//InfoTipTitle", "name"); }
    std::string GetReservedWebAddress() override
    {
        return cached(m_reserved, "//ReservedWebAddress", "name");
    }
    std::string GetUpgradeFixedText() override
    {
        return cached(m_upgrade, "//UpgradeFixedText", "value");
    }
    int GetInfoHelp(int index, int* open, std::string* info, unsigned* color) override;
    int GetSetUrl(int index, std::string& filename, std::string& title, std::string& datafile,
                  std::string& codeurl, std::string& fileurl, std::string& attachurl) override;
    int GetBrowseCols(std::vector<BrowseCol*>& out) override;
    int GetInfoType() override { return integer("//InfoType", 2147483647); }
    std::string GetEQWeb() override { return text("//EQWeb", "value"); }
    // Only a stored 1 counts as yes, so the default 2147483647 gives 0.
    int IsDisplayRightInfoTree() override { return integer("//DisplayRightInfoTree", 2147483647) == 1; }
    int GetIndexContentTitle(int* type, std::string* param) override;
    // Here the default gives 1, since it is not 0; only a stored 0 turns this off.
    int IsReqTodayProperty() override { return integer("//ReqTodayProperty", 2147483647) != 0; }

protected:
    CConfigBase* Storage() override { return m_ready ? m_storage : nullptr; }

private:
    int integer(const char* path, int defaultValue);
    std::string text(const char* path, const char* name);
    void set(const char* path, int value);
    std::string cached(std::string& cache, const char* path, const char* name);

    CConfigBase* m_storage = nullptr;
    // Set from the pointer at construction and not changed later; the helpers test it before they
    // touch m_storage.
    int m_ready = 0;
    std::string m_tipTitle;
    std::string m_upgrade;
    std::string m_reserved;
    // Held by unique_ptr so that the addresses GetBrowseCols hands out do not move when the vector
    // grows.
    std::vector<std::unique_ptr<BrowseCol>> m_columns;
};

} // namespace prefstore
