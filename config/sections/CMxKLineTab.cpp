/*
 * Serves the chart settings of the K-line storage: index and template groups, multi-day lines, the
 * period menu, market time intervals and single display switches. Lists are read on first use into
 * caches that own the records, and callers get plain pointers to them; the list savers rewrite
 * both the cache and the user layer. A template save then posts group 0 to a service, whose
 * address a task started by the constructor stores under m_addressLock. SetMultiDayLine and
 * SetMultiSetFirst call Save, while the other setters only change the storage.
 */
#include "sections/CMxKLineTab.h"

#include <json/json.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "PrefstoreApp.h"
#include "PrefstoreLog.h"
#include "common/Convert.h"
#include "common/HttpHelper.h"
#include "common/ThreadPool.h"
#include "config/IQuoteSysCfg.h"
#include "manager/CMxConfigMgr.h"
#include "storage/SharedStorages.h"
#include "util/ChineseText.h"

namespace prefstore {
namespace {

std::string attribute(const TiXmlElement* element, const char* name)
{
    const char* value = element ? element->Attribute(name) : nullptr;
    return value ? value : "";
}

TiXmlElement* elementOf(TiXmlNode* node)
{
    return node ? node->ToElement() : nullptr;
}

// Copies at most the field's width; a text of the width or more has no terminator.
template <size_t N> void fill(char (&field)[N], const std::string& text)
{
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(text.size(), N));
}

// Counterpart of fill(): stops at the first zero byte or at the full width, so a field without a
// terminator is not read past its end.
template <size_t N> std::string text(const char (&field)[N])
{
    size_t length = 0;
    while (length < N && field[length] != '\0')
        ++length;
    return std::string(field, length);
}

const char* indexPath(int chartType) { return chartType == 1 ? "//FenShiIndex" : "//Index"; }
const char* templetePath(int chartType) { return chartType == 1 ? "//FenShiTemplete" : "//Templete"; }
const char* menuPath(int chartType)
{
    return chartType == 1 ? "//FenShiTempleteMenu" : "//KLineTempleteMenu";
}

// Hex with a 0x prefix, otherwise decimal: 0x10 gives 16, 10 gives 10, and an empty text gives 0.
int colour(const std::string& value)
{
    if (value.empty())
        return 0;
    if (value.size() > 1 && value[0] == '0' && (value[1] == 'x' || value[1] == 'X'))
        return static_cast<int>(std::strtoul(value.c_str() + 2, nullptr, 16));
    return std::atoi(value.c_str());
}

// A failed conversion gives an empty string, so no partly converted text reaches the JSON.
std::string utf8(const std::string& gbk)
{
    std::string out;
    return Convert::gbk_2_utf8(gbk, out) ? out : std::string();
}

} // namespace

// The task that asks for the template service address once on a pool thread. The section's
// end withdraws it or waits for it and cuts it loose, so no pool thread reaches a freed section.
struct CMxKLineTab::AddressTask : IThreadPoolTask {
    // Held for the whole of doTask, so stop() blocks until a running request is over. doTask takes
    // this lock first and the section's m_addressLock second; taking them the other way round
    // elsewhere could deadlock.
    std::mutex mutex;
    CMxKLineTab* section = nullptr;
    void doTask() override
    {
        std::lock_guard<std::mutex> lock(mutex);
        // stop() came first, so the section may be gone and nothing of it may be touched.
        if (!section)
            return;
        const std::string address =
            section->m_services.templateAddress ? section->m_services.templateAddress() : "";
        // Taken only for the assignment, so templateAddress() does not wait while the address is
        // being asked for.
        std::lock_guard<std::mutex> addressLock(section->m_addressLock);
        section->m_templateAddress = address;
    }
    void stop() override
    {
        std::lock_guard<std::mutex> lock(mutex);
        section = nullptr;
    }
};

// Builds the upload text from the records whose myunion is 1. With no such record it returns an
// empty string, which saveTempleteToServer takes as nothing to send.
std::string templateUploadBody(const std::vector<TechTemplete*>& list, int flag)
{
    Json::Value array(Json::arrayValue);
    for (size_t i = 0; i < list.size(); ++i) {
        const TechTemplete* record = list[i];
        if (!record || record->myunion != 1)
            continue;
        Json::Value item(Json::objectValue);
        // The id comes from the place in the full list, so skipped records leave gaps: with
        // myunion 1, 0, 1 the ids are 20011 and 20013.
        item["id"] = std::to_string(i + 20011);
        item["name"] = utf8(text(record->name));
        item["Default_Index"] = utf8(text(record->Default_Index));
        item["raito"] = record->raito;
        item["myunion"] = true;
        array.append(item);
    }
    if (array.empty())
        return {};
    Json::Value body(Json::objectValue);
    body["tempInfoFlag"] = flag;
    body["indexTempInfo"] = array;
    Json::StreamWriterBuilder writer;
    // Gives one compact line; the next setting keeps UTF-8 characters as they are instead of
    // escaping them.
    writer["indentation"] = "";
    writer["emitUTF8"] = true;
    return Json::writeString(writer, body);
}

// True only for an object whose code is the integer 0; a missing code or a code given as a string
// counts as a refusal. message is cleared first and then filled from msg, whether the upload was
// accepted or refused.
bool templateUploadAccepted(const std::string& reply, std::string& message)
{
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    message.clear();
    try {
        // The lookups below need an object, so an array or a bare value is turned away here along
        // with text that does not parse.
        if (!reader->parse(reply.data(), reply.data() + reply.size(), &root, &errors) ||
            !root.isObject())
            return false;
    } catch (const std::exception&) { // jsoncpp throws on nesting past its stack limit
        return false;
    }
    const Json::Value* msg = root.find("msg", "msg" + 3);
    // If the conversion fails, the UTF-8 text is used as it came, so the log still has something
    // to show.
    if (msg && msg->isString() && !Convert::utf8_2_gbk(msg->asString(), message))
        message = msg->asString();
    const Json::Value* code = root.find("code", "code" + 4);
    return code && code->isInt() && code->asInt() == 0;
}

CMxKLineTab::CMxKLineTab() : CMxKLineTab(sharedStorage(StorageId::KLine), {}) {}

// Fills in the services the caller left empty, then gets the address on the pool or, without
// queueAddressTask, right here. The task may start on another thread as soon as it is added, so
// m_services and the task's section have to be set before that.
CMxKLineTab::CMxKLineTab(CConfigBase* storage, KLineTabServices services)
    : m_storage(storage), m_services(std::move(services)), m_ready(storage ? 1 : 0)
{
    if (!m_services.templateAddress)
        m_services.templateAddress = [] {
            // The manager and its section are looked up when the task runs, not when the lambda is
            // made. Either may be null, and the address is then empty.
            CMxConfigMgr* manager = CPrefstoreApp::instance().manager();
            IMxQuoteSys* system = manager ? manager->GetQuoteSys() : nullptr;
            return system ? system->GetBussMacdUrl() : std::string();
        };
    if (!m_services.post)
        m_services.post = [](const std::string& url, const std::string& body, std::string& reply) {
            return HttpHelper::getInstance()->post(url, body, reply);
        };
    m_task = std::make_shared<AddressTask>();
    m_task->section = this;
    if (m_services.queueAddressTask) {
        CThreadPool* pool = CThreadPool::instance();
        m_taskId = pool->generateTaskId();
        // With id 0 the destructor has no task to withdraw from the pool; the address then stays
        // empty.
        if (!pool->addTask(m_taskId, m_task))
            m_taskId = 0;
    } else {
        m_task->doTask();
    }
}

// removeTask deals with a task still waiting in the pool, and stop() has to follow for one that is
// already running. Both come before the members the task uses are destroyed. The storage is closed
// but not deleted, so it must still exist when the section ends.
CMxKLineTab::~CMxKLineTab()
{
    if (m_taskId)
        CThreadPool::instance()->removeTask(m_taskId);
    m_task->stop(); // waits for a running task
    if (m_storage)
        m_storage->Close(0);
}

// Returns a copy made under the lock, since the pool task may be writing the string.
std::string CMxKLineTab::templateAddress()
{
    std::lock_guard<std::mutex> lock(m_addressLock);
    return m_templateAddress;
}

std::string CMxKLineTab::converted(const std::string& value) const
{
    if (value.empty() || !IsTraditionalChineseSystem())
        return value;
    std::string big5 = value;
    GbkToBig5(value.c_str(), big5);
    return big5;
}

std::string CMxKLineTab::GetDefaultGroup()
{
    return m_storage ? converted(m_storage->GetString("//TechKLineTabSet", "DefaultGroup", "", "",
                                                      "", LAYER_ALL))
                     : std::string();
}

// INT_MAX means that no count is known; groupsToWrite() then counts the elements instead.
int CMxKLineTab::GetIndexGroupCount(int chartType)
{
    return m_storage ? m_storage->GetInt(indexPath(chartType), "count", INT_MAX, "", "", LAYER_ALL)
                     : INT_MAX;
}

int CMxKLineTab::GetTempleteGroupCount(int chartType)
{
    return m_storage ? m_storage->GetInt(templetePath(chartType), "count", INT_MAX, "", "", LAYER_ALL)
                     : 0;
}

// Finds a group by its value attribute, not by its position. The first match wins, and since a
// missing value reads as 0, an element without one answers for group 0.
TiXmlElement* CMxKLineTab::groupElement(const char* path, int group, int layer)
{
    TiXmlElement* element = m_storage ? elementOf(m_storage->FindNode(path, layer)) : nullptr;
    for (TiXmlElement* child = element ? element->FirstChildElement() : nullptr; child;
         child = child->NextSiblingElement())
        if (std::atoi(attribute(child, "value").c_str()) == group)
            return child;
    return nullptr;
}

// show_name wins when it is present and is returned as stored; only the plain name is converted.
std::string CMxKLineTab::GetIndexGroupName(int group, int chartType)
{
    TiXmlElement* element = groupElement(indexPath(chartType), group, LAYER_ALL);
    if (!element)
        return {};
    const std::string shown = attribute(element, "show_name");
    return shown.empty() ? converted(attribute(element, "name")) : shown;
}

std::string CMxKLineTab::GetTempleteGroupName(int group)
{
    TiXmlElement* element = groupElement("//Templete", group, LAYER_ALL);
    return element ? converted(attribute(element, "name")) : std::string();
}

// Reads a group once and then answers from the cache, keyed by the group number as text. The
// pointers appended to out belong to the cache, and a later SaveIndexList may overwrite the
// records behind them. An unknown group gives 0 and is not cached, so it is looked up again next
// time.
int CMxKLineTab::GetIndexList(int group, int chartType, std::vector<TechIndex*>* out)
{
    auto& cache = chartType == 1 ? m_fenshiIndexes : m_klineIndexes;
    const std::string key = std::to_string(group);
    auto cached = cache.find(key);
    if (cached == cache.end()) {
        TiXmlElement* element = groupElement(indexPath(chartType), group, LAYER_ALL);
        if (!element)
            return 0;
        IndexList list;
        for (TiXmlElement* item = element->FirstChildElement(); item;
             item = item->NextSiblingElement()) {
            auto record = std::make_unique<TechIndex>();
            // Clearing raw memory requires TechIndex to stay a plain struct; a std::string member
            // would break this line and the memcpy calls.
            std::memset(record.get(), 0, sizeof(TechIndex));
            fill(record->name, converted(attribute(item, "name")));
            fill(record->index_name, converted(attribute(item, "index_name")));
            const std::string shown = attribute(item, "show_name");
            if (shown.empty())
                std::memcpy(record->show_name, record->name, sizeof record->name);
            else
                fill(record->show_name, shown);
            record->color = colour(attribute(item, "color"));
            record->index_type = std::atoi(attribute(item, "index_type").c_str());
            record->line_type = std::atoi(attribute(item, "line_type").c_str());
            list.push_back(std::move(record));
        }
        cached = cache.emplace(key, std::move(list)).first;
    }
    if (out)
        for (const auto& record : cached->second)
            out->push_back(record.get());
    return static_cast<int>(cached->second.size());
}

// Works like GetIndexList, and also sets the number that GetTempleteOffset returns. Default_Index
// is kept as stored, only the name is converted.
int CMxKLineTab::GetTempleteList(int group, int chartType, std::vector<TechTemplete*>* out)
{
    if (!m_storage)
        return 0;
    auto& cache = chartType == 1 ? m_fenshiTempletes : m_klineTempletes;
    const std::string key = std::to_string(group);
    auto cached = cache.find(key);
    if (cached == cache.end()) {
        TiXmlElement* element = groupElement(templetePath(chartType), group, LAYER_ALL);
        if (!element)
            return 0;
        TempleteList list;
        // Counts the records whose myunion is 0: five templates with two marked give 3, and the
        // offset becomes 13. This happens only when the storage is read, so a cache hit leaves the
        // offset of the group read last.
        m_templeteCounter = 0;
        for (TiXmlElement* item = element->FirstChildElement(); item;
             item = item->NextSiblingElement()) {
            auto record = std::make_unique<TechTemplete>();
            std::memset(record.get(), 0, sizeof(TechTemplete));
            fill(record->name, converted(attribute(item, "name")));
            fill(record->Default_Index, attribute(item, "Default_Index"));
            record->raito = std::atof(attribute(item, "raito").c_str());
            record->myunion = std::atoi(attribute(item, "myunion").c_str()) != 0 ? 1 : 0;
            if (!record->myunion)
                ++m_templeteCounter;
            list.push_back(std::move(record));
        }
        (chartType == 1 ? m_fenshiOffset : m_klineOffset) = m_templeteCounter + 10;
        cached = cache.emplace(key, std::move(list)).first;
    }
    if (out)
        for (const auto& record : cached->second)
            out->push_back(record.get());
    return static_cast<int>(cached->second.size());
}

// Meaningful once GetTempleteList has read a group of the chart type. The lists treat anything but
// 1 as K-line, but here only 2 does, and other types get 10.
int CMxKLineTab::GetTempleteOffset(int chartType)
{
    return chartType == 2 ? m_klineOffset : chartType == 1 ? m_fenshiOffset : 10;
}

// The result bounds the loops that write the group elements, so INT_MAX for an absent count must
// not get through. A count of 0 is taken as it is.
int CMxKLineTab::groupsToWrite(int count, const char* path)
{
    if (count != INT_MAX && count >= 0)
        return count;
    // No layer gives a count: the groups the layers hold.
    int groups = 0;
    TiXmlElement* element = elementOf(m_storage->FindNode(path, LAYER_ALL));
    for (TiXmlElement* child = element ? element->FirstChildElement() : nullptr; child;
         child = child->NextSiblingElement())
        ++groups;
    return groups;
}

// Replaces one group's list in the user layer and in the cache, and returns the new count.
// GetIndexList must have read the group before, since a group outside the cache ends in 0. A null
// list empties the group, and null entries are skipped. The document is marked modified but not
// saved.
int CMxKLineTab::SaveIndexList(int group, int chartType, std::vector<TechIndex*>* list)
{
    if (!m_storage)
        return 0;
    TiXmlNode* root = m_storage->GetBaseNode(LAYER_USER);
    if (!root)
        return 0;
    auto& cache = chartType == 1 ? m_fenshiIndexes : m_klineIndexes;
    TiXmlElement* target = nullptr;
    // The user layer already has the block, so only this group's element is emptied and refilled,
    // and its siblings stay.
    if (m_storage->FindNode(indexPath(chartType), LAYER_USER)) {
        target = groupElement(indexPath(chartType), group, LAYER_USER);
        if (!target)
            return 0;
        target->Clear();
    } else {
        const int count = groupsToWrite(GetIndexGroupCount(chartType), indexPath(chartType));
        // Collected before the new block enters the user layer, as these lookups search all layers
        // and could otherwise meet the unfinished block.
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i)
            names.push_back(GetIndexGroupName(i, chartType));
        TiXmlElement all(chartType == 1 ? "FenShiIndex" : "Index");
        all.SetAttribute("count", count);
        // InsertEndChild stores a copy and returns it, so further children have to go to the
        // returned element and not to the local one.
        TiXmlElement* written = elementOf(root->InsertEndChild(all));
        for (int i = 0; i < count && written; ++i) {
            TiXmlElement tech("Tech_Index");
            tech.SetAttribute("name", names[static_cast<size_t>(i)].c_str());
            tech.SetAttribute("value", i);
            TiXmlElement* groupElement = elementOf(written->InsertEndChild(tech));
            // The group being saved stays empty here and gets its Items from the new list further
            // down.
            if (i == group) {
                target = groupElement;
                continue;
            }
            auto held = cache.find(std::to_string(i));
            if (held != cache.end() && groupElement)
                for (const auto& record : held->second) {
                    TiXmlElement item("Item");
                    item.SetAttribute("name", text(record->name).c_str());
                    item.SetAttribute("index_name", text(record->index_name).c_str());
                    item.SetAttribute("index_type", record->index_type);
                    item.SetAttribute("line_type", record->line_type);
                    groupElement->InsertEndChild(item);
                }
        }
        if (!target)
            return 0;
    }
    auto cached = cache.find(std::to_string(group));
    if (cached == cache.end())
        return 0;
    IndexList& held = cached->second;
    // Taken before the loop because held grows inside it: places below oldCount reuse existing
    // records, later ones append. With 3 held and 5 given, 3 are overwritten and 2 added.
    const size_t oldCount = held.size();
    size_t position = 0;
    for (TechIndex* given : list ? *list : std::vector<TechIndex*>()) {
        if (!given)
            continue;
        TechIndex copy = *given; // the given record may be one of the cached ones
        TechIndex* destination = nullptr;
        if (position < oldCount) {
            destination = held[position].get();
        } else {
            std::unique_ptr<TechIndex> record;
            // Records set aside by an earlier save are used up before new ones are allocated.
            if (!m_spareIndexes.empty()) {
                record = std::move(m_spareIndexes.front());
                m_spareIndexes.erase(m_spareIndexes.begin());
            } else {
                record = std::make_unique<TechIndex>();
            }
            destination = record.get();
            held.push_back(std::move(record));
        }
        // Leaves color and show_name as a read of the written Item would give them: color is 0
        // without its attribute, and show_name falls back to the name.
        std::memset(destination, 0, sizeof(TechIndex));
        std::memcpy(destination->name, copy.name, sizeof copy.name);
        std::memcpy(destination->index_name, copy.index_name, sizeof copy.index_name);
        destination->index_type = copy.index_type;
        destination->line_type = copy.line_type;
        std::memcpy(destination->show_name, copy.name, sizeof copy.name);
        TiXmlElement item("Item");
        item.SetAttribute("name", text(destination->name).c_str());
        item.SetAttribute("index_name", text(destination->index_name).c_str());
        item.SetAttribute("index_type", destination->index_type);
        item.SetAttribute("line_type", destination->line_type);
        target->InsertEndChild(item);
        ++position;
    }
    // Surplus records go to the spares and are not freed, so pointers handed out earlier still
    // point to live memory. With 5 held and 2 given, 3 move over, and the resize below drops only
    // their emptied slots.
    for (size_t i = position; i < held.size(); ++i)
        m_spareIndexes.push_back(std::move(held[i]));
    if (position < held.size())
        held.resize(position);
    if (CMyXmlDocument* user = m_storage->GetDocument(LAYER_USER))
        user->SetModified(1);
    return static_cast<int>(held.size());
}

// Takes the same course as SaveIndexList, with GetTempleteList as the call that must come first,
// and ends with an upload. The outcome of the upload does not change the return value; it is kept
// in m_lastUpload.
int CMxKLineTab::SaveTempleteList(int group, int chartType, std::vector<TechTemplete*>* list)
{
    if (!m_storage)
        return 0;
    TiXmlNode* root = m_storage->GetBaseNode(LAYER_USER);
    if (!root)
        return 0;
    const bool known = chartType == 1 || chartType == 2;
    auto& cache = chartType == 1 ? m_fenshiTempletes : m_klineTempletes;
    auto writeItem = [](TiXmlElement* parent, const TechTemplete& record) {
        char raito[64];
        // The file gets one decimal: 1.26 is written as 1.3, while the cached record keeps 1.26.
        std::snprintf(raito, sizeof raito, "%.1f", record.raito);
        TiXmlElement item("Item");
        item.SetAttribute("name", text(record.name).c_str());
        item.SetAttribute("Default_Index", text(record.Default_Index).c_str());
        item.SetAttribute("raito", raito);
        item.SetAttribute("myunion", record.myunion);
        parent->InsertEndChild(item);
    };
    TiXmlElement* target = nullptr;
    if (m_storage->FindNode(templetePath(chartType), LAYER_USER)) {
        target = groupElement(templetePath(chartType), group, LAYER_USER);
        if (!target)
            return 0;
        target->Clear();
    } else {
        const int count =
            groupsToWrite(GetTempleteGroupCount(chartType), templetePath(chartType));
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i)
            names.push_back(GetTempleteGroupName(i));
        TiXmlElement all(chartType == 1 ? "FenShiTemplete" : "Templete");
        all.SetAttribute("count", count);
        TiXmlElement* written = elementOf(root->InsertEndChild(all));
        for (int i = 0; i < count && written; ++i) {
            TiXmlElement tech("Tech_Templete");
            tech.SetAttribute("name", names[static_cast<size_t>(i)].c_str());
            tech.SetAttribute("value", i);
            TiXmlElement* element = elementOf(written->InsertEndChild(tech));
            if (i == group) {
                target = element;
                continue;
            }
            // Chart types other than 1 and 2 must not borrow the K-line cache, which the reference
            // above falls back to.
            auto held = known ? cache.find(std::to_string(i)) : cache.end();
            if (held != cache.end() && element)
                for (const auto& record : held->second)
                    writeItem(element, *record);
        }
        if (!target)
            return 0;
    }
    if (!known)
        return 0;
    auto cached = cache.find(std::to_string(group));
    if (cached == cache.end())
        return 0;
    TempleteList& held = cached->second;
    const size_t oldCount = held.size();
    size_t position = 0;
    for (TechTemplete* given : list ? *list : std::vector<TechTemplete*>()) {
        if (!given)
            continue;
        const TechTemplete copy = *given;
        TechTemplete* destination = nullptr;
        if (position < oldCount) {
            destination = held[position].get();
        } else {
            std::unique_ptr<TechTemplete> record;
            if (!m_spareTempletes.empty()) {
                record = std::move(m_spareTempletes.front());
                m_spareTempletes.erase(m_spareTempletes.begin());
            } else {
                record = std::make_unique<TechTemplete>();
            }
            destination = record.get();
            held.push_back(std::move(record));
        }
        *destination = copy;
        writeItem(target, *destination);
        ++position;
    }
    for (size_t i = position; i < held.size(); ++i)
        m_spareTempletes.push_back(std::move(held[i]));
    if (position < held.size())
        held.resize(position);
    if (CMyXmlDocument* user = m_storage->GetDocument(LAYER_USER))
        user->SetModified(1);
    // Comes last because it sends the cached records, which are complete only now.
    saveTempleteToServer(chartType);
    return static_cast<int>(held.size());
}

// Sends group 0 of the chart type, whichever group was just saved, and needs the reply before it
// returns. m_lastUpload ends as 1 when accepted, 0 when there was nothing to send and -1 on
// failure.
void CMxKLineTab::saveTempleteToServer(int chartType)
{
    static const char* function = "CMxKLineTab::SaveTempleteToServer";
    if (chartType != 1 && chartType != 2)
        return;
    auto& cache = chartType == 1 ? m_fenshiTempletes : m_klineTempletes;
    auto cached = cache.find("0");
    // Group 0 has not been read yet, so nothing is sent and m_lastUpload keeps its value.
    if (cached == cache.end())
        return;
    std::vector<TechTemplete*> list;
    for (const auto& record : cached->second)
        list.push_back(record.get());
    // The flag is not the chart type itself: chart type 1 sends 2, and chart type 2 sends 1.
    const std::string body = templateUploadBody(list, chartType == 1 ? 2 : 1);
    if (body.empty()) {
        m_lastUpload = 0;
        return;
    }
    const std::string url = templateAddress() + "/mstemp/addStockMainSubplotTemp";
    std::string reply;
    std::string message;
    const bool sent = m_services.post(url, body, reply);
    if (sent && templateUploadAccepted(reply, message)) {
        m_lastUpload = 1;
        return;
    }
    m_lastUpload = -1;
    // Without a message from the service, the log gets at most the first 1024 bytes of the reply.
    if (message.empty())
        message = reply.substr(0, 1024);
    MXLOG(logger(), journaler::LOG_ERROR, "保存主副图指标模板失败！msg[%s]", __LINE__, function,
          message.c_str());
}

// ---- display settings ---------------------------------------------------------------------

void CMxKLineTab::setDisplay(const std::string& path, const std::string& value)
{
    if (!m_storage)
        return;
    // SetString is used for a node that some layer already has; otherwise the node is added to the
    // user layer. Neither way calls Save.
    if (m_storage->FindNode(path, LAYER_ALL))
        m_storage->SetString(path, "display", value, "", "");
    else
        m_storage->AddUserNode(path, "display", value);
}

void CMxKLineTab::SetTempleteMenuDisplay(int chartType, std::string value)
{
    setDisplay(menuPath(chartType), value);
}

std::string CMxKLineTab::GetTempleteMenuDisplay(int chartType)
{
    return m_storage ? m_storage->GetString(menuPath(chartType), "display", "", "", "", LAYER_ALL)
                     : std::string();
}

// Any which other than 0 and 1 goes to GapThree, here and in the getter.
void CMxKLineTab::SetGapDisplay(int which, int show)
{
    setDisplay(which == 0 ? "//Gap" : which == 1 ? "//GapTwo" : "//GapThree", show ? "1" : "0");
}

// Without a storage the answer is yes. With one, only the exact text 1 counts, so a missing entry
// means no.
bool CMxKLineTab::IsGapDisplay(int which)
{
    if (!m_storage)
        return true;
    const char* path = which == 0 ? "//Gap" : which == 1 ? "//GapTwo" : "//GapThree";
    return m_storage->GetString(path, "display", "", "", "", LAYER_ALL) == "1";
}

void CMxKLineTab::SetMarketIndustryDisplay(int which, int show)
{
    if (which == 0 || which == 1)
        setDisplay(which == 0 ? "//Market" : "//Industry", show ? "1" : "0");
}

// The storage test comes first, so an unknown which gives true without a storage and false with
// one.
bool CMxKLineTab::IsMarketIndustryDisplay(int which)
{
    if (!m_storage)
        return true;
    if (which != 0 && which != 1)
        return false;
    return m_storage->GetString(which == 0 ? "//Market" : "//Industry", "display", "", "", "",
                                LAYER_ALL) == "1";
}

// A type of 0 or more marks the data as read. Without a MultiDayLine element the type stays
// negative, and each call reads the storage again, MultiSetFirst included.
void CMxKLineTab::loadMultiDay()
{
    if (m_multiDayType >= 0 || !m_storage)
        return;
    TiXmlNode* node = m_storage->FindNode("//MultiDayLine", LAYER_ALL);
    if (node && !node->ToElement())
        return;
    if (TiXmlElement* line = elementOf(node)) {
        m_multiDayType = std::atoi(attribute(line, "type").c_str());
        for (TiXmlElement* param = line->FirstChildElement("Param"); param;
             param = param->NextSiblingElement("Param")) {
            MultiDayParam value;
            value.type = std::atoi(attribute(param, "type").c_str());
            value.value = std::atoi(attribute(param, "value").c_str());
            value.max_value = std::atoi(attribute(param, "max_value").c_str());
            // Keyed by the low 16 bits of the type; a repeated type replaces the earlier Param.
            m_multiDay[static_cast<uint16_t>(value.type)] = value;
        }
    }
    m_multiSetFirst = m_storage->GetInt("//MultiSetFirst", "value", INT_MAX, "", "", LAYER_ALL);
}

// Leaves both outputs untouched when no line is set or its type has no Param, so the caller's own
// values remain.
void CMxKLineTab::GetMultiDayLine(int* type, int* value)
{
    loadMultiDay();
    auto found = m_multiDay.find(static_cast<uint16_t>(m_multiDayType));
    // The negative type was cast for the search, -1 to 65535, so it is ruled out here before a
    // match is used.
    if (m_multiDayType < 0 || found == m_multiDay.end())
        return;
    if (type)
        *type = m_multiDayType;
    if (value)
        *value = found->second.value;
}

int CMxKLineTab::GetMultiDayParam(const uint16_t* type, int* value, int* maxValue)
{
    loadMultiDay();
    auto found = type ? m_multiDay.find(*type) : m_multiDay.end();
    if (found == m_multiDay.end())
        return 0;
    if (value)
        *value = found->second.value;
    if (maxValue)
        *maxValue = found->second.max_value;
    return 1;
}

// Selects a type and sets its value, then saves. Only a type that already has a Param is accepted,
// and an unchanged pair returns before anything is written.
void CMxKLineTab::SetMultiDayLine(const int* type, const int* value)
{
    if (!type || !value || !m_storage)
        return;
    loadMultiDay();
    auto found = m_multiDay.find(static_cast<uint16_t>(*type));
    if (found == m_multiDay.end())
        return;
    if (*type == m_multiDayType && found->second.value == *value)
        return;
    // The members change before the XML, since the branch that makes a new element writes out all
    // of m_multiDay.
    m_multiDayType = *type;
    found->second.value = *value;
    if (TiXmlElement* line = elementOf(m_storage->FindNode("//MultiDayLine", LAYER_USER))) {
        line->SetAttribute("type", *type);
        for (TiXmlElement* param = line->FirstChildElement("Param"); param;
             param = param->NextSiblingElement("Param"))
            if (std::atoi(attribute(param, "type").c_str()) == *type) {
                param->SetAttribute("value", *value);
                break;
            }
    } else {
        TiXmlElement* made =
            elementOf(m_storage->EnsureUserNode("//MultiDayLine", "type", std::to_string(*type)));
        if (!made)
            return;
        // The user layer gets every Param and not just the changed one, so that its new element is
        // complete in itself.
        for (const auto& entry : m_multiDay) {
            TiXmlElement param("Param");
            param.SetAttribute("type", entry.second.type);
            param.SetAttribute("value", entry.second.value);
            param.SetAttribute("max_value", entry.second.max_value);
            made->InsertEndChild(param);
        }
    }
    if (CMyXmlDocument* user = m_storage->GetDocument(LAYER_USER))
        user->SetModified(1);
    m_storage->Save("");
}

int CMxKLineTab::GetMultiSetFirst()
{
    loadMultiDay();
    return m_multiSetFirst;
}

void CMxKLineTab::SetMultiSetFirst(int value)
{
    // Loading first keeps a later first load from replacing the new value with an older stored
    // one.
    loadMultiDay();
    m_multiSetFirst = value;
    // Written through at once: the question is asked once, not once a session.
    if (m_storage && m_storage->SetInt("//MultiSetFirst", "value", value, "", ""))
        m_storage->Save("");
}

// A positive value is cached. An absent entry gives INT_MAX, which is positive and so is kept too.
// Without a storage the answer is 2 and nothing is cached.
int CMxKLineTab::GetMultiBase()
{
    if (m_multiBase > 0)
        return m_multiBase;
    if (!m_storage)
        return 2;
    m_multiBase = m_storage->GetInt("//MultiStockPeriod/DefaultDisplay", "MultiBase", INT_MAX, "",
                                    "", LAYER_ALL);
    return m_multiBase;
}

// A value of 0 or less is stored but does not count as cached, so the next GetMultiBase asks the
// storage.
void CMxKLineTab::SetMultiBase(int value)
{
    if (!m_storage)
        return;
    m_multiBase = value;
    m_storage->SetInt("//MultiStockPeriod/DefaultDisplay", "MultiBase", value, "", "");
}

// Gives 1 without a storage but INT_MAX when the entry is absent, so callers meet two different
// defaults. The next two getters give 0 and INT_MAX.
int CMxKLineTab::GetFenShiAveragePrice()
{
    return m_storage ? m_storage->GetInt("//FenShiAveragePrice", "display", INT_MAX, "", "", LAYER_ALL)
                     : 1;
}

int CMxKLineTab::GetCursorFollow()
{
    return m_storage ? m_storage->GetInt("//CursorFollow", "value", INT_MAX, "", "", LAYER_ALL) : 0;
}

int CMxKLineTab::GetInfoCursorDisplay()
{
    return m_storage ? m_storage->GetInt("//InfoCursorDisplay", "value", INT_MAX, "", "", LAYER_ALL)
                     : 0;
}

// Only a stored 0 means left; an absent entry reads as INT_MAX and gives 0, as does a missing
// storage.
int CMxKLineTab::IsKLineYAxisLeft()
{
    return m_storage &&
                   m_storage->GetInt("//KLineYAxisLeftRight", "value", INT_MAX, "", "", LAYER_ALL) == 0
               ? 1
               : 0;
}

int CMxKLineTab::GetFenShiCallauction()
{
    return m_storage ? m_storage->GetInt("//FenShiCallauction", "value", INT_MAX, "", "", LAYER_ALL)
                     : 1;
}

void CMxKLineTab::SetFenShiCallauction(int value)
{
    if (m_storage)
        m_storage->SetInt("//FenShiCallauction", "value", value, "", "");
}

// The entries belong to m_periodMenu and the caller gets pointers only. On the first read the
// result is the size of out, with entries the caller already had included.
int CMxKLineTab::GetPeriodMenu(std::vector<CPeriodMenuInfo*>* out)
{
    if (!out)
        return 0;
    if (!m_periodMenu.empty()) {
        // From the cache: the caller's array grows by the cached entries, the answer is their count.
        for (const auto& entry : m_periodMenu)
            out->push_back(entry.get());
        return static_cast<int>(m_periodMenu.size());
    }
    TiXmlElement* menu = m_storage ? elementOf(m_storage->FindNode("//PeriodMenu", LAYER_ALL)) : nullptr;
    if (!menu)
        return 0;
    for (TiXmlElement* item = menu->FirstChildElement("Item"); item; item = item->NextSiblingElement("Item")) {
        auto entry = std::make_unique<CPeriodMenuInfo>();
        entry->id = std::atoi(attribute(item, "id").c_str());
        entry->name = converted(attribute(item, "name"));
        // Pushed before the move, which leaves entry empty.
        out->push_back(entry.get());
        m_periodMenu.push_back(std::move(entry));
    }
    return static_cast<int>(out->size());
}

// Fills m_intervals by market and uses none of its parameters. A market without a time element
// keeps what an earlier call stored; one with times is replaced as a whole.
void CMxKLineTab::LoadTechIntervalBg(int, int, std::string, int)
{
    if (!m_storage)
        return;
    TiXmlElement* table = elementOf(m_storage->FindNode("//TechIntervalBg", LAYER_ALL));
    for (TiXmlElement* market = table ? table->FirstChildElement("market") : nullptr; market;
         market = market->NextSiblingElement("market")) {
        // The type is hexadecimal: the text 20 becomes key 32.
        const uint16_t type =
            static_cast<uint16_t>(std::strtol(attribute(market, "type").c_str(), nullptr, 16));
        std::vector<MxTypeTime> times;
        for (TiXmlElement* time = market->FirstChildElement("time"); time;
             time = time->NextSiblingElement("time")) {
            const int begin = std::atoi(attribute(time, "begin").c_str());
            const int end = std::atoi(attribute(time, "end").c_str());
            // Turns hhmm into minutes since midnight by taking off 40 for each full hour: 930 - 9
            // * 40 = 570, and 1500 - 15 * 40 = 900.
            times.push_back({static_cast<short>(begin - begin / 100 * 40),
                             static_cast<short>(end - end / 100 * 40)});
        }
        if (!times.empty())
            m_intervals[type] = std::move(times);
    }
    // Set even if the table is missing, but not when there is no storage.
    m_intervalsLoaded = 1;
}

} // namespace prefstore
