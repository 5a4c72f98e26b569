// The skin description as a parsed document with a navigation cursor: find the next element of
// a name among the siblings after the current one, step into and out of it, read attributes.
#pragma once

#include <string>

#include "common/XmlTree.h"

class SkinXmlDocument {
public:
    // Takes the document text; a text declared (or marked) UTF-8 is turned into GBK first.
    // False when it does not parse (the document is then empty).
    bool SetDoc(const std::string& bytes);
    bool LoadFile(const std::string& gbkPath);
    const TiXmlDocument& Document() const { return m_document; }
    const std::string& LastError() const { return m_error; }

private:
    TiXmlDocument m_document;
    std::string m_error;
};

class SkinXmlCursor {
public:
    explicit SkinXmlCursor(const SkinXmlDocument& document);

    // The next element named so after the current position (from the first child when there is
    // none); the position stays where it was when nothing is found.
    bool FindElem(const char* name);
    // The current element becomes the parent; no current position inside it yet.
    bool IntoElem();
    // Back to the parent, which becomes the current position again.
    bool OutOfElem();
    // The next search starts at the first child again.
    void ResetChildPos() { m_current = nullptr; }
    // An attribute of the current element; empty when missing.
    std::string GetAttrib(const char* name) const;
    bool HasAttrib(const char* name) const;
    bool HasCurrent() const { return m_current != nullptr; }

private:
    const TiXmlNode* m_parent;
    const TiXmlElement* m_current = nullptr;
};
