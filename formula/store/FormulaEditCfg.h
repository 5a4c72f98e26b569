// The formula editor configuration: colours of the editor's text categories, whether line
// numbers and function tips show, and the special output names of a few indicators (MA1 of MA
// shows as "MA" and its first parameter). Defaults are XML resource 142; the user's changes go
// to FormulaCfgUser.xml in the settings folder, written when the configuration is released.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "../language/CalcItem.h"
#include "../language/MapFormulaData.h"
#include "CfgHelper.h"

namespace formula {

inline constexpr int kFormulaEditResource = 142;

// Colours are 0x00BBGGRR.
struct CFormulaColorItem {
    int id = 0;
    std::string name;
    uint32_t fore = 0;
    uint32_t back = 0xFFFFFF;
    // The options dialog's working copy.
    uint32_t editedFore = 0;
    uint32_t editedBack = 0xFFFFFF;
};

// The special names of one formula: output variable -> (special name, parameter).
struct CIndexSpecialName {
    std::string name;
    int kind = 1;
    SpecialNameMap items;
};

// "RGB(r,g,b)" <-> colour. Parsing answers false (and leaves the colour) for a text without
// three numbers between parentheses.
bool ParseColorText(const std::string& text, uint32_t& colour);
std::string FormatColorText(uint32_t colour);

class CFormulaEditCfg {
public:
    // Opens resource 142 and the settings folder's FormulaCfgUser.xml (none for an empty
    // folder) and loads.
    explicit CFormulaEditCfg(const std::string& settingsFolder,
                             FormulaResourceSource resources = FormulaResourceText);
    // Saves the user file when something changed.
    ~CFormulaEditCfg();
    CFormulaEditCfg(const CFormulaEditCfg&) = delete;
    CFormulaEditCfg& operator=(const CFormulaEditCfg&) = delete;

    int GetDisplayLineNum() const { return m_lineNumbers; }
    int GetDisplayFunTip() const { return m_functionTips; }
    void SetDisplayLineNum(int value);
    void SetDisplayFunTip(int value);
    // From the resource alone (the options dialog's restore-defaults); 1 without it.
    int GetDefaultDisplayLineNum();
    int GetDefaultDisplayFunTip();

    int GetColorCount() const { return m_colours.GetCount(); }
    CFormulaColorItem* GetColorAt(int index) const { return m_colours.GetAt(index); }
    CFormulaColorItem* FindColor(int id) const { return m_colours.Find(std::to_string(id)); }
    // The resource's colours of an item; the outputs stay when it has none.
    void GetDefaultColor(int id, uint32_t& fore, uint32_t& back);
    // Sets an item's colours and writes them into the user layer; an unknown id does nothing.
    void SetColor(int id, uint32_t fore, uint32_t back);

    const CIndexSpecialName* FindSpecialName(const std::string& formulaName, int kind) const;
    void SetSpecialName(CIndexSpecialName group);
    // Every group by formula key "name-kind".
    const std::map<std::string, CIndexSpecialName>& SpecialNames() const { return m_specialNames; }

    // Writes the user file now when it changed; false when nothing was written.
    bool Save();
    // Whether changes wait to be written (a save failed, or none ran since the change).
    bool Pending();

private:
    void load();

    CCfgHelperBase m_helper;
    CMapFormulaData<CFormulaColorItem> m_colours;
    int m_lineNumbers = 1;
    int m_functionTips = 1;
    std::map<std::string, CIndexSpecialName> m_specialNames;
};

} // namespace formula
