// Sector constituents: the plain-text list of the service ("=" ends a record, "|" a field),
// its cache blockData.data, and the hand-over to the system sector manager.
#include "blockData.pb.h"

#include <cctype>
#include <cstdlib>

#include "basedata/CacheFile.h"
#include "basedata/CodePropertyMng.h"
#include "basedata/SystemBlockManager.h"
#include "common/Convert.h"
#include "common/HttpHelper.h"
#include "common/PerformanceTesting.h"
#include "support/FeedstoreLog.h"
#include "util/CodeText.h"

namespace feedstore {

bool serializeDeterministic(const google::protobuf::MessageLite& message, std::string& bytes);
// Defined in ReplyCheck.cpp and declared here by hand, so a parameter list changed there shows up
// only when linking.
std::string quotedReply(const std::string& reply, size_t bytes);

namespace {

// Counts memberships, not distinct securities: a stock in two sectors counts twice.
size_t memberCount(const SectorConstituentMap& sectors)
{
    size_t members = 0;
    for (const auto& [sector, codes] : sectors)
        members += codes.size();
    return members;
}

// The list has no count and no end mark: a cut at a field boundary reads as a shorter list.
// What can be told is a last field longer than a one-byte type and shorter than a code.
bool lastFieldCut(const std::string& body)
{
    // Trailing blanks and line ends are left out of the measure. "1|990001|6000" ends in a field
    // of 4 bytes and counts as cut; a last field of 6 bytes, or a list ending in "|" (length 0),
    // does not.
    const size_t end = body.find_last_not_of(" \t\r\n");
    if (end == std::string::npos)
        return false;
    const size_t separator = body.find_last_of("=|", end);
    const size_t length = separator == std::string::npos ? end + 1 : end - separator;
    return length > 1 && length < 6;
}

// Why a constituent body is no list at all, or null when it may be parsed.
const char* refusedConstituentBody(const std::string& body)
{
    const size_t first = body.find_first_not_of(" \t\r\n");
    if (first != std::string::npos &&
        (body[first] == '<' || body[first] == '{' || body[first] == '['))
        return "以<、{或[开头";
    // The bytes are read as unsigned because GBK text has bytes from 0x80 up; as signed chars they
    // would be negative, fall below 0x20 and refuse the list. A tab is refused here, although the
    // search above skips it as leading space.
    for (unsigned char byte : body)
        if ((byte < 0x20 && byte != '\r' && byte != '\n') || byte == 0x7F)
            return "含有控制字符";
    return nullptr;
}

} // namespace

// Downloads the list, checks it, hands the sectors over and writes the cache, in that order. Each
// check returns before the parse, so a refused body changes neither the sectors nor
// blockData.data.
common::Result CodePropertyMng::getBKIndexConstituent()
{
    common::Result result = common::Result::ok();
    std::string body;
    if (m_queryBKIndexConstituentUrl.empty() ||
        !backgroundGet(m_queryBKIndexConstituentUrl, body) || body.empty()) {
        FEEDSTORE_ERROR("CodePropertyMng::getBKIndexConstituent", "获取板块分类信息失败:%s",
                        body.substr(0, 512).c_str());
        return common::Result::fail("获取板块分类信息失败!");
    }
    // The service's list is plain text: an error page (HTML, a JSON object or array) or bytes
    // that no such list holds replace nothing, neither the sectors nor their cache.
    if (const char* problem = refusedConstituentBody(body)) {
        FEEDSTORE_ERROR("CodePropertyMng::getBKIndexConstituent",
                        "板块成分回报不是成分列表（%s），保留原有板块与缓存：%s", problem,
                        quotedReply(body, 128).c_str());
        return common::Result::fail("获取板块分类信息失败!");
    }
    if (lastFieldCut(body)) {
        const size_t tail = body.size() > 64 ? body.size() - 64 : 0;
        FEEDSTORE_ERROR("CodePropertyMng::getBKIndexConstituent",
                        "板块成分回报的最后一个字段被截断（共%zu字节），保留原有板块与缓存：...%s",
                        body.size(), quotedReply(body.substr(tail), 64).c_str());
        return common::Result::fail("获取板块分类信息失败!");
    }
    // The parser handles a field only when it meets a separator, so without this the last code of
    // the list would be lost. The body is not empty here, which back() needs.
    if (body.back() != '|')
        body.push_back('|');
    BkData message;
    // The parse itself hands the sectors over, so if the save below fails, the new sectors are
    // already in use and only the returned result tells of the failure.
    result = parseBKIndexConstituentData(body, message);
    std::string bytes;
    const std::string path = getConfigFilePath("blockData.data");
    if (!serializeDeterministic(message, bytes) || !writeCacheFile(path, bytes)) {
        FEEDSTORE_ERROR("CodePropertyMng::getBKIndexConstituent", "保存板块分类信息文件失败:%s",
                        path.c_str());
        result = common::Result::fail("保存板块分类信息文件失败!");
    }
    return result;
}

// Reads the list byte by byte and fills the sector map and the cache message together. In
// "5|990001|600000.SH=" the one-byte field is the type, the first code the sector and each later
// code a member. The type has to come before the sector code, as it is written when the sector is
// met.
common::Result CodePropertyMng::parseBKIndexConstituentData(const std::string& text,
                                                            BkData& message)
{
    CPerformanceTesting probe("parseBKIndexConstituentData");
    SectorConstituentMap sectors;
    std::vector<common::CodeID>* current = nullptr;
    bool sectorCurrent = false;
    std::string sectorText;
    std::string type;
    std::string field;
    bool dotSeen = false;

    auto handleField = [&] {
        if (field.size() == 1) {
            type = field;
            return;
        }
        // Fields of 2 to 5 bytes, and empty ones such as the one between "=" and a following "|",
        // are passed over.
        if (field.size() < 6)
            return;
        // A bare code is looked up as a sector, 990001 as "990001.BK"; a field with a dot, such as
        // "600000.SH", is looked up as it stands.
        const std::string codeText = dotSeen ? field : field + ".BK";
        common::CodeID id;
        if (!sectorCurrent) {
            sectorCurrent = true;
            // A sector the lookup does not know is still kept, under MARKET_OTHER with the part
            // before the dot as its code. An unknown member, further down, is dropped.
            if (!findCodeID(codeText, id).success)
                id = common::CodeID(common::KIND_BLOCK, common::MARKET_OTHER,
                                    codeText.substr(0, codeText.find('.')));
            id.kind = common::KIND_BLOCK;
            // Points into sectors. The next sector is inserted only after "=" has reset the
            // pointer, so no insertion happens while it is in use. A sector listed twice gets the
            // members of both records in one list.
            current = &sectors[id];
            sectorText = CodeIdToString(id);
            if (!sectorText.empty() && !type.empty()) {
                // A type field that is no number gives type 0, with a line in the log.
                char* stop = nullptr;
                long number = std::strtol(type.c_str(), &stop, 10);
                if (stop == type.c_str() || *stop != '\0') {
                    FEEDSTORE_ERROR("CodePropertyMng::parseBKIndexConstituentData",
                                    "板块[%s]的类型字段[%s]不是数字，按0处理", sectorText.c_str(),
                                    type.c_str());
                    number = 0;
                }
                (*message.mutable_blockbasicdatas())[Convert::gbk_2_utf8(sectorText)].set_bktype(
                    static_cast<uint32_t>(number));
            }
            return;
        }
        if (!current || !findCodeID(codeText, id).success)
            return;
        current->push_back(id);
        const std::string memberText = CodeIdToString(id);
        // The member is already in sectors at this point; only the cache entry depends on both ids
        // having a text.
        if (!sectorText.empty() && !memberText.empty())
            (*message.mutable_blockbasicdatas())[Convert::gbk_2_utf8(sectorText)].add_stocks(
                Convert::gbk_2_utf8(memberText));
    };

    for (char byte : text) {
        if (byte != '=' && byte != '|') {
            field.push_back(byte);
            if (byte == '.')
                dotSeen = true;
            continue;
        }
        handleField();
        field.clear();
        // Ends the record: the next field of 6 bytes or more is read as a new sector and not as a
        // member.
        if (byte == '=') {
            sectorCurrent = false;
            current = nullptr;
            sectorText.clear();
            dotSeen = false;
        }
    }
    handOverSectors(sectors, true);
    return common::Result::ok();
}

// Loads the sectors from blockData.data. A missing file, an unreadable one and an empty message
// all give a result without success, and none of them reaches handOverSectors, so the sectors in
// use stay.
common::Result CodePropertyMng::readLocalBKIndexConstituentData()
{
    CPerformanceTesting probe("readLocalBKIndexConstituentData");
    common::Result result = common::Result::ok();
    const std::string path = getConfigFilePath("blockData.data");
    std::string bytes, why;
    const CacheRead read = readCacheFile(path, bytes, why);
    if (read == CacheRead::Missing) {
        result.success = false;
        // No cache yet is how a fresh install starts (the download after the start writes it):
        // told at the info level.
        FEEDSTORE_INFO("CodePropertyMng::readLocalBKIndexConstituentData",
                       "本地本地板块分类信息文件不存在");
        return result;
    }
    BkData message;
    bool parsed = read == CacheRead::Loaded;
    if (parsed) {
        CPerformanceTesting parse("bkData.ParseFromIstream");
        parsed = message.ParseFromString(bytes);
    }
    if (!parsed) {
        result.success = false;
        FEEDSTORE_ERROR("CodePropertyMng::readLocalBKIndexConstituentData",
                        "获取本地板块分类信息失败:%s %s", path.c_str(), why.c_str());
        return result;
    }
    return parseBKIndexConstituentData(message);
}

common::Result CodePropertyMng::parseBKIndexConstituentData(const BkData& message)
{
    common::Result result = common::Result::ok();
    // Checked before the hand-over, because an empty map would otherwise replace the sectors in
    // use.
    if (message.blockbasicdatas().empty()) {
        result.success = false;
        FEEDSTORE_ERROR("CodePropertyMng::parseBKIndexConstituentData",
                        "本地板块分类信息为空，解析失败");
        return result;
    }
    SectorConstituentMap sectors;
    for (const auto& [key, detail] : message.blockbasicdatas()) {
        common::CodeID sector;
        CodeIdFromString(Convert::utf8_2_gbk(key), sector);
        // A sector without members is not listed (the cache holds nothing for it).
        for (const std::string& stock : detail.stocks()) {
            if (stock.empty())
                continue;
            common::CodeID member;
            CodeIdFromString(Convert::utf8_2_gbk(stock), member);
            sectors[sector].push_back(member);
        }
    }
    handOverSectors(sectors, false);
    return result;
}

// Both the download and the cache end here. A shrinking list is only logged and still handed over:
// with 400 sectors and 30000 members held, a refresh with 400 and 29990 writes the line. A load
// from the cache sets the counts without comparing, so the next download is measured against them.
void CodePropertyMng::handOverSectors(const SectorConstituentMap& sectors, bool refresh)
{
    const size_t members = memberCount(sectors);
    {
        std::lock_guard<std::mutex> lock(m_heldSectorsMutex);
        if (refresh && (sectors.size() < m_heldSectors || members < m_heldMembers))
            FEEDSTORE_ERROR("CodePropertyMng::parseBKIndexConstituentData",
                            "板块成分减少：板块%zu个变为%zu个，成分股%zu个变为%zu个",
                            m_heldSectors, sectors.size(), m_heldMembers, members);
        m_heldSectors = sectors.size();
        m_heldMembers = members;
    }
    // Runs after the lock is released, so the receiver is not called with m_heldSectorsMutex held.
    // A handler set in m_services takes the place of the system sector manager.
    if (m_services.handOverSectors) {
        m_services.handOverSectors(sectors);
        return;
    }
    // The cast is not checked at run time, so instance() has to return a SystemBlockManager.
    static_cast<SystemBlockManager*>(ISystemBlockManager::instance())->initMarketBlock(sectors);
}

} // namespace feedstore
