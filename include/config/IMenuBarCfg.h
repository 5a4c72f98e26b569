// IMxMenuBar: slot 12, the main menu, the top-right buttons, the tool bars and the logos of
// the edition's menu document (3166 ... 3183, MenuBar.xml, MenuBarUser.xml). Records belong to
// the section, except the tool bar buttons handed out in a ToolBarLayout (ClearToolBar).
#pragma once

#include "config/ICfgBase.h"
#include "platform/wintypes.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct CMenuItem {
    uint32_t id = 0; // a 16-bit command id, unique for the section's life
    int enabled = 1;
    int checked = 0;
    std::string command;
    std::string caption;
    std::string extra;
    std::string module;
    std::string grant;
    std::string name;
};

struct CMenuPopupInfo {
    std::string caption;
    std::string accelerator;
    HMENU menu = nullptr;
    std::map<uint16_t, CMenuItem*> items; // every entry of the menu and its sub-menus
};

// The fields in their fixed order, at their natural alignment: packed to one byte, the texts
// would sit at odd addresses (undefined behaviour; the sanitizer reports it at construction).
struct CMenuTopButton {
    int32_t id = 0;
    uint8_t visible = 1;
    std::string caption;
    std::string img;
    std::string imgOver;
    std::string imgDown;
    std::string grant;
    std::string param;
};

struct CToolBarLogo {
    int32_t id = 0;
    std::string img;
};

class CToolBarButton {
public:
    enum eBtnStyle { Button = 1, DropDown = 2, Separator = 3, RollingImage = 4 };
    virtual ~CToolBarButton() = default;

    eBtnStyle style = Button;
    std::string id, caption, action, img, spareImage, imgOver, imgDown, imgDisable, imgNewMsg,
        imgOverNewMsg, imgDownNewMsg, imgDisableNewMsg, type, url, option, name, module_id;
    int spare = 0;
    int shown = 1;
    int group = 0;
    std::string imgActive, imgDropDown, imgOverDropDown, imgActiveDropDown, imgDownDropDown,
        imgDisableDropDown, attach;
    std::vector<std::string> params;
};

struct ToolBarLayout {
    double beginSize = 0;
    double endSize = 0;
    std::vector<CToolBarButton*> begin;
    std::vector<CToolBarButton*> end;
};

class IMxMenuBar : public INotify {
public:
    virtual int GetMainMenus(std::vector<CMenuPopupInfo*>* out) = 0; // 2
    virtual int SetSubMenuItems(CMenuPopupInfo** menu, int position,
                                const std::vector<CMenuItem*>* items, int subPosition) = 0; // 3
    virtual int RemoveMenuItems(CMenuPopupInfo** menu, const std::vector<unsigned>& ids) = 0; // 4
    virtual int SetMenuItems(CMenuPopupInfo** menu, int position,
                             const std::vector<CMenuItem*>* items) = 0; // 5
    virtual int GetMenuButtons(std::vector<CMenuTopButton*>* out) = 0;   // 6
    virtual int RemoveMenuButton(CMenuTopButton** button) = 0;           // 7
    virtual CMenuTopButton* GetCloseButton() = 0;                        // 8
    virtual CMenuTopButton* GetMaxButton() = 0;                          // 9
    virtual CMenuTopButton* GetRestoreButton() = 0;                      // 10
    virtual CMenuTopButton* GetMinButton() = 0;                          // 11
    virtual int GetToolBar(const std::string& toolBarName, ToolBarLayout* out) = 0; // 12
    virtual void ClearToolBar(ToolBarLayout* layout) = 0;                // 13
    virtual int GetLogos(std::vector<CToolBarLogo*>* out) = 0;           // 14
    virtual std::vector<std::string>* GetPendingToolBarImages() = 0;     // 15
    virtual CMenuTopButton* GetShowButton() = 0;                         // 16
    virtual CMenuTopButton* GetHideButton() = 0;                         // 17

protected:
    ~IMxMenuBar() = default;
};
