// Menu resources: an XML description of pop-ups and items (id, caption, separators).
#include "lang/LexipackResources.h"

#include "common/Convert.h"

#include "common/XmlTree.h"

#include <cstdlib>
#include <cstring>

namespace lexipack {
namespace {

void readItems(const TiXmlElement* parent, std::vector<MenuItem>& out, bool traditional)
{
    for (const TiXmlElement* e = parent->FirstChildElement(); e; e = e->NextSiblingElement()) {
        MenuItem item;
        if (std::strcmp(e->Value(), "separator") == 0) {
            item.separator = true;
        } else {
            const char* id = e->Attribute("id");
            const char* caption = e->Attribute("caption");
            item.id = id ? static_cast<unsigned>(std::strtoul(id, nullptr, 10)) : 0;
            item.caption = caption ? caption : "";
            if (traditional)
                item.caption = Convert::simplified_2_traditional(item.caption);
            if (std::strcmp(e->Value(), "popup") == 0)
                readItems(e, item.children, traditional);
        }
        out.push_back(std::move(item));
    }
}

} // namespace

bool loadMenuTemplate(HINSTANCE module, unsigned id, MenuTemplate& out)
{
    const Resource* resource = findResource(module, "MENU", id);
    if (!resource)
        return false;
    TiXmlDocument document;
    const std::string text(resource->bytes, resource->length);
    document.Parse(text.c_str(), nullptr, TIXML_ENCODING_LEGACY);
    const TiXmlElement* root = document.RootElement();
    if (document.Error() || !root)
        return false;
    // On a Traditional system captions are shown in Traditional characters (the variants are
    // written in our sources with the Simplified characters and mapped here), except for the
    // menu the catalogue keeps Simplified only (3041).
    const bool traditional =
        interfaceLanguage() == kLanguageTraditional && (resource->id & 0xFFFF) != 3041;
    out.popups.clear();
    readItems(root, out.popups, traditional);
    return true;
}

} // namespace lexipack
