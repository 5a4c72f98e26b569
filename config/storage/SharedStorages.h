// The process-wide section storages of the library, one per row of the storage table, each
// created and initialised by the first section that needs it and deleted at unload.
#pragma once

#include "CConfigBase.h"

namespace prefstore {

enum class StorageId {
    Colour,
    Font,
    System,
    DataCache,
    DisplayColumns,
    ReportColumns,
    QuoteExtension,
    ReportTabs,
    Server,
    Keyboard,
    UserCodeMarks,
    DockManager,
    MenuBar,
    Formula,
    ChartFeaturePositions,
    KLine,
    Information,
    OptionMonitor,
    Safety,
    Count
};

struct StorageRow {
    int resourceId;
    const char* defaultFile; // under the program folder; "" for none
    const char* userFile;    // under the program folder; "" for a derived name
    int compressed;
};

// The Init arguments of a storage (the menu bar's resource follows the edition).
StorageRow storageRow(StorageId id);
// The menu document of an edition 0 to 9; 0 (none) for any other number.
int menuBarResourceForEdition(int edition);

// The storage, created and initialised when it does not exist yet. Sections keep the
// returned pointer only where their storage is never replaced; the system sections read it
// through sharedStorage each time, as the system section's reload replaces it.
CConfigBase* sharedStorage(StorageId id);
// Replaces the storage (Reload) and makes the new one the shared storage.
CConfigBase* reloadSharedStorage(StorageId id, CConfigBase::ReloadMode mode);
// Deletes every shared storage that exists (each writes its modified user overlay).
void releaseSharedStorages();
bool sharedStorageExists(StorageId id);

} // namespace prefstore
