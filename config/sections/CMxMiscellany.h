// CMxMiscellany: slot 5 (IMxMiscellany) on the system storage.
#pragma once

#include "config/IMiscellanyCfg.h"
#include "sections/CStorageSection.h"

namespace prefstore {

// Settings section that either asks for the shared system storage on every access or works on a
// storage handed in by the caller, which it does not delete. Storage() makes that choice, and the
// getters and setters go through it. The trade methods share userList() to find the list of a
// type, and the methods that change nodes directly finish with markModified(). The int results of
// the setters are 1 for done and 0 for nothing changed.
class CMxMiscellany final : public CStorageSection<IMxMiscellany> {
public:
    CMxMiscellany(); // the shared system storage, asked each time
    explicit CMxMiscellany(CConfigBase* storage); // a storage of the caller's (tests)
    virtual ~CMxMiscellany() = default;

    int GetLeadCodes(std::vector<common::CodeID>& out) override;
    int GetDisplayLead() override;
    void SetDisplayLead(int value) override;
    int GetServerDate(const std::string& type, const std::string& name, std::string& out) override;
    int SetServerDate(const std::string& type, const std::string& name,
                      const std::string& value) override;
    // The value comes before the name here, the reverse of SetServerDate.
    int RemoveServerDate(const std::string& value, const std::string& name) override;
    int GetDefaultIndependentTrade(int type, std::string& name, std::string& path,
                                   int& cellID) override;
    int SetDefaultIndependentTrade(int type, const std::string& name) override;
    int GetIndependentTradeList(int type, std::vector<std::string>& names,
                                std::vector<std::string>& paths,
                                std::vector<unsigned>& cellIDs) override;
    int SetIndependentTradeList(int type, std::vector<std::string> names,
                                std::vector<std::string> paths,
                                std::vector<unsigned> cellIDs) override;
    int SetIndependentTradePath(int type, const std::string& name, const std::string& path) override;
    std::string GetClickHideButtonStatus(const std::string& name) override;
    void SetClickHideButtonStatus(const std::string& name, const std::string& status) override;

protected:
    CConfigBase* Storage() override;

private:
    // The returned element belongs to the document; do not delete it.
    TiXmlElement* userList(int type);
    void markModified();

    int m_storageReady = 0;
    CConfigBase* m_storage = nullptr; // null: the shared system storage
};

// The security of a legacy market type and code text.
common::CodeID codeIdFromMarketType(int marketType, const std::string& code);

} // namespace prefstore
