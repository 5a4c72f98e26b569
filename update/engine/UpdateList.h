// CUpdateList: the files of a manifest (the software list, or the configuration list), which of
// them need fetching, and their download: each file is fetched, its size checked, unpacked when
// packed, and checked against its CRC-32 and SHA-256 digest; the manifest's signature is checked
// before anything is fetched. The software list ends with the patch program in place and the
// ready marker.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "Connection.h"
#include "FileCheck.h"
#include "UpdateFormats.h"

// The message the progress window gets: wParam the percentage 0..100.
constexpr unsigned kUpdateProgressMessage = 0x0400 + 1001;

class CUpdateList : public IDownloadProgressNotify {
public:
    // configuration: the configuration list (folder updateconfigtemp, "/config_update" on the
    // server, nothing under bin/).
    CUpdateList(std::string programFolder, bool configuration);

    // Reads a downloaded manifest and its detached signature (path + ".sig"). False when the
    // manifest does not parse or (software list) its version has not four parts.
    bool Load(const std::string& path);
    int DownloadUpdateFiles();
    void SelectFiles(std::vector<refreshkit::ManifestEntry>& out) const;
    bool NeedsDownload(const refreshkit::ManifestEntry& entry, const std::string& folder) const;

    void SetProxy(const refreshkit::ProxyInfo& proxy) { m_proxy = proxy; }
    void SetServer(const std::string& address, int port)
    {
        m_address = address;
        m_port = port;
    }
    void SetProgressWindow(HWND window) { m_window = window; }
    void SetStopFlag(const std::atomic<bool>* stop) { m_stop = stop; }
    void SetFileTimeoutMs(long ms) { m_fileTimeoutMs = ms; }
    void SetKeysPath(const std::string& path) { m_keysPath = path; }

    const std::string& lastError() const { return m_error; }
    const refreshkit::Manifest& manifest() const { return m_manifest; }
    bool loaded() const { return m_loaded; }
    bool downloaded() const { return m_downloaded; }
    // The percentage for bytes of the total (0..100; a total of 0 gives 100).
    static unsigned percent(unsigned long long done, unsigned long long total);

    void OnBegin(CConnection*, double) override {}
    void OnProgress(CConnection* connection, double now, double total) override;
    void OnEnd(CConnection*, double) override {}

private:
    int fail(const std::string& text);
    void post(unsigned long long bytes);
    std::string downloadFolder() const;

    std::string m_folder;
    bool m_configuration;
    bool m_loaded = false;
    bool m_downloaded = false;
    refreshkit::Manifest m_manifest;
    std::string m_manifestBytes;
    std::string m_signature;
    std::string m_address;
    int m_port = 80;
    refreshkit::ProxyInfo m_proxy;
    HWND m_window = nullptr;
    const std::atomic<bool>* m_stop = nullptr;
    long m_fileTimeoutMs = 86400L * 1000;
    std::string m_keysPath;
    std::string m_error;
    unsigned long long m_total = 0;
    unsigned long long m_done = 0;
    int m_count = 0;
};
