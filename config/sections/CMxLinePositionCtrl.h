// CMxLinePositionCtrl: slot 14 (IMxKLinePosition) on the chart feature positions storage.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "config/IKLinePositionCfg.h"
#include "sections/CStorageSection.h"

namespace prefstore {

class CMxLinePositionCtrl final : public CStorageSection<IMxKLinePosition> {
public:
    CMxLinePositionCtrl(); // the shared storage; the user of the account manager
    // A storage and a user source of the caller's (tests).
    CMxLinePositionCtrl(CConfigBase* storage, std::function<std::string()> user);
    virtual ~CMxLinePositionCtrl() = default;

    int GetNextNames(int chartType, std::vector<std::string>* out, int restart) override;
    float GetNextRatio(int chartType) override;
    int AddNames(int chartType, std::vector<std::string>* names, int clear, int save) override;
    int AddRatio(int chartType, float ratio) override;
    void SetExchangeName(const char* name) override;
    std::string GetExchangeName() override;
    void SetMoreKLineName(const char* name) override;
    std::string GetMoreKLineName() override;
    void SetKLineShape(const char* value) override;
    std::string GetKLineShape() override;
    void SetExrightType(int type) override;
    int GetExrightType() override;

protected:
    CConfigBase* Storage() override { return m_storage; }

private:
    TiXmlElement* chart(int chartType);
    TiXmlElement* chartForWriting(int chartType);
    void setValue(const char* element, const char* attribute, const std::string& value);
    std::string value(const char* element, const char* attribute);
    void readExrights();

    int m_ready = 0;
    CConfigBase* m_storage = nullptr;
    int m_cursor = 0;
    std::map<std::string, std::string> m_exrights;
    std::function<std::string()> m_user;
};

} // namespace prefstore
