// CMarketAnalysis: the process-wide IMarketAnalysis. It holds no data: a start operation goes to
// every connected market-analysis server (the directory's label 3) and the servers that took
// it are remembered under the request id, so that its cancel or unsubscription reaches them.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "datacenter/IConnectServer.h"
#include "datacenter/IMarketAnalysis.h"

namespace feedstore {

class CMarketAnalysis final : public IMarketAnalysis {
public:
    using DirectorySource = std::function<std::shared_ptr<IConnectServer>()>;
    // The directory is asked for on every call (the production one by default).
    explicit CMarketAnalysis(DirectorySource directory = {});
    ~CMarketAnalysis() override;

    int generateRequestID() override;
    common::Result
    requestDistributionOfFluctuation(int id, int64_t day,
                                     PtrMarketAnalysisCallBacker callBacker) override;
    common::Result cancelDistributionOfFluctuationsRequest(int id) override;
    common::Result requestTrendOfFluctuations(int id, int64_t day,
                                              PtrMarketAnalysisCallBacker callBacker) override;
    common::Result cancelTrendOfFluctuationsRequest(int id) override;
    common::Result requestStrengthAnalysis(int id, int64_t begin, int64_t end,
                                           PtrMarketAnalysisCallBacker callBacker) override;
    common::Result cancelStrengthAnalysisRequest(int id) override;
    common::Result
    subscribeDistributionOfFluctuations(int id, PtrMarketAnalysisCallBacker callBacker) override;
    common::Result unsubscribeDistributionOfFluctuations(int id) override;
    common::Result subscribeTrendOfFluctuations(int id,
                                                PtrMarketAnalysisCallBacker callBacker) override;
    common::Result unsubscribeTrendOfFluctuations(int id) override;
    common::Result subscribeStrengthAnalysis(int id,
                                             PtrMarketAnalysisCallBacker callBacker) override;
    common::Result unsubscribeStrengthAnalysis(int id) override;

    size_t serversOf(int id);

private:
    struct ServerRequest {
        int requestId = 0;
        std::shared_ptr<IMarketAnalysisServer> server;
    };
    using Start = std::function<common::Result(IMarketAnalysisServer&)>;
    using Stop = std::function<common::Result(IMarketAnalysisServer&)>;
    common::Result start(int id, const Start& call);
    common::Result stop(int id, const Stop& call);

    DirectorySource m_directory;
    std::mutex m_mutex;
    std::map<int, std::vector<ServerRequest>> m_requests;
};

} // namespace feedstore
