// The module's application object: loads our skin for the module and owns the service object
// from the module's start to its end.
#pragma once

#include <memory>

namespace topstrip {

class CMxMenuMng;

class CTopstripApp {
public:
    static CTopstripApp& Instance();

    bool InitInstance();
    int ExitInstance();
    CMxMenuMng* Manager() const { return m_manager.get(); }

private:
    std::unique_ptr<CMxMenuMng> m_manager;
};

} // namespace topstrip
