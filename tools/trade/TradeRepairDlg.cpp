/*
 * Runs a modal dialog that downloads an installer or package, checks it, installs it on a worker
 * thread and reports the path of the programme found afterwards. The download callback and the
 * worker reach the dialog only through posted messages, so its members change on its own thread.
 * The end of a download leads to Downloaded, which starts the worker; the worker's message leads
 * to Installed, which joins it and closes the dialog. m_busy and m_installing mark these two
 * phases and decide what cancelling does. Outside work goes through TradeRepairServices, which
 * client() fills for normal use.
 */
#include "trade/TradeRepairDlg.h"

#include <openssl/evp.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "SundryServices.h"
#include "config/IMiscellanyCfg.h"
#include "config/IMxInterfaceMng.h"
#include "modhost/IModulePluginMgr.h"
#include "wirevale/HttpManager.h"
#include "platform/afxcmn.h"
#include "platform/dialogtemplate.h"
#include "platform/sys/FileSystem.h"
#include "platform/sys/Process.h"
#include "WindowHost.h"
#include "common/FilePath.h"
#include "trade/ProgramShortcuts.h"
#include "trade/TradePackage.h"
#include "trade/TradeLaunch.h"
#include "watchlist/ForeignWatchLists.h"

// Being weak, this symbol has a null address when nothing linked defines it, so it must be tested
// before the call.
extern "C" __attribute__((weak)) int Veneer_Init(HWND window, BOOL children);

namespace tools {

namespace {

const platform::DialogTemplate& repairTemplate()
{
    // Built once on first use and kept until the process ends, so the returned reference stays
    // valid for any dialog.
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d;
        d.id = kTradeRepairTemplateId;
        d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
        d.caption = "委托修复";
        d.cx = 220;
        d.cy = 78;
        d.items = {
            {kTradeRepairNameId, "Static", "", 12, 10, 196, 12, SS_LEFT, 0},
            {kTradeRepairProgressId, "msctls_progress32", "", 12, 28, 196, 12, 0, 0},
            {kTradeRepairCancelId, "Button", "取消修复", 158, 52, 50, 16, BS_PUSHBUTTON | WS_TABSTOP, 0},
        };
        return d;
    }();
    return t;
}

void removeFile(const std::string& path)
{
    // The error_code form does not throw, and its result is ignored: a file that is already gone
    // is no problem here.
    std::error_code error;
    std::filesystem::remove(platform::sys::toFsPath(path), error);
}

} // namespace

std::string fileSha256(const std::string& path)
{
    std::ifstream in(platform::sys::toFsPath(path), std::ios::binary);
    if (!in)
        return {};
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    // EVP_MD_CTX_free accepts null, so one branch serves both a failed allocation and a failed
    // start.
    if (!context || EVP_DigestInit_ex(context, EVP_sha256(), nullptr) != 1) {
        EVP_MD_CTX_free(context);
        return {};
    }
    char buffer[65536];
    while (in) {
        in.read(buffer, sizeof buffer);
        // The last short read sets the stream's fail state but still delivers bytes, so gcount
        // decides. A file of 70000 bytes is hashed as 65536 and then 4464.
        if (in.gcount() > 0)
            EVP_DigestUpdate(context, buffer, size_t(in.gcount()));
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context, digest, &length);
    EVP_MD_CTX_free(context);
    std::string hex;
    char pair[3];
    for (unsigned int i = 0; i < length; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        hex += pair;
    }
    return hex;
}

bool installerAccepted(const TradeProgram& program, const std::string& path)
{
    // Hashed once and compared with each listed download, whichever address served the file. The
    // comparison is exact, so a digest listed in upper case does not match; entries without a
    // digest are skipped.
    const std::string digest = fileSha256(path);
    if (digest.empty())
        return false;
    for (const TradeDownload& download : program.downloads)
        if (!download.sha256.empty() && download.sha256 == digest)
            return true;
    return false;
}

bool isTradePackageFile(const std::string& path)
{
    std::ifstream in(platform::sys::toFsPath(path), std::ios::binary);
    std::string head(512, '\0');
    // A file shorter than 512 bytes fails the read and so counts as no package, which sends it
    // down the installer route.
    return in.read(head.data(), std::streamsize(head.size())) && looksLikeTradePackage(head);
}

// The dialog calls this on its worker thread. The file is read once, and both the signature check
// and the installation use those bytes, so a later change to the file has no effect.
bool installDownloadedPackage(const TradeProgram& program, const std::string& path)
{
    const std::string settings = windowHost().settingsFolder ? windowHost().settingsFolder() : std::string();
    std::string bytes, keys, why, installed;
    if (!platform::sys::readWholeFile(path, bytes)) {
        MXLOG_ERROR(logger(), "委托安装包无法读取: %s", path.c_str());
        return false;
    }
    // The file name is appended directly, so the settings folder must end with a separator.
    if (settings.empty() || !platform::sys::readWholeFile(settings + "trade_keys.pem", keys))
        keys.clear(); // no trusted key: no package passes
    TradePackage package;
    if (!openTradePackage(bytes, keys, program, package, why)) {
        MXLOG_ERROR(logger(), "委托安装包校验不符 (%s): %s", why.c_str(), program.name.c_str());
        return false;
    }
    IFilePath* paths = IFilePath::instance();
    const std::string client = paths ? paths->GetProgramFolder(0) : std::string();
    if (!installTradePackage(package, program, platform::sys::toFsPath(client).string(), userDataHome(), installed,
                             why)) {
        MXLOG_ERROR(logger(), "委托安装包未能安装 (%s): %s", why.c_str(), program.name.c_str());
        return false;
    }
    MXLOG_INFO(logger(), "委托安装包已安装: %s -> %s", program.name.c_str(), installed.c_str());
    return true;
}

CTradeRepairDlg::CTradeRepairDlg(CWnd* parent, TradeProgram program, std::string installerPath,
                                 TradeRepairServices services)
    : m_program(std::move(program)), m_installerPath(std::move(installerPath)), m_services(std::move(services))
{
    InitModalIndirect(repairTemplate(), parent);
}

CTradeRepairDlg::~CTradeRepairDlg()
{
    // Destroying a thread that is still joinable would terminate the process. The join may wait
    // for an installer to finish.
    if (m_worker.joinable())
        m_worker.join();
}

BOOL CTradeRepairDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (Veneer_Init != nullptr)
        Veneer_Init(m_hWnd, 1);
    ::SetDlgItemText(m_hWnd, kTradeRepairNameId, m_program.name.c_str());
    ::SendDlgItemMessage(m_hWnd, kTradeRepairProgressId, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
    // The pointers borrow strings of m_program, which outlive the download; the array itself ends
    // with this function.
    std::vector<const char*> addresses;
    for (const TradeDownload& download : m_program.downloads)
        addresses.push_back(download.address.c_str());
    if (m_services.downloads) {
        m_handle = m_services.downloads->OpenHandle();
        m_busy = !addresses.empty() &&
                 m_services.downloads->StartDownload(m_handle, addresses.data(), int(addresses.size()),
                                                     m_installerPath.c_str(), &CTradeRepairDlg::onProgress, m_hWnd);
    }
    // Covers a missing download service, an empty address list and a refused start. The failure is
    // posted rather than handled here, so its message box and EndDialog come after initialisation
    // is done.
    if (!m_busy) {
        MXLOG_ERROR(logger(), "委托修复未能开始下载: %s", m_program.name.c_str());
        ::PostMessage(m_hWnd, kRepairFailed, 0, 0);
    }
    return TRUE;
}

// user carries the window handle, not the dialog object, so no member is touched from this thread.
// A failure outranks the percentage, and 100 or more counts as the end of the download.
void CTradeRepairDlg::onProgress(int percent, double, int failed, void* user)
{
    // The network thread only posts; the dialog's thread does the rest.
    auto window = HWND(user);
    if (failed)
        ::PostMessage(window, failed == wirevale::kServerRefused ? kRepairRefused : kRepairFailed, 0, 0);
    else if (percent >= 100)
        ::PostMessage(window, kRepairDownloaded, 0, 0);
    else
        ::PostMessage(window, kRepairProgress, WPARAM(percent), 0);
}

LRESULT CTradeRepairDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case kRepairProgress:
        ::SendDlgItemMessage(m_hWnd, kTradeRepairProgressId, PBM_SETPOS, wParam, 0);
        return 0;
    case kRepairDownloaded:
    case kRepairFailed:
    case kRepairRefused:
        // The question's message box runs its own message loop, so the download can end while it
        // is open. Acting now would close the dialog beneath the question; OnCancel posts the
        // message again.
        if (m_asking) { // answered once the user has
            m_deferred = message;
            return 0;
        }
        // Drops a completion that arrives once the download is no longer running. Failures still
        // pass, because OnInitDialog posts one without m_busy ever being set.
        if (!m_busy && message == kRepairDownloaded)
            return 0;
        m_busy = 0;
        if (message == kRepairDownloaded) {
            ::SendDlgItemMessage(m_hWnd, kTradeRepairProgressId, PBM_SETPOS, 100, 0);
            Downloaded();
        } else {
            if (m_services.downloads && m_handle)
                m_services.downloads->Cancel(m_handle);
            const std::string text = message == kRepairRefused ? missingInstallerText(m_program)
                                                                : std::string("网络超时，请检查网络后重试!");
            ::MessageBox(m_hWnd, text.c_str(), "提示", MB_OK);
            EndDialog(IDCANCEL);
        }
        return 0;
    case kRepairInstalled:
        Installed();
        return 0;
    default:
        return CDialog::WindowProc(message, wParam, lParam);
    }
}

void CTradeRepairDlg::Downloaded()
{
    if (isTradePackageFile(m_installerPath)) {
        // A broker's package: its installer checks the signature before anything is laid out.
        m_installing = 1;
        // The worker gets copies of all it needs and shares no members with the dialog's thread.
        const HWND window = m_hWnd;
        const TradeProgram program = m_program;
        const std::string package = m_installerPath;
        auto install = m_services.installPackage;
        m_worker = std::thread([window, program, package, install] {
            const bool installed = install && install(program, package);
            if (!installed)
                MXLOG_ERROR(logger(), "委托安装包未能安装: %s", program.name.c_str());
            ::PostMessage(window, kRepairInstalled, WPARAM(installed), 0);
        });
        return;
    }
    if (!installerAccepted(m_program, m_installerPath)) {
        // No digest, or another one: the file is not what the list names and never runs.
        MXLOG_ERROR(logger(), "委托安装程序校验不符, 已删除: %s", m_program.name.c_str());
        removeFile(m_installerPath);
        EndDialog(IDCANCEL);
        return;
    }
    // Asked before a worker starts, so the user is told why nothing can be installed. A missing
    // function counts as yes.
    if (m_services.installerRunnable && !m_services.installerRunnable()) {
        removeFile(m_installerPath);
        ::MessageBox(m_hWnd, kTradeNeedsWine, "提示", MB_OK);
        EndDialog(IDCANCEL);
        return;
    }
    m_installing = 1;
    const HWND window = m_hWnd;
    const std::string installer = m_installerPath;
    auto run = m_services.runInstaller;
    // The message is posted whether or not the installer ran, as Installed has to join the thread
    // and leave the installing state either way.
    m_worker = std::thread([window, installer, run] {
        const bool ran = run && run(installer);
        ::PostMessage(window, kRepairInstalled, WPARAM(ran), 0);
    });
}

void CTradeRepairDlg::Installed()
{
    // Posting was the worker's last step, so this join is short. It comes before the file is
    // removed, when nothing on the worker still uses it.
    if (m_worker.joinable())
        m_worker.join();
    m_installing = 0;
    removeFile(m_installerPath);
    const std::string found = m_services.findInstalled ? m_services.findInstalled(m_program) : std::string();
    if (found.empty()) {
        MXLOG_INFO(logger(), "委托修复后未找到程序: %s", m_program.name.c_str());
        EndDialog(IDCANCEL);
        return;
    }
    if (m_services.store)
        m_services.store(m_program.type, m_program.name, found);
    // Must be set before the dialog ends with IDOK, since runTradeRepair reads it right after
    // DoModal returns.
    m_resultPath = found;
    EndDialog(IDOK);
}

void CTradeRepairDlg::OnCancel()
{
    // While the installer runs the dialog waits for it.
    if (m_installing)
        return;
    // With no download running there is nothing to stop, so no question is asked.
    if (!m_busy) {
        EndDialog(IDCANCEL);
        return;
    }
    m_asking = true;
    const int answer = ::MessageBox(m_hWnd, "当前正在修复中，是否需要中止修复？", "提示", MB_OKCANCEL);
    m_asking = false;
    if (answer == IDOK) {
        if (m_services.downloads && m_handle)
            m_services.downloads->Cancel(m_handle);
        m_busy = 0;
        EndDialog(IDCANCEL);
        return;
    }
    // The user chose to go on, so the held-back message is posted again. With m_busy still set, a
    // deferred completion passes the check in WindowProc and reaches Downloaded.
    if (m_deferred) {
        const UINT deferred = m_deferred;
        m_deferred = 0;
        ::PostMessage(m_hWnd, deferred, 0, 0);
    }
}

BOOL CTradeRepairDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // This button does not use IDCANCEL, so it is routed by hand to the same path as closing the
    // window.
    if (LOWORD(wParam) == kTradeRepairCancelId && HIWORD(wParam) == BN_CLICKED) {
        OnCancel();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CTradeRepairDlg::OnDestroy()
{
    // Reached however the dialog closes, so the handle is released here alone. Zero stands for no
    // handle, and clearing it prevents a second release.
    if (m_services.downloads && m_handle) {
        m_services.downloads->Cancel(m_handle);
        m_services.downloads->ReleaseHandle(m_handle); // no callback comes after this
        m_handle = 0;
    }
    CDialog::OnDestroy();
}

// Blocks until the dialog closes; installedPath is left as it was unless the repair succeeded.
bool runTradeRepair(CWnd* parent, const TradeProgram& program, const std::string& installerPath,
                    const TradeRepairServices& services, std::string& installedPath)
{
    CTradeRepairDlg dialog(parent, program, installerPath, services);
    if (dialog.DoModal() != IDOK)
        return false;
    installedPath = dialog.ResultPath();
    return true;
}

TradeRepairServices TradeRepairServices::client()
{
    TradeRepairServices services;
    // Without a plugin manager downloads stays null, and the dialog then reports a failed
    // download. The cast relies on the service name matching this interface.
    if (IModulePluginMgr* plugins = IModulePluginMgr::getInstance())
        services.downloads = static_cast<wirevale::IHttpManager*>(plugins->GetServiceObject("Wirevale.HttpManager", nullptr));
    services.runInstaller = [](const std::string& installer) {
        const std::string wine = TradeLaunchServices::client().findProgram("wine");
        if (wine.empty()) {
            MXLOG_INFO(logger(), "安装程序需要wine: %s", installer.c_str());
            return false;
        }
        platform::sys::ProcessStart start;
        start.program = wine;
        start.arguments = {platform::sys::toFsPath(installer).string()};
        std::string error;
        const pid_t pid = platform::sys::startProcess(start, &error);
        int code = 0;
        // The exit code is not judged; whether the installation worked is settled later by the
        // shortcut search.
        return pid > 0 && platform::sys::waitProcess(pid, code);
    };
    services.installerRunnable = [] { return !TradeLaunchServices::client().findProgram("wine").empty(); };
    services.installPackage = installDownloadedPackage;
    services.findInstalled = [](const TradeProgram& program) {
        std::map<std::string, std::string> found;
        // Results are keyed by the short name passed in, so the lookup must use the same one.
        FindProgramShortcuts({{program.shortName, program.programName}}, found);
        const auto it = found.find(program.shortName);
        return it == found.end() ? std::string() : it->second;
    };
    services.store = [](int type, const std::string& name, const std::string& path) {
        IMxInterfaceMng* config = configuration();
        // Without a configuration the path is not kept, yet the repair still succeeds and returns
        // it to the caller.
        if (IMxMiscellany* miscellany = config ? config->GetMiscellany() : nullptr)
            miscellany->SetIndependentTradePath(type, name, path);
    };
    return services;
}

} // namespace tools
