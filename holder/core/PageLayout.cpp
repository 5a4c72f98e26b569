/*
 * Keeps two parsed page layout documents, an install one and a built-in one, in a single
 * function-local static, and answers path lookups from them. A load replaces both, so element
 * pointers from FindLayoutElement stay valid only until the next load or clear. Page documents are
 * built by copying the children of a found element under a fresh root, following template
 * references on the way. The remaining functions choose a page path for a security and turn
 * attribute texts into numbers, style codes and captions.
 */
#include "PageLayout.h"

#include "common/XmlTree.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "HolderServices.h"
#include "PanehostLog.h"
#include "util/AppFolder.h"
#include "util/ChineseText.h"
#include "util/TextUtil.h"

namespace holder::pagelayout {

namespace {

struct Documents {
    std::unique_ptr<TiXmlDocument> install;
    std::unique_ptr<TiXmlDocument> builtin;
    // Records that a load ran, not that it succeeded: it is set even when both pointers stay null.
    bool loaded = false;
};

Documents& documents()
{
    static Documents docs;
    return docs;
}

// Null stands for "no document", whether the text was empty (not logged) or did not parse
// (logged); descend accepts it, so the other document still serves.
std::unique_ptr<TiXmlDocument> parse(const std::string& text, const char* what)
{
    if (text.empty())
        return nullptr;
    auto document = std::make_unique<TiXmlDocument>();
    document->Parse(text.c_str(), nullptr, TIXML_ENCODING_LEGACY);
    if (document->Error() || !document->RootElement()) {
        MXLOG_ERROR(logger(), "the %s page layout document does not parse: %s (row %d)", what,
                    document->ErrorDesc(), document->ErrorRow());
        return nullptr;
    }
    return document;
}

// Names are matched below the root element, which the path does not mention. Each step takes the
// first child of that name and does not back up: if the first "Public" lacks the next name, a
// second "Public" beside it is not tried.
const TiXmlElement* descend(const TiXmlDocument* document, const std::vector<std::string>& names)
{
    if (!document)
        return nullptr;
    const TiXmlElement* element = document->RootElement();
    for (const std::string& name : names) {
        if (!element)
            return nullptr;
        element = element->FirstChildElement(name.c_str());
    }
    return element;
}

constexpr const char* kPageDocumentText =
    "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<root>\r\n</root>";

// A missing path returns before the caller's document is cleared; a missing template returns after
// it, leaving just the empty root. An element with a template attribute contributes none of its
// own children.
int loadDocument(const std::string& path, TiXmlDocument& document, int depth)
{
    const TiXmlElement* element = FindLayoutElement(path);
    if (!element)
        return 0;
    document.Clear();
    document.Parse(kPageDocumentText, nullptr, TIXML_ENCODING_LEGACY);
    TiXmlElement* root = document.RootElement();
    if (!root)
        return 0;
    const char* templateName = element->Attribute("template");
    if (templateName && *templateName) {
        // Depth starts at 0 and grows by one per template, so a chain of eight templates is
        // followed and the ninth is refused; without this a ring would recurse without end.
        if (depth >= 8) {
            MXLOG_ERROR(logger(), "page layout '%s': templates nest deeper than 8 (a ring?)", path.c_str());
            return 0;
        }
        return loadDocument(std::string("Template/") + templateName, document, depth + 1);
    }
    // InsertEndChild stores a copy, so the page document does not depend on the layout documents.
    // Only child elements are copied, not the page element's own attributes.
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
        root->InsertEndChild(*child);
    return 1;
}

} // namespace

unsigned BuiltinResourceId(int edition)
{
    static const unsigned ids[] = {3171, 3177, 3178, 3180, 3182, 3184};
    // Edition 6 reads ids[2], which is 3178; anything outside 4 to 9 gets 3154.
    return edition >= 4 && edition <= 9 ? ids[edition - 4] : 3154;
}

std::string InstallFileName(int edition)
{
    if (edition >= 4 && edition <= 9)
        return "DiagramLayout" + std::to_string(edition) + ".xml";
    return "DiagramLayout.xml";
}

void LoadPageLayoutTexts(const std::string& builtinText, const std::string& installText)
{
    ClearPageLayouts();
    documents().builtin = parse(builtinText, "built-in");
    documents().install = parse(installText, "install");
    documents().loaded = true;
}

void LoadPageLayouts()
{
    // Without the edition service the edition is 0, which selects resource 3154 and
    // "DiagramLayout.xml".
    const int edition = services().edition ? services().edition() : 0;
    std::string builtin;
    if (services().layoutResource)
        builtin = services().layoutResource(BuiltinResourceId(edition));
    if (builtin.empty())
        MXLOG_ERROR(logger(), "the language library has no page layouts (resource %u)",
                    BuiltinResourceId(edition));
    std::string install;
    const std::string path = GetAppDir() + "public/layout/diagram/" + InstallFileName(edition);
    // Binary mode keeps the bytes as stored for the parser. A file that does not open is no error:
    // the install text stays empty.
    if (std::ifstream file(path, std::ios::binary); file) {
        std::ostringstream text;
        text << file.rdbuf();
        install = text.str();
    }
    LoadPageLayoutTexts(builtin, install);
}

void ClearPageLayouts()
{
    documents().install.reset();
    documents().builtin.reset();
    documents().loaded = false;
}

bool PageLayoutsLoaded() { return documents().loaded; }

const TiXmlElement* FindLayoutElement(const std::string& path)
{
    std::vector<std::string> names;
    SplitTextToArray(path, "/", names);
    if (names.empty())
        return nullptr;
    if (const TiXmlElement* found = descend(documents().install.get(), names))
        return found;
    return descend(documents().builtin.get(), names);
}

int LoadLayoutDocument(const std::string& path, TiXmlDocument& document)
{
    return loadDocument(path, document, 0);
}

// Only the index page is looked up before its path is returned: "Tech" for an index gives
// "default/Public/Index/Tech" when a document has it, else "default/Public/Tech". Other paths are
// returned unchecked, so a missing page shows only when it is loaded.
std::string BuildLayoutPath(const std::string& name, const common::CodeID& code)
{
    const std::string publicPath = "default/Public/" + name;
    if (code.code.empty())
        return publicPath;
    switch (code.kind) {
    case common::KIND_BLOCK:
        return "default/BlockDetail/" + name;
    case common::KIND_FUND:
    case common::KIND_BOND:
        return "default/Securities/" + name;
    case common::KIND_INDEX: {
        if (code.market == common::MARKET_EX)
            return "default/OAMV/" + name;
        const std::string indexPath = "default/Public/Index/" + name;
        return FindLayoutElement(indexPath) ? indexPath : publicPath;
    }
    default:
        return publicPath;
    }
}

double ReadNumber(const char* text)
{
    if (!text)
        return 0;
    while (*text == ' ' || *text == '\t' || *text == '\r' || *text == '\n')
        ++text;
    // Only a sign, digits and one point reach atof, so exponents are cut off: "1.5e3" reads 1.5,
    // "12.5.7" reads 12.5 and "-" reads 0.
    std::string number;
    if (*text == '-' || *text == '+')
        number += *text++;
    bool point = false;
    for (; (*text >= '0' && *text <= '9') || (*text == '.' && !point); ++text) {
        point = point || *text == '.';
        number += *text;
    }
    return std::atof(number.c_str());
}

int ReadInt(const char* text)
{
    if (!text)
        return 0;
    while (*text == ' ' || *text == '\t' || *text == '\r' || *text == '\n')
        ++text;
    return std::atoi(text);
}

// The low four bits hold the position, the next four the size style: "top" with "adaptive" gives
// 0x21, "bottom" without a style 0x12. Only the first letter of the position counts.
DWORD ReadTabStyle(const char* position, const char* style, bool regionStrip)
{
    if (!position || !*position)
        return 0;
    DWORD code = 0;
    switch (position[0]) {
    case 'T': case 't': code = 1; break;
    case 'B': case 'b': code = 2; break;
    case 'L': case 'l': code = 3; break;
    case 'R': case 'r': code = 4; break;
    default: return 0;
    }
    const std::string kind = style ? style : "";
    if (kind == "adaptive")
        return code | 0x20;
    if (kind == "minsize")
        return code | 0x40;
    if (regionStrip && kind == "compact")
        return code | 0x30;
    return code | 0x10;
}

std::string ConvertCaption(const std::string& text)
{
    if (!IsTraditionalChineseSystem())
        return text;
    std::string out;
    GbkToBig5(text.c_str(), out, int(text.size()));
    return out;
}

std::string SingleDiagramTemplate(const std::string& caption, const std::string& moduleId,
                                  const std::string& diagram)
{
    TiXmlDocument document;
    document.Parse(kPageDocumentText, nullptr, TIXML_ENCODING_LEGACY);
    TiXmlElement layout("DiagramLayout");
    TiXmlElement node("Node");
    TiXmlElement element("Diagram");
    element.SetAttribute("caption", caption.c_str());
    element.SetAttribute("location", (moduleId + "." + diagram).c_str());
    // InsertEndChild copies what it is given, so each element must be complete before it goes into
    // its parent; the tree is therefore built from the inside out.
    node.InsertEndChild(element);
    layout.InsertEndChild(node);
    document.RootElement()->InsertEndChild(layout);
    TiXmlPrinter printer;
    document.Accept(&printer);
    return printer.CStr();
}

} // namespace holder::pagelayout
