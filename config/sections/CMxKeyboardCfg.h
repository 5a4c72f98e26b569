// CMxKeyboardCfg: slot 9 (IMxKeyboardCfg) on the keyboard storage (document 3042, default file
// system/kwoconfig/Keyboard.xml, overlay KeyboardUser.xml).
#pragma once

#include "config/IKeyboardCfg.h"
#include "sections/CStorageSection.h"

namespace prefstore {

class CMxKeyboardCfg final : public CStorageSection<IMxKeyboardCfg> {
public:
    CMxKeyboardCfg(); // the shared keyboard storage
    explicit CMxKeyboardCfg(CConfigBase* storage); // a storage of the caller's (tests)
    virtual ~CMxKeyboardCfg() = default;

    int GetOrderMarketTypes(std::vector<std::string>& out, std::string groupId) override;
    int GetOrderMarketTypes(KeyboardTextArray& out, std::string groupId) override;
    int GetShortcuts(KeyboardTextArray& out) override;
    int GetClickFrequencyThreshold() override;
    int LoadClickFrequencies(KeyboardClickMap& counts) override;
    bool SaveClickFrequencies(const KeyboardClickMap& counts) override;

protected:
    CConfigBase* Storage() override { return m_storage; }

private:
    template <typename List> int orderMarketTypes(List& out, const std::string& groupId);

    CConfigBase* m_storage = nullptr;
    int m_storageReady = 0;
};

} // namespace prefstore
