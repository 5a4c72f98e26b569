/*
 * Answers and stores the system settings on top of a layered XML storage, either the shared one of
 * the process or one handed to the section. Single values pass through rawInt, isOne, text and
 * setInt; hot keys, alerts and the welcome state are written straight into nodes of the user
 * layer, after which markUserModified flags that document. Hot keys, alerts and import sources are
 * read on first use and kept, and their Get methods hand out raw pointers into these caches.
 * Without a storage the single values fall back to their defaults.
 */
#include "CMxQuoteSys.h"

#include "../PrefstoreLog.h"
#include "PrefstoreApp.h"
#include "common/StringOperator.h"
#include "config/IMxCommunication.h"
#include "config/IMxInterfaceMng.h"
#include "config/IUrlMng.h"
#include "storage/SharedStorages.h"
#include "util/TextUtil.h"

#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>

using prefstore::StorageId;

namespace {

// Given as the default where a missing setting must be told apart from a stored number. The Is
// methods compare with 1, so for them it simply counts as off.
constexpr int kUnset = INT_MAX;
constexpr const char* kSysHotKeyPath = "//ViDevore/SysHotKey";
constexpr const char* kGlobalHotKeyPath = "//ViDevore/GlobalHotKey";
constexpr const char* kAlterItemPath = "//Miscellany/AlterItem";
constexpr const char* kAlterResultPath = "//Miscellany/AlterResult";

// Read once per process: whether message boxes are hooked (-1 until read).
int g_messageBoxHook = -1;

// A missing attribute and one that is not a number both give 0; callers cannot tell these from a
// stored 0.
int intAttribute(const TiXmlElement* element, const char* name)
{
    const char* value = element->Attribute(name);
    return value ? std::atoi(value) : 0;
}

std::string textAttribute(const TiXmlElement* element, const char* name)
{
    const char* value = element->Attribute(name);
    return value ? std::string(value) : std::string();
}

// Appends to out, and takes a null list as an empty one, so a layer without hot keys needs no
// special case.
void readKeys(TiXmlNode* list, std::vector<std::unique_ptr<KeyValue>>& out)
{
    if (!list)
        return;
    for (TiXmlElement* item = list->FirstChildElement("Item"); item;
         item = item->NextSiblingElement("Item")) {
        auto key = std::make_unique<KeyValue>();
        key->id = intAttribute(item, "id");
        key->code = intAttribute(item, "code");
        key->syscode = intAttribute(item, "syscode");
        key->wParam = intAttribute(item, "wParam");
        key->lParam = intAttribute(item, "lParam");
        out.push_back(std::move(key));
    }
}

void removeChildren(TiXmlNode* node)
{
    // RemoveChild also deletes the node, so the first child is asked for anew each time instead of
    // stepping on from a freed one.
    while (TiXmlNode* child = node->FirstChild())
        node->RemoveChild(child);
}

// A whole decimal number (blanks around it allowed), or false.
bool decimal(const std::string& piece, long long& value)
{
    // from_chars does not skip leading blanks, hence the trimming first.
    const std::string trimmed = CStringOperator::trimmed(piece);
    if (trimmed.empty())
        return false;
    const char* end = trimmed.data() + trimmed.size();
    auto [last, error] = std::from_chars(trimmed.data(), end, value);
    // Both tests are needed: "12x" converts without an error but stops at the x, and is turned
    // down because last is not the end.
    return error == std::errc() && last == end;
}

} // namespace

// Takes the URL section from the interface manager and works on the shared storage. If either is
// missing the object is still usable and answers defaults.
CMxQuoteSys::CMxQuoteSys()
{
    auto* manager = static_cast<IMxInterfaceMng*>(prefstore::serviceObject("QuoteConfig"));
    m_urls = manager ? manager->GetUrlMng() : nullptr;
    if (!m_urls)
        MXLOG_ERROR(prefstore::logger(),
                    "system settings: no URL section, every service address is empty");
    CConfigBase* storage = Storage();
    m_storageReady = storage && storage->IsInit();
}

// Takes ownership of the given storage; urls is only borrowed and may be null. A section built
// with a storage of its own does not consult the manager in hasServer.
CMxQuoteSys::CMxQuoteSys(std::unique_ptr<CConfigBase> storage, IUrlMng* urls)
    : m_ownStorage(std::move(storage)), m_urls(urls)
{
    m_storageReady = m_ownStorage && m_ownStorage->IsInit();
}

// The shared storage is released (and its overlay written) by the library at unload; the
// section only drops what it owns.
CMxQuoteSys::~CMxQuoteSys() = default;

// The shared storage is asked for on each call and not kept in a member, so no old pointer stays
// behind here when a reload replaces it. Callers must expect null.
CConfigBase* CMxQuoteSys::Storage()
{
    if (m_ownStorage)
        return m_ownStorage.get();
    return prefstore::sharedStorage(StorageId::System);
}

void CMxQuoteSys::Reload()
{
    // Stays false until the new storage has reported that it is initialised, so a failed reload
    // leaves the section marked as not ready.
    m_storageReady = false;
    CConfigBase* storage = nullptr;
    if (m_ownStorage) {
        // Ownership passes through Reload: release gives the old object away first, so reset has
        // nothing of its own to delete and just adopts the object that comes back.
        m_ownStorage.reset(
            CConfigBase::Reload(m_ownStorage.release(), CConfigBase::ReloadMode::Keeping));
        storage = m_ownStorage.get();
    } else {
        storage =
            prefstore::reloadSharedStorage(StorageId::System, CConfigBase::ReloadMode::Keeping);
    }
    if (m_urls)
        m_urls->UseBackupBase();
    m_storageReady = storage && storage->IsInit();
}

// Three sources in order: the probe if one is set, then the communication section, but only when
// working on the shared storage, and at last 0 for every kind.
int CMxQuoteSys::hasServer(int kind)
{
    if (m_serverProbe)
        return m_serverProbe(kind) ? 1 : 0;
    // The process's own section asks the communication section of the manager.
    if (!m_ownStorage) {
        auto* manager = static_cast<IMxInterfaceMng*>(prefstore::serviceObject("QuoteConfig"));
        if (IMxCommunication* servers = manager ? manager->GetCommunication() : nullptr)
            return servers->HasServerConfig(kind) ? 1 : 0;
    }
    // Logged once per object, as this question may be asked many times.
    if (!m_reportedNoProbe) {
        m_reportedNoProbe = true;
        MXLOG_INFO(prefstore::logger(),
                   "system settings: no communication section, every server kind answers 0");
    }
    return 0;
}

// The base of the number getters; no storage counts the same as a missing setting.
int CMxQuoteSys::rawInt(const char* path, const char* name, int defaultValue)
{
    CConfigBase* storage = Storage();
    return storage ? storage->GetInt(path, name, defaultValue) : defaultValue;
}

// Only the exact value 1 counts as on. A stored 2 gives 0, and so does kUnset as the default, so
// passing kUnset or 0 has the same effect here.
int CMxQuoteSys::isOne(const char* path, const char* name, int defaultValue)
{
    return rawInt(path, name, defaultValue) == 1 ? 1 : 0;
}

int CMxQuoteSys::setInt(const char* path, const char* name, int value)
{
    CConfigBase* storage = Storage();
    return storage ? storage->SetInt(path, name, value, "", "") : 0;
}

// Empty means a missing storage, a missing setting or an empty value alike.
std::string CMxQuoteSys::text(const char* path, const char* name)
{
    CConfigBase* storage = Storage();
    return storage ? storage->GetString(path, name, "") : std::string();
}

// Null covers a missing storage, a path not found in the layer and a node that is not an element,
// so callers need one test.
TiXmlElement* CMxQuoteSys::element(const char* path, int layer)
{
    CConfigBase* storage = Storage();
    TiXmlNode* node = storage ? storage->FindNode(path, layer) : nullptr;
    return node ? node->ToElement() : nullptr;
}

// Has to follow each direct change of nodes in the user layer, because such edits go to the XML
// tree without passing through the storage's SetInt. Does nothing when there is no user document.
void CMxQuoteSys::markUserModified()
{
    CConfigBase* storage = Storage();
    if (CMyXmlDocument* user = storage ? storage->GetDocument(LAYER_USER) : nullptr)
        user->SetModified(1);
}

// Switches and numbers.

int CMxQuoteSys::IsImprovedAlgorithm()
{
    return isOne("//ViDevore/SupportImprovedAlgorithm", "value", 0);
}
// Answers the raw number, which is INT_MAX when the setting is missing; callers have to allow for
// that. The other getters with kUnset and no comparison behave alike.
int CMxQuoteSys::GetWelcomeRequired()
{
    return rawInt("//ViDevore/WelcomeRequired", "value", kUnset);
}
int CMxQuoteSys::GetSupportInsideWebBrowser()
{
    return rawInt("//ViDevore/SupportInsideWebrowser", "value", kUnset);
}
int CMxQuoteSys::GetLevel2LoginType()
{
    return rawInt("//ViDevore/Level2LoginType", "value", kUnset);
}
int CMxQuoteSys::IsExitNotify()
{
    return isOne("//ViDevore/ExitNotify", "value", kUnset);
}
int CMxQuoteSys::SetExitNotify(int value)
{
    return setInt("//ViDevore/ExitNotify", "value", value);
}
// Shares the read with GetSellBuyQuickly and reduces it to 0 or 1, so INT_MAX for a missing
// setting becomes 0.
int CMxQuoteSys::IsSellBuyQuickly()
{
    return GetSellBuyQuickly() == 1 ? 1 : 0;
}
int CMxQuoteSys::SetSellBuyQuickly(int value)
{
    return setInt("//ViDevore/SupportSellBuyQuickly", "value", value);
}
int CMxQuoteSys::IsSupportTrade()
{
    return isOne("//ViDevore/SupportTrade", "value", kUnset);
}
int CMxQuoteSys::SetSupportTrade(int value)
{
    return setInt("//ViDevore/SupportTrade", "value", value);
}
int CMxQuoteSys::IsFutureSettlementPrice()
{
    return isOne("//ViDevore/IsJieSuanJia", "isFuturejsj", kUnset);
}
int CMxQuoteSys::GetVersion()
{
    // Zero marks "not read yet". A missing version is kept as kUnset and not looked up again,
    // whereas a stored 0 is read anew on every call.
    if (m_version == 0)
        m_version = rawInt("//ViDevore/version_config", "version", kUnset);
    return m_version;
}
int CMxQuoteSys::GetExitAppType()
{
    return rawInt("//ViDevore/ExitAppType", "value", kUnset);
}
int CMxQuoteSys::IsTradeInterfaceMode()
{
    return isOne("//ViDevore/Trade20", "IsUseInterfaceMode", kUnset);
}
int CMxQuoteSys::IsDisplayRightInfoTree()
{
    return isOne("//ViDevore/DisplayRightInfoTree", "value", kUnset);
}
void CMxQuoteSys::SetDisplayRightInfoTree(int value)
{
    setInt("//ViDevore/DisplayRightInfoTree", "value", value);
}
int CMxQuoteSys::IsSilentUploadDump()
{
    return isOne("//ViDevore/SilentUpLoadDump", "value", kUnset);
}
void CMxQuoteSys::SetSilentUploadDump(int value)
{
    setInt("//ViDevore/SilentUpLoadDump", "value", value);
}
int CMxQuoteSys::GetQuoteDefaultPage()
{
    return rawInt("//ViDevore/QuoteDefaultPage", "value", 0);
}
int CMxQuoteSys::SetQuoteDefaultPage(int value)
{
    return setInt("//ViDevore/QuoteDefaultPage", "value", value);
}
// The three bars default to 1, so they count as shown until a document says otherwise.
int CMxQuoteSys::GetToolBarShow()
{
    return rawInt("//ViDevore/ToolBar", "isshow", 1);
}
int CMxQuoteSys::GetAutoToolBarShow()
{
    return rawInt("//ViDevore/AutoToolBar", "isshow", 1);
}
int CMxQuoteSys::GetStatusBarShow()
{
    return rawInt("//ViDevore/StatusBar", "isshow", 1);
}
int CMxQuoteSys::SetToolBarShow(int value)
{
    return setInt("//ViDevore/ToolBar", "isshow", value);
}
int CMxQuoteSys::SetAutoToolBarShow(int value)
{
    return setInt("//ViDevore/AutoToolBar", "isshow", value);
}
int CMxQuoteSys::SetStatusBarShow(int value)
{
    return setInt("//ViDevore/StatusBar", "isshow", value);
}
// The answer is kept for the whole process, not per object: the first section to read it decides
// for later ones. Any positive number counts as hooked.
int CMxQuoteSys::IsMessageBoxHook()
{
    if (g_messageBoxHook == -1)
        g_messageBoxHook = rawInt("//ViDevore/hook_flag", "msgbox", 0);
    return g_messageBoxHook > 0 ? 1 : 0;
}
int CMxQuoteSys::IsDownloadCheckOpening()
{
    return isOne("//ViDevore/DownloadData", "check_opening", 0);
}
int CMxQuoteSys::GetSellBuyQuickly()
{
    return rawInt("//ViDevore/SupportSellBuyQuickly", "value", kUnset);
}
int CMxQuoteSys::GetQuoteReportStyle()
{
    return rawInt("//ViDevore/QuoteReportStyle", "value", kUnset);
}
int CMxQuoteSys::IsOpenClient()
{
    return isOne("//ViDevore/OpenClient", "value", 0);
}
int CMxQuoteSys::GetUpdateMode()
{
    return rawInt("//ViDevore/Update", "mode", 0);
}
int CMxQuoteSys::GetQuoteReportAutoPush()
{
    return rawInt("//ViDevore/QuoteReportAutoPush", "autopush", 0);
}
int CMxQuoteSys::GetQuoteReportAutoPushCount()
{
    return rawInt("//ViDevore/QuoteReportAutoPush", "value", 0);
}
int CMxQuoteSys::IsDownloadInfoData()
{
    return isOne("//ViDevore/IsDownLoadInfoData", "value", 0);
}
int CMxQuoteSys::IsInitMarketFilter()
{
    // Unlike most switches this one defaults to 1, so a missing setting means on.
    return isOne("//ViDevore/InitMarketFilter", "value", 1);
}
int CMxQuoteSys::IsWebkitEnable()
{
    return isOne("//ViDevore/IsWebkitEnable", "value", 0);
}
int CMxQuoteSys::GetBrowserMode()
{
    return rawInt("//ViDevore/BrowserMode", "value", 0);
}
int CMxQuoteSys::IsProfitMonitor()
{
    return isOne("//ViDevore/IsProfitMonitor", "value", 0);
}
int CMxQuoteSys::IsWeakPasswordCheck()
{
    return isOne("//ViDevore/IsWeakPasswordCheck", "value", 0);
}

// Texts.

std::string CMxQuoteSys::GetProgramPath()
{
    return text("//ViDevore/Program", "path");
}
std::string CMxQuoteSys::GetAssistantAddress()
{
    return text("//ViDevore/QuorvinAssistant", "value");
}
// Kept once a non-empty name is found; while the name is empty the storage is asked again on each
// call. GetTradeName follows the same rule.
std::string CMxQuoteSys::GetLoginObjectName()
{
    if (m_loginObjectName.empty())
        m_loginObjectName = text("//ViDevore/version_config", "login_name");
    return m_loginObjectName;
}
std::string CMxQuoteSys::GetTradeName()
{
    if (m_tradeName.empty())
        m_tradeName = text("//ViDevore/version_config", "trade_name");
    return m_tradeName;
}
std::string CMxQuoteSys::GetHelpFile()
{
    return text("//ViDevore/HelpFile", "value");
}
std::string CMxQuoteSys::GetQuoteSourceDescription()
{
    // The document writes line breaks as the four characters \r\n.
    return CStringOperator::replaceAll(text("//ViDevore/QuoteSourceDescription", "name"), "\\r\\n",
                                       "\r\n");
}
std::string CMxQuoteSys::GetWeakPasswordExpression()
{
    return text("//ViDevore/WeakPasswordCheckExpression", "value");
}
// The first menu page is fixed by the program; the document's "DefaultMenuID" is not read.
std::string CMxQuoteSys::GetHomePageMenuId()
{
    return "kwohomePage3";
}
std::string CMxQuoteSys::GetHttpRequestUrl()
{
    return text("//ViDevore/HttpRequest", "url");
}

// Shared by the three GetWebUI methods. The result says only whether the text is non-empty, not
// whether it fitted: with 12 characters and a size of 8, the first 8 are copied and the answer is
// 1. A null buffer merely asks whether there is a value.
int CMxQuoteSys::webUiText(const char* name, char* buffer, unsigned size, const char* defaultValue)
{
    CConfigBase* storage = Storage();
    // A null default becomes an empty text, as a std::string cannot be made from null.
    const std::string fallback = defaultValue ? defaultValue : "";
    const std::string value =
        storage ? storage->GetString("//WebUIConfig", name, fallback) : fallback;
    // No terminating zero: the caller hands in a zero-filled buffer.
    if (buffer)
        std::memcpy(buffer, value.data(), std::min<size_t>(value.size(), size));
    return value.empty() ? 0 : 1;
}
int CMxQuoteSys::GetWebUIFolder(char* buffer, unsigned size, const char* defaultValue)
{
    return webUiText("resource_ui_folder", buffer, size, defaultValue);
}
int CMxQuoteSys::GetWebUIZipFile(char* buffer, unsigned size, const char* defaultValue)
{
    return webUiText("local_ui_zip_file", buffer, size, defaultValue);
}
int CMxQuoteSys::GetWebUIModule(char* buffer, unsigned size, const char* defaultValue)
{
    return webUiText("resource_dll_name", buffer, size, defaultValue);
}

// In contrast to webUiText a value that does not fit is refused, not cut, and the buffer is then
// left untouched. The terminating zero counts: a value of 5 characters needs a size of 6. An empty
// value succeeds and writes just the zero.
bool CMxQuoteSys::GetInitFilterMarkets(char* buffer, unsigned size)
{
    if (!buffer || size == 0)
        return false;
    const std::string value = text("//ViDevore/InitMarketFilter", "filter_market");
    if (size < value.size() + 1)
        return false;
    std::memcpy(buffer, value.c_str(), value.size() + 1);
    return true;
}

// Welcome page.

int CMxQuoteSys::GetWelcome(int* notShow, int* notShowToday, int* fileCrc, int* date)
{
    // Looks through all layers, so defaults can answer before the user has a node of their own. If
    // none is found the outputs stay as they were.
    TiXmlElement* welcome = element("//ViDevore/Welcome", LAYER_ALL);
    if (!welcome)
        return -1;
    // Each output is optional; a caller passes null for what it does not need.
    if (notShow)
        *notShow = intAttribute(welcome, "NotShow");
    if (notShowToday)
        *notShowToday = intAttribute(welcome, "NotShowToday");
    if (fileCrc)
        *fileCrc = intAttribute(welcome, "FileCRC");
    if (date)
        *date = intAttribute(welcome, "Date");
    return 0;
}

// Writes to the user layer, creating the node when needed. NotShow is not among the arguments and
// is left as it stands. Answers 0 when stored and -1 otherwise.
int CMxQuoteSys::SetWelcome(int notShowToday, int fileCrc, int date)
{
    CConfigBase* storage = Storage();
    TiXmlNode* node = storage ? storage->EnsureUserNode("//ViDevore/Welcome", "", "") : nullptr;
    TiXmlElement* welcome = node ? node->ToElement() : nullptr;
    if (!welcome)
        return -1;
    welcome->SetAttribute("NotShowToday", notShowToday);
    welcome->SetAttribute("FileCRC", fileCrc);
    welcome->SetAttribute("Date", date);
    markUserModified();
    return 0;
}

// The result runs the other way from GetWelcome: 1 means found and 0 means missing. With a null
// size it only tests for presence.
int CMxQuoteSys::GetWelcomeSize(int size[2])
{
    TiXmlElement* welcome = element("//ViDevore/WelcomeSize", LAYER_ALL);
    if (!welcome)
        return 0;
    if (size) {
        size[0] = intAttribute(welcome, "width");
        size[1] = intAttribute(welcome, "height");
    }
    return 1;
}

// Hot keys: the user's keys first, then the defaults of the functions the user did not set.

int CMxQuoteSys::hotKeys(const char* path, KeyList& cache, std::vector<KeyValue*>& out)
{
    // An empty cache means "not read yet", so a list that turns out empty is looked up again on
    // the next call.
    if (cache.empty()) {
        CConfigBase* storage = Storage();
        if (storage) {
            KeyList user;
            KeyList defaults;
            readKeys(storage->FindNode(path, LAYER_USER), user);
            TiXmlNode* list = storage->FindNode(path, LAYER_DEFAULT_FILE);
            // The default file's list replaces the built-in one as a whole; the two are not
            // merged.
            readKeys(list ? list : storage->FindNode(path, LAYER_BUILTIN), defaults);
            for (const auto& key : user) {
                // A user key displaces the default of the same id. With user key 2 and defaults 1,
                // 2 and 3 the cache becomes 2, 1, 3.
                for (auto it = defaults.begin(); it != defaults.end(); ++it) {
                    if ((*it)->id == key->id) {
                        defaults.erase(it);
                        // Leaving at once is required, since erase has made the iterator invalid.
                        break;
                    }
                }
            }
            cache = std::move(user);
            for (auto& key : defaults)
                cache.push_back(std::move(key));
        }
    }
    // The caller's vector is refilled with pointers that the cache owns; they must not be deleted,
    // and end with the section at the latest.
    out.clear();
    for (const auto& key : cache)
        out.push_back(key.get());
    return static_cast<int>(out.size());
}

// Changes the key of a known function only: an id that is neither among the user's keys nor the
// defaults gives -1 and nothing is written.
int CMxQuoteSys::setHotKey(const char* path, KeyList& cache, const KeyValue* key)
{
    if (!key)
        return -1;
    std::vector<KeyValue*> keys;
    // Fills the cache if this is the first use, so that the id can be checked against user keys
    // and defaults together.
    hotKeys(path, cache, keys);
    KeyValue* cached = nullptr;
    for (KeyValue* item : keys) {
        if (item->id == key->id) {
            cached = item;
            break;
        }
    }
    if (!cached)
        return -1;
    // Updated in place instead of being replaced, so pointers handed out earlier stay valid and
    // show the new combination.
    cached->code = key->code;
    cached->syscode = key->syscode;
    cached->wParam = key->wParam;
    cached->lParam = key->lParam;

    CConfigBase* storage = Storage();
    const std::string itemPath = std::string(path) + "/Item";
    // Searches the user layer alone. A key that so far came from the defaults is not found there
    // and gets an item of its own, and the default documents stay unchanged.
    TiXmlNode* node = storage->FindNodeByInt(itemPath, "id", key->id, LAYER_USER);
    TiXmlElement* item = node ? node->ToElement() : nullptr;
    if (!item) {
        TiXmlNode* list = storage->EnsureUserNode(path, "", "");
        if (!list)
            return -1;
        // LinkEndChild takes ownership of the new element and returns the linked node, so there is
        // nothing to delete here.
        item = list->LinkEndChild(new TiXmlElement("Item"))->ToElement();
    }
    item->SetAttribute("id", key->id);
    item->SetAttribute("code", key->code);
    item->SetAttribute("syscode", key->syscode);
    item->SetAttribute("lParam", 0);
    item->SetAttribute("wParam", key->wParam);
    markUserModified();
    return 0;
}

int CMxQuoteSys::GetSysHotKeys(std::vector<KeyValue*>& out)
{
    return hotKeys(kSysHotKeyPath, m_sysHotKeys, out);
}
int CMxQuoteSys::GetGlobalHotKeys(std::vector<KeyValue*>& out)
{
    return hotKeys(kGlobalHotKeyPath, m_globalHotKeys, out);
}
int CMxQuoteSys::SetSysHotKey(const KeyValue* key)
{
    return setHotKey(kSysHotKeyPath, m_sysHotKeys, key);
}
int CMxQuoteSys::SetGlobalHotKey(const KeyValue* key)
{
    return setHotKey(kGlobalHotKeyPath, m_globalHotKeys, key);
}

// Alerts, kept in the user overlay only.

int CMxQuoteSys::GetAlterItems(std::vector<CAlterItem*>& out)
{
    // As with the hot keys, an empty cache leads to a fresh read, which costs little when the user
    // has no alerts.
    if (m_alterItems.empty()) {
        if (TiXmlElement* list = element(kAlterItemPath, LAYER_USER)) {
            for (TiXmlElement* node = list->FirstChildElement("Item"); node;
                 node = node->NextSiblingElement("Item")) {
                auto item = std::make_unique<CAlterItem>();
                item->name = textAttribute(node, "name");
                item->category = intAttribute(node, "category");
                item->exchange = intAttribute(node, "exchange");
                item->code = textAttribute(node, "code");
                item->status = intAttribute(node, "status");
                item->sound = intAttribute(node, "sound");
                item->soundPath = textAttribute(node, "soundPath");
                item->tip = intAttribute(node, "tip");
                for (TiXmlElement* condition = node->FirstChildElement("Condition"); condition;
                     condition = condition->NextSiblingElement("Condition"))
                    item->conditions.push_back(textAttribute(condition, "value"));
                m_alterItems.push_back(std::move(item));
            }
        }
    }
    // The pointers belong to m_alterItems and become invalid with the next SetAlterItems; callers
    // have to fetch the list again after storing.
    out.clear();
    for (const auto& item : m_alterItems)
        out.push_back(item.get());
    return static_cast<int>(out.size());
}

// Replaces the whole list, in memory and in the user layer. Answers 1 when it was written to the
// document and 0 when it is held in memory only.
int CMxQuoteSys::SetAlterItems(const std::vector<CAlterItem*>& items)
{
    // The new list is built before the old one goes: callers pass back the items they got.
    std::vector<std::unique_ptr<CAlterItem>> fresh;
    // A null entry still gets a slot, so that fresh[i] goes with items[i] in the loop below; the
    // loop then leaves it out of the document.
    for (const CAlterItem* entry : items)
        fresh.push_back(entry ? std::make_unique<CAlterItem>(*entry)
                              : std::make_unique<CAlterItem>());
    CConfigBase* storage = Storage();
    TiXmlNode* list = storage ? storage->FindNode(kAlterItemPath, LAYER_USER) : nullptr;
    if (!list && storage)
        list = storage->EnsureUserNode(kAlterItemPath, "", "");
    if (!list) {
        MXLOG_ERROR(prefstore::logger(),
                    "system settings: %s is in no layer of %s, the alert "
                    "list is not stored",
                    kAlterItemPath, storage ? storage->UserFilePath().c_str() : "");
        // The alerts still take effect for this run, although they could not be put into the
        // document.
        m_alterItems = std::move(fresh);
        return 0;
    }
    // The old nodes go before the new ones are linked; otherwise each call would append a second
    // copy of the list.
    removeChildren(list);
    for (size_t i = 0; i < items.size(); ++i) {
        if (!items[i])
            continue;
        const CAlterItem& item = *fresh[i];
        auto* node = new TiXmlElement("Item");
        node->SetAttribute("name", item.name.c_str());
        node->SetAttribute("category", item.category);
        node->SetAttribute("exchange", item.exchange);
        node->SetAttribute("code", item.code.c_str());
        node->SetAttribute("status", item.status);
        node->SetAttribute("sound", item.sound);
        node->SetAttribute("soundPath", item.soundPath.c_str());
        node->SetAttribute("tip", item.tip);
        for (const std::string& condition : item.conditions) {
            auto* child = new TiXmlElement("Condition");
            child->SetAttribute("value", condition.c_str());
            // From here the parent node owns the child, and removeChildren frees both later.
            node->LinkEndChild(child);
        }
        list->LinkEndChild(node);
    }
    // This destroys the previous items, possibly the very ones items points to, so the argument
    // must not be followed after this line.
    m_alterItems = std::move(fresh);
    markUserModified();
    return 1;
}

int CMxQuoteSys::GetAlterResults(std::vector<std::string>& out)
{
    if (m_alterResults.empty()) {
        if (TiXmlElement* list = element(kAlterResultPath, LAYER_USER))
            for (TiXmlElement* node = list->FirstChildElement("Item"); node;
                 node = node->NextSiblingElement("Item"))
                m_alterResults.push_back(textAttribute(node, "value"));
    }
    // A copy of the texts, so unlike the alert items the result does not depend on later calls.
    out = m_alterResults;
    return static_cast<int>(out.size());
}

int CMxQuoteSys::SetAlterResults(const std::vector<std::string>& values)
{
    std::vector<std::string> fresh = values; // values may be the cache itself
    CConfigBase* storage = Storage();
    TiXmlNode* list = storage ? storage->FindNode(kAlterResultPath, LAYER_USER) : nullptr;
    if (!list && storage)
        list = storage->EnsureUserNode(kAlterResultPath, "", "");
    // Done before the test for the list, so the results are remembered even when they cannot be
    // stored.
    m_alterResults = std::move(fresh);
    if (!list) {
        MXLOG_ERROR(prefstore::logger(),
                    "system settings: %s is in no layer of %s, the alert "
                    "results are not stored",
                    kAlterResultPath, storage ? storage->UserFilePath().c_str() : "");
        return 0;
    }
    removeChildren(list);
    for (const std::string& value : m_alterResults) {
        auto* node = new TiXmlElement("Item");
        node->SetAttribute("value", value.c_str());
        list->LinkEndChild(node);
    }
    markUserModified();
    return 1;
}

// Watch-list import sources: the defaults only (built-in, then the default file).

int CMxQuoteSys::GetSelfStockImportItems(std::vector<CSelfStockImportItem*>& out)
{
    if (m_importItems.empty()) {
        // Both layers add up here: built-in entries come first, then those of the default file,
        // and equal ids are not merged. The user layer is not consulted.
        for (int layer : {LAYER_BUILTIN, LAYER_DEFAULT_FILE}) {
            TiXmlElement* list = element("//SelfStockImport", layer);
            if (!list)
                continue;
            for (TiXmlElement* node = list->FirstChildElement("Item"); node;
                 node = node->NextSiblingElement("Item")) {
                auto item = std::make_unique<CSelfStockImportItem>();
                item->id = intAttribute(node, "id");
                item->key = textAttribute(node, "key");
                item->program_name = textAttribute(node, "program_name");
                m_importItems.push_back(std::move(item));
            }
        }
    }
    out.clear();
    for (const auto& item : m_importItems)
        out.push_back(item.get());
    return static_cast<int>(out.size());
}

// Markets without pushed quotes: compared by market class (bits 12 to 15).

int CMxQuoteSys::IsAutoPushSupported(int marketType)
{
    // A flag of its own instead of a test for an empty vector, because having no such market is a
    // valid answer and need not be parsed again.
    if (!m_pushMarketsLoaded) {
        std::vector<std::string> pieces;
        SplitTextToArray(text("//ViDevore/UnsupportAutopushMarket", "value"), ",", pieces);
        // The numbers are read as decimal, so the class 0x1000 has to be written as 4096, or as
        // another number with the same top four bits.
        for (const std::string& piece : pieces)
            m_marketsWithoutPush.push_back(static_cast<unsigned short>(std::atoi(piece.c_str())));
        m_pushMarketsLoaded = true;
    }
    for (unsigned short market : m_marketsWithoutPush)
        if ((market & 0xF000) == (marketType & 0xF000))
            return 0;
    return 1;
}

// Daily reconnect times.

std::vector<int> CMxQuoteSys::ParseReconnectTimes(const std::string& value)
{
    std::vector<int> times;
    for (const std::string& piece : CStringOperator::slice(value, ",")) {
        const std::vector<std::string> parts = CStringOperator::slice(piece, ":");
        // A malformed piece is dropped by itself, and the other times in the list still count.
        if (parts.size() != 3)
            continue;
        long long h = 0, m = 0, s = 0;
        if (!decimal(parts[0], h) || !decimal(parts[1], m) || !decimal(parts[2], s))
            continue;
        if (h < 0 || m < 0 || s < 0 || h > 99 || m > 99 || s > 99)
            continue; // keeps the HHMMSSmmm number inside an int
        // The digits line up as HHMMSSmmm with zero milliseconds: "9:30:15" gives 90000000 +
        // 3000000 + 15000 = 93015000. The largest accepted input, 99:99:99, gives 999999000.
        times.push_back(static_cast<int>(h * 10000000 + m * 100000 + s * 1000));
    }
    // The result is never empty: with no usable time it holds 9:02:00, written as 90200000.
    if (times.empty())
        times.push_back(90200000);
    return times;
}

// Parsed anew on each call, so a changed setting shows at once.
std::vector<int> CMxQuoteSys::GetReconnectTimes()
{
    return ParseReconnectTimes(text("//ViDevore/ReconnectDaily", "value"));
}
