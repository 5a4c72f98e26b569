/*
 * Loads, queries, edits and saves one XML document held as a TiXml tree, from plain or packed
 * files. Loading goes from file bytes, through unpacking where asked, to LoadFromString, which
 * parses and brings UTF-8 input to GBK. Saving goes the other way through ToString, which first
 * makes the declaration say GB2312. Element pointers handed out belong to the document and end
 * with the next load, CreateRoot or removal of the node. Failed loads and saves leave their reason
 * in m_lastError.
 */
#include "common/XmlHelper.h"

#include "CommonInternal.h"
#include "common/Packlet.h"
#include "journaler/MxLogger.h"
#include "platform/sys/Codepage.h"
#include "platform/sys/FileSystem.h"

#include <cerrno>
#include <cstdlib>

namespace {

bool equalNoCase(const std::string& a, const char* b)
{
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    // Both strings must end together, so a mere prefix does not match.
    return i == a.size() && !b[i];
}

// Empty parts are dropped, so "/a//b/" gives a, b, and a path of slashes alone gives an empty
// list.
std::vector<std::string> splitPath(const std::string& path)
{
    std::vector<std::string> parts;
    std::string current;
    for (char c : path) {
        if (c == '/') {
            if (!current.empty())
                parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty())
        parts.push_back(current);
    return parts;
}

// First element named name at or below node, in document order.
TiXmlElement* findDescendant(TiXmlElement* node, const std::string& name)
{
    if (!node)
        return nullptr;
    if (name == node->ValueStr())
        return node;
    // Depth first: the whole subtree of one child is searched before its next sibling, which is
    // what gives document order.
    for (TiXmlElement* child = node->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        if (TiXmlElement* found = findDescendant(child, name))
            return found;
    }
    return nullptr;
}

// Follows the first child of each name and does not come back to try a later sibling. With from
// equal to the number of parts, node itself is returned.
TiXmlElement* walk(TiXmlElement* node, const std::vector<std::string>& parts, size_t from)
{
    for (size_t i = from; node && i < parts.size(); ++i)
        node = node->FirstChildElement(parts[i].c_str());
    return node;
}

} // namespace

XmlHelper::XmlHelper() = default;
XmlHelper::~XmlHelper() = default;

namespace {

// Whether a file reads as a whole document, plain or packed (what SaveToFile writes in either way).
bool wholeDocument(const std::string& path)
{
    std::string bytes, plain;
    if (!platform::sys::readWholeFile(path, bytes))
        return false;
    // The probe uses LoadFromString and not LoadFromFile, which would come back to settling
    // leftovers.
    XmlHelper probe;
    if (probe.LoadFromString(bytes))
        return true;
    return CPacklet::decompressBuffer(bytes, plain, nullptr) == PACKLET_OK && probe.LoadFromString(plain);
}

// At a file's first read in the process: what saves cut off before their rename left beside it.
void settleLeftoversOnce(const std::string& path)
{
    const platform::sys::SettledLeftovers done = platform::sys::settleSaveLeftoversOnce(path, &wholeDocument);
    for (const std::string& line : platform::sys::settledLeftoversText(path, done))
        MXLOG_ERROR(common_detail::logger(), "%s", line.c_str());
}

} // namespace

bool XmlHelper::LoadFromFile(const std::string& path, bool compressed)
{
    // Leftovers are settled before the read, since that may decide what the file at path holds.
    settleLeftoversOnce(path);
    // The old tree is dropped before the read, so after a failed load no nodes of an earlier
    // document remain.
    m_document.Clear();
    m_loaded = false;
    m_modified = false;
    std::string bytes;
    if (!platform::sys::readWholeFile(path, bytes)) {
        m_lastError = "cannot read " + path;
        return false;
    }
    if (compressed) {
        std::string plain, error;
        if (CPacklet::decompressBuffer(bytes, plain, &error) != PACKLET_OK) {
            m_lastError = path + " is not a packed XML file: " + error;
            return false;
        }
        bytes.swap(plain);
    }
    if (!LoadFromString(bytes)) {
        // LoadFromString knows only the text, so the path is put in front of its message here.
        m_lastError = path + ": " + m_lastError;
        MXLOG_ERROR(common_detail::logger(), "%s", m_lastError.c_str());
        return false;
    }
    m_document.SetValue(path.c_str());
    return true;
}

bool XmlHelper::LoadFromString(const std::string& text)
{
    m_document.Clear();
    m_loaded = false;
    m_modified = false;
    std::string source = text;
    bool utf8 = source.compare(0, 3, "\xEF\xBB\xBF") == 0;
    if (utf8)
        source.erase(0, 3);
    // The first parse runs on the bytes as they are, because the declaration that names the
    // encoding can only be read from the tree. The encoding argument has no effect on this parser.
    m_document.Parse(source.c_str(), nullptr, TIXML_ENCODING_LEGACY);
    if (m_document.Error()) {
        m_lastError = std::string("XML error \"") + m_document.ErrorDesc() + "\" at line " +
                      std::to_string(m_document.ErrorRow()) + ", column " +
                      std::to_string(m_document.ErrorCol());
        m_document.Clear();
        return false;
    }
    // A document declared (or marked) UTF-8 is turned into GBK, as all text is in memory.
    const TiXmlNode* first = m_document.FirstChild();
    const TiXmlDeclaration* declaration = first ? first->ToDeclaration() : nullptr;
    // Only a declaration that is the very first node counts. The name is matched without regard to
    // case, so "utf-8" is accepted; any other name leaves the bytes as they came.
    if (!utf8 && declaration && declaration->Encoding())
        utf8 = equalNoCase(declaration->Encoding(), "UTF-8");
    if (utf8) {
        std::string gbk, error;
        if (!platform::sys::utf8ToGbk(source, gbk, &error)) {
            m_lastError = "document declared UTF-8 is not: " + error;
            m_document.Clear();
            return false;
        }
        // Parse appends to the nodes already there, so without this Clear the document would hold
        // both the UTF-8 and the GBK tree. The declaration in the new tree still says UTF-8 until
        // ensureDeclaration replaces it.
        m_document.Clear();
        m_document.Parse(gbk.c_str(), nullptr, TIXML_ENCODING_LEGACY);
        if (m_document.Error()) {
            m_lastError = std::string("XML error \"") + m_document.ErrorDesc() + "\" at line " +
                          std::to_string(m_document.ErrorRow());
            m_document.Clear();
            return false;
        }
    }
    // A file of comments alone parses without error, so the root is checked separately. m_loaded
    // therefore becomes true only with a root element present.
    if (!m_document.RootElement()) {
        m_lastError = "document has no root element";
        m_document.Clear();
        return false;
    }
    m_loaded = true;
    m_lastError.clear();
    return true;
}

TiXmlElement* XmlHelper::CreateRoot(const std::string& rootName)
{
    m_document.Clear();
    // LinkEndChild takes ownership of both new nodes; the declaration goes in first because it has
    // to head the document.
    m_document.LinkEndChild(new TiXmlDeclaration("1.0", "GB2312", ""));
    TiXmlElement* root = new TiXmlElement(rootName.c_str());
    m_document.LinkEndChild(root);
    m_loaded = true;
    m_modified = true;
    return root;
}

TiXmlElement* XmlHelper::GetRoot() const
{
    return const_cast<TiXmlDocument&>(m_document).RootElement();
}

// Three kinds of path are understood. "b" alone or "//b/c" starts at the first b anywhere in the
// document, the root included. "/a/b" and "a/b" start at the root, whose own name may be given or
// left out: under root a, both "/a/b" and "/b" lead to the same child. An empty path gives the
// root.
TiXmlElement* XmlHelper::GetNode(const std::string& path) const
{
    TiXmlElement* root = GetRoot();
    if (!root)
        return nullptr;
    std::vector<std::string> parts = splitPath(path);
    if (parts.empty())
        return root;
    bool anywhere = path.compare(0, 2, "//") == 0 || (parts.size() == 1 && path[0] != '/');
    if (anywhere) {
        TiXmlElement* start = findDescendant(root, parts[0]);
        return walk(start, parts, 1);
    }
    // The root's name wins over a child of the same name: under root a, "/a" is the root even if
    // it has a child a.
    if (parts[0] == root->ValueStr())
        return walk(root, parts, 1);
    return walk(root, parts, 0);
}

// Looks at direct children only and returns them in document order. An empty name or attribute
// switches that filter off, and value counts only when an attribute is given.
std::vector<TiXmlElement*> XmlHelper::GetChildNode(const std::string& path, const std::string& name,
                                                   const std::string& attribute,
                                                   const std::string& value) const
{
    std::vector<TiXmlElement*> children;
    TiXmlElement* node = GetNode(path);
    if (!node)
        return children;
    for (TiXmlElement* child = node->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        if (!name.empty() && child->ValueStr() != name)
            continue;
        if (!attribute.empty()) {
            const char* actual = child->Attribute(attribute.c_str());
            if (!actual || value != actual)
                continue;
        }
        children.push_back(child);
    }
    return children;
}

bool XmlHelper::GetNodeAttrString(std::string& value, const TiXmlElement* node,
                                  const std::string& attribute, const std::string& defaultValue)
{
    // A null node is treated like a missing attribute, so the result of a failed GetNode can be
    // passed straight in. An attribute that is present but empty returns true with empty text.
    const char* text = node ? node->Attribute(attribute.c_str()) : nullptr;
    if (!text) {
        value = defaultValue;
        return false;
    }
    value = text;
    return true;
}

bool XmlHelper::GetNodeAttrInt(int32_t& value, const TiXmlElement* node,
                               const std::string& attribute, int32_t defaultValue)
{
    const char* text = node ? node->Attribute(attribute.c_str()) : nullptr;
    // The default is stored first, so each failing return below leaves it in place.
    value = defaultValue;
    if (!text)
        return false;
    char* end = nullptr;
    errno = 0;
    long number = std::strtol(text, &end, 10);
    while (end && (*end == ' ' || *end == '\t'))
        ++end;
    // Both range checks are needed: where long has 32 bits only errno shows an overflow, and where
    // it has 64 bits the comparison does. "12 " gives 12, while "12x" gives the default.
    if (end == text || *end != '\0' || errno == ERANGE || number < INT32_MIN || number > INT32_MAX)
        return false;
    value = static_cast<int32_t>(number);
    return true;
}

std::string XmlHelper::GetNodeAttrString(const TiXmlElement* node, const std::string& attribute,
                                         const std::string& defaultValue)
{
    std::string value;
    GetNodeAttrString(value, node, attribute, defaultValue);
    return value;
}

int32_t XmlHelper::GetNodeAttrInt(const TiXmlElement* node, const std::string& attribute,
                                  int32_t defaultValue)
{
    // Left unset here because the call below stores either the number or the default.
    int32_t value;
    GetNodeAttrInt(value, node, attribute, defaultValue);
    return value;
}

std::string XmlHelper::GetNodeText(const TiXmlElement* node)
{
    const char* text = node ? node->GetText() : nullptr;
    return text ? text : "";
}

bool XmlHelper::SetNodeAttrString(TiXmlElement* node, const std::string& attribute,
                                  const std::string& value)
{
    if (!node || attribute.empty())
        return false;
    node->SetAttribute(attribute, value);
    m_modified = true;
    return true;
}

bool XmlHelper::SetNodeAttrInt(TiXmlElement* node, const std::string& attribute, int32_t value)
{
    return SetNodeAttrString(node, attribute, std::to_string(value));
}

TiXmlElement* XmlHelper::AddChildNode(TiXmlElement* parent, const std::string& name)
{
    if (!parent || name.empty())
        return nullptr;
    m_modified = true;
    return parent->LinkEndChild(new TiXmlElement(name.c_str()))->ToElement();
}

// The node is deleted, not just unlinked, so pointers to it or to anything below it are invalid
// afterwards.
bool XmlHelper::RemoveNode(TiXmlElement* node)
{
    if (!node || !node->Parent())
        return false;
    m_modified = true;
    return node->Parent()->RemoveChild(node);
}

void XmlHelper::ensureDeclaration()
{
    TiXmlNode* first = m_document.FirstChild();
    TiXmlDeclaration* declaration = first ? first->ToDeclaration() : nullptr;
    // The new declaration copies the standalone value before ReplaceChild deletes the old node.
    // Pointers to the old declaration do not outlive this call.
    TiXmlDeclaration wanted("1.0", "GB2312", declaration ? declaration->Standalone() : "");
    if (declaration)
        m_document.ReplaceChild(declaration, wanted);
    else if (first)
        m_document.InsertBeforeChild(first, wanted);
    else
        m_document.InsertEndChild(wanted);
}

std::string XmlHelper::ToString(bool compact) const
{
    // Although const, this changes the tree, so two threads must not call it on one object at the
    // same time.
    const_cast<XmlHelper*>(this)->ensureDeclaration();
    TiXmlPrinter printer;
    if (compact) {
        printer.SetIndent("");
        printer.SetLineBreak("");
    } else {
        printer.SetLineBreak("\r\n");
    }
    m_document.Accept(&printer);
    return printer.Str();
}

bool XmlHelper::SaveToFile(const std::string& path, bool compressed)
{
    // Packed files get the compact form, without indents or line breaks; plain files get the
    // readable one.
    std::string text = ToString(compressed);
    bool written;
    if (compressed)
        written = CPacklet::GetInstance()->StrCompressToFile(text, path) == PACKLET_OK;
    else
        written = platform::sys::writeFileAtomic(path, text);
    if (!written) {
        m_lastError = "cannot write " + path;
        MXLOG_ERROR(common_detail::logger(), "%s", m_lastError.c_str());
        return false;
    }
    // Reached only after a successful write, so a failed save leaves the document marked as
    // modified.
    m_modified = false;
    return true;
}
