// The fuzz targets' shared entry: bytes as an XML document (the engine's own reader).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "EncryptXMLDoc.h"

inline const TiXmlElement* fuzzRoot(CEncryptXMLDoc& document, const uint8_t* data, std::size_t size)
{
    if (!document.LoadFromBytes(std::string(reinterpret_cast<const char*>(data), size)))
        return nullptr;
    return document.GetRoot();
}
