// The announcement check: asks the announcement-page service whether an announcement is being
// distributed to clients of this kind and, when one is, shows the announcement dialog.
#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "common/ThreadPool.h"
#include "datacenter/MessageRecords.h"

namespace feedstore {

// Reads the reply of the announcement-page service; nothing when the reply is unusable.
std::optional<common::AnnouncePage> parseAnnounceReply(const std::string& reply);

// The request body for a client type.
std::string announceRequestBody(int clientType);

struct AnnounceServices {
    // The service address; false when the configuration service is not there.
    std::function<bool(std::string&)> pageUrl;
    std::function<int()> clientType;
    std::function<bool(const std::string& url, const std::string& body, std::string& reply)> post;
    std::function<void(const common::AnnouncePage&)> showDialog;
};

AnnounceServices productionAnnounceServices();

class doAnnouncePageTask final : public IThreadPoolTask {
public:
    explicit doAnnouncePageTask(AnnounceServices services = productionAnnounceServices());
    void doTask() override;
    // Returns only when a running doTask has ended.
    void stop() override;

private:
    std::mutex m_mutex;
    AnnounceServices m_services;
};

} // namespace feedstore
