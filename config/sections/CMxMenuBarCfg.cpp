#include "sections/CMxMenuBarCfg.h"

#include "PrefstoreApp.h"
#include "config/IMxInterfaceMng.h"
#include "machine/MachineUid.h"
#include "platform/winuser.h"
#include "storage/SharedStorages.h"
#include "util/TextUtil.h"
#include "userkeep/ActivityMgr.h"
#include "userkeep/LoginAccount.h"

#include <algorithm>
#include <mutex>
#include <cstdlib>
#include <strings.h>

namespace prefstore {

namespace {

std::string attribute(TiXmlElement* element, const char* name)
{
    const char* value = element->Attribute(name);
    return value ? value : "";
}

void setButton(CMenuTopButton& button, int id, const std::string& stem)
{
    button.id = id;
    button.visible = 1;
    button.img = "top_btn_" + stem + "_normal.png";
    button.imgOver = "top_btn_" + stem + "_over.png";
    button.imgDown = "top_btn_" + stem + "_down.png";
}

bool hasItemChildren(TiXmlElement* element)
{
    return element->FirstChildElement("Item") != nullptr;
}

// The account library's answers: the contest page of its activity manager (slot 2, activity
// 1) and the login account's texts by name (slot 15).
MenuBarAccountTexts accountLibraryTexts()
{
    return {[] { return IActivityMgr::instance()->GetActivityUrl(1); },
            [](const std::string& name) { return ILoginAccount::instance()->GetAccountText(name); }};
}

std::mutex g_accountLock;
MenuBarAccountTexts g_accountTexts = accountLibraryTexts();

std::string contestPage()
{
    std::lock_guard<std::mutex> guard(g_accountLock);
    return g_accountTexts.contestPage ? g_accountTexts.contestPage() : std::string();
}

std::string separatorCaption(const std::string& name)
{
    std::lock_guard<std::mutex> guard(g_accountLock);
    return g_accountTexts.separatorCaption ? g_accountTexts.separatorCaption(name) : std::string();
}

} // namespace

void CMxMenuBarCfg::UseAccountLibraryTexts() { SetAccountTexts(accountLibraryTexts()); }

void CMxMenuBarCfg::SetAccountTexts(MenuBarAccountTexts texts)
{
    std::lock_guard<std::mutex> guard(g_accountLock);
    g_accountTexts = std::move(texts);
}

CMxMenuBarCfg::CMxMenuBarCfg() : m_storage(sharedStorage(StorageId::MenuBar))
{
    start();
}

CMxMenuBarCfg::CMxMenuBarCfg(CConfigBase* storage, IUrlMng* urls) : m_storage(storage), m_urls(urls)
{
    start();
}

std::string CMxMenuBarCfg::webAddress(const std::string& text)
{
    if (text.find('{') == std::string::npos)
        return text;
    if (!m_urls)
        if (auto* manager = static_cast<IMxInterfaceMng*>(serviceObject("QuoteConfig")))
            m_urls = manager->GetUrlMng();
    return m_urls ? m_urls->ExpandWebUrl(text) : text;
}

void CMxMenuBarCfg::start()
{
    if (!m_storage || !m_storage->IsInit())
        return;
    for (int layer : {LAYER_BUILTIN, LAYER_DEFAULT_FILE, LAYER_USER})
        m_storage->SetBaseNodeByPath("root", "", "", layer);
    setButton(m_close, 1, "close");
    setButton(m_max, 2, "max");
    setButton(m_restore, 2, "restore");
    setButton(m_min, 3, "min");
    setButton(m_show, 4, "show");
    setButton(m_hide, 4, "hide");
    m_ready = 1;
}

CMxMenuBarCfg::~CMxMenuBarCfg()
{
    for (CMenuPopupInfo* info : m_menus) {
        for (auto& entry : info->items)
            delete entry.second;
        if (info->menu && IsMenu(info->menu))
            DestroyMenu(info->menu);
        delete info;
    }
    for (CMenuTopButton* button : m_buttons)
        delete button;
    for (CToolBarLogo* logo : m_logos)
        delete logo;
}

TiXmlNode* CMxMenuBarCfg::findInDefaults(const std::string& path)
{
    if (!m_ready)
        return nullptr;
    if (TiXmlNode* node = m_storage->FindNode(path, LAYER_DEFAULT_FILE))
        return node;
    return m_storage->FindNode(path, LAYER_BUILTIN);
}

void CMxMenuBarCfg::buildEntries(CMenuPopupInfo& info, HMENU popup, TiXmlElement* first)
{
    for (TiXmlElement* element = first; element; element = element->NextSiblingElement("Item")) {
        auto* item = new CMenuItem();
        item->id = ++m_lastId;
        item->caption = attribute(element, "caption");
        const std::string action = attribute(element, "action");
        const size_t dot = action.find('.');
        if (dot == std::string::npos) {
            item->command = action;
        } else {
            item->module = action.substr(0, dot);
            item->command = webAddress(action.substr(dot + 1));
        }
        item->extra = webAddress(attribute(element, "extra"));
        item->name = attribute(element, "name");
        item->grant = attribute(element, "grant");
        item->enabled = attribute(element, "enable") == "false" ? 0 : 1;
        item->checked = attribute(element, "check") == "true" ? 1 : 0;
        if (item->caption == "炒股大赛") {
            // The contest opens in the quote browser at the page the account's activities give.
            item->module = "openQuoteBrowser";
            item->command = contestPage();
        }
        delete info.items[static_cast<uint16_t>(item->id)]; // a wrapped counter replaces
        info.items[static_cast<uint16_t>(item->id)] = item;
        if (element->FirstChild()) {
            HMENU sub = CreatePopupMenu();
            AppendMenu(popup, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), item->caption.c_str());
            buildEntries(info, sub, element->FirstChildElement("Item"));
        } else if (item->caption == "separator") {
            AppendMenu(popup, MF_SEPARATOR, 0, nullptr);
        } else {
            UINT flags = MF_STRING;
            if (!item->enabled)
                flags |= MF_GRAYED;
            if (item->checked)
                flags |= MF_CHECKED;
            AppendMenu(popup, flags, item->id, item->caption.c_str());
        }
    }
}

int CMxMenuBarCfg::GetMainMenus(std::vector<CMenuPopupInfo*>* out)
{
    if (!out)
        return 0;
    if (!m_menusLoaded && m_ready) {
        m_menusLoaded = true;
        if (TiXmlNode* main = findInDefaults("//MainMenu")) {
            for (TiXmlElement* menu = main->FirstChildElement("Menu"); menu;
                 menu = menu->NextSiblingElement("Menu")) {
                auto* info = new CMenuPopupInfo();
                info->caption = attribute(menu, "caption");
                const size_t amp = info->caption.find('&');
                if (amp != std::string::npos && amp + 1 < info->caption.size())
                    info->accelerator = info->caption.substr(amp + 1, 1);
                else if (amp == std::string::npos && !info->caption.empty())
                    info->accelerator = info->caption.substr(0, 1);
                info->menu = CreatePopupMenu();
                buildEntries(*info, info->menu, menu->FirstChildElement("Item"));
                m_menus.push_back(info);
            }
        }
    }
    out->insert(out->end(), m_menus.begin(), m_menus.end());
    return static_cast<int>(out->size());
}

UINT CMxMenuBarCfg::DynamicEntryFlags(size_t index, bool enabled)
{
    UINT flags = MF_STRING;
    if (index % 25 == 0)
        flags |= kMenuBreak;
    if (!enabled)
        flags |= MF_GRAYED;
    return flags;
}

HMENU CMxMenuBarCfg::dynamicPopup(CMenuPopupInfo& info, const std::vector<CMenuItem*>* items)
{
    if (!items)
        return nullptr;
    HMENU popup = CreatePopupMenu();
    for (size_t i = 0; i < items->size(); ++i) {
        const CMenuItem* given = (*items)[i];
        if (!given)
            continue;
        auto* copy = new CMenuItem(*given);
        copy->id = ++m_lastId;
        delete info.items[static_cast<uint16_t>(copy->id)];
        info.items[static_cast<uint16_t>(copy->id)] = copy;
        AppendMenu(popup, DynamicEntryFlags(i, copy->enabled != 0), copy->id, copy->caption.c_str());
    }
    return popup;
}

void CMxMenuBarCfg::forgetPopupEntries(CMenuPopupInfo& info, HMENU popup)
{
    if (!popup)
        return;
    const int count = GetMenuItemCount(popup);
    for (int i = 0; i < count; ++i) {
        if (HMENU inner = GetSubMenu(popup, i)) {
            forgetPopupEntries(info, inner);
            continue;
        }
        const auto it = info.items.find(static_cast<uint16_t>(GetMenuItemID(popup, i)));
        if (it == info.items.end())
            continue;
        delete it->second;
        info.items.erase(it);
    }
}

namespace {
// Makes the entry at position of menu a pop-up with popup (or an empty pop-up entry); a pop-up
// the entry had is destroyed by the change.
void turnIntoPopup(HMENU menu, int position, HMENU popup)
{
    char caption[512] = {};
    GetMenuString(menu, static_cast<UINT>(position), caption, sizeof caption, MF_BYPOSITION);
    if (!popup)
        popup = CreatePopupMenu();
    ModifyMenu(menu, static_cast<UINT>(position), MF_BYPOSITION | MF_POPUP,
               reinterpret_cast<UINT_PTR>(popup), caption);
}
} // namespace

int CMxMenuBarCfg::SetMenuItems(CMenuPopupInfo** menu, int position,
                                const std::vector<CMenuItem*>* items)
{
    if (!menu || !*menu || !(*menu)->menu || position < 0 ||
        position >= GetMenuItemCount((*menu)->menu))
        return 0;
    forgetPopupEntries(**menu, GetSubMenu((*menu)->menu, position));
    turnIntoPopup((*menu)->menu, position, dynamicPopup(**menu, items));
    return 1;
}

int CMxMenuBarCfg::SetSubMenuItems(CMenuPopupInfo** menu, int position,
                                   const std::vector<CMenuItem*>* items, int subPosition)
{
    if (!menu || !*menu || !(*menu)->menu || position < 0 ||
        position >= GetMenuItemCount((*menu)->menu))
        return 0;
    HMENU sub = GetSubMenu((*menu)->menu, position);
    if (!sub || subPosition < 0 || subPosition >= GetMenuItemCount(sub))
        return 0;
    forgetPopupEntries(**menu, GetSubMenu(sub, subPosition));
    turnIntoPopup(sub, subPosition, items && !items->empty() ? dynamicPopup(**menu, items) : nullptr);
    return 1;
}

int CMxMenuBarCfg::RemoveMenuItems(CMenuPopupInfo** menu, const std::vector<unsigned>& ids)
{
    if (!menu || !*menu)
        return 0;
    CMenuPopupInfo* info = *menu;
    for (unsigned id : ids) {
        const auto it = info->items.find(static_cast<uint16_t>(id));
        if (it == info->items.end())
            continue;
        delete it->second;
        info->items.erase(it);
        if (info->menu)
            DeleteMenu(info->menu, id, MF_BYCOMMAND);
    }
    if (info->items.empty()) {
        m_menus.erase(std::remove(m_menus.begin(), m_menus.end(), info), m_menus.end());
        if (info->menu && IsMenu(info->menu))
            DestroyMenu(info->menu);
        delete info;
        *menu = nullptr;
    }
    return 1;
}

int CMxMenuBarCfg::GetMenuButtons(std::vector<CMenuTopButton*>* out)
{
    if (!out)
        return 0;
    if (!m_buttonsLoaded && m_ready) {
        m_buttonsLoaded = true;
        if (TiXmlNode* list = findInDefaults("//MenuButtons"))
            for (TiXmlElement* item = list->FirstChildElement("Item"); item;
                 item = item->NextSiblingElement("Item")) {
                auto* button = new CMenuTopButton();
                button->id = std::atoi(attribute(item, "id").c_str());
                button->visible = strcasecmp(attribute(item, "visible").c_str(), "false") == 0 ? 0 : 1;
                button->caption = attribute(item, "caption");
                button->img = attribute(item, "img");
                button->imgOver = attribute(item, "imgOver");
                button->imgDown = attribute(item, "imgDown");
                button->grant = attribute(item, "grant");
                button->param = webAddress(attribute(item, "param"));
                m_buttons.push_back(button);
            }
    }
    out->insert(out->end(), m_buttons.begin(), m_buttons.end());
    return static_cast<int>(out->size());
}

int CMxMenuBarCfg::RemoveMenuButton(CMenuTopButton** button)
{
    if (!button || !*button)
        return 0;
    const int32_t id = (*button)->id;
    const auto it = std::find_if(m_buttons.begin(), m_buttons.end(),
                                 [id](CMenuTopButton* b) { return b->id == id; });
    if (it == m_buttons.end())
        return 0;
    CMenuTopButton* listed = *it;
    m_buttons.erase(it);
    if (listed != *button)
        delete listed;
    delete *button;
    *button = nullptr;
    return 1;
}

CToolBarButton* CMxMenuBarCfg::makeButton(TiXmlElement* element, int group)
{
    auto* button = new CToolBarButton();
    const std::string style = attribute(element, "style");
    button->style = style == "dropdown"        ? CToolBarButton::DropDown
                    : style == "separator"     ? CToolBarButton::Separator
                    : style == "rolling_image" ? CToolBarButton::RollingImage
                                               : CToolBarButton::Button;
    button->id = attribute(element, "id");
    button->caption = attribute(element, "caption");
    button->action = attribute(element, "action");
    button->img = attribute(element, "img");
    button->imgOver = attribute(element, "imgOver");
    button->imgDown = attribute(element, "imgDown");
    button->imgDisable = attribute(element, "imgDisable");
    button->imgNewMsg = attribute(element, "imgNewMsg");
    button->imgOverNewMsg = attribute(element, "imgOverNewMsg");
    button->imgDownNewMsg = attribute(element, "imgDownNewMsg");
    button->imgDisableNewMsg = attribute(element, "imgDisableNewMsg");
    button->type = attribute(element, "type");
    button->option = attribute(element, "option");
    button->name = attribute(element, "name");
    button->module_id = attribute(element, "module_id");
    button->url = attribute(element, "url");
    if (button->url.find("[openid]") != std::string::npos) {
        const std::string uid = GetMachineUid();
        for (size_t at = 0; (at = button->url.find("[openid]", at)) != std::string::npos;
             at += uid.size())
            button->url.replace(at, 8, uid);
    }
    button->group = group;
    if (button->style == CToolBarButton::Separator) {
        const std::string caption = separatorCaption(button->name);
        if (!caption.empty())
            button->caption = caption;
    }
    button->shown = 1;
    if (button->style == CToolBarButton::DropDown) {
        button->attach = attribute(element, "attach");
        button->imgActive = attribute(element, "imgActive");
        button->imgDropDown = attribute(element, "imgDropDown");
        button->imgOverDropDown = attribute(element, "imgOverDropDown");
        button->imgActiveDropDown = attribute(element, "imgActiveDropDown");
        button->imgDownDropDown = attribute(element, "imgDownDropDown");
        button->imgDisableDropDown = attribute(element, "imgDisableDropDown");
        SplitTextToArray(attribute(element, "params"), ",", button->params);
    }
    return button;
}

void CMxMenuBarCfg::readPart(const std::string& path, double& size, std::vector<CToolBarButton*>& out)
{
    TiXmlNode* node = findInDefaults(path);
    TiXmlElement* part = node ? node->ToElement() : nullptr;
    if (!part)
        return;
    size = std::atof(attribute(part, "size").c_str());
    int ready = ++m_groupCounter;
    for (TiXmlElement* item = part->FirstChildElement("Item"); item;
         item = item->NextSiblingElement("Item")) {
        if (!hasItemChildren(item)) {
            out.push_back(makeButton(item, ++m_groupCounter));
            ready = ++m_groupCounter;
            continue;
        }
        int inPair = 0;
        for (TiXmlElement* child = item->FirstChildElement("Item"); child;
             child = child->NextSiblingElement("Item")) {
            out.push_back(makeButton(child, ready));
            if (++inPair == 2) {
                inPair = 0;
                ready = ++m_groupCounter;
            }
        }
    }
}

int CMxMenuBarCfg::GetToolBar(const std::string& toolBarName, ToolBarLayout* out)
{
    if (!out || !m_ready)
        return 0;
    readPart("//" + toolBarName + "//ToolBarBegin", out->beginSize, out->begin);
    readPart("//" + toolBarName + "//ToolBarEnd", out->endSize, out->end);
    return static_cast<int>(out->begin.size() + out->end.size());
}

void CMxMenuBarCfg::ClearToolBar(ToolBarLayout* layout)
{
    if (!layout)
        return;
    for (CToolBarButton* button : layout->begin)
        delete button;
    for (CToolBarButton* button : layout->end)
        delete button;
    layout->begin.clear();
    layout->end.clear();
}

int CMxMenuBarCfg::GetLogos(std::vector<CToolBarLogo*>* out)
{
    if (!out)
        return 0;
    if (!m_logosLoaded && m_ready) {
        m_logosLoaded = true;
        if (TiXmlNode* list = m_storage->FindNode("//Logo", LAYER_ALL))
            for (TiXmlElement* item = list->FirstChildElement("Item"); item;
                 item = item->NextSiblingElement("Item")) {
                auto* logo = new CToolBarLogo();
                logo->id = std::atoi(attribute(item, "id").c_str());
                logo->img = attribute(item, "img");
                m_logos.push_back(logo);
            }
    }
    *out = m_logos;
    return static_cast<int>(out->size());
}

} // namespace prefstore
