/*
 * Offers the TiXml tree interface with pugixml doing the parsing. Parse lets pugixml build a
 * temporary tree, and a builder copies it into linked TiXml nodes, replacing references,
 * condensing text and noting rows and columns on the way. Parents own their children and elements
 * own their attributes through doubly linked lists, so deleting a node frees everything below it.
 * Output takes the visitor route: Accept walks the nodes and TiXmlPrinter collects the text that
 * the printing, saving and stream functions use. A document keeps the first error since the last
 * clearing, and white space condensing is one setting for the whole process.
 */
#include "common/XmlTree.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string_view>
#include <unordered_set>
#include <vector>

#include <pugixml.hpp>

namespace {

// Read for each text node while a tree is built, so a change affects later parses and not existing
// trees. It has no lock and should be set while no other thread is parsing.
bool g_condenseWhiteSpace = true;

// Deeper documents are refused: the tree is walked, copied and freed recursively.
constexpr int kMaxDepth = 1000;

// Indexed by error code in setError, so the texts must stay in the order of the enumeration that
// supplies the array size.
const char* const kErrorText[TiXmlBase::TIXML_ERROR_STRING_COUNT] = {
    "No error",
    "Error",
    "Failed to open file",
    "Error parsing Element.",
    "Failed to read Element name",
    "Error reading Element value.",
    "Error reading Attributes.",
    "Error: empty tag.",
    "Error reading end tag.",
    "Error parsing Unknown.",
    "Error parsing Comment.",
    "Error parsing Declaration.",
    "Error document empty.",
    "Error null (0) or unexpected EOF found in input stream.",
    "Error parsing CDATA.",
    "Error when TiXmlDocument added to document, because TiXmlDocument can only be at the root.",
};

// Also counts vertical tab and form feed, which XML itself does not treat as white space.
bool isXmlSpace(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Element text as the condensed form keeps it: no white space at either end, each run inside
// one space.
std::string condense(const char* text)
{
    std::string out;
    bool space = false;
    for (const char* p = text; *p; ++p) {
        if (isXmlSpace(static_cast<unsigned char>(*p))) {
            space = true;
            continue;
        }
        // A run is written as one space only once a further character follows and something stands
        // before it. That drops both ends: "  a \n b " becomes "a b".
        if (space && !out.empty())
            out += ' ';
        space = false;
        out += *p;
    }
    return out;
}

// Writes the UTF-8 form, with six bits in each byte after the first: 0x20AC becomes E2 82 AC. The
// caller passes only 1 to 0x10FFFF, so four bytes are enough.
void appendCodePoint(std::string& out, unsigned long c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// Replaces the five predefined entities and character references (a code point above 127
// becomes its UTF-8 bytes); anything else that starts with & is kept as written.
std::string decodeEntities(const std::string& text)
{
    static const struct {
        const char* name;
        char value;
    } kEntities[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    if (text.find('&') == std::string::npos)
        return text;
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (text[i] != '&') {
            out += text[i++];
            continue;
        }
        bool done = false;
        // The length test makes the character after # readable. For "&#x41;" the digits start
        // three places in, code ends at 65, and A is written.
        if (i + 2 < text.size() && text[i + 1] == '#') {
            bool hex = text[i + 2] == 'x' || text[i + 2] == 'X';
            size_t at = i + (hex ? 3 : 2);
            unsigned long code = 0;
            size_t digits = 0;
            // Takes up to nine digits so that the test below can tell a reference that is too long
            // from one of eight. Leading zeros count as digits. Eight hexadecimal digits still fit
            // an unsigned long of 32 bits.
            for (; at < text.size() && digits <= 8; ++at, ++digits) {
                unsigned char c = static_cast<unsigned char>(text[at]);
                int digit = std::isdigit(c) ? c - '0'
                            : hex && std::isxdigit(c) ? std::tolower(c) - 'a' + 10
                                                      : -1;
                if (digit < 0)
                    break;
                code = code * (hex ? 16 : 10) + unsigned(digit);
            }
            // Without the closing semicolon, or with code zero or one above the Unicode range,
            // nothing is consumed and the text stays as written.
            if (digits > 0 && digits <= 8 && at < text.size() && text[at] == ';' && code > 0 &&
                code <= 0x10FFFF) {
                appendCodePoint(out, code);
                i = at + 1;
                done = true;
            }
        } else {
            for (const auto& entity : kEntities) {
                size_t length = std::strlen(entity.name);
                if (text.compare(i, length, entity.name) == 0) {
                    out += entity.value;
                    // Moves past the whole entity, so its result is not read again: "&amp;lt;"
                    // becomes "&lt;" and not "<".
                    i += length;
                    done = true;
                    break;
                }
            }
        }
        // Copies just the & and goes on behind it, so the rest of an unknown entity follows as
        // ordinary text.
        if (!done)
            out += text[i++];
    }
    return out;
}

// An empty string is blank too.
bool isBlank(const char* text)
{
    for (const char* p = text; *p; ++p)
        if (!isXmlSpace(static_cast<unsigned char>(*p)))
            return false;
    return true;
}

// Brings pugixml's status codes to the older error numbers. Statuses without a counterpart, such
// as running out of memory, become the general error.
int errorOf(pugi::xml_parse_status status)
{
    switch (status) {
    case pugi::status_ok:
        return TiXmlBase::TIXML_NO_ERROR;
    case pugi::status_file_not_found:
    case pugi::status_io_error:
        return TiXmlBase::TIXML_ERROR_OPENING_FILE;
    case pugi::status_unrecognized_tag:
        return TiXmlBase::TIXML_ERROR_PARSING_ELEMENT;
    case pugi::status_bad_pi:
        return TiXmlBase::TIXML_ERROR_PARSING_DECLARATION;
    case pugi::status_bad_comment:
        return TiXmlBase::TIXML_ERROR_PARSING_COMMENT;
    case pugi::status_bad_cdata:
        return TiXmlBase::TIXML_ERROR_PARSING_CDATA;
    case pugi::status_bad_doctype:
        return TiXmlBase::TIXML_ERROR_PARSING_UNKNOWN;
    case pugi::status_bad_pcdata:
        return TiXmlBase::TIXML_ERROR_READING_ELEMENT_VALUE;
    case pugi::status_bad_start_element:
        return TiXmlBase::TIXML_ERROR_FAILED_TO_READ_ELEMENT_NAME;
    case pugi::status_bad_attribute:
        return TiXmlBase::TIXML_ERROR_READING_ATTRIBUTES;
    case pugi::status_bad_end_element:
    case pugi::status_end_element_mismatch:
        return TiXmlBase::TIXML_ERROR_READING_END_TAG;
    case pugi::status_append_invalid_root:
        return TiXmlBase::TIXML_ERROR_DOCUMENT_TOP_ONLY;
    case pugi::status_no_document_element:
        return TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY;
    default:
        return TiXmlBase::TIXML_ERROR;
    }
}

// Strict whole-or-prefix reads in the manner of scanf: leading white space, then a number;
// what follows the number is ignored.
bool readInt(const char* text, int* value)
{
    char* end = nullptr;
    errno = 0;
    long number = std::strtol(text, &end, 10);
    if (end == text)
        return false;
    // Values out of range are clamped, not refused: "3000000000" gives INT_MAX. Where long has 32
    // bits errno reports it, and where it has 64 bits the comparisons do.
    if (errno == ERANGE || number > INT_MAX)
        number = number < 0 ? INT_MIN : INT_MAX;
    else if (number < INT_MIN)
        number = INT_MIN;
    *value = static_cast<int>(number);
    return true;
}

// Like readInt, it takes a leading number and ignores the rest, so "1.5em" gives 1.5, and it
// leaves *value alone when there is none. The decimal point follows the C locale.
bool readDouble(const char* text, double* value)
{
    char* end = nullptr;
    double number = std::strtod(text, &end);
    if (end == text)
        return false;
    *value = number;
    return true;
}

bool sameNoCase(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
            return false;
    return !*a && !*b;
}

// A null name matches nothing, so lookups by a null name return null.
bool sameName(const std::string& value, const char* name)
{
    return name && value == name;
}

std::string printed(const TiXmlNode& node)
{
    TiXmlPrinter printer;
    node.Accept(&printer);
    return printer.Str();
}

} // namespace

// Copies a parsed pugixml tree into the document, recording where each node starts.
class TiXmlTreeBuilder {
public:
    TiXmlTreeBuilder(const char* text, size_t length) : m_text(text), m_length(length)
    {
        // Offsets of the line beginnings in rising order, which the binary search in place relies
        // on. The first line starts at 0, so the list is never empty: "a\nbc" gives 0 and 2.
        m_lineStarts.push_back(0);
        for (size_t i = 0; i < length; ++i)
            if (text[i] == '\n')
                m_lineStarts.push_back(i + 1);
    }

    // Turns a byte offset into a row and column, both counted from 1. With line starts 0 and 2,
    // offset 3 finds the second line, so row 2 and column 3 - 2 + 1 = 2. Columns count bytes, not
    // characters. An offset outside the text leaves the node's position untouched.
    void place(TiXmlBase* node, ptrdiff_t offset) const
    {
        if (offset < 0 || static_cast<size_t>(offset) > m_length)
            return;
        auto line = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), size_t(offset));
        size_t row = size_t(line - m_lineStarts.begin());
        node->m_row = static_cast<int>(std::min<size_t>(row, INT_MAX));
        node->m_column = static_cast<int>(std::min<size_t>(size_t(offset) - *(line - 1) + 1, INT_MAX));
    }

    // Appends copies of the children of from to to. False (with error set) when the tree is
    // too deep or an element repeats an attribute.
    bool copyChildren(const pugi::xml_node& from, TiXmlNode* to, int* error, ptrdiff_t* where) const
    {
        // One level of the walk: the next source node to copy at that level and the parent that
        // receives the copies. A stack of these replaces recursion, so depth costs heap and not
        // call stack.
        struct Step {
            pugi::xml_node next;
            TiXmlNode* parent;
        };
        std::vector<Step> stack;
        stack.push_back({from.first_child(), to});
        while (!stack.empty()) {
            Step& top = stack.back();
            if (!top.next) {
                stack.pop_back();
                continue;
            }
            // Everything needed is taken from top and its position moved on before anything is
            // pushed, because a push may move the vector's storage and leave the reference
            // dangling.
            pugi::xml_node source = top.next;
            TiXmlNode* parent = top.parent;
            top.next = source.next_sibling();
            TiXmlNode* made = nullptr;
            switch (source.type()) {
            case pugi::node_element: {
                // The stack height equals the depth of the element, with 1 for a root element, so
                // depth 1000 passes and 1001 is refused. Nodes copied before the refusal stay in
                // the document.
                if (stack.size() > size_t(kMaxDepth)) {
                    *error = TiXmlBase::TIXML_ERROR_PARSING_ELEMENT;
                    *where = source.offset_debug();
                    return false;
                }
                auto* element = new TiXmlElement(source.name());
                parent->LinkEndChild(element);
                place(element, source.offset_debug());
                // A name may appear once; the names seen are kept in a set when there are
                // many, so that an element of a million attributes is not read in quadratic time.
                std::unordered_set<std::string_view> names;
                // The first 16 names are compared with the element's own list, which is cheaper
                // than a set for ordinary elements.
                size_t count = 0;
                for (pugi::xml_attribute a = source.first_attribute(); a; a = a.next_attribute()) {
                    const std::string_view name = a.name();
                    bool repeated;
                    if (++count <= 16) {
                        repeated = element->findAttribute(a.name()) != nullptr;
                    } else {
                        // Runs once, at attribute 17, to bring the 16 names already copied into
                        // the set. The views point into the attributes and the parsed tree, both
                        // of which outlive this loop.
                        if (names.empty())
                            for (const TiXmlAttribute* seen = element->FirstAttribute(); seen;
                                 seen = seen->Next())
                                names.insert(seen->Name());
                        repeated = !names.insert(name).second;
                    }
                    if (repeated) {
                        *error = TiXmlBase::TIXML_ERROR_PARSING_ELEMENT;
                        *where = source.offset_debug();
                        return false;
                    }
                    // Appends without another search, since the name has just been found to be
                    // new. References are replaced, but white space in attribute values is not
                    // condensed.
                    element->appendAttribute(a.name(), decodeEntities(a.value()));
                }
                // The element is already linked and placed, so continue skips the common ending
                // below. Its children are handled next, before its following siblings.
                stack.push_back({source.first_child(), element});
                continue;
            }
            case pugi::node_pcdata: {
                const char* value = source.value();
                // Tested on the raw text: plain white space between elements is dropped even when
                // condensing is off, while text written as "&#x20;" is kept.
                if (isBlank(value))
                    continue;
                // Condensed before the references are replaced: white space written as a
                // reference (&#x0A;) is kept.
                made = new TiXmlText(decodeEntities(g_condenseWhiteSpace ? condense(value) : std::string(value)));
                break;
            }
            // CDATA is taken over letter for letter, with no condensing and no reference
            // replacement.
            case pugi::node_cdata: {
                auto* text = new TiXmlText(source.value());
                text->SetCDATA(true);
                made = text;
                break;
            }
            case pugi::node_comment:
                made = new TiXmlComment(source.value());
                break;
            // Only these three attributes are carried over; one that is absent arrives as empty
            // text and is left out again when printed.
            case pugi::node_declaration: {
                auto* declaration =
                    new TiXmlDeclaration(decodeEntities(source.attribute("version").value()),
                                         decodeEntities(source.attribute("encoding").value()),
                                         decodeEntities(source.attribute("standalone").value()));
                made = declaration;
                break;
            }
            // The value is stored without angle brackets because the printer adds them: <!DOCTYPE
            // note> is kept as "!DOCTYPE note".
            case pugi::node_doctype: {
                auto* unknown = new TiXmlUnknown();
                unknown->SetValue(std::string("!DOCTYPE ") + source.value());
                made = unknown;
                break;
            }
            // Stored the same way with its question marks: <?go fast?> becomes "?go fast?", and
            // the blank is left out when there is nothing after the name.
            case pugi::node_pi: {
                auto* unknown = new TiXmlUnknown();
                std::string value = std::string("?") + source.name();
                if (*source.value())
                    value += std::string(" ") + source.value();
                unknown->SetValue(value + "?");
                made = unknown;
                break;
            }
            default:
                continue;
            }
            parent->LinkEndChild(made);
            place(made, source.offset_debug());
        }
        return true;
    }

    const char* m_text;
    size_t m_length;
    std::vector<size_t> m_lineStarts;
};

// --- TiXmlBase ---------------------------------------------------------------------------------

void TiXmlBase::SetCondenseWhiteSpace(bool condense) { g_condenseWhiteSpace = condense; }

bool TiXmlBase::IsWhiteSpaceCondensed() { return g_condenseWhiteSpace; }

// Appends to out and does not clear it. The bytes are read as unsigned, so those of 128 and above
// are copied and not taken for control characters. GBK text passes unharmed, since the second byte
// of a GBK character is never one of the five escaped signs.
void TiXmlBase::EncodeString(const std::string& text, std::string* out)
{
    for (unsigned char c : text) {
        switch (c) {
        case '&': *out += "&amp;"; break;
        case '<': *out += "&lt;"; break;
        case '>': *out += "&gt;"; break;
        case '"': *out += "&quot;"; break;
        case '\'': *out += "&apos;"; break;
        default:
            // Control characters become references, a tab for instance "&#x09;". Written this way,
            // tabs and line breaks inside text survive the condensing at the next parse.
            if (c < 32) {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "&#x%02X;", unsigned(c));
                *out += buffer;
            } else {
                *out += char(c);
            }
        }
    }
}

// --- TiXmlNode ---------------------------------------------------------------------------------

TiXmlNode::~TiXmlNode() { Clear(); }

// Each delete runs the child's own destructor, which clears the level below, so the recursion goes
// as deep as the tree. The next pointer is read before the node that holds it is freed.
void TiXmlNode::Clear()
{
    TiXmlNode* node = m_firstChild;
    while (node) {
        TiXmlNode* next = node->m_next;
        delete node;
        node = next;
    }
    m_firstChild = m_lastChild = nullptr;
}

// Compares the value of all node kinds, so a text or comment whose content equals the name is
// found too. FirstChildElement with a name returns elements only.
const TiXmlNode* TiXmlNode::FirstChild(const char* value) const
{
    for (const TiXmlNode* node = m_firstChild; node; node = node->m_next)
        if (sameName(node->m_value, value))
            return node;
    return nullptr;
}

const TiXmlNode* TiXmlNode::LastChild(const char* value) const
{
    for (const TiXmlNode* node = m_lastChild; node; node = node->m_prev)
        if (sameName(node->m_value, value))
            return node;
    return nullptr;
}

// Start with null and pass back the last result until null comes out. The node passed in must
// still exist, so fetch the next one before removing it.
const TiXmlNode* TiXmlNode::IterateChildren(const TiXmlNode* previous) const
{
    return previous ? previous->NextSibling() : FirstChild();
}

const TiXmlNode* TiXmlNode::IterateChildren(const char* value, const TiXmlNode* previous) const
{
    return previous ? previous->NextSibling(value) : FirstChild(value);
}

const TiXmlNode* TiXmlNode::PreviousSibling(const char* value) const
{
    for (const TiXmlNode* node = m_prev; node; node = node->m_prev)
        if (sameName(node->m_value, value))
            return node;
    return nullptr;
}

const TiXmlNode* TiXmlNode::NextSibling(const char* value) const
{
    for (const TiXmlNode* node = m_next; node; node = node->m_next)
        if (sameName(node->m_value, value))
            return node;
    return nullptr;
}

const TiXmlElement* TiXmlNode::NextSiblingElement() const
{
    for (const TiXmlNode* node = m_next; node; node = node->m_next)
        if (const TiXmlElement* element = node->ToElement())
            return element;
    return nullptr;
}

const TiXmlElement* TiXmlNode::NextSiblingElement(const char* value) const
{
    // The name search may stop at text or a comment with the same value; the loop steps over those
    // to the next element.
    for (const TiXmlNode* node = NextSibling(value); node; node = node->NextSibling(value))
        if (const TiXmlElement* element = node->ToElement())
            return element;
    return nullptr;
}

const TiXmlElement* TiXmlNode::FirstChildElement() const
{
    for (const TiXmlNode* node = m_firstChild; node; node = node->m_next)
        if (const TiXmlElement* element = node->ToElement())
            return element;
    return nullptr;
}

const TiXmlElement* TiXmlNode::FirstChildElement(const char* value) const
{
    for (const TiXmlNode* node = FirstChild(value); node; node = node->NextSibling(value))
        if (const TiXmlElement* element = node->ToElement())
            return element;
    return nullptr;
}

// Climbs the parent links, starting with the node itself. A subtree not yet linked into a document
// gives null.
const TiXmlDocument* TiXmlNode::GetDocument() const
{
    for (const TiXmlNode* node = this; node; node = node->m_parent)
        if (const TiXmlDocument* document = node->ToDocument())
            return document;
    return nullptr;
}

// Takes ownership of the node and returns the same pointer, so calls can be chained. The node must
// not be linked anywhere else, since the links of a former parent are not mended.
TiXmlNode* TiXmlNode::LinkEndChild(TiXmlNode* addThis)
{
    if (!addThis)
        return nullptr;
    if (addThis->Type() == TINYXML_DOCUMENT) {
        // Ownership has passed even when the node is refused, so a document is deleted here and
        // the caller must not use it again.
        delete addThis;
        if (TiXmlDocument* document = GetDocument())
            document->setError(TIXML_ERROR_DOCUMENT_TOP_ONLY, 0, 0);
        return nullptr;
    }
    addThis->m_parent = this;
    addThis->m_prev = m_lastChild;
    addThis->m_next = nullptr;
    if (m_lastChild)
        m_lastChild->m_next = addThis;
    else
        m_firstChild = addThis;
    m_lastChild = addThis;
    return addThis;
}

// Adds a copy, so the caller keeps its own node, which may live on the stack. The returned pointer
// is the copy in the tree.
TiXmlNode* TiXmlNode::InsertEndChild(const TiXmlNode& addThis)
{
    if (addThis.Type() == TINYXML_DOCUMENT) {
        if (TiXmlDocument* document = GetDocument())
            document->setError(TIXML_ERROR_DOCUMENT_TOP_ONLY, 0, 0);
        return nullptr;
    }
    return LinkEndChild(addThis.Clone());
}

// Inserts a copy. Unlike InsertEndChild, a refused document only returns null and records no
// error.
TiXmlNode* TiXmlNode::InsertBeforeChild(TiXmlNode* beforeThis, const TiXmlNode& addThis)
{
    if (!beforeThis || beforeThis->m_parent != this || addThis.Type() == TINYXML_DOCUMENT)
        return nullptr;
    TiXmlNode* node = addThis.Clone();
    if (!node)
        return nullptr;
    node->m_parent = this;
    node->m_next = beforeThis;
    // The old neighbour is read here before beforeThis is pointed at the new node. With no
    // neighbour on that side, the new node becomes the first child.
    node->m_prev = beforeThis->m_prev;
    if (beforeThis->m_prev)
        beforeThis->m_prev->m_next = node;
    else
        m_firstChild = node;
    beforeThis->m_prev = node;
    return node;
}

// The mirror of InsertBeforeChild: with nothing after afterThis, the copy becomes the last child.
TiXmlNode* TiXmlNode::InsertAfterChild(TiXmlNode* afterThis, const TiXmlNode& addThis)
{
    if (!afterThis || afterThis->m_parent != this || addThis.Type() == TINYXML_DOCUMENT)
        return nullptr;
    TiXmlNode* node = addThis.Clone();
    if (!node)
        return nullptr;
    node->m_parent = this;
    node->m_prev = afterThis;
    node->m_next = afterThis->m_next;
    if (afterThis->m_next)
        afterThis->m_next->m_prev = node;
    else
        m_lastChild = node;
    afterThis->m_next = node;
    return node;
}

TiXmlNode* TiXmlNode::ReplaceChild(TiXmlNode* replaceThis, const TiXmlNode& withThis)
{
    if (!replaceThis || replaceThis->m_parent != this || withThis.ToDocument())
        return nullptr;
    if (replaceThis == &withThis)
        return replaceThis;
    // The copy is made before the old node is deleted, so withThis may lie inside the subtree
    // being replaced.
    TiXmlNode* node = withThis.Clone();
    if (!node)
        return nullptr;
    node->m_parent = this;
    node->m_next = replaceThis->m_next;
    node->m_prev = replaceThis->m_prev;
    if (replaceThis->m_next)
        replaceThis->m_next->m_prev = node;
    else
        m_lastChild = node;
    if (replaceThis->m_prev)
        replaceThis->m_prev->m_next = node;
    else
        m_firstChild = node;
    // The list already points to the new node on both sides, so only the old subtree goes.
    // Pointers into it are invalid from here on.
    delete replaceThis;
    return node;
}

// Closes the gap between the neighbours, moving the first or last pointer where there is none, and
// then frees the node with its subtree. A node of another parent is refused, so no other list is
// harmed.
bool TiXmlNode::RemoveChild(TiXmlNode* removeThis)
{
    if (!removeThis || removeThis->m_parent != this)
        return false;
    if (removeThis->m_next)
        removeThis->m_next->m_prev = removeThis->m_prev;
    else
        m_lastChild = removeThis->m_prev;
    if (removeThis->m_prev)
        removeThis->m_prev->m_next = removeThis->m_next;
    else
        m_firstChild = removeThis->m_next;
    delete removeThis;
    return true;
}

// Copies only what all node kinds share. Children and the parent and sibling links are left alone,
// so the target keeps its place in its own tree. The copied row and column still refer to the
// source text.
void TiXmlNode::CopyTo(TiXmlNode* target) const
{
    target->m_value = m_value;
    target->m_userData = m_userData;
    target->m_row = m_row;
    target->m_column = m_column;
}

// Stops at the first child whose Accept returns false and reports that to the caller.
bool TiXmlNode::AcceptChildren(TiXmlVisitor* visitor) const
{
    for (const TiXmlNode* node = m_firstChild; node; node = node->m_next)
        if (!node->Accept(visitor))
            return false;
    return true;
}

std::ostream& operator<<(std::ostream& out, const TiXmlNode& node)
{
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    node.Accept(&printer);
    return out << printer.Str();
}

// Appends to out, keeping what it already holds.
std::string& operator<<(std::string& out, const TiXmlNode& node)
{
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    node.Accept(&printer);
    out += printer.Str();
    return out;
}

// --- TiXmlAttribute ----------------------------------------------------------------------------

int TiXmlAttribute::IntValue() const
{
    // Zero is set first because readInt leaves the variable alone when the text has no leading
    // number.
    int value = 0;
    readInt(m_value.c_str(), &value);
    return value;
}

double TiXmlAttribute::DoubleValue() const
{
    double value = 0;
    readDouble(m_value.c_str(), &value);
    return value;
}

// Inherits the lenient reading of readInt: "12px" succeeds with 12. On failure *value is not
// changed.
int TiXmlAttribute::QueryIntValue(int* value) const
{
    return readInt(m_value.c_str(), value) ? TIXML_SUCCESS : TIXML_WRONG_TYPE;
}

int TiXmlAttribute::QueryDoubleValue(double* value) const
{
    return readDouble(m_value.c_str(), value) ? TIXML_SUCCESS : TIXML_WRONG_TYPE;
}

void TiXmlAttribute::SetIntValue(int value) { m_value = std::to_string(value); }

void TiXmlAttribute::SetDoubleValue(double value)
{
    char buffer[64];
    // %g keeps six significant digits and may use an exponent: 1234567 becomes "1.23457e+06".
    // SetDoubleAttribute on the element writes %f instead.
    std::snprintf(buffer, sizeof buffer, "%g", value);
    m_value = buffer;
}

void TiXmlAttribute::Print(FILE* file, int depth, std::string* out) const
{
    (void)depth;
    std::string name, value;
    EncodeString(m_name, &name);
    EncodeString(m_value, &value);
    // A value that holds a double quote is put in single quotes. EncodeString has already escaped
    // both kinds, so either choice reads back: a"b is written as 'a&quot;b'.
    const char* quote = m_value.find('"') == std::string::npos ? "\"" : "'";
    std::string text = name + "=" + quote + value + quote;
    if (file)
        std::fputs(text.c_str(), file);
    if (out)
        *out += text;
}

void TiXmlAttribute::Print(FILE* file, int depth) const { Print(file, depth, nullptr); }

// --- TiXmlElement ------------------------------------------------------------------------------

TiXmlElement::TiXmlElement(const char* value) : TiXmlNode(TINYXML_ELEMENT) { SetValue(value); }

TiXmlElement::TiXmlElement(const std::string& value) : TiXmlNode(TINYXML_ELEMENT) { SetValue(value); }

TiXmlElement::TiXmlElement(const TiXmlElement& other) : TiXmlNode(TINYXML_ELEMENT) { copyElement(other); }

// The self test is needed because clearing would otherwise destroy the source before it is copied.
TiXmlElement& TiXmlElement::operator=(const TiXmlElement& other)
{
    if (this != &other) {
        Clear();
        clearAttributes();
        copyElement(other);
    }
    return *this;
}

// Frees the attributes only; the children go in the base class destructor.
TiXmlElement::~TiXmlElement() { clearAttributes(); }

void TiXmlElement::clearAttributes()
{
    TiXmlAttribute* attribute = m_firstAttribute;
    while (attribute) {
        TiXmlAttribute* next = attribute->m_next;
        delete attribute;
        attribute = next;
    }
    m_firstAttribute = m_lastAttribute = nullptr;
}

// Expects an element without attributes or children, as a new or just cleared one is. Children are
// copied with Clone, so the whole subtree is duplicated by recursion.
void TiXmlElement::copyElement(const TiXmlElement& other)
{
    other.CopyTo(this);
    for (const TiXmlAttribute* a = other.m_firstAttribute; a; a = a->m_next)
        SetAttribute(a->Name(), a->Value());
    for (const TiXmlNode* node = other.FirstChild(); node; node = node->NextSibling())
        LinkEndChild(node->Clone());
}

// Searches in list order and with regard to case. It is const but returns a changeable attribute,
// so the readers and findOrCreate can share it.
TiXmlAttribute* TiXmlElement::findAttribute(const char* name) const
{
    if (!name)
        return nullptr;
    for (TiXmlAttribute* a = m_firstAttribute; a; a = a->m_next)
        if (a->m_name == name)
            return a;
    return nullptr;
}

// The name must not be null here: findAttribute would report it as missing and a nameless
// attribute would be built. The setters that take a C string test for that first.
TiXmlAttribute* TiXmlElement::findOrCreate(const char* name)
{
    if (TiXmlAttribute* found = findAttribute(name))
        return found;
    return appendAttribute(name, "");
}

// Does not look for an existing attribute of that name; callers must have done so, or the element
// would carry the name twice.
TiXmlAttribute* TiXmlElement::appendAttribute(const char* name, const std::string& value)
{
    auto* attribute = new TiXmlAttribute(name, "");
    attribute->m_value = value;
    attribute->m_prev = m_lastAttribute;
    if (m_lastAttribute)
        m_lastAttribute->m_next = attribute;
    else
        m_firstAttribute = attribute;
    m_lastAttribute = attribute;
    return attribute;
}

// The pointer leads into the attribute's own value, so it holds only until that attribute is
// changed or removed. Null means the attribute is missing, which differs from an empty value.
const char* TiXmlElement::Attribute(const char* name) const
{
    const TiXmlAttribute* attribute = findAttribute(name);
    return attribute ? attribute->Value() : nullptr;
}

const char* TiXmlElement::Attribute(const char* name, int* i) const
{
    const TiXmlAttribute* attribute = findAttribute(name);
    // The text is returned even when it is not a number; *i then keeps its old content, so callers
    // should preset it.
    if (attribute && i)
        attribute->QueryIntValue(i);
    return attribute ? attribute->Value() : nullptr;
}

const char* TiXmlElement::Attribute(const char* name, double* d) const
{
    const TiXmlAttribute* attribute = findAttribute(name);
    if (attribute && d)
        attribute->QueryDoubleValue(d);
    return attribute ? attribute->Value() : nullptr;
}

const std::string* TiXmlElement::Attribute(const std::string& name) const
{
    const TiXmlAttribute* attribute = findAttribute(name.c_str());
    return attribute ? &attribute->ValueStr() : nullptr;
}

const std::string* TiXmlElement::Attribute(const std::string& name, int* i) const
{
    const TiXmlAttribute* attribute = findAttribute(name.c_str());
    if (attribute && i)
        attribute->QueryIntValue(i);
    return attribute ? &attribute->ValueStr() : nullptr;
}

const std::string* TiXmlElement::Attribute(const std::string& name, double* d) const
{
    const TiXmlAttribute* attribute = findAttribute(name.c_str());
    if (attribute && d)
        attribute->QueryDoubleValue(d);
    return attribute ? &attribute->ValueStr() : nullptr;
}

int TiXmlElement::QueryIntAttribute(const char* name, int* value) const
{
    const TiXmlAttribute* attribute = findAttribute(name);
    return attribute ? attribute->QueryIntValue(value) : TIXML_NO_ATTRIBUTE;
}

int TiXmlElement::QueryUnsignedAttribute(const char* name, unsigned* value) const
{
    const TiXmlAttribute* attribute = findAttribute(name);
    if (!attribute)
        return TIXML_NO_ATTRIBUTE;
    int number = 0;
    int result = attribute->QueryIntValue(&number);
    if (result == TIXML_SUCCESS)
        *value = static_cast<unsigned>(number);
    return result;
}

// Accepts true, yes, 1 and false, no, 0, the words in any case. The whole text has to match, so
// "true " with a blank gives TIXML_WRONG_TYPE and leaves *value unchanged.
int TiXmlElement::QueryBoolAttribute(const char* name, bool* value) const
{
    const TiXmlAttribute* attribute = findAttribute(name);
    if (!attribute)
        return TIXML_NO_ATTRIBUTE;
    const char* text = attribute->Value();
    if (sameNoCase(text, "true") || sameNoCase(text, "yes") || std::strcmp(text, "1") == 0) {
        *value = true;
        return TIXML_SUCCESS;
    }
    if (sameNoCase(text, "false") || sameNoCase(text, "no") || std::strcmp(text, "0") == 0) {
        *value = false;
        return TIXML_SUCCESS;
    }
    return TIXML_WRONG_TYPE;
}

int TiXmlElement::QueryDoubleAttribute(const char* name, double* value) const
{
    const TiXmlAttribute* attribute = findAttribute(name);
    return attribute ? attribute->QueryDoubleValue(value) : TIXML_NO_ATTRIBUTE;
}

int TiXmlElement::QueryFloatAttribute(const char* name, float* value) const
{
    // Read as a double and narrowed only on success, so *value is not touched when the attribute
    // is missing or has no number.
    double number = 0;
    int result = QueryDoubleAttribute(name, &number);
    if (result == TIXML_SUCCESS)
        *value = static_cast<float>(number);
    return result;
}

int TiXmlElement::QueryStringAttribute(const char* name, std::string* value) const
{
    const char* text = Attribute(name);
    if (!text)
        return TIXML_NO_ATTRIBUTE;
    *value = text;
    return TIXML_SUCCESS;
}

void TiXmlElement::SetAttribute(const char* name, const char* value)
{
    if (!name)
        return;
    findOrCreate(name)->SetValue(value);
}

void TiXmlElement::SetAttribute(const std::string& name, const std::string& value)
{
    // Overwrites the value if the name exists and appends a new attribute if not, so an attribute
    // keeps its place in the order when it is changed.
    findOrCreate(name.c_str())->SetValue(value);
}

void TiXmlElement::SetAttribute(const std::string& name, int value)
{
    findOrCreate(name.c_str())->SetIntValue(value);
}

void TiXmlElement::SetAttribute(const char* name, int value)
{
    if (name)
        findOrCreate(name)->SetIntValue(value);
}

void TiXmlElement::SetDoubleAttribute(const std::string& name, double value)
{
    SetDoubleAttribute(name.c_str(), value);
}

void TiXmlElement::SetDoubleAttribute(const char* name, double value)
{
    if (!name)
        return;
    // %f writes large values in full: the largest double needs 309 digits, a point and six
    // decimals, which this buffer holds.
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%f", value);
    findOrCreate(name)->SetValue(buffer);
}

// A null or unknown name finds nothing and the call has no effect.
void TiXmlElement::RemoveAttribute(const char* name)
{
    TiXmlAttribute* attribute = findAttribute(name);
    if (!attribute)
        return;
    if (attribute->m_prev)
        attribute->m_prev->m_next = attribute->m_next;
    else
        m_firstAttribute = attribute->m_next;
    if (attribute->m_next)
        attribute->m_next->m_prev = attribute->m_prev;
    else
        m_lastAttribute = attribute->m_prev;
    delete attribute;
}

// Looks at the first child only, so text that follows a comment or another element gives null.
// CDATA counts as text.
const char* TiXmlElement::GetText() const
{
    const TiXmlNode* child = FirstChild();
    const TiXmlText* text = child ? child->ToText() : nullptr;
    return text ? text->Value() : nullptr;
}

TiXmlNode* TiXmlElement::Clone() const { return new TiXmlElement(*this); }

void TiXmlElement::Print(FILE* file, int depth) const
{
    (void)depth;
    std::fputs(printed(*this).c_str(), file);
}

bool TiXmlElement::Accept(TiXmlVisitor* visitor) const
{
    // When VisitEnter returns false the children are skipped, but VisitExit still runs, so a
    // visitor that counts depth stays balanced. A child that stops the walk ends only its own row
    // of siblings; the result comes from VisitExit.
    if (visitor->VisitEnter(*this, m_firstAttribute))
        AcceptChildren(visitor);
    return visitor->VisitExit(*this);
}

// --- Comment, text, declaration, unknown -------------------------------------------------------

TiXmlComment& TiXmlComment::operator=(const TiXmlComment& other)
{
    Clear();
    other.CopyTo(this);
    return *this;
}

TiXmlNode* TiXmlComment::Clone() const { return new TiXmlComment(*this); }

void TiXmlComment::Print(FILE* file, int depth) const
{
    (void)depth;
    std::fputs(printed(*this).c_str(), file);
}

bool TiXmlComment::Accept(TiXmlVisitor* visitor) const { return visitor->Visit(*this); }

TiXmlText& TiXmlText::operator=(const TiXmlText& other)
{
    copyText(other);
    return *this;
}

void TiXmlText::copyText(const TiXmlText& other)
{
    other.CopyTo(this);
    // The CDATA mark has to go with the text, or the copy would be printed escaped and not as a
    // CDATA section.
    m_cdata = other.m_cdata;
}

void TiXmlText::Print(FILE* file, int depth) const
{
    (void)depth;
    std::fputs(printed(*this).c_str(), file);
}

bool TiXmlText::Accept(TiXmlVisitor* visitor) const { return visitor->Visit(*this); }

TiXmlNode* TiXmlText::Clone() const { return new TiXmlText(*this); }

TiXmlDeclaration::TiXmlDeclaration(const std::string& version, const std::string& encoding,
                                   const std::string& standalone)
    : TiXmlNode(TINYXML_DECLARATION), m_version(version), m_encoding(encoding), m_standalone(standalone)
{
}

// Null arguments are stored as empty text, which Print leaves out.
TiXmlDeclaration::TiXmlDeclaration(const char* version, const char* encoding, const char* standalone)
    : TiXmlNode(TINYXML_DECLARATION), m_version(version ? version : ""),
      m_encoding(encoding ? encoding : ""), m_standalone(standalone ? standalone : "")
{
}

TiXmlDeclaration::TiXmlDeclaration(const TiXmlDeclaration& other) : TiXmlNode(TINYXML_DECLARATION)
{
    *this = other;
}

TiXmlDeclaration& TiXmlDeclaration::operator=(const TiXmlDeclaration& other)
{
    Clear();
    other.CopyTo(this);
    m_version = other.m_version;
    m_encoding = other.m_encoding;
    m_standalone = other.m_standalone;
    return *this;
}

TiXmlNode* TiXmlDeclaration::Clone() const { return new TiXmlDeclaration(*this); }

void TiXmlDeclaration::Print(FILE* file, int depth, std::string* out) const
{
    (void)depth;
    // The values are escaped as attribute values are, so that the text reads back.
    std::string text = "<?xml ";
    for (const auto& [name, value] : {std::pair<const char*, const std::string&>{"version", m_version},
                                      {"encoding", m_encoding},
                                      {"standalone", m_standalone}}) {
        // Version 1.0 with encoding GB2312 and no standalone value prints as <?xml version="1.0"
        // encoding="GB2312" ?>, with the blank of the last value before the closing mark.
        if (value.empty())
            continue;
        text += std::string(name) + "=\"";
        EncodeString(value, &text);
        text += "\" ";
    }
    text += "?>";
    if (file)
        std::fputs(text.c_str(), file);
    if (out)
        *out += text;
}

bool TiXmlDeclaration::Accept(TiXmlVisitor* visitor) const { return visitor->Visit(*this); }

TiXmlUnknown& TiXmlUnknown::operator=(const TiXmlUnknown& other)
{
    Clear();
    other.CopyTo(this);
    return *this;
}

TiXmlNode* TiXmlUnknown::Clone() const { return new TiXmlUnknown(*this); }

void TiXmlUnknown::Print(FILE* file, int depth) const
{
    (void)depth;
    std::fputs(printed(*this).c_str(), file);
}

bool TiXmlUnknown::Accept(TiXmlVisitor* visitor) const { return visitor->Visit(*this); }

// --- TiXmlDocument -----------------------------------------------------------------------------

TiXmlDocument::TiXmlDocument() : TiXmlNode(TINYXML_DOCUMENT) {}

TiXmlDocument::TiXmlDocument(const char* documentName) : TiXmlNode(TINYXML_DOCUMENT)
{
    SetValue(documentName);
}

TiXmlDocument::TiXmlDocument(const std::string& documentName) : TiXmlNode(TINYXML_DOCUMENT)
{
    SetValue(documentName);
}

TiXmlDocument::TiXmlDocument(const TiXmlDocument& other) : TiXmlNode(TINYXML_DOCUMENT)
{
    copyDocument(other);
}

TiXmlDocument& TiXmlDocument::operator=(const TiXmlDocument& other)
{
    if (this != &other) {
        Clear();
        copyDocument(other);
    }
    return *this;
}

// The error state is copied along with the nodes, so the copy of a document that failed to parse
// reports the same error.
void TiXmlDocument::copyDocument(const TiXmlDocument& other)
{
    other.CopyTo(this);
    m_error = other.m_error;
    m_errorId = other.m_errorId;
    m_errorDesc = other.m_errorDesc;
    m_errorRow = other.m_errorRow;
    m_errorCol = other.m_errorCol;
    m_tabSize = other.m_tabSize;
    for (const TiXmlNode* node = other.FirstChild(); node; node = node->NextSibling())
        LinkEndChild(node->Clone());
}

TiXmlNode* TiXmlDocument::Clone() const { return new TiXmlDocument(*this); }

// Must come before a new attempt, because setError keeps an error that is already recorded.
void TiXmlDocument::ClearError()
{
    m_error = false;
    m_errorId = 0;
    m_errorDesc.clear();
    m_errorRow = m_errorCol = 0;
}

void TiXmlDocument::setError(int error, int row, int column)
{
    if (m_error)
        return; // the first error is the one reported
    // A code outside the table becomes the general error, which keeps the index into the message
    // texts within bounds.
    if (error < 0 || error >= TIXML_ERROR_STRING_COUNT)
        error = TIXML_ERROR;
    m_error = true;
    m_errorId = error;
    m_errorDesc = kErrorText[error];
    m_errorRow = row;
    m_errorCol = column;
}

// The position arguments are not used, so an error set this way has row and column 0.
void TiXmlDocument::SetError(int error, const char*, TiXmlParsingData*, TiXmlEncoding)
{
    setError(error, 0, 0);
}

// Returns the end of the text on success and null on failure. The encoding argument is ignored and
// the bytes go into the tree unconverted.
const char* TiXmlDocument::Parse(const char* text, TiXmlParsingData*, TiXmlEncoding)
{
    ClearError();
    if (!text || !*text) {
        setError(TIXML_ERROR_DOCUMENT_EMPTY, 0, 0);
        return nullptr;
    }
    return Parse(text, std::strlen(text));
}

// Adds to the nodes already in the document and does not clear them, so a caller reusing a
// document has to call Clear first. After a failure, the nodes copied up to then remain.
const char* TiXmlDocument::Parse(const char* text, size_t length)
{
    ClearError();
    // The text ends at the first zero byte even if length reaches further.
    if (text)
        length = size_t(std::find(text, text + length, '\0') - text);
    if (!text || length == 0) {
        setError(TIXML_ERROR_DOCUMENT_EMPTY, 0, 0);
        return nullptr;
    }
    size_t skipped = 0;
    if (length >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0)
        skipped = 3;

    pugi::xml_document parsed;
    // References are replaced here, after white space is condensed.
    const unsigned options = pugi::parse_cdata | pugi::parse_eol |
                             pugi::parse_declaration | pugi::parse_comments |
                             pugi::parse_doctype | pugi::parse_pi;
    // Naming UTF-8 stops pugixml from guessing the encoding and converting. It does not check the
    // bytes either, so GBK text comes through as it is.
    pugi::xml_parse_result result =
        parsed.load_buffer(text + skipped, length - skipped, options, pugi::encoding_utf8);

    // Offsets below are into the text after the byte-order mark.
    TiXmlTreeBuilder builder(text + skipped, length - skipped);
    int error = TIXML_NO_ERROR;
    ptrdiff_t where = 0;
    // Has to be noted before the copy, which adds children itself.
    bool hadChildren = FirstChild() != nullptr;
    // The copy is made even when pugixml reports an error, which keeps what was read before it. An
    // error found while copying takes precedence; only otherwise is the parser's own status used.
    if (builder.copyChildren(parsed, this, &error, &where)) {
        error = errorOf(result.status);
        where = result.offset;
        // Only comments or a declaration make a document, as do nodes added to earlier ones.
        if (result.status == pugi::status_no_document_element && (hadChildren || FirstChild()))
            error = TIXML_NO_ERROR;
    }
    if (error != TIXML_NO_ERROR) {
        // A throwaway element, used only so that place can work out the row and column. The offset
        // is clamped because place ignores one outside the text.
        TiXmlElement probe("");
        builder.place(&probe, std::clamp<ptrdiff_t>(where, 0, ptrdiff_t(length - skipped)));
        setError(error, probe.Row(), probe.Column());
        return nullptr;
    }
    return text + length;
}

bool TiXmlDocument::LoadFile(TiXmlEncoding encoding) { return LoadFile(Value(), encoding); }

bool TiXmlDocument::SaveFile() const { return SaveFile(Value()); }

bool TiXmlDocument::LoadFile(const char* filename, TiXmlEncoding encoding)
{
    // The name is copied before SetValue, because the overload without a file name passes Value(),
    // which points into the very string that SetValue changes.
    std::string name = filename ? filename : "";
    SetValue(name);
    FILE* file = name.empty() ? nullptr : std::fopen(name.c_str(), "rb");
    if (!file) { // the tree stays as it was
        ClearError();
        setError(TIXML_ERROR_OPENING_FILE, 0, 0);
        return false;
    }
    bool loaded = LoadFile(file, encoding);
    std::fclose(file);
    return loaded;
}

bool TiXmlDocument::LoadFile(FILE* file, TiXmlEncoding)
{
    // Unlike the overload that takes a name and fails to open it, this one drops the old tree at
    // once, so Parse starts on an empty document.
    Clear();
    ClearError();
    if (!file) {
        setError(TIXML_ERROR_OPENING_FILE, 0, 0);
        return false;
    }
    std::string bytes;
    char buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, got);
    // fread returns 0 both at the end and on an error, so the two are told apart here before the
    // bytes are used.
    if (std::ferror(file)) {
        setError(TIXML_ERROR_OPENING_FILE, 0, 0);
        return false;
    }
    if (bytes.empty()) {
        setError(TIXML_ERROR_DOCUMENT_EMPTY, 0, 0);
        return false;
    }
    Parse(bytes.data(), bytes.size());
    return !Error();
}

bool TiXmlDocument::SaveFile(const char* filename) const
{
    FILE* file = filename && *filename ? std::fopen(filename, "w") : nullptr;
    if (!file)
        return false;
    bool saved = SaveFile(file);
    // fclose comes first in the condition so that the file is closed even after a failed write.
    // Its result counts because buffered data may only reach the disk at that point.
    return std::fclose(file) == 0 && saved;
}

bool TiXmlDocument::SaveFile(FILE* file) const
{
    std::string text = printed(*this);
    return std::fwrite(text.data(), 1, text.size(), file) == text.size();
}

void TiXmlDocument::Print(FILE* file, int depth) const
{
    (void)depth;
    std::fputs(printed(*this).c_str(), file);
}

bool TiXmlDocument::Accept(TiXmlVisitor* visitor) const
{
    if (visitor->VisitEnter(*this))
        AcceptChildren(visitor);
    return visitor->VisitExit(*this);
}

// --- TiXmlHandle -------------------------------------------------------------------------------

TiXmlHandle TiXmlHandle::FirstChild() const { return TiXmlHandle(m_node ? m_node->FirstChild() : nullptr); }

// A handle without a node gives another empty handle, so a chain of lookups needs just one test,
// at its end.
TiXmlHandle TiXmlHandle::FirstChild(const char* value) const
{
    return TiXmlHandle(m_node ? m_node->FirstChild(value) : nullptr);
}

TiXmlHandle TiXmlHandle::FirstChildElement() const
{
    return TiXmlHandle(m_node ? m_node->FirstChildElement() : nullptr);
}

TiXmlHandle TiXmlHandle::FirstChildElement(const char* value) const
{
    return TiXmlHandle(m_node ? m_node->FirstChildElement(value) : nullptr);
}

// The index counts from 0 over all kinds of children, comments and text included. Going past the
// end gives an empty handle, and so does a negative index, for which the loop does not run.
TiXmlHandle TiXmlHandle::Child(int index) const
{
    TiXmlNode* child = m_node ? m_node->FirstChild() : nullptr;
    for (int i = 0; child && i < index; ++i)
        child = child->NextSibling();
    return TiXmlHandle(index >= 0 ? child : nullptr);
}

// Counts only the children with this value, so index 1 is the second of them wherever it stands
// among the others.
TiXmlHandle TiXmlHandle::Child(const char* value, int index) const
{
    TiXmlNode* child = m_node ? m_node->FirstChild(value) : nullptr;
    for (int i = 0; child && i < index; ++i)
        child = child->NextSibling(value);
    return TiXmlHandle(index >= 0 ? child : nullptr);
}

// Counts elements only, so comments and text between them do not shift the index as they do in
// Child.
TiXmlHandle TiXmlHandle::ChildElement(int index) const
{
    TiXmlElement* child = m_node ? m_node->FirstChildElement() : nullptr;
    for (int i = 0; child && i < index; ++i)
        child = child->NextSiblingElement();
    return TiXmlHandle(index >= 0 ? child : nullptr);
}

TiXmlHandle TiXmlHandle::ChildElement(const char* value, int index) const
{
    TiXmlElement* child = m_node ? m_node->FirstChildElement(value) : nullptr;
    for (int i = 0; child && i < index; ++i)
        child = child->NextSiblingElement(value);
    return TiXmlHandle(index >= 0 ? child : nullptr);
}

// --- TiXmlPrinter ------------------------------------------------------------------------------

void TiXmlPrinter::doIndent()
{
    for (int i = 0; i < m_depth; ++i)
        m_buffer += m_indent;
}

bool TiXmlPrinter::VisitEnter(const TiXmlDocument&) { return true; }

bool TiXmlPrinter::VisitExit(const TiXmlDocument&) { return true; }

bool TiXmlPrinter::VisitEnter(const TiXmlElement& element, const TiXmlAttribute* firstAttribute)
{
    doIndent();
    m_buffer += "<";
    m_buffer += element.Value();
    for (const TiXmlAttribute* a = firstAttribute; a; a = a->Next()) {
        m_buffer += " ";
        a->Print(nullptr, 0, &m_buffer);
    }
    const TiXmlNode* first = element.FirstChild();
    if (!first) {
        m_buffer += " />";
        doLineBreak();
    } else {
        m_buffer += ">";
        // An element whose only child is plain text is kept on one line, as in <a>x</a>. Breaking
        // the line there would add white space to the text when it is read back without
        // condensing.
        if (first->ToText() && element.LastChild() == first && !first->ToText()->CDATA())
            m_simpleTextPrint = true;
        else
            doLineBreak();
    }
    // Raised for elements without children as well, because VisitExit lowers it for both.
    ++m_depth;
    return true;
}

bool TiXmlPrinter::VisitExit(const TiXmlElement& element)
{
    --m_depth;
    // A childless element was already closed with its own tag on entry, so it gets no end tag
    // here.
    if (element.FirstChild()) {
        // The mark is cleared by the same element that set it: it is set only when the sole child
        // is text, so no other element can lie between.
        if (m_simpleTextPrint)
            m_simpleTextPrint = false;
        else
            doIndent();
        m_buffer += "</";
        m_buffer += element.Value();
        m_buffer += ">";
        doLineBreak();
    }
    return true;
}

bool TiXmlPrinter::Visit(const TiXmlText& text)
{
    // CDATA content is written as it stands; escaping it would change it, since references are not
    // replaced there on reading.
    if (text.CDATA()) {
        doIndent();
        m_buffer += "<![CDATA[";
        m_buffer += text.Value();
        m_buffer += "]]>";
        doLineBreak();
    } else if (m_simpleTextPrint) {
        TiXmlBase::EncodeString(text.ValueStr(), &m_buffer);
    } else {
        doIndent();
        // Text among other children gets its own indented line. The default parse removes that
        // added white space again by condensing.
        TiXmlBase::EncodeString(text.ValueStr(), &m_buffer);
        doLineBreak();
    }
    return true;
}

bool TiXmlPrinter::Visit(const TiXmlDeclaration& declaration)
{
    doIndent();
    declaration.Print(nullptr, 0, &m_buffer);
    doLineBreak();
    return true;
}

bool TiXmlPrinter::Visit(const TiXmlComment& comment)
{
    doIndent();
    m_buffer += "<!--";
    m_buffer += comment.Value();
    m_buffer += "-->";
    doLineBreak();
    return true;
}

// The value already holds its leading ! or question marks from the parse, so only the angle
// brackets are added and nothing is escaped.
bool TiXmlPrinter::Visit(const TiXmlUnknown& unknown)
{
    doIndent();
    m_buffer += "<";
    m_buffer += unknown.Value();
    m_buffer += ">";
    doLineBreak();
    return true;
}
