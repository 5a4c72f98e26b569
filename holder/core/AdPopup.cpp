/*
 * Asks the advertising service which pop-ups are due, shows them as modal dialogs, opens the link
 * of a clicked one and reports it back. A reply is parsed into one picture record and one text
 * record; the picture is downloaded to the banner file before its dialog loads it. Network, screen
 * and account access go through a replaceable table of functions, so the flow runs without the
 * real services. Text is held in GBK inside the records and turned back into UTF-8 for the report.
 * The new-user welcome reuses the picture dialog and link handling, without asking the service for
 * a record.
 */
#include "AdPopup.h"

#include <json/json.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <unistd.h>

#include "HolderServices.h"
#include "PanehostLog.h"
#include "common/Convert.h"
#include "common/HttpHelper.h"
#include "common/LinkageParam.h"
#include "config/IMxInterfaceMng.h"
#include "config/IQuoteSysCfg.h"
#include "host/IMainWnd.h"
#include "modhost/IModulePluginMgr.h"
#include "platform/afxwin.h"
#include "platform/dialogtemplate.h"
#include "platform/headless.h"
#include "platform/image.h"
#include "common/VersionDefine.h"
#include "util/AppFolder.h"
#include "userkeep/LoginAccount.h"
#include "common/JsonText.h"

extern "C" {
// Being weak, this symbol has a null address when no linked module defines it. The program still
// links then, and the buttons keep their plain look; that is why its address is tested before the
// call.
__attribute__((weak)) int Veneer_SubclassWindow(HWND window, const char* name);
}

namespace holder {

namespace {

// The pop-ups' buttons take the skin records of the advertising dialogs.
void skinButton(HWND dialog, int id, const char* name)
{
    if (Veneer_SubclassWindow != nullptr)
        if (HWND button = ::GetDlgItem(dialog, id))
            Veneer_SubclassWindow(button, name);
}

constexpr size_t kMaxPicture = 4 * 1024 * 1024;

bool parseJson(const std::string& text, Json::Value& out)
{
    return common::parseJsonText(text, out);
}

// Falls back to the unconverted UTF-8 text when it has no GBK form, so a field is not lost to one
// odd character.
std::string gbk(const Json::Value& value)
{
    std::string out;
    if (!Convert::utf8_2_gbk(value.asString(), out))
        return value.asString();
    return out;
}

// Copies the fields that exist with the expected JSON type; others keep the record's defaults. A
// number sent as a string, such as "3" for jumpType, is therefore ignored. The record counts as
// present even if the object is empty.
void fill(const Json::Value& object, PopupRecord& record, const char* titleKey, const char* imageKey)
{
    record.present = 1;
    auto text = [&](const char* key, std::string& field) {
        if (object.isMember(key) && object[key].isString())
            field = gbk(object[key]);
    };
    auto number = [&](const char* key, int& field) {
        if (object.isMember(key) && object[key].isInt())
            field = object[key].asInt();
    };
    auto flag = [&](const char* key, bool& field) {
        if (object.isMember(key) && object[key].isBool())
            field = object[key].asBool();
    };
    text("serialNo", record.serialNo);
    text("devicePlatform", record.platform);
    text(titleKey, record.title);
    text(imageKey, record.image);
    number("jumpType", record.jumpType);
    text("jumpUrl", record.jumpUrl);
    number("isAutoShelves", record.isAutoShelves);
    text("shelvesStartDate", record.shelvesStartDate);
    text("shelvesEndDate", record.shelvesEndDate);
    number("isMustView", record.isMustView);
    number("conditionPush", record.conditionPush);
    flag("ifRead", record.ifRead);
    flag("ifForbid", record.ifForbid);
}

// Yields null when the plug-in manager or the configuration service is absent, so callers must
// test the result.
IMxQuoteSys* quoteSys()
{
    IModulePluginMgr* plugins = IModulePluginMgr::getInstance();
    auto* config = plugins ? static_cast<IMxInterfaceMng*>(plugins->GetServiceObject(prefstore::kQuoteConfigServiceId, nullptr))
                           : nullptr;
    return config ? config->GetQuoteSys() : nullptr;
}

void userLog(const char* event, const PopupRecord& record)
{
    if (services().userLog)
        services().userLog(event, {record.serialNo, record.title});
}

// ---- the two pop-up dialogs ----

void dragFromTop(HWND window, LPARAM lParam)
{
    // The windows have no caption, so a press in the top 160 pixels is passed on as a caption hit
    // and the system moves the window. The capture must be released first, or the move loop would
    // not get the mouse.
    if (short(HIWORD(lParam)) <= 160) {
        ::ReleaseCapture();
        ::SendMessage(window, WM_NCLBUTTONDOWN, HTCAPTION, 0);
    }
}

// The picture is the whole window: a single press near the top drags it, and a double click counts
// as following the advertisement. The caller reads m_clicked after the modal loop, not the loop's
// result.
class CDlgAdPicture : public CDialog {
public:
    CDlgAdPicture(PopupRecord& record, std::string file) : m_record(record), m_file(std::move(file)) {}
    int m_clicked = 0;
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        skinButton(m_hWnd, IDCANCEL, "ad.btn.close");
        // An unreadable picture closes the dialog at once; m_clicked stays 0, so no link is
        // opened.
        if (!m_picture.LoadFile(m_file)) {
            EndDialog(0);
            return TRUE;
        }
        // The template's size is only provisional: the window takes the picture's pixel size, and
        // the close button then moves to the new right edge.
        RECT window{};
        ::GetWindowRect(m_hWnd, &window);
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, m_picture.Width(), m_picture.Height(), SWP_NOMOVE | SWP_NOZORDER);
        if (HWND close = ::GetDlgItem(m_hWnd, IDCANCEL)) {
            RECT box{};
            ::GetWindowRect(close, &box);
            const int w = box.right - box.left;
            ::SetWindowPos(close, nullptr, m_picture.Width() - w, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        }
        return TRUE;
    }
    void OnPaint() override
    {
        PAINTSTRUCT paint;
        HDC dc = ::BeginPaint(m_hWnd, &paint);
        m_picture.Draw(dc, 0, 0);
        ::EndPaint(m_hWnd, &paint);
    }
    void OnLButtonDown(UINT flags, CPoint point) override
    {
        dragFromTop(m_hWnd, MAKELPARAM(point.x, point.y));
        CDialog::OnLButtonDown(flags, point);
    }
    void OnLButtonDblClk(UINT, CPoint) override
    {
        m_clicked = 1;
        EndDialog(IDOK);
    }

private:
    PopupRecord& m_record;
    std::string m_file;
    platform::CImage m_picture;
};

// Title and message with confirm and cancel buttons. Both buttons end the dialog with 0, so only
// m_confirmed tells them apart. The record is held by reference and must outlive the dialog.
class CDlgAdPop : public CDialog {
public:
    explicit CDlgAdPop(PopupRecord& record) : m_record(record) {}
    int m_confirmed = 0;
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        skinButton(m_hWnd, IDCANCEL, "ad.btn.close");
        skinButton(m_hWnd, 32783, "ad.btn.confirm");
        skinButton(m_hWnd, 32784, "ad.btn.cancel");
        ::SetDlgItemText(m_hWnd, 32780, m_record.title.c_str());
        ::SetDlgItemText(m_hWnd, 32781, m_record.image.c_str());
        // The brush lives as long as the dialog object, because OnCtlColor hands it out on each
        // repaint; the destructor deletes it.
        m_brush = ::CreateSolidBrush(RGB(34, 34, 34));
        return TRUE;
    }
    ~CDlgAdPop() override
    {
        if (m_brush)
            ::DeleteObject(m_brush);
    }
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind) override
    {
        // The two text controls need a transparent background mode, or their letters would sit on
        // boxes of the default background colour.
        if (control && (control->GetDlgCtrlID() == 32780 || control->GetDlgCtrlID() == 32781)) {
            ::SetTextColor(dc->m_hDC, RGB(190, 190, 190));
            ::SetBkMode(dc->m_hDC, TRANSPARENT);
            return m_brush;
        }
        if (kind == 4) // the dialog itself
            return m_brush;
        return CDialog::OnCtlColor(dc, control, kind);
    }
    void OnLButtonDown(UINT flags, CPoint point) override
    {
        dragFromTop(m_hWnd, MAKELPARAM(point.x, point.y));
        CDialog::OnLButtonDown(flags, point);
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (LOWORD(wParam) == 32783) {
            m_confirmed = 1;
            EndDialog(0);
            return TRUE;
        }
        if (LOWORD(wParam) == 32784) {
            EndDialog(0);
            return TRUE;
        }
        return CDialog::OnCommand(wParam, lParam);
    }

private:
    PopupRecord& m_record;
    HBRUSH m_brush = nullptr;
};

platform::DialogTemplate pictureTemplate()
{
    platform::DialogTemplate t;
    t.id = 32782;
    t.style = WS_POPUP | WS_BORDER | DS_CENTER;
    t.cx = 350;
    t.cy = 200;
    t.faceName = "Microsoft Sans Serif";
    t.pointSize = 10;
    t.items = {{IDCANCEL, "Button", "X", 336, 0, 14, 14, BS_PUSHBUTTON, 0}};
    return t;
}

// The control numbers here must agree with those CDlgAdPop uses for its texts, skins and commands;
// a changed number would leave that control without effect.
platform::DialogTemplate textTemplate()
{
    platform::DialogTemplate t;
    t.id = 32779;
    t.style = WS_POPUP | WS_BORDER | DS_CENTER;
    t.cx = 314;
    t.cy = 157;
    t.faceName = "Microsoft Sans Serif";
    t.pointSize = 10;
    t.items = {{IDCANCEL, "Button", "X", 300, 0, 14, 14, BS_PUSHBUTTON, 0},
               {32780, "Static", "", 10, 10, 290, 16, SS_CENTER, 0},
               {32781, "Static", "", 10, 34, 294, 90, 0, 0},
               {32784, "Button", "取消", 40, 130, 80, 20, BS_PUSHBUTTON, 0},
               {32783, "Button", "确定", 194, 130, 80, 20, BS_DEFPUSHBUTTON, 0}};
    return t;
}

// The functions look up their services when called, not when the table is built, so the table may
// be created before those services are ready.
PopupServices production()
{
    PopupServices s;
    s.baseAddress = [] {
        IMxQuoteSys* system = quoteSys();
        return system ? system->GetAdPopUrl() : std::string();
    };
    // Platform 1 stands in when no version object is available.
    s.platform = [] {
        IVersionDefine* version = IVersionDefine::instance();
        return version ? int(version->GetPlatformNumber()) : 1;
    };
    s.post = [](const std::string& url, const std::string& body, std::string& reply) {
        return HttpHelper::getInstance()->post(url, body, reply);
    };
    s.get = [](const std::string& url, std::string& reply) { return HttpHelper::getInstance()->get(url, reply); };
    s.bannerFile = [] { return GetAppDir() + "skin/ZelSkins/Login/Picturebanner.png"; };
    // Without a screen nobody can answer a modal pop-up: it is logged, not shown.
    s.showPicture = [](PopupRecord& record, const std::string& file) {
        if (!platform::displayBackendActive()) {
            MXLOG_INFO(logger(), "picture pop-up '%s' not shown: no screen", record.serialNo.c_str());
            return 0;
        }
        CDlgAdPicture dialog(record, file);
        if (!dialog.InitModalIndirect(pictureTemplate(), nullptr))
            return 0;
        dialog.DoModal();
        return dialog.m_clicked;
    };
    s.showText = [](PopupRecord& record) {
        if (!platform::displayBackendActive()) {
            MXLOG_INFO(logger(), "text pop-up '%s' not shown: no screen", record.serialNo.c_str());
            return 0;
        }
        CDlgAdPop dialog(record);
        if (!dialog.InitModalIndirect(textTemplate(), nullptr))
            return 0;
        dialog.DoModal();
        return dialog.m_confirmed;
    };
    // The account library does not carry the new-user flag yet: no account is new.
    s.newUser = [](std::string& link) {
        // The account library marks a new account and gives its welcome link.
        LoginUserInfo user;
        // A failed lookup and an account without the new-user mark both mean no welcome; the link
        // is written only on success.
        if (ILoginAccount::instance()->GetUserInfo(user) == 0 || !user.newUser)
            return false;
        link = user.newUserLink;
        return true;
    };
    return s;
}

} // namespace

// The table is built on first use and handed out by reference, so a caller can replace single
// entries.
PopupServices& popupServices()
{
    static PopupServices table = production();
    return table;
}

// Assigns into the same object, so references taken earlier stay valid and see the production
// functions again.
void resetPopupServices() { popupServices() = production(); }

std::string PopupRequestBody(int platform)
{
    // The longest int takes 11 characters, which brings the text to 47, well within the buffer.
    char text[96];
    std::snprintf(text, sizeof text, "{\"devicePlatform\":\"%d\",\"position\":\"%d\"}", platform, 1);
    return text;
}

// True means the service answered with success, not that there is something to show: a missing
// body leaves both records absent. False covers broken JSON and a "success" that is not the
// boolean true.
bool ParsePopupReply(const std::string& reply, PopupRecord& picture, PopupRecord& text)
{
    Json::Value root;
    if (!parseJson(reply, root) || !root.isObject())
        return false;
    if (!root.isMember("success") || !root["success"].isBool() || !root["success"].asBool())
        return false;
    const Json::Value& body = root["body"];
    if (!body.isObject())
        return true;
    if (body.isMember("imgDialog") && body["imgDialog"].isObject())
        fill(body["imgDialog"], picture, "imgDialogTitle", "imgDialogImg");
    // The text pop-up reuses the record's image field for its message, which CDlgAdPop puts into
    // the lower text control.
    if (body.isMember("textDialog") && body["textDialog"].isObject())
        fill(body["textDialog"], text, "textDialogTitle", "textDialogImg");
    return true;
}

// For type 2 and serial number A1 the result is {"dialogType":"2","type":"1","dialogSerialNo":"A1"
// }. A serial number that cannot be converted is sent as an empty string.
std::string ReadReportBody(int dialogType, const std::string& serialNo)
{
    // The service's own field order and its blank before the closing brace; the serial number is
    // written as one JSON string, whatever it holds.
    std::string serial;
    if (!Convert::gbk_2_utf8(serialNo, serial))
        serial.clear();
    // Without indentation the writer adds no line breaks, and it escapes quotes and backslashes in
    // the serial number.
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    return "{\"dialogType\":\"" + std::to_string(dialogType) + "\",\"type\":\"1\",\"dialogSerialNo\":" +
           Json::writeString(writer, Json::Value(serial)) + " }";
}

bool ParseReadReportReply(const std::string& reply)
{
    Json::Value root;
    if (!parseJson(reply, root) || !root.isObject())
        return false;
    if (!root.isMember("success") || !root["success"].isBool() || !root["success"].asBool())
        return false;
    const Json::Value& body = root["body"];
    // The service's verdict is accepted as a boolean or as the text "true"; anything else counts
    // as not recorded.
    return body.isBool() ? body.asBool() : (body.isString() && body.asString() == "true");
}

bool IsWebAddress(const std::string& address)
{
    std::string low = address.substr(0, 8);
    std::transform(low.begin(), low.end(), low.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return low.rfind("http://", 0) == 0 || low.rfind("https://", 0) == 0;
}

// Puts a PNG at the target path only after its address, size and format have been checked. If any
// of these checks fails, the file already there stays as it was.
bool FetchPicture(const std::string& address, const std::string& target)
{
    if (!IsWebAddress(address) || !popupServices().get)
        return false;
    std::string bytes;
    if (!popupServices().get(address, bytes) || bytes.empty())
        return false;
    if (bytes.size() > kMaxPicture) {
        MXLOG_ERROR(logger(), "the pop-up picture is larger than 4 MiB (%zu bytes); not kept", bytes.size());
        return false;
    }
    // Decoding from memory first keeps an error page or another image format from replacing the
    // banner.
    platform::CImage probe;
    if (!probe.LoadMemory(bytes.data(), bytes.size(), platform::ImageFormat::Png) ||
        probe.Format() != platform::ImageFormat::Png) {
        MXLOG_ERROR(logger(), "the pop-up picture is no PNG picture; not kept");
        return false;
    }
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(target).parent_path(), error);
    // The temporary file sits beside the target, so the rename stays on one file system and swaps
    // the picture in as a whole. The process number keeps two running programs from writing to the
    // same temporary file. The inner scope closes the stream, and so flushes it, before the
    // rename.
    const std::string temporary = target + ".part" + std::to_string(::getpid());
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), std::streamsize(bytes.size()));
        if (!file)
            return false;
    }
    std::filesystem::rename(temporary, target, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

// Opens the link if it is a web address and then, if asked, reports the click. The two steps are
// independent: a refused or empty link is still reported. The result is true only when the service
// confirms the report, so false with report off is no failure.
bool OpenPopupLink(const PopupRecord& record, int dialogType, bool report)
{
    if (IsWebAddress(record.jumpUrl)) {
        if (IMainWnd* main = services().mainWnd ? services().mainWnd() : nullptr) {
            // The main window receives the address as a linkage message for the quote browser;
            // without a main window nothing opens.
            CLinkageParam open(1004);
            open.AddParam("toolbar_id", "openQuoteBrowser");
            open.AddParam("toolbar_option", record.jumpUrl);
            main->SendLinkage(1004, &open, 0, 0);
        }
    } else if (!record.jumpUrl.empty()) {
        MXLOG_ERROR(logger(), "the pop-up link is no http(s) address; not opened");
    }
    if (!report)
        return false;
    const std::string base = popupServices().baseAddress ? popupServices().baseAddress() : std::string();
    std::string reply;
    const bool done = !base.empty() && popupServices().post &&
                      popupServices().post(base + "/MessageReferenceApi/insertDialogRecord",
                                           ReadReportBody(dialogType, record.serialNo), reply) &&
                      ParseReadReportReply(reply);
    if (!done)
        MXLOG_INFO(logger(), "广告弹框删除请求失败");
    return done;
}

// Runs one round: query, parse, fetch, then the picture dialog and after it the text dialog. The
// dialogs are modal, so the text pop-up waits until the picture is closed. No address, no post
// function or an unusable reply ends the round without showing anything.
void RunAdvertisingPopups()
{
    PopupServices& s = popupServices();
    const std::string base = s.baseAddress ? s.baseAddress() : std::string();
    if (base.empty() || !s.post)
        return;
    std::string reply;
    if (!s.post(base + "/MessageReferenceApi/appAllTypeDialog", PopupRequestBody(s.platform ? s.platform() : 1), reply))
        return;
    PopupRecord picture, text;
    if (!ParsePopupReply(reply, picture, text))
        return;
    // The fetch result decides only the log line. The picture dialog is still tried after a failed
    // fetch, and loads whatever the banner path holds.
    const std::string banner = s.bannerFile ? s.bannerFile() : std::string();
    if (!banner.empty() && FetchPicture(picture.image, banner))
        MXLOG_INFO(logger(), "下载广告图片成功");
    if (picture.present) {
        userLog("显示广告", picture);
        if (s.showPicture && s.showPicture(picture, banner))
            OpenPopupLink(picture, 2, true);
    }
    if (text.present) {
        userLog("显示广告", text);
        if (s.showText && s.showText(text)) {
            // Jump type 3 is logged before its link opens and is not reported to the service;
            // other types are opened and reported first, then logged.
            const bool report = text.jumpType != 3;
            if (report)
                OpenPopupLink(text, 3, true);
            userLog("点击广告", text);
            if (!report)
                OpenPopupLink(text, 3, false);
        }
    }
}

// The picture comes from the application's own folder, so nothing is downloaded; the account
// library supplies only the link. A click is reported with type 2, like that of any picture
// pop-up.
void RunNewUserWelcome()
{
    PopupServices& s = popupServices();
    std::string link;
    if (!s.newUser || !s.newUser(link))
        return;
    PopupRecord record;
    record.present = 1;
    record.jumpUrl = link;
    record.image = GetSpecialFolder(1) + "Diagram/new_user_popup.png";
    if (s.showPicture && s.showPicture(record, record.image))
        OpenPopupLink(record, 2, true);
}

} // namespace holder
