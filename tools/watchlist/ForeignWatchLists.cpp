/*
 * Reads the watch lists of four kinds of foreign program and turns their entries into code
 * properties. readForeignWatchList picks a reader by the record's kind; the reader finds its files
 * with resolveUnder, loads them with readForeignFile and parses them into CodeInfo or ForeignCode
 * values. A lookup then turns each value into a property, and Collector groups the hits into items
 * and records. Entries that cannot be parsed or found are dropped without an error, so a file with
 * no hits leaves no trace in the result.
 */
#include "ForeignWatchLists.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "SundryServices.h"
#include "datacenter/ICodePropertyMng.h"
#include "platform/sys/Codepage.h"
#include "platform/sys/Profile.h"

namespace tools {

namespace fs = std::filesystem;

namespace {

// The caller must make sure that four bytes exist from `at` on. The lowest byte comes first: 78 03
// 00 00 gives 0x378, which is 888.
uint32_t littleEndian32(const std::string& bytes, size_t at)
{
    return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
           uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
}

bool sameIgnoringCase(const std::string& a, const std::string& b)
{
    // The sizes are compared first because std::equal reads as many bytes of b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Either line-end character closes a line and empty lines are dropped, so CR LF yields no extra
// entry. No returned line is empty, and lineCode relies on that when it reads line[0].
std::vector<std::string> splitLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::string line;
    for (char c : bytes) {
        if (c == '\r' || c == '\n') {
            if (!line.empty())
                lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

// Line rule A.
bool lineCode(const std::string& line, ForeignCode& code)
{
    // Without '#', the first character gives the market and the rest is the code: "1600000"
    // becomes type 0x1100 with "600000". Any other first character rejects the line.
    const size_t hash = line.find('#');
    if (hash == std::string::npos) {
        if (line[0] != '0' && line[0] != '1')
            return false;
        code = {uint16_t(line[0] == '0' ? 0x1200 : 0x1100), line.substr(1)};
        return true;
    }
    if (hash != 2) {
        // The entry is still added to the list, but resolveForeignCode stops at its empty code
        // before it touches the carried id.
        code = {0, ""}; // no code property matches it
        return true;
    }
    static const struct {
        const char* prefix;
        uint16_t type;
    } prefixes[] = {{"27", 0x2300}, {"28", 0x4300}, {"29", 0x4100}, {"30", 0x4200},
                    {"31", 0x2100}, {"47", 0x4500}, {"48", 0x2200}, {"49", 0x2100}};
    for (const auto& p : prefixes)
        if (line.compare(0, 2, p.prefix) == 0) {
            // Skips the two digits and the '#': "47#AB12" becomes type 0x4500 with the code
            // "AB12".
            code = {p.type, line.substr(3)};
            return true;
        }
    return false;
}

// Code rule B.
bool recordCode(const std::string& text, ForeignCode& code)
{
    if (text.size() < 2)
        return false;
    // The prefix is compared in upper case, so "sh600000" and "SH600000" both give type 0x1100
    // with "600000". The code part keeps its own case.
    std::string prefix = text.substr(0, 2);
    for (char& c : prefix)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    static const struct {
        const char* prefix;
        uint16_t type;
    } prefixes[] = {{"SH", 0x1100}, {"SZ", 0x1200}, {"SO", 0x1C00}, {"SC", 0x4200}, {"DC", 0x4100},
                    {"ZC", 0x4300}, {"SF", 0x4500}, {"HI", 0x2300}, {"HK", 0x2000}};
    for (const auto& p : prefixes)
        if (prefix == p.prefix) {
            code = {p.type, text.substr(2)};
            return true;
        }
    return false;
}

// The files of a folder whose names begin with the prefix, in name order.
std::vector<fs::path> prefixedFiles(const std::string& folder, const std::string& prefix)
{
    std::vector<fs::path> files;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = fileNameText(it->path().filename().string());
        // The name was converted by fileNameText, so the prefix has to be in the same encoding to
        // match.
        if (name.rfind(prefix, 0) == 0 && it->is_regular_file(error))
            files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Collects the found codes of one file or group into the record it creates on demand.
class Collector {
public:
    // Keeps references only, so the model and the found list must outlive the collector. The calls
    // go beginItem, any number of add, endItem for each file or group.
    Collector(const CSelfStockData& model, std::vector<std::unique_ptr<CSelfStockData>>& found)
        : m_model(model), m_found(found)
    {
    }
    void beginItem(const std::string& name)
    {
        m_item.reset();
        m_itemName = name;
    }
    void add(const common::PtrCodeProperty& property)
    {
        if (!property)
            return;
        // The record is made with the first property found and shared by the later items of this
        // collector. The raw pointer stays good when the vector grows, since growth moves the
        // unique_ptrs and not the records they own.
        if (!m_record) {
            m_found.push_back(m_model.Describe());
            m_record = m_found.back().get();
        }
        // The item too waits for its first hit, so a group without recognised codes does not
        // appear.
        if (!m_item) {
            m_item = std::make_unique<CSelfStockItem>();
            m_item->name = m_itemName;
        }
        m_item->codes.push_back(*property);
    }
    void endItem()
    {
        // An item exists only after add has made the record, so m_record is not null past this
        // test. Codes count towards the total only here; without endItem an item would be lost.
        if (!m_item)
            return;
        m_record->total += int(m_item->codes.size());
        m_record->items.push_back(std::move(m_item));
    }

private:
    const CSelfStockData& m_model;
    std::vector<std::unique_ptr<CSelfStockData>>& m_found;
    CSelfStockData* m_record = nullptr;
    std::unique_ptr<CSelfStockItem> m_item;
    std::string m_itemName;
};

// One item per file of `relative` whose name starts with the prefix, each file's codes read by
// `readFile`.
void readPrefixedFiles(const CSelfStockData& record, std::vector<std::unique_ptr<CSelfStockData>>& found,
                       const char* relative, const std::string& prefix,
                       const std::function<void(Collector&, const std::string& bytes)>& readFile)
{
    const std::string folder = resolveUnder(record.folder, relative);
    if (folder.empty())
        return;
    // One collector serves all files of the folder, so they end up as items of a single record.
    Collector collector(record, found);
    for (const fs::path& file : prefixedFiles(folder, prefix)) {
        std::string bytes;
        if (!readForeignFile(file.string(), bytes))
            continue;
        collector.beginItem(fileNameText(file.stem().string()));
        readFile(collector, bytes);
        collector.endItem();
    }
}

// These files hold ready CodeInfo values, so each goes to the lookup directly, without the search
// over kinds that readCodes makes.
void readKind0(const CSelfStockData& record, std::vector<std::unique_ptr<CSelfStockData>>& found,
               const PropertyLookup& lookup, const ForeignTexts& texts)
{
    readPrefixedFiles(record, found, "Block", texts.filePrefix, [&](Collector& collector, const std::string& bytes) {
        for (const CodeInfo& info : readBlockRecords(bytes))
            collector.add(lookup(CodeIDFromCodeInfo(info)));
    });
}

void readCodes(Collector& collector, const std::vector<ForeignCode>& codes, const PropertyLookup& lookup)
{
    // The id starts as a Shanghai stock for each list and is handed from code to code, so
    // resolveForeignCode always has a defined starting value.
    common::CodeID carried(common::KIND_STOCK, common::MARKET_SH, "");
    for (const ForeignCode& code : codes)
        collector.add(resolveForeignCode(code, carried, lookup));
}

void readKind1(const CSelfStockData& record, std::vector<std::unique_ptr<CSelfStockData>>& found,
               const PropertyLookup& lookup)
{
    // This kind has one fixed file, so the record gets at most one item.
    const std::string path = resolveUnder(record.folder, "T0002\\blocknew\\ZXG.blk");
    std::string bytes;
    if (path.empty() || !readForeignFile(path, bytes))
        return;
    Collector collector(record, found);
    collector.beginItem("ZXG");
    readCodes(collector, readLineList(bytes), lookup);
    collector.endItem();
}

// Each user folder with the settings file can give a record of its own. The collector is therefore
// made inside the loop, over a copy of the description that carries the user's name.
void readKind2(const CSelfStockData& record, std::vector<std::unique_ptr<CSelfStockData>>& found,
               const PropertyLookup& lookup, const ForeignTexts& texts)
{
    const std::string users = resolveUnder(record.folder, "system\\kwoconfig\\User");
    if (users.empty())
        return;
    std::vector<fs::path> folders;
    std::error_code error;
    for (fs::directory_iterator it(users, error), end; !error && it != end; it.increment(error))
        if (it->is_directory(error))
            folders.push_back(it->path());
    std::sort(folders.begin(), folders.end());
    for (const fs::path& folder : folders) { // "." and ".." are no user folders
        const std::string file = findChildIgnoringCase(folder.string(), "StockwayStock.ini");
        std::string bytes;
        if (file.empty() || !readForeignFile(file, bytes)) // also bounds the profile reader
            continue;
        const std::string section = "SelfSelect";
        const std::string profile = fileNameText(file); // the profile functions take GBK paths
        const std::string count = platform::sys::profileString(profile, section, "COUNT");
        if (count.empty())
            continue;
        // Text that is no number gives 0 and so no groups. The loop below also stops at 10000,
        // whatever count the file claims.
        const long groups = std::strtol(count.c_str(), nullptr, 10);
        const std::unique_ptr<CSelfStockData> user = record.Describe();
        user->user = fileNameText(folder.filename().string());
        Collector collector(*user, found);
        for (long i = 0; i < groups && i < 10000; ++i) {
            // Two lookups lead to the codes: a numbered key gives the group's name, and that name
            // is itself the key of the code list. A count of 2 asks for the numbers 0 and 1, and a
            // number without a name is passed over.
            const std::string name =
                platform::sys::profileString(profile, section, texts.keyGroup + texts.keyName + std::to_string(i));
            if (name.empty())
                continue;
            collector.beginItem(name);
            readCodes(collector, readGroupCodes(platform::sys::profileString(profile, section, name)), lookup);
            collector.endItem();
        }
    }
}

void readKind3(const CSelfStockData& record, std::vector<std::unique_ptr<CSelfStockData>>& found,
               const PropertyLookup& lookup, const ForeignTexts& texts)
{
    readPrefixedFiles(record, found, "USERDATA\\block", texts.filePrefix,
                      [&](Collector& collector, const std::string& bytes) {
                          readCodes(collector, readRecordList(bytes), lookup);
                      });
}

} // namespace

std::string fileNameText(const std::string& localName)
{
    std::string gbk;
    // Text that cannot be converted is returned as it was, so the caller always gets a name to
    // work with.
    return platform::sys::utf8ToGbk(localName, gbk) ? gbk : localName;
}

// Copies only what describes the installation. Items and total start fresh, because each reader
// fills them with its own hits.
std::unique_ptr<CSelfStockData> CSelfStockData::Describe() const
{
    auto copy = std::make_unique<CSelfStockData>();
    copy->name = name;
    copy->user = user;
    copy->kind = kind;
    copy->program = program;
    copy->folder = folder;
    return copy;
}

std::vector<CodeInfo> readBlockRecords(const std::string& bytes)
{
    std::vector<CodeInfo> records;
    if (bytes.size() < 4)
        return records;
    const uint32_t tag = littleEndian32(bytes, 0);
    // The tag decides how far apart the records lie, 8 or 12 bytes; any other tag gives an empty
    // list.
    const size_t step = tag == 888 ? 8 : tag == 911 ? 12 : 0;
    if (step == 0)
        return records;
    // The offset moves on only when a whole step was left, so it cannot pass the size and the
    // unsigned subtraction cannot wrap. With tag 911 and 30 bytes, records are read at 4 and 16,
    // and the last 2 bytes are ignored.
    for (size_t at = 4; bytes.size() - at >= step; at += step) {
        CodeInfo info;
        // Copied byte by byte because the data may not be aligned for CodeInfo. The structure must
        // not be larger than the smaller step of 8, or the copy could run past the last record.
        std::memcpy(&info, bytes.data() + at, sizeof info);
        records.push_back(info);
    }
    return records;
}

std::vector<ForeignCode> readLineList(const std::string& bytes)
{
    std::vector<ForeignCode> codes;
    for (const std::string& line : splitLines(bytes)) {
        ForeignCode code;
        if (lineCode(line, code))
            codes.push_back(code);
    }
    return codes;
}

// Splits at commas and keeps the tokens with a digit, one dot and a code. "1.600000,7.AB12,x"
// gives type 0x1100 with "600000" and type 0x4500 with "AB12"; "x" is skipped.
std::vector<ForeignCode> readGroupCodes(const std::string& value)
{
    std::vector<ForeignCode> codes;
    size_t start = 0;
    while (start <= value.size()) {
        size_t comma = value.find(',', start);
        if (comma == std::string::npos)
            comma = value.size();
        const std::string token = value.substr(start, comma - start);
        // For the last token this sets start past the size, which ends the loop. A comma at the
        // very end leaves one empty token, which the length test drops.
        start = comma + 1;
        if (token.size() < 2 || token[1] != '.' || token.find('.', 2) != std::string::npos)
            continue;
        uint16_t type = 0;
        switch (token[0]) {
        case '0': type = 0x1200; break;
        case '1': type = 0x1100; break;
        case '6': type = 0x2000; break;
        case '7': type = 0x4500; break;
        case '8': type = 0x4000; break;
        // Continues the while loop, so a token with another market digit adds nothing.
        default: continue;
        }
        codes.push_back({type, token.substr(2)});
    }
    return codes;
}

std::vector<ForeignCode> readRecordList(const std::string& bytes)
{
    std::vector<ForeignCode> codes;
    // Keeps the subtraction below from wrapping for files shorter than the 5 leading bytes.
    if (bytes.size() <= 5)
        return codes;
    // Only whole records count: 40 bytes give (40 - 5) / 16 = 2, read at 5 and 21, and the last 3
    // bytes are ignored.
    const size_t count = (bytes.size() - 5) / 16;
    for (size_t index = 0; index < count; ++index) {
        const char* record = bytes.data() + 5 + index * 16;
        // A text that fills all 16 bytes has no terminator, so the length must be bounded by the
        // record.
        const std::string text(record, strnlen(record, 16));
        ForeignCode code;
        if (recordCode(text, code))
            codes.push_back(code);
    }
    return codes;
}

PropertyLookup storeLookup()
{
    return [](const common::CodeID& code) -> common::PtrCodeProperty {
        // The store is fetched on each call rather than captured, so the returned function can be
        // made before the store exists.
        ICodePropertyMng* store = ICodePropertyMng::instance();
        common::PtrCodeProperty property;
        if (!store || !store->getCodeProperty(code, property).success)
            return nullptr;
        return property;
    };
}

common::PtrCodeProperty resolveForeignCode(const ForeignCode& code, common::CodeID& carried,
                                           const PropertyLookup& lookup)
{
    // Returns before the carried id changes, so an empty code has no effect on the ones after it.
    if (code.code.empty() || !lookup)
        return nullptr;
    CodeInfo info;
    info.SetCode(code.marketType, code.code);
    // Writes into the caller's id, and what stays there is the starting value for the next code of
    // the list.
    AssignCodeIDFromCodeInfo(carried, info);
    // The record's type says the market; the kind is found over the four kinds of securities.
    for (int kind : {common::KIND_STOCK, common::KIND_FUND, common::KIND_BOND, common::KIND_INDEX}) {
        common::CodeID id(kind, carried.market, carried.code);
        // The first kind with a property wins, so a code known both as a stock and as an index in
        // the same market comes back as the stock.
        if (common::PtrCodeProperty property = lookup(id))
            return property;
    }
    return nullptr;
}

void readForeignWatchList(const CSelfStockData& record, std::vector<std::unique_ptr<CSelfStockData>>& found,
                          const PropertyLookup& lookup, const ForeignTexts& texts)
{
    switch (record.kind) {
    case 0: readKind0(record, found, lookup, texts); break;
    case 1: readKind1(record, found, lookup); break;
    case 2: readKind2(record, found, lookup, texts); break;
    case 3: readKind3(record, found, lookup, texts); break;
    // The kind comes from the configuration, so a number without a reader is possible and adds
    // nothing.
    default: break;
    }
}

bool readForeignFile(const std::string& path, std::string& bytes)
{
    std::error_code error;
    if (!fs::is_regular_file(path, error))
        return false;
    const auto size = fs::file_size(path, error);
    if (error || size == 0)
        return false;
    // The size is tested before the buffer is allocated, so a huge file costs no memory.
    if (size > kForeignFileLimit) {
        MXLOG_INFO(logger(), "自选导入: 文件过大(%llu字节)，已跳过: %s", static_cast<unsigned long long>(size),
                   path.c_str());
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    bytes.assign(size_t(size), '\0');
    in.read(bytes.data(), std::streamsize(size));
    // The file may have become shorter since its size was taken, or may not have opened at all.
    // Cutting to the bytes really read removes the zero filling, and nothing read means failure.
    bytes.resize(size_t(in.gcount()));
    return !bytes.empty();
}

std::string findChildIgnoringCase(const std::string& folder, const std::string& name)
{
    std::error_code error;
    const fs::path exact = fs::path(folder) / name;
    // The exact name is tried first, which saves the walk through the folder and prefers it over a
    // sibling that differs only in case.
    if (fs::exists(exact, error))
        return exact.string();
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (sameIgnoringCase(it->path().filename().string(), name))
            return it->path().string();
    return {};
}

// Goes down one part at a time: "USERDATA\block" finds a folder "UserData" and then "Block" in it.
// The first part not found empties the path and ends the loop, so the result is empty unless every
// part exists.
std::string resolveUnder(const std::string& folder, const std::string& windowsRelative)
{
    std::string at = folder;
    size_t start = 0;
    while (start < windowsRelative.size() && !at.empty()) {
        size_t slash = windowsRelative.find_first_of("\\/", start);
        if (slash == std::string::npos)
            slash = windowsRelative.size();
        const std::string part = windowsRelative.substr(start, slash - start);
        start = slash + 1;
        // Leading, doubled and closing slashes give empty parts, which are ignored, so "\App\"
        // resolves like "App".
        if (part.empty() || part == ".")
            continue;
        if (part == "..")
            return {}; // nothing read from a file leaves the folder
        at = findChildIgnoringCase(at, part);
    }
    return at;
}

} // namespace tools
