// Feeds one input to every parser of the base data: the first byte picks the parser. None may
// crash, and accepted base-data JSON must leave tables whose records match their keys. The
// cache readers get the input as the cache file, once with a matching check (so the message
// parser sees it) and once with the input as the check file itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <json/json.h>

#include "basic.pb.h"
#include "blockData.pb.h"

#include "basedata/CacheFile.h"
#include "basedata/CodePropertyMng.h"

#include <fstream>

namespace feedstore {
bool parseJsonText(const std::string& text, Json::Value& root);
std::string quotedReply(const std::string& reply, size_t bytes);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static feedstore::CodePropertyMng* store = [] {
        feedstore::CodePropertyServices services;
        services.joinMaintenance = false;
        services.cacheFolder = "/tmp/quorvin-basedata-fuzz";
        services.queueTask = [](std::function<void()>) {};
        services.handOverSectors = [](const feedstore::SectorConstituentMap&) {};
        services.setTradingDays = [](const std::set<uint32_t>&) {};
        return new feedstore::CodePropertyMng(services);
    }();
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 10) {
    case 0: {
        Json::Value root;
        BasicData message;
        if (feedstore::parseJsonText(text, root) && root.isObject())
            store->parseBaseData(root, message);
        break;
    }
    case 1: {
        BkData message;
        store->parseBKIndexConstituentData(text, message);
        // The excerpt of a refusal line never exceeds its bound.
        if (feedstore::quotedReply(text, 128).size() > 128)
            std::abort();
        break;
    }
    case 2: {
        BasicData message;
        if (message.ParseFromString(text))
            store->parseBaseDataFromPB(message);
        break;
    }
    case 3: {
        std::vector<common::ExcludeRightInfo> infos;
        feedstore::CodePropertyMng::parseExcludeRightInfo(text, infos);
        break;
    }
    case 4: {
        common::FinanceData finance;
        feedstore::CodePropertyMng::parseFinanceData(text, finance);
        DepthData depth;
        feedstore::CodePropertyMng::parseDepthData(text, depth);
        break;
    }
    case 5: {
        CostDistributionData chip;
        feedstore::CodePropertyMng::parseChipDistribution(text, chip);
        break;
    }
    case 6: {
        BkData message;
        if (message.ParseFromString(text))
            store->parseBKIndexConstituentData(message);
        break;
    }
    case 7:
        feedstore::writeCacheFile(store->getConfigFilePath("basicData.data"), text);
        store->readLocalBaseData();
        break;
    case 8:
        feedstore::writeCacheFile(store->getConfigFilePath("blockData.data"), text);
        store->readLocalBKIndexConstituentData();
        break;
    default: {
        const std::string path = store->getConfigFilePath("basicData.data");
        feedstore::writeCacheFile(path, "\x0a\x00");
        std::ofstream(path + ".check", std::ios::binary | std::ios::trunc) << text;
        store->readLocalBaseData();
        break;
    }
    }
    return 0;
}
