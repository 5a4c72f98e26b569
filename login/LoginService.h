// The login service "Login.LoginObj": the announcement pre-check, then the login dialog of the
// edition, run modally; the answer tells the main program whether it may go on.
#pragma once

#include "datacenter/MessageRecords.h"
#include "host/IDoLogin.h"
#include "journaler/MxLogger.h"

#include <functional>
#include <string>

class IMxInterfaceMng;
class IMxQuoteSys;

namespace login {

CMxLoggerWrapper& logger();

// The configuration service through the plug-in manager; null while it is missing.
IMxInterfaceMng* configuration();
IMxQuoteSys* systemSection();
// Hands the account manager the login addresses of the configuration's API table.
void applyServiceUrls();

// Reply of the announcement service: "data"."isDistributing" and "canClose" only when they are
// integers, "pcImgUrl" only when a string; anything else keeps the start values. False when the
// reply is not a JSON object.
bool parseAnnounceReply(const std::string& reply, common::AnnouncePage& page);

// Who runs the dialog and shows the announcement; the plug-in uses the real windows, tests
// record what was asked.
struct LoginWindows {
    // Runs the edition's dialog modally (phoneEdition: the phone dialog); true when logged in.
    std::function<bool(bool phoneEdition, LoginResult& result)> runDialog;
    std::function<void(const common::AnnouncePage& page)> showAnnouncement;
};
void setLoginWindows(LoginWindows windows); // empty members: the real windows
LoginWindows loginWindows();

class CDoLogin final : public IDoLogin {
public:
    int Login(int viewType, int mode, LoginResult* out) override;
};

} // namespace login
