// CUpdateObj: the update engine object behind IUpdateObj. Each long step runs on a thread of
// its own; the state bits tell a caller when a step is done. Release stops and joins every step
// before the object goes, so no step outlives it.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ServerTester.h"
#include "UpdateFormats.h"
#include "UpdateHelper.h"
#include "UpdateList.h"
#include "update/IUpdateObj.h"

class CMxLoggerWrapper;

// Time bounds of the steps (tests scale them down).
struct UpdateTimeouts {
    long flagMs = 5000;
    long logMs = 10000;
    long listMs = 60000;
    long fileMs = 86400L * 1000;
    long testerMs = 5000;
    long configMs = 5000;
};

class CUpdateObj : public IUpdateObj {
public:
    // The engine of the install folder.
    CUpdateObj();
    // The engine of another folder (tests, tools).
    explicit CUpdateObj(std::string programFolder);
    virtual ~CUpdateObj();
    CUpdateObj(const CUpdateObj&) = delete;
    CUpdateObj& operator=(const CUpdateObj&) = delete;

    void Release() override;
    int GetUpdateState() override;
    void CheckVersion() override;
    void LoadLog() override;
    EUpdateType CheckVersionResult() override { return m_updateType; }
    int AskUserUpdate(HWND parent, int unused) override;
    void DownloadList() override;
    int DownloadListResult() override { return m_listResult; }
    void DownloadFiles(HWND progressWindow) override;
    void DownloadFilesTerminate() override;
    int DownloadFilesResult() override { return m_filesResult; }
    void UpdateConfig() override;
    int IsUpdateConfigFinished() override { return m_configFinished; }
    int GetUpdateConfigCount() override { return m_configCount; }
    std::time_t GetSilentUpdateTime() override { return m_silentTime; }
    int IsUseConfigUpdate() override { return m_useConfigUpdate; }
    void SetUpdateType(EUpdateType type) override { m_storedType = type; }
    void SetUpdateText(const std::string& version, const std::string& text) override;
    void SetUpdateServerAddress(const std::string& address, int port) override;
    const std::string& GetServerVersion() override { return m_serverVersionText; }
    void CheckVersionImpl(int recursed) override;

    void Init();
    void EnableAskUserDialog(int enable) { m_askEnabled = enable; }
    int AskUserUpdateResult() const { return m_askResult; }
    std::string getLastError() const { return m_lastError; }
    void GetFTPServerConfig(std::string& address, std::string& port, std::string& user,
                            std::string& password) const;
    // The installed version: the edition definition's.
    virtual std::string GetDisplayVersion();
    // ELF files carry no version resource: "".
    static std::string GetFileVersion(const std::string& path);

    const std::vector<LOGITEM>& logItems() const { return m_logItems; }
    const std::vector<UP_SERVER_CFG>& serverList() const { return m_servers; }
    const refreshkit::ProxyInfo& proxy() const { return m_proxy; }
    void SetTimeouts(const UpdateTimeouts& timeouts) { m_timeouts = timeouts; }
    const std::string& programFolder() const { return m_folder; }
    // The contents shown by the question: the log items newer than current, up to server.
    static std::string UpdateContents(const std::vector<LOGITEM>& items, const refreshkit::Version& current,
                                      const refreshkit::Version& server);

protected:
    void AddUpdateState(EUpdateState state);
    void LoadServerConfig();
    bool SaveServerConfig(const std::vector<UP_SERVER_CFG>& servers);
    static bool IsServerListUpdated(const std::vector<UP_SERVER_CFG>& a, const std::vector<UP_SERVER_CFG>& b);
    void LoadFTPServerConfig();
    void LoadProxyInfo();
    void LoadLogImpl();
    void DownloadListImpl();
    void DownloadFilesImpl();
    void UpdateConfigImpl();
    // The check thread's step: the check through the interface.
    void ThreadCheckVersion() { CheckVersionImpl(0); }
    // Shows a question dialog (130 forced, 131 optional); the dialog's end code.
    virtual int ShowQuestion(HWND parent, bool forced, const std::string& contents, const std::string& line);

private:
    // Downloads a server file and its signature and checks them; the bytes when they pass.
    bool fetchSigned(CConnection& connection, const UP_SERVER_CFG& server, const std::string& path,
                     const std::string& local, long timeoutMs, std::string& bytes);
    // Downloads a server file into local and its signature beside it; false when the file
    // did not come.
    bool fetchWithSignature(const UP_SERVER_CFG& server, const std::string& path, const std::string& local,
                            long timeoutMs);
    std::shared_ptr<CTesterBase> currentTester();
    UP_SERVER_CFG bestServer();
    void startStep(std::thread& thread, void (CUpdateObj::*step)());
    void joinAll();
    std::string keysPath() const { return m_folder + "/system/kwoconfig/update_keys.pem"; }
    std::string serverListPath() const { return m_folder + "/system/kwoconfig/update_server.xml"; }

    std::string m_folder;
    std::string m_serverVersionText;
    std::shared_ptr<CTesterBase> m_tester; // under m_testerLock; made by Init on any thread
    std::mutex m_testerLock;
    int m_state = 0;
    std::vector<UP_SERVER_CFG> m_servers;
    refreshkit::FtpServer m_ftp;
    refreshkit::ProxyInfo m_proxy;
    std::unique_ptr<CUpdateList> m_softwareList;
    std::unique_ptr<CUpdateList> m_configList;
    std::mutex m_lock;
    std::mutex m_serverLock; // the server list, written by the user's thread and the check
    std::mutex m_checkMutex; // one check at a time (the thread of CheckVersion and a direct call)
    std::mutex m_logMutex;   // the log items (the log thread and SetUpdateText)
    EUpdateType m_updateType = UPDATE_NONE;
    std::atomic<int> m_storedType{UPDATE_NONE}; // set by the caller while a check may run
    refreshkit::Version m_current;
    refreshkit::Version m_server;
    std::vector<LOGITEM> m_logItems;
    std::thread m_checkThread, m_logThread, m_listThread, m_filesThread, m_configThread;
    std::atomic<int> m_configFinished{1};
    std::atomic<int> m_configCount{0};
    int m_askEnabled = 1;
    int m_useConfigUpdate = 0;
    std::time_t m_silentTime;
    std::string m_lastError;
    int m_askResult = 0;
    int m_listResult = 0;
    int m_filesResult = 0;
    std::atomic<bool> m_stop{false};      // Release: every step ends
    std::atomic<bool> m_filesStop{false}; // DownloadFilesTerminate
    HWND m_progressWindow = nullptr;
    UpdateTimeouts m_timeouts;
};
