/*
 * Turns the panel descriptions of the system configuration into records and answers where a panel
 * may live and how large it is there. Load reads the XML into a map by name, and Lookup hands out
 * pointers into that map. A record holds its current position and size plus parallel lists of
 * alternatives. SwitchMode swaps an alternative in, so later calls of ParseMode and LastMode see
 * the new state.
 */
#include "PanelInfo.h"

#include <cstdlib>
#include <cstring>
#include "common/XmlTree.h"

#include "util/ChineseText.h"

// Letters are searched anywhere in the text, in the order M, P, D, so "PM" is inline. Text with
// none of them, such as "LF", means docking. Empty text falls back to the current position.
int PanelLocation::ParseMode(const std::string& text) const
{
    const std::string& t = text.empty() ? position : text;
    auto has = [&](char a, char b) { return t.find(a) != std::string::npos || t.find(b) != std::string::npos; };
    if (has('M', 'm'))
        return PANEL_INLINE;
    if (has('P', 'p'))
        return PANEL_POPUP;
    if (has('D', 'd'))
        return PANEL_NONE;
    return PANEL_DOCKING;
}

// SwitchMode appends the position it replaces, so after a switch the last entry is the mode the
// panel came from. With no alternatives the current mode is returned.
int PanelLocation::LastMode() const
{
    return ParseMode(otherPositions.empty() ? position : otherPositions.back());
}

int PanelLocation::SetModeSize(int kind, std::pair<int, int> size)
{
    if (ParseMode(position) == kind) {
        width = size.first;
        height = size.second;
        return 1;
    }
    for (size_t i = 0; i < otherPositions.size(); ++i)
        if (ParseMode(otherPositions[i]) == kind) {
            otherSizes[i] = size;
            return 1;
        }
    return 0;
}

int PanelLocation::SwitchMode(int kind)
{
    if (ParseMode(position) == kind)
        return 1;
    for (size_t i = 0; i < otherPositions.size(); ++i) {
        if (ParseMode(otherPositions[i]) != kind)
            continue;
        // The old position is saved before it is overwritten. Appending leaves index i valid: "M"
        // with {"P", "L"} switched to pop-up gives "P" with {"L", "M"}.
        otherPositions.push_back(position);
        otherSizes.emplace_back(width, height);
        position = otherPositions[i];
        width = otherSizes[i].first;
        height = otherSizes[i].second;
        otherPositions.erase(otherPositions.begin() + static_cast<long>(i));
        otherSizes.erase(otherSizes.begin() + static_cast<long>(i));
        return 1;
    }
    return 0;
}

int PanelLocation::HasMode(int kind) const
{
    if (ParseMode(position) == kind)
        return 1;
    for (const std::string& p : otherPositions)
        if (ParseMode(p) == kind)
            return 1;
    return 0;
}

std::pair<int, int> ParsePanelSize(const std::string& text)
{
    // "300,200" gives (300, 200), "200" gives (0, 200) and "300," gives (300, 0).
    size_t comma = text.find(',');
    if (comma == std::string::npos)
        return {0, text.empty() ? 0 : std::atoi(text.c_str())};
    std::string w = text.substr(0, comma);
    std::string h = text.substr(comma + 1);
    return {w.empty() ? 0 : std::atoi(w.c_str()), h.empty() ? 0 : std::atoi(h.c_str())};
}

void CPanelInfoManager::Load(TiXmlDocument* document)
{
    if (!document || !document->RootElement())
        return;
    TiXmlElement* root = document->RootElement();
    if (std::strcmp(root->Value(), "SysConfig") != 0)
        return;
    TiXmlElement* panels = root->FirstChildElement("Panels");
    if (!panels)
        return;
    bool traditional = IsTraditionalChineseSystem();
    auto text = [](TiXmlElement* e, const char* name) {
        const char* v = e->Attribute(name);
        return std::string(v ? v : "");
    };
    for (TiXmlElement* p = panels->FirstChildElement("Panel"); p; p = p->NextSiblingElement("Panel")) {
        auto panel = std::make_unique<PanelLocation>();
        panel->name = text(p, "name");
        panel->position = text(p, "position");
        panel->layout = text(p, "layout");
        panel->grant = text(p, "grant");
        panel->caption = text(p, "caption");
        if (traditional && !panel->caption.empty()) {
            std::string big5;
            GbkToBig5(panel->caption.c_str(), big5);
            panel->caption = big5;
        }
        panel->maximize = text(p, "maximize") == "1" ? 1 : 0;
        std::tie(panel->width, panel->height) = ParsePanelSize(text(p, "size"));
        for (TiXmlElement* o = p->FirstChildElement("OtherPosition"); o; o = o->NextSiblingElement("OtherPosition")) {
            // Both lists grow together, because SetModeSize and SwitchMode use one index for the
            // two.
            panel->otherPositions.push_back(text(o, "position"));
            panel->otherSizes.push_back(ParsePanelSize(text(o, "size")));
        }
        std::string key = panel->name;
        // A repeated name replaces the earlier record and destroys it, which ends the life of
        // pointers Lookup gave for it.
        m_panels[key] = std::move(panel);
    }
}

PanelLocation* CPanelInfoManager::Lookup(const std::string& name)
{
    auto it = m_panels.find(name);
    return it == m_panels.end() ? nullptr : it->second.get();
}
