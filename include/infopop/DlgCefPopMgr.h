// CDlgCefPopMgr: the one class the browser dialogs plug-in exports, through which other modules
// open its pop-ups without knowing the dialog classes: the watch-alert settings page of a
// security, the questionnaire and the agreement reminders. Every operation runs its dialog
// modally and returns when the user has closed it. Build it on the stack for one call.
// ShowDingPanDlg is also exported with C linkage (kShowDingPanSymbol) for modules that find
// it with dlsym on the loaded plug-in.
#pragma once

#include <string>
#include <vector>

#include "common/CodeID.h"

class IMxQuoteSys;
struct AgreementFrameData;

namespace infopop {
inline constexpr const char* kShowDingPanSymbol = "ShowDingPanDlg";
using ShowDingPanFn = void (*)(const common::CodeID* security);
} // namespace infopop

class __attribute__((visibility("default"))) CDlgCefPopMgr {
public:
    CDlgCefPopMgr() = default;
    virtual ~CDlgCefPopMgr();

    IMxQuoteSys* _getQuoteSys();
    void ShowDingPanDlg(common::CodeID& security);
    // The token is appended to the caller's string itself (a service address only).
    void ShowQuestionnaireDlg(std::string& address, bool closable);
    void ShowAgreementFrame(const AgreementFrameData& data);

    // The page address of the watch-alert settings: the base, then
    // "?stockCode=<code>.<market>&token=<token>&client_type=<n>" (the token only for a
    // service origin).
    static std::string dingPanAddress(const std::string& base, const common::CodeID& security,
                                      const std::string& token, int clientType,
                                      const std::vector<std::string>& serviceOrigins);
    // The market text of the security's market number (0 "SH" .. 6 "OTHER", others "").
    static std::string marketText(int market);

private:
    IMxQuoteSys* m_quoteSys = nullptr;
};
