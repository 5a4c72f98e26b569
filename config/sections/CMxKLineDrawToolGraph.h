// CIMxKLineDrawToolGraphCtrl (slot 18, K-line storage) and CMxShortTermWizard (slot 23).
#pragma once

#include "config/IDrawToolGraphCfg.h"
#include "config/IShortTermWizardCfg.h"
#include "sections/CStorageSection.h"

#include <map>
#include <memory>

namespace prefstore {

// Works on one storage pointer that is fixed at construction and not owned; with a null one each
// call of the interface returns 0.
class CIMxKLineDrawToolGraphCtrl final : public CStorageSection<IMxKLineDrawToolGraph> {
public:
    CIMxKLineDrawToolGraphCtrl(); // the shared K-line storage
    explicit CIMxKLineDrawToolGraphCtrl(CConfigBase* storage)
        : m_ready(storage ? 1 : 0), m_storage(storage) {}
    virtual ~CIMxKLineDrawToolGraphCtrl() = default;

    int GetGraphs(std::vector<std::string>& names, std::vector<std::string>& selfNames,
                  std::vector<std::string>& ids) override;
    int GetGraphParams(const std::string& graphId, std::vector<std::string>& names,
                       std::vector<std::string>& values) override;
    int AddGraph(const std::string& name, const std::string& selfName, const std::string& graphId,
                 std::vector<std::string> paramNames, std::vector<std::string> paramValues) override;
    int ClearGraphs() override;
    int ReplaceGraphs(const std::vector<Graph>& graphs) override;

protected:
    CConfigBase* Storage() override { return m_ready ? m_storage : nullptr; }

private:
    int m_ready = 0;
    CConfigBase* m_storage = nullptr;
};

// One event as one market lists it; the same id can appear under several markets with other names
// and decimals.
struct CMarketEventItem {
    int id = 0;
    std::string name;
    int decimal1 = 0;
    int decimal2 = 0;
    std::string suffix;
    std::string seperator;
};

// Joins two sources: a catalogue file that it opens and owns, and a system storage that it only
// borrows.
class CMxShortTermWizard final : public CStorageSection<IMxShortTermWizard> {
public:
    CMxShortTermWizard(); // the program's catalogue and the shared system storage
    // A catalogue file and a system storage of the caller's (tests).
    CMxShortTermWizard(std::string catalogue, CConfigBase* system);
    virtual ~CMxShortTermWizard();

    void ReloadEvents() override;
    int GetMarketEvent(uint16_t marketType, int eventId, std::string& name, int& decimal1,
                       int& decimal2, std::string& suffix, std::string& seperator) override;
    int GetEventList(std::vector<unsigned>& ids, std::vector<std::string>& names) override;
    int GetChosenEvents(std::vector<unsigned>& ids) override;
    int SetChosenEvents(const std::vector<unsigned>& ids) override;

protected:
    CConfigBase* Storage() override;

private:
    // Has to run before load(), which does nothing until the catalogue is attached.
    void attach();
    void load();

    // Event id, then market key. The sorting matters: GetEventList walks the ids from the end and
    // takes the name from the first market.
    std::map<int, std::map<uint16_t, CMarketEventItem>> m_events;
    // Made by attach() and dropped by ReloadEvents, so it is null while no catalogue file has been
    // found.
    std::unique_ptr<CConfigBase> m_market;
    int m_marketAttached = 0;
    // Once set it stays set, also through ReloadEvents.
    int m_systemAttached = 0;
    std::vector<unsigned> m_chosen;
    // A separate flag, because an empty m_chosen is a valid choice and not a sign of unread data.
    int m_chosenCached = 0;
    std::string m_catalogue;
    CConfigBase* m_system = nullptr; // null: the shared system storage
};

} // namespace prefstore
