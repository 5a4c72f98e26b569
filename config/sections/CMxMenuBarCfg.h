// CMxMenuBarCfg: slot 12 on the menu bar storage of the edition. Menus are pop-up menus of the
// window layer; the section destroys those it still holds when it ends.
#pragma once

#include <functional>
#include <string>

#include "config/IMenuBarCfg.h"
#include "config/IUrlMng.h"
#include "sections/CStorageSection.h"

namespace prefstore {

// The two texts of the login account that menus and tool bars show: the page of the
// "炒股大赛" entry (the activity manager's page for the contest) and the caption of a tool-bar
// separator by its "name". The account library answers them; an empty answer (or no source)
// leaves the document's text.
struct MenuBarAccountTexts {
    std::function<std::string()> contestPage;
    std::function<std::string(const std::string& name)> separatorCaption;
};

class CMxMenuBarCfg final : public CStorageSection<IMxMenuBar> {
public:
    // Sets the source of the account's texts for every menu bar section (empty: none). The
    // account library answers them until this is called.
    static void SetAccountTexts(MenuBarAccountTexts texts);
    // Puts the account library's answers back as the source.
    static void UseAccountLibraryTexts();

    CMxMenuBarCfg(); // the shared menu bar storage
    // A storage of the caller's; the URL section (null: the library's) fills in the web
    // addresses of the entries.
    explicit CMxMenuBarCfg(CConfigBase* storage, IUrlMng* urls = nullptr);
    virtual ~CMxMenuBarCfg();

    int GetMainMenus(std::vector<CMenuPopupInfo*>* out) override;
    int SetSubMenuItems(CMenuPopupInfo** menu, int position, const std::vector<CMenuItem*>* items,
                        int subPosition) override;
    int RemoveMenuItems(CMenuPopupInfo** menu, const std::vector<unsigned>& ids) override;
    int SetMenuItems(CMenuPopupInfo** menu, int position,
                     const std::vector<CMenuItem*>* items) override;
    int GetMenuButtons(std::vector<CMenuTopButton*>* out) override;
    int RemoveMenuButton(CMenuTopButton** button) override;
    CMenuTopButton* GetCloseButton() override { return &m_close; }
    CMenuTopButton* GetMaxButton() override { return &m_max; }
    CMenuTopButton* GetRestoreButton() override { return &m_restore; }
    CMenuTopButton* GetMinButton() override { return &m_min; }
    int GetToolBar(const std::string& toolBarName, ToolBarLayout* out) override;
    void ClearToolBar(ToolBarLayout* layout) override;
    int GetLogos(std::vector<CToolBarLogo*>* out) override;
    std::vector<std::string>* GetPendingToolBarImages() override { return &m_pendingImages; }
    CMenuTopButton* GetShowButton() override { return &m_show; }
    CMenuTopButton* GetHideButton() override { return &m_hide; }

    // The flags of the index-th entry of a dynamic sub-menu: a new column every 25 entries.
    static UINT DynamicEntryFlags(size_t index, bool enabled);
    static constexpr UINT kMenuBreak = 0x00000040;

protected:
    CConfigBase* Storage() override { return m_ready ? m_storage : nullptr; }

private:
    void start();
    TiXmlNode* findInDefaults(const std::string& path);
    void buildEntries(CMenuPopupInfo& info, HMENU popup, TiXmlElement* first);
    HMENU dynamicPopup(CMenuPopupInfo& info, const std::vector<CMenuItem*>* items);
    // The entries of a pop-up about to be replaced leave the item map with it.
    void forgetPopupEntries(CMenuPopupInfo& info, HMENU popup);
    void readPart(const std::string& path, double& size, std::vector<CToolBarButton*>& out);
    CToolBarButton* makeButton(TiXmlElement* element, int group);

    // The entry's page address on the install folder's configured web server: "{Base}" and the
    // other placeholders of the URL section's web entries are filled in.
    std::string webAddress(const std::string& text);

    int m_ready = 0;
    CConfigBase* m_storage = nullptr;
    IUrlMng* m_urls = nullptr;
    std::vector<CMenuPopupInfo*> m_menus;
    bool m_menusLoaded = false;
    std::vector<CMenuTopButton*> m_buttons;
    bool m_buttonsLoaded = false;
    CMenuTopButton m_close, m_max, m_restore, m_min, m_show, m_hide;
    uint16_t m_lastId = 0;
    int m_groupCounter = 0;
    std::vector<CToolBarLogo*> m_logos;
    bool m_logosLoaded = false;
    std::vector<std::string> m_pendingImages;
};

} // namespace prefstore
