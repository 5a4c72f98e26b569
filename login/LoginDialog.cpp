#include "LoginDialog.h"

#include "LoginService.h"
#include "LoginSkin.h"
#include "common/Convert.h"
#include "common/DeviceToken.h"
#include "common/FilePath.h"
#include "common/HttpHelper.h"
#include "common/VersionDefine.h"
#include "config/IMxCommunication.h"
#include "config/IMxInterfaceMng.h"
#include "config/IQuoteSysCfg.h"
#include "config/IUrlMng.h"
#include "host/IMainWnd.h"
#include "modhost/IModulePluginMgr.h"
#include "platform/dialogtemplate.h"
#include "platform/headless.h"
#include "platform/image.h"
#include "platform/webview.h"
#include "platform/wingdi.h"
#include "platform/winctrl.h"
#include "skin/VeneerExports.h"
#include "userkeep/LoginAccount.h"

#include <json/json.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>
#include "common/JsonText.h"

namespace login {

namespace {

constexpr UINT WM_COUNTDOWN = WM_APP + 40; // wParam: seconds left
constexpr UINT_PTR kTimerQr = 3, kTimerClose = 4;
// The field boxes around the account (phone) and password (code) fields, and their edge (the
// shipped skin's field frame colour).
constexpr RECT kAccountFieldBox{360, 130, 640, 166};
constexpr RECT kPasswordFieldBox{360, 185, 640, 221};
constexpr RECT kCodeFieldBox{360, 185, 510, 221}; // the get-code command beside it
constexpr COLORREF kFieldBoxEdge = RGB(150, 160, 175);

HWND dialogOwner = nullptr;
std::atomic<int> countdownStepMs{1000};
std::atomic<int> qrPollMs{100};
std::atomic<bool> accepted{false};
bool savedPhoneLoaded = false;
bool qrPageVisited = false;
// The account-centre addresses of the configuration, one copy for the process.
std::mutex userCenterMutex;
bool userCenterKnown = false;
UserCenterConfig userCenterConfig;

// The field a hint lies over.
int fieldOfHint(int hint)
{
    switch (hint) {
    case IDC_HINT_ACCOUNT: return IDC_ACCOUNT;
    case IDC_HINT_PASSWORD: return IDC_PASSWORD;
    case IDC_HINT_PHONE: return IDC_PHONE;
    case IDC_HINT_CODE: return IDC_CODE;
    default: return 0;
    }
}

bool parseObject(const std::string& text, Json::Value& out)
{
    return common::parseJsonText(text, out) && out.isObject();
}

std::string stringMember(const Json::Value& object, const char* key)
{
    return object.isObject() && object[key].isString() ? object[key].asString() : std::string();
}

std::string jsonText(const std::string& gbk)
{
    return userkeep::jsonString(Convert::gbk_2_utf8(gbk));
}

std::string windowText(HWND dialog, int id)
{
    char buffer[256] = {};
    GetDlgItemText(dialog, id, buffer, sizeof buffer);
    return buffer;
}

void show(HWND dialog, int id, bool visible)
{
    ShowWindow(GetDlgItem(dialog, id), visible ? SW_SHOW : SW_HIDE);
}

void place(HWND dialog, int id, int x, int y, int cx, int cy)
{
    MoveWindow(GetDlgItem(dialog, id), x, y, cx, cy, FALSE);
}

class LoginDialog {
public:
    explicit LoginDialog(bool phoneEdition) : m_phone(phoneEdition)
    {
        if (IMxInterfaceMng* config = configuration())
            m_comm = config->GetCommunication();
        if (!m_comm)
            MXLOG(logger(), journaler::LOG_ERROR, "加载IMxCommunication失败！", __LINE__,
                  "LoginDialog");
    }
    ~LoginDialog() { stopCountdowns(); }

    bool phoneEdition() const { return m_phone; }
    bool succeeded() const { return m_succeeded; }
    LoginResult result() const { return m_result; }

    INT_PTR handle(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    bool preTranslate(MSG& message);

private:
    void initDialog();
    void showPage(int mode);
    void startLogin();
    void clearLoginCaption();
    void requestSmsCode();
    void onCountdown(int seconds);
    void getQrCode();
    void pollQrState();
    void onDestroy();
    void stopCountdowns();
    void message(const std::string& text, UINT flags = MB_OK) const
    {
        MessageBox(m_dialog, text.c_str(), "提示", flags);
    }
    void enableFields(bool enable)
    {
        for (int id : {IDC_ACCOUNT, IDC_PASSWORD, IDC_PHONE, IDC_CODE, IDC_LOGIN})
            EnableWindow(GetDlgItem(m_dialog, id), enable);
    }
    IMxQuoteSys* system()
    {
        if (!m_system)
            m_system = systemSection();
        return m_system;
    }

    // The account-centre addresses, asked again until the configuration has them.
    bool userCenter(UserCenterConfig& out)
    {
        std::lock_guard<std::mutex> lock(userCenterMutex);
        if (!userCenterKnown && system())
            userCenterKnown = system()->GetUserCenterConfig(userCenterConfig);
        out = userCenterConfig;
        return userCenterKnown;
    }
    // Runs a page window of the web view; false when there is none.
    bool openPage(platform::WebPageDialog::Kind kind, const std::string& address,
                  const std::string& title)
    {
        platform::IWebView* view = platform::webView();
        if (!view) {
            MXLOG(logger(), journaler::LOG_ERROR, "无网页窗口：%s 未打开", __LINE__, "openPage",
                  title.c_str());
            return false;
        }
        platform::WebPageDialog page;
        page.kind = kind;
        page.address = Convert::gbk_2_utf8(address);
        page.title = Convert::gbk_2_utf8(title);
        page.owner = m_dialog;
        page.skinName = "modelset";
        if (kind == platform::WebPageDialog::SystemHtml) {
            page.width = 1000;
            page.height = 600;
        } else {
            page.width = GetSystemMetrics(SM_CXSCREEN) * 60 / 100;
            page.height = GetSystemMetrics(SM_CYSCREEN) * 80 / 100;
        }
        view->runPageDialog(page);
        return true;
    }
    // The links of the dialog to the account-centre pages.
    void openLink(int id)
    {
        if (id == IDC_PRIVACY) {
            if (IMxQuoteSys* section = system())
                openPage(platform::WebPageDialog::SystemHtml, section->GetProtectUrl(), "隐私协议");
            return;
        }
        UserCenterConfig centre;
        if (!userCenter(centre))
            return;
        if (id == IDC_FORGOT || id == IDC_FORGOT2) {
            std::string address = centre.findPasswordUrl;
            // The account edition's own link names its client type.
            if (id == IDC_FORGOT && !m_phone && address.find("client_type") == std::string::npos)
                address += std::string(address.find('?') == std::string::npos ? "?" : "&") +
                           "client_type=" + std::to_string(IVersionDefine::instance()->GetClientType());
            openPage(platform::WebPageDialog::EmbeddedBrowser, address, "修改密码");
        } else if (id == IDC_FORGOT_ACC || id == IDC_FORGOT_ACC2) {
            std::vector<std::string> saved;
            if (m_comm)
                m_comm->GetRegisterAccounts(&saved);
            openPage(platform::WebPageDialog::EmbeddedBrowser,
                     centre.findAccountUrl + "?account=" + queryValue(saved.empty() ? "" : saved[0]),
                     "修改账号");
        } else if (id == IDC_REGISTER) {
            openPage(platform::WebPageDialog::EmbeddedBrowser, centre.spare, "账号注册");
        }
    }
    // The hidden browser that lives as long as the dialog.
    void openHiddenBrowser()
    {
        IMxInterfaceMng* config = configuration();
        IUrlMng* urls = config ? config->GetUrlMng() : nullptr;
        platform::IWebView* view = platform::webView();
        if (!urls || !view)
            return;
        const char* base = urls->GetWebUrl("Base");
        platform::HiddenBrowser browser;
        browser.address = Convert::gbk_2_utf8(std::string(base ? base : "") + "/404");
        browser.localStorage = true;
        browser.backgroundArgb = 0xFF000000;
        m_hiddenBrowser = view->openHiddenBrowser(browser);
    }
    void closeHiddenBrowser()
    {
        if (m_hiddenBrowser > 0)
            if (platform::IWebView* view = platform::webView())
                view->closeHiddenBrowser(m_hiddenBrowser, false);
        m_hiddenBrowser = 0;
    }
    // The field a hint lies over on the current page.
    int fieldUnder(int hint) const
    {
        if (!m_phone && m_mode == 2 && hint == IDC_HINT_ACCOUNT)
            return IDC_PHONE;
        return fieldOfHint(hint);
    }

    // Colours of the controls by edition. The phone edition colours the text and its
    // background and keeps the dialog's standard brush; the account edition also fills its
    // coloured controls (not the hints) with the field colour.
    INT_PTR controlColours(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
    {
        const INT_PTR standard = DefWindowProc(dialog, message, wParam, lParam);
        HDC dc = HDC(wParam);
        const COLORREF field = RGB(243, 243, 244), white = RGB(255, 255, 255);
        bool filled = !m_phone;
        switch (GetDlgCtrlID(HWND(lParam))) {
        case IDC_FORGOT:
            if (m_phone)
                return standard;
            SetBkColor(dc, field);
            break;
        case -1:
            SetBkColor(dc, m_phone ? white : field);
            break;
        case IDC_GETCODE:
        case IDC_GETCODE_BG:
            SetTextColor(dc, m_phone ? RGB(255, 120, 54) : RGB(0, 0, 0));
            SetBkColor(dc, field);
            break;
        case IDC_FORGOT2:
            SetTextColor(dc, RGB(255, 0, 0));
            SetBkColor(dc, m_phone ? white : field);
            break;
        case IDC_ACCOUNT:
        case IDC_PASSWORD:
        case IDC_PHONE:
        case IDC_CODE:
            SetBkColor(dc, field);
            break;
        case IDC_HINT_PHONE:
        case IDC_HINT_CODE:
        case IDC_HINT_ACCOUNT:
        case IDC_HINT_PASSWORD:
            SetTextColor(dc, RGB(158, 158, 167));
            SetBkColor(dc, field);
            filled = false;
            break;
        default:
            return standard;
        }
        if (!filled)
            return standard;
        if (!m_fieldBrush)
            m_fieldBrush = CreateSolidBrush(field);
        return INT_PTR(m_fieldBrush);
    }

    // A text as a query value: UTF-8, percent-encoded.
    static std::string queryValue(const std::string& gbk)
    {
        static const char hex[] = "0123456789ABCDEF";
        std::string out;
        for (unsigned char c : Convert::gbk_2_utf8(gbk)) {
            if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
                out += char(c);
            } else {
                out += '%';
                out += hex[c >> 4];
                out += hex[c & 15];
            }
        }
        return out;
    }

    void loadQrImage()
    {
        m_qrImage = std::make_unique<platform::CImage>();
        if (!m_qrImage->LoadFile(qrImageFile()))
            m_qrImage.reset();
        RECT area{409, 140, 569, 300};
        InvalidateRect(m_dialog, &area, TRUE);
    }
    static std::string qrImageFile()
    {
        return IFilePath::instance()->GetFolder(IFilePath::FOLDER_INSTALL) +
               "/skin/ZelSkins/Login/qr.png";
    }
    // The product's picture on the left half, where the dialog has no controls; a skin without
    // it leaves the half plain.
    void loadBanner()
    {
        m_banner = std::make_unique<platform::CImage>();
        if (!m_banner->LoadFile(IFilePath::instance()->GetFolder(IFilePath::FOLDER_INSTALL) +
                                "/skin/ZelSkins/Login/banner.png"))
            m_banner.reset();
    }
    // The boxes of the two fields of the account and code pages: the width of the login button
    // (the code's box ends before the get-code command), in the fields' own background, so that a
    // field looks the same empty (its hint inside), filled and after a refused login; the edits
    // inside draw no edge of their own.
    void paintFieldBoxes(HDC dc)
    {
        const int saved = SaveDC(dc);
        auto brush = HBRUSH(SendMessage(m_dialog, WM_CTLCOLOREDIT, WPARAM(dc),
                                        LPARAM(GetDlgItem(m_dialog, m_mode == 2 ? IDC_PHONE : IDC_ACCOUNT))));
        RestoreDC(dc, saved);
        HBRUSH edge = CreateSolidBrush(kFieldBoxEdge);
        for (const RECT& box : {kAccountFieldBox, m_mode == 2 ? kCodeFieldBox : kPasswordFieldBox}) {
            FillRect(dc, &box, brush ? brush : HBRUSH(GetStockObject(WHITE_BRUSH)));
            FrameRect(dc, &box, edge);
        }
        DeleteObject(edge);
    }
    void paint()
    {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(m_dialog, &ps);
        if (m_banner) {
            RECT client;
            GetClientRect(m_dialog, &client);
            const int width = std::min(m_banner->Width(), 340), height = int(client.bottom);
            m_banner->Draw(dc, RECT{0, 0, width, height}, RECT{0, 0, width, std::min(height, m_banner->Height())});
        }
        if (m_mode != 3)
            paintFieldBoxes(dc);
        if (m_mode == 3 && m_qrImage && !IsWindowVisible(GetDlgItem(m_dialog, IDC_QR_OVERLAY))) {
            // Edges of two pixels left and right, as the code picture wants.
            RECT area{409 + 2, 140, 569 - 2, 300};
            m_qrImage->Draw(dc, area);
        }
        EndPaint(m_dialog, &ps);
    }

    bool m_phone;
    HWND m_dialog = nullptr;
    HFONT m_font = nullptr;
    HFONT m_linkFont = nullptr; // the privacy link: the dialog's font, underlined
    std::unique_ptr<platform::CImage> m_qrImage;
    std::unique_ptr<platform::CImage> m_banner;
    int m_mode = 1;
    std::string m_imageUrl, m_uuid;
    LoginUserInfo m_user;
    IMxCommunication* m_comm = nullptr;
    IMxQuoteSys* m_system = nullptr;
    int m_hiddenBrowser = 0;
    HBRUSH m_fieldBrush = nullptr;
    int m_remember = 0;
    bool m_succeeded = false;
    LoginResult m_result;

    // Countdown threads post their steps; they stop when the dialog goes.
    std::mutex m_countdownMutex;
    std::condition_variable m_countdownWake;
    bool m_countdownStop = false;
    std::vector<std::thread> m_countdowns;
};

void LoginDialog::initDialog()
{
    // The dialog's 8-point font on every control, before the skin takes the controls; the
    // version label and the privacy link (underlined) keep it under the skin, whose static
    // records draw Latin text in a fixed-pitch face (they came out unlike the rest).
    m_font = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "微软雅黑");
    m_linkFont = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, TRUE, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "微软雅黑");
    for (HWND child = GetWindow(m_dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        SendMessage(child, WM_SETFONT, WPARAM(m_font), FALSE);
    giveSkinNames(m_dialog, m_phone, IVersionDefine::instance()->GetEdition());
    Veneer_Static_SetFontEx(GetDlgItem(m_dialog, IDC_PRIVACY), m_linkFont, FALSE);
    Veneer_Static_SetFontEx(GetDlgItem(m_dialog, IDC_VERSION), m_font, FALSE);
    loadBanner();
    for (int id : {IDC_FORGOT2, IDC_FORGOT_ACC2, IDC_FORGOT_ACC, IDC_COUNTDOWN, IDC_HINT_PHONE,
                   IDC_HINT_ACCOUNT, IDC_HINT_CODE, IDC_HINT_PASSWORD, IDC_QR_CAPTION,
                   IDC_REGISTER, IDC_UNUSED, IDC_QR_OVERLAY})
        show(m_dialog, id, false);
    SendDlgItemMessage(m_dialog, IDC_ACCOUNT, EM_LIMITTEXT, m_phone ? 11 : 8, 0);
    SendDlgItemMessage(m_dialog, IDC_PHONE, EM_LIMITTEXT, m_phone ? 11 : 8, 0);
    SendDlgItemMessage(m_dialog, IDC_PASSWORD, EM_LIMITTEXT, 20, 0);
    SendDlgItemMessage(m_dialog, IDC_CODE, EM_LIMITTEXT, 20, 0);
    CheckDlgButton(m_dialog, IDC_AGREE, BST_CHECKED);
    if (m_comm) {
        std::string account;
        if (m_comm->GetLastLoginName(account))
            SetDlgItemText(m_dialog, IDC_ACCOUNT, account.c_str());
        m_remember = m_comm->GetSavePwd() ? 1 : 0;
        if (m_remember) {
            CheckDlgButton(m_dialog, IDC_REMEMBER, BST_CHECKED);
            std::vector<std::string> saved;
            if (m_comm->GetRegisterAccounts(&saved) > 0 && saved.size() >= 2)
                SetDlgItemText(m_dialog, IDC_PASSWORD, saved[1].c_str());
        }
    }
    // Title and icons of the main window (it exists, hidden, while the user logs in).
    auto* plugins = IModulePluginMgr::getInstance();
    if (auto* main = plugins ? static_cast<IMainWnd*>(plugins->GetServiceObject("IMainWnd", nullptr))
                             : nullptr) {
        char title[256] = {};
        if (HWND frame = main->GetHwnd())
            GetWindowText(frame, title, sizeof title);
        SetWindowText(m_dialog, title);
        if (HICON icon = main->LoadMainIcon()) {
            SendMessage(m_dialog, WM_SETICON, 0 /* small */, LPARAM(icon));
            SendMessage(m_dialog, WM_SETICON, 1 /* big */, LPARAM(icon));
        }
    }
    const std::string version = IVersionDefine::instance()->GetVersion();
    SetDlgItemText(m_dialog, IDC_VERSION, ("V" + version).c_str());
    RECT frame{};
    GetWindowRect(m_dialog, &frame);
    MoveWindow(m_dialog, frame.left, frame.top, 700, 429, FALSE);
    m_mode = 1;
    openHiddenBrowser();
    showPage(1);
    SetForegroundWindow(m_dialog);
    // The caret goes where the user types next: the password after a remembered account (at
    // the end of what the field holds), else the account.
    const bool accountKnown = !windowText(m_dialog, IDC_ACCOUNT).empty();
    HWND field = GetDlgItem(m_dialog, accountKnown ? IDC_PASSWORD : IDC_ACCOUNT);
    SetFocus(field);
    const int length = GetWindowTextLength(field);
    SendMessage(field, EM_SETSEL, WPARAM(length), LPARAM(length));
}

void LoginDialog::showPage(int mode)
{
    HWND d = m_dialog;
    m_mode = mode;
    place(d, IDCANCEL, 665, 13, 24, 24);
    place(d, IDC_ACCOUNT, 365, 140, 115, 16);
    place(d, IDC_HINT_ACCOUNT, 365, 140, 115, 16);
    place(d, IDC_PHONE, 365, 140, 115, 16);
    place(d, IDC_HINT_PHONE, 365, 140, 115, 25);
    place(d, IDC_PASSWORD, 365, 195, 115, 16);
    place(d, IDC_CODE, 365, 195, 115, 16);
    place(d, IDC_HINT_PASSWORD, 365, 195, 115, 25);
    place(d, IDC_HINT_CODE, 365, 195, 115, 25);
    place(d, IDC_GETCODE, 520, 195, 115, 22);
    place(d, IDC_COUNTDOWN, 520, 195, 115, 22);
    place(d, IDC_GETCODE_BG, 520, 195, 107, 22);
    place(d, IDC_AGREE, 361, 241, 80, 24);
    place(d, IDC_PRIVACY, 441, 245, 179, 26);
    place(d, IDC_LOGIN, 360, 300, 280, 48);
    place(d, IDC_REMEMBER, 360, 355, 85, 16);
    place(d, IDC_FORGOT, 556, 357, 84, 24);
    place(d, IDC_VERSION, 600, 400, 70, 17);
    place(d, IDC_QR_CAPTION, 396, 343, 193, 16);
    if (m_phone) {
        place(d, IDC_TAB_ACCOUNT, 371, 68, 60, 14);
        place(d, IDC_TAB_ACCOUNT_SEL, 371, 68, 60, 14);
        place(d, IDC_TAB_CODE, 455, 67, 76, 15);
        place(d, IDC_TAB_CODE_SEL, 455, 67, mode == 2 ? 70 : 66, 15);
        place(d, IDC_TAB_QR, 553, 67, 76, 15);
        place(d, IDC_TAB_QR_SEL, 553, 67, mode == 3 ? 70 : 66, 15);
        static const int underline[] = {387, 476, 576};
        place(d, IDC_UNDERLINE, underline[mode - 1], 98, 29, 3);
        show(d, IDC_TAB_ACCOUNT, mode != 1);
        show(d, IDC_TAB_CODE, mode != 2);
        show(d, IDC_TAB_QR, mode != 3);
        show(d, IDC_TAB_ACCOUNT_SEL, mode == 1);
        show(d, IDC_TAB_CODE_SEL, mode == 2);
        show(d, IDC_TAB_QR_SEL, mode == 3);
        if (IVersionDefine::instance()->GetEdition() == 5 && mode != 3) {
            show(d, IDC_TAB_QR, false);
            show(d, IDC_TAB_QR_SEL, false);
        }
    } else {
        place(d, IDC_TAB_ACCOUNT, 371, 68, 60, 14);
        place(d, IDC_TAB_ACCOUNT_SEL, 371, 68, 60, 14);
        for (int id : {IDC_TAB_CODE, IDC_TAB_QR, IDC_TAB_QR_SEL})
            place(d, id, 455, 67, 76, 15);
        place(d, IDC_TAB_CODE_SEL, 455, 67, mode == 2 ? 70 : 66, 15);
        place(d, IDC_UNDERLINE, mode == 1 ? 387 : 476, 98, 29, 3);
        show(d, IDC_TAB_CODE, false);
        show(d, IDC_TAB_CODE_SEL, false);
        show(d, IDC_TAB_ACCOUNT, mode != 1);
        show(d, IDC_TAB_ACCOUNT_SEL, mode == 1);
        show(d, IDC_TAB_QR, mode == 1 || mode == 2);
        show(d, IDC_TAB_QR_SEL, mode == 3);
        if (mode != 3)
            SetDlgItemText(d, IDC_PRIVACY,
                           (IVersionDefine::instance()->GetProductName() + " 《隐私协议》").c_str());
    }
    const bool account = mode == 1, code = mode == 2, qr = mode == 3;
    if (code && !savedPhoneLoaded && windowText(d, IDC_PHONE).empty() && m_comm) {
        std::string phone;
        if (m_comm->GetLastCodeLoginName(phone))
            SetDlgItemText(d, IDC_PHONE, phone.c_str());
    }
    if (code)
        savedPhoneLoaded = true;
    show(d, IDC_ACCOUNT, account);
    show(d, IDC_PASSWORD, account);
    show(d, IDC_PHONE, code);
    show(d, IDC_CODE, code);
    // The account edition's code page shows 6155 over the phone field. (Its account page's
    // hints keep the width of their fields: without the skin's field pictures a narrower hint
    // would cut a bordered field in two.)
    const bool phoneUnderAccountHint = !m_phone && code;
    show(d, IDC_HINT_ACCOUNT, (account && windowText(d, IDC_ACCOUNT).empty()) ||
                                  (phoneUnderAccountHint && windowText(d, IDC_PHONE).empty()));
    show(d, IDC_HINT_PASSWORD, account && windowText(d, IDC_PASSWORD).empty());
    show(d, IDC_HINT_PHONE, code && !phoneUnderAccountHint && windowText(d, IDC_PHONE).empty());
    show(d, IDC_HINT_CODE, code && windowText(d, IDC_CODE).empty());
    // A shown hint lies over its field (the field is drawn first); a click on it or text in
    // the field takes it away.
    // (Its own style: while the dialog is being made it is not shown yet.)
    for (int id : {IDC_HINT_ACCOUNT, IDC_HINT_PASSWORD, IDC_HINT_PHONE, IDC_HINT_CODE})
        if (GetWindowLongPtr(GetDlgItem(d, id), GWL_STYLE) & WS_VISIBLE)
            SetWindowPos(GetDlgItem(d, id), HWND_TOP, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    show(d, IDC_GETCODE, code);
    show(d, IDC_GETCODE_BG, code);
    if (code)
        EnableWindow(GetDlgItem(d, IDC_GETCODE), TRUE);
    for (int id : {IDC_LOGIN, IDC_AGREE, IDC_PRIVACY})
        show(d, id, !qr);
    show(d, IDC_REMEMBER, account);
    show(d, IDC_FORGOT, account);
    show(d, IDC_QR_CAPTION, qr);
    if (!code)
        show(d, IDC_COUNTDOWN, false);
    if (!qr)
        show(d, IDC_QR_OVERLAY, false);
    if (qr) {
        SetDlgItemText(d, IDC_QR_CAPTION,
                       (IVersionDefine::instance()->GetProductName() + "App - 我的 - 扫一扫").c_str());
        if (!qrPageVisited) {
            qrPageVisited = true;
            getQrCode();
            SetTimer(d, kTimerQr, UINT(qrPollMs.load()), nullptr);
        }
    }
    Veneer_SubclassWindow(d, dialogSkinName(m_phone, mode));
    InvalidateRect(d, nullptr, TRUE);
}

void LoginDialog::clearLoginCaption()
{
    // A skin picture that draws the caption takes the text's place; without one the button
    // keeps its caption.
    HWND button = GetDlgItem(m_dialog, IDC_LOGIN);
    SetWindowText(button, skinDrawsLoginCaption(button) ? "" : "登录");
}

void LoginDialog::startLogin()
{
    const std::string account = windowText(m_dialog, IDC_ACCOUNT);
    const std::string password = windowText(m_dialog, IDC_PASSWORD);
    const std::string phone = windowText(m_dialog, IDC_PHONE);
    const std::string code = windowText(m_dialog, IDC_CODE);
    struct Check {
        bool failed;
        const char* text;
        UINT flags;
        int focus;
    };
    std::vector<Check> checks;
    if (m_mode == 1 && m_phone)
        checks = {{account.empty(), "请输入手机号！", MB_TOPMOST, IDC_ACCOUNT},
                  {password.empty(), "请输入密码！", MB_TOPMOST, IDC_PASSWORD},
                  {!IsPhoneNumber(account), "手机号不合法！", MB_TOPMOST, IDC_ACCOUNT}};
    else if (m_mode == 1)
        checks = {{account.empty(), "请输入账号！", 0, IDC_ACCOUNT},
                  {password.empty(), "请输入密码！", 0, IDC_PASSWORD}};
    else if (m_mode == 2)
        checks = {{phone.empty(), m_phone ? "请输入手机号！" : "请输入账号！", 0, IDC_PHONE},
                  {code.empty(), "请输入验证码！", 0, IDC_CODE},
                  // The phone field is the one at fault; the focus goes there.
                  {!IsPhoneNumber(phone), "手机号不合法！", MB_TOPMOST, IDC_PHONE}};
    if (m_mode == 1 || m_mode == 2)
        checks.push_back({IsDlgButtonChecked(m_dialog, IDC_AGREE) != BST_CHECKED,
                          "请勾选隐私协议！", MB_TOPMOST, IDC_AGREE});
    for (const Check& check : checks) {
        if (check.failed) {
            message(check.text, MB_OK | check.flags);
            SetFocus(GetDlgItem(m_dialog, check.focus));
            return;
        }
    }
    clearLoginCaption();
    enableFields(false);
    const common::Result result =
        m_mode == 2 ? ILoginAccount::instance()->Login(phone, code, m_mode, m_user)
                    : ILoginAccount::instance()->Login(account, password, m_mode, m_user);
    if (!result.success) {
        enableFields(true);
        clearLoginCaption();
        message(result.message);
        return;
    }
    accepted = true;
    LoginUserInfo user;
    ILoginAccount::instance()->GetUserInfo(user);
    if (user.statusCode == 700) {
        // The account-completion page; the dialog stays open. Without the page the user is
        // told where to go.
        UserCenterConfig centre;
        if (!userCenter(centre) ||
            !openPage(platform::WebPageDialog::EmbeddedBrowser,
                      centre.findAccountCompareUrl + "?account=" + queryValue(user.account),
                      "修改账号"))
            message("请先到账户中心完善账号信息");
        enableFields(true);
        accepted = false;
        return;
    }
    if (user.statusCode == 701) {
        message("为了您的信息安全，请用账号（非手机号）登录，谢谢！");
        enableFields(true);
        accepted = false;
        return;
    }
    m_succeeded = true;
    clearLoginCaption();
    SetTimer(m_dialog, kTimerClose, 200, nullptr);
}

void LoginDialog::requestSmsCode()
{
    const std::string phone = windowText(m_dialog, IDC_PHONE);
    IMxQuoteSys* section = system();
    const std::string address = section ? section->GetYzmUrl() : std::string();
    const std::string type =
        m_phone ? "1" : std::to_string(IVersionDefine::instance()->GetClientType());
    const std::string body = "{\"phone\":" + jsonText(phone) + ",\"type\":\"" + type + "\"}";
    std::string reply;
    if (HttpHelper::getInstance()->post(address, body, reply)) {
        const SmsAnswer answer = parseSmsReply(reply, m_phone);
        const bool refused = m_phone ? answer.code == 500 || answer.code == 503
                                     : answer.code == 500 || answer.code == -1;
        if (refused) {
            message(answer.message);
            return;
        }
    }
    show(m_dialog, IDC_GETCODE_BG, false);
    show(m_dialog, IDC_GETCODE, false);
    if (!m_phone) {
        EnableWindow(GetDlgItem(m_dialog, IDC_GETCODE_BG), FALSE);
        EnableWindow(GetDlgItem(m_dialog, IDC_GETCODE), FALSE);
    }
    // The first step shows at once; the thread posts the later ones to this thread.
    onCountdown(30);
    HWND dialog = m_dialog;
    std::lock_guard<std::mutex> lock(m_countdownMutex);
    m_countdowns.emplace_back([this, dialog] {
        for (int n = 29; n >= 0; --n) {
            {
                std::unique_lock<std::mutex> wait(m_countdownMutex);
                if (m_countdownWake.wait_for(wait,
                                             std::chrono::milliseconds(countdownStepMs.load()),
                                             [this] { return m_countdownStop; }))
                    return;
            }
            if (accepted)
                return;
            PostMessage(dialog, WM_COUNTDOWN, WPARAM(n), 0);
        }
    });
}

void LoginDialog::onCountdown(int seconds)
{
    // On the dialog's own thread: the label texts and visibility change only here.
    char text[64];
    std::snprintf(text, sizeof text, "重新获取(%ds)", seconds);
    SetDlgItemText(m_dialog, IDC_COUNTDOWN, text);
    if (m_mode != 2)
        return;
    show(m_dialog, IDC_COUNTDOWN, seconds > 0);
    if (seconds == 0) {
        show(m_dialog, IDC_GETCODE, true);
        show(m_dialog, IDC_GETCODE_BG, true);
        EnableWindow(GetDlgItem(m_dialog, IDC_GETCODE), TRUE);
        EnableWindow(GetDlgItem(m_dialog, IDC_GETCODE_BG), TRUE);
    }
}

void LoginDialog::stopCountdowns()
{
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> lock(m_countdownMutex);
        m_countdownStop = true;
        threads.swap(m_countdowns);
    }
    m_countdownWake.notify_all();
    for (auto& thread : threads)
        thread.join();
}

void LoginDialog::getQrCode()
{
    IMxQuoteSys* section = system();
    const std::string address = section ? section->GetQRCodeUrl() : std::string();
    std::string body = "{\"deviceToken\":" + userkeep::jsonString(GetDeviceToken());
    if (!m_phone)
        body += ",\"loginType\":\"" + std::to_string(IVersionDefine::instance()->GetClientType()) + "\"";
    body += "}";
    std::string reply;
    QrCodeAnswer answer;
    if (HttpHelper::getInstance()->post(address, body, reply) && parseQrCodeReply(reply, answer)) {
        if (!answer.image.empty())
            m_imageUrl = answer.image;
        if (!answer.uuid.empty())
            m_uuid = answer.uuid;
    }
    // The image keeps its scheme: a login code is never fetched over plain http when the
    // service gave https.
    if (downloadImage(m_imageUrl, qrImageFile()))
        MXLOG(logger(), journaler::LOG_DEBUG, "下载二维码成功", __LINE__, "GetQRCode");
    m_qrImage.reset(); // drawn anew from the file at the next NOSCAN
}

void LoginDialog::pollQrState()
{
    if (m_mode != 3)
        return;
    IMxQuoteSys* section = system();
    const std::string address = section ? section->GetQRCodeStateUrl() : std::string();
    QrStateAnswer answer;
    if (!(m_phone && address.empty())) {
        std::string reply;
        if (HttpHelper::getInstance()->post(address, "{\"uuid\":" + userkeep::jsonString(m_uuid) + "}",
                                            reply))
            answer = parseQrStateReply(reply);
    }
    HWND overlay = GetDlgItem(m_dialog, IDC_QR_OVERLAY);
    if (answer.state == "NOSCAN") {
        EnableWindow(overlay, FALSE);
        ShowWindow(overlay, SW_HIDE);
        if (!m_qrImage)
            loadQrImage();
    } else if (answer.state == "SCAN") {
        EnableWindow(overlay, FALSE);
        Veneer_SubclassWindow(overlay, "login.btn.scanqr");
        SetWindowText(overlay, "扫描成功，请在手机上确认");
        MoveWindow(overlay, 409, 140, 182, 147, TRUE);
        ShowWindow(overlay, SW_SHOW);
    } else if (answer.state == "EXPIRE") {
        Veneer_SubclassWindow(overlay, "login.btn.expirqr");
        SetWindowText(overlay, "二维码已失效，点击刷新");
        MoveWindow(overlay, 409, 140, 160, 160, TRUE);
        ShowWindow(overlay, SW_SHOW);
        EnableWindow(overlay, TRUE);
    } else if (answer.state == "LOGIN") {
        EnableWindow(overlay, FALSE);
        KillTimer(m_dialog, kTimerQr);
        m_user.token = Convert::utf8_2_gbk(answer.token);
        m_user.userId = Convert::utf8_2_gbk(answer.userId);
        m_user.mobile = Convert::utf8_2_gbk(answer.mobile);
        m_user.ucId = Convert::utf8_2_gbk(answer.ucId);
        m_user.interest = std::atoi(answer.isInterest.c_str());
        HttpHelper::getInstance()->setUserInfo(m_user.token, m_user.ucId);
        const common::Result result =
            ILoginAccount::instance()->Login(windowText(m_dialog, IDC_ACCOUNT),
                                             windowText(m_dialog, IDC_PASSWORD), 3, m_user);
        if (result.success) {
            accepted = true;
            m_succeeded = true;
            SetTimer(m_dialog, kTimerClose, 200, nullptr);
        } else {
            message(result.message);
        }
    }
}

void LoginDialog::onDestroy()
{
    stopCountdowns();
    KillTimer(m_dialog, kTimerQr);
    const std::string account = windowText(m_dialog, IDC_ACCOUNT);
    const std::string phone = windowText(m_dialog, IDC_PHONE);
    const std::string password = m_remember ? windowText(m_dialog, IDC_PASSWORD) : std::string();
    // The account manager keeps them for the next start (the password in protected form).
    ILoginAccount::instance()->SaveLoginInfo(account, phone, password, m_remember);
    closeHiddenBrowser();
}

bool LoginDialog::preTranslate(MSG& msg)
{
    if (msg.message != WM_KEYDOWN || msg.wParam != VK_RETURN)
        return false;
    const int id = GetDlgCtrlID(msg.hwnd);
    if (id == IDC_ACCOUNT || id == IDC_PHONE) {
        SetFocus(GetNextDlgTabItem(m_dialog, msg.hwnd, FALSE));
        return true;
    }
    if (id == IDC_PASSWORD || id == IDC_CODE) {
        if (m_phone)
            SetDlgItemText(m_dialog, IDC_LOGIN, "开始...");
        startLogin();
        return true;
    }
    return false;
}

INT_PTR LoginDialog::handle(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE) {
        // Text in a field hides the hint over it.
        const int field = LOWORD(wParam);
        for (int hint : {IDC_HINT_ACCOUNT, IDC_HINT_PASSWORD, IDC_HINT_PHONE, IDC_HINT_CODE})
            if (fieldUnder(hint) == field && !windowText(dialog, field).empty())
                show(dialog, hint, false);
        return TRUE;
    }
    switch (message) {
    case WM_INITDIALOG:
        m_dialog = dialog;
        initDialog();
        return FALSE;
    case WM_TIMER:
        if (wParam == kTimerQr)
            pollQrState();
        else if (wParam == kTimerClose) {
            KillTimer(dialog, kTimerClose);
            EndDialog(dialog, IDOK);
        }
        return TRUE;
    case WM_COUNTDOWN:
        onCountdown(int(wParam));
        return TRUE;
    case WM_LBUTTONDOWN:
        if (m_mode != 3) {
            // A press in a field's box, beside its narrower edit, is a press in the field: the
            // caret goes to the end of its text.
            const POINT at{short(LOWORD(lParam)), short(HIWORD(lParam))};
            const std::pair<RECT, int> fields[] = {
                {kAccountFieldBox, m_mode == 2 ? IDC_PHONE : IDC_ACCOUNT},
                {m_mode == 2 ? kCodeFieldBox : kPasswordFieldBox, m_mode == 2 ? IDC_CODE : IDC_PASSWORD}};
            for (const auto& [box, id] : fields) {
                HWND field = GetDlgItem(dialog, id);
                if (PtInRect(&box, at) && field && IsWindowVisible(field)) {
                    SetFocus(field);
                    const int end = GetWindowTextLength(field);
                    SendMessage(field, EM_SETSEL, WPARAM(end), LPARAM(end));
                    return TRUE;
                }
            }
        }
        if (short(HIWORD(lParam)) <= 160) {
            // Dragged as by its caption: the caption's press is in screen coordinates (a press
            // in client coordinates moved the dialog by its own place at the first click).
            POINT at{short(LOWORD(lParam)), short(HIWORD(lParam))};
            ClientToScreen(dialog, &at);
            SendMessage(dialog, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(at.x, at.y));
        }
        return TRUE;
    case WM_PAINT:
        paint();
        return TRUE;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        return controlColours(dialog, message, wParam, lParam);
    case WM_DESTROY:
        onDestroy();
        if (m_font)
            DeleteObject(m_font);
        m_font = nullptr;
        if (m_linkFont)
            DeleteObject(m_linkFont);
        m_linkFont = nullptr;
        if (m_fieldBrush)
            DeleteObject(m_fieldBrush);
        m_fieldBrush = nullptr;
        return FALSE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_LOGIN:
        case IDOK:
            startLogin();
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        case IDC_TAB_ACCOUNT: showPage(1); return TRUE;
        case IDC_TAB_CODE: showPage(2); return TRUE;
        case IDC_TAB_QR: showPage(3); return TRUE;
        case IDC_GETCODE: requestSmsCode(); return TRUE;
        case IDC_QR_OVERLAY:
            getQrCode();
            EnableWindow(GetDlgItem(dialog, IDC_QR_OVERLAY), FALSE);
            show(dialog, IDC_QR_OVERLAY, false);
            loadQrImage();
            return TRUE;
        case IDC_REMEMBER:
            m_remember = IsDlgButtonChecked(dialog, IDC_REMEMBER) == BST_CHECKED ? 1 : 0;
            if (m_comm) {
                m_comm->SetSavePwd(m_remember);
                m_comm->Save();
            }
            return TRUE;
        case IDC_PRIVACY:
        case IDC_FORGOT:
        case IDC_FORGOT2:
        case IDC_FORGOT_ACC:
        case IDC_FORGOT_ACC2:
        case IDC_REGISTER:
            openLink(LOWORD(wParam)); // the click of the static or button
            return TRUE;
        case IDC_HINT_ACCOUNT:
        case IDC_HINT_PASSWORD:
        case IDC_HINT_PHONE:
        case IDC_HINT_CODE:
            // A click on a hint is a click into its field: the hint goes, the field takes the
            // focus.
            show(dialog, LOWORD(wParam), false);
            SetFocus(GetDlgItem(dialog, fieldUnder(LOWORD(wParam))));
            return TRUE;
        case 6117: SetFocus(GetDlgItem(dialog, IDC_ACCOUNT)); return TRUE;
        case 6102: SetFocus(GetDlgItem(dialog, IDC_PASSWORD)); return TRUE;
        default: return FALSE;
        }
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK dialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG)
        SetWindowLongPtr(dialog, DWLP_USER, lParam);
    auto* self = reinterpret_cast<LoginDialog*>(GetWindowLongPtr(dialog, DWLP_USER));
    return self ? self->handle(dialog, message, wParam, lParam) : FALSE;
}

} // namespace

void registerLoginTemplate()
{
    static const bool done = [] {
        platform::DialogTemplate t;
        t.id = kLoginTemplate;
        t.cx = 352;
        t.cy = 214;
        t.faceName = "Microsoft Sans Serif";
        t.pointSize = 10;
        t.style = WS_POPUP | WS_BORDER | WS_SYSMENU | DS_CENTER;
        auto st = [](int id, const char* text, DWORD style = SS_NOTIFY) {
            return platform::DialogItemTemplate{id, WC_STATIC, text, 0, 0, 40, 8, style, 0};
        };
        t.items = {
            // The fields never paint over the hints that lie over them.
            {IDC_ACCOUNT, WC_EDIT, "", 0, 0, 60, 8,
             WS_TABSTOP | ES_AUTOHSCROLL | WS_CLIPSIBLINGS, 0},
            {IDC_PHONE, WC_EDIT, "", 0, 0, 60, 8,
             WS_TABSTOP | ES_AUTOHSCROLL | WS_CLIPSIBLINGS, 0},
            {IDC_PASSWORD, WC_EDIT, "", 0, 0, 60, 8,
             WS_TABSTOP | ES_AUTOHSCROLL | ES_PASSWORD | WS_CLIPSIBLINGS, 0},
            {IDC_CODE, WC_EDIT, "", 0, 0, 60, 8,
             WS_TABSTOP | ES_AUTOHSCROLL | WS_CLIPSIBLINGS, 0},
            st(IDC_HINT_PHONE, "请输入账号"), st(IDC_HINT_ACCOUNT, "请输入账号"),
            st(IDC_HINT_CODE, "请输入验证码"), st(IDC_HINT_PASSWORD, "请输入密码"),
            {IDC_UNUSED, WC_BUTTON, "", 0, 0, 10, 10, BS_PUSHBUTTON, 0},
            st(IDC_GETCODE, "获取验证码"), st(IDC_GETCODE_BG, "获取验证码", 0),
            st(IDC_COUNTDOWN, "重新获取(30s)", 0),
            {IDC_QR_OVERLAY, WC_BUTTON, "", 0, 0, 80, 80, BS_PUSHBUTTON, 0},
            {IDC_LOGIN, WC_BUTTON, "登录", 0, 0, 140, 24, WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
            {IDC_REGISTER, WC_BUTTON, "注册", 0, 0, 40, 12, BS_PUSHBUTTON, 0},
            {IDCANCEL, WC_BUTTON, "", 0, 0, 12, 12, BS_PUSHBUTTON, 0},
            {IDC_REMEMBER, WC_BUTTON, "记住密码", 0, 0, 42, 8, WS_TABSTOP | BS_AUTOCHECKBOX, 0},
            {IDC_AGREE, WC_BUTTON, "阅读并接受", 0, 0, 40, 12, WS_TABSTOP | BS_AUTOCHECKBOX, 0},
            st(IDC_PRIVACY, "Pellavo 《隐私协议》"), st(IDC_FORGOT, "忘记密码"),
            st(IDC_FORGOT2, "忘记密码"), st(IDC_FORGOT_ACC, "忘记账号？"),
            st(IDC_FORGOT_ACC2, "忘记账号？"), st(IDC_TAB_ACCOUNT, "账号登录"),
            st(IDC_TAB_CODE, "验证码登录"), st(IDC_TAB_QR, "扫一扫登录"),
            st(IDC_TAB_ACCOUNT_SEL, "账号登录"), st(IDC_TAB_CODE_SEL, "验证码登录"),
            st(IDC_TAB_QR_SEL, "扫一扫登录"), st(IDC_QR_CAPTION, "", 0),
            {IDC_UNDERLINE, WC_STATIC, "", 0, 0, 14, 2, SS_BLACKRECT, 0},
            st(IDC_VERSION, "V0.0.0.0", 0),
        };
        platform::registerDialogTemplate(t);
        return true;
    }();
    (void)done;
}

void setLoginDialogOwner(HWND owner) { dialogOwner = owner; }
bool loginDialogCanRun() { return platform::displayBackendActive() || dialogOwner != nullptr; }
void setCountdownStepMs(int ms) { countdownStepMs = ms; }
void setQrPollMs(int ms) { qrPollMs = ms; }
std::atomic<bool>& loginAccepted() { return accepted; }
void resetPageFlags()
{
    {
        std::lock_guard<std::mutex> lock(userCenterMutex);
        userCenterKnown = false;
        userCenterConfig = UserCenterConfig{};
    }
    savedPhoneLoaded = false;
    qrPageVisited = false;
}

bool IsPhoneNumber(const std::string& text)
{
    static const std::regex pattern("1([0-9]{10})", std::regex::ECMAScript);
    return std::regex_match(text, pattern);
}

std::string GetDeviceToken(const std::string& sysRoot)
{
    return common::GetDeviceToken(sysRoot);
}

SmsAnswer parseSmsReply(const std::string& reply, bool phoneEdition)
{
    SmsAnswer answer;
    Json::Value root;
    if (!parseObject(reply, root))
        return answer;
    if (root["code"].isInt())
        answer.code = root["code"].asInt();
    if (root["msg"].isString())
        answer.message = Convert::utf8_2_gbk(root["msg"].asString());
    if (phoneEdition) {
        if (root["status"].isInt())
            answer.code = root["status"].asInt();
        if (root["message"].isString())
            answer.message = Convert::utf8_2_gbk(root["message"].asString());
    }
    return answer;
}

bool parseQrCodeReply(const std::string& reply, QrCodeAnswer& out)
{
    Json::Value root;
    if (!parseObject(reply, root))
        return false;
    out.image = stringMember(root["data"], "image");
    out.uuid = stringMember(root["data"], "uuid");
    return true;
}

QrStateAnswer parseQrStateReply(const std::string& reply)
{
    QrStateAnswer answer;
    Json::Value root;
    if (!parseObject(reply, root))
        return answer;
    const Json::Value& data = root["data"];
    answer.state = stringMember(data, "state");
    const Json::Value& user = data.isObject() ? data["userResponse"] : Json::Value();
    answer.token = stringMember(user, "token");
    answer.userId = stringMember(user, "userid");
    answer.mobile = stringMember(user, "mobile");
    answer.ucId = stringMember(user, "ucId");
    answer.isInterest = stringMember(user, "isInterest");
    return answer;
}

bool downloadImage(const std::string& address, const std::string& path)
{
    if (address.rfind("http://", 0) != 0 && address.rfind("https://", 0) != 0)
        return false;
    std::string body;
    HttpHelper::Request request;
    request.bodyLimit = 2u << 20; // the picture's bound, counted as it arrives
    if (!HttpHelper::getInstance()->get(address, body, request) || body.empty())
        return false;
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    const std::string part = path + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(body.data(), std::streamsize(body.size()));
        if (!out)
            return false;
    }
    std::filesystem::rename(part, path, error);
    return !error;
}

bool runLoginDialog(bool phoneEdition, LoginResult& result)
{
    registerLoginTemplate();
    accepted = false;
    LoginDialog dialog(phoneEdition);
    HWND owner = platform::disableOwnerForModal(dialogOwner);
    HWND window = platform::createDialogFromTemplate(*platform::findDialogTemplate(kLoginTemplate),
                                                     dialogOwner, &dialogProcedure,
                                                     LPARAM(&dialog));
    INT_PTR answer = -1;
    if (window)
        answer = platform::runModalDialogLoop(window, dialogOwner,
                                              [&](MSG& msg) { return dialog.preTranslate(msg); });
    if (IsWindow(window))
        DestroyWindow(window);
    if (owner)
        EnableWindow(owner, TRUE);
    if (answer == IDOK && dialog.succeeded()) {
        result = dialog.result();
        return true;
    }
    return false;
}

} // namespace login
