/*
 * Keeps files, groups and code lists per customer behind one JSON request protocol. The route
 * hands each body to answer(), which parses it before locking, counts it, lets a planted answer
 * win, and then picks the work by function number. The functions that change data call save() with
 * the mutex still held, and save() writes the whole customer map anew. keep() goes the other way:
 * it reads the same layout back and replaces the map once the whole document has passed its
 * checks. The route's closure shares ownership of the state with the caller of
 * addUserDataRoutes().
 */
#include "handlers/UserDataHandlers.h"

#include <json/json.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "newsgrove/InformationCore.h"
#include "common/JsonText.h"

namespace peerhandlers {

namespace {

// The raw bytes of a request field; a text that is no base64 gives none (the size check refuses it).
std::string decoded64(const std::string& text)
{
    std::string bytes;
    return newsgrove::Base64Decode(text, bytes) ? bytes : std::string();
}

// The entries of a "a,b," list.
std::vector<std::string> listEntries(const std::string& text)
{
    // A closing comma adds no entry, since the loop stops once the position reaches the end:
    // "1-a,2-b," gives "1-a" and "2-b". A doubled comma does give an empty entry, which both
    // callers skip because it holds no separator.
    std::vector<std::string> entries;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(',', at);
        // The last entry may lack its comma. Without this step, npos + 1 would wrap to 0 and the
        // loop would start over for ever.
        if (end == std::string::npos)
            end = text.size();
        entries.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return entries;
}

std::string written(const Json::Value& value)
{
    Json::StreamWriterBuilder writer;
    // An empty indentation makes the writer put the JSON on one line.
    writer["indentation"] = "";
    return Json::writeString(writer, value);
}

std::string status(int code, const char* message)
{
    Json::Value root;
    root["code"] = code;
    root["msg"] = message;
    return written(root);
}

} // namespace

std::string UserDataState::answer(const std::string& request)
{
    Json::Value root;
    // The object test has to come before the lookups by name, because jsoncpp allows those just on
    // objects (or null).
    if (!common::parseJsonText(request, root) || !root.isObject() ||
        !root["function"].isInt() || !root["fields"].isArray())
        return status(400, "bad request");
    const int function = root["function"].asInt();
    std::map<std::string, std::string> fields;
    for (const Json::Value& field : root["fields"])
        if (field.isObject() && field["name"].isString())
            fields[field["name"].asString()] =
                field["base64"].isString() ? decoded64(field["base64"].asString()) : field["value"].asString();

    // Taken after the parsing, so that a long body holds nobody up. It stays held until the
    // return, which is what save() relies on.
    std::lock_guard<std::mutex> lock(m_mutex);
    // Counted before the checks that follow, so requestCount() includes requests that get a
    // planted answer, name no customer or ask for an unknown function. A body refused as a bad
    // request is not counted.
    ++m_counts[function];
    // The planted body goes out word for word, and the customer's data is neither read nor
    // changed.
    if (auto broken = m_broken.find(function); broken != m_broken.end())
        return broken->second;
    // Answered ahead of the customer check, because the probe brings no fields.
    if (function == 0)
        return status(0, "ok");
    // operator[] on the map makes an empty text for a missing name, so an absent field and an
    // empty one count as the same here and below.
    const std::string customer = fields["vc_customer_no"];
    if (customer.empty())
        return status(401, "no customer");
    // The first request of a customer creates the entry, even if it just reads. Such an entry has
    // no files or groups, hands out id 1 first, and reaches the document with the next save().
    Customer& data = m_customers[customer];
    switch (function) {
    case 50610: {
        const std::string& bytes = fields["blob_personal"];
        // The length is compared as decimal text: 12 bytes match "12", but neither "012" nor an
        // absent field.
        if (std::to_string(bytes.size()) != fields["l_atattch_size"])
            return status(400, "size");
        // Saving under a name already there replaces the file. The fetch below builds its key in
        // the same way, so the two must change together.
        data.files[fields["vc_save_name"] + "." + fields["vc_atattch_ext"]] = bytes;
        save();
        return status(0, "saved");
    }
    case 50611: {
        const std::string name = fields["vc_save_name"] + "." + fields["vc_atattch_ext"];
        auto file = data.files.find(name);
        if (file == data.files.end())
            return status(404, "no such file");
        Json::Value reply;
        reply["code"] = 0;
        reply["name"] = name;
        reply["base64"] = newsgrove::Base64Encode(file->second);
        return written(reply);
    }
    case 50630: { // "id-name," entries; id 0 adds a group, another renames it
        for (const std::string& entry : listEntries(fields["vc_block_name"])) {
            const size_t dash = entry.find('-');
            // The first dash parts id and name, so a name may hold dashes itself: "3-a-b" is id 3
            // with the name "a-b". An entry with no dash, or with nothing after it, is skipped and
            // the rest still count.
            if (dash == std::string::npos || dash + 1 >= entry.size())
                continue;
            const int id = std::atoi(entry.substr(0, dash).c_str());
            const std::string name = entry.substr(dash + 1);
            // Entries apply in order and new ids count up from nextId. For a new customer
            // "0-Tech,0-Banks,1-Chips," makes group 1 "Tech" and group 2 "Banks", then renames
            // group 1 to "Chips". An id that is neither 0 nor known is passed over, and the reply
            // still says "saved".
            if (id == 0)
                data.groups[data.nextId++] = name;
            else if (data.groups.count(id))
                data.groups[id] = name;
        }
        save();
        return status(0, "saved");
    }
    case 50631: {
        Json::Value reply;
        reply["code"] = 0;
        // The reference points into the reply, so appending fills the reply itself. Starting from
        // an explicit array makes a customer without groups get [] and not null.
        Json::Value& groups = reply["groups"] = Json::Value(Json::arrayValue);
        for (const auto& [id, name] : data.groups) {
            Json::Value group;
            group["id"] = id;
            group["name"] = name;
            groups.append(group);
        }
        return written(reply);
    }
    case 50612:
    case 50613: {
        // Saving and reading share this lookup, so codes can be stored or fetched just for a group
        // that exists.
        const int id = std::atoi(fields["vc_bk"].c_str());
        if (!data.groups.count(id))
            return status(404, "no such group");
        if (function == 50612) {
            // The text replaces the group's whole list and is kept as it came. It is taken apart
            // when it is read back.
            data.codes[id] = fields["vc_codes"];
            save();
            return status(0, "saved");
        }
        Json::Value reply;
        reply["code"] = 0;
        Json::Value& codes = reply["codes"] = Json::Value(Json::arrayValue);
        for (const std::string& entry : listEntries(data.codes[id])) {
            // An entry needs both colons or it is left out. "1:600000:2" has them at 1 and 8,
            // which gives market 1, code "600000" and kind 2.
            const size_t first = entry.find(':');
            const size_t second = first == std::string::npos ? first : entry.find(':', first + 1);
            if (second == std::string::npos)
                continue;
            Json::Value code;
            code["market"] = std::atoi(entry.substr(0, first).c_str());
            code["code"] = entry.substr(first + 1, second - first - 1);
            code["kind"] = std::atoi(entry.substr(second + 1).c_str());
            codes.append(code);
        }
        return written(reply);
    }
    default:
        return status(404, "unknown function");
    }
}

void UserDataState::setBrokenAnswer(int functionNo, const std::string& body)
{
    // The planted body stays in force for its function number until an empty one removes it. The
    // lock is the one answer() takes, so a test may call this while the route is serving.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (body.empty())
        m_broken.erase(functionNo);
    else
        m_broken[functionNo] = body;
}

std::map<int, std::string> UserDataState::groups(const std::string& customer) const
{
    // The result is a copy made under the lock, so the caller may walk it while requests go on.
    // find() is used because operator[] would add the customer asked for.
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_customers.find(customer);
    return found == m_customers.end() ? std::map<int, std::string>() : found->second.groups;
}

size_t UserDataState::requestCount(int functionNo) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_counts.find(functionNo);
    return found == m_counts.end() ? 0 : found->second;
}

// {"customers":[{"customer":..,"next":N,"files":[[name,base64],..],"groups":[[id,name],..],
// "codes":[[id,"market:code:kind,.."],..]},..]}
void UserDataState::save() const
{
    // Before keep() has run, or with a document that is not kept, the data lives in memory alone.
    // The caller already holds the mutex; locking it here again would hang, since std::mutex is
    // not recursive.
    if (!m_document || !m_document->kept())
        return;
    Json::Value customers(Json::arrayValue);
    for (const auto& [number, data] : m_customers) {
        Json::Value item(Json::objectValue);
        item["customer"] = number;
        item["next"] = data.nextId;
        // Writes a map as a list of [key, text] pairs and not as an object, so the integer ids of
        // groups and codes stay numbers, as keep() demands when it reads them. `value` turns the
        // stored text into what is written.
        auto pairs = [](const auto& map, auto value) {
            Json::Value list(Json::arrayValue);
            for (const auto& [key, text] : map) {
                Json::Value pair(Json::arrayValue);
                pair.append(key);
                pair.append(value(text));
                list.append(pair);
            }
            return list;
        };
        // Files are raw bytes, which a JSON text can't carry as they are, so they go through
        // base64. Groups and codes are written unchanged.
        item["files"] = pairs(data.files, [](const std::string& bytes) { return newsgrove::Base64Encode(bytes); });
        item["groups"] = pairs(data.groups, [](const std::string& text) { return text; });
        item["codes"] = pairs(data.codes, [](const std::string& text) { return text; });
        customers.append(item);
    }
    Json::Value root(Json::objectValue);
    root["customers"] = customers;
    // Every change writes all customers with all their files, so the cost grows with the whole
    // state and not with the change.
    m_document->write(written(root));
}

void UserDataState::keep(const std::string& documentName)
{
    // Held for the whole load, so no request is answered from half of the document.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_document = std::make_unique<peerkit::PeerStateDocument>(documentName);
    const std::string text = m_document->read();
    // An empty text means there is nothing to take over. Leaving here keeps it from being parsed,
    // failing and being put aside as a fault.
    if (text.empty())
        return;
    Json::Value root;
    std::string fault;
    if (!common::parseJsonText(text, root) || !root.isObject() || !root["customers"].isArray())
        fault = "not a document of customers";
    // A list of [key, text] pairs, the key a text (files) or a number (groups, codes).
    auto pairs = [](const Json::Value& list, bool numberKeys) {
        // A member missing from the entry reads as null and fails here, so files, groups and codes
        // must all be present, even if empty.
        if (!list.isArray())
            return false;
        for (const Json::Value& pair : list)
            if (!pair.isArray() || pair.size() != 2 || !(numberKeys ? pair[0].isInt() : pair[0].isString()) ||
                !pair[1].isString())
                return false;
        return true;
    };
    std::map<std::string, Customer> kept;
    // With a fault already found, the loop runs over an empty array and control drops through to
    // setAside() below.
    for (const Json::Value& item : fault.empty() ? root["customers"] : Json::Value(Json::arrayValue)) {
        // The types are settled here, so the conversions further down can rely on them. An empty
        // customer number is refused, as answer() never stores under one.
        if (!item.isObject() || !item["customer"].isString() || item["customer"].asString().empty() ||
            !item["next"].isInt() || !pairs(item["files"], false) || !pairs(item["groups"], true) ||
            !pairs(item["codes"], true)) {
            fault = "a customer's entry is incomplete";
            break;
        }
        Customer data;
        data.nextId = item["next"].asInt();
        for (const Json::Value& file : item["files"]) {
            std::string bytes;
            if (!newsgrove::Base64Decode(file[1].asString(), bytes)) {
                // This break leaves just the loop over the files. The fault is tested again before
                // the customer is taken, and that test ends the outer loop.
                fault = "a file is not base64";
                break;
            }
            data.files[file[0].asString()] = bytes;
        }
        for (const Json::Value& group : item["groups"])
            data.groups[group[0].asInt()] = group[1].asString();
        for (const Json::Value& codes : item["codes"])
            data.codes[codes[0].asInt()] = codes[1].asString();
        if (!fault.empty())
            break;
        kept[item["customer"].asString()] = std::move(data);
    }
    // One faulty customer rejects the whole document: nothing of `kept` is taken over, not even
    // the customers read before it.
    if (!fault.empty()) {
        m_document->setAside(fault);
        return;
    }
    m_customers = std::move(kept);
}

std::shared_ptr<UserDataState> addUserDataRoutes(peerkit::HttpPeer& peer)
{
    // The state is loaded before the route exists, so the first request already sees the data of
    // the run before. The closure's shared pointer keeps the state alive as long as the route; the
    // returned one lets a caller plant answers and read counts.
    auto state = std::make_shared<UserDataState>();
    state->keep();
    peer.post(informationCorePath, [state](const peerkit::HttpRequestView& request) {
        return peerkit::HttpReply::json(state->answer(request.body));
    });
    return state;
}

void registerUserDataPeer(peerkit::PeerRegistry& registry)
{
    // The returned pointer is dropped here, and the route's own copy keeps the state.
    registry.addHttp([](peerkit::HttpPeer& peer) { addUserDataRoutes(peer); });
}

} // namespace peerhandlers
