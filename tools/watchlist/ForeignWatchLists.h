// The watch lists other stock programs keep, read from their own files: the records of the
// import dialogs and the four readers (the maker's earlier block files 888 and 911, the line
// file of kind 1, the INI groups of kind 2, the 16-byte records of kind 3). Codes are resolved
// to code properties; a cut or malformed file yields nothing, and every read stays inside the
// bytes read.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/CodeProperty.h"
#include "util/CodeInfo.h"

namespace tools {

// One named list of another program, its securities resolved, in file order.
struct CSelfStockItem {
    std::string name;
    std::vector<common::CodeProperty> codes;
};

// One installation of another program, or one user of it.
struct CSelfStockData {
    std::string name;           // the shortcut's file name without extension
    std::string user = "通用";  // kind 2: the user's folder
    std::vector<std::unique_ptr<CSelfStockItem>> items;
    int total = 0;              // code properties over all items
    int kind = 0;               // reader kind 0-3
    std::string program;        // the program file the shortcut points to
    std::string folder;         // the install folder (a local path here, ending with "/")

    // A copy of the identity fields without items.
    std::unique_ptr<CSelfStockData> Describe() const;
};

// A code as a foreign file names it: the legacy market type and the code text.
struct ForeignCode {
    uint16_t marketType = 0;
    std::string code;
    friend bool operator==(const ForeignCode&, const ForeignCode&) = default;
};

// Files larger than this are skipped with a log line.
inline constexpr size_t kForeignFileLimit = 16u << 20;

// Kind 0: a 32-bit tag 888 (8-byte records) or 911 (12-byte records, the last 4 ignored).
std::vector<CodeInfo> readBlockRecords(const std::string& bytes);
// Kind 1: lines of line rule A, separated by CR and LF.
std::vector<ForeignCode> readLineList(const std::string& bytes);
// Kind 2: the codes of one group value, "1.600000,0.000001,...".
std::vector<ForeignCode> readGroupCodes(const std::string& value);
// Kind 3: a 5-byte header, then 16-byte records holding a code text of code rule B.
std::vector<ForeignCode> readRecordList(const std::string& bytes);

// The lookup of a code's property (the data centre's store unless a test gives another).
using PropertyLookup = std::function<common::PtrCodeProperty(const common::CodeID& code)>;
PropertyLookup storeLookup();
// A foreign code resolved by its market over stock, fund, bond and index (in this order);
// `carried` keeps the market of the previous code of the file where the type does not set it.
common::PtrCodeProperty resolveForeignCode(const ForeignCode& code, common::CodeID& carried,
                                           const PropertyLookup& lookup);

// The texts the readers use: the file-name prefix (quote 10128 "自选") and the INI key parts
// (quote 10127 "自选股", 10342 "名称").
struct ForeignTexts {
    std::string filePrefix = "自选";
    std::string keyGroup = "自选股";
    std::string keyName = "名称";
};

// Reads the record's program by its kind; appends one record per installation (kind 2: per
// user) that holds at least one found code.
void readForeignWatchList(const CSelfStockData& record, std::vector<std::unique_ptr<CSelfStockData>>& found,
                          const PropertyLookup& lookup, const ForeignTexts& texts = {});

// A file or folder name as the texts compare it: the file system's UTF-8 as GBK, else the bytes
// as they stand (a name that is no UTF-8).
std::string fileNameText(const std::string& localName);

// A file's bytes, or false (missing, a folder, empty, over the limit with a log line).
bool readForeignFile(const std::string& path, std::string& bytes);
// The child of a folder named `name` regardless of case, as Windows compares names; empty
// when there is none.
std::string findChildIgnoringCase(const std::string& folder, const std::string& name);
// A relative Windows path ("T0002\blocknew\ZXG.blk") under a folder, each part found
// regardless of case; empty when a part is missing.
std::string resolveUnder(const std::string& folder, const std::string& windowsRelative);

} // namespace tools
