#include "UpdateObj.h"

#include <cstdio>
#include <cstdlib>
#include <random>

#include "EncryptXMLDoc.h"
#include "UpdateTexts.h"
#include "common/Convert.h"
#include "common/VersionDefine.h"
#include "platform/sys/FileSystem.h"
#include "platform/winctrl.h"
#include "journaler/MxLogger.h"

using refreshkit::Version;

namespace {

CMxLoggerWrapper& logger()
{
    static CMxLoggerWrapper* instance = new CMxLoggerWrapper("Refreshkit");
    return *instance;
}

constexpr size_t kSignatureLimit = 4096;
constexpr size_t kTextLimit = size_t(16) << 20;

} // namespace

IUpdateObj* IUpdateObj::Create()
{
    auto* engine = new CUpdateObj();
    engine->Init();
    return engine;
}

extern "C" IUpdateObj* Refreshkit_Create()
{
    return IUpdateObj::Create();
}

// The plug-in entry family: a plain engine for the name "UpdateObj".
extern "C" int InitEntity()
{
    return 1;
}

extern "C" int UninitEntity()
{
    return 1;
}

extern "C" void* GetServiceObject(const char* name)
{
    if (!name || std::string(name) != "UpdateObj")
        return nullptr;
    return static_cast<IUpdateObj*>(new CUpdateObj());
}

CUpdateObj::CUpdateObj() : CUpdateObj(CUpdateHelper::GetCurrentDir()) {}

CUpdateObj::CUpdateObj(std::string programFolder)
    : m_folder(std::move(programFolder)),
      m_softwareList(std::make_unique<CUpdateList>(m_folder, false)),
      m_configList(std::make_unique<CUpdateList>(m_folder, true)),
      m_silentTime(std::time(nullptr))
{
}

CUpdateObj::~CUpdateObj()
{
    joinAll();
}

void CUpdateObj::joinAll()
{
    m_stop = true;
    m_filesStop = true;
    if (std::shared_ptr<CTesterBase> tester = currentTester())
        tester->Stop();
    for (std::thread* thread : {&m_checkThread, &m_logThread, &m_listThread, &m_filesThread, &m_configThread})
        if (thread->joinable())
            thread->join();
}

void CUpdateObj::Release()
{
    // The steps end before any part of the object goes: a step may still call an override.
    joinAll();
    delete this;
}

int CUpdateObj::GetUpdateState()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_state;
}

void CUpdateObj::AddUpdateState(EUpdateState state)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_state |= state;
}

void CUpdateObj::startStep(std::thread& thread, void (CUpdateObj::*step)())
{
    // A step started again waits for its previous run first.
    if (thread.joinable())
        thread.join();
    thread = std::thread([this, step] { (this->*step)(); });
}

void CUpdateObj::Init()
{
    LoadProxyInfo();
    std::shared_ptr<CTesterBase> tester;
    if (m_proxy.kind != 0)
        tester = std::make_shared<CServerTester>();
    else
        tester = std::make_shared<CWinINetSvrTester>();
    tester->SetProxy(m_proxy);
    std::vector<UP_SERVER_CFG> servers;
    {
        std::lock_guard<std::mutex> lock(m_serverLock);
        servers = m_servers;
    }
    tester->SetServerList(servers);
    tester->SetTimeLimitMs(m_timeouts.testerMs);
    {
        // A step that still holds the previous tester keeps it until it is done with it.
        std::lock_guard<std::mutex> lock(m_testerLock);
        m_tester = tester;
    }
    if (m_stop)
        tester->Stop();
    tester->Test(static_cast<int>((m_timeouts.testerMs + 999) / 1000));
}

std::shared_ptr<CTesterBase> CUpdateObj::currentTester()
{
    std::lock_guard<std::mutex> lock(m_testerLock);
    return m_tester;
}

UP_SERVER_CFG CUpdateObj::bestServer()
{
    std::shared_ptr<CTesterBase> tester = currentTester();
    return tester ? tester->GetBestServer() : UP_SERVER_CFG{};
}

void CUpdateObj::CheckVersion()
{
    AddUpdateState(STATE_CHECK_STARTED);
    startStep(m_checkThread, &CUpdateObj::ThreadCheckVersion);
}

void CUpdateObj::LoadLog()
{
    AddUpdateState(STATE_LOG_STARTED);
    startStep(m_logThread, &CUpdateObj::LoadLogImpl);
}

void CUpdateObj::DownloadList()
{
    AddUpdateState(STATE_LIST_STARTED);
    startStep(m_listThread, &CUpdateObj::DownloadListImpl);
}

void CUpdateObj::DownloadFiles(HWND progressWindow)
{
    AddUpdateState(STATE_FILES_STARTED);
    if (progressWindow)
        m_progressWindow = progressWindow;
    m_filesStop = false;
    startStep(m_filesThread, &CUpdateObj::DownloadFilesImpl);
}

void CUpdateObj::DownloadFilesTerminate()
{
    // The transfer polls the flag; the done bit follows once the thread has really stopped, so
    // nothing is written after it.
    m_filesStop = true;
    if (m_filesThread.joinable())
        m_filesThread.join();
    m_filesResult = 0;
    AddUpdateState(STATE_FILES_DONE);
}

void CUpdateObj::UpdateConfig()
{
    m_configFinished = 0;
    startStep(m_configThread, &CUpdateObj::UpdateConfigImpl);
}

void CUpdateObj::SetUpdateText(const std::string& version, const std::string& text)
{
    LOGITEM item = refreshkit::logItem(refreshkit::logVersion(version), text);
    std::lock_guard<std::mutex> lock(m_logMutex);
    m_logItems.push_back(item);
}

void CUpdateObj::SetUpdateServerAddress(const std::string& address, int port)
{
    std::vector<UP_SERVER_CFG> servers;
    {
        std::lock_guard<std::mutex> lock(m_serverLock);
        m_servers.push_back({address, port});
        servers = m_servers;
    }
    SaveServerConfig(servers);
}

bool CUpdateObj::fetchSigned(CConnection& connection, const UP_SERVER_CFG& server, const std::string& path,
                             const std::string& local, long timeoutMs, std::string& bytes)
{
    bytes.clear();
    refreshkit::removeFile(local);
    const std::string url = refreshkit::serverUrl(server.address, server.port, path);
    if (!connection.Download(url, local, timeoutMs)) {
        MXLOG_INFO(logger(), "%s: %s", url.c_str(), connection.lastFailure().c_str());
        refreshkit::removeFile(local);
        return false;
    }
    std::string signature;
    connection.DownloadText(url + ".sig", signature, timeoutMs, kSignatureLimit);
    std::string utf8 = Convert::gbk_2_utf8(local);
    std::FILE* in = std::fopen((utf8.empty() ? local : utf8).c_str(), "rb");
    if (in) {
        char block[8192];
        size_t got;
        while ((got = std::fread(block, 1, sizeof block, in)) > 0 && bytes.size() < kTextLimit)
            bytes.append(block, got);
        std::fclose(in);
    }
    std::string why;
    if (!refreshkit::verifySignature(bytes, signature, keysPath(), &why)) {
        MXLOG_ERROR(logger(), "%s: %s (%s)", url.c_str(), refreshkit::texts::kBadSignature, why.c_str());
        bytes.clear();
        return false;
    }
    return true;
}

void CUpdateObj::CheckVersionImpl(int recursed)
{
    std::unique_lock<std::mutex> one(m_checkMutex, std::defer_lock);
    if (!recursed)
        one.lock();
    const std::string flagPath = m_folder + "/temp_update_flag.xml";
    if (!currentTester())
        Init();
    UP_SERVER_CFG best = bestServer();
    {
        std::lock_guard<std::mutex> lock(m_serverLock);
        if (best.address.empty() && !m_servers.empty())
            best = m_servers.front();
    }
    auto finish = [&](EUpdateType type) {
        refreshkit::removeFile(flagPath);
        m_updateType = type;
        AddUpdateState(STATE_CHECK_DONE);
    };
    if (best.address.empty() || m_stop)
        return finish(UPDATE_NONE);

    CConnection connection;
    connection.SetProxy(m_proxy);
    connection.SetStopFlag(&m_stop);
    std::string bytes;
    // Nothing of the flag file is used before its signature passes.
    if (!fetchSigned(connection, best, "/update_flag.xml", flagPath, m_timeouts.flagMs, bytes))
        return finish(UPDATE_NONE);
    CEncryptXMLDoc flagDocument;
    if (!flagDocument.LoadFromBytes(bytes) || !flagDocument.GetRoot())
        return finish(UPDATE_NONE);
    refreshkit::FlagFile flag = refreshkit::parseFlagFile(flagDocument.GetRoot());
    m_serverVersionText = flag.version;
    m_useConfigUpdate = flag.useConfigUpdate;

    std::vector<UP_SERVER_CFG> known;
    {
        std::lock_guard<std::mutex> lock(m_serverLock);
        known = m_servers;
    }
    if (!recursed && IsServerListUpdated(known, flag.servers) && SaveServerConfig(flag.servers)) {
        refreshkit::removeFile(flagPath);
        CheckVersionImpl(1);
        return;
    }

    int result;
    if (!refreshkit::parseVersion(m_serverVersionText, m_server)) {
        result = UPDATE_NONE;
    } else {
        CEncryptXMLDoc installed;
        if (!installed.LoadFromFile(m_folder + "/system/kwoconfig/update.xml", 1)) {
            result = UPDATE_FORCE;
        } else if (!installed.GetRoot()) {
            result = UPDATE_NONE;
        } else {
            const bool currentKnown = refreshkit::parseVersion(GetDisplayVersion(), m_current);
            const int stored = m_storedType;
            if (currentKnown && m_server <= m_current)
                result = UPDATE_NONE;
            else
                result = (stored >= 0 && stored <= 3) ? stored : UPDATE_SILENT;
        }
    }
    if (result == UPDATE_SILENT || result == UPDATE_ASK) {
        int delay = 0;
        if (flag.delayTime >= 2) {
            std::random_device seed;
            delay = static_cast<int>(std::uniform_int_distribution<int>(0, flag.delayTime - 1)(seed));
        }
        m_silentTime = refreshkit::silentUpdateTime(std::time(nullptr), delay, flag.forbidden);
    }
    MXLOG_INFO(logger(), "update check: server %s, installed %s, result %d", m_serverVersionText.c_str(),
               refreshkit::versionText(m_current).c_str(), result);
    finish(static_cast<EUpdateType>(result));
}

void CUpdateObj::LoadLogImpl()
{
    UP_SERVER_CFG best = bestServer();
    if (!best.address.empty() && !m_stop) {
        const std::string path = m_folder + "/temp_log_file.txt";
        CConnection connection;
        connection.SetProxy(m_proxy);
        connection.SetStopFlag(&m_stop);
        std::string text;
        if (connection.DownloadText(refreshkit::serverUrl(best.address, best.port, "/update_log.txt"), text,
                                    m_timeouts.logMs, kTextLimit)) {
            std::vector<LOGITEM> items = refreshkit::parseUpdateLog(text);
            std::lock_guard<std::mutex> lock(m_logMutex);
            m_logItems.insert(m_logItems.end(), items.begin(), items.end());
        }
        refreshkit::removeFile(path);
    }
    AddUpdateState(STATE_LOG_DONE);
}

std::string CUpdateObj::UpdateContents(const std::vector<LOGITEM>& items, const Version& current,
                                       const Version& server)
{
    std::string contents;
    for (const LOGITEM& item : items) {
        const Version v = refreshkit::itemVersion(item);
        if (!(current < v && v <= server))
            continue;
        std::string piece = std::string(refreshkit::texts::kContentsHeading) + "\n" + item.text;
        std::string lines;
        for (size_t i = 0; i < piece.size(); ++i) {
            if (piece[i] == '\n' && (i == 0 || piece[i - 1] != '\r'))
                lines += '\r';
            lines += piece[i];
        }
        contents += lines;
    }
    return contents + "\r\n";
}

int CUpdateObj::AskUserUpdate(HWND parent, int)
{
    if (!m_askEnabled) {
        m_askResult = 1;
        return 1;
    }
    std::vector<LOGITEM> items;
    {
        std::lock_guard<std::mutex> lock(m_logMutex);
        items = m_logItems;
    }
    const std::string contents = UpdateContents(items, m_current, m_server);
    char line[512];
    const int* c = m_current.part;
    const int* s = m_server.part;
    int result = 0;
    if (m_updateType == UPDATE_FORCE) {
        std::snprintf(line, sizeof line, refreshkit::texts::kForcedLine, c[0], c[1], c[2], c[3], s[0], s[1], s[2], s[3]);
        result = ShowQuestion(parent, true, contents, line) == IDYES ? 1 : 0;
    } else if (m_updateType == UPDATE_ASK) {
        std::snprintf(line, sizeof line, refreshkit::texts::kAskLine, c[0], c[1], c[2], c[3], s[0], s[1], s[2], s[3]);
        result = ShowQuestion(parent, false, contents, line) == IDYES ? 1 : 0;
    } else if (m_updateType == UPDATE_SILENT) {
        result = 1;
    }
    m_askResult = result;
    return result;
}

bool CUpdateObj::fetchWithSignature(const UP_SERVER_CFG& server, const std::string& path, const std::string& local,
                                    long timeoutMs)
{
    CConnection connection;
    connection.SetProxy(m_proxy);
    connection.SetStopFlag(&m_stop);
    const std::string url = refreshkit::serverUrl(server.address, server.port, path);
    if (!connection.Download(url, local, timeoutMs)) {
        MXLOG_ERROR(logger(), "%s: %s", url.c_str(), connection.lastFailure().c_str());
        return false;
    }
    // The signature travels beside the file; the list checks it before anything is used.
    connection.Download(url + ".sig", local + ".sig", timeoutMs);
    return true;
}

void CUpdateObj::DownloadListImpl()
{
    LoadServerConfig();
    UP_SERVER_CFG server;
    {
        std::lock_guard<std::mutex> lock(m_serverLock);
        if (!m_servers.empty())
            server = m_servers.front();
    }
    m_softwareList->SetServer(server.address, server.port);
    m_softwareList->SetProxy(m_proxy);
    m_listResult = 0;
    if (!server.address.empty() && !m_stop) {
        const std::string folder = m_folder + "/updatetemp/system/kwoconfig";
        CUpdateHelper::CheckPath(folder);
        const std::string local = folder + "/update.xml";
        // A manifest that does not load (unreadable, or a version not of four parts) ends the
        // check here: the list result stays 0 and the files step has nothing to mark ready.
        if (fetchWithSignature(server, "/update.xml", local, m_timeouts.listMs)) {
            if (m_softwareList->Load(local)) {
                m_listResult = 1;
            } else {
                m_lastError = refreshkit::texts::kManifestRefused;
                MXLOG_ERROR(logger(), "update list %s refused: %s", local.c_str(), m_lastError.c_str());
            }
        }
    }
    AddUpdateState(STATE_LIST_DONE);
}

void CUpdateObj::DownloadFilesImpl()
{
    m_softwareList->SetProgressWindow(m_progressWindow);
    m_softwareList->SetStopFlag(&m_filesStop);
    m_softwareList->SetFileTimeoutMs(m_timeouts.fileMs);
    int result = m_softwareList->DownloadUpdateFiles();
    m_lastError = m_softwareList->lastError();
    if (!result)
        MXLOG_ERROR(logger(), "update download: %s", m_lastError.c_str());
    m_filesResult = result;
    AddUpdateState(STATE_FILES_DONE);
}

void CUpdateObj::UpdateConfigImpl()
{
    m_configCount = 0;
    m_configList->SetProxy(m_proxy);
    m_configList->SetStopFlag(&m_stop);
    UP_SERVER_CFG server = bestServer();
    {
        std::lock_guard<std::mutex> lock(m_serverLock);
        if (server.address.empty() && !m_servers.empty())
            server = m_servers.front();
    }
    const std::string folder = m_folder + "/updateconfigtemp";
    CUpdateHelper::RemoveDir(folder);
    CUpdateHelper::CheckPath(folder);
    if (!server.address.empty() && !m_stop) {
        m_configList->SetServer(server.address, server.port);
        const std::string local = folder + "/config_update.xml";
        if (fetchWithSignature(server, "/config_update/config_update.xml", local, m_timeouts.configMs)) {
            if (m_configList->Load(local) && m_configList->DownloadUpdateFiles()) {
                int count = 0;
                for (const refreshkit::ManifestEntry& entry : m_configList->manifest().entries) {
                    const std::string from = folder + "/" + entry.path + entry.name;
                    if (!refreshkit::fileExists(from))
                        continue;
                    CUpdateHelper::CheckPath(m_folder + "/" + entry.path);
                    if (refreshkit::copyFileSafely(from, m_folder + "/" + entry.path + entry.name))
                        ++count;
                }
                m_configCount = count;
            } else {
                MXLOG_ERROR(logger(), "configuration update: %s", m_configList->lastError().c_str());
            }
        }
    }
    CUpdateHelper::RemoveDir(folder);
    m_configFinished = 1;
}

void CUpdateObj::LoadServerConfig()
{
    CEncryptXMLDoc document;
    if (!document.LoadFromFile(serverListPath(), 1))
        return;
    std::vector<UP_SERVER_CFG> servers = refreshkit::parseServerList(document.GetRoot());
    std::lock_guard<std::mutex> lock(m_serverLock);
    m_servers.insert(m_servers.end(), servers.begin(), servers.end());
}

bool CUpdateObj::SaveServerConfig(const std::vector<UP_SERVER_CFG>& servers)
{
    CEncryptXMLDoc document;
    TiXmlElement* root = document.CreateRoot("root");
    for (const UP_SERVER_CFG& server : servers) {
        TiXmlElement* element = document.AddChildNode(root, "server");
        document.SetNodeAttrString(element, "type", "http");
        document.SetNodeAttrString(element, "address", server.address);
        document.SetNodeAttrInt(element, "port", server.port);
    }
    CUpdateHelper::CheckPath(m_folder + "/system/kwoconfig");
    const std::string path = serverListPath();
    if (CEncryptXMLDoc stored; refreshkit::fileExists(path) && !stored.LoadFromFile(path, 1)) {
        // A list that does not read is kept under its own name before the new one replaces it.
        std::error_code error;
        const std::string aside = platform::sys::keepDamagedFile(path, error);
        if (error) {
            MXLOG_ERROR(logger(), "升级服务器列表 %s 无法读取，且无法另存（%s），未写入", path.c_str(),
                        error.message().c_str());
            return false;
        }
        MXLOG_ERROR(logger(), "升级服务器列表 %s 无法读取，已另存为 %s", path.c_str(), aside.c_str());
    }
    return document.SaveFile(path, 1);
}

bool CUpdateObj::IsServerListUpdated(const std::vector<UP_SERVER_CFG>& a, const std::vector<UP_SERVER_CFG>& b)
{
    if (b.empty())
        return false;
    auto contains = [](const std::vector<UP_SERVER_CFG>& list, const UP_SERVER_CFG& server) {
        for (const UP_SERVER_CFG& entry : list)
            if (entry == server)
                return true;
        return false;
    };
    for (const UP_SERVER_CFG& server : a)
        if (!contains(b, server))
            return true;
    for (const UP_SERVER_CFG& server : b)
        if (!contains(a, server))
            return true;
    return false;
}

void CUpdateObj::LoadFTPServerConfig()
{
    CEncryptXMLDoc document;
    if (document.LoadFromFile(serverListPath(), 1))
        m_ftp = refreshkit::parseFtpServer(document.GetRoot());
}

void CUpdateObj::GetFTPServerConfig(std::string& address, std::string& port, std::string& user,
                                    std::string& password) const
{
    address = m_ftp.address;
    port = m_ftp.port;
    user = m_ftp.user;
    password = m_ftp.password;
}

void CUpdateObj::LoadProxyInfo()
{
    CEncryptXMLDoc document;
    m_proxy = refreshkit::ProxyInfo{};
    if (document.LoadFromFile(m_folder + "/system/kwoconfig/ServerUser.xml", 1))
        m_proxy = refreshkit::parseProxyInfo(document.GetRoot());
}

std::string CUpdateObj::GetDisplayVersion()
{
    return IVersionDefine::instance()->GetVersion();
}

std::string CUpdateObj::GetFileVersion(const std::string&)
{
    return {};
}
