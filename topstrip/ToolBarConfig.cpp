/*
 * Fetches tool-bar data from the configuration and copies it into plain values, so the caller
 * keeps no pointer into the section. The section is looked up again on each call, and a missing
 * configuration counts as no data.
 */
#include "ToolBarConfig.h"

#include "TopstripServices.h"
#include "config/IMenuBarCfg.h"
#include "config/IMxInterfaceMng.h"

namespace topstrip {
namespace {

IMxMenuBar* menuBarSection()
{
    IMxInterfaceMng* config = configuration();
    return config ? config->GetMenuBar() : nullptr;
}

// A field added to the button record reaches the tool bar only if it is added both here and to
// ToolButtonFields.
ToolButtonFields fieldsOf(const CToolBarButton& b)
{
    ToolButtonFields f;
    f.style = int(b.style);
    f.group = b.group;
    f.id = b.id;
    f.caption = b.caption;
    f.action = b.action;
    f.img = b.img;
    f.imgOver = b.imgOver;
    f.imgDown = b.imgDown;
    f.imgDisable = b.imgDisable;
    f.imgNewMsg = b.imgNewMsg;
    f.imgOverNewMsg = b.imgOverNewMsg;
    f.imgDownNewMsg = b.imgDownNewMsg;
    f.imgDisableNewMsg = b.imgDisableNewMsg;
    f.type = b.type;
    f.url = b.url;
    f.option = b.option;
    f.name = b.name;
    f.moduleId = b.module_id;
    f.imgActive = b.imgActive;
    f.imgDropDown = b.imgDropDown;
    f.imgOverDropDown = b.imgOverDropDown;
    f.imgActiveDropDown = b.imgActiveDropDown;
    f.imgDownDropDown = b.imgDownDropDown;
    f.imgDisableDropDown = b.imgDisableDropDown;
    f.attach = b.attach;
    f.params = b.params;
    return f;
}

} // namespace

// Buttons are appended to `out`, so a record used twice holds both sets; beginSize is overwritten
// even when the answer is false for two empty lists.
bool ReadToolBarConfig(const std::string& name, ToolBarRecords& out)
{
    IMxMenuBar* section = menuBarSection();
    if (!section)
        return false;
    ToolBarLayout layout;
    section->GetToolBar(name, &layout);
    out.beginSize = layout.beginSize;
    for (const CToolBarButton* button : layout.begin)
        out.begin.push_back(fieldsOf(*button));
    for (const CToolBarButton* button : layout.end)
        out.end.push_back(fieldsOf(*button));
    // Worked out before ClearToolBar, since the layout's buttons must not be used after it.
    const bool any = !layout.begin.empty() || !layout.end.empty();
    section->ClearToolBar(&layout); // the records were made for us; the section frees them
    return any;
}

std::vector<std::string> MissingToolBarImageUrls()
{
    IMxMenuBar* section = menuBarSection();
    std::vector<std::string>* urls = section ? section->GetPendingToolBarImages() : nullptr;
    // Returns a copy; the section keeps its own list.
    return urls ? *urls : std::vector<std::string>();
}

} // namespace topstrip
