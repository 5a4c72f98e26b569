// Stock base data ("gp"): JSON into the record and the StockData message, and back.
#include "basic.pb.h"

#include "basedata/BaseDataFields.h"
#include "basedata/CodePropertyMng.h"
#include "common/TimeHelper.h"

namespace feedstore {
namespace {

int32_t limitCdrType(int32_t value)
{
    return (value >= 212001 && value <= 212007) || value == 212999 ? value : 212999;
}

void setStockFixedValues(common::CodeProperty& record)
{
    record.priceScale = 1000.0;
    record.priceDecimals = 2;
    record.lotSize = 100;
}

} // namespace

void CodePropertyMng::parseStockBaseData(const Json::Value& kind, PropertyMap& table,
                                         BasicData& message)
{
    for (const std::string& name : kind.getMemberNames()) {
        const std::string key = CStringOperator::trimmed(name);
        if (key.empty())
            continue;
        const Json::Value& item = kind[name];
        fields::RecordTexts gbk;
        const std::string secName = gbk(fields::text(item, "sec_name"));
        const std::string listedSector = fields::text(item, "listedsector");
        const int64_t ssse = fields::integer(item, "ssse");
        const std::string tdMkt = gbk(fields::text(item, "td_mkt"));
        const int64_t sameRight = fields::integer(item, "same_hare_same_right");
        const std::string endDate = fields::text(item, "enddt");
        const std::string spelling = gbk(fields::text(item, "chispelling"));
        const int64_t starPlate = fields::integer(item, "ke_chuang_plate");
        const std::string conceptCode = gbk(fields::text(item, "conceptual_classi_code"));
        const std::string cdrText = fields::text(item, "sec_type_code1");
        const int64_t upDownClose = fields::integer(item, "up_down_close");
        const std::string conceptName = gbk(fields::text(item, "conceptual_classi_name"));
        const std::string listingDate = fields::text(item, "shdt");
        const std::string listedState = fields::text(item, "listedstate");
        const int64_t registration = fields::integer(item, "registration_system");
        const std::string category = fields::text(item, "secucategory");
        const int64_t margin = fields::integer(item, "margin_trading");
        const int64_t profit = fields::integer(item, "profit");
        const int64_t suspension = fields::integer(item, "suspension");

        if (!acceptRecordTexts(gbk, "stock", key))
            continue;
        const common::CodeID id = fields::idFromKey(key, common::KIND_STOCK);
        common::PtrCodeProperty record = getOrCreateProperty(table, id);
        setStockFixedValues(*record);
        record->shortName = secName;
        record->fullName = secName;
        fields::numberFromText(listedSector, record->boardType);
        record->connectSubject = ssse == 3;
        record->sameShareSameRight = sameRight == 1;
        record->lastTradeDate = TimeHelper::convertDateToUint64(endDate);
        record->pinyin = spelling;
        record->starMarket = starPlate == 1;
        record->bizBlockId = common::CodeID(common::KIND_BLOCK, common::MARKET_BK, conceptCode);
        if (!cdrText.empty()) {
            int32_t cdr = 0;
            fields::numberFromText(cdrText, cdr);
            record->cdrType = limitCdrType(cdr);
        }
        record->upDownClose = upDownClose == 0;
        record->listingDate = TimeHelper::convertDateToUint64(listingDate);
        fields::numberFromText(listedState, record->listingStatus);
        fields::numberFromText(category, record->stockType);
        record->marginTrading = static_cast<int32_t>(margin);
        record->suspended = suspension == 1;

        StockData data;
        data.set_secname(fields::utf8(secName));
        data.set_nblocktype(static_cast<uint32_t>(record->boardType));
        data.set_issscsubject(record->connectSubject);
        data.set_tdmkt(fields::utf8(tdMkt));
        data.set_issameharesameright(record->sameShareSameRight);
        data.set_nlasttradedate(record->lastTradeDate);
        data.set_chispelling(fields::utf8(spelling));
        data.set_iskechuangplate(record->starMarket);
        data.set_conceptualclassicode(fields::utf8(conceptCode));
        data.set_ncdrtype(static_cast<uint32_t>(record->cdrType));
        data.set_isupdownclose(record->upDownClose);
        data.set_conceptualclassiname(fields::utf8(conceptName));
        data.set_nlistingdate(record->listingDate);
        data.set_nlistingstatus(static_cast<uint32_t>(record->listingStatus));
        data.set_nregistrationsystem(static_cast<uint32_t>(registration));
        data.set_nstocktype(static_cast<uint32_t>(record->stockType));
        data.set_nmargintrading(static_cast<uint32_t>(margin));
        data.set_nprofit(static_cast<uint32_t>(profit));
        data.set_issuspension(record->suspended);
        data.set_codeofbizblock(fields::utf8(CodeIdToString(record->bizBlockId)));
        (*message.mutable_stockbasicdatas())[fields::messageKey(id)] = std::move(data);
        addCodeKey(id);
    }
}

void CodePropertyMng::loadStockBaseData(const BasicData& message)
{
    PropertyMap table;
    for (const auto& [storedKey, data] : message.stockbasicdatas()) {
        common::CodeID id;
        if (!CodeIdFromString(CStringOperator::trimmed(fields::gbk(storedKey)), id))
            continue;
        common::PtrCodeProperty record = getOrCreateProperty(table, id);
        setStockFixedValues(*record);
        record->shortName = fields::gbk(data.secname());
        record->fullName = record->shortName;
        record->pinyin = fields::gbk(data.chispelling());
        record->listingDate = data.nlistingdate();
        record->listingStatus = static_cast<int32_t>(data.nlistingstatus());
        record->stockType = static_cast<int32_t>(data.nstocktype());
        record->marginTrading = static_cast<int32_t>(data.nmargintrading());
        record->connectSubject = data.issscsubject();
        record->starMarket = data.iskechuangplate();
        record->suspended = data.issuspension();
        record->sameShareSameRight = data.issameharesameright();
        record->lastTradeDate = data.nlasttradedate();
        record->boardType = static_cast<int32_t>(data.nblocktype());
        record->upDownClose = data.isupdownclose();
        // 0 is a type the base data never set (an empty text); it stays 0 so that a record
        // read back equals the record the download made.
        if (data.ncdrtype() != 0)
            record->cdrType = limitCdrType(static_cast<int32_t>(data.ncdrtype()));
        if (data.has_codeofbizblock())
            CodeIdFromString(fields::gbk(data.codeofbizblock()), record->bizBlockId);
        addCodeKey(id);
    }
    replaceTable(m_stockTable, table);
}

} // namespace feedstore
