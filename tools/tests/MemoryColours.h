// A colour section held in memory for the colour page's tests: named schemes of colour
// records, the scheme in use, the built-in count, and a log of every write.
#pragma once

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "config/IColorCfg.h"
#include "settings/SchemeBook.h"

namespace tools_test {

class MemoryColours : public IMxColor {
public:
    struct Scheme {
        std::string name;
        std::vector<ColorProperty> entries;
    };
    // Each scheme gets the given ids, colour = RGB(id, k, 0) with k its position.
    void addScheme(const std::string& name, const std::vector<WORD>& ids)
    {
        Scheme scheme{name, {}};
        for (WORD id : ids) {
            ColorProperty entry;
            entry.id = int16_t(id);
            std::snprintf(entry.name, sizeof entry.name, "c%d", int(id));
            entry.colour = RGB(id & 0xFF, schemes.size(), 0);
            scheme.entries.push_back(entry);
        }
        schemes.push_back(scheme);
    }
    static std::vector<WORD> allEditable()
    {
        return std::vector<WORD>(std::begin(tools::kEditableColourIds), std::end(tools::kEditableColourIds));
    }
    Scheme* find(const std::string& name)
    {
        for (Scheme& s : schemes)
            if (tools::sameNameIgnoringCase(s.name, name))
                return &s;
        return nullptr;
    }

    int Save() override
    {
        ++saves;
        modified = 0;
        return 1;
    }
    int IsModified() override { return modified; }
    ColorProperty* GetColorProperty(WORD id, std::string scheme) override
    {
        Scheme* s = find(scheme.empty() ? current : scheme);
        if (!s)
            s = find(current);
        if (!s)
            return nullptr;
        for (ColorProperty& entry : s->entries)
            if (WORD(entry.id) == id)
                return &entry;
        return nullptr;
    }
    COLORREF GetIndexLineColor(int) override { return RGB(255, 255, 255); }
    int SetColor(WORD, const COLORREF&) override { return 0; }
    void SetSchemeColor(std::string scheme, WORD id, COLORREF colour) override
    {
        writes.push_back("set " + scheme + " " + std::to_string(id) + " " + std::to_string(colour));
        if (Scheme* s = find(scheme))
            for (ColorProperty& entry : s->entries)
                if (WORD(entry.id) == id)
                    entry.colour = colour;
        modified = 1;
    }
    void AddScheme(std::string name, std::string base) override
    {
        writes.push_back("add " + name + " from " + base);
        Scheme copy = find(base) ? *find(base) : Scheme{};
        copy.name = name;
        schemes.push_back(copy);
        modified = 1;
    }
    void SetCurrentScheme(std::string name) override
    {
        writes.push_back("current " + name);
        current = name;
        modified = 1;
    }
    std::string GetCurrentScheme() override { return current; }
    int GetSchemeNames(std::vector<std::string>& out) override
    {
        for (const Scheme& s : schemes)
            out.push_back(s.name);
        return int(out.size());
    }
    int GetDefaultSchemeCount() override { return builtIn; }
    void DeleteScheme(std::string name) override
    {
        writes.push_back("delete " + name);
        for (size_t i = 0; i < schemes.size(); ++i)
            if (schemes[i].name == name)
                schemes.erase(schemes.begin() + long(i));
        modified = 1;
    }
    bool ResetScheme(std::string name, const std::vector<UINT>&) override
    {
        writes.push_back("reset " + name);
        if (!resetAnswers)
            return false;
        if (Scheme* s = find(name))
            for (ColorProperty& entry : s->entries)
                entry.colour = delivered;
        modified = 1;
        return true;
    }
    void Reload() override {}
    std::string ColorToHtml(COLORREF) override { return "#000000"; }

    std::vector<Scheme> schemes;
    std::string current;
    int builtIn = 0;
    int saves = 0;
    int modified = 0;
    bool resetAnswers = true;
    COLORREF delivered = RGB(1, 2, 3);
    std::vector<std::string> writes;
};

} // namespace tools_test
