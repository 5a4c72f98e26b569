#include "SharedStorages.h"

#include "CMyXmlDocument.h"

#include "common/VersionDefine.h"
#include "util/AppFolder.h"

#include <array>
#include <mutex>

namespace prefstore {
namespace {

std::array<CConfigBase*, static_cast<size_t>(StorageId::Count)> g_storages{};
std::recursive_mutex g_mutex;

std::string underProgramFolder(const char* relative)
{
    return relative && *relative ? GetAppDir() + relative : std::string();
}

} // namespace

int menuBarResourceForEdition(int edition)
{
    static const int resources[] = {3166, 3169, 3172, 3173, 3174, 3175, 3176, 3179, 3181, 3183};
    return edition >= 0 && edition < 10 ? resources[edition] : 0;
}

StorageRow storageRow(StorageId id)
{
    switch (id) {
    case StorageId::Colour:
        return {3017, "system/kwoconfig/ColorFont/ZelColor.xml",
                "system/kwoconfig/ColorFont/ZelColorUser.xml", 1};
    case StorageId::Font:
        return {3022, "system/kwoconfig/ColorFont/ZelFont.xml",
                "system/kwoconfig/ColorFont/ZelFontUser.xml", 1};
    case StorageId::System:
    case StorageId::DataCache:
        return {3023, "system/kwoconfig/ZelSystem.xml", "system/kwoconfig/ZelSystemUser.xml", 1};
    case StorageId::DisplayColumns:
        return {3025, "system/kwoconfig/DispColumn.xml", "system/kwoconfig/DispColumnUser.xml", 1};
    case StorageId::ReportColumns:
        return {3024, "system/kwoconfig/ReportColumn.xml", "system/kwoconfig/ReportColumnUser.xml",
                1};
    case StorageId::QuoteExtension:
        return {0, "system/kwosetting/quote_extend_config.xml", "", 0};
    case StorageId::ReportTabs:
        return {3026, "system/kwoconfig/ReportTab.xml", "system/kwoconfig/ReportTabUser.xml", 1};
    case StorageId::Server:
        return {3027, "system/kwoconfig/Server.xml", "system/kwoconfig/ServerUser.xml", 1};
    case StorageId::Keyboard:
        return {3042, "system/kwoconfig/Keyboard.xml", "", 1};
    case StorageId::UserCodeMarks:
        return {0, "", "system/kwoconfig/ZelCodeMarkUser.xml", 1};
    case StorageId::DockManager:
        return {3061, "system/kwoconfig/DockManager.xml", "system/kwoconfig/DockManagerUser.xml",
                1};
    case StorageId::MenuBar: {
        IVersionDefine* version = IVersionDefine::instance();
        return {menuBarResourceForEdition(version ? version->GetEdition() : 0),
                "system/kwoconfig/MenuBar.xml", "system/kwoconfig/MenuBarUser.xml", 1};
    }
    case StorageId::Formula:
        return {0, "", "system/kwoconfig/formula.xml", 1};
    case StorageId::ChartFeaturePositions:
        return {0, "", "system/kwoconfig/KLinePositionLayout.xml", 1};
    case StorageId::KLine:
        return {3095, "system/kwoconfig/TechKLine.xml", "system/kwoconfig/TechKLineUser.xml", 1};
    case StorageId::Information:
        return {3150, "system/kwoconfig/Information.xml", "system/kwoconfig/InformationUser.xml",
                1};
    case StorageId::OptionMonitor:
        return {3159, "system/kwoconfig/OptionMonitorConfig.xml",
                "system/kwoconfig/OptionMonitorConfigUser.xml", 0};
    case StorageId::Safety:
        return {3164, "system/kwoconfig/QvSafe.xml", "system/kwoconfig/QvSafe.xml", 1};
    case StorageId::Count:
        break;
    }
    return {0, "", "", 0};
}

CConfigBase* sharedStorage(StorageId id)
{
    // The language library is looked up before our lock is taken: the look-up may wait for the
    // module manager, and a module that the manager is starting comes here under its lock.
    prefstore::languageLibrary();
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    CConfigBase*& slot = g_storages[static_cast<size_t>(id)];
    if (!slot)
        slot = new CConfigBase();
    if (!slot->IsInit()) {
        const StorageRow row = storageRow(id);
        slot->Init(row.resourceId, underProgramFolder(row.defaultFile),
                   underProgramFolder(row.userFile), row.compressed);
    }
    return slot;
}

CConfigBase* reloadSharedStorage(StorageId id, CConfigBase::ReloadMode mode)
{
    prefstore::languageLibrary(); // before our lock, as in sharedStorage
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    CConfigBase*& slot = g_storages[static_cast<size_t>(id)];
    if (!slot)
        return sharedStorage(id);
    slot = CConfigBase::Reload(slot, mode);
    return slot;
}

bool sharedStorageExists(StorageId id)
{
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    return g_storages[static_cast<size_t>(id)] != nullptr;
}

void releaseSharedStorages()
{
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    for (CConfigBase*& storage : g_storages) {
        delete storage;
        storage = nullptr;
    }
}

} // namespace prefstore
