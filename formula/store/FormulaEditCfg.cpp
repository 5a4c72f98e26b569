/*
 * Keeps the editor settings in memory beside the layered document they came from. The constructor
 * opens the layers and loads them once; getters then answer from the members, while setters change
 * the member and the user layer together. The file itself is written only by Save, which the
 * destructor also calls. Colours are matched between layers by item id, special names by formula
 * key.
 */
#include "FormulaEditCfg.h"

#include <climits>
#include <cstdlib>

#include "../language/FormulaLog.h"
#include "../language/Utilities.h"
#include "util/ChineseText.h"

namespace formula {

namespace {

const char kColorItems[] = "//ColorGroup/Item";

std::string attribute(const TiXmlElement* element, const char* name)
{
    const char* text = element ? element->Attribute(name) : nullptr;
    return text ? text : "";
}

// Once a first character other than blank or tab is found, the search from the end must succeed
// too, so the length cannot underflow.
std::string trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Empty text has to be refused first, since strtol would stop at its terminator and pass it as a
// number. A sign is accepted: "-1" passes, "12x" does not.
bool isWholeNumber(const std::string& text)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    std::strtol(text.c_str(), &end, 10);
    return end && *end == '\0';
}

void readColour(const TiXmlElement* item, const char* name, uint32_t& colour, int id)
{
    const std::string text = attribute(item, name);
    if (!ParseColorText(text, colour))
        MXLOG_ERROR(FormulaLogger(), "formula editor colour %d: %s \"%s\" is no RGB(r,g,b); the default is kept",
                    id, name, text.c_str());
}

} // namespace

// Text before the parenthesis is not looked at. The first number goes into the lowest byte:
// "RGB(255,128,0)" gives 0xFF, then 0x8000, then 0, together 0x000080FF, which FormatColorText
// turns back into the same text.
bool ParseColorText(const std::string& text, uint32_t& colour)
{
    const size_t open = text.find('(');
    const size_t close = text.find(')');
    if (open == std::string::npos || close == std::string::npos || close < open)
        return false;
    const std::string inner = text.substr(open + 1, close - open - 1);
    std::string parts[3];
    size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        const size_t comma = inner.find(',', start);
        if (i < 2 && comma == std::string::npos)
            return false;
        // The third part takes all that is left, so a fourth number shows up as a comma inside it
        // and is refused after the loop.
        parts[i] = trimmed(inner.substr(start, i < 2 ? comma - start : std::string::npos));
        start = comma + 1;
    }
    if (parts[2].find(',') != std::string::npos)
        return false;
    // The colour is gathered in a local, so a bad third number does not leave the caller's value
    // half changed.
    uint32_t value = 0;
    for (int i = 0; i < 3; ++i) {
        if (!isWholeNumber(parts[i]))
            return false;
        // Only the low byte of each number counts: 256 becomes 0 and -1 becomes 255.
        value |= (static_cast<uint32_t>(std::atol(parts[i].c_str())) & 0xFF) << (8 * i);
    }
    colour = value;
    return true;
}

std::string FormatColorText(uint32_t colour)
{
    return "RGB(" + std::to_string(colour & 0xFF) + "," + std::to_string((colour >> 8) & 0xFF) +
           "," + std::to_string((colour >> 16) & 0xFF) + ")";
}

CFormulaEditCfg::CFormulaEditCfg(const std::string& settingsFolder, FormulaResourceSource resources)
    : m_helper(std::move(resources))
{
    // The file name is appended directly, so the folder must end with its separator. An empty
    // folder passes an empty user path, which means no user layer: setters then change only the
    // members, and Save answers false.
    m_helper.Init(kFormulaEditResource, "",
                  settingsFolder.empty() ? std::string() : settingsFolder + "FormulaCfgUser.xml", 1);
    load();
}

CFormulaEditCfg::~CFormulaEditCfg()
{
    // Saving has to come before the close, as it works on the user layer of the open helper.
    Save();
    m_helper.Close(0);
}

bool CFormulaEditCfg::Save()
{
    // The changed flag tells the outcome: when it is still set after the save, the write did not
    // succeed and Pending keeps answering true.
    CXmlHelper* user = m_helper.GetDocument(LAYER_USER);
    if (!user || !user->IsModified())
        return false;
    m_helper.Save("");
    return !user->IsModified();
}

bool CFormulaEditCfg::Pending()
{
    CXmlHelper* user = m_helper.GetDocument(LAYER_USER);
    return user && user->IsModified();
}

void CFormulaEditCfg::load()
{
    // When no layer holds a value, the members become INT_MAX instead of their initial 1; both are
    // nonzero.
    m_lineNumbers = m_helper.GetInt("DisplayLineNum", "value", INT_MAX, "", "", LAYER_ALL);
    m_functionTips = m_helper.GetInt("DisplayFunTip", "value", INT_MAX, "", "", LAYER_ALL);

    // The first IndexSpecialName in the layer order (user, then resource) holds them all.
    if (TiXmlNode* section = m_helper.FindNode("//IndexSpecialName", LAYER_ALL))
        for (const TiXmlElement* formula = section->FirstChildElement("IndexItem"); formula;
             formula = formula->NextSiblingElement("IndexItem")) {
            CIndexSpecialName group;
            group.name = attribute(formula, "name");
            group.kind = std::atoi(attribute(formula, "type").c_str());
            for (const TiXmlElement* item = formula->FirstChildElement("Item"); item;
                 item = item->NextSiblingElement("Item")) {
                const std::string variable = attribute(item, "var_name");
                const std::string parameter = attribute(item, "param_name");
                // A line is labelled with a parameter's value: without either there is no label.
                if (!variable.empty() && !parameter.empty())
                    group.items[variable] = {attribute(item, "special_name"), parameter};
            }
            // A group is filed even when none of its items was usable, so FindSpecialName can
            // return one with an empty map.
            SetSpecialName(std::move(group));
        }

    // The items are the resource's; the user file supplies their values.
    CXmlHelper* resource = m_helper.GetDocument(LAYER_BUILTIN);
    // The resource decides which colours exist and in what order. An id found only in the user
    // file is never visited, and without the resource there are no colours.
    TiXmlNode* group = resource ? resource->FindNode("//ColorGroup") : nullptr;
    for (const TiXmlElement* item = group ? group->FirstChildElement("Item") : nullptr; item;
         item = item->NextSiblingElement("Item")) {
        auto colour = std::make_unique<CFormulaColorItem>();
        colour->id = std::atoi(attribute(item, "id").c_str());
        const TiXmlNode* user = m_helper.FindNodeByInt(kColorItems, "id", colour->id, LAYER_USER);
        // The user's element replaces the resource's as a whole. An attribute it lacks is not
        // looked up in the resource: a missing name stays empty, and a missing colour keeps the
        // struct's default, 0 for fore and 0xFFFFFF for back.
        const TiXmlElement* source = user && user->ToElement() ? user->ToElement() : item;
        colour->name = attribute(source, "name");
        // Names are stored in GBK and held in memory as Big5 on a Traditional Chinese system;
        // SetColor converts them back before writing.
        if (!colour->name.empty() && IsTraditionalChineseSystem()) {
            std::string converted;
            GbkToBig5(colour->name.c_str(), converted);
            colour->name = converted;
        }
        readColour(source, "fore_color", colour->fore, colour->id);
        readColour(source, "back_color", colour->back, colour->id);
        colour->editedFore = colour->fore;
        colour->editedBack = colour->back;
        // The collection takes the item over only when it accepts it. A refused one, such as a
        // repeated id, is still held by the unique_ptr and freed here.
        if (m_colours.Add(std::to_string(colour->id), colour.get()))
            colour.release();
    }
}

// Takes effect for readers at once, but reaches the disk only with the next Save or the
// destructor.
void CFormulaEditCfg::SetDisplayLineNum(int value)
{
    m_lineNumbers = value;
    m_helper.SetInt("DisplayLineNum", "value", value, "", "");
}

void CFormulaEditCfg::SetDisplayFunTip(int value)
{
    m_functionTips = value;
    m_helper.SetInt("DisplayFunTip", "value", value, "", "");
}

int CFormulaEditCfg::GetDefaultDisplayLineNum()
{
    // Asking the built-in layer alone keeps the answer independent of what SetDisplayLineNum wrote
    // to the user layer.
    return m_helper.GetInt("DisplayLineNum", "value", 1, "", "", LAYER_BUILTIN);
}

int CFormulaEditCfg::GetDefaultDisplayFunTip()
{
    return m_helper.GetInt("DisplayFunTip", "value", 1, "", "", LAYER_BUILTIN);
}

void CFormulaEditCfg::GetDefaultColor(int id, uint32_t& fore, uint32_t& back)
{
    TiXmlNode* node = m_helper.FindNodeByInt(kColorItems, "id", id, LAYER_BUILTIN);
    if (!node || !node->ToElement())
        return;
    // Each colour is read on its own, so one output can change while the other keeps the caller's
    // value because its text is malformed.
    readColour(node->ToElement(), "fore_color", fore, id);
    readColour(node->ToElement(), "back_color", back, id);
}

void CFormulaEditCfg::SetColor(int id, uint32_t fore, uint32_t back)
{
    CFormulaColorItem* colour = FindColor(id);
    if (!colour)
        return;
    // The members change before the user layer is touched. Without a user node the new colours
    // last only as long as this object. The dialog's edited copies are left alone.
    colour->fore = fore;
    colour->back = back;
    TiXmlNode* node = m_helper.EnsureUserNode(kColorItems, "id", std::to_string(id));
    if (!node)
        return;
    std::string name = colour->name;
    if (!name.empty() && IsTraditionalChineseSystem()) {
        std::string converted;
        Big5ToGbk(name.c_str(), converted);
        name = converted;
    }
    // The name must be written along with the colours, because load takes the whole item from the
    // user's element; without it the item would come back nameless.
    m_helper.SetNodeString(node, "name", name);
    m_helper.SetNodeString(node, "fore_color", FormatColorText(fore));
    m_helper.SetNodeString(node, "back_color", FormatColorText(back));
}

const CIndexSpecialName* CFormulaEditCfg::FindSpecialName(const std::string& formulaName, int kind) const
{
    // Null for an unknown key. The pointer leads into the map, whose entries stay in place when
    // others are added; setting the same key again changes the group behind it.
    auto found = m_specialNames.find(MakeFormulaKey(formulaName, kind));
    return found == m_specialNames.end() ? nullptr : &found->second;
}

void CFormulaEditCfg::SetSpecialName(CIndexSpecialName group)
{
    // The key is built in its own statement because the move below takes the name out of the
    // group.
    const std::string key = MakeFormulaKey(group.name, group.kind);
    m_specialNames[key] = std::move(group);
}

} // namespace formula
