// Fund ("jj") and bond ("zq") base data: JSON into the records and the FundData / BondData
// messages, and back.
#include "basic.pb.h"

#include "basedata/BaseDataFields.h"
#include "basedata/CodePropertyMng.h"
#include "common/TimeHelper.h"

namespace feedstore {
namespace {

// FundData has no fields for these three values, so both parseFundBaseData and loadFundBaseData
// must call this; otherwise a record filled from the message would lack them.
void setFundFixedValues(common::CodeProperty& record)
{
    record.priceScale = 1000.0;
    record.priceDecimals = 3;
    record.lotSize = 100;
}

// The bond counterpart, called on both paths for the same reason. It differs from the fund values
// only in the lot size, 10 instead of 100.
void setBondFixedValues(common::CodeProperty& record)
{
    record.priceScale = 1000.0;
    record.priceDecimals = 3;
    record.lotSize = 10;
}

} // namespace

// Fills one record and one FundData per member of kind, side by side, so a later load from the
// message gives the same record. Both table and message belong to the caller and are added to, not
// cleared; m_fundTable is not touched here. kind must be a JSON object or null, as getMemberNames
// requires; null gives no names and nothing is added.
void CodePropertyMng::parseFundBaseData(const Json::Value& kind, PropertyMap& table,
                                        BasicData& message)
{
    for (const std::string& name : kind.getMemberNames()) {
        const std::string key = CStringOperator::trimmed(name);
        if (key.empty())
            continue;
        // Looked up by the untrimmed name: with the trimmed key, a member whose name has spaces
        // around it would not be found.
        const Json::Value& item = kind[name];
        fields::RecordTexts gbk;
        const std::string status = gbk(fields::text(item, "listed_status_code"));
        const int64_t listing = fields::integer(item, "is_listing");
        const int64_t delisted = fields::integer(item, "is_delistez");
        const std::string investType = gbk(fields::text(item, "fund_invest_type"));
        const std::string shortName = gbk(fields::text(item, "sec_short_name_cn"));
        const std::string issuer = gbk(fields::text(item, "issue_org_name"));
        const std::string listedDate = fields::text(item, "listed_date");
        const std::string typeCode = fields::text(item, "sec_type_code");
        const std::string spelling = gbk(fields::text(item, "phonetic_short_name"));

        // Checked once all the texts have gone through gbk and before anything is created, so a
        // refused fund leaves no record, no message entry and no code key.
        if (!acceptRecordTexts(gbk, "fund", key))
            continue;
        const common::CodeID id = fields::idFromKey(key, common::KIND_FUND);
        common::PtrCodeProperty record = getOrCreateProperty(table, id);
        setFundFixedValues(*record);
        // The status text can hold several codes at once, and each flag is a plain substring
        // search. "109001;109008" sets isSub and isLargeAmount and leaves the other three false,
        // whatever separator stands between the codes.
        record->isClose = status.find("109009") != std::string::npos;
        record->isFloor = status.find("109007") != std::string::npos;
        record->isLargeAmount = status.find("109008") != std::string::npos;
        record->isRed = status.find("109002") != std::string::npos;
        record->isSub = status.find("109001") != std::string::npos;
        record->fundListing = listing == 1;
        // Derived from is_listing, not from listed_status_code: 1 gives 213001, any other number
        // 213999.
        record->listingStatus = listing == 1 ? 213001 : 213999;
        record->fundDelisted = delisted == 1;
        fields::numberFromText(investType, record->fundInvestType);
        // The one name read from the item serves as both short and full name; loadFundBaseData
        // does the same, so only the short name needs to be stored.
        record->shortName = shortName;
        record->fullName = shortName;
        record->listingDate = TimeHelper::convertDateToUint64(listedDate);
        fields::numberFromText(typeCode, record->fundType);
        record->pinyin = spelling;

        // Built after the record is complete, because the flags, the date and the numbers below
        // are taken from the record and not from the JSON texts.
        FundData data;
        data.set_listedstatuscode(fields::utf8(status));
        data.set_islisting(record->fundListing);
        data.set_isdelistez(record->fundDelisted);
        data.set_fundinvesttype(fields::utf8(investType));
        data.set_secshortnamecn(fields::utf8(shortName));
        // The issuer goes into the message only; no field of the fund record holds it, and
        // loadFundBaseData does not read it back.
        data.set_issueorgname(fields::utf8(issuer));
        data.set_nlasttradedate(record->listingDate);
        // Signed record values travel as uint32 and are cast back on loading: -1 is stored as
        // 4294967295 and becomes -1 again.
        data.set_nfundtype(static_cast<uint32_t>(record->fundType));
        data.set_phoneticshortname(fields::utf8(spelling));
        data.set_isclose(record->isClose);
        data.set_isfloor(record->isFloor);
        data.set_islargeamount(record->isLargeAmount);
        data.set_isred(record->isRed);
        data.set_issub(record->isSub);
        data.set_ninvesttype(static_cast<uint32_t>(record->fundInvestType));
        data.set_nlistingstatus(static_cast<uint32_t>(record->listingStatus));
        (*message.mutable_fundbasicdatas())[fields::messageKey(id)] = std::move(data);
        addCodeKey(id);
    }
}

// Works like parseFundBaseData, but reads the status, the type and both flags as text and turns
// them into numbers itself. The bond issuer is kept in the record as well as in the message.
void CodePropertyMng::parseBondBaseData(const Json::Value& kind, PropertyMap& table,
                                        BasicData& message)
{
    for (const std::string& name : kind.getMemberNames()) {
        const std::string key = CStringOperator::trimmed(name);
        if (key.empty())
            continue;
        const Json::Value& item = kind[name];
        fields::RecordTexts gbk;
        const std::string fullName = gbk(fields::text(item, "sec_full_name"));
        const std::string issuer = gbk(fields::text(item, "sec_issuer_id"));
        const std::string status = fields::text(item, "listed_status_code");
        const std::string listing = fields::text(item, "is_listing");
        const std::string shortName = gbk(fields::text(item, "sec_short_name_cn"));
        const std::string listedDate = fields::text(item, "listed_date");
        const std::string type = fields::text(item, "sec_type");
        const std::string delisted = fields::text(item, "is_delistez");
        const std::string spelling = gbk(fields::text(item, "phonetic_short_name"));

        // As with funds, the refusal has to come before getOrCreateProperty, or a refused bond
        // would leave a half-filled record in table.
        if (!acceptRecordTexts(gbk, "bond", key))
            continue;
        const common::CodeID id = fields::idFromKey(key, common::KIND_BOND);
        common::PtrCodeProperty record = getOrCreateProperty(table, id);
        setBondFixedValues(*record);
        record->fullName = fullName;
        record->issuerId = issuer;
        // For bonds the listing status is the number in listed_status_code itself; is_listing
        // decides only the flag below.
        fields::numberFromText(status, record->listingStatus);
        // strtol gives 0 for an empty text or one without leading digits, so those count as not
        // listed; "1" and "01" both count as listed.
        record->bondListing = std::strtol(listing.c_str(), nullptr, 10) == 1;
        record->shortName = shortName;
        record->listingDate = TimeHelper::convertDateToUint64(listedDate);
        fields::numberFromText(type, record->bondType);
        record->bondDelisted = std::strtol(delisted.c_str(), nullptr, 10) == 1;
        record->pinyin = spelling;

        BondData data;
        data.set_secfullname(fields::utf8(fullName));
        data.set_secissuerid(fields::utf8(issuer));
        data.set_nlistingstatus(static_cast<uint32_t>(record->listingStatus));
        data.set_islisting(record->bondListing);
        data.set_secshortnamecn(fields::utf8(shortName));
        data.set_nlisteddate(record->listingDate);
        data.set_nbondtype(static_cast<uint32_t>(record->bondType));
        data.set_isdelisted(record->bondDelisted);
        data.set_phoneticshortname(fields::utf8(spelling));
        (*message.mutable_bondbasicdatas())[fields::messageKey(id)] = std::move(data);
        addCodeKey(id);
    }
}

// Rebuilds the fund records from a stored message, without the JSON. The five status flags come
// from their own fields, so the status text is not searched again. Entries whose key does not read
// as a code are skipped.
void CodePropertyMng::loadFundBaseData(const BasicData& message)
{
    PropertyMap table;
    for (const auto& [storedKey, data] : message.fundbasicdatas()) {
        common::CodeID id;
        if (!CodeIdFromString(fields::gbk(storedKey), id))
            continue;
        common::PtrCodeProperty record = getOrCreateProperty(table, id);
        setFundFixedValues(*record);
        record->shortName = fields::gbk(data.secshortnamecn());
        record->fullName = record->shortName;
        record->pinyin = fields::gbk(data.phoneticshortname());
        record->listingDate = data.nlasttradedate(); // carries the listing date
        record->isClose = data.isclose();
        record->isFloor = data.isfloor();
        record->isLargeAmount = data.islargeamount();
        record->isRed = data.isred();
        record->isSub = data.issub();
        record->fundType = static_cast<int32_t>(data.nfundtype());
        record->fundInvestType = static_cast<int32_t>(data.ninvesttype());
        record->fundListing = data.islisting();
        record->fundDelisted = data.isdelistez();
        record->listingStatus = static_cast<int32_t>(data.nlistingstatus());
        addCodeKey(id);
    }
    // Done after the loop, so m_fundTable is not given a half-filled table. A message without
    // funds still gets here, with an empty table.
    replaceTable(m_fundTable, table);
}

// The bond counterpart of loadFundBaseData. Each field set here must also be set in
// parseBondBaseData's message, or it would come back from the cache with the message's default.
void CodePropertyMng::loadBondBaseData(const BasicData& message)
{
    PropertyMap table;
    for (const auto& [storedKey, data] : message.bondbasicdatas()) {
        common::CodeID id;
        if (!CodeIdFromString(CStringOperator::trimmed(fields::gbk(storedKey)), id))
            continue;
        common::PtrCodeProperty record = getOrCreateProperty(table, id);
        setBondFixedValues(*record);
        record->fullName = fields::gbk(data.secfullname());
        record->shortName = fields::gbk(data.secshortnamecn());
        record->issuerId = fields::gbk(data.secissuerid());
        record->pinyin = fields::gbk(data.phoneticshortname());
        record->listingDate = data.nlisteddate();
        record->listingStatus = static_cast<int32_t>(data.nlistingstatus());
        record->bondType = static_cast<int32_t>(data.nbondtype());
        record->bondListing = data.islisting();
        record->bondDelisted = data.isdelisted();
        addCodeKey(id);
    }
    replaceTable(m_bondTable, table);
}

} // namespace feedstore
