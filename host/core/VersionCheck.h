// The version check against the business server and its hand-off to the update engine.
#pragma once

#include <functional>
#include <string>

#include "platform/wintypes.h"

class IUpdateObj;

struct VersionCheckInfo {
    std::string announcement;
    std::string desc;
    std::string downloadUrl;
    bool isGrayOpen = false;
    std::string lastForceVersion;
    bool releaseState = false;
    bool updateType = false;
    std::string versionName;
    bool versionState = false;
};

namespace host {

// Fills the record from the reply's "data" object; members of another JSON type, a reply that
// is no JSON object, or one without "data", leave the record as it was. False when the reply did
// not parse. Texts arrive as UTF-8 and are kept as GBK.
bool parseVersionReply(const std::string& reply, VersionCheckInfo& out);

// The request body with the product type.
std::string versionRequestBody(int productType);

// getVersionInfoNew: one POST to <base>/bussuser/version/getVersionInfoNew; never fails towards
// the caller. `post` is the HTTP client (HttpHelper's post by default).
using HttpPost = std::function<bool(const std::string& url, const std::string& body,
                                    std::string& reply)>;
void getVersionInfoNew(const std::string& baseAddress, int productType, VersionCheckInfo& out,
                       const HttpPost& post = {});

// What the start-up does after the hand-off.
enum class UpdateDecision { Continue, EndForUpdate, EndCompulsory };

struct UpdateHandOff {
    IUpdateObj* update = nullptr;
    HWND mainWindow = nullptr;
    std::string ownVersion;                        // the program's version text
    std::function<void(bool grayOpen)> setGrayOpen; // the account manager's grey flag
    std::function<void()> startUpdater;            // starts Updater "-mod fromquorvin"
    int pollLimitMs = 60000;                       // the GetUpdateState poll gives up then
    int pollIntervalMs = 10;
};

UpdateDecision handOffVersion(const VersionCheckInfo& info, const UpdateHandOff& handOff);

// Only an http(s) address is handed to the update engine.
bool isHttpAddress(const std::string& address);

} // namespace host
