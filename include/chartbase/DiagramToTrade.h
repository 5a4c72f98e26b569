// CDiagramToTrade: hands a quick order or the cancel-order window from a quote diagram to the
// configured trading panel, through the main window and a linkage message; it never talks to
// the trading engine.
#pragma once

#include <functional>
#include <string>

#include "chartbase/AnalysisTextData.h"

class IRegionNode;
class CMxBizDialog;

class CDiagramToTrade {
public:
    // The settings of the system section that decide the hand-off ("//ViDevore/SupportTrade",
    // and the mode and panel name of "//ViDevore/version_config", read once and kept).
    struct Settings {
        int supportTrade = 0;
        int mode = 0;
        std::string tradeName;
    };
    using SettingsSource = std::function<Settings()>;

    static void QuoteQuickTrade(IRegionNode* node, int buy, const std::string& price,
                                const CodeInfo* code);
    static void CancelTradeOrder(IRegionNode* node);
    // The same for a business dialog: mode 1 posts a linkage record through the dialog (the
    // receiver releases it), modes 2 and 3 send one to the main window's listeners.
    static void QuoteQuickTrade(CMxBizDialog* dialog, int buy, const std::string& price,
                                const CodeInfo* code);
    static void CancelTradeOrder(CMxBizDialog* dialog);

    // The configuration service's system section by default; tests hand in their own. Setting a
    // source forgets the kept mode and panel name.
    static void SetSettingsSource(SettingsSource source);
};
