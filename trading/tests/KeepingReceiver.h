// The receiver of asynchronous answers for the tests: keeps every request it is handed (called
// on the engine's thread) and destroys them when it goes.
#pragma once

#include "trading/IBaseParam.h"
#include "trading/IInterface.h"

#include <mutex>
#include <vector>

namespace trading {

class KeepingReceiver final : public INotifyCallback {
public:
    ~KeepingReceiver()
    {
        for (IBaseParam* request : received)
            request->DestroySelf(1);
    }
    int OnNotify(int, LPARAM value) override
    {
        std::lock_guard<std::mutex> guard(lock);
        received.push_back(reinterpret_cast<IBaseParam*>(value));
        return 1;
    }
    size_t count()
    {
        std::lock_guard<std::mutex> guard(lock);
        return received.size();
    }
    std::mutex lock;
    std::vector<IBaseParam*> received;
};

} // namespace trading
