// Fuzz target: any text as a key path against a fixed document, and any bytes as a document
// queried with the store's key forms. Nothing may crash; unparseable input selects nothing.
#include "config/XmlPath.h"
#include "storage/CMyXmlDocument.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);

    static CMyXmlDocument fixed;
    static bool loaded = fixed.ParseText(
        "<root><a id=\"1\"><b name=\"x\">t</b><b/></a><a id=\"2\"><c><b/></c></a></root>");
    if (loaded) {
        if (auto path = xmlpath::CXmlPath::compile(input)) {
            std::vector<TiXmlNode*> nodes;
            path->selectAll(fixed.RootElement(), nodes);
            path->evaluateString(fixed.RootElement());
        }
    }

    CMyXmlDocument document;
    if (document.ParseText(input)) {
        int number = 0;
        document.GetInt(number, "//a/b", "id", -1, "name", "x\"y");
        std::string text;
        document.GetString(text, "/root/*[1]", "value", "", "", "");
        document.CountChildrenAt("//*", "", "", "");
        document.GetText("//*[last()]/text()", "", "");
    }
    return 0;
}
