// The download manager "Wirevale.HttpManager": a handle per download, the file fetched from the
// first of its addresses that answers, written whole to the path (GBK), and a progress callback
// on the manager's thread: 100 once the file is complete, or the failure flag when no address
// gave it. A cancelled or released download calls back no more.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace wirevale {

// percent 0..100, bytes received, failed (non-zero once the download failed: kServerRefused
// when a server answered every address without the file, 1 when none answered), user value.
using DownloadCallback = void (*)(int percent, double bytes, int failed, void* user);
constexpr int kServerRefused = 2;

class IHttpManager {
public:
    virtual int OpenHandle() = 0;
    // Starts the download on its own thread; 0 when the handle is unknown, busy (a download
    // running and not cancelled) or the arguments are empty. A handle serves one download after
    // another.
    virtual int StartDownload(int handle, const char* const* addresses, int count,
                              const char* savePath, DownloadCallback callback, void* user) = 0;
    virtual void Cancel(int handle) = 0;
    // Ends the download (waiting for its thread) and forgets the handle.
    virtual void ReleaseHandle(int handle) = 0;

protected:
    ~IHttpManager() = default;
};

class CHttpManager final : public IHttpManager {
public:
    CHttpManager() = default;
    ~CHttpManager();

    int OpenHandle() override;
    int StartDownload(int handle, const char* const* addresses, int count, const char* savePath,
                      DownloadCallback callback, void* user) override;
    void Cancel(int handle) override;
    void ReleaseHandle(int handle) override;

private:
    struct Download {
        std::atomic<bool> cancelled{false};
        std::atomic<bool> settled{false}; // the outcome is known: its last callback is coming
        std::atomic<bool> ended{false};   // the worker is past its last callback
        std::thread worker;
    };
    std::mutex m_lock;
    std::map<int, std::shared_ptr<Download>> m_downloads;
    // Cancelled downloads of a handle still on their way out, joined when the handle goes.
    std::multimap<int, std::shared_ptr<Download>> m_retired;
    int m_nextHandle = 1;
};

} // namespace wirevale
