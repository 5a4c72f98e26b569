// The login dialog (template 6156): account, SMS code and QR pages, the login action, the SMS
// countdown and the QR polling. One class serves both editions; CDlgPhoneLogin and
// CDlgAccountLogin differ only where the flag says so.
#pragma once

#include "host/IDoLogin.h"
#include "platform/winuser.h"

#include <atomic>
#include <string>

namespace login {

constexpr UINT kLoginTemplate = 6156;
enum : int {
    IDC_ACCOUNT = 6110, IDC_PHONE = 6153, IDC_PASSWORD = 6118, IDC_CODE = 6154,
    IDC_HINT_PHONE = 6137, IDC_HINT_ACCOUNT = 6155, IDC_HINT_CODE = 6138, IDC_HINT_PASSWORD = 6152,
    IDC_GETCODE = 6132, IDC_GETCODE_BG = 6133, IDC_COUNTDOWN = 6134, IDC_QR_OVERLAY = 6148,
    IDC_LOGIN = 6121, IDC_REGISTER = 6101, IDC_REMEMBER = 6119, IDC_AGREE = 6135,
    IDC_PRIVACY = 6136, IDC_FORGOT = 6120, IDC_FORGOT2 = 6122, IDC_FORGOT_ACC = 6130,
    IDC_FORGOT_ACC2 = 6131, IDC_TAB_ACCOUNT = 6139, IDC_TAB_CODE = 6140, IDC_TAB_QR = 6141,
    IDC_TAB_ACCOUNT_SEL = 6142, IDC_TAB_CODE_SEL = 6143, IDC_TAB_QR_SEL = 6144,
    IDC_QR_CAPTION = 6145, IDC_UNDERLINE = 6151, IDC_VERSION = 6104, IDC_UNUSED = 6146,
};

// Registers template 6156 (once).
void registerLoginTemplate();
// The owner of the next dialogs (the main frame when there is one; tests give their own).
void setLoginDialogOwner(HWND owner);
// Whether the dialog can take input: a display shows it, or a test owns it.
bool loginDialogCanRun();
// Milliseconds between countdown steps (1000; tests shorten it).
void setCountdownStepMs(int ms);
// Milliseconds between QR state polls (100; tests lengthen it and poll by hand).
void setQrPollMs(int ms);
// The process-wide login-accepted flag (stops the countdown); reset for a new process run.
std::atomic<bool>& loginAccepted();
// Forget the first-visit flags of the code and QR pages (tests).
void resetPageFlags();
// 1 a leading 1 and exactly ten more digits.
bool IsPhoneNumber(const std::string& text);
// The device token: the hardware address of the first non-loopback adapter under
// <sysRoot>/class/net, "AA-BB-CC-DD-EE-FF"; empty when there is none.
std::string GetDeviceToken(const std::string& sysRoot = "/sys");
// Replies of the SMS and QR services; each member only when present with its type.
struct SmsAnswer { int code = 0; std::string message; };
SmsAnswer parseSmsReply(const std::string& reply, bool phoneEdition);
struct QrCodeAnswer { std::string image, uuid; };
bool parseQrCodeReply(const std::string& reply, QrCodeAnswer& out);
struct QrStateAnswer {
    std::string state;
    std::string token, userId, mobile, ucId, isInterest;
};
QrStateAnswer parseQrStateReply(const std::string& reply);
// Downloads an http or https address (at most 2 MB) to path; false otherwise.
bool downloadImage(const std::string& address, const std::string& path);

// Runs the edition's dialog modally; true when the user logged in.
bool runLoginDialog(bool phoneEdition, LoginResult& result);

} // namespace login
