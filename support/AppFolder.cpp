/*
 * Composes the program's folder paths as strings ending in '/'. GetSpecialFolder builds a nested
 * kind by calling itself for the parent folder, until it reaches GetAppDir, which asks the
 * journaler for the install folder. Nothing here checks or creates a folder.
 */
#include "util/AppFolder.h"

#include "journaler/MxLogger.h"

std::string GetAppDir()
{
    std::string folder = journaler::installFolder();
    if (folder.empty())
        return folder;
    // back() needs a non-empty string, which the early return above ensures.
    if (folder.back() != '/')
        folder += '/';
    return folder;
}

std::string GetSpecialFolder(int kind)
{
    switch (kind) {
    case FOLDER_KWOCONFIG:
        return GetSpecialFolder(FOLDER_SYSTEM) + "kwoconfig/";
    case FOLDER_SKIN:
        return GetAppDir() + "skin/";
    case FOLDER_KWOSETTING:
        return GetSpecialFolder(FOLDER_SYSTEM) + "kwosetting/";
    case FOLDER_BLOCK:
        return GetSpecialFolder(FOLDER_BIN) + "Block/";
    case FOLDER_KWODATA:
        return GetSpecialFolder(FOLDER_BIN) + "kwodata/";
    case FOLDER_SOURCEDATA:
        return GetSpecialFolder(FOLDER_BIN) + "SourceData/";
    case FOLDER_SUPPORTMODULE:
        return GetSpecialFolder(FOLDER_PUBLIC) + "supportmodule/";
    case FOLDER_USER:
        return GetAppDir() + "User/";
    case FOLDER_SYSTEM:
        return GetAppDir() + "system/";
    case FOLDER_BIN:
        return GetAppDir() + "bin/";
    case FOLDER_PUBLIC:
        return GetAppDir() + "public/";
    default:
        // An unknown kind yields an empty string.
        return {};
    }
}
