// The module's application object: keeps the colour section (read by the separator drag) and
// the system section (read by the advertising request) of "Prefstore.QuoteConfig".
#pragma once

class IMxColor;
class IMxQuoteSys;

namespace holder {

class CPanehostApp {
public:
    CPanehostApp();
    int InitInstance();
    IMxColor* m_colour = nullptr;
    IMxQuoteSys* m_quoteSys = nullptr;
};

CPanehostApp& panehostApp();

} // namespace holder

// The colour section, null without the configuration service.
IMxColor* PanehostColours();
