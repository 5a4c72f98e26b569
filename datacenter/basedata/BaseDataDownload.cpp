// The base-data refresh: the file-address query, the base-data download into five new tables
// that replace the live ones, the cache file basicData.data, and its load at start.
#include "basic.pb.h"

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <json/json.h>

#include "basedata/CacheFile.h"
#include "basedata/BaseDataFields.h"
#include "basedata/CodePropertyMng.h"
#include "common/HttpHelper.h"
#include "common/PerformanceTesting.h"
#include "support/FeedstoreLog.h"

namespace feedstore {

bool parseJsonText(const std::string& text, Json::Value& root);

// Ascending keys, so the same content always gives the same bytes.
bool serializeDeterministic(const google::protobuf::MessageLite& message, std::string& bytes)
{
    bytes.clear();
    google::protobuf::io::StringOutputStream stream(&bytes);
    google::protobuf::io::CodedOutputStream coded(&stream);
    coded.SetSerializationDeterministic(true);
    if (!message.SerializeToCodedStream(&coded))
        return false;
    coded.Trim();
    return !coded.HadError();
}

namespace {

// Long bodies are cut for the log line; the length tells what came.
std::string bodyForLog(const std::string& body)
{
    constexpr size_t limit = 512;
    if (body.size() <= limit)
        return body;
    return body.substr(0, limit) + "...(" + std::to_string(body.size()) + " 字节)";
}

} // namespace

// Refreshes never overlap: the one from init and the morning one take turns, so the cache
// files are written by one run at a time. The first failure of a run stays its result. A
// release of the store ends a running refresh between its steps (and its exchanges give up).
common::Result CodePropertyMng::updateBasicData()
{
    PoolWork::Scope work = m_work.enter();
    if (!work)
        return common::Result::fail("代码属性模块已停止");
    std::lock_guard<std::mutex> refresh(m_refreshMutex);
    if (m_work.stopping())
        return common::Result::fail("代码属性模块已停止");
    CPerformanceTesting probe("updateBasicData");
    common::Result result = common::Result::ok();
    BaseDataAddresses addresses;
    if (!serviceAddresses(addresses)) {
        result = common::Result::fail("加载OBJ_PREFSTORE失败");
        FEEDSTORE_ERROR("CodePropertyMng::updateBasicData", "获取基础文件失败:%s",
                        result.message.c_str());
        return result;
    }
    std::string fileAddressUrl;
    if (!addresses.bussMacd.empty())
        fileAddressUrl = addresses.bussMacd + "/ossFileUrl/getFilesUrl";
    else
        result = common::Result::fail("获取BizMacd地址失败");
    setDetailBaseUrl(addresses.detailBaseUrl());

    for (int attempt = 0; attempt < 3 && !fileAddressUrl.empty() && !m_work.stopping(); ++attempt) {
        std::string body;
        Json::Value root;
        const bool answered = backgroundGet(fileAddressUrl, body);
        bool good = answered && parseIsSuccess(body, root).success && root.isObject() &&
                    root["data"].isObject() &&
                    root["data"].isMember("queryBKIndexConstituentUrl") &&
                    root["data"].isMember("queryBasicUrl");
        if (good) {
            const Json::Value& data = root["data"];
            for (auto [key, member] :
                 {std::pair{"queryBasicUrl", &m_queryBasicUrl},
                  std::pair{"queryBKIndexConstituentUrl", &m_queryBKIndexConstituentUrl}}) {
                if (!data[key].isString())
                    continue;
                const std::string url = data[key].asString();
                // Addresses from a reply are fetched only from the configured service hosts.
                if (isConfiguredServiceAddress(url, addresses))
                    *member = url;
                else
                    FEEDSTORE_ERROR("CodePropertyMng::updateBasicData",
                                    "文件地址[%s]不在配置的服务主机上，不使用：%s", key,
                                    HttpHelper::describeAddress(url).c_str());
            }
            break;
        }
        FEEDSTORE_ERROR("CodePropertyMng::updateBasicData", "获取基础文件失败:%s",
                        bodyForLog(body).c_str());
    }

    if (m_work.stopping())
        return common::Result::fail("代码属性模块已停止");
    common::Result baseData = getBaseDataInfo();
    if (result.success)
        result = baseData;
    if (m_work.stopping())
        return common::Result::fail("代码属性模块已停止");
    common::Result sectors = getBKIndexConstituent();
    if (result.success)
        result = sectors;
    return result;
}

common::Result CodePropertyMng::getBaseDataInfo()
{
    common::Result result = common::Result::ok();
    std::string body;
    Json::Value reply;
    if (m_queryBasicUrl.empty() || !backgroundGet(m_queryBasicUrl, body) || body.empty() ||
        !parseJsonText(body, reply) || !reply.isObject()) {
        FEEDSTORE_ERROR("CodePropertyMng::getBaseDataInfo", "获取基础信息失败:%s",
                        bodyForLog(body).c_str());
        return result;
    }
    BasicData message;
    if (!parseBaseData(reply, message)) {
        if (!m_replyTexts.refusedWhole) // that refusal has its own line
            FEEDSTORE_ERROR("CodePropertyMng::getBaseDataInfo",
                            "解析基础信息失败 基础信息不全:%s", bodyForLog(body).c_str());
        return result;
    }
    std::string bytes;
    const std::string path = getConfigFilePath("basicData.data");
    if (!serializeDeterministic(message, bytes) || !writeCacheFile(path, bytes))
        FEEDSTORE_ERROR("CodePropertyMng::getBaseDataInfo", "解析基础信息失败:写不了缓存文件 %s",
                        path.c_str());
    return result;
}

bool CodePropertyMng::parseBaseData(const Json::Value& reply, BasicData& message)
{
    CPerformanceTesting probe("parseBaseData");
    m_replyTexts = ReplyTexts{};
    PropertyMap funds, bonds, stocks, indexes, blocks;
    for (const std::string& name : reply.getMemberNames()) {
        const Json::Value& kind = reply[name];
        if (!kind.isObject())
            continue;
        if (name == "jj")
            parseFundBaseData(kind, funds, message);
        else if (name == "zq")
            parseBondBaseData(kind, bonds, message);
        else if (name == "gp")
            parseStockBaseData(kind, stocks, message);
        else if (name == "zs")
            parseIndexBaseData(kind, indexes, message);
        else if (name == "bk") {
            addMarketSectors();
            parseBlockBaseData(kind, blocks, message);
        }
    }
    // A reply most of whose texts do not convert is in another code page: none of it is taken.
    const size_t refused = m_replyTexts.refused.size();
    if (refused > 0 && refused * 2 > m_replyTexts.records) {
        m_replyTexts.refusedWhole = true;
        FEEDSTORE_ERROR("CodePropertyMng::parseBaseData",
                        "基础信息回报的文本不是UTF-8，整份回报不采用：%zu/%zu条记录无法转换，如%s",
                        refused, m_replyTexts.records, m_replyTexts.refused.front().c_str());
        return false;
    }
    for (const std::string& record : m_replyTexts.refused)
        FEEDSTORE_ERROR("CodePropertyMng::parseBaseData", "基础信息记录[%s]的文本不是UTF-8，已跳过",
                        record.c_str());
    if (funds.empty() || bonds.empty() || stocks.empty() || indexes.empty() || blocks.empty())
        return false;
    replaceTable(m_fundTable, funds);
    replaceTable(m_bondTable, bonds);
    replaceTable(m_stockTable, stocks);
    replaceTable(m_indexTable, indexes);
    replaceTable(m_blockTable, blocks);
    return true;
}

bool CodePropertyMng::acceptRecordTexts(const fields::RecordTexts& texts, const char* kind,
                                         const std::string& key)
{
    ++m_replyTexts.records;
    if (!texts.failed())
        return true;
    m_replyTexts.refused.push_back(std::string(kind) + " " + key);
    return false;
}

// A cache whose check does not match is never loaded, not even in part: the tables stay as
// they are and the refresh that follows replaces the file from the network.
common::Result CodePropertyMng::readLocalBaseData()
{
    CPerformanceTesting probe("readLocalBaseData");
    common::Result result = common::Result::ok();
    const std::string path = getConfigFilePath("basicData.data");
    std::string bytes, why;
    const CacheRead read = readCacheFile(path, bytes, why);
    if (read == CacheRead::Missing) {
        result.success = false;
        // No cache yet is how a fresh install starts (the download after the start writes it):
        // told at the info level.
        FEEDSTORE_INFO("CodePropertyMng::readLocalBaseData", "本地基础信息文件不存在");
        return result;
    }
    if (read == CacheRead::Damaged) {
        result.success = false;
        FEEDSTORE_ERROR("CodePropertyMng::readLocalBaseData", "获取本地基础信息失败:%s %s",
                        path.c_str(), why.c_str());
        return result;
    }
    BasicData message;
    {
        CPerformanceTesting parse("basicData.ParseFromIstream");
        if (!message.ParseFromString(bytes)) {
            result.success = false;
            FEEDSTORE_ERROR("CodePropertyMng::readLocalBaseData", "获取本地基础信息失败:%s",
                            path.c_str());
            return result;
        }
    }
    parseBaseDataFromPB(message);
    return result;
}

void CodePropertyMng::parseBaseDataFromPB(const BasicData& message)
{
    CPerformanceTesting probe("parseBaseDataFromPB");
    loadFundBaseData(message);
    loadBondBaseData(message);
    loadStockBaseData(message);
    loadIndexBaseData(message);
    addMarketSectors();
    loadBlockBaseData(message);
}

} // namespace feedstore
