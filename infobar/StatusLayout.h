// Where the status bar's parts go for a client rectangle and the settings.
#pragma once

#include <string>

#include "platform/wintypes.h"

namespace infobar {

struct StatusLayoutInput {
    RECT client{};
    std::string statusName;
    int showIndex = 1;
    int alter = 1;
    int showKeyBoard = 1;
    int shownColumns = 4;     // 1 plus one for each of the second to fourth columns shown
    int indexWidth = 350;     // "IndexWidth"; 0 or less means 350
    int indexLeftOffset = 0;  // "IndexPanelLeftOffset"
    int newsArrangement = 0;  // 0 one line, 1 news on top, 2 news at the bottom
    bool newsFixed = true;
};

struct StatusAreas {
    RECT statusName{}, indexPanel{}, keyboard{}, alert{}, connection{}, clock{}, news{};
};

StatusAreas LayOutStatusBar(const StatusLayoutInput& input);
// Height the host pane gets: 56 for two lines (news fixed, arrangement 1 or 2, indices shown), else 26.
int StatusBarHeight(const StatusLayoutInput& input);

} // namespace infobar
