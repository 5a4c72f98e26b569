// "委托修复": downloads a broker's trading programme's installer again, runs it only when its
// SHA-256 is the one the list gives (a broker's package: when its signature passes), and finds the installed programme by its Start-menu
// shortcut. The download's progress comes from the network thread as posted messages only.
#pragma once

#include <functional>
#include <string>
#include <thread>

#include "platform/afxwin.h"
#include "trade/TradeDownList.h"

namespace wirevale {
class IHttpManager;
}

namespace tools {

inline constexpr UINT kTradeRepairTemplateId = 10024;
inline constexpr int kTradeRepairNameId = 10078;
inline constexpr int kTradeRepairProgressId = 10184;
inline constexpr int kTradeRepairCancelId = 1015;
inline constexpr UINT kRepairDownloaded = WM_USER + 1;
inline constexpr UINT kRepairProgress = WM_USER + 2;
inline constexpr UINT kRepairFailed = WM_USER + 3;
inline constexpr UINT kRepairInstalled = WM_USER + 4;
inline constexpr UINT kRepairRefused = WM_USER + 5; // the server has no installer at the addresses

// The lower-case hex SHA-256 of a file; empty when it cannot be read.
std::string fileSha256(const std::string& path);
// Whether the file's digest is one of the digests of the programme's downloads.
bool installerAccepted(const TradeProgram& program, const std::string& path);
// Whether the downloaded file is a broker's signed package (see trade/TradePackage.h) rather
// than a Windows installer: a package is checked by its signature when it is installed.
bool isTradePackageFile(const std::string& path);
// Installs a downloaded package for the programme when its signature passes with the trusted
// keys of the settings folder ("trade_keys.pem"); false (nothing installed) otherwise.
bool installDownloadedPackage(const TradeProgram& program, const std::string& path);

struct TradeRepairServices {
    wirevale::IHttpManager* downloads = nullptr;
    // Runs the installer and waits until it ends (on a worker thread); false when it could not run.
    std::function<bool(const std::string& installer)> runInstaller;
    // Whether an installer (a Windows programme) can run here at all; null: it can.
    std::function<bool()> installerRunnable;
    // Checks and installs a broker's package (on a worker thread); false when it was refused.
    std::function<bool(const TradeProgram& program, const std::string& package)> installPackage;
    // The installed programme's path found by its shortcut, empty when none.
    std::function<std::string(const TradeProgram& program)> findInstalled;
    // Keeps the found path as the chosen programme's path.
    std::function<void(int type, const std::string& name, const std::string& path)> store;

    static TradeRepairServices client();
};

class CTradeRepairDlg : public CDialog {
public:
    CTradeRepairDlg(CWnd* parent, TradeProgram program, std::string installerPath,
                    TradeRepairServices services);
    ~CTradeRepairDlg() override;

    const std::string& ResultPath() const { return m_resultPath; }
    int m_busy = 0;       // downloading
    int m_installing = 0; // the installer runs

protected:
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnOK() override {}
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;

private:
    static void onProgress(int percent, double bytes, int failed, void* user);
    void Downloaded();
    void Installed();

    TradeProgram m_program;
    std::string m_installerPath;
    TradeRepairServices m_services;
    std::string m_resultPath;
    int m_handle = 0;
    bool m_asking = false;    // the stop question is open
    UINT m_deferred = 0;      // an end of the download that came during the question
    std::thread m_worker;
};

// Runs the repair over the parent; true with the installed path.
bool runTradeRepair(CWnd* parent, const TradeProgram& program, const std::string& installerPath,
                    const TradeRepairServices& services, std::string& installedPath);

} // namespace tools
