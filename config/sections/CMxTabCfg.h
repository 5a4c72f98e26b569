// CMxTabCfg: slot 7 (IMxReportTab) on the report-tab storage, with the data centre's sectors,
// code properties and watch-list groups.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/IReportTabCfg.h"
#include "sections/CStorageSection.h"

namespace prefstore {

// What the tab groups ask of the data centre; tests hand in their own.
struct TabSources {
    // The sectors of a category; false when the answer failed.
    std::function<bool(int category, std::vector<common::CodeID>& sectors)> sectors;
    // The name of a security; false when it is unknown.
    std::function<bool(const common::CodeID& code, std::string& name)> codeName;
    // The user's watch-list groups; false when the manager cannot answer (not ready).
    std::function<bool(std::vector<std::string>& groups)> watchListGroups;
};
TabSources dataCentreTabSources();

class CMxTabCfg final : public CStorageSection<IMxReportTab> {
public:
    CMxTabCfg(); // the shared report-tab storage and the data centre
    CMxTabCfg(CConfigBase* storage, TabSources sources);
    virtual ~CMxTabCfg() = default;

    int GetDefaultTabGroups(TabGroupTable& out, std::vector<unsigned>& selections) override;
    int GetUserTabGroups(TabGroupTable& out, std::vector<unsigned>& selections) override;

protected:
    CConfigBase* Storage() override { return m_storage; }

private:
    struct Built {
        std::vector<std::unique_ptr<TabItem>> items;
        std::vector<std::unique_ptr<TabGroup>> groups;
        TabGroupTable table;
        std::vector<unsigned> selections;
    };
    void buildGroup(TiXmlElement* node, Built& built);
    TabItem* newItem(Built& built);

    CConfigBase* m_storage = nullptr;
    TabSources m_sources;
    Built* m_defaults = nullptr;
    Built* m_user = nullptr;
    // Every build stays until the section ends, so pointers handed out never dangle.
    std::vector<std::unique_ptr<Built>> m_builds;
    int m_ready = 0;
};

} // namespace prefstore
