/*
 * Looks up XML texts embedded in the plug-in by resource number and turns an editor configuration
 * text into maps of special output names. The two document getters share one search over the
 * embedded table and hand out pointers into it, so nothing is allocated for the caller. The parser
 * works on a text passed in and does not fetch one itself.
 */
#include "FormulaDocument.h"

#include <cstdlib>
#include <string>
#include <tinyxml.h>

#include "../language/FormulaLog.h"
#include "../language/Utilities.h"
#include "../resources/FormulaEmbedded.h"

namespace formula {

namespace {

int attributeInt(const TiXmlElement* element, const char* name, int fallback)
{
    // A missing or empty attribute gives the fallback, but text that does not start with a number
    // gives 0. Base 0 also reads a leading zero as octal: "0x000c" gives 12, "010" gives 8.
    const char* text = element->Attribute(name);
    if (!text || !*text)
        return fallback;
    return int(std::strtol(text, nullptr, 0)); // "0x000c" and "4" alike
}

std::string attributeText(const TiXmlElement* element, const char* name)
{
    const char* text = element->Attribute(name);
    return text ? text : "";
}

} // namespace

namespace {

const char* embeddedXml(unsigned id, size_t* length)
{
    // Number and type must both match. On a miss the length is set to 0 along with the null
    // result, so callers may test either.
    for (size_t i = 0; i < formula_resources::kEmbeddedResourceCount; ++i) {
        const auto& resource = formula_resources::kEmbeddedResources[i];
        if (resource.id == id && std::string(resource.type) == "XML") {
            if (length)
                *length = resource.length;
            return resource.bytes;
        }
    }
    if (length)
        *length = 0;
    return nullptr;
}

} // namespace

const char* SystemFormulaDocument(size_t* length)
{
    return embeddedXml(138, length);
}

const char* FormulaEditDocument(size_t* length)
{
    return embeddedXml(142, length);
}

std::map<std::string, SpecialNameMap> LoadSpecialNameDocument(const char* text, size_t length)
{
    std::map<std::string, SpecialNameMap> table;
    if (!text || length == 0)
        return table;
    TiXmlDocument document;
    // TinyXML parses up to a terminating zero, while the caller gives only a pointer and a length;
    // the copy supplies the terminator.
    std::string copy(text, length);
    document.Parse(copy.c_str(), nullptr, TIXML_ENCODING_LEGACY);
    const TiXmlElement* root = document.RootElement();
    if (document.Error() || !root) {
        MXLOG_ERROR(FormulaLogger(), "formula editor configuration does not parse; no special names");
        return table;
    }
    const TiXmlElement* section = root->FirstChildElement("IndexSpecialName");
    if (!section)
        return table;
    for (const TiXmlElement* formula = section->FirstChildElement("IndexItem"); formula;
         formula = formula->NextSiblingElement("IndexItem")) {
        const std::string name = attributeText(formula, "name");
        if (name.empty())
            continue;
        SpecialNameMap names;
        for (const TiXmlElement* item = formula->FirstChildElement("Item"); item;
             item = item->NextSiblingElement("Item")) {
            const std::string variable = attributeText(item, "var_name");
            const std::string parameter = attributeText(item, "param_name");
            if (variable.empty() || parameter.empty())
                continue;
            // A variable listed twice in one formula keeps its last item. The special name itself
            // may be empty.
            names[variable] = SpecialName{attributeText(item, "special_name"), parameter};
        }
        // A formula left without usable items gets no entry. A repeated name and type replaces the
        // earlier map as a whole, nothing is merged.
        if (!names.empty())
            table[MakeFormulaKey(name, attributeInt(formula, "type", 1))] = std::move(names);
    }
    return table;
}

} // namespace formula
