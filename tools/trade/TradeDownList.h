// The brokers' trading programmes of "TradeDownList.xml" (settings folder): per list type the
// programmes, where an installed one lies, or where its installer is fetched from and the
// digest the installer must have.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tools {

inline constexpr int kTradeStock = 1;
inline constexpr int kTradeFutures = 2;

// "stock" 1, "futures" 2, anything else -1.
int tradeTypeOf(const std::string& text);

struct TradeDownload {
    std::string address;
    std::string sha256; // lower-case hex; empty: the installer is never run
};

struct TradeProgram {
    int type = -1;
    int list = 0; // which `List` element of the document, from 0
    std::string name;      // "value", GBK
    std::string shortName; // the name before its first "证券"
    std::string programName;
    int cellId = 0;
    std::string path; // the executable (program folder + "FilePath"), empty when it is downloaded
    int needsDownload = 1;
    std::vector<TradeDownload> downloads;
    char firstInitial = 0;
    std::vector<std::string> pinyinKeys;
};

// The initials of one GBK character (one capital letter per reading); false when it has none.
using InitialsLookup = std::function<bool(const std::string& character, std::string& initials)>;

// The name's search keys: every combination of its characters' readings, in the order of
// the readings (earlier characters' choices vary fastest); the first initial of the first
// character that has any.
void pinyinKeysOf(const std::string& name, const InitialsLookup& lookup, char& firstInitial,
                  std::vector<std::string>& keys);

// Every `Item` of every `List` of the document, in order; false (nothing read) when the text is
// no XML document. `programFolder` ends with "/".
bool readTradeDownList(const std::string& text, const std::string& programFolder,
                       const InitialsLookup& lookup, std::vector<TradeProgram>& programs);

// What the user reads when the servers answered every address of the programme without its
// installer: the programme and the address that has none.
std::string missingInstallerText(const TradeProgram& program);

// The first programme of the first list of the type whose name equals the given one without
// regard to ASCII case; null when there is none.
const TradeProgram* findTradeProgram(const std::vector<TradeProgram>& programs, int type,
                                     const std::string& name);

} // namespace tools
