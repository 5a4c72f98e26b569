// The advertising pop-ups ("AdPopDlg") and the welcome picture of a new account ("NewUserDlg"):
// the message service says which pop-ups are due, the picture pop-up and the text pop-up are
// shown modally, and a click opens the pop-up's link in the quote browser and reports it read.
#pragma once

#include <functional>
#include <string>

namespace holder {

struct PopupRecord {
    int present = 0;
    std::string serialNo;
    std::string platform;
    std::string title;
    std::string image; // picture address, the text pop-up's message, or the welcome picture's file
    int jumpType = 0;
    std::string jumpUrl;
    int isAutoShelves = 0;
    std::string shelvesStartDate;
    std::string shelvesEndDate;
    int isMustView = 0;
    int conditionPush = 0;
    bool ifRead = false;
    bool ifForbid = false;
};

// The request body of the due pop-ups.
std::string PopupRequestBody(int platform);
// A reply that does not parse, or whose "success" is missing, no bool or false: false, and the
// records stay as they were. Texts arrive as UTF-8 and are kept as GBK.
bool ParsePopupReply(const std::string& reply, PopupRecord& picture, PopupRecord& text);
// The read report's body (dialog type 2 picture, 3 text); the serial number stays one JSON
// string whatever it holds.
std::string ReadReportBody(int dialogType, const std::string& serialNo);
// Done when the reply parses, "success" is a true bool and "body" reads as true.
bool ParseReadReportReply(const std::string& reply);
// Only http and https addresses.
bool IsWebAddress(const std::string& address);

// What the pop-ups need of the outside; production wiring by default, tests replace it.
struct PopupServices {
    std::function<std::string()> baseAddress; // "ADPOPURL"; empty: no section
    std::function<int()> platform;
    std::function<bool(const std::string& url, const std::string& body, std::string& reply)> post;
    std::function<bool(const std::string& url, std::string& reply)> get;
    std::function<std::string()> bannerFile; // "skin/ZelSkins/Login/Picturebanner.png"
    // The modal pop-ups; each answers 1 when the user clicked through (double click, confirm).
    std::function<int(PopupRecord& record, const std::string& pictureFile)> showPicture;
    std::function<int(PopupRecord& record)> showText;
    // The account's new-user flag and link.
    std::function<bool(std::string& link)> newUser;
};
PopupServices& popupServices();
void resetPopupServices();

// Fetches a picture (http or https, at most 4 MiB) into a temporary file beside the target,
// checks that it decodes as PNG, then renames it over the target. False leaves the target alone.
bool FetchPicture(const std::string& address, const std::string& target);

// The entity "AdPopDlg" and "NewUserDlg".
void RunAdvertisingPopups();
void RunNewUserWelcome();
// After a click: opens the link (linkage 1004 "openQuoteBrowser") and, unless told not to,
// posts the read report; answers whether the report was done.
bool OpenPopupLink(const PopupRecord& record, int dialogType, bool report);

} // namespace holder
