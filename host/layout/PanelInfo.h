// Panel descriptions of sysconfig.xml: where a panel may appear, its caption, layout and size.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/afxwin.h"

class TiXmlDocument;

// Location kinds: 1 inline page, 2 pop-up window, 3 docking pane, 4 no host.
enum PanelKind : int { PANEL_INLINE = 1, PANEL_POPUP = 2, PANEL_DOCKING = 3, PANEL_NONE = 4 };

struct PanelLocation {
    std::string position;
    std::string caption;
    std::string layout;
    std::string grant;
    int width = 0;
    int height = 0;
    int maximize = 0;
    std::string name;
    std::vector<std::string> otherPositions;
    std::vector<std::pair<int, int>> otherSizes;

    int ParseMode(const std::string& text) const;
    int LastMode() const;
    int SetModeSize(int kind, std::pair<int, int> size);
    int SwitchMode(int kind);
    int HasMode(int kind) const;
};

// "w,h" -> (w, h); without a comma the whole text is the height.
std::pair<int, int> ParsePanelSize(const std::string& text);

class CPanelInfoManager : public CObject {
public:
    void Load(TiXmlDocument* document);
    PanelLocation* Lookup(const std::string& name);
    size_t Count() const { return m_panels.size(); }

private:
    std::map<std::string, std::unique_ptr<PanelLocation>> m_panels;
};
