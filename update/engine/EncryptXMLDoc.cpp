/*
 * Adds the choice between packed and plain files to XmlHelper, whose loading and saving do the
 * work.
 */
#include "EncryptXMLDoc.h"

#include "FileCheck.h"
#include "UpdateHelper.h"

#include <cstdio>

#include "common/Convert.h"

bool CEncryptXMLDoc::LoadFromFile(const std::string& path, int compressed)
{
    if (path.empty() || !refreshkit::fileExists(path))
        return false;
    if (compressed == 1) {
        if (XmlHelper::LoadFromFile(path, true))
            return true;
        if (!XmlHelper::LoadFromFile(path, false))
            return false;
        // A plain file becomes packed: written anew (temporary file and rename).
        SaveFile(path, 1);
        // The document is already in memory, so the load succeeds even when the rewrite does not;
        // the next packed load then takes the same fallback again.
        return true;
    }
    return XmlHelper::LoadFromFile(path, false);
}

bool CEncryptXMLDoc::LoadFromBytes(const std::string& bytes)
{
    return LoadFromString(bytes);
}

bool CEncryptXMLDoc::SaveFile(const std::string& path, int compressed)
{
    return SaveToFile(path, compressed == 1);
}
