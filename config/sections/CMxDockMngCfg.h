// CMxDockMngCfg: slot 11 (IMxDockMng) on the dock storage.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "config/IDockMngCfg.h"
#include "storage/CConfigBase.h"

namespace prefstore {

class CMxDockMngCfg final : public IMxDockMng {
public:
    CMxDockMngCfg(); // the shared dock storage
    explicit CMxDockMngCfg(CConfigBase* storage); // a storage of the caller's (tests)
    virtual ~CMxDockMngCfg() = default;

    int GetQuoteDockWnds(std::vector<std::string>* names, std::vector<std::string>* panelNames) override;
    int GetTradeDockWnds(std::vector<std::string>* names, std::vector<std::string>* panelNames) override;
    int GetDockGroupNames(std::vector<std::string>* out) override;
    std::string GetDefaultGroup() override;
    int SetDefaultGroup(const std::string& name) override;
    int GetDockGroup(const std::string& group, std::vector<DockWndInfo*>* out) override;
    int SetDockGroup(const std::string& group, const std::vector<DockWndInfo*>* list) override;
    int GetActiveGroup(const int& id, std::string group) override;
    int SetActiveGroup(const int& id, const int& activeGroup, std::string group) override;
    std::string GetAccountKey(const int& id, std::string group) override;
    int SetAccountKey(const int& id, std::string accountKey, std::string group) override;

private:
    int readDockWnds(const char* path, std::vector<std::string>* names,
                     std::vector<std::string>* panelNames);
    DockWndInfo* record(const int& id, std::string& group);
    TiXmlElement* userWindow(const std::string& group, int id);

    CConfigBase* m_storage = nullptr;
    std::map<std::string, std::vector<std::unique_ptr<DockWndInfo>>> m_groups;
    int m_ready = 0;
};

// Copies at most 31 bytes of text into a 32-byte field, cut at a GBK character edge.
void copyField(char (&field)[32], const std::string& text);

} // namespace prefstore
