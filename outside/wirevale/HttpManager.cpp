#include "HttpManager.h"

#include "common/HttpHelper.h"
#include "journaler/MxLogger.h"
#include "platform/sys/FileSystem.h"

namespace wirevale {
namespace {

CMxLoggerWrapper& logger()
{
    static CMxLoggerWrapper instance("Wirevale");
    return instance;
}

} // namespace

CHttpManager::~CHttpManager()
{
    std::vector<int> handles;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        for (const auto& [handle, download] : m_downloads)
            handles.push_back(handle);
    }
    for (int handle : handles)
        ReleaseHandle(handle);
}

int CHttpManager::OpenHandle()
{
    std::lock_guard<std::mutex> guard(m_lock);
    int handle = m_nextHandle++;
    m_downloads[handle] = std::make_shared<Download>();
    return handle;
}

int CHttpManager::StartDownload(int handle, const char* const* addresses, int count,
                                const char* savePath, DownloadCallback callback, void* user)
{
    if (!addresses || count <= 0 || !savePath || !*savePath || !callback)
        return 0;
    std::vector<std::string> list;
    for (int i = 0; i < count; ++i)
        if (addresses[i] && *addresses[i])
            list.emplace_back(addresses[i]);
    if (list.empty())
        return 0;
    std::lock_guard<std::mutex> guard(m_lock);
    auto found = m_downloads.find(handle);
    if (found == m_downloads.end())
        return 0;
    if (found->second->worker.joinable()) {
        const std::shared_ptr<Download> earlier = found->second;
        if (!earlier->settled.load() && !earlier->cancelled.load())
            return 0;
        // An ended download is joined at once; one in its last callback (the next download
        // asked from it, or right after it) or cancelled still under way, when the handle is
        // released.
        if (earlier->ended.load())
            earlier->worker.join();
        else
            m_retired.emplace(handle, earlier);
        found->second = std::make_shared<Download>();
    }
    std::shared_ptr<Download> download = found->second;
    std::string path = savePath;
    download->worker = std::thread([download, list, path, callback, user] {
        struct Ended {
            Download& download;
            ~Ended() { download.ended.store(true); }
        } ended{*download};
        bool refused = true; // every address answered, none with the file
        for (const std::string& address : list) {
            if (download->cancelled.load())
                return;
            std::string body;
            if (!HttpHelper::getInstance()->get(address, body)) {
                // A failed exchange with a body is a server's refusal (a status that is not 2xx),
                // one without is a network failure. HttpHelper logged why; the next may answer.
                refused = refused && !body.empty();
                continue;
            }
            if (download->cancelled.load())
                return;
            if (!platform::sys::writeFileAtomic(path, body)) {
                MXLOG_ERROR(logger(), "download of %zu bytes could not be written to %s",
                            body.size(), path.c_str());
                refused = false;
                break;
            }
            // Whole now: what an earlier download of the file cut off before its rename left goes.
            platform::sys::removeSaveLeftovers(path);
            download->settled.store(true);
            callback(100, static_cast<double>(body.size()), 0, user);
            return;
        }
        download->settled.store(true);
        if (!download->cancelled.load())
            callback(0, 0, refused ? kServerRefused : 1, user);
    });
    return 1;
}

void CHttpManager::Cancel(int handle)
{
    std::lock_guard<std::mutex> guard(m_lock);
    auto found = m_downloads.find(handle);
    if (found != m_downloads.end())
        found->second->cancelled.store(true);
}

void CHttpManager::ReleaseHandle(int handle)
{
    std::vector<std::shared_ptr<Download>> downloads;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        auto found = m_downloads.find(handle);
        if (found == m_downloads.end())
            return;
        downloads.push_back(found->second);
        m_downloads.erase(found);
        auto [first, last] = m_retired.equal_range(handle);
        for (auto it = first; it != last; ++it)
            downloads.push_back(it->second);
        m_retired.erase(first, last);
    }
    for (const std::shared_ptr<Download>& download : downloads) {
        download->cancelled.store(true);
        if (download->worker.joinable()) {
            if (download->worker.get_id() == std::this_thread::get_id())
                download->worker.detach(); // released from its own callback: it ends right after
            else
                download->worker.join();
        }
    }
}

} // namespace wirevale
