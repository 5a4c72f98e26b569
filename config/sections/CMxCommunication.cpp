// The communication section: server sites, default sites, switches, heartbeats and the option
// table. Installed sites come from the default file, else the built-in document; user sites
// from the user overlay only; the two are never merged.
#include "sections/CMxCommunication.h"

#include "storage/SharedStorages.h"
#include "util/ChineseText.h"
#include "util/StringTableCfg.h"

#include "common/XmlTree.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>

using prefstore::StorageId;

namespace {

// The largest int, passed as the fallback when a setting is read, so that a missing value can be
// told from a stored 0.
constexpr int kUnset = 2147483647;
// Serves both as the default heartbeat and as the lower limit for configured ones.
constexpr int kMinimumHeartBeat = 10000;

const char* attributeOf(TiXmlElement* element, const char* name)
{
    const char* value = element ? element->Attribute(name) : nullptr;
    return value ? value : "";
}

// Copies at most size - 1 bytes so the field stays zero-terminated.
void copyField(char* field, size_t size, const std::string& text)
{
    // The size must be at least 1, since size - 1 would wrap around for 0. A field of 128 bytes
    // takes up to 127 bytes of text.
    const size_t length = std::min(text.size(), size - 1);
    std::memcpy(field, text.data(), length);
    field[length] = '\0';
}

// Records and callers carry shown text while the XML carries GBK, so names go through here before
// they are written and through toShown after they are read.
std::string toStored(const std::string& shown)
{
    if (!IsTraditionalChineseSystem() || shown.empty())
        return shown;
    std::string out;
    Big5ToGbk(shown.c_str(), out);
    return out;
}

std::string toShown(const std::string& stored)
{
    if (!IsTraditionalChineseSystem() || stored.empty())
        return stored;
    std::string out;
    GbkToBig5(stored.c_str(), out);
    return out;
}

// A trade cell's kind is 1000 plus its id, so cell 5 is kind 1005. Both ends belong to the range,
// while 9001 and 9002 lie just outside and are ordinary kinds with elements of their own.
bool isTradeCell(int kind)
{
    return kind >= 1000 && kind <= 9000;
}

// The kinds of the site lists, in the order the lists are read and saved.
constexpr int kAllKinds[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14, 15, 16, 17, 9002, 9001, 18, 19};

// Ties a kind to its XML element name and to the string-table id of its default caption.
struct KindRow {
    int kind;
    const char* name;
    int captionId;
};

// A kind outside the trade range that has no row here has an empty name, which the list, switch
// and default-site methods treat as unknown. The row for 1000 matters only for its caption,
// because ServerKindName answers trade kinds before it reaches the table.
constexpr KindRow kKinds[] = {
    {1, "Quote", 10324},
    {2, "Level2", 10330},
    {3, "Info", 10327},
    {4, "Center", 10326},
    {5, "Futures", 10001},
    {6, "HK", 10029},
    {7, "WP", 10004},
    {8, "Commodities", 10005},
    {9, "CAE", 10006},
    {10, "Option", 10007},
    {11, "US", 10030},
    {14, "T2", 10328},
    {15, "CAE_HN", 10031},
    {16, "CAE_HEB", 10032},
    {17, "CAE_HXBJ", 10033},
    {18, "HKLevel2", 10034},
    {19, "AutoPushInfo", 10327},
    {20, "STARMarket", 10050},
    {1000, "Trade", 10325},
    {9001, "PrependOrder", 10546},
    {9002, "TUC", 10324},
};

} // namespace

// A null storage selects the shared server storage, which is looked up at each use and not here.
CMxCommunication::CMxCommunication(CConfigBase* storage) : m_storage(storage) {}

CMxCommunication::~CMxCommunication()
{
    // Clear passwords of an older overlay leave protected with the storage's closing save.
    if (m_storage || prefstore::sharedStorageExists(StorageId::Server))
        WriteState();
}

// Returns null until the storage is initialised, so each caller has to test the result and not
// keep it from an earlier call.
CConfigBase* CMxCommunication::Storage()
{
    CConfigBase* storage = m_storage ? m_storage : prefstore::sharedStorage(StorageId::Server);
    return storage && storage->IsInit() ? storage : nullptr;
}

void CMxCommunication::Initialise()
{
    LoadServerConfigs();
    // Only a stored 0 leaves the auto setting alone; kUnset is also non-zero and so takes the same
    // path as an explicit yes.
    if (GetAutoChooseBestAlways() != 0)
        SetAutoChooseBest(1);
}

// All trade cells share the name "Trade", so the name alone does not identify a cell; kindKey
// does. An empty result marks an unknown kind.
std::string CMxCommunication::ServerKindName(int kind)
{
    if (isTradeCell(kind))
        return "Trade";
    for (const KindRow& row : kKinds)
        if (row.kind == kind)
            return row.name;
    return "";
}

// The way back from an element name to a kind, with 0 for an unknown name. "Trade" gives 1000,
// never a particular cell.
int CMxCommunication::ServerKindNumber(const std::string& name)
{
    static const std::pair<const char*, int> exact[] = {
        {"Quote", 1},     {"Level2", 2},   {"Center", 4},
        {"Info", 3},      {"Futures", 5},  {"HK", 6},
        {"WP", 7},        {"Trade", 1000}, {"Commodities", 8},
        {"CAE", 9},       {"Option", 10},  {"US", 11},
        {"T2", 14},       {"CAE_HN", 15},  {"CAE_HEB", 16},
        {"CAE_HXBJ", 17}, {"TUC", 9002},   {"PrependOrder", 9001},
    };
    for (const auto& [text, kind] : exact)
        if (name == text)
            return kind;
    // These three names are accepted in any case, the ones above only as written: "hklevel2" gives
    // 18, but "quote" gives 0.
    static const std::pair<const char*, int> anyCase[] = {
        {"HKLevel2", 18}, {"AutoPushInfo", 19}, {"STARMarket", 20}};
    for (const auto& [text, kind] : anyCase)
        if (strcasecmp(name.c_str(), text) == 0)
            return kind;
    return 0;
}

std::string CMxCommunication::DefaultKindCaption(int kind)
{
    // Starting value for kinds without a row. Trade cells other than 1000 keep it too, so kind
    // 1005 uses 10324 while kind 1000 finds 10325 in the table.
    int id = 10324;
    if (isTradeCell(kind) && kind != 1000) {
        id = 10324;
    } else {
        for (const KindRow& row : kKinds)
            if (row.kind == kind)
                id = row.captionId;
    }
    return GetStringTableCfg().GetString(id, "quote", "");
}

// Cache key that keeps the trade cells apart: kind 1005 gives "Trade5", where the plain name would
// make every cell share one list.
std::string CMxCommunication::kindKey(int kind)
{
    if (isTradeCell(kind))
        return "Trade" + std::to_string(kind - 1000);
    return ServerKindName(kind);
}

// Adds one record per site child of the element. A null element adds nothing.
void CMxCommunication::ParseSites(int kind, TiXmlElement* element, SiteList& target)
{
    for (TiXmlElement* site = element ? element->FirstChildElement() : nullptr; site;
         site = site->NextSiblingElement()) {
        // A kind's element also holds other children, such as HeartBeat, which must not become
        // sites.
        if (std::strcmp(site->Value(), "site") != 0)
            continue;
        auto record = std::make_unique<CommInfo>();
        // Fields that the XML does not supply, among them selected, start at zero; SaveDefaultSite
        // relies on selected being 1 only where someone set it.
        std::memset(record.get(), 0, sizeof(CommInfo));
        record->kind = kind;
        copyField(record->name, sizeof(record->name), toShown(attributeOf(site, "name")));
        copyField(record->ip, sizeof(record->ip), attributeOf(site, "IP"));
        record->port = static_cast<uint16_t>(std::atoi(attributeOf(site, "port")));
        record->networkType = std::atoi(attributeOf(site, "NetworkType"));
        target.push_back(std::move(record));
    }
}

// Ordinary kinds have an element named after them, while trade cells are Cell elements under
// Trade, found by id: kind 1005 looks for id 5.
TiXmlElement* CMxCommunication::kindElement(int kind, int layer)
{
    CConfigBase* storage = Storage();
    if (!storage)
        return nullptr;
    TiXmlNode* node = isTradeCell(kind)
                          ? storage->FindNodeByInt("//Trade/Cell", "id", kind - 1000, layer)
                          : storage->FindNode("//" + ServerKindName(kind), layer);
    return node ? node->ToElement() : nullptr;
}

// Shared reader behind the installed and the user lists. It appends borrowed pointers to records
// owned by the cache and returns the total size of out, or -1 for an unknown kind. The first layer
// that has the element supplies the whole list.
int CMxCommunication::listFromLayers(int kind, SiteCache& cache, const std::vector<int>& layers,
                                     bool fallback, CommInfoList& out)
{
    if (ServerKindName(kind).empty())
        return -1;
    const std::string key = kindKey(kind);
    auto cached = cache.find(key);
    if (cached == cache.end()) {
        TiXmlElement* element = nullptr;
        for (int layer : layers)
            if (!element)
                element = kindElement(kind, layer);
        // An installed cell without an element of its own takes the sites placed directly under
        // Trade. User lists pass fallback as false, so a missing user cell stays empty.
        if (!element && fallback && isTradeCell(kind) && Storage()) {
            for (int layer : layers) {
                TiXmlNode* node = element ? nullptr : Storage()->FindNode("//Trade", layer);
                if (node)
                    element = node->ToElement();
            }
        }
        // Nothing is cached when no element exists, so one added later is found on the next call.
        if (!element)
            return static_cast<int>(out.size());
        SiteList sites;
        ParseSites(kind, element, sites);
        // Moving the list moves only the owning pointers; the records stay where they are, and the
        // raw pointers given out below remain good while the entry exists.
        cached = cache.emplace(key, std::move(sites)).first;
    }
    for (const auto& record : cached->second)
        out.push_back(record.get());
    return static_cast<int>(out.size());
}

int CMxCommunication::GetServerList(int kind, CommInfoList& out)
{
    return listFromLayers(kind, m_defaultSites, {LAYER_DEFAULT_FILE, LAYER_BUILTIN}, true, out);
}

int CMxCommunication::GetUserServerList(int kind, CommInfoList& out)
{
    return listFromLayers(kind, m_userSites, {LAYER_USER}, false, out);
}

// Appends the ids and returns how many were added, not the size of the list.
int CMxCommunication::CollectTradeCellIds(std::vector<int>& ids, bool fromDefaults)
{
    CConfigBase* storage = Storage();
    if (!storage)
        return 0;
    TiXmlNode* node = nullptr;
    // The installed cells: the default file, else the built-in document (no file is shipped).
    if (fromDefaults)
        node = storage->FindNode("//Trade/Cell", LAYER_DEFAULT_FILE);
    if (fromDefaults && !node)
        node = storage->FindNode("//Trade/Cell", LAYER_BUILTIN);
    // Reached for user cells, and also for installed ones when neither installed layer has a cell.
    if (!node)
        node = storage->FindNode("//Trade/Cell", LAYER_USER);
    const size_t before = ids.size();
    // The search yields the first cell; the rest are its siblings of the same name.
    for (TiXmlElement* cell = node ? node->ToElement() : nullptr; cell;
         cell = cell->NextSiblingElement("Cell"))
        ids.push_back(std::atoi(attributeOf(cell, "id")));
    return static_cast<int>(ids.size() - before);
}

int CMxCommunication::GetAllServers(CommInfoList& out)
{
    for (int kind : kAllKinds)
        GetServerList(kind, out);
    // Kind 20 is not in kAllKinds, so it is asked for separately.
    GetServerList(20, out);
    std::vector<int> cells;
    CollectTradeCellIds(cells, true);
    // Cells are listed last and turned into kinds by adding 1000, the reverse of the subtraction
    // in kindElement.
    for (int cell : cells)
        GetServerList(1000 + cell, out);
    return static_cast<int>(out.size());
}

int CMxCommunication::GetAllUserServers(CommInfoList& out)
{
    for (int kind : kAllKinds)
        GetUserServerList(kind, out);
    std::vector<int> cells;
    CollectTradeCellIds(cells, false);
    for (int cell : cells)
        GetUserServerList(1000 + cell, out);
    return static_cast<int>(out.size());
}

TiXmlElement* CMxCommunication::userRoot()
{
    CConfigBase* storage = Storage();
    CMyXmlDocument* user = storage ? storage->GetDocument(LAYER_USER) : nullptr;
    return user ? user->RootElement() : nullptr;
}

// Elements edited directly do not go through the storage's setters, so the user document has to be
// marked by hand.
void CMxCommunication::markModified()
{
    CConfigBase* storage = Storage();
    if (CMyXmlDocument* user = storage ? storage->GetDocument(LAYER_USER) : nullptr)
        user->SetModified(1);
}

// Replaces the user's sites of one kind with the records of that kind in the list; other kinds in
// the list are skipped. A list without a matching record leaves the element empty.
void CMxCommunication::SaveUserServers(int kind, const CommInfoList& list)
{
    const std::string name = ServerKindName(kind);
    CConfigBase* storage = Storage();
    if (name.empty() || !storage)
        return;
    TiXmlElement* element = kindElement(kind, LAYER_USER);
    if (!element && !isTradeCell(kind)) {
        TiXmlElement* root = userRoot();
        if (!root)
            return;
        // The tree stores a copy of the temporary, so work continues on the element that
        // InsertEndChild returns.
        element = root->InsertEndChild(TiXmlElement(name.c_str()))->ToElement();
    } else if (!element) {
        TiXmlNode* made =
            storage->EnsureUserNode("//Trade/Cell", "id", std::to_string(kind - 1000));
        element = made ? made->ToElement() : nullptr;
        if (!element)
            return;
        // GetDefaultSite reads this attribute of the same cell, so a cell ensured just to hold
        // sites must not bring a default with it. A cell that already existed keeps its own.
        element->RemoveAttribute("default");
    }
    // Removes the children but not the attributes, so a chosen default site outlasts the rewrite.
    element->Clear();
    for (const CommInfo* record : list) {
        if (!record || record->kind != kind)
            continue;
        TiXmlElement site("site");
        // strnlen bounds the read to the field, which therefore need not be terminated. The name
        // goes back to GBK; the address is written as it is.
        site.SetAttribute("name", toStored(std::string(record->name, strnlen(record->name, 128))));
        site.SetAttribute("IP", std::string(record->ip, strnlen(record->ip, 128)));
        site.SetAttribute("port", record->port);
        site.SetAttribute("NetworkType", record->networkType);
        element->InsertEndChild(site);
    }
    markModified();
    // Comes after the writing because the list may hold records owned by this very entry. Pointers
    // that GetUserServerList returned for this kind end here, and the next request reads the
    // document again.
    m_userSites.erase(kindKey(kind));
}

void CMxCommunication::SaveAllUserServers(const CommInfoList& list)
{
    // Kinds that HasServerConfig rejects are skipped, so their stored sites stay as they were even
    // if the list has none for them.
    for (int kind : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14, 15, 16, 17, 18, 19})
        if (HasServerConfig(kind))
            SaveUserServers(kind, list);
    // The single kind 1000 decides for all trade cells; the cells themselves are the installed
    // ones.
    if (HasServerConfig(1000)) {
        std::vector<int> cells;
        CollectTradeCellIds(cells, true);
        for (int cell : cells)
            SaveUserServers(1000 + cell, list);
    }
    for (int kind : {9002, 9001})
        if (HasServerConfig(kind))
            SaveUserServers(kind, list);
}

// Rebuilds the table from the Switch element. Pointers obtained from GetServerConfig point into
// the vector and must not be kept across this call.
void CMxCommunication::LoadServerConfigs()
{
    m_configs.clear();
    CConfigBase* storage = Storage();
    TiXmlNode* node = storage ? storage->FindNode("//Switch", LAYER_ALL) : nullptr;
    for (TiXmlElement* child = node ? node->FirstChildElement() : nullptr; child;
         child = child->NextSiblingElement()) {
        ServerConfig config{};
        config.kind = ServerKindNumber(child->Value());
        std::string caption = attributeOf(child, "Caption");
        if (caption.empty())
            caption = DefaultKindCaption(config.kind);
        copyField(config.caption, sizeof(config.caption), caption);
        // A missing or non-numeric attribute takes a fixed default: 0 for value and LegalizeType,
        // 1 for TestSpeed.
        if (child->QueryIntAttribute("value", &config.value) != TIXML_SUCCESS)
            config.value = 0;
        if (child->QueryIntAttribute("TestSpeed", &config.testSpeed) != TIXML_SUCCESS)
            config.testSpeed = 1;
        // These kinds get no speed test, whatever TestSpeed says, so the override must follow the
        // read above.
        if (config.kind == 3 || config.kind == 4 || config.kind == 9001)
            config.testSpeed = 0;
        if (child->QueryIntAttribute("LegalizeType", &config.legalizeType) != TIXML_SUCCESS)
            config.legalizeType = 0;
        m_configs.push_back(config);
    }
}

// The first entry in document order wins if a kind occurs twice; null means that Switch has no
// element for it.
const ServerConfig* CMxCommunication::GetServerConfig(int kind)
{
    for (const ServerConfig& config : m_configs)
        if (config.kind == kind)
            return &config;
    return nullptr;
}

void CMxCommunication::GetKindCaption(int kind, std::string& out)
{
    const ServerConfig* config = GetServerConfig(kind);
    out = config ? std::string(config->caption) : DefaultKindCaption(kind);
}

int CMxCommunication::GetHeartBeat(int kind)
{
    auto cached = m_heartBeats.find(kind);
    if (cached != m_heartBeats.end())
        return cached->second;
    CConfigBase* storage = Storage();
    // Trade cells all have the name "Trade" and so read the same setting, though the result is
    // cached under each kind.
    int value = storage ? storage->GetInt("//" + ServerKindName(kind) + "/HeartBeat", "value",
                                          kMinimumHeartBeat)
                        : kMinimumHeartBeat;
    // Raises short intervals to the minimum: 5000 becomes 10000, while 15000 stays.
    value = std::max(value, kMinimumHeartBeat);
    m_heartBeats[kind] = value;
    return value;
}

int CMxCommunication::GetConnectTimeOut()
{
    CConfigBase* storage = Storage();
    return storage ? storage->GetInt("//Quote/ConnectTimeOut", "value", 0) : 0;
}

// Gives 0 for an unknown kind or without a storage; for a known kind kUnset is the fallback, so
// callers must not treat every non-zero result as on.
int CMxCommunication::GetSwitch(int kind)
{
    const std::string name = ServerKindName(kind);
    CConfigBase* storage = Storage();
    if (name.empty() || !storage)
        return 0;
    return storage->GetInt("//Switch/" + name, "value", kUnset);
}

void CMxCommunication::GetAllSwitches(std::map<int, int>& out)
{
    CConfigBase* storage = Storage();
    TiXmlNode* node = storage ? storage->FindNode("//Switch", LAYER_ALL) : nullptr;
    for (TiXmlElement* child = node ? node->FirstChildElement() : nullptr; child;
         child = child->NextSiblingElement()) {
        const int kind = ServerKindNumber(child->Value());
        // Names without a kind are left out. A switch without a value attribute is reported as 0
        // here, unlike in GetSwitch.
        if (kind != 0)
            out[kind] = std::atoi(attributeOf(child, "value"));
    }
}

// For a trade cell the id picks the Cell whose default attribute is read. The result is in shown
// encoding and can be compared with a record's name.
std::string CMxCommunication::GetDefaultSite(int kind)
{
    CConfigBase* storage = Storage();
    if (ServerKindName(kind).empty() || !storage)
        return "";
    const std::string stored = isTradeCell(kind)
                                   ? storage->GetString("//Trade/Cell", "default", "", "id",
                                                        std::to_string(kind - 1000), LAYER_ALL)
                                   : storage->GetString("//" + ServerKindName(kind), "default", "");
    return toShown(stored);
}

void CMxCommunication::GetAllDefaultSites(std::map<int, std::string>& out)
{
    std::vector<int> kinds = {1, 2, 4, 3, 5, 6, 7, 8, 9, 15, 16, 17, 10, 11, 14, 9002, 18, 19, 20};
    std::vector<int> cells;
    CollectTradeCellIds(cells, true);
    for (int cell : cells)
        kinds.push_back(1000 + cell);
    kinds.push_back(9001);
    for (int kind : kinds) {
        std::string site = GetDefaultSite(kind);
        // Kinds without a default get no entry, so an absent key means none is set.
        if (!site.empty())
            out[kind] = std::move(site);
    }
}

// Stores the name of the site marked as selected for this kind. With nothing selected in either
// list the stored default is kept, not cleared.
void CMxCommunication::SaveDefaultSite(int kind, const CommInfoList* first,
                                       const CommInfoList* second)
{
    CConfigBase* storage = Storage();
    if (ServerKindName(kind).empty() || !first || !second || !storage)
        return;
    auto selectedIn = [kind](const CommInfoList& list) -> const CommInfo* {
        for (const CommInfo* record : list)
            if (record && record->selected == 1 && record->kind == kind)
                return record;
        return nullptr;
    };
    // The second list takes precedence; the first counts only when the second has no selected site
    // of this kind.
    const CommInfo* chosen = selectedIn(*second);
    if (!chosen)
        chosen = selectedIn(*first);
    if (!chosen)
        return;
    const std::string name(chosen->name, strnlen(chosen->name, sizeof(chosen->name)));
    // Both names are in shown encoding at this point, so the comparison holds on a Traditional
    // system too; conversion to GBK waits until the write.
    if (name == GetDefaultSite(kind))
        return;
    if (isTradeCell(kind))
        storage->SetString("//Trade/Cell", "default", toStored(name), "id",
                           std::to_string(kind - 1000));
    else
        storage->SetString("//" + ServerKindName(kind), "default", toStored(name), "", "");
}

void CMxCommunication::SaveDefaultSites(const CommInfoList* first, const CommInfoList* second)
{
    if (!first || !second)
        return;
    // The set makes each kind handled once, however many sites it has in the two lists.
    std::set<int> kinds;
    for (const CommInfoList* list : {first, second})
        for (const CommInfo* record : *list)
            if (record)
                kinds.insert(record->kind);
    for (int kind : kinds)
        SaveDefaultSite(kind, first, second);
}

int CMxCommunication::GetAutoChooseBest()
{
    CConfigBase* storage = Storage();
    return storage ? storage->GetInt("//AutoChooseBest", "auto", kUnset) : kUnset;
}

int CMxCommunication::GetAutoChooseBestAlways()
{
    CConfigBase* storage = Storage();
    return storage ? storage->GetInt("//AutoChooseBest", "always", kUnset) : kUnset;
}

// Returns 1 without writing when the value is already in force, and 0 when there is no storage.
int CMxCommunication::SetAutoChooseBest(int value)
{
    if (GetAutoChooseBest() == value)
        return 1;
    CConfigBase* storage = Storage();
    return storage ? storage->SetInt("//AutoChooseBest", "auto", value, "", "") : 0;
}

int CMxCommunication::GetMainConnect()
{
    // -1 marks a value not yet read, so the setting is looked up once and then kept. 0 is a real
    // answer meaning that no known kind is named, and it is kept as well.
    if (m_mainConnect == -1) {
        CConfigBase* storage = Storage();
        m_mainConnect =
            storage ? ServerKindNumber(storage->GetString("//MainConnect", "value", "")) : 0;
    }
    return m_mainConnect;
}
