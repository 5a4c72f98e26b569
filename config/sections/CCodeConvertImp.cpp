/*
 * Translates between short security codes and long codes, and turns market types into text.
 * LoadItems() first registers the table files by server type; LoadTableFile() then fills one of
 * them from disk, and until that is done its lookups find nothing. The lookups walk the registered
 * files and take the first hit. The market table is separate: LoadMarkets() fills it and
 * GetMarketText() reads it.
 */
#include "CCodeConvertImp.h"

#include "../PrefstoreLog.h"
#include "common/Convert.h"
#include "platform/sys/FileSystem.h"

#include <cstdlib>
#include <cstring>
#include "common/XmlTree.h"

namespace {

// Copies at most width - 1 bytes and a terminator into a fixed field.
template <size_t Width> void copyField(char (&field)[Width], const std::string& text)
{
    // The whole field is cleared first, so the terminator is always there and whole entries can be
    // copied without stray bytes.
    std::memset(field, 0, Width);
    std::memcpy(field, text.data(), std::min(text.size(), Width - 1));
}

std::string utf8ToGbk(const char* text)
{
    return text ? Convert::utf8_2_gbk(std::string(text)) : std::string();
}

// A file that cannot be read returns false with no error set in the document. The callers rely on
// this to log "missing" instead of a parser message.
bool parseDocument(const std::string& path, TiXmlDocument& document, TiXmlEncoding encoding)
{
    std::string bytes;
    if (!platform::sys::readWholeFile(path, bytes))
        return false;
    document.Parse(bytes.c_str(), nullptr, encoding);
    return !document.Error();
}

} // namespace

CCodeConvertFile::CCodeConvertFile(int id, int marketType, int serverType, std::string remoteFile,
                                   std::string localFile)
    : m_id(id), m_marketType(marketType), m_serverType(serverType),
      m_remoteFile(std::move(remoteFile)), m_localFile(std::move(localFile))
{
}

bool CCodeConvertFile::LoadSecurities(const char* folder)
{
    // The two parts are joined as they are, so the folder has to end with its separator unless the
    // file name starts with one.
    const std::string path = std::string(folder) + m_localFile;
    TiXmlDocument document;
    if (!parseDocument(path, document, TIXML_ENCODING_UNKNOWN)) {
        MXLOG_INFO(prefstore::logger(), "code table %s (file id %d) does not load: %s",
                   path.c_str(), m_id, document.Error() ? document.ErrorDesc() : "missing");
        return false;
    }
    TiXmlElement* root = document.FirstChildElement();
    if (!root)
        return false;
    TiXmlElement* block = root->FirstChildElement("block");
    // A document without a block counts as an empty table, not as a failure.
    if (!block)
        return true;
    for (TiXmlElement* element = block->FirstChildElement("security"); element;
         element = element->NextSiblingElement())
        AddSecurity(element);
    return true;
}

// Enters one security in both indexes. Known codes are overwritten in place, so the pointers in
// the indexes stay valid. For example, code "600000" with long code A and later with B: the first
// entry now holds B and is still found under A, while B gets the new entry in the long code index.
void CCodeConvertFile::AddSecurity(TiXmlElement* element)
{
    const char* code = element->Attribute("code");
    const char* longCode = element->Attribute("long_code");
    if (!code || !longCode)
        return;
    // Longer texts than the fields hold would be cut into codes that are not theirs.
    if (std::strlen(code) >= sizeof(CodeConvertEntry::code) ||
        std::strlen(longCode) >= sizeof(CodeConvertEntry::longCode)) {
        MXLOG_INFO(prefstore::logger(), "code table %s: code \"%s\" / \"%s\" too long, skipped",
                   m_localFile.c_str(), code, longCode);
        return;
    }
    auto entry = std::make_unique<CodeConvertEntry>();
    entry->marketType = m_marketType;
    copyField(entry->code, code);
    copyField(entry->longCode, longCode);
    CodeConvertEntry* fresh = entry.get();
    // Tells whether an index points at the new entry. If so, m_entries must own it; if both codes
    // were known, its content has been copied and it is dropped.
    bool kept = false;
    if (auto found = m_byCode.find(entry->code); found == m_byCode.end()) {
        m_byCode.emplace(entry->code, fresh);
        kept = true;
    } else {
        *found->second = *fresh;
    }
    if (auto found = m_byLongCode.find(entry->longCode); found == m_byLongCode.end()) {
        m_byLongCode.emplace(entry->longCode, fresh);
        kept = true;
    } else if (found->second != fresh) {
        *found->second = *fresh;
    }
    if (kept)
        m_entries.push_back(std::move(entry));
}

const CodeConvertEntry* CCodeConvertFile::FindCode(const std::string& code) const
{
    auto found = m_byCode.find(code);
    return found == m_byCode.end() ? nullptr : found->second;
}

const CodeConvertEntry* CCodeConvertFile::FindLongCode(const std::string& longCode) const
{
    auto found = m_byLongCode.find(longCode);
    return found == m_byLongCode.end() ? nullptr : found->second;
}

// Null for an index outside the list; the file returned stays owned by this group.
ICodeConvertFile* CCodeConvertFiles::GetAt(int index)
{
    if (index < 0 || index >= int(m_files.size()))
        return nullptr;
    return m_files[size_t(index)].get();
}

void CCodeConvertFiles::AddFile(const char* id, const char* remoteFile, const char* localFile,
                                const char* marketType)
{
    // Read as hexadecimal with or without a prefix: "1100" and "0x1100" both give 0x1100, which is
    // 4352.
    const int marketValue = int(std::strtoul(marketType, nullptr, 16)); // "0x" allowed
    m_files.push_back(std::make_unique<CCodeConvertFile>(int(std::atol(id)), marketValue,
                                                         m_serverType, remoteFile, localFile));
}

// Reads hexadecimal, octal marked by the letter o, or decimal: "0x10" gives 16, "o17" gives 15 and
// "17" gives 17. A leading zero alone does not mean octal, so "017" is 17 as well. Null and text
// without digits give 0.
int CCodeConvertImp::ParseNumberText(const char* text)
{
    if (!text)
        return 0;
    while (*text == ' ' || *text == '\t')
        ++text;
    const size_t length = std::strlen(text);
    if (length > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        return int(std::strtol(text + 2, nullptr, 16));
    if (length > 1 && (text[0] == 'o' || text[0] == 'O'))
        return int(std::strtol(text + 1, nullptr, 8));
    return int(std::strtol(text, nullptr, 10));
}

void CCodeConvertImp::LoadItems(TiXmlNode* configuration)
{
    TiXmlElement* element = configuration ? configuration->ToElement() : nullptr;
    if (!element)
        return;
    for (TiXmlElement* items = element->FirstChildElement("items"); items;
         items = items->NextSiblingElement("items")) {
        const char* serverType = items->Attribute("server_type");
        // A group without a server type is skipped whole, and an item lacking one of its four
        // attributes is skipped alone; the rest still loads.
        if (!serverType)
            continue;
        const int type = int(std::atol(serverType));
        for (TiXmlElement* item = items->FirstChildElement("item"); item;
             item = item->NextSiblingElement("item")) {
            const char* id = item->Attribute("id");
            const char* remote = item->Attribute("remote_file");
            const char* local = item->Attribute("local_file");
            const char* market = item->Attribute("hq4_type");
            if (!id || !remote || !local || !market)
                continue;
            // Several "items" nodes with the same server type add to one group, which is made only
            // when the first complete item arrives.
            auto& files = m_files[type];
            if (!files)
                files = std::make_unique<CCodeConvertFiles>(type);
            files->AddFile(id, remote, local, market);
        }
    }
}

ICodeConvertFiles* CCodeConvertImp::GetFiles(int serverType)
{
    auto found = m_files.find(serverType);
    return found == m_files.end() ? nullptr : found->second.get();
}

// Loads the first registered file with this id. The market type is handed back before the load, so
// it is set even when the load then fails; an unknown id or a null folder leaves it untouched.
bool CCodeConvertImp::LoadTableFile(int fileId, const char* folder, int* marketType)
{
    for (auto& [type, files] : m_files)
        for (auto& file : files->Files()) {
            if (file->GetId() != fileId)
                continue;
            if (!folder)
                return false;
            if (marketType)
                *marketType = file->MarketType();
            return file->LoadSecurities(folder);
        }
    return false;
}

bool CCodeConvertImp::LoadMarkets(const char* path)
{
    // Made before the document is read, so after a failed load the table exists but may be empty.
    // A later load adds to it.
    if (!m_markets)
        m_markets = std::make_unique<std::map<int, std::unique_ptr<CodeConvertMarket>>>();
    TiXmlDocument document;
    if (!path || !parseDocument(path, document, TIXML_ENCODING_UTF8)) {
        MXLOG_ERROR(prefstore::logger(), "market table %s does not load: %s",
                    path ? path : "(none)", document.Error() ? document.ErrorDesc() : "missing");
        return false;
    }
    TiXmlElement* root = document.FirstChildElement();
    if (!root)
        return false;
    for (TiXmlElement* element = root->FirstChildElement("market"); element;
         element = element->NextSiblingElement("market")) {
        auto market = std::make_unique<CodeConvertMarket>();
        market->marketKey = ParseNumberText(element->Attribute("h3type"));
        copyField(market->mic, utf8ToGbk(element->Attribute("MIC")));
        for (TiXmlElement* groupElement = element->FirstChildElement("group"); groupElement;
             groupElement = groupElement->NextSiblingElement("group")) {
            auto group = std::make_unique<CodeConvertGroup>();
            // The back pointer stays valid when the market is moved into the map below, since only
            // the owning pointer moves and not the object.
            group->market = market.get();
            for (TiXmlElement* field = groupElement->FirstChildElement(); field;
                 field = field->NextSiblingElement()) {
                const std::string name = field->ValueStr();
                // The texts arrive as UTF-8 and are stored as GBK. A missing text becomes an empty
                // field, or 0 for the number.
                if (name == "name")
                    copyField(group->name, utf8ToGbk(field->GetText()));
                else if (name == "hq4_type")
                    group->groupType = ParseNumberText(field->GetText());
                else if (name == "codetype")
                    copyField(group->codeType, utf8ToGbk(field->GetText()));
            }
            market->groups.emplace(group->groupType, std::move(group)); // the first one stays
        }
        // A market whose key is already present is dropped together with its groups, also when it
        // comes from a second load.
        m_markets->emplace(market->marketKey, std::move(market));
    }
    return true;
}

// The pointer returned leads into the table's own entry: the caller must not free it, and a later
// load of the same file can change the text behind it.
const char* CCodeConvertImp::GetLongCode(const char* code, WORD marketType)
{
    if (!code)
        return nullptr;
    // At most six characters are read, so a six-character code needs no terminator.
    const std::string shortCode(code, strnlen(code, 6));
    for (auto& [type, files] : m_files)
        for (auto& file : files->Files()) {
            // Only the top four bits have to agree: 0x1101 matches a file of type 0x1200, since
            // both give 0x1000, but not one of type 0x2100.
            if ((file->MarketType() & 0xF000) != (marketType & 0xF000))
                continue;
            if (const CodeConvertEntry* entry = file->FindCode(shortCode))
                return entry->longCode;
        }
    return nullptr;
}

// Searches all files, whatever their market, and reports the type of the file that had the hit.
// The code buffer must hold six bytes, and a six-character code gets no terminator. On a miss its
// first four bytes are zero and the market type is 0.
bool CCodeConvertImp::GetShortCode(const char* longCode, int, char* code, WORD* marketType)
{
    if (!longCode)
        return false;
    if (marketType)
        *marketType = 0;
    if (code)
        std::memset(code, 0, 4);
    for (auto& [type, files] : m_files)
        for (auto& file : files->Files())
            if (const CodeConvertEntry* entry = file->FindLongCode(longCode)) {
                if (code)
                    std::memcpy(code, entry->code, 6); // zeros beyond a shorter code
                if (marketType)
                    *marketType = WORD(file->MarketType());
                return true;
            }
    return false;
}

bool CCodeConvertImp::GetLongCodeByRecord(const CodeConvertRecord* record, char* longCode,
                                          WORD* marketType)
{
    if (!longCode || !record)
        return false;
    if (marketType)
        *marketType = 0;
    std::memset(longCode, 0, 4);
    // The record's code is six characters without a terminator, so it is copied into a terminated
    // array for the lookup.
    const char code[7] = {record->code[0],
                          record->code[1],
                          record->code[2],
                          record->code[3],
                          record->code[4],
                          record->code[5],
                          '\0'};
    const char* found = GetLongCode(code, record->marketType);
    if (!found)
        return false;
    // The whole field is copied, not just the text, so the caller's buffer must be as large as
    // CodeConvertEntry::longCode. The market type handed back is the record's own, not that of the
    // file.
    std::memcpy(longCode, found, sizeof(CodeConvertEntry::longCode));
    if (marketType)
        *marketType = record->marketType;
    return true;
}

bool CCodeConvertImp::GetMarketText(WORD marketType, char* buffer, int* size)
{
    if (!m_markets || marketType == 0 || !buffer || !size || *size <= 0)
        return false;
    // The high byte selects the market and the full value the group: 0x1101 looks for market
    // 0x1100 and in it group 0x1101. Without such a group the text is the market's code alone.
    auto market = m_markets->find(marketType & 0xFF00);
    if (market == m_markets->end())
        return false;
    std::string text = market->second->mic;
    auto group = market->second->groups.find(marketType);
    if (group != market->second->groups.end())
        text += std::string(".") + group->second->codeType;
    // One byte is kept for the terminator: a text of 8 characters needs a size of 9. With less,
    // the buffer holds the cut text, terminated, and the call returns false.
    const size_t room = size_t(*size - 1);
    const size_t written = std::min(text.size(), room);
    std::memcpy(buffer, text.data(), written);
    buffer[written] = '\0';
    if (text.size() > room) {
        *size = 128; // the size to offer; the cut text is no market text
        return false;
    }
    return true;
}
