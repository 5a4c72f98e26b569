#include "FormulaDocument.h"

#include <cstdlib>
#include <string>
#include <tinyxml.h>

#include "../language/FormulaLog.h"
#include "../language/Utilities.h"
#include "FormulaStorage.h"
#include "../resources/FormulaEmbedded.h"

namespace formula {

namespace {

int attributeInt(const TiXmlElement* element, const char* name, int fallback)
{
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

void readItem(const TiXmlElement* item, int kind, int group, CFormulaStorage& storage,
              FormulaDocumentResult& result)
{
    FormulaDefinition definition;
    definition.name = attributeText(item, "name");
    definition.description = attributeText(item, "description");
    definition.kind = kind;
    definition.formulaType = uint16_t(group);
    definition.flags = attributeInt(item, "style", 0) & 0xFFFF;
    if (const TiXmlElement* content = item->FirstChildElement("Content"))
        definition.source = attributeText(content, "info");
    if (const TiXmlElement* params = item->FirstChildElement("Param"))
        for (const TiXmlElement* p = params->FirstChildElement("Item"); p; p = p->NextSiblingElement("Item")) {
            const char* value = p->Attribute("value");
            if (!value || !*value)
                value = p->Attribute("default");
            definition.parameters.emplace_back(attributeText(p, "name"), value ? std::atof(value) : 0.0);
        }
    ++result.read;
    if (definition.name.empty() || definition.source.empty()) {
        MXLOG_ERROR(FormulaLogger(), "formula document: an item without name or content; skipped");
        return;
    }
    if (storage.AddFormula(definition))
        ++result.filed;
    else
        MXLOG_ERROR(FormulaLogger(), "formula document: %s not filed: %s", definition.name.c_str(),
                    storage.GetLastError().c_str());
}

} // namespace

FormulaDocumentResult LoadFormulaDocument(const char* text, size_t length, CFormulaStorage& storage)
{
    FormulaDocumentResult result;
    if (!text || length == 0)
        return result;
    TiXmlDocument document;
    std::string copy(text, length);
    document.Parse(copy.c_str(), nullptr, TIXML_ENCODING_LEGACY);
    const TiXmlElement* root = document.RootElement();
    if (document.Error() || !root) {
        MXLOG_ERROR(FormulaLogger(), "formula document does not parse; no formula taken from it");
        return result;
    }
    result.parsed = true;
    for (const TiXmlElement* type = root->FirstChildElement("IndexType"); type;
         type = type->NextSiblingElement("IndexType")) {
        const int kind = attributeInt(type, "type", 0);
        if (kind != 1 && kind != 2 && kind != 4 && kind != 8)
            continue;
        // With at least one group, items placed directly under the kind are not read.
        if (const TiXmlElement* group = type->FirstChildElement("FormulaType")) {
            for (; group; group = group->NextSiblingElement("FormulaType"))
                for (const TiXmlElement* item = group->FirstChildElement("IndexItem"); item;
                     item = item->NextSiblingElement("IndexItem"))
                    readItem(item, kind, attributeInt(group, "type", 0), storage, result);
        } else {
            for (const TiXmlElement* item = type->FirstChildElement("IndexItem"); item;
                 item = item->NextSiblingElement("IndexItem"))
                readItem(item, kind, 0, storage, result);
        }
    }
    return result;
}

namespace {

const char* embeddedXml(unsigned id, size_t* length)
{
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
            names[variable] = SpecialName{attributeText(item, "special_name"), parameter};
        }
        if (!names.empty())
            table[MakeFormulaKey(name, attributeInt(formula, "type", 1))] = std::move(names);
    }
    return table;
}

} // namespace formula
