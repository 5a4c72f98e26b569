// The tool bars as the menu-bar document describes them, read apart from the tool bar itself:
// the configuration's button record and the diagram foundation's share a name, so only
// ToolBarConfig.cpp sees the former and hands the fields on in this neutral form.
#pragma once

#include <string>
#include <vector>

namespace topstrip {

struct ToolButtonFields {
    int style = 1; // 1 button, 2 drop-down, 3 separator, 4 rolling banner images
    int group = 0;
    std::string id, caption, action, img, imgOver, imgDown, imgDisable;
    std::string imgNewMsg, imgOverNewMsg, imgDownNewMsg, imgDisableNewMsg;
    std::string type, url, option, name, moduleId;
    std::string imgActive, imgDropDown, imgOverDropDown, imgActiveDropDown, imgDownDropDown,
        imgDisableDropDown, attach;
    std::vector<std::string> params;
};

struct ToolBarRecords {
    double beginSize = 0;
    std::vector<ToolButtonFields> begin;
    std::vector<ToolButtonFields> end;
};

// The tool bar of that name ("HorizontalToolBar", "VerticalToolBar"); false when the
// configuration has none.
bool ReadToolBarConfig(const std::string& name, ToolBarRecords& out);
// The picture addresses of buttons whose picture file was missing when the document was read.
std::vector<std::string> MissingToolBarImageUrls();

} // namespace topstrip
