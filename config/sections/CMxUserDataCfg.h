// CMxUserDataCfg: slot 10 (IMxUserDataCfg), the user's code marks over a storage of its own
// (no defaults; overlay ZelCodeMarkUser.xml, packed).
#pragma once

#include <map>
#include <memory>
#include <string>

#include "config/IUserDataCfg.h"
#include "sections/CStorageSection.h"

namespace prefstore {

class CMxUserDataCfg final : public CStorageSection<IMxUserDataCfg> {
public:
    CMxUserDataCfg(); // <install>/system/kwoconfig/ZelCodeMarkUser.xml
    explicit CMxUserDataCfg(std::string userFile, int compressed = 1);
    virtual ~CMxUserDataCfg();

    int Save() override;
    MxCodeMark* FindMark(const std::string& code) override;
    int RemoveMark(const std::string& code) override;
    int SetMark(const MxCodeMark& mark) override;
    void Reload() override;

protected:
    CConfigBase* Storage() override { return m_storage.get(); }

private:
    void load();
    void markModified(int modified);

    std::string m_userFile;
    int m_compressed = 1;
    int m_loaded = 0;
    int m_changed = 0;
    std::unique_ptr<CConfigBase> m_storage;
    std::map<std::string, std::unique_ptr<MxCodeMark>> m_marks;
};

} // namespace prefstore
