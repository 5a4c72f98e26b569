// CMxGraphCfg: slot 3 (IMxGraph) on the system storage.
#pragma once

#include "config/IGraphCfg.h"
#include "sections/CStorageSection.h"

namespace prefstore {

class CMxGraphCfg final : public CStorageSection<IMxGraph> {
public:
    CMxGraphCfg(); // the shared system storage, asked each time
    explicit CMxGraphCfg(CConfigBase* storage); // a storage of the caller's (tests)
    virtual ~CMxGraphCfg() = default;

    int GetHighlight(int* times, int* span) override;
    std::string GetDoubleClickLayout() override;

protected:
    CConfigBase* Storage() override;

private:
    int m_storageReady = 0;
    CConfigBase* m_storage = nullptr; // null: the shared system storage
};

} // namespace prefstore
