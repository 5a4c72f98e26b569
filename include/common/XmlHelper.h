// XmlHelper: one XML document (the document tree of common/XmlTree.h, with TinyXML's names),
// GBK in memory, with node lookup by element path.
//
// Files are read as bytes (so GBK text stays GBK) and saved with
// the declaration encoding "GB2312" through a temporary file that is renamed over the target.
// A compressed document is the packed form of CPacklet.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/XmlTree.h"

class XmlHelper {
public:
    XmlHelper();
    ~XmlHelper();
    XmlHelper(const XmlHelper&) = delete;
    XmlHelper& operator=(const XmlHelper&) = delete;

    // Loads a file; with compressed the file is unpacked first. False (and an empty document)
    // when the file is missing, unpacks badly or does not parse; lastError() says why. The first
    // load of a path in the process settles what saves cut off before their rename left beside
    // it (platform::sys::settleSaveLeftovers: a temporary beside a missing file becomes it when
    // it reads whole, plain or packed, else it is kept aside; each logged).
    bool LoadFromFile(const std::string& path, bool compressed = false);
    bool LoadFromString(const std::string& text);
    // A new document with a declaration and an empty root element of that name.
    TiXmlElement* CreateRoot(const std::string& rootName);

    bool IsLoaded() const { return m_loaded; }
    TiXmlElement* GetRoot() const;

    // The element an element path names: "Root/Group/Item" from the root (the root's own name
    // may be left out: "Group/Item"), "//Item" or a bare "Item" the first such element in
    // document order. Null when nothing matches.
    TiXmlElement* GetNode(const std::string& path) const;
    // The child elements of the node that path names (the root for an empty path), keeping
    // only those with that element name (any when empty) and, when attribute is given, whose
    // attribute equals value.
    std::vector<TiXmlElement*> GetChildNode(const std::string& path, const std::string& name = "",
                                            const std::string& attribute = "",
                                            const std::string& value = "") const;

    // Attribute reads: true when the attribute is present (and, for int, a whole decimal
    // number); otherwise value becomes the default.
    static bool GetNodeAttrString(std::string& value, const TiXmlElement* node,
                                  const std::string& attribute, const std::string& defaultValue);
    static bool GetNodeAttrInt(int32_t& value, const TiXmlElement* node,
                               const std::string& attribute, int32_t defaultValue);
    static std::string GetNodeAttrString(const TiXmlElement* node, const std::string& attribute,
                                         const std::string& defaultValue = "");
    static int32_t GetNodeAttrInt(const TiXmlElement* node, const std::string& attribute,
                                  int32_t defaultValue = 0);
    // The text inside an element ("" when none).
    static std::string GetNodeText(const TiXmlElement* node);

    // Attribute writes mark the document modified.
    bool SetNodeAttrString(TiXmlElement* node, const std::string& attribute,
                           const std::string& value);
    bool SetNodeAttrInt(TiXmlElement* node, const std::string& attribute, int32_t value);
    // Appends a child element; null for a null parent.
    TiXmlElement* AddChildNode(TiXmlElement* parent, const std::string& name);
    bool RemoveNode(TiXmlElement* node);

    // The document as text, declaration "GB2312" first.
    std::string ToString(bool compact = false) const;
    // Writes the document (packed with compressed); false when it cannot be written.
    bool SaveToFile(const std::string& path, bool compressed = false);

    bool IsModified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }
    TiXmlDocument& Document() { return m_document; }
    const std::string& lastError() const { return m_lastError; }

private:
    void ensureDeclaration();

    TiXmlDocument m_document;
    bool m_loaded = false;
    bool m_modified = false;
    std::string m_lastError;
};
