// CMxMemoData: slot 17 (IMxMemoData) on the K-line storage.
#pragma once

#include "config/IMemoDataCfg.h"
#include "sections/CStorageSection.h"

namespace prefstore {

class CMxMemoData final : public CStorageSection<IMxMemoData> {
public:
    CMxMemoData(); // the shared K-line storage
    explicit CMxMemoData(CConfigBase* storage); // a storage of the caller's (tests)
    virtual ~CMxMemoData() = default;

    int GetCommentList(std::vector<std::string>* out) override;
    int ChangeComment(const std::string& name, int add) override;
    int GetMemoIds(std::vector<std::string>* out) override;
    int GetMemo(const std::string& id, std::vector<std::string>* out) override;
    int AddMemo(std::vector<std::string>* fields) override;
    int ClearMemos() override;
    int ReplaceMemos(const std::vector<std::vector<std::string>>& rows) override;

protected:
    CConfigBase* Storage() override { return m_storage; }

private:
    TiXmlElement* userMemoData(TiXmlNode* root);
    void saveUser();

    int m_ready = 0;
    CConfigBase* m_storage = nullptr;
};

} // namespace prefstore
