/*
 * Implements four small sections that take their values from XML. The unit adapter searches its
 * file again for each code, while the guide settings are read once and written back on each
 * change. Release information is loaded at the first request, and the safety section asks a shared
 * storage every time. A missing source does not stop construction; the getters then give default
 * or empty values.
 */
#include "sections/SmallSections.h"

#include "../PrefstoreLog.h"
#include "platform/sys/FileSystem.h"
#include "storage/CConfigBase.h"
#include "storage/SharedStorages.h"
#include "util/AppFolder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <strings.h>

namespace prefstore {

namespace {
// The error_code form keeps a missing or inaccessible path from throwing; it counts as absent, and
// so does a directory.
bool fileExists(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}
} // namespace

// ---- unit adapter -------------------------------------------------------------------------

CMxUnitAdapter::CMxUnitAdapter() : CMxUnitAdapter(GetAppDir() + "system/kwosetting/unitadapter.xml") {}

// Without the file no storage is created, and LookupCode then returns 0 with unit and step left at
// 1.
CMxUnitAdapter::CMxUnitAdapter(const std::string& file)
{
    if (!fileExists(file))
        return;
    m_storage = std::make_unique<CConfigBase>();
    if (!m_storage->IsInit())
        m_loaded = m_storage->Init(0, file, "", 0);
}

CMxUnitAdapter::~CMxUnitAdapter()
{
    if (m_storage)
        m_storage->Close(0);
    m_loaded = 0;
}

// Finds the market node first and then the code among its children. Returns 1 on a match; the unit
// and step are then read through the two getters.
int CMxUnitAdapter::LookupCode(CodeInfo code)
{
    if (!m_loaded || !m_storage)
        return 0;
    // Reset before the search, so a miss gives 1 and 1.0 instead of the values of the code looked
    // up before.
    m_priceUnit = 1;
    m_minPriceStep = 1.0;
    m_found = 0;
    char market[16];
    // The mask drops the low four bits, so type 0x1101 is searched as "0x1100", in lower-case hex
    // without leading zeros.
    std::snprintf(market, sizeof market, "0x%x", static_cast<unsigned>(code.m_cCodeType & 0xFFF0));
    TiXmlNode* node = m_storage->FindNodeByString("//market", "value", market, LAYER_ALL);
    if (!node)
        return 0;
    // The length is bounded because a code may fill its array with no ending zero.
    const std::string wanted(code.m_cCode, strnlen(code.m_cCode, sizeof code.m_cCode));
    for (TiXmlElement* item = node->FirstChildElement(); item; item = item->NextSiblingElement()) {
        const char* text = item->Attribute("code");
        if (!text || strcasecmp(text, wanted.c_str()) != 0)
            continue;
        const char* unit = item->Attribute("priceunit");
        const char* step = item->Attribute("minpricemarginunit");
        // A matching item that lacks an attribute gives 0 for it, not the default of 1.
        m_priceUnit = unit ? std::atoi(unit) : 0;
        m_minPriceStep = step ? std::atof(step) : 0.0;
        m_found = 1;
        return 1;
    }
    return 0;
}

// ---- guide settings -----------------------------------------------------------------------

CGuidingSetting::CGuidingSetting() : CGuidingSetting(GetAppDir() + "system/kwosetting/GuidingSetting.xml") {}

// Both settings stay 0 when the file is missing, unreadable or has no Feature node. In the last
// case the storage is kept.
CGuidingSetting::CGuidingSetting(std::string file) : m_file(std::move(file))
{
    if (!fileExists(m_file))
        return;
    m_storage = std::make_unique<CConfigBase>();
    m_ready = m_storage->Init(0, m_file, "", 0);
    const CMyXmlDocument* installed = m_storage->GetDocument(LAYER_DEFAULT_FILE);
    if (!installed || !installed->RootElement()) {
        // Unreadable: kept under its own name, never rewritten from an empty document.
        std::error_code error;
        const std::string aside = platform::sys::keepDamagedFile(m_file, error);
        if (error)
            MXLOG_ERROR(prefstore::logger(), "引导设置文件 %s 无法读取，且无法另存（%s），按默认设置", m_file.c_str(),
                        error.message().c_str());
        else
            MXLOG_ERROR(prefstore::logger(), "引导设置文件 %s 无法读取，已另存为 %s，按默认设置", m_file.c_str(),
                        aside.c_str());
        // With the storage dropped, later setters change only the values in memory and do not
        // touch the file.
        m_storage.reset();
        m_ready = 0;
        return;
    }
    TiXmlNode* feature = m_storage->FindNode("//Feature", LAYER_ALL);
    if (!feature)
        return;
    // With several RiRIV elements the last one decides; an attribute missing there counts as 0.
    for (TiXmlElement* item = feature->FirstChildElement("RiRIV"); item;
         item = item->NextSiblingElement("RiRIV")) {
        const char* corner = item->Attribute("showCorner");
        const char* guide = item->Attribute("showGuid");
        m_showCorner = corner ? std::atoi(corner) : 0;
        m_showGuid = guide ? std::atoi(guide) : 0;
    }
}

CGuidingSetting::~CGuidingSetting()
{
    Release();
}

// Closes the storage but does not delete the object. A second call finds no storage and does no
// harm, which matters because the destructor calls it again.
void CGuidingSetting::Release()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_storage) {
        m_storage->Close(0);
        m_storage.reset();
    }
    m_ready = 0;
}

void CGuidingSetting::SetShowCorner(int value)
{
    m_showCorner = value;
    write("showCorner", value);
}

void CGuidingSetting::SetShowGuid(int value)
{
    m_showGuid = value;
    write("showGuid", value);
}

// Sets the attribute on every RiRIV element as 0 or 1. After SetShowCorner(5) the getter returns 5
// while the file receives 1.
void CGuidingSetting::write(const char* attribute, int value)
{
    if (!m_storage)
        return;
    if (TiXmlNode* feature = m_storage->FindNode("//Feature", LAYER_ALL)) {
        for (TiXmlElement* item = feature->FirstChildElement("RiRIV"); item;
             item = item->NextSiblingElement("RiRIV"))
            item->SetAttribute(attribute, value ? 1 : 0);
    }
    // The installed file itself is rewritten, through a temporary file and a rename.
    if (CMyXmlDocument* installed = m_storage->GetDocument(LAYER_DEFAULT_FILE)) {
        installed->SetModified(1);
        installed->SaveToFile(m_file, 0);
    }
}

// ---- release information ------------------------------------------------------------------

CMxReleaseInfo::CMxReleaseInfo() : CMxReleaseInfo(GetAppDir() + "system/kwoconfig/update.xml") {}

// Only success is remembered: after a failed load the next getter tries the file again, and after
// a good one later changes to the file are not seen. Missing attributes give empty texts but still
// count as loaded.
bool CMxReleaseInfo::load()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_loaded)
        return true;
    CMyXmlDocument manifest;
    if (!manifest.LoadFromFile(m_manifest, 1))
        return false;
    TiXmlElement* root = manifest.RootElement();
    if (!root)
        return false;
    const char* version = root->Attribute("sysversion");
    const char* date = root->Attribute("date");
    m_version = version ? version : "";
    m_date = date ? date : "";
    // Set last, under the lock. From here on the texts are not written again, so the getters may
    // copy them after the lock is released.
    m_loaded = 1;
    return true;
}

// ---- safety -------------------------------------------------------------------------------

CMxSafeCfg::CMxSafeCfg() : CMxSafeCfg(sharedStorage(StorageId::Safety)) {}

std::string CMxSafeCfg::GetUIResZipPassword()
{
    if (!m_ready)
        return std::string();
    return m_storage->GetString("//Password/UIResZipPassword", "password", "", "", "", LAYER_ALL);
}

// Only an iszip of exactly 1 gives true; 0, 2 or no storage gives false.
bool CMxSafeCfg::IsUIResZip()
{
    if (!m_ready)
        return false;
    return m_storage->GetInt("//Password/UIResZipPassword", "iszip", 2147483647, "", "",
                             LAYER_ALL) == 1;
}

} // namespace prefstore
