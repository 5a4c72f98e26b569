/*
 * Keeps the user's drawing-tool graphs in the K-line storage, and offers a catalogue of market
 * events together with the user's choice among them. The graph section reads through all layers
 * but changes only the user layer, and saves at once. The wizard has a catalogue file of its own,
 * which attach() opens and load() parses into m_events, while the chosen ids live in the system
 * storage. Its getters and SetChosenEvents run attach() first, so a catalogue file that appears
 * later is picked up.
 */
#include "sections/CMxKLineDrawToolGraph.h"

#include "storage/SharedStorages.h"
#include "util/AppFolder.h"
#include "util/ChineseText.h"

#include <cstdlib>
#include <filesystem>

namespace prefstore {

namespace {
// The element must not be null; the callers pass loop variables that have just been tested.
std::string attribute(TiXmlElement* element, const char* name)
{
    const char* value = element->Attribute(name);
    return value ? value : "";
}
} // namespace

// ---- drawing-tool graphs ------------------------------------------------------------------

CIMxKLineDrawToolGraphCtrl::CIMxKLineDrawToolGraphCtrl()
    : CIMxKLineDrawToolGraphCtrl(sharedStorage(StorageId::KLine))
{
}

// Appends to three parallel vectors. The result is the size of names afterwards, so it also counts
// entries the caller had put there: 2 before and 3 graphs found give 5.
int CIMxKLineDrawToolGraphCtrl::GetGraphs(std::vector<std::string>& names,
                                          std::vector<std::string>& selfNames,
                                          std::vector<std::string>& ids)
{
    if (!m_ready)
        return 0;
    if (TiXmlNode* data = m_storage->FindNode("//GraphData", LAYER_ALL)) {
        for (TiXmlElement* graph = data->FirstChildElement("Graph"); graph;
             graph = graph->NextSiblingElement("Graph")) {
            const std::string name = attribute(graph, "graph_name");
            // Skipped before anything is pushed, which keeps the three vectors aligned by index.
            if (name.empty())
                continue;
            names.push_back(name);
            selfNames.push_back(attribute(graph, "graph_name_self"));
            ids.push_back(attribute(graph, "graph_id"));
        }
    }
    return static_cast<int>(names.size());
}

// Unlike GetGraphs, this returns only the number of parameters it appended. An unknown id gives 0,
// as does a graph without named parameters.
int CIMxKLineDrawToolGraphCtrl::GetGraphParams(const std::string& graphId,
                                               std::vector<std::string>& names,
                                               std::vector<std::string>& values)
{
    if (!m_ready)
        return 0;
    TiXmlNode* graph = m_storage->FindNodeByString("//Graph", "graph_id", graphId, LAYER_ALL);
    if (!graph)
        return 0;
    int count = 0;
    for (TiXmlElement* param = graph->FirstChildElement("Param"); param;
         param = param->NextSiblingElement("Param")) {
        const std::string name = attribute(param, "name");
        if (name.empty())
            continue;
        names.push_back(name);
        values.push_back(attribute(param, "value"));
        ++count;
    }
    return count;
}

// Adds the graph at the end without looking for one that has the same id or name. The element is
// built completely before it is attached, because InsertEndChild stores a copy and later changes
// to the local one would not reach the document.
int CIMxKLineDrawToolGraphCtrl::AddGraph(const std::string& name, const std::string& selfName,
                                         const std::string& graphId,
                                         std::vector<std::string> paramNames,
                                         std::vector<std::string> paramValues)
{
    if (!m_ready)
        return 0;
    TiXmlNode* root = m_storage->GetBaseNode(LAYER_USER);
    CMyXmlDocument* user = m_storage->GetDocument(LAYER_USER);
    if (!root || !user)
        return 0;
    TiXmlNode* data = m_storage->FindNode("//GraphData", LAYER_USER);
    // The first graph of the user layer has no GraphData to go into. InsertEndChild returns the
    // stored copy, and that is the node to fill.
    if (!data)
        data = root->InsertEndChild(TiXmlElement("GraphData"));
    TiXmlElement graph("Graph");
    graph.SetAttribute("graph_name", name);
    graph.SetAttribute("graph_name_self", selfName);
    graph.SetAttribute("graph_id", graphId);
    // paramNames sets the number of Params; surplus values are dropped.
    for (size_t i = 0; i < paramNames.size(); ++i) {
        TiXmlElement param("Param");
        param.SetAttribute("name", paramNames[i]);
        // A name without its value gets an empty value.
        param.SetAttribute("value", i < paramValues.size() ? paramValues[i] : std::string());
        graph.InsertEndChild(param);
    }
    data->InsertEndChild(graph);
    user->SetModified(1);
    m_storage->Save("");
    return user->IsModified() ? 0 : 1; // 0: the file could not be written (kept pending)
}

// Empties the graphs of the user layer only. Returns 0 on every path, so the result does not tell
// what happened.
int CIMxKLineDrawToolGraphCtrl::ClearGraphs()
{
    if (!m_ready)
        return 0;
    TiXmlNode* data = m_storage->FindNode("//GraphData", LAYER_USER);
    CMyXmlDocument* user = m_storage->GetDocument(LAYER_USER);
    if (!data || !user)
        return 0;
    // Removes the children but keeps the GraphData element, which AddGraph and ReplaceGraphs then
    // reuse.
    data->Clear();
    user->SetModified(1);
    m_storage->Save("");
    return 0;
}

// Swaps the whole set with a single Save, where ClearGraphs and repeated AddGraph calls would save
// each time. An empty list leaves an empty GraphData.
int CIMxKLineDrawToolGraphCtrl::ReplaceGraphs(const std::vector<Graph>& graphs)
{
    if (!m_ready)
        return 0;
    TiXmlNode* root = m_storage->GetBaseNode(LAYER_USER);
    CMyXmlDocument* user = m_storage->GetDocument(LAYER_USER);
    if (!root || !user)
        return 0;
    TiXmlNode* data = m_storage->FindNode("//GraphData", LAYER_USER);
    if (data)
        data->Clear();
    else
        data = root->InsertEndChild(TiXmlElement("GraphData"));
    for (const Graph& entry : graphs) {
        TiXmlElement graph("Graph");
        graph.SetAttribute("graph_name", entry.name);
        graph.SetAttribute("graph_name_self", entry.selfName);
        graph.SetAttribute("graph_id", entry.graphId);
        for (size_t i = 0; i < entry.paramNames.size(); ++i) {
            TiXmlElement param("Param");
            param.SetAttribute("name", entry.paramNames[i]);
            param.SetAttribute("value", i < entry.paramValues.size() ? entry.paramValues[i] : std::string());
            graph.InsertEndChild(param);
        }
        data->InsertEndChild(graph);
    }
    user->SetModified(1);
    m_storage->Save("");
    return user->IsModified() ? 0 : 1; // 0: the file could not be written (kept pending)
}

// ---- short-term wizard --------------------------------------------------------------------

CMxShortTermWizard::CMxShortTermWizard()
    : CMxShortTermWizard(GetAppDir() + "system/kwosetting/market_monitor_config.xml", nullptr)
{
}

// Only opens the catalogue; parsing waits for the first call that needs events.
CMxShortTermWizard::CMxShortTermWizard(std::string catalogue, CConfigBase* system)
    : m_catalogue(std::move(catalogue)), m_system(system)
{
    attach();
}

// The catalogue storage belongs to the wizard and is closed here; the system storage is only
// borrowed and is left alone.
CMxShortTermWizard::~CMxShortTermWizard()
{
    if (m_market)
        m_market->Close(0);
}

// Stays null until attach() has once found the catalogue file, even when a system storage was
// passed in.
CConfigBase* CMxShortTermWizard::Storage()
{
    if (!m_systemAttached)
        return nullptr;
    return m_system ? m_system : sharedStorage(StorageId::System);
}

// If the catalogue is not a regular file, both flags stay as they are and the next call tries
// again.
void CMxShortTermWizard::attach()
{
    if (m_marketAttached && m_systemAttached)
        return;
    std::error_code error;
    if (!std::filesystem::is_regular_file(m_catalogue, error))
        return;
    if (!m_marketAttached) {
        if (!m_market)
            m_market = std::make_unique<CConfigBase>();
        if (!m_market->IsInit())
            m_market->Init(0, m_catalogue, "", 0);
        m_marketAttached = 1;
    }
    // The system storage is the caller's, or the library's shared one (asked each time, as
    // the system section's reload replaces it).
    m_systemAttached = 1;
}

// A non-empty m_events means already loaded, so a catalogue that yields no events is walked again
// at each call.
void CMxShortTermWizard::load()
{
    if (!m_marketAttached || !m_events.empty())
        return;
    TiXmlNode* first = m_market->FindNode("//market", LAYER_ALL);
    const bool traditional = IsTraditionalChineseSystem();
    for (TiXmlElement* market = first ? first->ToElement() : nullptr; market;
         market = market->NextSiblingElement("market")) {
        // mkttype is hexadecimal: the text 20 is stored under key 32.
        const uint16_t key =
            static_cast<uint16_t>(std::strtoul(attribute(market, "mkttype").c_str(), nullptr, 16));
        for (TiXmlElement* event = market->FirstChildElement("event"); event;
             event = event->NextSiblingElement("event")) {
            CMarketEventItem item;
            item.id = std::atoi(attribute(event, "id").c_str());
            item.name = attribute(event, "name");
            // Only the name is converted; suffix and seperator are kept as stored.
            if (traditional) {
                std::string big5;
                GbkToBig5(item.name.c_str(), big5);
                item.name = big5;
            }
            item.decimal1 = std::atoi(attribute(event, "decimal1").c_str());
            item.decimal2 = std::atoi(attribute(event, "decimal2").c_str());
            item.suffix = attribute(event, "suffix");
            item.seperator = attribute(event, "seperator");
            // Indexed by event id, then by market. A repeated id within the same market replaces
            // the earlier item.
            m_events[item.id][key] = item;
        }
    }
}

// The old catalogue and m_events both have to go first: attach() returns early while both flags
// are set, and load() while events remain. The chosen ids are kept.
void CMxShortTermWizard::ReloadEvents()
{
    if (m_market) {
        m_market->Close(0);
        m_market.reset();
        m_marketAttached = 0;
    }
    m_events.clear();
    attach();
    load();
}

// Returns 0 for an unknown event id. A known id returns 1 even when this market does not list it,
// and then the outputs are untouched, so 1 does not prove that they were filled.
int CMxShortTermWizard::GetMarketEvent(uint16_t marketType, int eventId, std::string& name,
                                       int& decimal1, int& decimal2, std::string& suffix,
                                       std::string& seperator)
{
    attach();
    load();
    const auto entry = m_events.find(eventId);
    if (entry == m_events.end())
        return 0;
    // The lowest four bits of the market type are dropped for the lookup: 0x0023 searches for key
    // 0x0020.
    const auto item = entry->second.find(static_cast<uint16_t>(marketType & 0xFFF0));
    if (item == entry->second.end())
        return 1;
    name = item->second.name;
    decimal1 = item->second.decimal1;
    decimal2 = item->second.decimal2;
    suffix = item->second.suffix;
    seperator = item->second.seperator;
    return 1;
}

// Lists the ids from highest to lowest: 3, 7 and 12 come out as 12, 7, 3. The name comes from the
// market with the lowest key that lists the event.
int CMxShortTermWizard::GetEventList(std::vector<unsigned>& ids, std::vector<std::string>& names)
{
    attach();
    load();
    for (auto it = m_events.rbegin(); it != m_events.rend(); ++it) {
        ids.push_back(static_cast<unsigned>(it->first));
        names.push_back(it->second.empty() ? std::string() : it->second.begin()->second.name);
    }
    return static_cast<int>(m_events.size());
}

// Appends the ids and returns the size of the caller's vector, earlier entries included.
int CMxShortTermWizard::GetChosenEvents(std::vector<unsigned>& ids)
{
    attach();
    CConfigBase* system = Storage();
    if (!system)
        return 0;
    if (!m_chosenCached) {
        // Set even if there is no ShortTermWizard node, so an empty choice is remembered too and
        // not looked up again.
        m_chosenCached = 1;
        m_chosen.clear();
        if (TiXmlNode* node = system->FindNode("//ShortTermWizard", LAYER_ALL))
            for (TiXmlElement* event = node->FirstChildElement("event"); event;
                 event = event->NextSiblingElement("event"))
                m_chosen.push_back(static_cast<unsigned>(std::atoi(attribute(event, "id").c_str())));
    }
    ids.insert(ids.end(), m_chosen.begin(), m_chosen.end());
    return static_cast<int>(ids.size());
}

// Replaces the whole choice in the user layer and marks the document modified, but does not call
// Save. The cache changes only after the nodes are in place.
int CMxShortTermWizard::SetChosenEvents(const std::vector<unsigned>& ids)
{
    attach();
    CConfigBase* system = Storage();
    if (!system)
        return 0;
    TiXmlNode* node = system->FindNode("//ShortTermWizard", LAYER_USER);
    if (node)
        node->Clear();
    else
        node = system->EnsureUserNode("//ShortTermWizard", "", "");
    CMyXmlDocument* user = system->GetDocument(LAYER_USER);
    if (!node || !user)
        return 0;
    for (unsigned id : ids) {
        TiXmlElement event("event");
        event.SetAttribute("id", static_cast<int>(id));
        node->InsertEndChild(event);
    }
    user->SetModified(1);
    m_chosen = ids;
    m_chosenCached = 1;
    return 1;
}

} // namespace prefstore
