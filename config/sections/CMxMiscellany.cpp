/*
 * Keeps small program settings in an XML storage: the lead securities, server update dates, the
 * independent trade lists and the button statuses. Public methods reach the document through
 * Storage(), directly or by way of userList(), and give a default or a 0 result when there is no
 * storage. Reads of lead codes, dates and statuses span all layers, while the trade lists are read
 * and edited in the user layer. Code that edits nodes itself calls markModified() afterwards,
 * because such edits bypass the setters of the storage. SetClickHideButtonStatus also saves at
 * once.
 */
#include "sections/CMxMiscellany.h"

#include <algorithm>
#include <cstdlib>
#include <strings.h>

#include "config/IKeyboardCfg.h"
#include "storage/SharedStorages.h"

namespace prefstore {
namespace {

const char* kLists = "//Miscellany/IndependentTrade/List";

// A null element and a missing attribute both give an empty string, so callers cannot tell them
// apart from an attribute that is present but empty.
std::string attribute(const TiXmlElement* element, const char* name)
{
    const char* value = element ? element->Attribute(name) : nullptr;
    return value ? value : "";
}

// Text that does not start with a number gives 0, the same as a missing attribute; "12x" gives 12.
int intAttribute(const TiXmlElement* element, const char* name)
{
    const char* value = element ? element->Attribute(name) : nullptr;
    return value ? std::atoi(value) : 0;
}

// The lengths are compared first, so a name that is merely the start of the other does not match.
bool sameIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

} // namespace

// Works on the type that KeyboardCodeKey holds after SetCode: the top four bits pick the family,
// the next four the exchange and the low byte the kind. For example 0x1203 gives Shenzhen and a
// bond, 0x1100 gives Shanghai and an index, and 0xA005 gives the other market and an index. A type
// of neither family keeps the starting values, a Shanghai stock.
common::CodeID codeIdFromMarketType(int marketType, const std::string& code)
{
    KeyboardCodeKey key;
    key.SetCode(marketType, code.c_str());
    common::CodeID id(common::KIND_STOCK, common::MARKET_SH, key.CodeText());
    const unsigned type = key.marketType;
    const unsigned sort = type & 0xFFu;
    if ((type & 0xF000u) == 0x1000u) {
        const unsigned exchange = type & 0x0F00u;
        id.market = exchange == 0x100u   ? common::MARKET_SH
                    : exchange == 0x200u ? common::MARKET_SZ
                                         : common::MARKET_OTHER;
        // A low byte not named in this chain, such as 1 or 2, leaves the kind as a stock.
        if (sort == 0 || sort == 14)
            id.kind = common::KIND_INDEX;
        else if (sort == 3)
            id.kind = common::KIND_BOND;
        else if (sort == 4 || (sort >= 8 && sort <= 11))
            id.kind = common::KIND_FUND;
    } else if ((type & 0xF000u) == 0xA000u) {
        id.market = common::MARKET_OTHER;
        id.kind = sort == 5 ? common::KIND_INDEX : common::KIND_BLOCK;
    }
    return id;
}

CMxMiscellany::CMxMiscellany()
{
    // Records whether the shared storage existed at construction; Storage() asks for it again on
    // each call instead of relying on this flag.
    m_storageReady = sharedStorage(StorageId::System) ? 1 : 0;
}

CMxMiscellany::CMxMiscellany(CConfigBase* storage)
    : m_storageReady(storage ? 1 : 0), m_storage(storage)
{
}

CConfigBase* CMxMiscellany::Storage()
{
    return m_storage ? m_storage : sharedStorage(StorageId::System);
}

// Flags the user document as changed after nodes were edited directly. Without a storage or a user
// document it does nothing.
void CMxMiscellany::markModified()
{
    if (CConfigBase* storage = Storage())
        if (CMyXmlDocument* user = storage->GetDocument(LAYER_USER))
            user->SetModified(1);
}

// Appends to the caller's list without clearing it, so the returned count includes entries that
// were already there.
int CMxMiscellany::GetLeadCodes(std::vector<common::CodeID>& out)
{
    CConfigBase* storage = Storage();
    TiXmlNode* list = storage ? storage->FindNode("//Miscellany/Lead", LAYER_ALL) : nullptr;
    for (TiXmlElement* stock = list ? list->FirstChildElement() : nullptr; stock;
         stock = stock->NextSiblingElement())
        out.push_back(codeIdFromMarketType(intAttribute(stock, "codeType"), attribute(stock, "code")));
    return static_cast<int>(out.size());
}

int CMxMiscellany::GetDisplayLead()
{
    CConfigBase* storage = Storage();
    // The lead is displayed unless the document says otherwise: a missing value and a missing
    // storage both give 1.
    return storage ? storage->GetInt("//Miscellany/IsDisplayLead", "value", 1, "", "", LAYER_ALL)
                   : 1;
}

void CMxMiscellany::SetDisplayLead(int value)
{
    if (CConfigBase* storage = Storage())
        storage->SetInt("//Miscellany/IsDisplayLead", "value", value, "", "");
}

// The type picks the server element and the name is the attribute read from it. An empty stored
// value returns 0, just like a missing one, and out is overwritten in either case.
int CMxMiscellany::GetServerDate(const std::string& type, const std::string& name,
                                 std::string& out)
{
    CConfigBase* storage = Storage();
    out = storage ? storage->GetString("//Miscellany/ServerUpdateDate/server", name, "", "type",
                                       type, LAYER_ALL)
                  : std::string();
    return out.empty() ? 0 : 1;
}

// Updates the first child whose type matches and adds a server element when none does. One element
// can therefore hold several dates, each under its own attribute name.
int CMxMiscellany::SetServerDate(const std::string& type, const std::string& name,
                                 const std::string& value)
{
    CConfigBase* storage = Storage();
    TiXmlNode* dates = storage ? storage->EnsureUserNode("//Miscellany/ServerUpdateDate", "", "")
                               : nullptr;
    if (!dates || !dates->ToElement())
        return 0;
    for (TiXmlElement* server = dates->FirstChildElement(); server;
         server = server->NextSiblingElement())
        if (attribute(server, "type") == type) {
            server->SetAttribute(name.c_str(), value.c_str());
            markModified();
            return 1;
        }
    TiXmlElement server("server");
    server.SetAttribute("type", type.c_str());
    server.SetAttribute(name.c_str(), value.c_str());
    // InsertEndChild stores a copy, so the element built on the stack may end with this call.
    dates->InsertEndChild(server);
    markModified();
    return 1;
}

int CMxMiscellany::RemoveServerDate(const std::string& value, const std::string& name)
{
    CConfigBase* storage = Storage();
    return storage && storage->RemoveUserNode("//Miscellany/ServerUpdateDate/server", name, value)
               ? 1
               : 0;
}

// Looks in the user layer alone, so the trade methods that edit the returned element change the
// user's document. Null means that the user has no list of this type.
TiXmlElement* CMxMiscellany::userList(int type)
{
    CConfigBase* storage = Storage();
    TiXmlNode* list = storage ? storage->FindNodeByInt(kLists, "type", type, LAYER_USER) : nullptr;
    return list ? list->ToElement() : nullptr;
}

// Takes the first item whose default attribute is 1. On a 0 result the three outputs keep what the
// caller had in them.
int CMxMiscellany::GetDefaultIndependentTrade(int type, std::string& name, std::string& path,
                                              int& cellID)
{
    TiXmlElement* list = userList(type);
    for (TiXmlElement* item = list ? list->FirstChildElement("Item") : nullptr; item;
         item = item->NextSiblingElement("Item"))
        if (intAttribute(item, "default") == 1) {
            name = attribute(item, "name");
            path = attribute(item, "path");
            cellID = intAttribute(item, "cellID");
            return 1;
        }
    return 0;
}

int CMxMiscellany::SetDefaultIndependentTrade(int type, const std::string& name)
{
    TiXmlElement* list = userList(type);
    if (!list)
        return 0;
    // Every item is rewritten, which removes the mark from the previous default. A name that
    // matches nothing leaves the list without a default, and the result is still 1.
    for (TiXmlElement* item = list->FirstChildElement("Item"); item;
         item = item->NextSiblingElement("Item"))
        item->SetAttribute("default", sameIgnoringCase(attribute(item, "name"), name) ? 1 : 0);
    markModified();
    return 1;
}

int CMxMiscellany::GetIndependentTradeList(int type, std::vector<std::string>& names,
                                           std::vector<std::string>& paths,
                                           std::vector<unsigned>& cellIDs)
{
    TiXmlElement* list = userList(type);
    for (TiXmlElement* item = list ? list->FirstChildElement("Item") : nullptr; item;
         item = item->NextSiblingElement("Item")) {
        // Missing attributes are pushed as an empty text or 0, so the same index in the three
        // lists refers to the same item. Like GetLeadCodes, this appends and counts earlier
        // entries too.
        names.push_back(attribute(item, "name"));
        paths.push_back(attribute(item, "path"));
        cellIDs.push_back(static_cast<unsigned>(intAttribute(item, "cellID")));
    }
    return static_cast<int>(names.size());
}

int CMxMiscellany::SetIndependentTradeList(int type, std::vector<std::string> names,
                                           std::vector<std::string> paths,
                                           std::vector<unsigned> cellIDs)
{
    CConfigBase* storage = Storage();
    TiXmlNode* list =
        storage ? storage->EnsureUserNode(kLists, "type", std::to_string(type)) : nullptr;
    if (!list)
        return 0;
    // Removes the old items but keeps the list element with its type attribute, by which
    // userList() finds it later.
    list->Clear();
    // Parallel lists: only as many items as every list has (nothing is read past one).
    const size_t count = std::min({names.size(), paths.size(), cellIDs.size()});
    for (size_t i = 0; i < count; ++i) {
        TiXmlElement item("Item");
        item.SetAttribute("name", names[i].c_str());
        item.SetAttribute("path", paths[i].c_str());
        // An id above the int range is written as a negative number and comes back unchanged:
        // 4294967295 is stored as -1, and GetIndependentTradeList casts it back.
        item.SetAttribute("cellID", static_cast<int>(cellIDs[i]));
        // A new list starts without a default, so SetDefaultIndependentTrade has to be called
        // after this method, not before.
        item.SetAttribute("default", 0);
        list->InsertEndChild(item);
    }
    markModified();
    return 1;
}

// Changes the first item of that name, ignoring case, and returns 0 when there is none; it adds no
// item.
int CMxMiscellany::SetIndependentTradePath(int type, const std::string& name,
                                           const std::string& path)
{
    TiXmlElement* list = userList(type);
    for (TiXmlElement* item = list ? list->FirstChildElement("Item") : nullptr; item;
         item = item->NextSiblingElement("Item"))
        if (sameIgnoringCase(attribute(item, "name"), name)) {
            item->SetAttribute("path", path.c_str());
            markModified();
            return 1;
        }
    return 0;
}

std::string CMxMiscellany::GetClickHideButtonStatus(const std::string& name)
{
    CConfigBase* storage = Storage();
    return storage ? storage->GetString("//ClickHideButtons//" + name, "status", "", "", "",
                                        LAYER_ALL)
                   : std::string();
}

void CMxMiscellany::SetClickHideButtonStatus(const std::string& name, const std::string& status)
{
    CConfigBase* storage = Storage();
    if (!storage)
        return;
    // The button's name is itself an element name in the path. When SetString reports failure, the
    // elements are built here and added below the root of the user document.
    if (!storage->SetString("//ClickHideButtons//" + name, "status", status, "", "")) {
        TiXmlNode* root = storage->GetBaseNode(LAYER_USER);
        if (root) {
            TiXmlElement buttons("ClickHideButtons");
            TiXmlElement button(name.c_str());
            button.SetAttribute("status", status.c_str());
            buttons.InsertEndChild(button);
            root->InsertEndChild(buttons);
        }
    }
    markModified();
    storage->Save("");
}

} // namespace prefstore
