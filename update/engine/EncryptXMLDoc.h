// CEncryptXMLDoc: an XML document whose file may be in the packed form of CPacklet. A packed
// load falls back to plain XML and turns the plain file into the packed form on first use.
#pragma once

#include <string>

#include "common/XmlHelper.h"

class CEncryptXMLDoc : public XmlHelper {
public:
    // compressed 1: packed first, plain as fallback (then rewritten packed); 0: plain only.
    bool LoadFromFile(const std::string& path, int compressed);
    // Bytes already checked (a signed file): parsed as plain XML.
    bool LoadFromBytes(const std::string& bytes);
    bool SaveFile(const std::string& path, int compressed);
};
