// The common-controls library's application object and its resource module. At load the
// library takes the language library's module (from the plug-in manager) as the module its
// dialog templates and texts come from and has the skin engine load the client's skin; at
// unload it shuts the skin engine down, once.
#pragma once

#include "platform/afxwin.h"
#include "platform/dialogtemplate.h"

#include <string>

class CMxLoggerWrapper;

class CWidgetryApp : public CWinApp {
public:
    CWidgetryApp();
    // Resource module from the plug-in manager, then the skin folder; 1 in every case (a
    // missing skin folder or language library is logged, loading still finishes).
    BOOL InitInstance() override;
    // Shuts the skin engine down (the first call only), then the default.
    int ExitInstance() override;

    // The library's single application object.
    static CWidgetryApp& Get();

private:
    bool m_exited = false;
};

namespace widgetry {

// The module this library's resources are looked up in: the language library once the library
// has loaded, else the process's main module.
HINSTANCE ResourceModule();
// Takes the module as the resource module; an empty handle falls back to the main module
// with a log line. Answers the module now in use.
HINSTANCE AdoptResourceModule(HINSTANCE module);
// The dialog template of that id from the resource module; false (logged) when it carries
// none.
bool LoadDialogTemplate(unsigned id, platform::DialogTemplate& out);
// The library's texts 2007 ("确定") and 2008 ("取消") in the interface language; empty for
// other ids.
std::string LoadLibraryString(unsigned id);

CMxLoggerWrapper& Logger();

} // namespace widgetry
