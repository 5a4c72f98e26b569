// The skin description document and its cursor over TinyXML.
#include "skin/SkinXmlCursor.h"

#include <cstring>
#include <strings.h>

#include "platform/sys/Codepage.h"
#include "platform/sys/FileSystem.h"

bool SkinXmlDocument::SetDoc(const std::string& bytes)
{
    m_document = TiXmlDocument();
    m_error.clear();
    std::string source = bytes;
    bool utf8 = source.compare(0, 3, "\xEF\xBB\xBF") == 0;
    if (utf8)
        source.erase(0, 3);
    m_document.Parse(source.c_str(), nullptr, TIXML_ENCODING_LEGACY);
    if (m_document.Error()) {
        m_error = m_document.ErrorDesc() ? m_document.ErrorDesc() : "not XML";
        m_document = TiXmlDocument();
        return false;
    }
    if (!utf8) {
        for (const TiXmlNode* node = m_document.FirstChild(); node; node = node->NextSibling()) {
            const TiXmlDeclaration* declaration = node->ToDeclaration();
            if (declaration && declaration->Encoding() &&
                strcasecmp(declaration->Encoding(), "UTF-8") == 0)
                utf8 = true;
        }
    }
    if (utf8) {
        // Texts are GBK in memory: a UTF-8 document is converted before it is read.
        std::string gbk, error;
        if (!platform::sys::utf8ToGbk(source, gbk, &error)) {
            m_error = "document declared UTF-8 is not: " + error;
            m_document = TiXmlDocument();
            return false;
        }
        m_document = TiXmlDocument();
        m_document.Parse(gbk.c_str(), nullptr, TIXML_ENCODING_LEGACY);
        if (m_document.Error()) {
            m_error = m_document.ErrorDesc() ? m_document.ErrorDesc() : "not XML";
            m_document = TiXmlDocument();
            return false;
        }
    }
    return true;
}

bool SkinXmlDocument::LoadFile(const std::string& gbkPath)
{
    std::string bytes;
    if (!platform::sys::readWholeFile(gbkPath, bytes)) {
        m_document = TiXmlDocument();
        m_error = "cannot read " + gbkPath;
        return false;
    }
    return SetDoc(bytes);
}

SkinXmlCursor::SkinXmlCursor(const SkinXmlDocument& document) : m_parent(&document.Document()) {}

bool SkinXmlCursor::FindElem(const char* name)
{
    if (m_parent == nullptr)
        return false;
    const TiXmlElement* start =
        m_current ? m_current->NextSiblingElement() : m_parent->FirstChildElement();
    for (const TiXmlElement* element = start; element; element = element->NextSiblingElement()) {
        if (std::strcmp(element->Value(), name) == 0) {
            m_current = element;
            return true;
        }
    }
    return false;
}

bool SkinXmlCursor::IntoElem()
{
    if (m_current == nullptr)
        return false;
    m_parent = m_current;
    m_current = nullptr;
    return true;
}

bool SkinXmlCursor::OutOfElem()
{
    if (m_parent == nullptr || m_parent->Parent() == nullptr)
        return false;
    m_current = m_parent->ToElement();
    m_parent = m_parent->Parent();
    return true;
}

std::string SkinXmlCursor::GetAttrib(const char* name) const
{
    if (m_current == nullptr)
        return std::string();
    const char* value = m_current->Attribute(name);
    return value ? std::string(value) : std::string();
}

bool SkinXmlCursor::HasAttrib(const char* name) const
{
    return m_current != nullptr && m_current->Attribute(name) != nullptr;
}
