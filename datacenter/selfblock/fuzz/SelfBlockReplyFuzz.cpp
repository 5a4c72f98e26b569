// The watch-list service's replies: the first byte picks the reader (reply check, group list,
// one page of a group's stocks). None may crash; a page may keep only codes the properties know.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <json/json.h>

#include "basedata/CodePropertyMng.h"
#include "selfblock/SelfBlockManager.h"

// Feeds arbitrary reply texts to the parsers of the watch-list manager and aborts when a result
// breaks its rule. The store and the manager are built on the first input and serve all later
// ones, so state they keep carries over between runs.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static feedstore::CodePropertyMng* store = [] {
        feedstore::CodePropertyServices services;
        services.joinMaintenance = false;
        services.cacheFolder = "/tmp/quorvin-selfblock-fuzz";
        // Queued tasks are dropped, and the manager below starts no worker, so a run depends on
        // its input alone as far as possible.
        services.queueTask = [](std::function<void()>) {};
        services.handOverSectors = [](const feedstore::SectorConstituentMap&) {};
        services.setTradingDays = [](const std::set<uint32_t>&) {};
        return new feedstore::CodePropertyMng(services);
    }();
    static feedstore::SelfBlockManager* manager = [] {
        feedstore::SelfBlockServices services;
        services.codes = store;
        services.startWorker = false;
        return new feedstore::SelfBlockManager(services);
    }();
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    // The first byte is taken off the text, so byte 5 gives 5 % 3 = 2 and sends the rest to the
    // page reader. A one-byte input tests an empty reply.
    switch (data[0] % 3) {
    case 0: {
        Json::Value root;
        common::Result result = feedstore::checkSelfReply(text, root);
        // A success without a message promises an object, which callers then search for members.
        if (result.success && result.message.empty() && !root.isObject())
            std::abort();
        break;
    }
    case 1: {
        std::vector<SelfGroupInfo> groups;
        manager->parseGroupList(text, groups);
        break;
    }
    default: {
        feedstore::SelfGroupCodes codes;
        feedstore::SelfStockTable stocks;
        int pages = 0;
        manager->parseGroupStock("g", text, codes, stocks, pages);
        common::PtrCodeProperty property;
        // Each listed code must also have its row in stocks.
        for (const common::CodeID& code : codes.list)
            if (!store->getCodeProperty(code, property).success || !stocks.count(code))
                std::abort();
        break;
    }
    }
    return 0;
}
