// The layered documents of the formula plug-in (formula documents, editor configuration):
// the configuration store's three-layer storage, its built-in layer taken from the plug-in's
// own XML resources instead of the language library. Reads ask user, file, then resource
// layer; writes go to the user layer, copying the element's ancestors from below.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "storage/CConfigBase.h"

namespace formula {

// One layer: a document with XPath lookups, a changed and a loaded flag, and the packed form.
using CXmlHelper = CMyXmlDocument;

// The plug-in's XML resource of an id as text; empty when there is none.
using FormulaResourceSource = std::function<std::string(int resourceId)>;
std::string FormulaResourceText(int resourceId);

class CCfgHelperBase : public CConfigBase {
public:
    // Resources come from the given source (the plug-in's own when none is given).
    explicit CCfgHelperBase(FormulaResourceSource resources = FormulaResourceText);

    // As the storage's Init, but false when a file path was given and that file could not be
    // loaded (the user layer is made all the same): an import file that is not there or does
    // not parse is refused.
    int Init(int resourceId, const std::string& filePath, const std::string& userPath,
             int compressed) override;

    // The element path with a filter whose value is a text, the value written as an XPath
    // literal: a quote in a formula name never changes which node is addressed.
    static std::string TextFilter(const std::string& attribute, const std::string& value);
    static std::string IntFilter(const std::string& attribute, int value);

    // The user layer's root element, null when the user layer is not loaded.
    TiXmlElement* UserRoot();
    void MarkUserChanged();

protected:
    int LoadBuiltinDocument(CMyXmlDocument& document, int resourceId) override;
    // A formula document without a user path has no user layer.
    std::string DefaultUserPath(int) override { return {}; }

private:
    FormulaResourceSource m_resources;
};

// A formula file the user picked to import: read once, in the packed form the client's export
// writes or as plain XML, and never written (no user layer, no conversion, nothing made beside
// it). Its document is the file layer.
class CFormulaFileReader final : public CCfgHelperBase {
public:
    enum Result {
        Read,       // the document is the file layer
        TooLarge,   // the file, or the text it unpacks to, is over the limit
        Unreadable, // the file cannot be opened or read
        NotAFormulaDocument, // it does not parse as XML
    };
    // Bytes of a formula file (and of the text a packed one holds) read at most: the system's
    // whole formula set is a few hundred kilobytes.
    static constexpr size_t kFileLimit = 8u << 20;

    CFormulaFileReader();
    Result Open(const std::string& path);
    // After TooLarge: the size over the limit, the file's or that of the text a packed file holds.
    uint64_t TooLargeSize() const { return m_tooLargeSize; }

protected:
    int LoadBuiltinDocument(CMyXmlDocument& document, int resourceId) override;

private:
    std::string m_text;
    uint64_t m_tooLargeSize = 0;
};

} // namespace formula
