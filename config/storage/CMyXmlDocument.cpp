/*
 * Loads one XML document from a language-library resource or a file, plain or packed, and gives
 * access to its nodes by XPath. The load paths end in ParseText, which brings the text to GBK,
 * resets the state and sets m_loaded; until then look-ups find nothing. Getters and setters by
 * path find the node first and pass it to their node form, which copes with null. The setters set
 * m_modified, without which SaveToFile writes nothing. The language library is shared by the whole
 * process through one atomic pointer.
 */
#include "CMyXmlDocument.h"

#include "../PrefstoreLog.h"
#include "common/Convert.h"
#include "common/Packlet.h"
#include "config/XmlPath.h"
#include "lang/ILexipack.h"
#include "modhost/IModulePluginMgr.h"
#include "platform/sys/FileSystem.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace prefstore {
namespace {

// Holds null until the first successful look-up. It is atomic because several threads may read and
// set it without a lock.
std::atomic<ILexipack*> g_language{nullptr};

// "utf-8" in any letter case inside the declaration's encoding attribute.
bool declaresUtf8(const std::string& text)
{
    // The declaration must start at the very first byte; prepareXmlText removes a byte order mark
    // before it asks.
    if (text.compare(0, 5, "<?xml") != 0)
        return false;
    const size_t end = text.find("?>");
    if (end == std::string::npos)
        return false;
    // The search is limited to the declaration, so the word utf-8 in the content of a GBK file
    // does not set off a conversion.
    std::string declaration = text.substr(0, end);
    for (char& c : declaration)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return declaration.find("utf-8") != std::string::npos ||
           declaration.find("utf8") != std::string::npos;
}

// Writes every zero-terminated text through the packer or as plain bytes, atomically.
bool writeCompressed(const std::string& text, const std::string& path)
{
    CPacklet* packer = CPacklet::GetInstance();
    if (!packer || !packer->Load())
        return false;
    std::error_code error;
    // The packer writes the file itself, so the folder is prepared here. An error is not looked
    // at; the result of the packing decides whether the save counts.
    std::filesystem::create_directories(platform::sys::toFsPath(path).parent_path(), error);
    const int32_t result = packer->StrCompressToFile(text, path);
    packer->Release();
    return result == PACKLET_OK;
}

// Tells by a trial load whether the packed form can be used at all. If not, LoadFromFile and
// SaveToFile fall back to plain text even under the compressed flag.
bool packerAvailable()
{
    CPacklet* packer = CPacklet::GetInstance();
    if (!packer)
        return false;
    const bool loaded = packer->Load() != 0;
    packer->Release();
    return loaded;
}

// Names of the root element's children and grandchildren parsed so far, for the log line of
// a resource that does not parse.
std::string parsedSoFar(const TiXmlDocument& document)
{
    std::string names;
    const TiXmlElement* root = document.RootElement();
    // Parsing may have failed before the root element, and then there are no names to report.
    if (!root)
        return names;
    for (const TiXmlElement* child = root->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        names += "\r\n ";
        names += child->Value();
        for (const TiXmlElement* grandchild = child->FirstChildElement(); grandchild;
             grandchild = grandchild->NextSiblingElement()) {
            names += "\r\n ";
            names += grandchild->Value();
        }
    }
    return names;
}

} // namespace

// A look-up that finds no service is not remembered, so a call made too early gets null and a
// later one tries again.
ILexipack* languageLibrary()
{
    ILexipack* library = g_language.load();
    if (library)
        return library;
    // No lock of ours around the look-up: the module manager serialises it, and a module it
    // loads on the way (this library's own start) comes back here. Two threads that look at
    // once find the same service object.
    IModulePluginMgr* plugins = IModulePluginMgr::getInstance();
    if (plugins)
        library = static_cast<ILexipack*>(plugins->GetServiceObject(lexipack::kServiceId, nullptr));
    if (library)
        g_language.store(library);
    return library;
}

// Replaces the remembered library for the whole process. Setting null makes the next
// languageLibrary call ask the module manager again.
void setLanguageLibrary(ILexipack* library)
{
    g_language.store(library);
}

// Turns UTF-8 text into GBK, the encoding the rest of the document code works in. A byte order
// mark or a declaration that names UTF-8 counts as the sign; any other text is returned byte for
// byte.
std::string prepareXmlText(std::string text)
{
    bool utf8 = false;
    if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
        static_cast<unsigned char>(text[1]) == 0xBB &&
        static_cast<unsigned char>(text[2]) == 0xBF) {
        // The three mark bytes are removed even if the conversion fails later, because the
        // declaration has to come first in the text.
        text.erase(0, 3);
        utf8 = true;
    }
    if (!utf8 && !declaresUtf8(text))
        return text;
    std::string gbk;
    if (!Convert::utf8_2_gbk(text, gbk))
        return text; // not really UTF-8: keep the bytes
    // The bytes are GBK now, so a declaration that still said UTF-8 would be wrong, also in the
    // file after a save. The length end + 2 takes in the closing ?>. Text without a declaration
    // gets none here; SaveToFile adds it when writing.
    if (gbk.compare(0, 5, "<?xml") == 0) {
        const size_t end = gbk.find("?>");
        if (end != std::string::npos)
            gbk.replace(0, end + 2, "<?xml version=\"1.0\" encoding=\"GB2312\"?>");
    }
    return gbk;
}

// XPath 1.0 has no escape character inside a literal, so the quote is chosen by what the value
// contains: double quotes by default, single ones if it holds a double quote, and concat when it
// holds both.
std::string xpathLiteral(const std::string& value)
{
    if (value.find('"') == std::string::npos)
        return "\"" + value + "\"";
    if (value.find('\'') == std::string::npos)
        return "'" + value + "'";
    // The value a"b'c becomes concat("a",'"',"b'c"): the text is cut at each double quote, and the
    // quote itself goes in as a single-quoted part. As both kinds occur here, there are at least
    // two parts, the minimum that concat takes.
    std::string out = "concat(";
    std::string piece;
    bool first = true;
    auto flush = [&](const std::string& literal) {
        if (!first)
            out += ",";
        out += literal;
        first = false;
    };
    for (char c : value) {
        if (c == '"') {
            // Two double quotes in a row, or one at the start, leave nothing between them; the
            // empty piece is skipped.
            if (!piece.empty())
                flush("\"" + piece + "\"");
            piece.clear();
            flush("'\"'");
        } else {
            piece += c;
        }
    }
    if (!piece.empty())
        flush("\"" + piece + "\"");
    out += ")";
    return out;
}

} // namespace prefstore

using prefstore::logger;

CMyXmlDocument::CMyXmlDocument() = default;
CMyXmlDocument::~CMyXmlDocument() = default;

// The old tree is deleted here, so node pointers taken from this document earlier are invalid
// after the call, whether it succeeds or not. On failure the document stays unloaded, but its
// error state and whatever was parsed remain for the caller's log line.
bool CMyXmlDocument::ParseText(const std::string& text)
{
    Clear();
    ClearError();
    // The base node pointed into the tree just deleted and must be dropped with it.
    m_baseNode = nullptr;
    m_loaded = 0;
    const std::string prepared = prefstore::prepareXmlText(text);
    // The legacy encoding makes TinyXML take the bytes as they are and not as UTF-8, which GBK
    // text needs. The text is passed as a C string, so parsing ends at the first zero byte.
    Parse(prepared.c_str(), nullptr, TIXML_ENCODING_LEGACY);
    // Text that parses without an error but has no root element, such as a lone declaration or
    // comment, counts as a failure.
    if (Error() || !RootElement())
        return false;
    m_loaded = 1;
    return true;
}

// Loads plain XML text from the library. The result is 1 when the document is usable and 0, with a
// log line, when the resource is missing or does not parse.
int CMyXmlDocument::LoadFromResource(int resourceId)
{
    ILexipack* library = prefstore::languageLibrary();
    int length = 0;
    char* buffer = library ? library->GetXml(static_cast<UINT>(resourceId), &length) : nullptr;
    if (!buffer) {
        MXLOG_ERROR(logger(), "资源配置读取失败 资源ID = %d 找不到资源 ", resourceId);
        return 0;
    }
    // The text is copied by its given length before the buffer goes back to the library that
    // handed it out; parsing then works on the copy.
    const std::string text(buffer, static_cast<size_t>(length));
    library->FreeBuffer(buffer, true);
    if (!ParseText(text)) {
        MXLOG_ERROR(logger(), "资源配置加载失败 资源ID = %d 错误号 = %d 已经加载的内容 = %s",
                    resourceId, ErrorId(), prefstore::parsedSoFar(*this).c_str());
        // Cleared after the log line, because parsedSoFar reads the partial tree.
        Clear();
        return 0;
    }
    return 1;
}

// Adds unpacking to the form above. A missing packer, a failed unpacking and an empty result all
// leave text empty and end in the same failure as XML that does not parse.
int CMyXmlDocument::LoadFromResource(int resourceId, int compressed)
{
    if (!compressed)
        return LoadFromResource(resourceId);
    ILexipack* library = prefstore::languageLibrary();
    int length = 0;
    char* buffer = library ? library->GetXml(static_cast<UINT>(resourceId), &length) : nullptr;
    if (!buffer) {
        MXLOG_ERROR(logger(), "资源配置读取失败 资源ID = %d 找不到资源 ", resourceId);
        return 0;
    }
    std::string text;
    CPacklet* packer = CPacklet::GetInstance();
    if (packer && packer->Load()) {
        char* plain = nullptr;
        size_t plainLength = 0;
        if (packer->StrDeCompressToStr(buffer, static_cast<size_t>(length), plain, plainLength) ==
                PACKLET_OK &&
            plain) {
            // Two buffers with two owners: the unpacked text is released through CPacklet, the raw
            // resource further down through the language library.
            text.assign(plain, plainLength);
            CPacklet::FreeBuffer(plain);
        }
        packer->Release();
    }
    library->FreeBuffer(buffer, true);
    if (text.empty() || !ParseText(text)) {
        MXLOG_ERROR(logger(), "资源配置加载失败 资源ID = %d 错误号 = %d 已经加载的内容 = %s",
                    resourceId, ErrorId(), prefstore::parsedSoFar(*this).c_str());
        Clear();
        return 0;
    }
    return 1;
}

// Reads the file and returns 1 if it parsed. The path is kept as the document's Value, from which
// CConfigBase takes the target of its saves. It is set again after each parse, so that the binding
// does not depend on what the parse does to it.
int CMyXmlDocument::LoadFromFile(const std::string& path, int compressed)
{
    SetValue(path.c_str()); // bound to its path even when the file is missing
    // Without a working packer a compressed document is read as plain text below.
    if (compressed && prefstore::packerAvailable()) {
        CPacklet* packer = CPacklet::GetInstance();
        packer->Load();
        char* plain = nullptr;
        size_t plainLength = 0;
        const int32_t result = packer->FileDecompressToStrEx(path.c_str(), plain, plainLength);
        packer->Release();
        // An unpacked text that does not parse ends the load with 0; the plain reading below is
        // tried just when unpacking itself gave nothing.
        if (result == PACKLET_OK && plain) {
            const std::string text(plain, plainLength);
            CPacklet::FreeBuffer(plain);
            const bool parsed = ParseText(text);
            SetValue(path.c_str());
            return parsed ? 1 : 0;
        }
        // Not in packed form: a plain file met under the compressed flag is read and written
        // back packed (over the old file in one rename, so it is never missing meanwhile).
        std::string bytes;
        if (!platform::sys::readWholeFile(path, bytes) || !ParseText(bytes)) {
            SetValue(path.c_str());
            return 0;
        }
        SetValue(path.c_str());
        // SaveToFile returns at once for an unmodified document, so the mark has to be set for the
        // rewrite. The load counts as successful even if that save fails; the mark then stays set
        // and a later save tries again.
        m_modified = 1;
        SaveToFile(path, 1);
        return 1;
    }
    std::string bytes;
    if (!platform::sys::readWholeFile(path, bytes))
        return 0;
    const bool parsed = ParseText(bytes);
    SetValue(path.c_str());
    return parsed ? 1 : 0;
}

void CMyXmlDocument::Unload() {}

// Returns 1 when the file was written. A 0 means either that there was nothing to save or that
// writing failed; the modified mark tells the two apart, since it is set again on failure.
int CMyXmlDocument::SaveToFile(const std::string& path, int compressed)
{
    if (!m_modified)
        return 0;
    m_modified = 0;
    bool written = false;
    // Files of the system are declared "GB2312"; a document without declaration gets one.
    const TiXmlNode* first = FirstChild();
    const bool declared = first && first->ToDeclaration();
    const bool packed = compressed && prefstore::packerAvailable();
    TiXmlPrinter printer;
    // Packed files drop indentation and line breaks, which nobody reads there; plain ones are
    // indented by four spaces.
    printer.SetIndent(packed ? "" : "    ");
    if (packed)
        printer.SetLineBreak("");
    Accept(&printer);
    std::string text = printer.Str();
    // The declaration is put into the printed text alone, so the tree in memory is not changed by
    // a save.
    if (!declared)
        text.insert(0, packed ? "<?xml version=\"1.0\" encoding=\"GB2312\"?>"
                              : "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n");
    if (packed)
        written = prefstore::writeCompressed(text, path);
    else
        written = platform::sys::writeFileAtomic(path, text);
    if (!written) {
        // Keep the changes pending so that a later save (at the latest at unload) tries again.
        m_modified = 1;
        MXLOG_ERROR(logger(), "配置文件保存失败 %s: %s，修改保留在内存中", path.c_str(),
                    platform::sys::writeErrorText(platform::sys::lastWriteError()).c_str());
        return 0;
    }
    return 1;
}

// Without a base node of its own the document offers its root element, so a loaded document
// answers with a usable context.
TiXmlNode* CMyXmlDocument::GetBaseNode()
{
    if (!m_loaded)
        return nullptr;
    return m_baseNode ? m_baseNode : RootElement();
}

// An empty name counts every child node, comments and texts included. With a name, a child's Value
// is compared, which for an element is its tag. A node without children gives -1, not 0, the same
// as an unloaded document.
int CMyXmlDocument::CountChildren(TiXmlNode* node, const std::string& name)
{
    if (!m_loaded || !node || !node->FirstChild())
        return -1;
    int count = 0;
    for (TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling())
        if (name.empty() || name == child->Value())
            ++count;
    return count;
}

// Here -1 is kept for an empty path or an unloaded document; a node that is missing or has no
// children gives 0.
int CMyXmlDocument::CountChildrenAt(const std::string& path, const std::string& filterName,
                                    const std::string& filterValue, const std::string& name)
{
    if (path.empty() || !m_loaded)
        return -1;
    TiXmlNode* node = FindNodeByString(path, filterName, filterValue);
    if (!node)
        return 0;
    const int count = CountChildren(node, name);
    return count < 0 ? 0 : count;
}

// Adds the filter as a predicate to the last step: //item with id and 7 becomes //item[@id="7"].
// The value goes through xpathLiteral, so quotes in it cannot end the predicate early. The filter
// name is put in as it is.
std::string CMyXmlDocument::FilteredPath(const std::string& path, const std::string& filterName,
                                         const std::string& filterValue)
{
    if (filterName.empty())
        return path;
    return path + "[@" + filterName + "=" + prefstore::xpathLiteral(filterValue) + "]";
}

// The filter compares texts, not numbers: 1.5 is looked up as 1.500000, the form SetNodeDouble
// writes. An attribute written by hand as 1.5 is not matched.
TiXmlNode* CMyXmlDocument::FindNodeByDouble(const std::string& path, const std::string& filterName,
                                            double filterValue)
{
    if (filterName.empty())
        return FindNode(path);
    char value[64];
    std::snprintf(value, sizeof value, "%f", filterValue);
    return FindNode(path + "[@" + filterName + "=\"" + value + "\"]");
}

// Compared as text too, so 7 matches an attribute 7 but not 07. Digits and a sign need no quoting,
// which is why the literal is built directly.
TiXmlNode* CMyXmlDocument::FindNodeByInt(const std::string& path, const std::string& filterName,
                                         int filterValue)
{
    if (filterName.empty())
        return FindNode(path);
    return FindNode(path + "[@" + filterName + "=\"" + std::to_string(filterValue) + "\"]");
}

TiXmlNode* CMyXmlDocument::FindNodeByString(const std::string& path, const std::string& filterName,
                                            const std::string& filterValue)
{
    return FindNode(FilteredPath(path, filterName, filterValue));
}

// A base node is tried first and the root element second, so a path that has no match from the
// base can still be answered from the root.
TiXmlNode* CMyXmlDocument::FindNode(const std::string& path)
{
    if (path.empty() || !m_loaded)
        return nullptr;
    TiXmlElement* root = RootElement();
    if (!root)
        return nullptr;
    if (m_baseNode) {
        if (TiXmlNode* found = xmlpath::selectFirstNode(m_baseNode, path))
            return found;
    }
    return xmlpath::selectFirstNode(root, path);
}

int CMyXmlDocument::SetBaseNode(TiXmlNode* node)
{
    if (!node)
        return 0;
    // Only a node whose topmost ancestor is this document's root element is taken; inside a
    // loaded document the topmost ancestor is the document itself, so lookups keep the root
    // element as their context.
    TiXmlNode* top = node;
    while (top->Parent())
        top = top->Parent();
    if (top->ToElement() && top == RootElement())
        m_baseNode = node;
    return 1;
}

int CMyXmlDocument::SetBaseNodeByPath(const std::string& path, const std::string& filterName,
                                      const std::string& filterValue)
{
    TiXmlNode* node = FindNodeByString(path, filterName, filterValue);
    if (!node)
        return 0;
    return SetBaseNode(node);
}

// A path without a match passes null on, which GetNodeText turns into an empty string. Missing and
// empty text cannot be told apart by the caller.
std::string CMyXmlDocument::GetText(const std::string& path, const std::string& filterName,
                                    const std::string& filterValue)
{
    return GetNodeText(FindNodeByString(path, filterName, filterValue));
}

std::string CMyXmlDocument::GetNodeText(TiXmlNode* node)
{
    if (!node || !node->ToText())
        return {};
    return node->Value();
}

int CMyXmlDocument::SetText(const std::string& path, const std::string& value,
                            const std::string& filterName, const std::string& filterValue)
{
    return SetNodeText(FindNodeByString(path, filterName, filterValue), value);
}

// Replaces the content of an existing text node and creates none. An empty value is refused, so a
// text cannot be blanked this way.
int CMyXmlDocument::SetNodeText(TiXmlNode* node, const std::string& value)
{
    if (!node || !node->ToText() || value.empty())
        return 0;
    node->SetValue(value.c_str());
    m_modified = 1;
    return 1;
}

int CMyXmlDocument::GetInt(int& out, const std::string& path, const std::string& name,
                           int defaultValue, const std::string& filterName,
                           const std::string& filterValue)
{
    return GetNodeInt(out, FindNodeByString(path, filterName, filterValue), name, defaultValue);
}

// The return value says whether the attribute was there; out is set in any case. No element or no
// name gives the default, a missing attribute gives 0. CConfigBase::GetInt relies on the 0
// returned to go on to the next layer.
int CMyXmlDocument::GetNodeInt(int& out, TiXmlNode* node, const std::string& name, int defaultValue)
{
    out = defaultValue;
    TiXmlElement* element = node ? node->ToElement() : nullptr;
    if (!element || name.empty())
        return 0;
    const char* text = element->Attribute(name.c_str());
    if (!text) {
        out = 0; // the reading of a missing number
        return 0;
    }
    // atoi reads leading digits and stops, so 12px gives 12 and text without a number gives 0,
    // both reported as found.
    out = std::atoi(text);
    return 1;
}

int CMyXmlDocument::SetInt(const std::string& path, const std::string& name, int value,
                           const std::string& filterName, const std::string& filterValue)
{
    return SetNodeInt(FindNodeByString(path, filterName, filterValue), name, value);
}

int CMyXmlDocument::SetNodeInt(TiXmlNode* node, const std::string& name, int value)
{
    return SetNodeString(node, name, std::to_string(value));
}

int CMyXmlDocument::GetDouble(double& out, const std::string& path, const std::string& name,
                              double defaultValue, const std::string& filterName,
                              const std::string& filterValue)
{
    return GetNodeDouble(out, FindNodeByString(path, filterName, filterValue), name, defaultValue);
}

// Follows the same three cases as GetNodeInt: the default without an element, 0 without the
// attribute, else the number at the start of the text.
int CMyXmlDocument::GetNodeDouble(double& out, TiXmlNode* node, const std::string& name,
                                  double defaultValue)
{
    out = defaultValue;
    TiXmlElement* element = node ? node->ToElement() : nullptr;
    if (!element || name.empty())
        return 0;
    const char* text = element->Attribute(name.c_str());
    if (!text) {
        out = 0;
        return 0;
    }
    out = std::atof(text);
    return 1;
}

int CMyXmlDocument::SetDouble(const std::string& path, const std::string& name, double value,
                              const std::string& filterName, const std::string& filterValue)
{
    return SetNodeDouble(FindNodeByString(path, filterName, filterValue), name, value);
}

// Six decimals are kept, so smaller parts of the value are lost on the way into the document:
// 0.0000001 is stored as 0.000000.
int CMyXmlDocument::SetNodeDouble(TiXmlNode* node, const std::string& name, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%f", value);
    return SetNodeString(node, name, text);
}

int CMyXmlDocument::GetString(std::string& out, const std::string& path, const std::string& name,
                              const std::string& defaultValue, const std::string& filterName,
                              const std::string& filterValue)
{
    return GetNodeString(out, FindNodeByString(path, filterName, filterValue), name, defaultValue);
}

// An attribute that is present but empty counts as missing, unlike in the number getters: out
// keeps the default and the result is 0.
int CMyXmlDocument::GetNodeString(std::string& out, TiXmlNode* node, const std::string& name,
                                  const std::string& defaultValue)
{
    out = defaultValue;
    TiXmlElement* element = node ? node->ToElement() : nullptr;
    if (!element || name.empty())
        return 0;
    const char* text = element->Attribute(name.c_str());
    if (!text || !*text)
        return 0;
    out = text;
    return 1;
}

int CMyXmlDocument::SetString(const std::string& path, const std::string& name,
                              const std::string& value, const std::string& filterName,
                              const std::string& filterValue)
{
    return SetNodeString(FindNodeByString(path, filterName, filterValue), name, value);
}

// The number setters end here too, so this is where attribute changes mark the document modified,
// even if the new value equals the old. The attribute is added if the element lacks it, but the
// element itself must exist: a path without a match arrives as null and gives 0.
int CMyXmlDocument::SetNodeString(TiXmlNode* node, const std::string& name,
                                  const std::string& value)
{
    TiXmlElement* element = node ? node->ToElement() : nullptr;
    if (!element || name.empty())
        return 0;
    element->SetAttribute(name.c_str(), value.c_str());
    m_modified = 1;
    return 1;
}
