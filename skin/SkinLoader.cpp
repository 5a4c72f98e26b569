// Loading a skin: from a folder (its description file and image files), from a ZIP archive
// file or from an archive linked into the program. Each source is read once per store.
#include <dirent.h>
#include <map>
#include <sys/stat.h>

#include "SkinLog.h"
#include "SkinZip.h"
#include "platform/sys/FileSystem.h"
#include "skin/ProgramResources.h"
#include "skin/SkinEngineLink.h"
#include "skin/SkinResourceManager.h"
#include "skin/SkinXmlCursor.h"
#include "skin/VeneerApi.h"
#include "util/AppFolder.h"

namespace {

std::string upperCased(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return text;
}

std::string upperTail3(const std::string& name)
{
    return upperCased(name.size() > 3 ? name.substr(name.size() - 3) : name);
}

std::string slashed(std::string path)
{
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return path;
}

// A text argument that is null or below 0x10000 counts as empty.
std::string textArgument(const char* text)
{
    if (reinterpret_cast<uintptr_t>(text) < 0x10000)
        return std::string();
    return std::string(text);
}

// The path made absolute against the install folder; false (last error 5) when it stays
// relative.
bool makeSkinPathAbsolute(std::string& path)
{
    path = slashed(path);
    if (IsAbsoluteSkinPath(path))
        return true;
    std::string base = GetAppDir();
    std::string joined = base.empty() ? path : slashed(base);
    if (!base.empty()) {
        if (joined.back() != '/')
            joined += '/';
        joined += path;
    }
    if (!IsAbsoluteSkinPath(joined)) {
        GetSkinEngineLink()->SetLastError(5);
        MXLOG_ERROR(VeneerLogger(), "skin path \"%s\" is not absolute and no install folder "
                    "makes it so", path.c_str());
        return false;
    }
    path = joined;
    return true;
}

std::map<std::pair<std::string, unsigned short>, std::pair<const void*, size_t>>& resourceTable()
{
    static std::map<std::pair<std::string, unsigned short>, std::pair<const void*, size_t>> table;
    return table;
}

} // namespace

namespace skin {

void RegisterProgramResource(const std::string& type, unsigned short id, const void* data,
                             size_t size)
{
    resourceTable()[{type, id}] = {data, size};
}

void UnregisterProgramResource(const std::string& type, unsigned short id)
{
    resourceTable().erase({type, id});
}

bool FindProgramResource(const std::string& type, unsigned short id, const void*& data,
                         size_t& size)
{
    auto found = resourceTable().find({type, id});
    if (found == resourceTable().end())
        return false;
    data = found->second.first;
    size = found->second.second;
    return true;
}

} // namespace skin

bool IsAbsoluteSkinPath(const std::string& path)
{
    return !path.empty() && slashed(path)[0] == '/';
}

bool CSkinResourceManager::ScanSkinFolder(const std::string& folder)
{
    std::filesystem::path fsFolder = platform::sys::toFsPath(folder);
    DIR* directory = opendir(fsFolder.c_str());
    if (directory == nullptr)
        return false;
    std::string description;
    while (dirent* entry = readdir(directory)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat info;
        std::string full = fsFolder.string() + "/" + name;
        if (stat(full.c_str(), &info) != 0 || S_ISDIR(info.st_mode))
            continue;
        std::string gbkName = platform::sys::fromFsPath(std::filesystem::path(name));
        std::string upper = upperCased(gbkName);
        std::string tail = upper.size() > 4 ? upper.substr(upper.size() - 4) : upper;
        if (tail == ".XML") {
            description = gbkName;
            break;
        }
    }
    closedir(directory);
    if (description.empty())
        return false;
    std::string base = slashed(folder);
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    std::string file = base + "/" + description;
    if (AddLoadedSource(file, 0) == 0)
        return false;
    SetSkinFolder(base);
    SkinXmlDocument document;
    if (!document.LoadFile(file))
        MXLOG_ERROR(VeneerLogger(), "skin description \"%s\" does not parse: %s", file.c_str(),
                    document.LastError().c_str());
    LoadThemeXml(this, document, nullptr);
    return true;
}

int CSkinResourceManager::LoadZipFile(const std::string& path, const std::string& password)
{
    if (AddLoadedSource(path, 1) == 0)
        return 0;
    SetSkinFolder(path);
    SkinZipArchive archive;
    if (!archive.OpenFile(path, password)) {
        MXLOG_ERROR(VeneerLogger(), "skin archive \"%s\" cannot be opened", path.c_str());
        return 0;
    }
    return LoadZipArchive(archive);
}

void CSkinResourceManager::LoadZipFromMemory(const void* bytes, size_t length,
                                             const std::string& password)
{
    SkinZipArchive archive;
    if (!archive.OpenMemory(bytes, length, password)) {
        MXLOG_ERROR(VeneerLogger(), "skin archive in memory (%zu bytes) cannot be opened", length);
        return;
    }
    LoadZipArchive(archive);
}

int CSkinResourceManager::LoadZipArchive(SkinZipArchive& archive)
{
    SkinXmlDocument document;
    int count = archive.GetEntryCount();
    for (int index = 0; index < count; ++index) {
        const std::string name = archive.GetEntryName(index);
        std::string type = upperTail3(name);
        int format = type == "BMP" ? SKIN_IMAGE_BMP : type == "PNG" ? SKIN_IMAGE_PNG
                     : type == "ICO" ? SKIN_IMAGE_ICO : type == "GIF" ? SKIN_IMAGE_GIF
                     : type == "JPG" ? SKIN_IMAGE_JPG : 0;
        if (format == 0 && type != "XML")
            continue;
        std::string bytes;
        if (!archive.Unpack(index, bytes))
            MXLOG_ERROR(VeneerLogger(), "skin archive entry \"%s\" cannot be unpacked (wrong "
                        "password or damaged): it has no content", name.c_str());
        if (format == SKIN_IMAGE_BMP) {
            auto image = std::make_unique<CSkinDrawImage>();
            image->SetData(bytes.data(), bytes.size());
            image->SetName(name);
            Images().Add(name, std::move(image));
        } else if (format == SKIN_IMAGE_GIF) {
            auto player = std::make_unique<CSkinGifPlayer>();
            player->LoadMemory(bytes.data(), bytes.size());
            GifPlayers().Append(name, std::move(player));
        } else if (format != 0) {
            auto decoded = std::make_unique<platform::CImage>();
            if (!bytes.empty() && !decoded->LoadMemory(bytes.data(), bytes.size()))
                MXLOG_ERROR(VeneerLogger(), "skin archive image \"%s\" cannot be decoded: %s",
                            name.c_str(), decoded->LastError().c_str());
            auto image = std::make_unique<CSkinDrawImage>(false, std::move(decoded), format);
            image->SetName(name);
            Images().Add(name, std::move(image));
        } else {
            // The later description entry replaces an earlier one.
            if (!document.SetDoc(bytes))
                MXLOG_ERROR(VeneerLogger(), "skin archive description \"%s\" does not parse: %s",
                            name.c_str(), document.LastError().c_str());
        }
    }
    LoadThemeXml(this, document, &archive);
    archive.Close();
    GetSkinEngineLink()->RenewCommonValues();
    return 1;
}

extern "C" int Veneer_LoadSkinResourceFromFolder(const char* folder)
{
    std::string path = textArgument(folder);
    if (!makeSkinPathAbsolute(path))
        return 0;
    CSkinResourceManager* store = GetSkinResourceManager();
    if (store->ScanSkinFolder(path)) {
        MXLOG_INFO(VeneerLogger(), "skin folder \"%s\" loaded: %s", path.c_str(),
                   store->DescribeContents().c_str());
        GetSkinEngineLink()->RenewCommonValues();
        GetSkinEngineLink()->ReskinAttachedWindows(store->GetSkinFolder());
    }
    return 1;
}

extern "C" int Veneer_LoadSkinResourceFromZIP(const char* path, const char* password)
{
    std::string archive = textArgument(path);
    if (!makeSkinPathAbsolute(archive))
        return 0;
    return GetSkinResourceManager()->LoadZipFile(archive, textArgument(password));
}

extern "C" int Veneer_LoadSkinResourceFromRes(const char* type, unsigned short id,
                                              const char* password)
{
    const void* data = nullptr;
    size_t size = 0;
    if (!skin::FindProgramResource(textArgument(type), id, data, size))
        return 0;
    GetSkinResourceManager()->LoadZipFromMemory(data, size, textArgument(password));
    return 1;
}
