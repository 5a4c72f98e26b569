/*
 * Turns the programme list's XML into flat records and answers lookups on them. readTradeDownList
 * walks the lists and their items, settles for each item between a path in the program folder and
 * download addresses, and has pinyinKeysOf build the search keys from the name. The records stay
 * in document order, which findTradeProgram relies on to keep to one list. Unusable paths and
 * digests are left empty, so later code can take an empty field as none.
 */
#include "trade/TradeDownList.h"

#include "common/XmlTree.h"

#include <cstdlib>
#include <strings.h>

namespace tools {

namespace {

std::string attribute(const TiXmlElement* element, const char* name)
{
    const char* value = element ? element->Attribute(name) : nullptr;
    return value ? value : "";
}

// Lower-cases a SHA-256 in hex; only a whole one counts, anything else is as good as none.
void keepLowerHex(std::string& text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'F')
            c = char(c - 'A' + 'a');
    if (text.size() != 64 || text.find_first_not_of("0123456789abcdef") != std::string::npos)
        text.clear();
}

} // namespace

int tradeTypeOf(const std::string& text)
{
    if (text == "stock")
        return kTradeStock;
    if (text == "futures")
        return kTradeFutures;
    return -1;
}

void pinyinKeysOf(const std::string& name, const InitialsLookup& lookup, char& firstInitial,
                  std::vector<std::string>& keys)
{
    firstInitial = 0;
    keys.clear();
    bool started = false;
    for (size_t at = 0; at < name.size();) {
        // A GBK character takes two bytes when its first is 0x80 or more; a lone lead byte at the
        // end of the name is taken as one.
        const size_t length = (uint8_t(name[at]) >= 0x80 && at + 1 < name.size()) ? 2 : 1;
        const std::string character = name.substr(at, length);
        at += length;
        std::string initials;
        if (!lookup || !lookup(character, initials) || initials.empty())
            continue;
        // The single empty key seeds the combinations: without it the loops below would have
        // nothing to extend. A name without any readings ends with no keys at all.
        if (!started) {
            started = true;
            firstInitial = initials[0];
            keys.assign(1, std::string());
        }
        // Readings "ZC" and then "HS" give first Z, C and then ZH, CH, ZS, CS.
        std::vector<std::string> next;
        next.reserve(keys.size() * initials.size());
        for (char initial : initials)
            for (const std::string& key : keys)
                next.push_back(key + initial);
        // A name of many characters with several readings each stays bounded.
        if (next.size() > 256)
            next.resize(256);
        // Eight characters of two readings fill the 256; a ninth makes 512, and the cut keeps the
        // half with its first reading.
        keys = std::move(next);
    }
}

bool readTradeDownList(const std::string& text, const std::string& programFolder,
                       const InitialsLookup& lookup, std::vector<TradeProgram>& programs)
{
    programs.clear();
    // Parse takes a C string and would see only the part before the NUL.
    if (text.find('\0') != std::string::npos)
        return false;
    TiXmlDocument document;
    document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UNKNOWN);
    const TiXmlElement* root = document.RootElement();
    if (document.Error() || !root)
        return false;
    const TiXmlElement* shared = root->FirstChildElement("QuorvinTrade");
    const std::string sharedPath = shared ? attribute(shared, "value") : std::string();
    // Advances for lists of unknown type too, so that two lists of one type can be told apart.
    int listIndex = 0;
    for (const TiXmlElement* list = root->FirstChildElement("List"); list;
         list = list->NextSiblingElement("List"), ++listIndex) {
        const int type = tradeTypeOf(attribute(list, "type"));
        for (const TiXmlElement* item = list->FirstChildElement("Item"); item;
             item = item->NextSiblingElement("Item")) {
            TradeProgram program;
            program.type = type;
            program.list = listIndex;
            program.name = attribute(item, "value");
            const size_t cut = program.name.find("证券");
            program.shortName = cut == std::string::npos ? program.name : program.name.substr(0, cut);
            program.programName = attribute(item, "programName");
            program.cellId = std::atoi(attribute(item, "cellID").c_str());
            // An item with a FilePath never has its Download elements read. When its path is
            // refused below, it keeps an empty path, needsDownload 1 and no addresses.
            if (const TiXmlElement* file = item->FirstChildElement("FilePath")) {
                std::string relative = attribute(file, "value");
                // The shared path replaces the keyword before the checks, so it is held to them as
                // well.
                if (relative == "QuorvinTrade" && shared)
                    relative = sharedPath;
                for (char& c : relative)
                    if (c == '\\')
                        c = '/';
                // Only a place inside the program folder: no absolute path, no way up.
                if (!relative.empty() && relative[0] != '/' && relative.find("..") == std::string::npos) {
                    program.path = programFolder + relative;
                    program.needsDownload = 0;
                }
            } else {
                for (const TiXmlElement* download = item->FirstChildElement("Download"); download;
                     download = download->NextSiblingElement("Download")) {
                    TradeDownload& entry = program.downloads.emplace_back();
                    entry.address = attribute(download, "value");
                    entry.sha256 = attribute(download, "sha256");
                    keepLowerHex(entry.sha256);
                }
            }
            pinyinKeysOf(program.name, lookup, program.firstInitial, program.pinyinKeys);
            programs.push_back(std::move(program));
        }
    }
    return true;
}

const TradeProgram* findTradeProgram(const std::vector<TradeProgram>& programs, int type,
                                     const std::string& name)
{
    int list = -1;
    for (const TradeProgram& program : programs) {
        if (program.type != type)
            continue;
        if (list < 0)
            list = program.list;
        // Records of one list stand together, so the first of another list of the type ends the
        // search. A list without items leaves no record and is not counted as the first.
        if (program.list != list)
            break;
        // The answer points into the caller's vector and is valid only as long as that element
        // stays in place.
        if (strcasecmp(program.name.c_str(), name.c_str()) == 0)
            return &program;
    }
    return nullptr;
}

std::string missingInstallerText(const TradeProgram& program)
{
    std::string text = "服务器上没有" + program.name + "的安装程序";
    if (!program.downloads.empty())
        text += "（" + program.downloads.front().address + "）";
    return text + "，请联系券商后重试!";
}

} // namespace tools
