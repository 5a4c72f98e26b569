// Index ("zs") and sector ("bk") base data: JSON into the records and the IndexData / BlockData
// messages, and back.
#include "basic.pb.h"

#include <cerrno>
#include <climits>

#include "basedata/BaseDataFields.h"
#include "basedata/CodePropertyMng.h"
#include "common/TimeHelper.h"
#include "support/FeedstoreLog.h"

namespace feedstore {
namespace {

// Indexes and sectors show 2 decimals where funds and bonds show 3, with the same scale of 1000.
// Neither message has fields for these values, so all four methods below call this.
void setIndexBlockFixedValues(common::CodeProperty& record)
{
    record.priceScale = 1000.0;
    record.priceDecimals = 2;
    record.lotSize = 100;
}

// The series codes "1;;2;": each non-empty piece a decimal number with leading digits (as
// "12ab" gives 12). False for a piece without leading digits or out of the int range.
bool parseSeriesCodes(const std::string& text, std::vector<int32_t>& codes)
{
    // "1;;2;" gives the pieces "1", "", "2" and "", and the codes 1 and 2. After the final ';'
    // start equals the text's size, which substr still accepts; the next step goes past it and
    // ends the loop. An empty text is one empty piece: true, with no codes.
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string piece = text.substr(start, end - start);
        if (!piece.empty()) {
            // strtol sets errno on overflow but does not clear it, so an ERANGE left by an earlier
            // call would reject a good number.
            errno = 0;
            char* stop = nullptr;
            const long value = std::strtol(piece.c_str(), &stop, 10);
            // The int limits matter where long has 64 bits: "3000000000" fits a long without
            // ERANGE but not an int32_t. On false, codes keeps what was read before the bad piece
            // ("1;x" leaves 1 in it), so the caller must not use it.
            if (stop == piece.c_str() || errno == ERANGE || value < INT_MIN || value > INT_MAX)
                return false;
            codes.push_back(static_cast<int32_t>(value));
        }
        start = end + 1;
    }
    return true;
}

// Sets blockType and groupName together. 102001 shares blockType 101999 with the default case, so
// only the group name tells the two apart. The names later pass through fields::utf8 like the
// other record texts and must be in the same encoding as those.
void blockCategory(const std::string& text, common::CodeProperty& record)
{
    // A text without leading digits gives 0 as an empty one does, and both end in the default
    // case.
    const long category = text.empty() ? 0 : std::strtol(text.c_str(), nullptr, 10);
    switch (category) {
    case 101001:
        record.blockType = 101001;
        record.groupName = "地域板块";
        break;
    case 101002:
        record.blockType = 101002;
        record.groupName = "概念板块";
        break;
    case 101003:
        record.blockType = 101003;
        record.groupName = "行业板块";
        break;
    case 102001:
        record.blockType = 101999;
        record.groupName = "vu指数";
        break;
    default:
        record.blockType = 101999;
        record.groupName = "全部板块";
        break;
    }
}

} // namespace

// Fills record and message side by side for each index. An index can be dropped at two points, by
// its texts or by its series codes, and both come before the record is created, so a dropped index
// leaves nothing in table or message.
void CodePropertyMng::parseIndexBaseData(const Json::Value& kind, PropertyMap& table,
                                         BasicData& message)
{
    for (const std::string& name : kind.getMemberNames()) {
        const std::string key = CStringOperator::trimmed(name);
        if (key.empty())
            continue;
        const Json::Value& item = kind[name];
        fields::RecordTexts gbk;
        const std::string enableDate = fields::text(item, "enable_date");
        const std::string series = fields::text(item, "affiliated_series_code");
        const std::string indexType = fields::text(item, "index_type_name");
        const std::string spelling = gbk(fields::text(item, "phonetic_short_name"));
        const std::string shortName = gbk(fields::text(item, "index_short_name"));
        const std::string fullName = gbk(fields::text(item, "index_name"));

        if (!acceptRecordTexts(gbk, "index", key))
            continue;
        // A series code that is no number rejects this index, not the reply.
        std::vector<int32_t> seriesCodes;
        if (!parseSeriesCodes(series, seriesCodes)) {
            FEEDSTORE_ERROR("CodePropertyMng::parseIndexBaseData",
                            "指数[%s]的所属系列代码不是数字，已跳过该指数：%s", key.c_str(),
                            series.c_str());
            continue;
        }
        const common::CodeID id = fields::idFromKey(key, common::KIND_INDEX);
        common::PtrCodeProperty record = getOrCreateProperty(table, id);
        setIndexBlockFixedValues(*record);
        record->listingDate = TimeHelper::convertDateToUint64(enableDate);
        // Appended, not assigned: if two names trim to the same key, with "1;2" in the first and
        // "3" in the second, the record ends with 1, 2 and 3. Repeated codes are kept, while the
        // other fields take the values of the later entry.
        record->seriesCodes.insert(record->seriesCodes.end(), seriesCodes.begin(),
                                   seriesCodes.end());
        fields::numberFromText(indexType, record->indexType);
        record->pinyin = spelling;
        record->shortName = shortName;
        record->fullName = fullName;

        // The cached message is the record as it stands now (an index listed twice carries the
        // series codes of both entries), so a start from the cache equals the download.
        IndexData data;
        data.set_nlistingdate(record->listingDate);
        for (int32_t code : record->seriesCodes)
            data.add_naffiliatedseriescode(static_cast<uint32_t>(code));
        data.set_nindextype(static_cast<uint32_t>(record->indexType));
        data.set_phoneticshortname(fields::utf8(record->pinyin));
        data.set_indexshortname(fields::utf8(record->shortName));
        data.set_indexname(fields::utf8(record->fullName));
        (*message.mutable_indexbasicdatas())[fields::messageKey(id)] = std::move(data);
        addCodeKey(id);
    }
}

// Like parseIndexBaseData, but without series codes, and with the type and group derived from
// category_code by blockCategory.
void CodePropertyMng::parseBlockBaseData(const Json::Value& kind, PropertyMap& table,
                                         BasicData& message)
{
    for (const std::string& name : kind.getMemberNames()) {
        const std::string key = CStringOperator::trimmed(name);
        if (key.empty())
            continue;
        const Json::Value& item = kind[name];
        fields::RecordTexts gbk;
        // Sector texts are taken as they come, untrimmed.
        const std::string category = fields::text(item, "category_code", false);
        const std::string spelling = gbk(fields::text(item, "chispelling", false));
        const std::string listDate = fields::text(item, "list_date", false);
        const std::string shortName =
            gbk(fields::text(item, "conceptual_classi_name", false));

        if (!acceptRecordTexts(gbk, "block", key))
            continue;
        // The id is built directly, with a fixed kind and market and the whole trimmed key as the
        // code; idFromKey is not used for sectors.
        const common::CodeID id(common::KIND_BLOCK, common::MARKET_BK, key);
        common::PtrCodeProperty record = getOrCreateProperty(table, id);
        setIndexBlockFixedValues(*record);
        blockCategory(category, *record);
        record->pinyin = spelling;
        record->listingDate = TimeHelper::convertDateToUint64(listDate);
        record->shortName = shortName;
        record->fullName = shortName;

        BlockData data;
        // The message stores the derived group name and block type, not the category code. A
        // change to the mapping in blockCategory therefore reaches sectors loaded from the cache
        // only after a new download has rewritten it.
        data.set_cstrgroupname(fields::utf8(record->groupName));
        data.set_chispelling(fields::utf8(spelling));
        data.set_nlistingdate(record->listingDate);
        data.set_conceptualclassiname(fields::utf8(shortName));
        data.set_nblocktype(static_cast<uint32_t>(record->blockType));
        (*message.mutable_blockbasicdatas())[fields::messageKey(id)] = std::move(data);
        addCodeKey(id);
    }
}

// Rebuilds the index records from a stored message. Keys that do not read as a code are skipped,
// and the finished table is handed over in one step at the end.
void CodePropertyMng::loadIndexBaseData(const BasicData& message)
{
    PropertyMap table;
    for (const auto& [storedKey, data] : message.indexbasicdatas()) {
        common::CodeID id;
        if (!CodeIdFromString(CStringOperator::trimmed(fields::gbk(storedKey)), id))
            continue;
        common::PtrCodeProperty record = getOrCreateProperty(table, id);
        setIndexBlockFixedValues(*record);
        record->fullName = fields::gbk(data.indexname());
        record->shortName = fields::gbk(data.indexshortname());
        record->pinyin = fields::gbk(data.phoneticshortname());
        record->listingDate = data.nlistingdate();
        record->indexType = static_cast<int32_t>(data.nindextype());
        // The message already carries the combined codes of an index that was listed twice, so one
        // pass restores the full list in its order.
        for (uint32_t code : data.naffiliatedseriescode())
            record->seriesCodes.push_back(static_cast<int32_t>(code));
        addCodeKey(id);
    }
    replaceTable(m_indexTable, table);
}

// The sector counterpart. blockCategory is not called here: group name and block type come
// straight from the message, and the full name is again a copy of the short one.
void CodePropertyMng::loadBlockBaseData(const BasicData& message)
{
    PropertyMap table;
    for (const auto& [storedKey, data] : message.blockbasicdatas()) {
        common::CodeID id;
        if (!CodeIdFromString(fields::gbk(storedKey), id))
            continue;
        common::PtrCodeProperty record = getOrCreateProperty(table, id);
        setIndexBlockFixedValues(*record);
        record->shortName = fields::gbk(data.conceptualclassiname());
        record->fullName = record->shortName;
        record->pinyin = fields::gbk(data.chispelling());
        record->groupName = fields::gbk(data.cstrgroupname());
        record->listingDate = data.nlistingdate();
        record->blockType = static_cast<int32_t>(data.nblocktype());
        addCodeKey(id);
    }
    replaceTable(m_blockTable, table);
}

} // namespace feedstore
