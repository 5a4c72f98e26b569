// A download manager whose thread writes the installer ("abc", or the bytes given) and reports 50 and 100, or a
// failure; with `hold` it waits until released (or cancelled) before it writes.
#pragma once

#include <condition_variable>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include "wirevale/HttpManager.h"

namespace tools_test {

inline constexpr const char* kInstallerBytes = "abc";
inline constexpr const char* kInstallerDigest = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

class StandInDownloads final : public wirevale::IHttpManager {
public:
    bool fail = false;
    int failure = 1; // the failure flag a failed download reports
    bool hold = false;
    int cancels = 0;
    std::string bytes = kInstallerBytes; // what the download writes

    ~StandInDownloads() { join(); }
    int OpenHandle() override { return 7; }
    int StartDownload(int, const char* const* addresses, int count, const char* savePath,
                      wirevale::DownloadCallback callback, void* user) override
    {
        if (count < 1 || !addresses[0])
            return 0;
        const std::string path = savePath;
        join();
        m_released = m_cancelled = false; // a new download
        m_worker = std::thread([this, path, callback, user] {
            {
                std::unique_lock<std::mutex> lock(m_lock);
                m_wake.wait(lock, [this] { return !hold || m_released || m_cancelled; });
                if (m_cancelled)
                    return;
            }
            callback(50, 1, 0, user);
            if (fail) {
                callback(0, 1, failure, user);
                return;
            }
            std::ofstream(path, std::ios::binary) << bytes;
            callback(100, 3, 0, user);
        });
        return 1;
    }
    void Cancel(int) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        ++cancels;
        m_cancelled = true;
        m_wake.notify_all();
    }
    void ReleaseHandle(int) override { join(); }
    void release()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_released = true;
        m_wake.notify_all();
    }

private:
    void join()
    {
        if (m_worker.joinable())
            m_worker.join();
    }
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_released = false, m_cancelled = false;
    std::thread m_worker;
};

} // namespace tools_test
