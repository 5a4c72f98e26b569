// One layer of a section storage: a TinyXML document with a modified flag, a loaded flag and
// a lookup context, read from the language library's resources or from a (compressed) file.
#pragma once

#include <string>

#include "common/XmlTree.h"

class ILexipack;

namespace prefstore {

// The language library the storages take their built-in documents from. Fetched from the
// plug-in manager the first time a storage is constructed and again while it is missing;
// tests and embedders may hand one in.
ILexipack* languageLibrary();
void setLanguageLibrary(ILexipack* library);

// Text of an XML file or resource prepared for TinyXML's legacy (byte) parsing: documents
// written elsewhere as UTF-8 (a byte-order mark or an encoding declaration of UTF-8) are
// converted to GBK and declared "GB2312", as every document of the system is held in memory.
std::string prepareXmlText(std::string text);

// A printable XPath literal for a filter value ('...' or "..." or concat(...)), so a value
// with quotes compares as the value it is and never changes the path.
std::string xpathLiteral(const std::string& value);

} // namespace prefstore

class CMyXmlDocument : public TiXmlDocument {
public:
    CMyXmlDocument();
    ~CMyXmlDocument() override;

    virtual int LoadFromResource(int resourceId, int compressed);        // 17
    virtual int LoadFromResource(int resourceId);                        // 18
    virtual int LoadFromFile(const std::string& path, int compressed);   // 19
    virtual void Unload();                                               // 20
    virtual int SaveToFile(const std::string& path, int compressed);     // 21
    virtual TiXmlNode* GetBaseNode();                                    // 22
    virtual int CountChildren(TiXmlNode* node, const std::string& name); // 23
    virtual int CountChildrenAt(const std::string& path, const std::string& filterName,
                                const std::string& filterValue, const std::string& name); // 24
    virtual TiXmlNode* FindNodeByDouble(const std::string& path, const std::string& filterName,
                                        double filterValue); // 25
    virtual TiXmlNode* FindNodeByInt(const std::string& path, const std::string& filterName,
                                     int filterValue); // 26
    virtual TiXmlNode* FindNodeByString(const std::string& path, const std::string& filterName,
                                        const std::string& filterValue); // 27
    virtual TiXmlNode* FindNode(const std::string& path);                // 28
    virtual int SetBaseNode(TiXmlNode* node);                            // 29
    virtual int SetBaseNodeByPath(const std::string& path, const std::string& filterName,
                                  const std::string& filterValue); // 30
    virtual std::string GetText(const std::string& path, const std::string& filterName,
                                const std::string& filterValue); // 31
    virtual std::string GetNodeText(TiXmlNode* node);            // 32
    virtual int SetText(const std::string& path, const std::string& value,
                        const std::string& filterName, const std::string& filterValue); // 33
    virtual int SetNodeText(TiXmlNode* node, const std::string& value);                 // 34
    virtual int GetInt(int& out, const std::string& path, const std::string& name, int defaultValue,
                       const std::string& filterName,
                       const std::string& filterValue); // 35
    virtual int GetNodeInt(int& out, TiXmlNode* node, const std::string& name,
                           int defaultValue); // 36
    virtual int SetInt(const std::string& path, const std::string& name, int value,
                       const std::string& filterName, const std::string& filterValue); // 37
    virtual int SetNodeInt(TiXmlNode* node, const std::string& name, int value);       // 38
    virtual int GetDouble(double& out, const std::string& path, const std::string& name,
                          double defaultValue, const std::string& filterName,
                          const std::string& filterValue); // 39
    virtual int GetNodeDouble(double& out, TiXmlNode* node, const std::string& name,
                              double defaultValue); // 40
    virtual int SetDouble(const std::string& path, const std::string& name, double value,
                          const std::string& filterName, const std::string& filterValue); // 41
    virtual int SetNodeDouble(TiXmlNode* node, const std::string& name, double value);    // 42
    virtual int GetString(std::string& out, const std::string& path, const std::string& name,
                          const std::string& defaultValue, const std::string& filterName,
                          const std::string& filterValue); // 43
    virtual int GetNodeString(std::string& out, TiXmlNode* node, const std::string& name,
                              const std::string& defaultValue); // 44
    virtual int SetString(const std::string& path, const std::string& name,
                          const std::string& value, const std::string& filterName,
                          const std::string& filterValue); // 45
    virtual int SetNodeString(TiXmlNode* node, const std::string& name,
                              const std::string& value); // 46

    // Parses a text into this document (after prepareXmlText); sets the loaded flag on success.
    bool ParseText(const std::string& text);

    int IsModified() const { return m_modified; }
    void SetModified(int modified) { m_modified = modified; }
    int IsLoaded() const { return m_loaded; }
    void SetLoaded(int loaded) { m_loaded = loaded; }

    // The filtered path texts of the FindNodeBy... forms.
    static std::string FilteredPath(const std::string& path, const std::string& filterName,
                                    const std::string& filterValue);

private:
    int m_modified = 0;
    int m_loaded = 0;
    TiXmlNode* m_baseNode = nullptr;
};
