/*
 * Creates fonts by numeric id from the font storage and keeps them in m_cache, with a second,
 * enlarged font for a few quote ids. Initialise must run first: it selects the base nodes of the
 * storage and reads the scale level from a separate ini file. The font getters go through fontOf
 * to GetFontProperty, which parses a record on first use and rebuilds its enlarged font if the
 * level has changed since. Setting a level therefore touches no font until one is requested. Save
 * writes both the ini file and the font storage.
 */
#include "CMxFont.h"

#include "../PrefstoreLog.h"
#include "platform/sys/FileSystem.h"
#include "platform/wingdi.h"
#include "storage/SharedStorages.h"
#include "util/AppFolder.h"
#include "util/IniFile.h"
#include "util/TextFonts.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include "common/XmlTree.h"

using prefstore::StorageId;

namespace {

// Only these quote fonts grow with the scale level.
bool isScaledId(WORD id)
{
    switch (id) {
    case 2002:
    case 2003:
    case 2004:
    case 2007:
    case 2020:
    case 2024:
    case 2044:
        return true;
    default:
        return false;
    }
}

// Only text is raised to upper case, so expected must already be in capitals: "font_bold" matches
// "FONT_BOLD". Both strings must end together, so a mere prefix does not match.
bool equalsIgnoringCase(const char* text, const char* expected)
{
    if (!text)
        return false;
    for (; *text && *expected; ++text, ++expected) {
        const char a = (*text >= 'a' && *text <= 'z') ? char(*text - 32) : *text;
        if (a != *expected)
            return false;
    }
    return *text == '\0' && *expected == '\0';
}

int intAttribute(TiXmlElement* element, const char* name)
{
    const char* text = element->Attribute(name);
    return text ? std::atoi(text) : 0;
}

} // namespace

CMxFont::CMxFont()
{
    // 10 points of "宋体" at the 96 dots per inch of the drawing layer: 13 pixels.
    LOGFONT font;
    font.lfHeight = -13;
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    std::strncpy(font.lfFaceName, "宋体", LF_FACESIZE - 1);
    m_fallback = CreateFontIndirect(&font);
}

CMxFont::~CMxFont()
{
    // The records' own fonts stay: a font handed out is usable until the process ends.
    for (auto& entry : m_cache)
        if (entry.second->scaledFont)
            DeleteObject(entry.second->scaledFont);
    if (m_fallback)
        DeleteObject(m_fallback);
}

CConfigBase* CMxFont::Storage()
{
    return prefstore::sharedStorage(StorageId::Font);
}

std::string CMxFont::ScaleFilePath()
{
    return GetAppDir() + "system/kwosetting/FontSetting.ini";
}

void CMxFont::Initialise()
{
    if (CConfigBase* storage = Storage(); storage && storage->IsInit()) {
        // The base node is set separately for the three layers, before any font is looked up.
        for (int layer : {LAYER_BUILTIN, LAYER_DEFAULT_FILE, LAYER_USER})
            storage->SetBaseNodeByPath("ClassicalFont", "", "", layer);
        m_storageReady = true;
    }
    const std::string path = ScaleFilePath();
    // Temporary files of an interrupted save are settled before the existence check below, since
    // one of them may become the scale file. The callback accepts a temporary only if its level
    // can be read and lies between 0 and 2.
    const platform::sys::SettledLeftovers settled =
        platform::sys::settleSaveLeftovers(path, [](const std::string& temporary) {
            int read = -1;
            return ReadIniInt("Setting", "font", &read, temporary.c_str()) && read >= 0 && read <= 2;
        });
    if (!settled.taken.empty() || !settled.setAside.empty() || settled.removed)
        MXLOG_ERROR(prefstore::logger(), "字体放大文件 %s：未完成保存的临时文件%s%s，另删除 %d 个", path.c_str(),
                    settled.taken.empty() ? "" : "已采用为该文件",
                    settled.setAside.empty() ? "" : ("无法读取，已另存为 " + settled.setAside).c_str(),
                    settled.removed);
    std::error_code error;
    // A missing file is created empty; if that fails, the message is logged and start-up goes on.
    if (!std::filesystem::exists(path, error)) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
        std::ofstream created(path);
        if (!created)
            MXLOG_INFO(prefstore::logger(), "font scale file %s cannot be created: scale 0",
                       path.c_str());
    }
    int level = 0;
    ReadIniInt("Setting", "font", &level, path.c_str());
    m_scaleLevel = level;
}

int CMxFont::Save()
{
    // The scale file first: a fonts' file that then fails leaves its own reason in
    // lastWriteError (one that is not modified writes nothing and keeps the scale file's).
    const std::string path = ScaleFilePath();
    std::error_code error;
    if (!std::filesystem::exists(platform::sys::toFsPath(path), error))
        platform::sys::writeFileAtomic(path, ""); // removed since the start: made again
    const bool scale = WriteIniString("Setting", "font", std::to_string(m_scaleLevel).c_str(), path.c_str());
    // Runs even if the scale file could not be written, so one failure does not stop the other
    // save. The result is 1 only if both succeed.
    const int fonts = CStorageSection<IMxFont>::Save();
    return scale && fonts ? 1 : 0;
}

double CMxFont::GetScaleFactor()
{
    switch (m_scaleLevel) {
    case 1:
        return 1.5;
    case 2:
        return 2.0;
    // Level 0 and values outside the known levels leave the size unchanged.
    default:
        return 1.0;
    }
}

// Does nothing for ids that do not scale, for a record already at the current level, or for one
// without a base font.
void CMxFont::refreshScaledFont(FontProperty& record)
{
    if (!isScaledId(WORD(record.id)) || record.scaleLevel == m_scaleLevel || !record.font)
        return;
    LOGFONT font;
    if (GetObject(record.font, sizeof font, &font) == 0)
        return;
    // Starts from the unscaled font, so level changes do not add up. A height of -13 becomes -19
    // at level 1 (-19.5 loses its fraction in the cast) and -26 at level 2.
    font.lfHeight = LONG(double(font.lfHeight) * GetScaleFactor());
    // The enlarged font of the previous level ends here, so callers should ask for it again after
    // a level change instead of keeping the handle.
    if (record.scaledFont)
        DeleteObject(record.scaledFont);
    record.scaledFont = CreateFontIndirect(&font);
    record.scaleLevel = m_scaleLevel;
}

FontProperty* CMxFont::GetFontProperty(WORD id, int)
{
    auto cached = m_cache.find(id);
    if (cached != m_cache.end()) {
        refreshScaledFont(*cached->second);
        return cached->second.get();
    }
    CConfigBase* storage = Storage();
    if (!storage)
        return nullptr;
    TiXmlNode* node = storage->FindNode("//Group/ID" + std::to_string(id), LAYER_ALL);
    TiXmlElement* element = node ? node->ToElement() : nullptr;
    // An id without an element gives null and is not cached; fontOf then answers with the fallback
    // font.
    if (!element)
        return nullptr;
    auto record = std::make_unique<FontProperty>();
    const char* caption = element->Attribute("name");
    record->name = caption ? caption : "";
    const std::string elementName = element->ValueStr();
    // The number follows the two letters of the element name: "ID2034" gives 2034, and a name of
    // two characters or fewer gives 0.
    record->id = int16_t(elementName.size() > 2 ? std::atoi(elementName.c_str() + 2) : 0);
    const int height = intAttribute(element, "FontHeight");
    const int italic = intAttribute(element, "FontItalic");
    const char* face = element->Attribute("FontName");
    const int weightKind =
        equalsIgnoringCase(element->Attribute("FontWeight"), "FONT_BOLD") ? 2 : 1;
    // The presence of OutPre, not its value, selects the extended call; Pitch and ChartSet are
    // read only in that case.
    if (element->Attribute("OutPre"))
        record->font =
            CreateTextFontEx(face, height, weightKind, italic, intAttribute(element, "OutPre"),
                             intAttribute(element, "Pitch"), intAttribute(element, "ChartSet"));
    else
        record->font = CreateTextFont(face, height, weightKind, italic);
    if (!record->font)
        MXLOG_INFO(prefstore::logger(), "font ID%u (%s, %d) cannot be created", unsigned(id),
                   face ? face : "", height);
    refreshScaledFont(*record);
    // The pointer is taken before the move empties record. The object itself stays at its heap
    // address when the map grows, so the pointer remains valid.
    FontProperty* result = record.get();
    m_cache[id] = std::move(record);
    return result;
}

HFONT CMxFont::fontOf(WORD id, bool scaled)
{
    FontProperty* record = GetFontProperty(id, 0);
    if (!record)
        return m_fallback;
    // Ids that do not scale have no enlarged font, so they return their normal font even when
    // scaled is true.
    if (scaled && record->scaledFont)
        return record->scaledFont;
    return record->font;
}

int CMxFont::SetScrollNewsFont(HFONT font)
{
    LOGFONT description;
    if (!font || GetObject(font, sizeof description, &description) == 0)
        return 0;
    // Loads the record if needed. Id 2034 is not a scaled id, so there is no enlarged copy to
    // rebuild after the font is replaced.
    FontProperty* record = GetFontProperty(2034, 0);
    CConfigBase* storage = Storage();
    if (!record || !storage)
        return 1;
    // The old handle stays alive: callers may still draw with it.
    record->font = CreateFontIndirect(&description);
    const std::string path = "//ClassicalFont/Group/ID2034";
    storage->SetString(path, "name", record->name, "", "");
    storage->SetString(path, "FontName", description.lfFaceName, "", "");
    // The sign is turned for storage: a height of -13 is written as 13.
    storage->SetString(path, "FontHeight", std::to_string(-description.lfHeight), "", "");
    storage->SetString(path, "FontWeight",
                       description.lfWeight == FW_BOLD ? "FONT_BOLD" : "FONT_NORMAL", "", "");
    storage->SetInt(path, "FontItalic", description.lfItalic, "", "");
    // Once OutPre is stored, a later parse of this id takes the CreateTextFontEx branch and reads
    // Pitch and ChartSet as well.
    storage->SetInt(path, "OutPre", description.lfOutPrecision, "", "");
    storage->SetInt(path, "Pitch", description.lfPitchAndFamily, "", "");
    return storage->SetInt(path, "ChartSet", description.lfCharSet, "", "");
}

void CMxFont::ClearCache()
{
    // Moving the records keeps the pointers held by callers valid, while the next request for an
    // id parses the storage again.
    for (auto& entry : m_cache)
        m_forgotten.push_back(std::move(entry.second));
    m_cache.clear();
}
