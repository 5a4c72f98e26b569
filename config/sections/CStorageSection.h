// The two operations every section on a section storage starts with (ICfgBase::Save and
// INotify::IsModified), for section classes to derive from:
//
//     class CMxGraphCfg : public prefstore::CStorageSection<IMxGraph> { ... };
//
// A section tells where its storage is (the shared system sections ask the storage table each
// time, since the system section's reload replaces it) and, when it keeps state in memory,
// copies that state into the user overlay in WriteState before the overlay is saved.
#pragma once

#include "storage/CConfigBase.h"

namespace prefstore {

template <typename Interface>
class CStorageSection : public Interface {
public:
    // slot 0: pending changes into the user overlay file; 1, also without storage, and 0 when
    // the file could not be written (the changes stay pending; platform::sys::lastWriteError
    // of this thread tells why).
    int Save() override
    {
        WriteState();
        CConfigBase* storage = Storage();
        if (!storage)
            return 1;
        storage->Save("");
        CMyXmlDocument* user = storage->GetDocument(LAYER_USER);
        return user && user->IsModified() ? 0 : 1;
    }
    // slot 1: the modified flag of the user overlay; 0 without storage or overlay.
    int IsModified() override
    {
        CConfigBase* storage = Storage();
        CMyXmlDocument* user = storage ? storage->GetDocument(LAYER_USER) : nullptr;
        return user && user->IsModified() ? 1 : 0;
    }

protected:
    ~CStorageSection() = default;
    // The section's storage, or null.
    virtual CConfigBase* Storage() = 0;
    // Copies state kept in memory into the user overlay; nothing by default.
    virtual void WriteState() {}
};

} // namespace prefstore
