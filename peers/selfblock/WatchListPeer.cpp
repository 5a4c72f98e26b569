/*
 * Serves the watch list and alert routes from lists held per account, which are loaded from a
 * state document at start and saved after each change to them. A request passes holdIfAsked(),
 * then refusal(), then handle(), which does the work and composes the answer under m_mutex, and
 * holdIfAsked() again before delivery. Group names are GBK in memory and UTF-8 in JSON, so text()
 * and reply() convert at that border. The hold state has a mutex of its own, so a test can still
 * read or change the lists while an answer is held.
 */
#include "WatchListPeer.h"

#include <json/json.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "common/Convert.h"
#include "common/HttpHelper.h"
#include "LoginPeer.h"
#include "journaler/MxLogger.h"

namespace peerselfblock {
namespace {

CMxLoggerWrapper& logger()
{
    static CMxLoggerWrapper instance("PeerSelfBlock");
    return instance;
}

std::string compact(const Json::Value& value)
{
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    writer["emitUTF8"] = true;
    return Json::writeString(writer, value);
}

std::string utf8(const std::string& gbk)
{
    return Convert::gbk_2_utf8(gbk);
}

std::string gbk(const std::string& text)
{
    std::string out;
    // A text that cannot be converted is passed on unchanged.
    return Convert::utf8_2_gbk(text, out) ? out : text;
}

// True only for a JSON object, so callers may index the root by name. JsonCpp's exceptions, such
// as the one for too deep nesting, count as a failed parse.
bool parse(const std::string& body, Json::Value& root)
{
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    try {
        return reader->parse(body.data(), body.data() + body.size(), &root, &errors) &&
               root.isObject();
    } catch (const std::exception&) {
        return false;
    }
}

// The members of each request body in the order of its format.
const std::map<std::string, std::vector<const char*>>& bodyFormats()
{
    // The order in each list matters: JsonCpp would sort the members and put "dstName" before
    // "srcName", so formatted() writes them one by one in the order given here.
    static const std::map<std::string, std::vector<const char*>> formats = {
        {"/self/stockListByGroupNameNew", {"name", "pageIndex", "pageSize"}},
        {"/self/addGroup", {"name"}},
        {"/self/delGroup", {"name"}},
        {"/self/reNameGroupName", {"srcName", "dstName"}},
        {"/self/concernStockByGroup", {"groupName", "stockList"}},
        {"/self/cancelConcernByGroup", {"groupName", "stockList"}},
        {"/self/coverStockList", {"groupName", "stockList"}},
        {"/self/editListByGroup", {"groupName", "stockList"}},
        {"/self/replaceGroupName", {"oldGroupName", "newGroupName", "stockList"}},
    };
    return formats;
}

// The body as its format writes the values the client sent ("" for a path without a format);
// a body that does not parse gets a text no body equals.
std::string formatted(const std::string& path, const std::string& body)
{
    auto format = bodyFormats().find(path);
    if (format == bodyFormats().end())
        return {};
    Json::Value root;
    if (!parse(body, root))
        return "\n";
    std::string out = "{";
    for (const char* name : format->second) {
        if (out.size() > 1)
            out += ",";
        // A member the client left out is written as null and one outside the format is dropped,
        // so either makes the result differ from the body sent.
        out += compact(Json::Value(name)) + ":" + compact(root[name]);
    }
    return out + "}";
}

std::string text(const Json::Value& root, const char* key)
{
    // Looked up with find() because operator[] on a const value is not needed and a missing member
    // should simply give no value; a member that is not a text reads as "" too.
    const Json::Value* value = root.isObject() ? root.find(key, key + std::strlen(key)) : nullptr;
    return value && value->isString() ? gbk(value->asString()) : std::string();
}

// Items that are not texts are skipped, and a missing "stockList" gives an empty list. For the
// paths that replace a group's codes, that empties the group.
std::vector<std::string> keys(const Json::Value& root)
{
    std::vector<std::string> out;
    const Json::Value* list =
        root.isObject() ? root.find("stockList", "stockList" + std::strlen("stockList")) : nullptr;
    if (list && list->isArray())
        for (const Json::Value& item : *list)
            if (item.isString())
                out.push_back(item.asString());
    return out;
}

const char* typeCode(const peermarket::Security& security)
{
    switch (security.kind) {
    case peermarket::Fund:
        return "2";
    case peermarket::Index:
        return "3";
    case peermarket::Bond:
        return "4";
    case peermarket::Block:
        return "5";
    default:
        // Reached by every kind not named above; any market other than SH gets "1,2".
        return security.market == peermarket::SH ? "1,1" : "1,2";
    }
}

const char* marketText(int market)
{
    switch (market) {
    case peermarket::SH:
        return "SH";
    case peermarket::SZ:
        return "SZ";
    case peermarket::BJ:
        return "BJ";
    default:
        return "BK";
    }
}

// The account of the request's session token, "-" without one the login peer gave.
std::string userOf(const peerkit::HttpRequestView& request)
{
    // Requests without a known session all fall under the account "-" and so share one set of
    // lists.
    auto token = request.headers.find(HttpHelper::tokenHeader);
    const std::string user =
        token == request.headers.end() ? std::string() : peerlogin::userOfSessionToken(token->second);
    return user.empty() ? std::string("-") : user;
}

} // namespace

// The market must hold at least one SH or SZ security that is not a block, because the first of
// them is watched and given an alert below.
WatchListService::WatchListService(std::shared_ptr<const peermarket::PeerMarket> market)
    : m_market(std::move(market))
{
    for (const peermarket::Security& security : m_market->securities())
        if ((security.market == peermarket::SH || security.market == peermarket::SZ) &&
            security.kind != peermarket::Block)
            m_keys.push_back(security.key());
    // Takes up to count keys from a position and gives fewer when the market runs out. slice(8,
    // 150) takes positions 8 to 157, so the paging group shares nothing with the default group,
    // while the large group starts at 0 and overlaps both.
    auto slice = [this](size_t from, size_t count) {
        std::vector<std::string> out;
        for (size_t i = from; i < m_keys.size() && out.size() < count; ++i)
            out.push_back(m_keys[i]);
        return out;
    };
    // m_initial is the pattern: listsOf() copies it for each new account, so changes made by one
    // account do not reach another.
    m_initial.groups.push_back({"默认分组", slice(0, 8)});
    m_initial.groups.push_back({kPagingGroup, slice(8, 150)});
    m_initial.groups.push_back({kLargeGroup, slice(0, 2000)});
    m_initial.watched.insert(m_keys.front());
    // Alerts are kept by security alone: all accounts see the same ones, and save() does not write
    // them.
    m_alerts[m_keys.front()] = {"12.50", "8.00", "5", "-5"};
    m_document = std::make_unique<peerkit::PeerStateDocument>(kWatchListDocument);
    // Comes last because it needs both the document and the market, against which it checks the
    // codes.
    load();
}

// An empty user means the account of the latest request. An account not seen before gets its lists
// here, and the reference stays good when others are added, since a std::map does not move its
// entries. The caller holds m_mutex.
WatchListService::Lists& WatchListService::listsOf(const std::string& user)
{
    const std::string& who = user.empty() ? m_latestUser : user;
    auto found = m_users.find(who);
    if (found == m_users.end())
        found = m_users.emplace(who, m_initial).first;
    return found->second;
}

// The reading counterpart of listsOf(): an unknown account sees the initial lists without an entry
// being made for it, so asking leaves no trace in the document.
const WatchListService::Lists* WatchListService::listsIfAny(const std::string& user) const
{
    auto found = m_users.find(user.empty() ? m_latestUser : user);
    return found == m_users.end() ? &m_initial : &found->second;
}

// Called with m_mutex held after each change to the lists. The version also goes up when a request
// altered nothing, such as adding a code the group already has.
void WatchListService::changed(Lists& lists)
{
    ++lists.version;
    save();
}

// The document: {"users":[{"user":"10001","version":3,"groups":[{"name":"默认分组",
// "codes":["600000.SH",...]},...],"watched":["600000.SH",...]},...]}, texts in UTF-8.
void WatchListService::save() const
{
    if (!m_document->kept())
        return;
    Json::Value users(Json::arrayValue);
    // Every account is written each time, not just the changed one, because the document is
    // replaced as a whole.
    for (const auto& [user, lists] : m_users) {
        Json::Value item(Json::objectValue);
        item["user"] = user;
        item["version"] = Json::UInt64(lists.version);
        Json::Value groups(Json::arrayValue);
        for (const Group& group : lists.groups) {
            Json::Value kept(Json::objectValue);
            kept["name"] = utf8(group.name);
            kept["codes"] = Json::Value(Json::arrayValue);
            for (const std::string& key : group.keys)
                kept["codes"].append(key);
            groups.append(kept);
        }
        item["groups"] = groups;
        item["watched"] = Json::Value(Json::arrayValue);
        for (const std::string& key : lists.watched)
            item["watched"].append(key);
        users.append(item);
    }
    Json::Value root(Json::objectValue);
    root["users"] = users;
    m_document->write(compact(root));
}

void WatchListService::load()
{
    // Loading is all or nothing: the entries are gathered in a local map and taken over only at
    // the end, so one bad entry cannot leave half of the accounts in place.
    const std::string text = m_document->read();
    if (text.empty())
        return;
    Json::Value root;
    // A missing member reads as null and fails the array test, while an empty array passes.
    auto texts = [](const Json::Value& list) {
        if (!list.isArray())
            return false;
        for (const Json::Value& item : list)
            if (!item.isString())
                return false;
        return true;
    };
    std::map<std::string, Lists> users;
    std::string fault;
    size_t unknown = 0;
    if (!parse(text, root) || !root["users"].isArray())
        fault = "not a document of users";
    // With a fault already found the loop gets an empty array, so a "users" member that is no list
    // is not walked.
    for (const Json::Value& item : fault.empty() ? root["users"] : Json::Value(Json::arrayValue)) {
        // isObject() guards the lookups after it, which throw on other types. A negative version
        // fails isUInt64().
        if (!item.isObject() || !item["user"].isString() || item["user"].asString().empty() ||
            !item["version"].isUInt64() || !item["groups"].isArray() || !texts(item["watched"])) {
            fault = "a user's entry is incomplete";
            break;
        }
        Lists lists;
        lists.version = item["version"].asUInt64();
        for (const Json::Value& group : item["groups"]) {
            if (!group.isObject() || !group["name"].isString() || group["name"].asString().empty() ||
                !texts(group["codes"])) {
                fault = "a group is incomplete";
                break;
            }
            Group kept{gbk(group["name"].asString()), {}};
            for (const Json::Value& key : group["codes"]) {
                // A code this market lacks is dropped and counted, not treated as a fault, so a
                // document written with another market still loads. Unknown watched codes are
                // dropped without being counted.
                if (m_market->find(key.asString()))
                    kept.keys.push_back(key.asString());
                else
                    ++unknown;
            }
            lists.groups.push_back(std::move(kept));
        }
        for (const Json::Value& key : item["watched"])
            if (m_market->find(key.asString()))
                lists.watched.insert(key.asString());
        // The break inside the group loop leaves only that loop; this one ends the walk over the
        // users.
        if (!fault.empty())
            break;
        users[item["user"].asString()] = std::move(lists);
    }
    if (!fault.empty()) {
        // m_users is still empty at this point, so each account starts again from the initial
        // lists.
        m_document->setAside(fault);
        return;
    }
    if (unknown > 0)
        MXLOG_ERROR(logger(), "%zu codes of %s the market does not have left out", unknown,
                    m_document->path().c_str());
    m_users = std::move(users);
}

void WatchListService::setFaults(const WatchListFaults& faults)
{
    {
        // The lock ends before the notification, so a woken handle() can take the mutex at once.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_faults = faults;
    }
    m_faultsChanged.notify_all(); // held answers go
}

std::vector<std::string> WatchListService::groupNames(const std::string& user) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> names;
    for (const Group& group : listsIfAny(user)->groups)
        names.push_back(group.name);
    return names;
}

// An unknown group and an empty one both give an empty list.
std::vector<std::string> WatchListService::groupCodes(const std::string& name, const std::string& user) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const Group& group : listsIfAny(user)->groups)
        if (group.name == name)
            return group.keys;
    return {};
}

bool WatchListService::isWatched(const std::string& key, const std::string& user) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return listsIfAny(user)->watched.count(key) != 0;
}

uint64_t WatchListService::version(const std::string& user) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return listsIfAny(user)->version;
}

// The keys are taken as given, without the market lookup and the upper limit that handle()
// applies. A missing group is added at the end.
void WatchListService::setGroup(const std::string& name, const std::vector<std::string>& keys,
                                const std::string& user)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Lists& lists = listsOf(user);
    if (Group* group = find(lists, name))
        group->keys = keys;
    else
        lists.groups.push_back({name, keys});
    changed(lists);
}

// Counts as a change, with a new version and a save, even when no group has the name.
void WatchListService::deleteGroup(const std::string& name, const std::string& user)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Lists& lists = listsOf(user);
    lists.groups.erase(std::remove_if(lists.groups.begin(), lists.groups.end(),
                                      [&name](const Group& group) { return group.name == name; }),
                       lists.groups.end());
    changed(lists);
}

// Alerts lie outside the lists, so neither the version nor the document changes.
void WatchListService::setAlert(const std::string& key, const Alert& alert)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_alerts[key] = alert;
}

// One path and one stage at a time. With beforeApplying the request waits before its change is
// made; without it the change is already in the lists and only the answer waits. Requests held
// earlier stay held until releaseHeld().
void WatchListService::holdReplies(const std::string& path, bool beforeApplying)
{
    std::lock_guard<std::mutex> lock(m_holdMutex);
    m_holdPath = path;
    m_holdBefore = beforeApplying;
}

// Waits until at least count requests are being held at the same moment; false after 20 seconds
// without that.
bool WatchListService::waitHeld(size_t count)
{
    std::unique_lock<std::mutex> lock(m_holdMutex);
    return m_holdChanged.wait_for(lock, std::chrono::seconds(20),
                                  [&] { return m_held >= count; });
}

void WatchListService::releaseHeld()
{
    {
        std::lock_guard<std::mutex> lock(m_holdMutex);
        // Clearing the path lets later requests through, and the new round frees those waiting.
        // Because they compare rounds, they go even if another hold is set before they wake.
        m_holdPath.clear();
        ++m_holdRound;
    }
    m_holdChanged.notify_all();
}

void WatchListService::holdIfAsked(const std::string& path, bool beforeApplying)
{
    std::unique_lock<std::mutex> lock(m_holdMutex);
    if (m_holdPath.empty() || m_holdPath != path || m_holdBefore != beforeApplying)
        return;
    // Counted and announced before waiting: this is what waitHeld() looks for.
    ++m_held;
    m_holdChanged.notify_all();
    const uint64_t round = m_holdRound;
    // The condition variable also wakes for each new arrival, so the round is tested again every
    // time. The limit of one minute frees a request whose release does not come.
    m_holdChanged.wait_for(lock, std::chrono::minutes(1), [&] { return m_holdRound != round; });
    --m_held;
}

// The pointer leads into the group vector and is good only until a group is added or removed.
WatchListService::Group* WatchListService::find(Lists& lists, const std::string& name)
{
    for (Group& group : lists.groups)
        if (group.name == name)
            return &group;
    return nullptr;
}

// Acts as a second client at work: the first group turns by one place, A B C becoming B C A, and
// the last group goes as long as there are more than three. Repeated calls therefore stop at three
// groups.
void WatchListService::otherClientStep(Lists& lists)
{
    std::vector<Group>& groups = lists.groups;
    if (!groups.empty() && groups.front().keys.size() > 1) {
        auto& keys = groups.front().keys;
        std::rotate(keys.begin(), keys.begin() + 1, keys.end());
    }
    if (groups.size() > 3)
        groups.pop_back();
    changed(lists);
}

// The envelope, spoilt as the bad-JSON switch says.
std::string WatchListService::reply(const std::string& path, int code, const std::string& message,
                                    const void* dataPointer) const
{
    // The pointer must be null or lead to a Json::Value; nothing checks the type.
    const Json::Value* data = static_cast<const Json::Value*>(dataPointer);
    Json::Value root(Json::objectValue);
    // An empty onlyPath spoils the answers of all paths.
    const bool spoil =
        m_faults.badJson != BadJson::None && (m_faults.onlyPath.empty() || m_faults.onlyPath == path);
    if (spoil && m_faults.badJson == BadJson::WrongTypes) {
        root["code"] = std::to_string(code); // a text where a number belongs
        root["msg"] = 17;
        if (data && data->isObject()) {
            // The object replaces the root, so the text code and the number 17 set above are lost.
            // What stays wrong is "stockList" as an object and "pageCount" as a text, beside a
            // proper numeric code.
            Json::Value spoilt = *data;
            if (spoilt.isMember("stockList"))
                spoilt["stockList"] = Json::Value(Json::objectValue);
            root = spoilt;
            root["code"] = code;
            root["pageCount"] = "1";
        } else if (data && data->isArray()) {
            Json::Value groups(Json::arrayValue);
            for (const Json::Value& item : *data) {
                // For a list of groups the code becomes a number again, "msg" stays 17 and each
                // "stockNumber" turns into a text, 8 into "8".
                Json::Value copy = item;
                if (copy.isMember("stockNumber"))
                    copy["stockNumber"] = std::to_string(item["stockNumber"].asInt());
                groups.append(copy);
            }
            root["code"] = code;
            root["data"] = groups;
        } else if (data) {
            root["data"] = Json::Value(Json::arrayValue);
        }
        return compact(root);
    }
    if (data && data->isObject() && data->isMember("stockList")) {
        root = *data; // the stock pages carry their members beside the envelope
        // Set after the copy, which would otherwise wipe out the code and the message.
        root["code"] = code;
        root["msg"] = utf8(message);
    } else {
        root["code"] = code;
        root["msg"] = utf8(message);
        if (data)
            root["data"] = *data;
    }
    std::string body = compact(root);
    // Keeps the first half of the bytes: the 26 bytes of {"code":0,"msg":"success"} end after 13,
    // at {"code":0,"ms
    if (spoil && m_faults.badJson == BadJson::Cut)
        body = body.substr(0, body.size() / 2);
    if (spoil && m_faults.badJson == BadJson::UnpairedBraces)
        body = "{" + body;
    return body;
}

peerkit::HttpReply WatchListService::handle(const std::string& path, const std::string& body,
                                            const std::string& user)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The wait gives up the mutex, so setFaults() can get in to end the hold. Nothing has been
    // applied yet. After it the lock is kept to the end of the method, which is why the helpers
    // called below do not lock.
    m_faultsChanged.wait(lock, [this] { return !m_faults.holdAnswers; });
    // From now on the test methods called without a user mean this account.
    m_latestUser = user;
    Lists& lists = listsOf(user);
    auto find = [&lists](const std::string& name) { return WatchListService::find(lists, name); };
    // A change done: the lists one version further, kept.
    auto done = [&](const char* message) {
        changed(lists);
        return peerkit::HttpReply::json(reply(path, 0, message, nullptr));
    };
    Json::Value request;
    const bool parsed = parse(body, request);
    static const std::set<std::string> changes = {
        "/self/addGroup",          "/self/delGroup",           "/self/reNameGroupName",
        "/self/concernStockByGroup", "/self/cancelConcernByGroup", "/self/coverStockList",
        "/self/editListByGroup",   "/self/replaceGroupName",   "/focusPlate/addFocusPlate",
        "/focusPlate/addFocusPlate_pc", "/focusPlate/delFocusPlate"};
    // Comes before the parse check, so a malformed change is also answered with 5 here.
    if (m_faults.refuseChanges && changes.count(path))
        return peerkit::HttpReply::json(reply(path, 5, "拒绝修改", nullptr));
    // The limit query uses nothing from its body, so it is answered even when the body does not
    // parse.
    if (!parsed && path != "/self/getGroupUpperLimit")
        return peerkit::HttpReply::json(reply(path, 1, "请求格式错误", nullptr));

    if (path == "/self/groupListWithNumber") {
        // Stepped before the list is composed, so this very answer already shows the other
        // client's change.
        if (m_faults.otherClient)
            otherClientStep(lists);
        Json::Value data(Json::arrayValue);
        for (const Group& group : lists.groups) {
            Json::Value item(Json::objectValue);
            item["groupName"] = utf8(group.name);
            item["stockNumber"] = static_cast<int>(group.keys.size());
            data.append(item);
        }
        return peerkit::HttpReply::json(reply(path, 0, "success", &data));
    }
    if (path == "/self/stockListByGroupNameNew") {
        Group* group = find(text(request, "name"));
        if (!group)
            return peerkit::HttpReply::json(reply(path, 300, "分组不存在", nullptr));
        // For this one group the answer breaks off inside the list, whatever the bad-JSON switch
        // says.
        if (!m_faults.failGroup.empty() && m_faults.failGroup == group->name)
            return peerkit::HttpReply::json("{\"code\":0,\"pageCount\":1,\"stockList\":[");
        // A page index that is missing or no integer means page 1, and such a page size means 100.
        // Numbers below 1 are refused.
        const int pageIndex = request["pageIndex"].isInt() ? request["pageIndex"].asInt() : 1;
        const int pageSize = request["pageSize"].isInt() ? request["pageSize"].asInt() : 100;
        if (pageIndex < 1 || pageSize < 1)
            return peerkit::HttpReply::json(reply(path, 1, "分页参数错误", nullptr));
        const size_t count = group->keys.size();
        Json::Value data(Json::objectValue);
        // Rounds up: 150 codes at 100 a page give (150 + 99) / 100 = 2 pages, and an empty group
        // gives 0.
        data["pageCount"] = static_cast<int>((count + static_cast<size_t>(pageSize) - 1) /
                                             static_cast<size_t>(pageSize));
        Json::Value list(Json::arrayValue);
        // Page 2 at 100 a page starts at position 100. A page past the end gives an empty list,
        // not an error.
        const size_t from = static_cast<size_t>(pageIndex - 1) * static_cast<size_t>(pageSize);
        for (size_t i = from; i < count && i < from + static_cast<size_t>(pageSize); ++i) {
            const peermarket::Security* security = m_market->find(group->keys[i]);
            Json::Value item(Json::objectValue);
            const std::string& key = group->keys[i];
            item["stk_code"] = key.substr(0, key.find('.'));
            // setGroup() can store codes the market lacks. For those the market is the part of the
            // key after the dot and the name stays empty.
            item["market"] = security ? marketText(security->market) : key.substr(key.find('.') + 1);
            item["stk_name"] = security ? utf8(security->name) : "";
            item["focusPlateState"] = lists.watched.count(key) ? "1" : "0";
            item["hq_type_code"] = security ? typeCode(*security) : "1,1";
            list.append(item);
        }
        data["stockList"] = list;
        return peerkit::HttpReply::json(reply(path, 0, "success", &data));
    }
    if (path == "/self/addGroup") {
        const std::string name = text(request, "name");
        if (name.empty())
            return peerkit::HttpReply::json(reply(path, 1, "分组名不能为空", nullptr));
        if (find(name))
            return peerkit::HttpReply::json(reply(path, 300, "分组已存在", nullptr));
        lists.groups.push_back({name, {}});
        return done("添加分组成功");
    }
    if (path == "/self/delGroup") {
        const std::string name = text(request, "name");
        if (!find(name))
            return peerkit::HttpReply::json(reply(path, 300, "分组不存在", nullptr));
        lists.groups.erase(std::remove_if(lists.groups.begin(), lists.groups.end(),
                                          [&name](const Group& group) { return group.name == name; }),
                           lists.groups.end());
        return done("删除分组成功");
    }
    if (path == "/self/reNameGroupName") {
        Group* group = find(text(request, "srcName"));
        const std::string target = text(request, "dstName");
        if (!group)
            return peerkit::HttpReply::json(reply(path, 300, "分组不存在", nullptr));
        // Renaming a group to its present name is refused too, because the search finds the group
        // itself.
        if (target.empty() || find(target))
            return peerkit::HttpReply::json(reply(path, 300, "分组已存在", nullptr));
        group->name = target;
        return done("重命名成功");
    }
    if (path == "/self/concernStockByGroup" || path == "/self/cancelConcernByGroup" ||
        path == "/self/coverStockList" || path == "/self/editListByGroup") {
        Group* group = find(text(request, "groupName"));
        if (!group)
            return peerkit::HttpReply::json(reply(path, 300, "分组不存在", nullptr));
        std::vector<std::string> codes;
        // Codes the market lacks are left out without a word; the answer still reports success for
        // the rest.
        for (const std::string& key : keys(request))
            if (m_market->find(key))
                codes.push_back(key);
        // Worked out on a copy, so going over the limit leaves the group as it was.
        std::vector<std::string> next = group->keys;
        if (path == "/self/concernStockByGroup") {
            // Each new code goes to the front, which reverses the order sent: adding A, B to C
            // gives B, A, C. A code already there keeps its place.
            for (const std::string& key : codes)
                if (std::find(next.begin(), next.end(), key) == next.end())
                    next.insert(next.begin(), key);
        } else if (path == "/self/cancelConcernByGroup") {
            for (const std::string& key : codes)
                next.erase(std::remove(next.begin(), next.end(), key), next.end());
        } else {
            // Both remaining paths replace the whole list in the order sent, and repeated codes
            // stay repeated.
            next = codes;
        }
        // The resulting size counts, and a group may hold exactly the limit.
        if (static_cast<int>(next.size()) > m_upperLimit)
            return peerkit::HttpReply::json(reply(path, 300, "超过分组股票数量上限", nullptr));
        group->keys = std::move(next);
        return done("操作成功");
    }
    if (path == "/self/replaceGroupName") {
        Group* from = find(text(request, "oldGroupName"));
        Group* to = find(text(request, "newGroupName"));
        if (!from || !to)
            return peerkit::HttpReply::json(reply(path, 300, "分组不存在", nullptr));
        // Only codes found in the old group move; the others are skipped without an error. The
        // upper limit is not applied to the receiving group.
        for (const std::string& key : keys(request)) {
            auto held = std::find(from->keys.begin(), from->keys.end(), key);
            if (held == from->keys.end())
                continue;
            from->keys.erase(held);
            // A code the new group already has keeps its place there and just leaves the old one.
            if (std::find(to->keys.begin(), to->keys.end(), key) == to->keys.end())
                to->keys.insert(to->keys.begin(), key);
        }
        return done("更换分组成功");
    }
    if (path == "/self/getGroupUpperLimit") {
        Json::Value data(Json::objectValue);
        data["groupUpperLimit"] = m_upperLimit;
        return peerkit::HttpReply::json(reply(path, 0, "success", &data));
    }
    // The paths from here on work on a single security; a missing "stockCode" reads as "".
    const std::string key = text(request, "stockCode");
    if (path == "/focusPlate/addFocusPlate" || path == "/focusPlate/addFocusPlate_pc") {
        if (!m_market->find(key))
            return peerkit::HttpReply::json(reply(path, 300, "股票代码错误", nullptr));
        // Watching a code twice keeps one entry, yet the version still goes up.
        lists.watched.insert(key);
        return done("添加盯盘成功");
    }
    if (path == "/focusPlate/delFocusPlate") {
        // Removing a code that is not watched also succeeds.
        lists.watched.erase(key);
        return done("删除盯盘成功");
    }
    if (path == "/self/getStockState") {
        // True as soon as one of the account's groups holds the code, whichever it is.
        bool self = false;
        for (const Group& group : lists.groups)
            self = self || std::find(group.keys.begin(), group.keys.end(), key) != group.keys.end();
        Json::Value data(Json::objectValue);
        data["focusPlate"] = lists.watched.count(key) ? "1" : "0";
        data["selfChoice"] = self ? "1" : "0";
        return peerkit::HttpReply::json(reply(path, 0, "success", &data));
    }
    if (path == "/dingpan/getStockWarning") {
        Json::Value data(Json::objectValue);
        auto found = m_alerts.find(key);
        // A security without an alert is answered with a default one, not with an error.
        const Alert alert = found == m_alerts.end() ? Alert() : found->second;
        data["upPrice"] = alert.upPrice;
        data["downPrice"] = alert.downPrice;
        data["upRange"] = alert.upRange;
        data["downRange"] = alert.downRange;
        return peerkit::HttpReply::json(reply(path, 0, "success", &data));
    }
    return peerkit::HttpReply::json(reply(path, 404, "no such service", nullptr), 404);
}

std::optional<peerkit::HttpReply> WatchListService::refusal(const std::string& path,
                                                          const peerkit::HttpRequestView& request)
{
    WatchListFaults faults;
    {
        // Copied and unlocked at once, because refuse() locks the same mutex again and a
        // std::mutex must not be locked twice by one thread.
        std::lock_guard<std::mutex> lock(m_mutex);
        faults = m_faults;
    }
    auto header = [&request](const char* name) {
        auto found = request.headers.find(name);
        return found == request.headers.end() ? std::string() : found->second;
    };
    // The refusal's envelope is spoilt as the switches say, which reply() reads: under the lock
    // (a test sets the switches while a worker answers).
    auto refuse = [&](int code, const char* message, int status) {
        std::lock_guard<std::mutex> lock(m_mutex);
        return peerkit::HttpReply::json(reply(path, code, message, nullptr), status);
    };
    // An empty userToken turns the login check off. Otherwise token and user id must both match,
    // or the envelope and the HTTP status both say 401.
    if (!faults.userToken.empty() &&
        (header(HttpHelper::tokenHeader) != faults.userToken || header(HttpHelper::ucIdHeader) != faults.userUcId))
        return refuse(401, "用户未登录或登录已过期", 401);
    if (faults.exactBodies) {
        // The body must match to the byte: {"dstName":"B","srcName":"A"} is refused, as the format
        // puts "srcName" first. Paths without a format give "" and are let through.
        const std::string expected = formatted(path, request.body);
        if (!expected.empty() && expected != request.body)
            return refuse(1, "请求格式错误", 200);
    }
    return std::nullopt;
}

// The service must already be owned by a shared_ptr, or shared_from_this() throws.
void WatchListService::install(peerkit::HttpPeer& peer)
{
    static const char* const selfPaths[] = {
        "/self/groupListWithNumber", "/self/stockListByGroupNameNew", "/self/addGroup",
        "/self/delGroup",            "/self/reNameGroupName",         "/self/concernStockByGroup",
        "/self/cancelConcernByGroup", "/self/coverStockList",         "/self/editListByGroup",
        "/self/replaceGroupName",    "/self/getGroupUpperLimit",      "/self/getStockState",
        "/focusPlate/addFocusPlate", "/focusPlate/addFocusPlate_pc",  "/focusPlate/delFocusPlate"};
    // The routes keep the service for as long as the peer lives.
    std::shared_ptr<WatchListService> service = shared_from_this();
    auto route = [service](std::string path) {
        return [service, path](const peerkit::HttpRequestView& request) {
            service->holdIfAsked(path, true);
            // A refusal returns here and skips the second hold, so waitHeld() does not see it when
            // answers are held after applying. The refusals made inside handle() are held.
            if (std::optional<peerkit::HttpReply> refused = service->refusal(path, request))
                return *refused;
            peerkit::HttpReply reply = service->handle(path, request.body, userOf(request));
            service->holdIfAsked(path, false); // composed now, delivered later
            return reply;
        };
    };
    for (const char* path : selfPaths)
        peer.post(std::string(kSelfRoot) + path, route(path));
    // This route lies under another root, but the handler gets the bare path, so holds, faults and
    // handle() treat it like the others.
    peer.post(std::string(kAlertRoot) + "/dingpan/getStockWarning",
              route("/dingpan/getStockWarning"));
}

std::shared_ptr<WatchListService> setupWatchListPeer(peerkit::HttpPeer& peer, uint64_t seed)
{
    auto market = std::make_shared<const peermarket::PeerMarket>(seed, 20240605);
    auto service = std::make_shared<WatchListService>(std::move(market));
    service->install(peer);
    return service;
}

void registerWatchListPeer(peerkit::PeerRegistry& registry)
{
    // The returned pointer can be dropped, since the routes own the service.
    registry.addHttp([](peerkit::HttpPeer& peer) { setupWatchListPeer(peer); });
}

} // namespace peerselfblock
