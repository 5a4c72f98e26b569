// A colour section for the chart tests: every operation answers nothing and changes nothing;
// a test's own section overrides the few it needs.
#pragma once

#include <string>
#include <vector>

#include "config/IColorCfg.h"

class ColourSectionBase : public IMxColor {
public:
    int Save() override { return 1; }
    int IsModified() override { return 0; }
    ColorProperty* GetColorProperty(WORD, std::string) override { return nullptr; }
    COLORREF GetIndexLineColor(int) override { return 0xFFFFFF; }
    int SetColor(WORD, const COLORREF&) override { return 0; }
    void SetSchemeColor(std::string, WORD, COLORREF) override {}
    void AddScheme(std::string, std::string) override {}
    void SetCurrentScheme(std::string) override {}
    std::string GetCurrentScheme() override { return {}; }
    int GetSchemeNames(std::vector<std::string>&) override { return 0; }
    int GetDefaultSchemeCount() override { return 0; }
    void DeleteScheme(std::string) override {}
    bool ResetScheme(std::string, const std::vector<UINT>&) override { return false; }
    void Reload() override {}
    std::string ColorToHtml(COLORREF) override { return {}; }
};
